/*
 * Provides the tree and the pane around it for alarm-host panes that list entries as a tree. The
 * control sets its colours and pictures while its window is being created; the pane then places it
 * and repaints it when shown.
 */
#include "CAlarmHostTreePane.h"

#include "framework/PageControls.h"
#include "framework/zv/zvUIMangr.h"

BEGIN_MESSAGE_MAP(CAlarmHostTreeCtrl, CTreeCtrl)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CAlarmHostTreeCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CTreeCtrl::OnCreate(cs) == -1) return -1;
    SetBkColor(CParamPage::kPageBackground);
    SetTextColor(0);
    if (const QImage* strip = GetUIManager()->FindImage(imageId_); strip && !strip->isNull()) {
        // The strip's height is taken as the side of square pictures, so a strip 16 high gives 16
        // x 16 images.
        const int side = strip->height();
        // The image list is a member because the tree does not own a list given to it.
        if (m_images.Create(side, side, ILC_COLOR32, 0, 2) && m_images.Add(*strip) >= 0)
            SetImageList(&m_images, TVSIL_NORMAL);
    }
    return 0;
}

HTREEITEM CAlarmHostTreeCtrl::AddItem(const CString& text, HTREEITEM parent, DWORD_PTR data) {
    // Both zeros are picture indexes, normal and selected, so selecting an item does not change
    // its picture.
    const HTREEITEM item = InsertItem(text, 0, 0, parent, TVI_LAST);
    SetItemData(item, data);
    return item;
}

BEGIN_MESSAGE_MAP(CAlarmHostTreePane, CParamPage)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

int CAlarmHostTreePane::CreateControls() {
    return m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                             TVS_LINESATROOT,
                         CRect(0, 0, 0, 0), this, kTree)
               ? 1
               : 0;
}

void CAlarmHostTreePane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddAnchor(this, m_tree, RECT{20, 10, 610, 403}, 7);
}

void CAlarmHostTreePane::OnShowWindow(BOOL show, UINT status) {
    CParamPage::OnShowWindow(show, status);
    if (show) {
        m_tree.Invalidate(TRUE);
        m_tree.UpdateWindow();
    }
}
