#include "CNVRRemoteControlPane.h"

#include "CNvrControlSettingDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIMangr.h"

BEGIN_MESSAGE_MAP(CNVRControlTreeCtrl, CTreeCtrl)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CNVRControlTreeCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CTreeCtrl::OnCreate(cs) == -1) return -1;
    SetBkColor(0xF0F0F0);
    SetTextColor(0);
    // A tree without the picture works without pictures.
    if (const QImage* strip = GetUIManager()->FindImage(kImageId); strip && !strip->isNull()) {
        const int side = strip->height();
        if (m_images.Create(side, side, ILC_COLOR32, 0, 2) && m_images.Add(*strip) >= 0) SetImageList(&m_images, TVSIL_NORMAL);
    }
    return 0;
}

BEGIN_MESSAGE_MAP(CNVRRemoteControlPane, CParamPage)
    ON_WM_SHOWWINDOW()
    ON_NOTIFY(NM_DBLCLK, CNVRRemoteControlPane::kTree, OnTreeDblClk)
    ON_COMMAND(CNVRRemoteControlPane::kEdit, OnEditRemote)
    ON_COMMAND(CNVRRemoteControlPane::kAdd, OnAddRemote)
    ON_COMMAND(CNVRRemoteControlPane::kDelete, OnDeleteRemote)
END_MESSAGE_MAP()

int CNVRRemoteControlPane::CreateControls() {
    return m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                             TVS_LINESATROOT,
                         CRect(0, 0, 0, 0), this, kTree)
               ? 1
               : 0;
}

void CNVRRemoteControlPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddAnchor(this, m_tree, RECT{20, 10, 610, 403}, 7);
    page::AddButton(this, kAdd, 301303, RECT{120, 415, 200, 440}, 7);
    page::AddButton(this, kDelete, 301301, RECT{285, 415, 365, 440}, 7);
    page::AddButton(this, kEdit, 301302, RECT{450, 415, 530, 440}, 7);
    FillTree();
}

void CNVRRemoteControlPane::OnShowWindow(BOOL show, UINT status) {
    CParamPage::OnShowWindow(show, status);
    if (show) {
        m_tree.Invalidate(TRUE);
        m_tree.UpdateWindow();
    }
}

void CNVRRemoteControlPane::FillTree() {
    if (!m_tree.m_hWnd) return;
    m_tree.DeleteAllItems();
    const HTREEITEM root = m_tree.InsertItem(GetLangText(301290), 0, 0, TVI_ROOT, TVI_LAST);
    m_tree.SetItemData(root, 0);
    if (!IsLoaded()) return;
    const CString label = GetLangText(301291);
    for (int n = 1; n <= 8; ++n) {
        const uint8_t* id = m_block.remotes[n - 1].remoteId;
        if (!id[0] && !id[1] && !id[2]) continue;
        const HTREEITEM item = m_tree.InsertItem(label + page::Decimal(n), 0, 0, root, TVI_LAST);
        m_tree.SetItemData(item, DWORD_PTR(n));
        m_tree.Expand(root, TVE_EXPAND);
    }
}

HTREEITEM CNVRRemoteControlPane::FindSlot(int n) const {
    const HTREEITEM root = m_tree.GetChildItem(TVI_ROOT);
    for (HTREEITEM item = root ? m_tree.GetChildItem(root) : nullptr; item; item = m_tree.GetNextItem(item, TVGN_NEXT))
        if (int(m_tree.GetItemData(item)) == n) return item;
    return nullptr;
}

int CNVRRemoteControlPane::SelectedSlot() const {
    const HTREEITEM item = m_tree.GetSelectedItem();
    const int n = item ? int(m_tree.GetItemData(item)) : 0;
    return n >= 1 && n <= 8 ? n : 0;
}

void CNVRRemoteControlPane::OnTreeDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    OnEditRemote();
}

void CNVRRemoteControlPane::OnEditRemote() {
    const int n = SelectedSlot();
    if (!n) return;
    CNvrControlSettingDlg dialog;
    dialog.SetSlot(page::Decimal(n), 1);
    dialog.SetBlock(&m_block, IsLoaded());
    dialog.DoModal();
}

void CNVRRemoteControlPane::OnAddRemote() {
    CNvrControlSettingDlg dialog;
    dialog.SetSlot(L"1", 0);
    dialog.SetBlock(&m_block, IsLoaded());
    if (dialog.DoModal() == IDCANCEL) FillTree();
}

void CNVRRemoteControlPane::OnDeleteRemote() {
    if (const int n = SelectedSlot(); n && DeleteSlot(n - 1)) FillTree();
}

bool CNVRRemoteControlPane::DeleteSlot(int i) {
    if (i < 0 || i >= 8) return false;
    RemoteControlRecord& r = m_block.remotes[i];
    std::fill(r.remoteId, r.remoteId + 3, uint8_t(0));
    r.enabled = 0;
    m_block.sectionMask |= uint32_t(1) << (i + 4);
    OnSave();
    return true;
}
