/*
 * Hosts the smart-home area tab bar in a tabbed view and passes each refresh on to the pane
 * currently on show.
 */
#include "CSmartHomeAreaViewWnd.h"

#include "SmartHomeTabBars.h"

BEGIN_MESSAGE_MAP(CSmartHomeAreaViewWnd, CTabViewWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CLayoutTabBar* CSmartHomeAreaViewWnd::MakeTabBar(const RECT* r, int anchors) {
    return new CSmartHomeAreaTabBar(r, anchors, this);
}

int CSmartHomeAreaViewWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CTabViewWnd::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(kViewBackground);
    return 0;
}

void CSmartHomeAreaViewWnd::Refresh() {
    CViewBaseWnd* pane = m_container.GetCurrentView();
    // A pane whose window does not exist is skipped.
    if (pane && ::IsWindow(pane->m_hWnd)) pane->Refresh();
}
