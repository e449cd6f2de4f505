/*
 * Keeps the notebook and the Window menu in step. Each page added gets a radio item under the
 * page's id and title, each page removed loses its item, and each change of selection checks the
 * item of the page shown. The constructor makes the Mechanism, Model and Experiment pages, which
 * are never closed. Solution and Plot pages take ids from a fixed pool, and an older Inverse task
 * page is removed before a new one goes in. Moving off the Mechanism page first checks the
 * mechanism and updates the model, through SetSelection or through the tab-change event. Page
 * types are read back from the tab titles.
 */
#include "app/pagemanager.h"

#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "app/expdatawindow.h"
#include "app/modelwindow.h"
#include "app/reactionwindow.h"
#include "app/vamorapp.h"
#include "model/modeldescr.h"
#include "model/notify.h"
#include "model/reacttable.h"
#include "plot/plotwindow.h"

namespace {

// Indexes below this belong to the fixed pages, which CloseCurrentPage and DeleteAllPages keep.
constexpr int FixedPages = 3;

wxWindow* MakeFixedPage(wxWindow* book, int id, PageType type)
{
    switch (type) {
    case PageMechanism:
        return new ReactionWindow(book, id);
    case PageModel:
        return new ModelWindow(book, id);
    // Any other type gets an Experiment page; the constructor passes only the three fixed types.
    default:
        return new ExpDataWindow(book, id);
    }
}

int PageNumberOf(wxWindow* page)
{
    // A plot takes its number from PlotWindow and other numbered pages from NumberedPage; a page
    // with neither gets 0.
    if (const PlotWindow* plot = dynamic_cast<PlotWindow*>(page))
        return plot->GetPlotNumber();
    const NumberedPage* numbered = dynamic_cast<NumberedPage*>(page);
    return numbered ? numbered->GetPageNumber() : 0;
}

}  // namespace

wxBEGIN_EVENT_TABLE(PageManager, wxNotebook)
    EVT_NOTEBOOK_PAGE_CHANGING(IdNotebook, PageManager::OnPageChanging)
    EVT_NOTEBOOK_PAGE_CHANGED(IdNotebook, PageManager::OnPageChanged)
wxEND_EVENT_TABLE()

