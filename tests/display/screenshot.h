// Saves a picture of a shown window under the build folder, for a person
// to look at (not compared by pixels).
#pragma once

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

// The picture is put together from the windows' own pixels: on GTK 3 a
// copy of the whole screen keeps showing what the first copy saw.
inline bool SaveScreenshot(wxWindow* window, const wxString& fileName)
{
    window->Raise();
    for (int i = 0; i < 50; ++i) {
        wxMilliSleep(10);
        wxYield();
    }
    window->Update();

    const wxPoint origin = window->GetScreenPosition();
    wxBitmap shot(window->GetSize());
    {
        wxMemoryDC mem(shot);
        mem.SetBackground(*wxLIGHT_GREY_BRUSH);
        mem.Clear();
        // A window DC of a frame covers its client area only.
        auto copy = [&](wxWindow* w, const wxPoint& at) {
            wxWindowDC source(w);
            const wxSize size = source.GetSize();
            mem.Blit(at - origin, size, &source, wxPoint(0, 0));
        };
        if (wxFrame* frame = dynamic_cast<wxFrame*>(window)) {
            for (wxWindow* bar : {static_cast<wxWindow*>(frame->GetMenuBar()),
                                  static_cast<wxWindow*>(frame->GetToolBar()),
                                  static_cast<wxWindow*>(frame->GetStatusBar())}) {
                if (bar)
                    copy(bar, bar->GetScreenPosition());
            }
            copy(frame, frame->ClientToScreen(wxPoint(0, 0)));
        } else {
            copy(window, origin);
        }
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxFileName out(wxStandardPaths::Get().GetExecutablePath());
    out.RemoveLastDir();  // build/tests -> build
    out.SetFullName(fileName);
    return shot.ConvertToImage().SaveFile(out.GetFullPath(), wxBITMAP_TYPE_PNG);
}
