// The Solution page: the solution's columns, texts and cell types, the
// page's reference on the solution, and a read-only grid.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <wx/grid.h>
#include <wx/uiaction.h>

#include "app/ids.h"
#include "app/realcells.h"
#include "app/solutionwindow.h"
#include "app_session.h"
#include "model/modeldescr.h"
#include "model/solution.h"
#include "screenshot.h"

namespace {

class SolutionPageTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.Start()); }
    // Solutions nobody holds any more are the test's own leftovers.
    void TearDown() override { session.app->solutions.Clear(); }

    // Species A, B (named only by disabled reactions) and C; rows at t = 0
    // and 0.5 with T = 298.15 + t, I = 2 and the values given.
    Solution* MakeSolution(int flags, std::vector<double> a = {1, 0.5})
    {
        NameList species;
        species.Add(wxT("A"), SpeciesVaries);
        species.Add(wxT("B"), SpeciesDisabledOnly);
        species.Add(wxT("C"), SpeciesVaries);
        Solution* s = new Solution(species, flags);
        for (size_t i = 0; i < a.size(); ++i) {
            const double t = 0.5 * static_cast<double>(i);
            const double values[] = {a[i], 7.0, 1.0 - a[i]};
            EXPECT_TRUE(s->AddFirstRow(t, 298.15 + t, 2.0, values));
        }
        session.app->AddSolution(s);
        return s;
    }

    AppSession session;
};

}  // namespace

