#include "app/solutionwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/ids.h"
#include "app/realcells.h"
#include "app/realformat.h"
#include "app/vamorapp.h"
#include "model/cnumber.h"
#include "model/modeldescr.h"
#include "model/solution.h"

namespace {

// Pixels of a width beside its text. A cell loses 4 to the grid line, the
// renderer's pixel on each side and the toolkit's text margin, and keeps 2
// of air so that a sign stays clear of the column's left edge; a row label
// loses its 2-pixel border on each side and keeps a pixel of air on each.
const int TextMargins = 6;

// At least `width`, and wide enough to show each shape whole in the font,
// a '0' of the shape standing for the font's widest digit.
int FitWidth(wxWindow* window, int width, const wxFont& font, const wxArrayString& shapes)
{
    int w = 0, h = 0;
    wxChar widest = wxT('0');
    int widestWidth = 0;
    for (wxChar d = wxT('0'); d <= wxT('9'); ++d) {
        window->GetTextExtent(wxString(d), &w, &h, nullptr, nullptr, &font);
        if (w > widestWidth) {
            widestWidth = w;
            widest = d;
        }
    }
    for (wxString text : shapes) {
        text.Replace(wxT("0"), wxString(widest));
        window->GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        width = std::max(width, w + TextMargins);
    }
    return width;
}

// The widest texts that a printf conversion gives a set of numbers.
// Printing is monotone in the magnitude, so the largest magnitude has the
// longest integer part and the highest exponent and the least non-zero one
// the lowest exponent; zero and the values that are not finite print their
// own way. Any negative number (-0 included) puts a sign before them all.
class WidestTexts
{
public:
    void Add(double v)
    {
        negative = negative || std::signbit(v);
        const double a = std::fabs(v);
        if (std::isnan(v))
            nan = true;
        else if (std::isinf(v))
            inf = true;
        else if (a == 0.0)
            zero = true;
        else {
            largest = std::max(largest, a);
            least = std::min(least, a);
        }
    }

    wxArrayString Shapes(const wxString& format) const
    {
        std::vector<double> magnitudes;
        if (largest > 0.0)
            magnitudes.insert(magnitudes.end(), {largest, least});
        if (zero)
            magnitudes.push_back(0.0);
        if (inf)
            magnitudes.push_back(HUGE_VAL);
        if (nan)
            magnitudes.push_back(std::nan(""));
        wxArrayString shapes;
        for (double m : magnitudes) {
            wxString text = FormatReal(m, format, 0);
            for (wxString::iterator c = text.begin(); c != text.end(); ++c)
                if (*c >= wxT('1') && *c <= wxT('9'))
                    *c = wxT('0');
            if (negative)
                text.Prepend(wxT("-"));
            if (shapes.Index(text) == wxNOT_FOUND)
                shapes.Add(text);
        }
        return shapes;
    }

private:
    bool negative = false;
    bool zero = false;
    bool inf = false;
    bool nan = false;
    double largest = 0.0;
    double least = HUGE_VAL;
};

// Whether a and b print alike with `digits` after the point; into buffers
// on the stack, since a dense solution asks it of every row.
bool SameText(int digits, double a, double b)
{
    char ta[40], tb[40];
    std::snprintf(ta, sizeof ta, "%.*e", digits, a);
    std::snprintf(tb, sizeof tb, "%.*e", digits, b);
    return std::strcmp(ta, tb) == 0;
}

// Digits after the point that the time labels need so that neighbouring
// rows with different times never read the same: 3 for ordinary grids, more
// for dense ones (1000 and 1000.5 are both "1.000e+03"). Most pairs lie two
// label steps apart or more and need no printing; a pair that is checked
// by its texts is checked again when more digits are taken, since more
// digits can bring two texts together (1.00049 and 1.00051).
int LabelPrecision(const Solution& solution)
{
    const SolutionRowArray& rows = solution.rows;
    int digits = 3;
    for (bool again = true; again;) {
        again = false;
        for (size_t r = 1; r < rows.GetCount() && digits < 16; ++r) {
            const double a = rows[r - 1].t;
            const double b = rows[r].t;
            if (a == b || !std::isfinite(a) || !std::isfinite(b))
                continue;
            const double larger = std::max(std::fabs(a), std::fabs(b));
            const double step = std::pow(10.0, std::floor(std::log10(larger)) + 1 - digits);
            if (std::fabs(b - a) >= 2 * step)
                continue;
            while (digits < 16 && SameText(digits, a, b)) {
                ++digits;
                again = true;
            }
        }
    }
    return digits;
}

}  // namespace

SolutionTable::SolutionTable(Solution* solution) : m_solution(solution)
{
    if (solution) {
        m_labelDigits = LabelPrecision(*solution);
        if (solution->flags & Solution::FlagTemperature)
            m_columns.push_back(ColumnTemperature);
        if (solution->flags & Solution::FlagIntensity)
            m_columns.push_back(ColumnIntensity);
        for (int k = 0; k < solution->species.GetCount(); ++k) {
            if (!(solution->species.GetAttr(k) & SpeciesDisabledOnly))
                m_columns.push_back(k);
        }
    }
    m_readOnly = new wxGridCellAttr;
    m_readOnly->SetReadOnly();
}

SolutionTable::~SolutionTable()
{
    m_readOnly->DecRef();
}

int SolutionTable::GetNumberRows()
{
    return m_solution ? static_cast<int>(m_solution->GetRowCount()) : 0;
}

int SolutionTable::GetNumberCols()
{
    return static_cast<int>(m_columns.size());
}

bool SolutionTable::IsInside(int row, int col) const
{
    return m_solution && row >= 0 && static_cast<size_t>(row) < m_solution->GetRowCount() &&
           col >= 0 && static_cast<size_t>(col) < m_columns.size();
}

