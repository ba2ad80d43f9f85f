#pragma once
// CTabViewWnd: a view that holds a tab bar above a view container, the shape of every view that
// a parameter dialog's tab shows and whose own tabs show its panes. It lays itself out on a design
// size of 800 x 600 (bar (10,20)-(790,52), container (10,52)-(795,595), both anchored left, top
// and right), selects its first tab when it is made and shows the pane of a selected tab by the
// hosting protocol. A view class is this with its bar (MakeTabBar). GUI thread.
#include "CLayoutTabBar.h"
#include "CViewContainerWnd.h"

class CTabViewWnd : public CViewBaseWnd {
public:
    CTabViewWnd() = default;

    CLayoutTabBar* GetTabBar() const { return m_pTabBar; }
    CViewContainerWnd& GetContainer() { return m_container; }

    static constexpr int kContainerId = 1001;
    static constexpr COLORREF kBackground = 0xF0F0F0;

protected:
    // The view's bar at the given place (the element tree owns it).
    virtual CLayoutTabBar* MakeTabBar(const RECT* designRect, int anchorFlags) = 0;

    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnSelectTab(WPARAM barId, LPARAM tabId);

    CLayoutTabBar* m_pTabBar = nullptr;
    CViewContainerWnd m_container;

    DECLARE_MESSAGE_MAP()
};