PageManager::PageManager(wxWindow* parent, wxWindowID id, wxMenu* menu, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxNotebook(parent, id, pos, size, style, wxT("notebook")), windowMenu(menu)
{
    // Every dynamic id starts out free.
    ClearPageIds();
    // The fixed pages.
    static const struct
    {
        int id;
        PageType type;
    } fixed[] = {{IdMechanismPage, PageMechanism},
                 {IdModelPage, PageModel},
                 {IdExperimentPage, PageExperiment}};
    // AddPage sets the fixed id of each type again, and it is the same id as the one in this
    // table.
    for (const auto& f : fixed)
        AddPage(MakeFixedPage(this, f.id, f.type), f.type, false);
    // No check on leaving the Mechanism page runs here: the current page is 0 or none, so
    // SetSelection only checks the menu item.
    SetSelection(0);
}

PageManager::~PageManager() = default;

bool PageManager::AddPage(wxWindow* page, PageType type, bool select)
{
    int id = wxID_ANY;
    wxString title;
    switch (type) {
    case PageMechanism:
        id = IdMechanismPage;
        title = _("Mechanism");
        break;
    case PageModel:
        id = IdModelPage;
        title = _("Model");
        break;
    case PageExperiment:
        id = IdExperimentPage;
        title = _("Experiment");
        break;
    case PageSolution:
    case PagePlot:
        // When the id pool is full, HasRoomFor tells the user and the page is destroyed.
        if (!HasRoomFor(1)) {
            page->Destroy();
            return false;
        }
        id = AllocPageId();
        // The title carries the page's own number, so a plot numbered 3 becomes "Plot 3".
        // GetPageType later reads the type back from this prefix.
        title = wxString::Format(type == PageSolution ? _("Solution %d") : _("Plot %d"),
                                 PageNumberOf(page));
        break;
    case PageInverse:
        id = IdInversePage;
        title = _("Inverse task");
        // A failed removal of the old inverse page refuses the new one.
        if (!RemoveOldInversePage()) {
            ShowMessage(wxT("Cannot remove old InvTask page!"));
            page->Destroy();
            return false;
        }
        break;
    default:
        ShowMessage(wxT("Unknown page type!"));
        page->Destroy();
        return false;
    }

    // Every false return destroys the page, so the caller must not use it afterwards.
    // ReleasePageId ignores the fixed ids.
    if (!AddNotebookPage(page, id, title, select)) {
        ReleasePageId(id);
        page->Destroy();
        return false;
    }
    // lastPlotPage follows the newest plot page, and inversePage the inverse page.
    if (type == PagePlot)
        lastPlotPage = page;
    else if (type == PageInverse)
        inversePage = page;
    return true;
}

bool PageManager::AddNotebookPage(wxWindow* page, int id, const wxString& title, bool select)
{
    // The page's id is also its menu item's id, and CheckItemOf and DeleteMenuItem find the item
    // by it.
    page->SetId(id);
    // While the page goes in, the notebook may already send page events;
    // they find no menu item yet and leave the menu alone.
    if (!wxNotebook::AddPage(page, title, select))
        return false;
    if (windowMenu)
        windowMenu->AppendRadioItem(id, title);
    // The check moves to the selected page, which is the new one when select is true.
    CheckSelectedItem();
    return true;
}

bool PageManager::RemoveOldInversePage()
{
    if (!inversePage)
        return true;
    // The page is looked up by the fixed inverse id; when no such page is there, nothing is left
    // to remove.
    const int index = FindPageById(IdInversePage);
    if (index < 0)
        return true;
    // When the notebook refuses the deletion, the pointer and the menu item stay.
    if (!DeletePage(static_cast<size_t>(index)))
        return false;
    DeleteMenuItem(IdInversePage);
    inversePage = nullptr;
    return true;
}

bool PageManager::CloseCurrentPage()
{
    const int sel = GetSelection();
    // The fixed pages, and no selection (-1), are never closed.
    if (sel < FixedPages)
        return false;
    wxWindow* const page = GetPage(static_cast<size_t>(sel));
    const PageType type = GetPageType(sel);
    // The pointers are dropped before the deletion. The plot pointer is dropped only when it
    // points at this page, since closing another plot page leaves it valid.
    if (type == PagePlot && page == lastPlotPage)
        lastPlotPage = nullptr;
    else if (type == PageInverse)
        inversePage = nullptr;

    const int id = page->GetId();
    const bool ok = DeletePage(static_cast<size_t>(sel));
    if (ok) {
        // The id and the menu item are freed only after a successful deletion.
        ReleasePageId(id);
        DeleteMenuItem(id);
        // When only the fixed pages are left, the first one is shown.
        if (GetPageCount() == FixedPages)
            SetSelection(0);
        else
            CheckSelectedItem();
    }
    // The last plot page is searched for again when the closed page was it, or when no plot
    // pointer was set before.
    if (!lastPlotPage)
        FindLastPlotPage();
    return ok;
}

void PageManager::FindLastPlotPage()
{
    // The search runs backwards from the last tab, so the rightmost plot page wins; the pointer
    // stays null when there is none.
    for (int i = static_cast<int>(GetPageCount()) - 1; i >= FixedPages; --i) {
        if (GetPageType(i) == PagePlot) {
            lastPlotPage = GetPage(static_cast<size_t>(i));
            return;
        }
    }
}

bool PageManager::DeleteAllPages()
{
    if (GetSelection() >= FixedPages)
        SetSelection(0);
    bool ok = true;
    // Deleting from the end keeps the index valid; a refused deletion stops the loop and leaves
    // the remaining pages in place.
    while (GetPageCount() > FixedPages) {
        const size_t last = GetPageCount() - 1;
        const int id = GetPage(last)->GetId();
        ok = DeletePage(last);
        if (!ok)
            break;
        DeleteMenuItem(id);
    }
    lastPlotPage = nullptr;
    inversePage = nullptr;
    // This frees the whole pool at once, so the loop releases no ids itself.
    ClearPageIds();
    return ok;
}

int PageManager::SetSelection(size_t page)
{
    // GTK puts a page back after a refused change only when a user event
    // follows; a change asked for by the program is checked before it starts.
    const int current = GetSelection();
    // Only a move from page 0 to an existing page is checked. With false, a failed model build
    // still lets the move happen; only invalid data stops it.
    if (current == 0 && page != 0 && page < GetPageCount()) {
        // A refusal returns the current page and checks its item again, so the selection does not
        // change.
        if (!LeaveMechanismPage(false)) {
            CheckSelectedItem();
            return current;
        }
        // The flag stops OnPageChanging from running the same check a second time for this change.
        m_mechanismLeft = true;
    }
    const int previous = wxNotebook::SetSelection(page);
    m_mechanismLeft = false;
    CheckSelectedItem();
    return previous;
}

void PageManager::CheckSelectedItem()
{
    CheckItemOf(GetSelection());
}

void PageManager::CheckItemOf(int page)
{
    // Nothing is checked when there is no menu, no selection (-1) or an index past the end.
    if (!windowMenu || page < 0 || static_cast<size_t>(page) >= GetPageCount())
        return;
    if (wxMenuItem* item = windowMenu->FindChildItem(GetPage(static_cast<size_t>(page))->GetId()))
        item->Check(true);
}

void PageManager::DeleteMenuItem(int id)
{
    if (windowMenu && windowMenu->FindChildItem(id))
        windowMenu->Destroy(id);
}

int PageManager::FindPageById(int id) const
{
    for (size_t i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i)->GetId() == id)
            return static_cast<int>(i);
    }
    return -1;
}

