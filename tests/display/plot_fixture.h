// Shared set-up of the plot tests: solutions of known values listed by the
// application, experiment columns, plot windows in a hidden frame, and the
// picture of a plot drawn into a bitmap.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "app/vamorapp.h"
#include "model/expdata.h"
#include "model/solution.h"
#include "plot/plotwindow.h"

class PlotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app().experiment->Reset();
        ResetPlotCounter();
        ResetSolutionCounter();
        frame = new wxFrame(nullptr, wxID_ANY, "plot");
    }

    void TearDown() override
    {
        // Closing the plots gives every reference back.
        delete frame;
        for (const Solution* s : app().solutions)
            EXPECT_EQ(s->refCount, 0) << "solution " << s->serial;
        app().solutions.Clear();
        app().experiment->Reset();
    }

    static VamorApp& app() { return wxGetApp(); }

    // A listed solution whose species `names` (attribute 2: varies in time)
    // take f(species, t) at the given times.
    static Solution* AddSolution(const std::vector<const char*>& names, const std::vector<double>& times,
                                 const std::function<double(int, double)>& f, bool prepare = true)
    {
        NameList species;
        for (const char* n : names)
            species.Add(n, 2);
        Solution* s = new Solution(species, 0);
        std::vector<double> state(3 + names.size());
        for (double t : times) {
            state[0] = t;
            state[1] = 298.15;
            for (size_t j = 0; j < names.size(); ++j)
                state[3 + j] = f(int(j), t);
            EXPECT_TRUE(s->AddRow(state.data()));
        }
        if (prepare) {
            EXPECT_TRUE(s->PrepareInterpolation());
        }
        app().AddSolution(s);
        return s;
    }

    static std::vector<double> Times(double t0, double t1, int steps)
    {
        std::vector<double> t;
        for (int i = 0; i <= steps; ++i)
            t.push_back(t0 + (t1 - t0) * i / steps);
        return t;
    }

    // Appends a data column with {time, value} rows (rows 0, 1, ... get the
    // times of the first column that set them).
    static int AddExperimentColumn(const char* name, const std::vector<std::pair<double, double>>& points)
    {
        ExpDataTable& e = *app().experiment;
        e.AddColumnName(name);
        e.AppendCols(1);
        const int column = e.columnCount - 1;
        for (size_t i = 0; i < points.size(); ++i) {
            e.rows[i].time.value = points[i].first;
            e.rows[i].time.flags = ExpPresent;
            e.rows[i].values[column - 1].value = points[i].second;
            e.rows[i].values[column - 1].flags = ExpPresent;
        }
        return column;
    }

    PlotWindow* NewPlot(PlotData* first = nullptr)
    {
        return new PlotWindow(frame, wxID_ANY, first, wxDefaultPosition, wxSize(1000, 674));
    }

    // The plot's full format with both axes set by hand.
    static PlotFormat ManualFormat(const PlotWindow* plot, double x0, double x1, double xStep, double y0, double y1,
                                   double yStep)
    {
        PlotFormat f;
        plot->GetFullFormat(f);
        f.xManual = f.yManual = 1;
        f.xMin = x0;
        f.xMax = x1;
        f.xLabelStep = xStep;
        f.yMin = y0;
        f.yMax = y1;
        f.yLabelStep = yStep;
        return f;
    }

    // The plot drawn into a bitmap of the given client size.
    static wxImage Render(PlotWindow* plot, const wxSize& size = wxSize(1000, 674))
    {
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            plot->Render(dc, size);
        }
        return bitmap.ConvertToImage();
    }

    static wxColour Pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // Whether a pixel within `reach` of (x, y) has about that colour (the
    // toolkit smooths sloping lines, so their pixels are a little paler).
    static bool Near(const wxImage& image, int x, int y, const wxColour& c, int reach = 1, int tolerance = 90)
    {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= image.GetWidth() || py >= image.GetHeight())
                    continue;
                const wxColour p = Pixel(image, px, py);
                if (std::abs(p.Red() - c.Red()) + std::abs(p.Green() - c.Green()) +
                        std::abs(p.Blue() - c.Blue()) <=
                    tolerance)
                    return true;
            }
        return false;
    }

    // Whether the pixel has that colour (flat fills and axis-parallel lines).
    static bool Is(const wxImage& image, int x, int y, const wxColour& c) { return Near(image, x, y, c, 0, 12); }

    wxFrame* frame = nullptr;
};
