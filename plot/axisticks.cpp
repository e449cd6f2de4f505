/*
 * Turns an AxisScale and the value window it shows into tick, grid and label data. Linear major
 * ticks are computed as first + i·step. Logarithmic major ticks are either whole mantissas inside
 * one or two decades (step 1) or powers of ten a fixed factor apart. Linear minor ticks carry the
 * minor step past the first and last major ticks out to the window's ends. Logarithmic minor ticks
 * repeat the mantissas from AxisScale::LogMinorValues in each decade. Every list stops growing at
 * MaxTickCount, whatever the scale asks for.
 */
#include "plot/axisticks.h"

#include <algorithm>
#include <cmath>

#include "model/cnumber.h"

namespace {

double Pow10(int k)
{
    return std::pow(10.0, k);
}

template <typename T>
void Push(std::vector<T>& list, const T& value)
{
    // Each push is checked against MaxTickCount, so the inner loops below need no guard of their
    // own.
    if (list.size() < MaxTickCount)
        list.push_back(value);
}

// Minor ticks of a linear axis (also under the major ticks).
void LinearMinor(const AxisScale& s, double lo, double hi, std::vector<double>& out)
{
    if (s.minor <= 0 || !(s.step > 0.0))
        return;
    const double mstep = s.step / s.minor;
    // a and b count the whole minor steps between a window end and the nearest major tick.
    // Example: first 2, lo 0.5, step 1, minor 2 gives mstep 0.5, a 3 and start 0.5.
    const int a = TruncToInt(std::fabs(s.first - lo) / mstep);
    const int b = TruncToInt(std::fabs(hi - s.last) / mstep);
    const double start = s.first - a * mstep;
    const double end = s.last + b * mstep;
    // A tick within 5% of a minor step of the window's low end is skipped. In the example above,
    // start equals lo, so k0 is 1.
    const int k0 = std::fabs(start - lo) < 0.05 * mstep ? 1 : 0;
    // Counts minor steps from start to end, minus one when end lies on hi. It is worked out in
    // double, so a large intervals · minor product cannot overflow int.
    const double k1 = double(s.intervals) * s.minor + a + b - (std::fabs(hi - end) < 0.05 * mstep ? 1 : 0);
    for (int k = k0; k <= k1 && out.size() < MaxTickCount; ++k)
        out.push_back(start + k * mstep);
}

void LogMinor(const AxisScale& s, double hi, std::vector<double>& out)
{
    if (s.minor == 0)
        return;
    // A step above 10 means major ticks are several decades apart. With exponent 0, step 100 and
    // minor 2, the code pushes 10, then 1000 if it is below hi.
    if (s.step > 10.0) {
        // A tick at every decade a major step skips.
        double P = Pow10(s.exponent);
        for (int i = 0; i <= s.intervals && out.size() < MaxTickCount; ++i) {
            double v = 10.0 * P;
            for (int j = 0; j < s.minor - 1 && v < hi; ++j, v *= 10.0)
                Push(out, v);
            P *= s.step;
        }
        return;
    }
    double m[8];
    // LogMinorValues writes one value fewer than it returns, so count is the number of mantissas
    // in m. A return of 0 makes count −1, and no loop runs.
    const int count = AxisScale::LogMinorValues(s.minor, m) - 1;
    if (s.step == 1.0) {
        // Within-decade ticks get minor ticks only in the two-decade case. That is: mantissas
        // above first in firstDecade, then mantissas below last in the next decade.
        if (s.intervals != 0)
            return;
        const double p = Pow10(s.firstDecade);
        for (int k = 0; k < count; ++k)
            if (m[k] > s.first)
                Push(out, m[k] * p);
        for (int k = 0; k < count && m[k] < s.last; ++k)
            Push(out, m[k] * 10.0 * p);
        return;
    }
    if (s.step != 10.0)
        return;
    // The partial decade below the first power of ten; when the range
    // starts on that power of ten it is the first whole decade itself.
    if (s.exponent != s.firstDecade) {
        const double p = Pow10(s.firstDecade);
        for (int k = 0; k < count; ++k)
            if (m[k] >= s.first)
                Push(out, m[k] * p);
    }
    // Whole decades start at the first major power of ten. The last major tick's decade then gets
    // the mantissas up to s.last.
    double P = Pow10(s.exponent);
    for (int i = 0; i < s.intervals && out.size() < MaxTickCount; ++i, P *= 10.0)
        for (int k = 0; k < count; ++k)
            Push(out, m[k] * P);
    for (int k = 0; k < count && m[k] <= s.last; ++k)
        Push(out, m[k] * P);
}

}  // namespace

