/*
 * Keeps the tabs as the bar's child elements, in the order of the child list, and marks the
 * selected one by its on state. Inserting checks the id and index, creates the button, puts it in
 * the list and has the derived bar place it. Selecting switches the buttons first and then posts
 * the choice to the host window, which handles it later.
 */
#include "zvUITab.h"

zvUIBtn* zvUITab::CreateTabButton(int id, const wchar_t* text, int imageId) {
    auto* tab = new zvUIBtn(id, imageId, text, nullptr, 0, this);
    tab->SetPushMode(0);
    tab->SetPostsCommand(0);
    return tab;
}

zvUIBtn* zvUITab::FindTab(int id) const {
    if (!children_) return nullptr;
    // The casts to zvUIBtn here and below rely on the bar having no children but tab buttons.
    for (zvUIElem* child : children_->children)
        if (child->GetId() == id) return static_cast<zvUIBtn*>(child);
    return nullptr;
}

zvUIBtn* zvUITab::GetSelectedTab() const {
    if (!children_) return nullptr;
    for (zvUIElem* child : children_->children) {
        auto* tab = static_cast<zvUIBtn*>(child);
        if (!tab->IsPushMode() && tab->IsOn()) return tab;
    }
    return nullptr;
}

zvUIBtn* zvUITab::InsertTab(int index, int id, const wchar_t* text, int imageId, int redraw) {
    // With three tabs the indexes 0 to 3 are accepted, and 3 appends.
    if (!children_ || FindTab(id) || index < 0 || index > int(children_->children.size())) return nullptr;
    zvUIBtn* tab = CreateTabButton(id, text, imageId);
    if (!tab) return nullptr;
    // The tab has to be in the list before LayoutTabs runs, or it would get no place.
    children_->children.insert(children_->children.begin() + index, tab);
    LayoutTabs();
    if (redraw) Invalidate(nullptr, nullptr);
    return tab;
}

zvUIBtn* zvUITab::AddTab(int id, const wchar_t* text, int imageId, int redraw) {
    // Without a child list the index 0 is just a filler, as InsertTab then returns null.
    return InsertTab(children_ ? int(children_->children.size()) : 0, id, text, imageId, redraw);
}

int zvUITab::SelectTab(zvUIBtn* tab) {
    if (!tab || !children_ || children_->children.empty()) return 0;
    bool found = false;
    for (zvUIElem* child : children_->children) {
        auto* t = static_cast<zvUIBtn*>(child);
        if (t == tab) {
            found = true;
            // A tab that is already on is not switched again, which spares a redraw.
            if (!t->IsPushMode() && !t->IsOn()) t->SetOn(1, 1);
        } else if (!t->IsPushMode() && t->IsOn()) {
            t->SetOn(0, 1);
        }
    }
    if (!found) return 0;
    if (const HWND host = GetHostWnd()) ::PostMessage(host, ZVM_SELECTTAB, WPARAM(id_), LPARAM(tab->GetId()));
    return 1;
}

int zvUITab::SelectTabById(int id) {
    zvUIBtn* tab = FindTab(id);
    return tab ? SelectTab(tab) : 0;
}

void zvUITab::OnLButtonDown(const POINT* p, int* handled) {
    // A press beside the tabs changes nothing but is still marked as handled.
    if (zvUIElem* child = ChildFromPoint(p)) SelectTab(static_cast<zvUIBtn*>(child));
    *handled = 1;
}

// The first press of a double click has already selected the tab, so the second one is swallowed
// and posts no further message.
void zvUITab::OnLButtonDblClk(const POINT*, int* handled) { *handled = 1; }
