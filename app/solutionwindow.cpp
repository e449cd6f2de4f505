#include "app/solutionwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/ids.h"
#include "app/realcells.h"
#include "app/vamorapp.h"
#include "model/cnumber.h"
#include "model/modeldescr.h"
#include "model/solution.h"

namespace {

// The usual width, or more where the system's font needs it to show the
// widest number whole.
int FitWidth(wxWindow* window, int width, const wxFont& font, const wxString& widest)
{
    int w = 0, h = 0;
    window->GetTextExtent(widest, &w, &h, nullptr, nullptr, &font);
    return std::max(width, w + 6);
}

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

wxString SolutionTable::GetValue(int row, int col)
{
    if (!IsInside(row, col))
        return wxString();
    const char* format = GetColumnSource(col) == ColumnTemperature ? "%.2f" : "%.4e";
    return FormatC(format, GetValueAsDouble(row, col));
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
    m_grid->SetDefaultColSize(FitWidth(m_grid, 80, m_grid->GetDefaultCellFont(), wxT("-0.0000e-00")),
                              true);
    const wxString widestLabel =
        wxT("-0.") + wxString(wxT('0'), static_cast<size_t>(m_table.GetLabelDigits())) +
        wxT("e-00");
    m_grid->SetRowLabelSize(FitWidth(m_grid, 76, m_grid->GetLabelFont(), widestLabel));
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