std::vector<MajorTick> MajorTicks(const AxisScale& s)
{
    std::vector<MajorTick> ticks;
    if (!s.IsLog()) {
        for (int i = 0; i <= s.intervals && ticks.size() < MaxTickCount; ++i)
            ticks.push_back({s.first + i * s.step, s.labelStart + i * s.labelStep, s.exponent});
        return ticks;
    }
    if (s.step == 1.0) {
        const double p = Pow10(s.firstDecade);
        if (s.intervals >= 1) {
            for (int i = 0; i <= s.intervals && ticks.size() < MaxTickCount; ++i) {
                const double m = s.first + i;
                ticks.push_back({m * p, m, s.firstDecade});
            }
        } else {
            // Two neighbouring decades with one power of ten inside.
            ticks.push_back({s.first * p, s.first, s.firstDecade});
            // The power of ten that lies between the two decades. The third tick is added only
            // when the range reaches past it.
            ticks.push_back({s.labelStart * Pow10(s.exponent), s.labelStart, s.exponent});
            if (s.last > s.labelStart)
                ticks.push_back({s.last * Pow10(s.exponent), s.last, s.exponent});
        }
        return ticks;
    }
    // k is the number of decades per major step: a step of 100 gives k 2 and exponents e, e+2,
    // e+4. A label of 0.0 marks the bare power of ten.
    const int k = RoundToInt(std::log10(s.step));
    int e = s.exponent;
    double P = Pow10(e);
    for (int i = 0; i <= s.intervals && ticks.size() < MaxTickCount; ++i) {
        ticks.push_back({P, 0.0, e});
        e += k;
        P *= s.step;
    }
    return ticks;
}

std::vector<double> MinorTicks(const AxisScale& s, double lo, double hi)
{
    std::vector<double> ticks;
    if (s.IsLog())
        LogMinor(s, hi, ticks);
    else
        LinearMinor(s, lo, hi, ticks);
    return ticks;
}

std::vector<double> MainGridValues(const AxisScale& s, double lo, double hi)
{
    std::vector<double> values;
    if (s.IsLog()) {
        for (const MajorTick& t : MajorTicks(s))
            values.push_back(t.value);
        return values;
    }
    // Grid lines within 5% of a step of either window end are left out. Those ends already have
    // the frame drawn on them.
    const int k0 = std::fabs(s.first - lo) < 0.05 * s.step ? 1 : 0;
    const int k1 = s.intervals - (std::fabs(hi - s.last) < 0.05 * s.step ? 1 : 0);
    for (int k = k0; k <= k1 && values.size() < MaxTickCount; ++k)
        values.push_back(s.first + k * s.step);
    return values;
}

wxString LinearLabelFormat(double labelStep, double largestLabel)
{
    // Decimals of the step as "%g" shows it; a step written with an
    // exponent (2e-16, after the labels were scaled down far) has as many
    // as its mantissa's plus the exponent's.
    const wxString text = FormatC("%g", labelStep);
    // Example: 0.25 prints as "0.25", giving 2 decimals and "%.2f". 2.5e-07 gives 1 decimal plus
    // 7, so 8 decimals. 1e+06 gives −6, so no decimals.
    int e = text.Find('e');
    const wxString mantissa = e == wxNOT_FOUND ? text : text.Left(size_t(e));
    const int point = mantissa.Find('.');
    int decimals = point == wxNOT_FOUND ? 0 : int(mantissa.length()) - point - 1;
    long power = 0;
    if (e != wxNOT_FOUND && text.Mid(size_t(e) + 1).ToLong(&power))
        decimals -= int(power);
    if (decimals > 0)
        return FormatC("%%.%df", std::min(decimals, 20));
    // "%g" writes six significant digits: past them its labels would
    // repeat (1e+06 1e+06 1.00001e+06), so every digit is written.
    return std::fabs(largestLabel) < 999999.5 ? wxString("%g") : wxString("%.0f");
}

wxString LinearLabelFormat(const AxisScale& s)
{
    // Labels grow linearly with i, so the largest absolute label is at one of the two ends.
    const double a = s.labelStart, b = s.labelStart + s.intervals * s.labelStep;
    return LinearLabelFormat(s.labelStep, std::max(std::fabs(a), std::fabs(b)));
}

wxString LinearLabelText(double value, const wxString& format)
{
    // An exact zero reads "0" whatever the number of decimals.
    if (value == 0.0)
        return "0";
    return FormatC(format.utf8_str(), value);
}

wxString ExponentText(int exponent)
{
    wxString text = FormatC("%d", exponent);
    // U+2212 is the typographic minus sign.
    if (text.StartsWith("-"))
        text[0] = wxUniChar(0x2212);
    return text;
}

wxString PowerLabelBase(double mantissa)
{
    // A mantissa below 1 stands for the bare power of ten, as MajorTicks writes it.
    if (mantissa < 1.0)
        return "10";
    // Joined with a middle dot (U+00B7): a mantissa of 2 gives "2·10".
    return FormatC("%g", mantissa) + wxUniChar(0x00B7) + "10";
}

wxString TimesTenText()
{
    // U+00D7 is the multiplication sign.
    return wxString(wxUniChar(0x00D7)) + "10";
}
