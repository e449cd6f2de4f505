#include "model/timegrid.h"

#include <climits>
#include <cmath>
#include <new>

#include <wx/txtstrm.h>

#include "model/cnumber.h"

TimeGrid::TimeGrid(double start, unsigned slots)
{
    t0 = iterBase = start;
    Allocate(slots > INT_MAX ? INT_MAX : static_cast<int>(slots));
}

TimeGrid::TimeGrid(const TimeGrid& source)
{
    Assign(source);
}

TimeGrid::~TimeGrid() = default;

TimeGrid& TimeGrid::operator=(const TimeGrid& source)
{
    if (this != &source)
        Assign(source);
    return *this;
}

bool TimeGrid::Allocate(int slots)
{
    segments.reset(slots > 0 ? new (std::nothrow) TimeSegment[slots]() : nullptr);
    capacity = segments ? slots : 0;
    return segments != nullptr;
}

void TimeGrid::Assign(const TimeGrid& source)
{
    t0 = source.t0;
    iterBase = source.iterBase;
    if (capacity < source.capacity)
        Allocate(source.capacity);
    if (capacity != 0) {
        segmentCount = source.segmentCount;
        iterSegment = source.iterSegment;
        iterStep = source.iterStep;
        for (int i = 0; i < source.capacity; ++i)
            segments[i] = source.segments[i];
    } else {
        segmentCount = iterSegment = iterStep = 0;
    }
}

void TimeGrid::Reserve(int slots)
{
    Allocate(slots);
    Clear();
}

void TimeGrid::Clear()
{
    for (int i = 0; i < capacity; ++i)
        segments[i] = TimeSegment();
    segmentCount = iterSegment = iterStep = 0;
    t0 = iterBase = 0.0;
}

void TimeGrid::Free()
{
    segments.reset();
    capacity = 0;
    Clear();
}

int TimeGrid::GetCount() const
{
    // The iteration stops at the first segment that contributes no time, so
    // later segments count for nothing.
    long long total = 1;
    for (int i = 0; i < segmentCount && segments[i].count > 0; ++i)
        total += segments[i].count;
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void TimeGrid::AddSegment(double end, double step)
{
    if (!segments || segmentCount >= capacity || !std::isfinite(end) || !std::isfinite(step))
        return;
    TimeSegment& s = segments[segmentCount];
    s.step = step;
    s.end = end;
    if (step == 0.0) {
        s.count = 1;
        ++segmentCount;
        return;
    }
    const double prev = segmentCount > 0 ? segments[segmentCount - 1].end : t0;
    const double d = end - prev;
    double n = std::trunc(d / step + 0.5);
    if (std::fabs(d) > (n + 0.125) * std::fabs(step))
        n += 1.0;
    // A huge span over a tiny step saturates instead of overflowing.
    if (!(n < INT_MAX))
        n = INT_MAX;
    else if (!(n > INT_MIN))
        n = INT_MIN;
    s.count = static_cast<int>(n);
    ++segmentCount;
}

bool TimeGrid::HasMore() const
{
    if (!segments)
        return false;
    if (segmentCount == 0)
        return iterStep <= 0;
    if (iterSegment >= segmentCount)
        return false;
    return segments[iterSegment].count >= iterStep;
}

double TimeGrid::Next(bool first)
{
    if (first) {
        iterSegment = 0;
        iterStep = 1;
        iterBase = t0;
        return t0;
    }
    if (!HasMore())
        return iterBase;
    if (segmentCount == 0) {
        // Only t0 to give, asked for without a restart.
        iterStep = 1;
        iterBase = t0;
        return t0;
    }
    const TimeSegment& s = segments[iterSegment];
    double time;
    if (iterStep < s.count) {
        time = iterBase + iterStep * s.step;
    } else {
        iterBase = s.end;
        time = s.end;
    }
    ++iterStep;
    if (iterStep > s.count && iterSegment + 1 < segmentCount) {
        ++iterSegment;
        iterStep = 1;
    }
    return time;
}

wxString TimeGrid::GetText() const
{
    // Every number reads back exactly, so that the counts of the segments
    // come out the same. A step longer than its segment (one time, the end)
    // is kept too: the conditions dialog shows it and counts with it again
    // when an earlier segment changes.
    wxString text = FormatExact("%g", t0);
    for (int i = 0; i < segmentCount; ++i) {
        const TimeSegment& s = segments[i];
        if (s.step == 0.0)
            text += FormatExact(", %g", s.end);
        else
            text += FormatExact(" (%g)", s.step) + FormatExact(" %g", s.end);
    }
    return text;
}

void TimeGrid::WriteText(wxTextOutputStream& out, int width) const
{
    wxString text = GetText();
    while (width > 0 && text.length() > static_cast<size_t>(width)) {
        // Break after the last ',' or ')' that fits; the blank after it goes.
        size_t cut = wxString::npos;
        for (size_t i = static_cast<size_t>(width); i-- > 0;) {
            if (text[i] == ',' || text[i] == ')') {
                cut = i;
                break;
            }
        }
        if (cut == wxString::npos)
            break;  // nowhere to break: the rest stays on one line
        out << text.Left(cut + 1) << "\n";
        text = text.Mid(cut + 2);
    }
    out << text << "\n";
}
