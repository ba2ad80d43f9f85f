#pragma once
// zvUITab: a tab bar. Its children are its tabs, toggle buttons that post no command; a press on a
// tab selects it: it turns on, the others off, and ZVM_SELECTTAB (wParam the bar's id, lParam the
// tab's id, which is the view id) is posted to the host, also when the tab was selected already.
// Each page's bar places its tabs in LayoutTabs (tabs have no anchors).
#include "zvUIBtn.h"

class zvUITab : public zvUILabel {
public:
    zvUITab(int id, int imageId, const wchar_t* text, const RECT* designRect, int anchorFlags, zvUIElem* parent)
        : zvUILabel(id, imageId, text, designRect, anchorFlags, parent) {}

    // NULL for a duplicate id, an index past the end or a bar without child list.
    virtual zvUIBtn* AddTab(int id, const wchar_t* text, int imageId, int redraw);
    virtual zvUIBtn* InsertTab(int index, int id, const wchar_t* text, int imageId, int redraw);
    virtual zvUIBtn* CreateTabButton(int id, const wchar_t* text, int imageId);
    virtual void LayoutTabs() = 0;

    void LayoutChildren() override { LayoutTabs(); }
    void OnLButtonDown(const POINT* p, int* handled) override;
    void OnLButtonDblClk(const POINT* p, int* handled) override;
    void DrawText(HDC, int, int) override {}

    // 1 when the tab is one of the bar's (then ZVM_SELECTTAB is posted), else 0.
    int SelectTab(zvUIBtn* tab);
    int SelectTabById(int id);
    zvUIBtn* FindTab(int id) const;
    zvUIBtn* GetSelectedTab() const;
    int GetTabCount() const { return children_ ? int(children_->children.size()) : 0; }
    zvUIBtn* GetTab(int index) const { return static_cast<zvUIBtn*>(GetChild(index)); }
};
