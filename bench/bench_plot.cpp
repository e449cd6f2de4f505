// Times the whole paint of a plot (frame, axes, labels, grid lines, curves)
// of 20 curves x 251 points into a 1000 x 674 memory bitmap, in each line
// mode, and with experiment markers on top. Needs a display:
//   scripts/with-display build/bench/bench_plot
#include <cmath>
#include <cstdio>

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "app/vamorapp.h"
#include "model/expdata.h"
#include "model/solution.h"
#include "plot/plotwindow.h"

namespace {

// The application object with its task and palette, without windows.
class BenchApp : public VamorApp
{
public:
    // OnInit runs only when main calls CallOnInit after wxEntryStart, so the task objects and the
    // plot palette exist before the first benchmark builds the scene.
    bool OnInit() override
    {
        CreateTaskObjects();
        InitPlotPalette();
        return true;
    }
};

// Species sets the curve count, and with it the size of the state row and the number of marker
// columns; Rows gives 251 samples per curve.
const int Species = 20;
const int Rows = 251;

// Twenty first-order decays and rises of different rates over 0 .. 10.
Solution* MakeSolution()
{
    NameList names;
    for (int j = 0; j < Species; ++j)
        names.Add(wxString::Format("S%d", j + 1), 2);
    Solution* s = new Solution(names, 0);
    // The row passed to AddRow holds the time, then 298.15 and 0.0, then one value per species.
    double state[3 + Species];
    for (int i = 0; i < Rows; ++i) {
        // The time runs from 0 to 10 in 250 equal steps, so i = 125 gives t = 5.
        const double t = 10.0 * i / (Rows - 1);
        state[0] = t;
        state[1] = 298.15;
        state[2] = 0.0;
        for (int j = 0; j < Species; ++j) {
            // The rate k runs 0.2, 0.4, … 4.0. Even j decays from 1 and odd j rises from 0, so j =
            // 0 at t = 10 gives exp(-2), about 0.135.
            const double k = 0.2 * (j + 1);
            state[3 + j] = j % 2 ? 1.0 - std::exp(-k * t) : std::exp(-k * t);
        }
        s->AddRow(state);
    }
    // This runs once all rows are added, before the solution reaches the plot.
    s->PrepareInterpolation();
    wxGetApp().AddSolution(s);
    return s;
}

struct Scene
{
    wxFrame* frame = nullptr;
    PlotWindow* plot = nullptr;
    wxBitmap bitmap;
};

// The scene is built on the first call and reused by every benchmark, so only painting is timed;
// main deletes the frame, and the plot inside it, after all runs.
Scene& GetScene()
{
    static Scene scene;
    if (!scene.frame) {
        scene.frame = new wxFrame(nullptr, wxID_ANY, "bench");
        scene.plot = new PlotWindow(scene.frame, wxID_ANY, new PlotData(MakeSolution()));
        scene.bitmap = wxBitmap(1000, 674, 24);
    }
    return scene;
}

void Paint(benchmark::State& state, int lineMode, bool markers)
{
    Scene& scene = GetScene();
    // All benchmarks share one plot, so each call sets the line mode again.
    scene.plot->lineMode = lineMode;
    // Experiment markers are added once and stay until a benchmark without markers removes them.
    // Running the benchmarks in either order therefore gives the intended scene.
    PlotData* experiment = scene.plot->FindPlotData(false, 0);
    if (markers && !experiment) {
        // Twenty columns of 25 points each, named after the species.
        ExpDataTable& e = *wxGetApp().experiment;
        for (int j = 0; j < Species; ++j) {
            e.AddColumnName(wxString::Format("S%d", j + 1));
            e.AppendCols(1);
        }
        // Rows hold times 0, 0.4, … 9.6, and values 0.5 + 0.4 sin stay within 0.1 .. 0.9.
        for (int i = 0; i < 25; ++i) {
            const double t = 0.4 * i;
            e.rows[i].time = ExpValue{t, ExpPresent};
            for (int j = 0; j < Species; ++j)
                e.rows[i].values[j] = ExpValue{0.5 + 0.4 * std::sin(t + j), ExpPresent};
        }
        scene.plot->AddPlotData(new PlotData(&e));
    } else if (!markers && experiment) {
        scene.plot->RemovePlotData(experiment);
    }
    // All setup above runs outside the timed loop.
    for (auto _ : state) {
        // A new DC is created each iteration; it selects the bitmap and releases it when
        // destroyed.
        wxMemoryDC dc(scene.bitmap);
        scene.plot->Render(dc, wxSize(1000, 674));
    }
}

void Straight(benchmark::State& state)
{
    Paint(state, PlotFormat::Straight, false);
}
void Interpolation(benchmark::State& state)
{
    Paint(state, PlotFormat::Interpolation, false);
}
void Spline(benchmark::State& state)
{
    Paint(state, PlotFormat::Spline, false);
}
void StraightWithMarkers(benchmark::State& state)
{
    Paint(state, PlotFormat::Straight, true);
}

}  // namespace

// All four results are reported in milliseconds.
BENCHMARK(Straight)->Unit(benchmark::kMillisecond);
BENCHMARK(Interpolation)->Unit(benchmark::kMillisecond);
BENCHMARK(Spline)->Unit(benchmark::kMillisecond);
BENCHMARK(StraightWithMarkers)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The instance must be set before wxEntryStart. wx receives only the program name, so the
    // benchmark flags stay out of its argument parsing.
    wxApp::SetInstance(new BenchApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        fprintf(stderr, "cannot start wx (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    benchmark::RunSpecifiedBenchmarks();
    // The frame and plot are destroyed before wxEntryCleanup shuts the toolkit down.
    delete GetScene().frame;
    wxEntryCleanup();
    return 0;
}
