/*
 * Hosts a second level of tabs inside a view. CreateControls makes the container, BuildUI places
 * the bar and an anchor around the container's handle, and OnCreate selects the first tab once
 * both exist. Later selections go straight to HandleSelectTab.
 */
#include "CTabViewWnd.h"

#include "framework/zv/zvUICtrlAnchor.h"

BEGIN_MESSAGE_MAP(CTabViewWnd, CViewBaseWnd)
    ON_WM_CREATE()
    ON_MESSAGE(ZVM_SELECTTAB, OnSelectTab)
END_MESSAGE_MAP()

int CTabViewWnd::CreateControls() {
    return m_container.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                CRect(0, 0, 0, 0), this, kContainerId);
}

void CTabViewWnd::BuildUI() {
    CViewBaseWnd::BuildUI();
    // Set before the children are added, since their rectangles are given in this 800 x 600 space.
    designRect_ = rect_ = RECT{0, 0, 800, 600};
    const RECT bar{10, 20, 790, 52};
    m_pTabBar = MakeTabBar(&bar, 7);
    AddChild(m_pTabBar);
    m_pTabBar->CreateChildren();
    const RECT container{10, 52, 795, 595};
    AddChild(new zvUICtrlAnchor(kContainerId, m_container.m_hWnd, &container, 7, this));
}

int CTabViewWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CViewBaseWnd::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(kBackground);
    m_pTabBar->SelectTabById(m_pTabBar->FirstTabId());
    return 0;
}

LRESULT CTabViewWnd::OnSelectTab(WPARAM barId, LPARAM tabId) {
    return HandleSelectTab(m_pTabBar, m_container, barId, tabId);
}
