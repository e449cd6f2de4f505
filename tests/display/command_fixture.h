// A running application with its frame for the command tests: menu
// commands sent as the menus send them, file dialogs answered by the
// toolkit's test hook, the example tasks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/testing.h>

#include "app/conddialog.h"
#include "app/ids.h"
#include "app_session.h"
#include "model/taskmark.h"

// Answers a file dialog: records what it offered, then chooses `path` with
// `filter` (-1: as offered), or dismisses it with `id`.
struct FileDialogSeen
{
    wxString message, directory, name, wildcard;
    int filter = -1;
    long style = 0;
};

class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog>
{
public:
    explicit ExpectFileDialog(const wxString& path, int filter = -1, FileDialogSeen* seen = nullptr,
                              int id = wxID_OK)
        : m_path(path), m_filter(filter), m_seen(seen), m_id(id)
    {
    }
    static ExpectFileDialog Cancel(FileDialogSeen* seen = nullptr)
    {
        return ExpectFileDialog(wxString(), -1, seen, wxID_CANCEL);
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (m_seen) {
            m_seen->message = dialog->GetMessage();
            m_seen->directory = dialog->GetDirectory();
            m_seen->name = dialog->GetFilename();
            m_seen->wildcard = dialog->GetWildcard();
            m_seen->filter = dialog->GetFilterIndex();
            m_seen->style = dialog->GetWindowStyle();
            EXPECT_EQ(dialog->GetName(), wxT("filedlg"));
            EXPECT_EQ(dialog->GetParent(), wxGetApp().mainFrame);
        }
        if (m_id == wxID_OK) {
            dialog->SetPath(m_path);
            if (m_filter >= 0)
                dialog->SetFilterIndex(m_filter);
        }
        return m_id;
    }

private:
    wxString m_path;
    int m_filter;
    FileDialogSeen* m_seen;
    int m_id;
};

// Answers the conditions dialog as a user does: the fields as shown,
// edited, then OK (checked and taken back) or Cancel.
class ExpectConditions : public wxExpectModalBase<CondDialog, ExpectConditions>
{
public:
    ExpectConditions(std::function<void(CondDialog*)> edit, int id)
        : m_edit(std::move(edit)), m_id(id)
    {
    }

protected:
    int OnInvoked(CondDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetId(), IdConditionsDialog);
        EXPECT_EQ(dialog->GetTitle(), wxT("Conditions"));
        EXPECT_EQ(dialog->GetParent(), wxGetApp().mainFrame);
        dialog->InitDialog();
        m_edit(dialog);
        if (m_id == wxID_OK) {
            EXPECT_TRUE(dialog->Validate() && dialog->TransferDataFromWindow());
        }
        return m_id;
    }

private:
    std::function<void(CondDialog*)> m_edit;
    int m_id;
};

// A modal dialog that no expectation answered fails the test and is
// dismissed instead of waiting for a person.
class NoUnexpectedDialogs : public wxModalDialogHook
{
public:
    NoUnexpectedDialogs() { Register(); }
    ~NoUnexpectedDialogs() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_str() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

class CommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start());
        ClearTaskChanged();
    }
    void TearDown() override { ClearTaskChanged(); }

    VamorApp& App() { return *session.app; }
    MainFrame* Frame() { return session.Frame(); }
    PageManager* Book() { return session.Notebook(); }

    // A menu command as the menu sends it.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        Frame()->ProcessWindowEvent(event);
    }
    // Open through the Open dialog, choosing the file and the filter.
    void Open(const wxString& path, int filter = 0)
    {
        wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileDialog(path, filter));
    }

    wxString Path(const wxString& name) const { return session.Home() + wxT("/") + name; }
    static wxString Example(const wxString& name)
    {
        wxFileName here(wxString::FromUTF8(__FILE__));
        here.RemoveLastDir();
        here.RemoveLastDir();
        here.AppendDir(wxT("examples"));
        return here.GetPath() + wxT("/") + name;
    }

    AppSession session;
    NoUnexpectedDialogs guard;
};
