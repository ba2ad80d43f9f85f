/*
 * Builds a dialog whose tab bar decides what its view container shows. The container window is
 * made first, because BuildUI hands its handle to the anchor that positions it. OnCreate then
 * picks the first tab, and tab messages go through HandleSelectTab, which shows the view or
 * restores the old tab.
 */
#include "CTabDialog.h"

#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUICtrlAnchor.h"

BEGIN_MESSAGE_MAP(CTabDialog, zvDialog)
    ON_WM_CREATE()
    ON_MESSAGE(ZVM_SELECTTAB, OnSelectTab)
END_MESSAGE_MAP()

CTabDialog::CTabDialog(const TabDialogFrame& frame) : zvDialog(&frame.client), frame_(frame) {}

int CTabDialog::CreateControls() {
    return m_container.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                CRect(0, 0, 0, 0), this, kContainerId);
}

void CTabDialog::BuildUI() {
    zvDialog::BuildUI();
    m_pTabBar = MakeTabBar();
    AddChild(m_pTabBar);
    m_pTabBar->CreateChildren();
    AddChild(new zvUICtrlAnchor(kContainerId, m_container.m_hWnd, &frame_.container, frame_.containerAnchors, this));
}

int CTabDialog::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(frame_.background);
    SetTitleText(GetLangText(frame_.captionText), 0);
    // m_pTabBar is null until BuildUI has run, so this must stay after the base's OnCreate.
    m_pTabBar->SelectTabById(m_pTabBar->FirstTabId());
    return 0;
}

LRESULT CTabDialog::OnSelectTab(WPARAM barId, LPARAM tabId) {
    HandleSelectTab(m_pTabBar, m_container, barId, tabId);
    // A refused switch put the bar back on the view that stays: draw it as it is now.
    if (int(barId) == m_pTabBar->GetId() && m_container.GetCurrentViewId() != int(tabId))
        m_pTabBar->Invalidate(nullptr, nullptr);
    return 0;
}
