// Drives the plot-format dialog and the Plot menu inside a running
// application: plot pages over solutions of known values, the dialog
// answered by wxTEST_DIALOG, and its controls worked as a user would.
#pragma once

#include <functional>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/choicdlg.h>
#include <wx/colordlg.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/ids.h"
#include "app/plotdialog.h"
#include "plot/curvestable.h"
#include "app_session.h"
#include "plot_fixture.h"

// The plot-format dialog, shown modally by a command: `act` works it and
// returns the code its modal loop would end with.
class ExpectPlotDialog : public wxExpectModalBase<PlotDialog, ExpectPlotDialog>
{
public:
    explicit ExpectPlotDialog(std::function<int(PlotDialog&)> act) : m_act(std::move(act)) {}

protected:
    int OnInvoked(PlotDialog* dialog) const override
    {
        // What showing the dialog does first: the controls are filled.
        dialog->InitDialog();
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return m_act(*dialog);
    }

private:
    std::function<int(PlotDialog&)> m_act;
};

// The colour dialog answered with a colour, or cancelled (invalid colour).
class ExpectColour : public wxExpectModalBase<wxColourDialog, ExpectColour>
{
public:
    ExpectColour(const wxColour& colour, wxColour* offered) : m_colour(colour), m_offered(offered) {}

protected:
    int OnInvoked(wxColourDialog* dialog) const override
    {
        *m_offered = dialog->GetColourData().GetColour();
        if (!m_colour.IsOk())
            return wxID_CANCEL;
        dialog->GetColourData().SetColour(m_colour);
        // GTK's dialog reads its answer back from its native widget after
        // OK: the colour goes there too.
        PushToWidget(dialog);
        return wxID_OK;
    }

private:
    struct Access : wxColourDialog
    {
        static void Push(wxColourDialog* d) { (d->*(&Access::ColourDataToDialog))(); }
    };
    static void PushToWidget(wxColourDialog* dialog) { Access::Push(dialog); }

public:

private:
    wxColour m_colour;
    wxColour* m_offered;
};

// Answers the "Data selection" choice with an entry.
class ExpectDataChoice : public wxExpectModalBase<wxSingleChoiceDialog, ExpectDataChoice>
{
public:
    ExpectDataChoice(int entry, wxArrayString* offered) : m_entry(entry), m_offered(offered) {}

protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        // The toolkit's dialog keeps its list box as a child.
        for (wxWindow* child : dialog->GetChildren())
            if (wxListBox* list = dynamic_cast<wxListBox*>(child))
                *m_offered = list->GetStrings();
        dialog->SetSelection(m_entry);
        return wxID_OK;
    }

private:
    int m_entry;
    wxArrayString* m_offered;
};

// Works the plot-format dialog's controls as a user does: buttons clicked,
// entries chosen, fields typed, each followed by the dialog's update-UI.
struct PlotDialogDriver
{
    // Lets the toolkit show and paint what is pending.
    static void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            wxMilliSleep(5);
            wxYield();
        }
    }

    template <class T>
    static T* Control(wxWindow& dialog, int id)
    {
        T* control = dynamic_cast<T*>(dialog.FindWindow(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    static void Refresh(wxWindow& dialog) { dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE); }

    static int EndWithCancel(PlotDialog& d)
    {
        Click(d, wxID_CANCEL);
        return wxID_CANCEL;
    }

    // OK; when the dialog stays open, Cancel.
    static int TryOK(PlotDialog& d)
    {
        d.SetReturnCode(0);
        Click(d, wxID_OK);
        return d.GetReturnCode() == wxID_OK ? wxID_OK : EndWithCancel(d);
    }

    static void Click(wxWindow& dialog, int id)
    {
        wxWindow* button = Control<wxButton>(dialog, id);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        Refresh(dialog);
    }

    // Chooses an entry as the user does: the selection, then the event.
    static void Choose(wxWindow& dialog, int id, int entry)
    {
        wxChoice* choice = Control<wxChoice>(dialog, id);
        ASSERT_LT(unsigned(entry), choice->GetCount()) << id;
        choice->SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetInt(entry);
        event.SetString(choice->GetString(unsigned(entry)));
        event.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(event);
        Refresh(dialog);
    }

    static void Choose(wxWindow& dialog, int id, const wxString& text)
    {
        const int entry = Control<wxChoice>(dialog, id)->FindString(text, true);
        ASSERT_GE(entry, 0) << text;
        Choose(dialog, id, entry);
    }

    static void Type(wxWindow& dialog, int id, const wxString& text)
    {
        Control<wxTextCtrl>(dialog, id)->ChangeValue(text);
    }

    static wxString Text(wxWindow& dialog, int id) { return Control<wxTextCtrl>(dialog, id)->GetValue(); }

    static wxArrayString Entries(wxWindow& dialog, int id) { return Control<wxChoice>(dialog, id)->GetStrings(); }

    static wxString Chosen(wxWindow& dialog, int id) { return Control<wxChoice>(dialog, id)->GetStringSelection(); }

    static bool IsEnabled(wxWindow& dialog, int id) { return dialog.FindWindow(id)->IsEnabled(); }

    // A curve table cell edited through the grid's table, as the grid's
    // editor stores it.
    static void EditCell(PlotDialog& dialog, int row, int col, const wxString& value)
    {
        dialog.GetCurvesTable()->SetValue(row, col, value);
    }

    static void DoubleClickCell(PlotDialog& dialog, int row, int col)
    {
        wxWindow* grid = dialog.FindWindow(IdCurvesGrid);
        wxGridEvent event(IdCurvesGrid, wxEVT_GRID_CELL_LEFT_DCLICK, grid, row, col);
        grid->GetEventHandler()->ProcessEvent(event);
    }
};

class PlotDialogTest : public PlotTest, protected PlotDialogDriver
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start());
        PlotTest::SetUp();
        Settle();
    }

    void TearDown() override
    {
        // The pages give their references back before the solutions go.
        Book()->DeleteAllPages();
        wxTheApp->ProcessIdle();
        PlotTest::TearDown();
    }

    MainFrame* Frame() { return session.Frame(); }
    PageManager* Book() { return session.Notebook(); }

    // A Plot page showing the data sets, added and selected as Start does.
    PlotWindow* AddPlotPage(std::initializer_list<PlotData*> sets)
    {
        PlotWindow* plot = nullptr;
        for (PlotData* d : sets) {
            if (!plot)
                plot = new PlotWindow(Book(), wxID_ANY, d);
            else
                plot->AddPlotData(d);
        }
        if (!plot)
            plot = new PlotWindow(Book(), wxID_ANY);
        EXPECT_TRUE(Book()->AddPage(plot, PagePlot, true));
        Settle();  // the toolkit gives the page its size
        return plot;
    }

    // A frame command, as from the menu.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(Frame());
        Frame()->GetEventHandler()->ProcessEvent(event);
    }

    // The Format command with the dialog worked by `act`.
    void Format(const std::function<int(PlotDialog&)>& act, int command = IdPlotFormat)
    {
        wxTEST_DIALOG(Command(command), ExpectPlotDialog(act));
        wxTheApp->ProcessIdle();  // the dialog is destroyed
    }

    AppSession session;
};

// Entries of a choice joined by '|', for compact expectations.
inline wxString Joined(const wxArrayString& entries)
{
    return wxJoin(entries, '|', '\0');
}
