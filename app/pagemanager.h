// The notebook that fills the main frame: the three fixed pages, the
// Solution and Plot pages of the calculations, at most one Inverse task
// page, their ids and Window-menu items, and the guard on leaving the
// Mechanism page.
#pragma once

#include <wx/notebook.h>

#include "app/ids.h"

class ExpDataWindow;
class wxMenu;

// The kind of a page, told by its tab title.
enum PageType
{
    PageMechanism = 0,
    PageModel = 1,
    PageExperiment = 2,
    PageSolution = 3,
    PagePlot = 4,
    PageInverse = 5,
    PageOther = 6
};

// Solution and Plot pages give the number their tab title shows.
class NumberedPage
{
public:
    virtual ~NumberedPage() = default;
    virtual int GetPageNumber() const = 0;
};

class PageManager : public wxNotebook
{
public:
    PageManager(wxWindow* parent, wxWindowID id, wxMenu* windowMenu,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0);
    ~PageManager() override;

    // Gives the page its id and title, appends it and its Window-menu item.
    // The notebook takes the page in every case: a page it cannot add (no
    // free id, unknown type, old Inverse task page not removable) is
    // destroyed, after a message.
    bool AddPage(wxWindow* page, PageType type, bool select);
    // Deletes the shown page when it is a dynamic one.
    bool CloseCurrentPage();
    // Deletes every page after the three fixed ones.
    bool DeleteAllPages() override;
    // Selects a page (the page-change events run) and checks its menu item.
    int SetSelection(size_t page) override;

    int FindPageById(int id) const;
    PageType GetPageType(int page) const;

    // Dynamic page ids 6023-6098: the lowest free one, -1 when all are used.
    int AllocPageId();
    int CountFreePageIds() const;
    // Whether `pages` more Solution or Plot pages can get an id; when not,
    // the user is told to close some.
    bool HasRoomFor(int pages);
    void ReleasePageId(int id);
    void ClearPageIds();

    // The guard on leaving the Mechanism page: commits the reaction grid's
    // edit, refuses while a reaction line has an error, then rebuilds the
    // model (or updates its constants). A failed rebuild keeps the page
    // only when `keepOnModelFailure`. Returns whether the page may be left.
    bool LeaveMechanismPage(bool keepOnModelFailure);

    // Rebuilds the model from the mechanism; on success the Experiment
    // page's species choice follows the new species. Start and leaving the
    // Mechanism page rebuild through here; a loaded task refills the
    // choice itself.
    bool RebuildModel();

    // The Experiment page's species choice: filled when the model's
    // species changed (the chosen name kept while it is still a species),
    // refilled (with the data columns' names) after a new or loaded task.
    void FillExperimentChoice();
    void RefillExperimentChoice();
    // The third fixed page; null while the notebook is being built.
    ExpDataWindow* GetExperimentPage() const;

    wxMenu* windowMenu;                   // the frame's Window menu, not owned
    wxWindow* lastPlotPage = nullptr;     // receives overlapping solutions
    wxWindow* inversePage = nullptr;

private:
    bool AddNotebookPage(wxWindow* page, int id, const wxString& title, bool select);
    bool RemoveOldInversePage();
    void CheckSelectedItem();
    // Checks the page's Window-menu item; a page whose item does not exist
    // yet (the notebook reports pages while they are being inserted) is
    // passed over.
    void CheckItemOf(int page);
    void DeleteMenuItem(int id);
    void FindLastPlotPage();

    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

    bool m_idUsed[DynamicPageIds];
    bool m_mechanismLeft = false;  // SetSelection has run the guard already

    wxDECLARE_EVENT_TABLE();
};
