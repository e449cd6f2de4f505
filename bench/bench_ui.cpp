// Times the window's part of the two commands a user waits for, in process
// on the real application and main frame, on each example task:
//   solve alone: the solver record and the integration, no window;
//   Start handler: the Start command (direct task) until it returns: model
//     check, solve, the new Solution and Plot pages added and selected;
//   Start->paint, Start->painted: from the command until the new Plot
//     page's first paint begins (the toolkit lays out and draws on its
//     next frame) and until it ends;
//   Open->shown: from the chosen file (the Open dialog's OK) until the
//     Mechanism page has been painted: reset, load, page 0 selected.
// Needs a display and a throw-away HOME:
//   scripts/with-display build/bench/bench_ui [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/menu.h>

#include "app/calccommands.h"
#include "app/ids.h"
#include "app/mainframe.h"
#include "app/pagemanager.h"
#include "app/vamorapp.h"
#include "model/conditions.h"
#include "model/modeldescr.h"
#include "model/solution.h"
#include "model/solvermodel.h"
#include "solver/direct.h"

namespace {

typedef std::chrono::steady_clock Clock;

double Millis(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The application with a watch on paint events: the window whose paint is
// awaited, whether it (or a window inside it) was painted, and when its
// first paint began.
class BenchApp : public VamorApp
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (watched && !painted && event.GetEventType() == wxEVT_PAINT) {
            for (wxWindow* w = wxDynamicCast(event.GetEventObject(), wxWindow); w;
                 w = w->GetParent()) {
                if (w == watched) {
                    paintBegan = Clock::now();
                    painted = true;
                    break;
                }
            }
        }
        return VamorApp::FilterEvent(event);
    }

    wxWindow* watched = nullptr;
    bool painted = false;
    Clock::time_point paintBegan;
};

BenchApp& App()
{
    return *static_cast<BenchApp*>(wxApp::GetInstance());
}

// Runs the event loop until the watched window has been painted; the time
// at the end of the event processing that painted it.
Clock::time_point AwaitPaint(wxWindow* window)
{
    BenchApp& app = App();
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
    while (!app.painted && Clock::now() < limit)
        wxYield();
    const Clock::time_point done = Clock::now();
    if (!app.painted)
        std::fprintf(stderr, "no paint of %s within 5 s\n",
                     static_cast<const char*>(window->GetName().utf8_str()));
    app.watched = nullptr;
    app.painted = false;
    return done;
}

void Settle()
{
    for (int i = 0; i < 20; ++i)
        wxYield();
}

void Command(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    App().mainFrame->ProcessWindowEvent(event);
}

// Milliseconds of the runs of one measure.
class Series
{
public:
    void Add(double ms) { m_ms.push_back(ms); }
    // "median (minimum)"
    void Print()
    {
        std::sort(m_ms.begin(), m_ms.end());
        std::printf(" %8.2f (%6.2f)", m_ms[m_ms.size() / 2], m_ms.front());
    }

private:
    std::vector<double> m_ms;
};

struct StartTimes
{
    Series handler;  // the command's handler alone
    Series begins;   // until the Plot page's paint begins
    Series painted;  // until it ends
};

// The direct task without windows, as Start runs it.
double SolveOnly()
{
    VamorApp& app = App();
    const Clock::time_point t0 = Clock::now();
    TimeGrid grid(0.0, Conditions::GridCapacity);
    MakeOutputGrid(*app.conditions, grid);
    SolverModel* record = app.model->MakeSolverModel(*app.conditions);
    std::unique_ptr<Solution> s(SolveDirect(record, grid, app.model->species));
    FreeSolverModel(record);
    return Millis(t0, Clock::now());
}

void StartToPaintedPlot(StartTimes& times)
{
    BenchApp& app = App();
    PageManager* book = app.mainFrame->notebook;
    book->SetSelection(1);
    Settle();
    app.painted = false;
    const Clock::time_point t0 = Clock::now();
    Command(IdStart);
    times.handler.Add(Millis(t0, Clock::now()));
    // Nothing is painted inside the handler: the new page is watched from
    // its return on.
    wxWindow* plot = book->lastPlotPage;
    if (!plot || book->GetCurrentPage() != plot) {
        std::fprintf(stderr, "Start did not show a new Plot page\n");
        std::exit(1);
    }
    app.watched = plot;
    const Clock::time_point t1 = AwaitPaint(plot);
    times.begins.Add(Millis(t0, app.paintBegan));
    times.painted.Add(Millis(t0, t1));
    Command(IdCloseAll);
}

double OpenToShownTask(const wxString& path)
{
    BenchApp& app = App();
    PageManager* book = app.mainFrame->notebook;
    book->SetSelection(2);
    Settle();
    wxWindow* mechanism = book->GetPage(0);
    const Clock::time_point t0 = Clock::now();
    app.watched = mechanism;
    app.painted = false;
    app.mainFrame->OpenTask(path, 0);
    const Clock::time_point t1 = AwaitPaint(mechanism);
    return Millis(t0, t1);
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    wxApp::SetInstance(new BenchApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start wx (no display?)\n");
        return 1;
    }
    Settle();

    wxFileName examples(wxString::FromUTF8(__FILE__));
    examples.RemoveLastDir();
    examples.AppendDir(wxT("examples"));
    const char* const names[] = {"abc.vam", "robertson.vam", "steady.vam", "fit.vam"};

    std::printf("%d runs each; milliseconds, median (minimum)\n", runs);
    std::printf("%-14s %17s %17s %17s %17s %17s\n", "", "solve alone", "Start handler",
                "Start->paint", "Start->painted", "Open->shown");
    for (const char* name : names) {
        const wxString path = examples.GetPath() + wxT("/") + name;
        Series solve, open;
        StartTimes start;
        for (int i = 0; i < runs; ++i) {
            open.Add(OpenToShownTask(path));
            solve.Add(SolveOnly());
            StartToPaintedPlot(start);
        }
        std::printf("%-14s", name);
        for (Series* s : {&solve, &start.handler, &start.begins, &start.painted, &open})
            s->Print();
        std::printf("\n");
    }

    // What the toolkit ends with: the frame closed as the user would.
    App().mainFrame->Close(true);
    App().ProcessIdle();
    App().mainFrame = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