TEST_F(SolutionPageTest, ColumnsTextsAndTypes)
{
    struct Case
    {
        int flags;
        std::vector<const char*> labels;
        std::vector<const char*> row1;
        std::vector<const char*> types;
    };
    const Case cases[] = {
        {0, {"A", "C"}, {"5.0000e-01", "5.0000e-01"}, {"double:e,-1,4", "double:e,-1,4"}},
        {Solution::FlagTemperature | Solution::FlagIntensity,
         {"T", "Intens.", "A", "C"},
         {"298.65", "2.0000e+00", "5.0000e-01", "5.0000e-01"},
         {"double:f,-1,2", "double:e,-1,4", "double:e,-1,4", "double:e,-1,4"}},
        {Solution::FlagIntensity, {"Intens.", "A", "C"}, {"2.0000e+00", "5.0000e-01", "5.0000e-01"},
         {"double:e,-1,4", "double:e,-1,4", "double:e,-1,4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Solution* s = MakeSolution(c.flags);
        SolutionTable table(s);
        ASSERT_EQ(table.GetNumberCols(), static_cast<int>(c.labels.size()));
        EXPECT_EQ(table.GetNumberRows(), 2);
        for (int col = 0; col < table.GetNumberCols(); ++col) {
            const size_t i = static_cast<size_t>(col);
            EXPECT_EQ(table.GetColLabelValue(col), wxString(c.labels[i]));
            EXPECT_EQ(table.GetValue(1, col), wxString(c.row1[i]));
            EXPECT_EQ(table.GetTypeName(1, col), wxString(c.types[i]));
            EXPECT_FALSE(table.IsEmptyCell(1, col));
        }
        EXPECT_EQ(table.GetRowLabelValue(0), wxT("0.000e+00"));
        EXPECT_EQ(table.GetRowLabelValue(1), wxT("5.000e-01"));
        // Outside the data: empty, 0, plain type.
        const int cols = table.GetNumberCols();
        EXPECT_TRUE(table.IsEmptyCell(2, 0));
        EXPECT_EQ(table.GetValue(2, 0), wxT(""));
        EXPECT_EQ(table.GetValue(0, cols), wxT(""));
        EXPECT_EQ(table.GetValueAsDouble(0, cols), 0.0);
        EXPECT_EQ(table.GetTypeName(0, cols), wxT("double"));
        EXPECT_EQ(table.GetColLabelValue(cols), wxT(""));
        EXPECT_EQ(table.GetRowLabelValue(2), wxT(""));
        // Only read as numbers, never written.
        EXPECT_TRUE(table.CanGetValueAs(0, 0, wxT("double")));
        EXPECT_FALSE(table.CanGetValueAs(0, 0, wxT("string")));
        EXPECT_FALSE(table.CanSetValueAs(0, 0, wxT("double")));
        table.SetValueAsDouble(1, cols - 1, 9.0);
        table.SetValue(1, cols - 1, wxT("9"));
        EXPECT_EQ(table.GetValueAsDouble(1, cols - 1), 0.5);
        wxGridCellAttr* attr = table.GetAttr(0, 0, wxGridCellAttr::Any);
        EXPECT_TRUE(attr->IsReadOnly());
        attr->DecRef();
    }
    // A zero concentration is written out, never blank.
    SolutionTable zero(MakeSolution(0, {0.0}));
    EXPECT_EQ(zero.GetValue(0, 0), wxT("0.0000e+00"));
}

TEST_F(SolutionPageTest, PageHoldsItsSolutionUntilClosed)
{
    Solution* s = MakeSolution(Solution::FlagTemperature);
    PageManager* book = session.Notebook();
    SolutionWindow* page = new SolutionWindow(book, wxID_ANY, s, wxDefaultPosition, wxDefaultSize);
    EXPECT_EQ(s->refCount, 1);
    ASSERT_TRUE(book->AddPage(page, PageSolution, true));
    EXPECT_EQ(book->GetPageText(3), wxString::Format(wxT("Solution %d"), s->serial));
    EXPECT_EQ(page->GetPageNumber(), s->serial);

    wxGrid* grid = page->GetGrid();
    EXPECT_EQ(grid->GetId(), IdSolutionGrid);
    EXPECT_EQ(grid->GetTable(), &page->GetTable());
    // The usual widths, or more where the font needs it.
    EXPECT_GE(grid->GetRowLabelSize(), 76);
    EXPECT_GE(grid->GetColSize(1), 80);
    int w = 0, h = 0;
    const wxFont font = grid->GetDefaultCellFont();
    grid->GetTextExtent(grid->GetCellValue(0, 1), &w, &h, nullptr, nullptr, &font);
    EXPECT_LT(w, grid->GetColSize(1));
    EXPECT_EQ(grid->GetCellValue(0, 0), wxT("298.15"));
    EXPECT_TRUE(SaveScreenshot(session.Frame(), wxT("page-solution.png")));
    EXPECT_EQ(grid->GetSize(), page->GetClientSize());
    EXPECT_GT(page->GetClientSize().x, 100);

    // Typing on a cell does not open an editor.
    grid->SetGridCursor(0, 1);
    EXPECT_FALSE(grid->CanEnableCellControl());
    grid->SetFocus();
    wxUIActionSimulator sim;
    sim.Char('5');
    wxYield();
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(grid->GetCellValue(0, 1), wxT("1.0000e+00"));

    // A plot holds it too; the page closes first, the plot last.
    EXPECT_EQ(session.app->AcquireSolution(s), s);
    EXPECT_TRUE(book->CloseCurrentPage());
    EXPECT_EQ(s->refCount, 1);
    EXPECT_EQ(session.app->solutions.GetCount(), 1u);
    session.app->ReleaseSolution(s);
    EXPECT_TRUE(session.app->solutions.IsEmpty());

    // A page alone: closing it deletes the solution.
    Solution* t = MakeSolution(0);
    book->AddPage(new SolutionWindow(book, wxID_ANY, t, wxDefaultPosition, wxDefaultSize),
                  PageSolution, true);
    EXPECT_TRUE(book->CloseCurrentPage());
    EXPECT_TRUE(session.app->solutions.IsEmpty());
}

// The time labels take as many digits as neighbouring rows need to show
// different times (1000 and 1000.5 were both "1.000e+03"), the same number
// for the whole page; ordinary grids keep three.
TEST_F(SolutionPageTest, TimeLabelsOfNeighbouringRowsDiffer)
{
    auto onTimes = [this](const std::vector<double>& times) {
        NameList species;
        species.Add(wxT("A"), SpeciesVaries);
        Solution* s = new Solution(species, 0);
        for (double t : times) {
            const double value = 1.0 / (1.0 + t);
            EXPECT_TRUE(s->AddFirstRow(t, 298.15, 0, &value));
        }
        session.app->AddSolution(s);
        return s;
    };
    auto grid = [](double from, double to, double step) {
        std::vector<double> times;
        const int n = static_cast<int>(std::lround((to - from) / step));
        for (int i = 0; i <= n; ++i)
            times.push_back(from + i * step);
        return times;
    };
    struct Case
    {
        const char* what;
        std::vector<double> times;
        int digits;
    };
    const Case cases[] = {
        {"ordinary", grid(0, 1, 0.004), 3},
        {"half steps to 2000", grid(0, 2000, 0.5), 4},
        {"thousandths near 1000", grid(990, 999, 0.001), 5},
        // Four digits bring the first two together again.
        {"more digits may join", {1.00049, 1.00051, 5.0001, 5.0002}, 5},
        {"repeated time", {1, 1, 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SolutionTable table(onTimes(c.times));
        EXPECT_EQ(table.GetLabelDigits(), c.digits);
        for (size_t r = 1; r < c.times.size(); ++r) {
            if (c.times[r] != c.times[r - 1]) {
                ASSERT_NE(table.GetRowLabelValue(static_cast<int>(r)),
                          table.GetRowLabelValue(static_cast<int>(r - 1)))
                    << r;
            }
        }
    }
    SolutionTable half(onTimes(grid(0, 2000, 0.5)));
    EXPECT_EQ(half.GetRowLabelValue(1), wxT("5.0000e-01"));
    EXPECT_EQ(half.GetRowLabelValue(2000), wxT("1.0000e+03"));
    EXPECT_EQ(half.GetRowLabelValue(2001), wxT("1.0005e+03"));

    // On the page the labels are wide enough for the extra digit.
    Solution* s = onTimes(grid(0, 2000, 0.5));
    PageManager* book = session.Notebook();
    SolutionWindow* page = new SolutionWindow(book, wxID_ANY, s, wxDefaultPosition, wxDefaultSize);
    ASSERT_TRUE(book->AddPage(page, PageSolution, true));
    wxGrid* g = page->GetGrid();
    g->MakeCellVisible(2010, 0);
    g->MakeCellVisible(1996, 0);
    int w = 0, h = 0;
    const wxFont font = g->GetLabelFont();
    g->GetTextExtent(wxT("1.0005e+03"), &w, &h, nullptr, nullptr, &font);
    EXPECT_LT(w, g->GetRowLabelSize());
    EXPECT_TRUE(SaveScreenshot(session.Frame(), wxT("page-solution-dense-times.png")));
    EXPECT_TRUE(book->CloseCurrentPage());
}

// Negative values and times, exponents of "+" (wider than "-" in many
// fonts) and of three digits: every cell and every row label shows its
// text whole, in the grid's own fonts, within what the toolkit leaves of
// the width (cells: the grid line, the renderer's pixel and the text margin
// on each side; row labels: a 2-pixel border on each side).
TEST_F(SolutionPageTest, NegativeNumbersAndLongExponentsShowWhole)
{
    NameList species;
    species.Add(wxT("A"), SpeciesVaries);
    species.Add(wxT("C"), SpeciesVaries);
    Solution* s = new Solution(species, Solution::FlagTemperature | Solution::FlagIntensity);
    struct Row
    {
        double t, T, I, a, c;
    };
    const Row rows[] = {
        {-7.0, 298.15, 2.0, -1.0138, 0.5},
        {-1e-5, -12345.67, 1e-120, -3.7e12, 1e150},
        {0.0, 298.15, 2.0, -0.0, 1e-120},
        {2.5e101, 298.15, -3.7e12, 4.5e-7, -8.8888e-300},
    };
    for (const Row& r : rows) {
        const double values[] = {r.a, r.c};
        ASSERT_TRUE(s->AddFirstRow(r.t, r.T, r.I, values));
    }
    session.app->AddSolution(s);
    PageManager* book = session.Notebook();
    SolutionWindow* page = new SolutionWindow(book, wxID_ANY, s, wxDefaultPosition, wxDefaultSize);
    ASSERT_TRUE(book->AddPage(page, PageSolution, true));
    wxGrid* grid = page->GetGrid();
    ASSERT_EQ(grid->GetNumberCols(), 4);

    const wxFont cellFont = grid->GetDefaultCellFont();
    const wxFont labelFont = grid->GetLabelFont();
    auto width = [grid](const wxString& text, const wxFont& font) {
        int w = 0, h = 0;
        grid->GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        return w;
    };
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        const wxString label = grid->GetRowLabelValue(row);
        EXPECT_LE(width(label, labelFont) + 4, grid->GetRowLabelSize()) << label;
        for (int col = 0; col < grid->GetNumberCols(); ++col) {
            // The text the cell's renderer draws.
            wxGridCellRenderer* renderer = grid->GetCellRenderer(row, col);
            wxGridCellRealRenderer* real = dynamic_cast<wxGridCellRealRenderer*>(renderer);
            ASSERT_NE(real, nullptr);
            const wxString text = real->GetString(*grid, row, col);
            renderer->DecRef();
            EXPECT_LE(width(text, cellFont) + 5, grid->GetColSize(col))
                << text << " in column " << grid->GetColLabelValue(col);
        }
    }
    EXPECT_EQ(grid->GetCellValue(0, 2), wxT("-1.0138e+00"));
    EXPECT_EQ(grid->GetCellValue(2, 2), wxT("-0.0000e+00"));
    EXPECT_EQ(grid->GetCellValue(3, 3), wxT("-8.8888e-300"));
    EXPECT_EQ(grid->GetRowLabelValue(0), wxT("-7.000e+00"));
    // The names stay the column labels.
    EXPECT_EQ(grid->GetColLabelValue(2), wxT("A"));
    EXPECT_EQ(grid->GetColLabelValue(3), wxT("C"));
    EXPECT_TRUE(SaveScreenshot(session.Frame(), wxT("page-solution-negative.png")));
    EXPECT_TRUE(book->CloseCurrentPage());
}