bool SolutionTable::IsEmptyCell(int row, int col)
{
    return !IsInside(row, col);
}

double SolutionTable::GetValueAsDouble(int row, int col)
{
    if (!IsInside(row, col))
        return 0.0;
    const SolutionRow& r = m_solution->rows[static_cast<size_t>(row)];
    const int source = GetColumnSource(col);
    if (source == ColumnTemperature)
        return r.T;
    if (source == ColumnIntensity)
        return r.I;
    return source < r.GetCount() ? r.values[source] : 0.0;
}

const char* SolutionTable::CellFormat(int col) const
{
    return GetColumnSource(col) == ColumnTemperature ? "%.2f" : "%.4e";
}

wxString SolutionTable::GetValue(int row, int col)
{
    if (!IsInside(row, col))
        return wxString();
    return FormatReal(GetValueAsDouble(row, col), CellFormat(col), 0);
}

void SolutionTable::SetValue(int, int, const wxString&) {}

void SolutionTable::SetValueAsDouble(int, int, double) {}

wxString SolutionTable::GetTypeName(int, int col)
{
    if (col < 0 || static_cast<size_t>(col) >= m_columns.size())
        return wxT("double");
    return GetColumnSource(col) == ColumnTemperature ? wxT("double:f,-1,2")
                                                     : wxT("double:e,-1,4");
}

bool SolutionTable::CanGetValueAs(int, int, const wxString& typeName)
{
    return typeName == wxT("double");
}

bool SolutionTable::CanSetValueAs(int, int, const wxString&)
{
    return false;
}

wxString SolutionTable::GetRowLabelValue(int row)
{
    if (!m_solution || row < 0 || static_cast<size_t>(row) >= m_solution->GetRowCount())
        return wxString();
    return FormatC("%.*e", m_labelDigits, m_solution->rows[static_cast<size_t>(row)].t);
}

wxString SolutionTable::GetColLabelValue(int col)
{
    if (col < 0 || static_cast<size_t>(col) >= m_columns.size())
        return wxString();
    const int source = GetColumnSource(col);
    // Symbols, the same in every language.
    if (source == ColumnTemperature)
        return wxT("T");
    if (source == ColumnIntensity)
        return wxT("Intens.");
    return m_solution->species.GetName(source);
}

wxGridCellAttr* SolutionTable::GetAttr(int, int, wxGridCellAttr::wxAttrKind)
{
    return m_readOnly->Clone();
}

void SolutionTable::GetWidestTexts(std::vector<wxArrayString>& columns, wxArrayString& rowLabels) const
{
    std::vector<WidestTexts> cells(m_columns.size());
    WidestTexts times;
    if (m_solution) {
        const SolutionRowArray& rows = m_solution->rows;
        for (size_t r = 0; r < rows.GetCount(); ++r) {
            const SolutionRow& row = rows[r];
            times.Add(row.t);
            for (size_t c = 0; c < m_columns.size(); ++c) {
                const int source = m_columns[c];
                cells[c].Add(source == ColumnTemperature ? row.T
                             : source == ColumnIntensity ? row.I
                             : source < row.GetCount()   ? row.values[source]
                                                         : 0.0);
            }
        }
    }
    columns.clear();
    for (size_t c = 0; c < m_columns.size(); ++c)
        columns.push_back(cells[c].Shapes(CellFormat(static_cast<int>(c))));
    rowLabels = times.Shapes(wxString::Format(wxT("%%.%de"), m_labelDigits));
}

wxBEGIN_EVENT_TABLE(SolutionWindow, wxWindow)
    EVT_SIZE(SolutionWindow::OnSize)
wxEND_EVENT_TABLE()

SolutionWindow::SolutionWindow(wxWindow* parent, wxWindowID id, Solution* solution,
                               const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, 0, wxT("panel")),
      m_solution(solution),
      m_holdsReference(wxGetApp().AcquireSolution(solution) != nullptr),
      m_table(solution)
{
    m_grid = new wxGrid(this, IdSolutionGrid, wxDefaultPosition, wxDefaultSize,
                        wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL, wxT("grid"));
    m_grid->SetTable(&m_table, false, wxGrid::wxGridSelectCells);
    RegisterRealCellTypes(m_grid);
    // The usual widths, or more where the texts shown need it in the grid's
    // fonts: a negative value, an exponent of "+" (wider than "-" in many
    // fonts) or of three digits must not lose a character.
    m_grid->SetDefaultColSize(80, true);
    std::vector<wxArrayString> cellTexts;
    wxArrayString labelTexts;
    m_table.GetWidestTexts(cellTexts, labelTexts);
    const wxFont cellFont = m_grid->GetDefaultCellFont();
    for (size_t c = 0; c < cellTexts.size(); ++c) {
        const int width = FitWidth(m_grid, 80, cellFont, cellTexts[c]);
        if (width != 80)
            m_grid->SetColSize(static_cast<int>(c), width);
    }
    m_grid->SetRowLabelSize(FitWidth(m_grid, 76, m_grid->GetLabelFont(), labelTexts));
    m_grid->SetColLabelSize(24);
    m_grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->EnableDragColMove(false);
    m_grid->EnableDragColSize(false);
    m_grid->EnableDragRowSize(false);
}

SolutionWindow::~SolutionWindow()
{
    // The grid reads its table while it is destroyed, and the table reads
    // the solution: the grid goes first, the reference last.
    delete m_grid;
    m_grid = nullptr;
    if (m_holdsReference)
        wxGetApp().ReleaseSolution(m_solution);
}

int SolutionWindow::GetPageNumber() const
{
    return m_solution ? m_solution->serial : 0;
}

void SolutionWindow::OnSize(wxSizeEvent&)
{
    if (m_grid)
        m_grid->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
}
