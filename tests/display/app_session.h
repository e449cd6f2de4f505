// Runs the application object's start-up and shut-down inside the display
// test program, with a throw-away configuration folder.
#pragma once

#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/mainframe.h"
#include "app/pagemanager.h"
#include "app/vamorapp.h"

// Gives each display test a fresh application in a temporary home folder. The constructor creates
// the folder, points HOME and XDG_CONFIG_HOME at it and installs a new VamorApp as the toolkit's
// instance. Start runs its OnInit and Stop closes the main frame and runs OnExit. The destructor
// calls Stop if Start succeeded and nothing stopped it since, then deletes the app and restores
// the instance, both variables and the empty folder state.
class AppSession
{
public:
    AppSession()
    {
        m_previous = wxApp::GetInstance();
        m_home = wxFileName::CreateTempFileName(wxT("vamor-home"));
        // CreateTempFileName creates a file to reserve a unique name; removing it lets the same
        // path become a directory.
        wxRemoveFile(m_home);
        wxMkdir(m_home);
        Remember(wxT("HOME"), m_oldHome, m_hadHome);
        Remember(wxT("XDG_CONFIG_HOME"), m_oldXdg, m_hadXdg);
        wxSetEnv(wxT("HOME"), m_home);
        wxSetEnv(wxT("XDG_CONFIG_HOME"), ConfigHome());
        app = new VamorApp;
        app->argc = 0;  // the toolkit sets it only when it starts the program
        wxApp::SetInstance(app);
    }

    ~AppSession()
    {
        // m_started is true only after a successful Start and is cleared by Stop, so OnExit runs
        // at most once.
        if (m_started)
            Stop();
        delete app;
        // The previous instance comes back only after the app is deleted.
        wxApp::SetInstance(m_previous);
        Restore(wxT("HOME"), m_oldHome, m_hadHome);
        Restore(wxT("XDG_CONFIG_HOME"), m_oldXdg, m_hadXdg);
        wxFileName::Rmdir(m_home, wxPATH_RMDIR_RECURSIVE);
    }

    bool Start()
    {
        m_started = app->OnInit();
        return m_started;
    }

    // Closes the main window as the user would, then runs the exit.
    int Stop()
    {
        m_started = false;
        if (app->mainFrame) {
            app->mainFrame->Close(true);
            app->ProcessIdle();  // deletes the destroyed frame
            // Cleared so Frame() and a later Stop never reach the deleted frame.
            app->mainFrame = nullptr;
        }
        return app->OnExit();
    }

    wxString ConfigHome() const { return m_home + wxT("/.config"); }
    wxString SettingsPath() const { return ConfigHome() + wxT("/vamor/vamor.ini"); }
    const wxString& Home() const { return m_home; }

    MainFrame* Frame() const { return app->mainFrame; }
    PageManager* Notebook() const { return app->mainFrame->notebook; }

    VamorApp* app;

private:
    static void Remember(const wxString& name, wxString& value, bool& had)
    {
        // had records whether the variable existed, so Restore can unset it rather than set it
        // empty.
        had = wxGetEnv(name, &value);
    }
    static void Restore(const wxString& name, const wxString& value, bool had)
    {
        if (had)
            wxSetEnv(name, value);
        else
            wxUnsetEnv(name);
    }

    wxAppConsole* m_previous;
    wxString m_home;
    wxString m_oldHome, m_oldXdg;
    bool m_hadHome = false, m_hadXdg = false;
    bool m_started = false;
};