PageType PageManager::GetPageType(int page) const
{
    if (page < 0 || static_cast<size_t>(page) >= GetPageCount())
        return PageOther;
    const wxString text = GetPageText(static_cast<size_t>(page));
    // Titles are compared after translation, so they match only the texts AddPage wrote. Solution
    // and Plot tabs are recognised by their prefix alone.
    if (text == _("Mechanism"))
        return PageMechanism;
    if (text == _("Model"))
        return PageModel;
    if (text == _("Experiment"))
        return PageExperiment;
    if (text.StartsWith(_("Solution")))
        return PageSolution;
    if (text.StartsWith(_("Plot")))
        return PagePlot;
    if (text == _("Inverse task"))
        return PageInverse;
    return PageOther;
}

int PageManager::AllocPageId()
{
    // The first free slot wins, and slot i gives IdFirstDynamicPage + i; -1 means every slot is
    // taken.
    for (int i = 0; i < DynamicPageIds; ++i) {
        if (!m_idUsed[i]) {
            m_idUsed[i] = true;
            return IdFirstDynamicPage + i;
        }
    }
    return -1;
}

int PageManager::CountFreePageIds() const
{
    int free = 0;
    for (bool used : m_idUsed)
        free += used ? 0 : 1;
    return free;
}

bool PageManager::HasRoomFor(int pages)
{
    if (CountFreePageIds() >= pages)
        return true;
    ShowMessage(_("Too many pages are open.\nClose some pages and try again."));
    return false;
}

void PageManager::ReleasePageId(int id)
{
    // Ids outside the pool, such as the fixed pages' ids and -1, are ignored.
    if (id >= IdFirstDynamicPage && id <= IdLastDynamicPage)
        m_idUsed[id - IdFirstDynamicPage] = false;
}

void PageManager::ClearPageIds()
{
    for (bool& used : m_idUsed)
        used = false;
}

bool PageManager::LeaveMechanismPage(bool keepOnModelFailure)
{
    VamorApp& app = wxGetApp();
    ReactTable* const mechanism = app.mechanism;
    if (!mechanism || !app.model)
        return true;
    // The value still in the grid's editor is stored first, so the check sees what the user typed.
    if (wxGrid* grid = mechanism->GetView())
        grid->SaveEditControlValue();
    // Invalid reaction data always keeps the Mechanism page.
    if (!mechanism->IsValid()) {
        ShowMessage(_("There are errors\nin reaction data!"), _("Error"), wxOK | wxICON_ERROR);
        return false;
    }
    // A changed structure rebuilds the whole model; changed values alone only update its
    // constants.
    if (mechanism->structureChanged) {
        if (!RebuildModel()) {
            ShowMessage(_("Cannot create model!"), _("Error"), wxOK | wxICON_ERROR);
            // keepOnModelFailure decides whether a failed build also blocks the move. Both callers
            // here pass false, so the message is shown and the page still changes.
            if (keepOnModelFailure)
                return false;
        }
    } else if (mechanism->valuesChanged) {
        app.model->UpdateConstants(*mechanism);
    }
    return true;
}

bool PageManager::RebuildModel()
{
    VamorApp& app = wxGetApp();
    // The Experiment page's species choice is refilled only after a successful rebuild.
    if (!app.model->UpdateFromMechanism(*app.mechanism))
        return false;
    FillExperimentChoice();
    return true;
}

ExpDataWindow* PageManager::GetExperimentPage() const
{
    if (GetPageCount() <= static_cast<size_t>(PageExperiment))
        return nullptr;
    // The dynamic_cast gives null when the window at that index is not an ExpDataWindow.
    return dynamic_cast<ExpDataWindow*>(GetPage(PageExperiment));
}

void PageManager::FillExperimentChoice()
{
    ExpDataWindow* const page = GetExperimentPage();
    if (page && wxGetApp().model)
        page->UpdateChoice(wxGetApp().model->species);
}

void PageManager::RefillExperimentChoice()
{
    ExpDataWindow* const page = GetExperimentPage();
    if (page && wxGetApp().model)
        page->RefillChoice(wxGetApp().model->species);
}

void PageManager::OnPageChanging(wxBookCtrlEvent& event)
{
    // A vetoed event must count as handled (not skipped): GTK lets a tab
    // click through when nobody processed the event.
    if (event.GetOldSelection() == 0 && !m_mechanismLeft && !LeaveMechanismPage(false))
        event.Veto();
    else
        event.Skip();
}

void PageManager::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    // Tab clicks reach this handler, and the menu item of the newly shown page is checked here for
    // them.
    CheckItemOf(event.GetSelection());
}
