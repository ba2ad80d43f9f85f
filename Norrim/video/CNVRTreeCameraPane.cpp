/*
 * Runs the camera tree pane: it asks the device for two parameter blocks when it is created, keeps
 * copies of them, and opens dialogs for the channel picked in the tree. OnTreeClick only sets
 * button states from the clicked item; the disable and set-up commands read the tree's selection
 * afresh through TakeSelectedChannel, which passes the channel on as text in CNorrimApp, where the
 * encoding pane reads it. The hidden channel list, filled before the requests go out, decides
 * which channels count as IP channels.
 */
#include "CNVRTreeCameraPane.h"

#include "CChannelCheckDlg.h"
#include "CIPCSetupDlg.h"
#include "CVideoCodeSetDlg.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/ParamMessages.h"
#include "framework/ParamRequests.h"
#include "typedxml/TextConversions.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kDisabledText = 303006;
constexpr int kDisableFailedText = 303007;

// The result of the binding's disable: its own texts, shown on the GUI thread.
void CALLBACK OnDisableResult(int error, int, void*) { NotifyParamResultText(error == 0 ? kDisabledText : kDisableFailedText); }

}  // namespace

BEGIN_MESSAGE_MAP(CNVRTreeCameraPane, CParamPage)
    ON_WM_CREATE()
    ON_WM_SHOWWINDOW()
    ON_NOTIFY(NM_CLICK, CNVRTreeCameraPane::kTree, OnTreeClick)
    ON_COMMAND(CNVRTreeCameraPane::kDisableBinding, OnDisableBinding)
    ON_COMMAND(CNVRTreeCameraPane::kSetUpChannel, OnSetUpChannel)
    ON_COMMAND(CNVRTreeCameraPane::kOverview, OnOverview)
END_MESSAGE_MAP()

CNVRTreeCameraPane::CNVRTreeCameraPane() : CParamPage(0, nullptr, 0) {}

// The stored handle may outlive its window, so IsWindow comes first; FromHandlePermanent gives
// null for a window without a permanent wrapper, and the cast gives null for one of another class.
CNVRTreeCameraPane* CNVRTreeCameraPane::Find() {
    const HWND pane = GetNorrimApp().m_hCameraPaneWnd;
    if (!::IsWindow(pane)) return nullptr;
    return dynamic_cast<CNVRTreeCameraPane*>(CWnd::FromHandlePermanent(pane));
}

int CNVRTreeCameraPane::CreateControls() {
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | TVS_HASBUTTONS | TVS_HASLINES |
                           TVS_LINESATROOT,
                       CRect(0, 0, 0, 0), this, kTree))
        return 0;
    if (!page::MakeComboBox(m_ipcChannels, this, kIpcChannelList)) return 0;
    m_ipcChannels.ShowWindow(SW_HIDE);
    return 1;
}

void CNVRTreeCameraPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddAnchor(this, m_tree, RECT{20, 10, 610, 403}, 7);
    page::AddAnchor(this, m_ipcChannels, RECT{155, 5, 205, 29}, 7);
    m_pDisable = page::AddButton(this, kDisableBinding, 303001, RECT{120, 415, 200, 440}, 7);
    m_pSetUp = page::AddButton(this, kSetUpChannel, 303002, RECT{285, 415, 365, 440}, 7);
    m_pOverview = page::AddButton(this, kOverview, 303003, RECT{450, 415, 530, 440}, 7);
}

int CNVRTreeCameraPane::OnCreate(LPCREATESTRUCT cs) {
    if (CParamPage::OnCreate(cs) == -1) return -1;
    CNorrimApp& app = GetNorrimApp();
    // From here on Find can reach this pane.
    app.m_hCameraPaneWnd = m_hWnd;
    app.FillChannelCombo(&m_ipcChannels, 1);
    RequestParamBlock(m_hWnd, ParamType::IpcBinding);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    RequestParamBlock(m_hWnd, ParamType::VideoEncoding);
    return 0;
}

void CNVRTreeCameraPane::OnShowWindow(BOOL show, UINT status) {
    CParamPage::OnShowWindow(show, status);
    if (show) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CNVRTreeCameraPane::OnOtherReply(const uint8_t* data, size_t length) {
    // Replies are told apart by length alone, so the two blocks must differ in size; a reply of
    // another length is dropped.
    if (length == sizeof binding_) {
        std::memcpy(&binding_, data, sizeof binding_);
        bindingReceived_ = 1;
    } else if (length == sizeof encoding_) {
        std::memcpy(&encoding_, data, sizeof encoding_);
    }
}

bool CNVRTreeCameraPane::IsIpcChannel(int channel) const {
    return channel >= 1 && page::FindEntryNumber(m_ipcChannels, channel) >= 0;
}

bool CNVRTreeCameraPane::ButtonsRestrictedByType() const {
    const int type = GetNorrimApp().m_nDeviceType;
    return type == 0x5C000000 || type == 0x5B000000;
}

void CNVRTreeCameraPane::OnTreeClick(NMHDR*, LRESULT* result) {
    *result = 0;
    POINT at{};
    ::GetCursorPos(&at);
    m_tree.ScreenToClient(&at);
    // The item is looked up under the cursor, since NM_CLICK arrives before the tree moves its
    // selection.
    const HTREEITEM item = m_tree.HitTest(CPoint(at));
    const int channel = item ? CNVRCameraTreeCtrl::ChannelOfItemText(m_tree.GetItemText(item)) : 0;
    ipcChannelSelected_ = IsIpcChannel(channel) ? 1 : 0;
    page::EnableButton(m_pDisable, ipcChannelSelected_ != 0);
    // On these device types both buttons go off whatever was clicked, so this has to follow the
    // general rule above.
    if (ButtonsRestrictedByType()) {
        page::EnableButton(m_pDisable, false);
        page::EnableButton(m_pOverview, false);
    }
}

bool CNVRTreeCameraPane::TakeSelectedChannel() {
    CNorrimApp& app = GetNorrimApp();
    // Emptied first, so that the early returns leave no channel from an earlier selection.
    app.m_strCameraChannel.Empty();
    const HTREEITEM item = m_tree.GetNextItem(nullptr, TVGN_CARET);
    if (!item) return false;
    const int channel = CNVRCameraTreeCtrl::ChannelOfItemText(m_tree.GetItemText(item));
    if (channel < 1) return false;
    app.m_strCameraChannel = page::Decimal(channel);
    return true;
}

void CNVRTreeCameraPane::OnDisableBinding() {
    if (!TakeSelectedChannel()) return;
    const int n = LeadingNumber(GetNorrimApp().m_strCameraChannel);
    // The block holds the first 16 channels.
    if (!bindingReceived_ || n < 1 || n > IpcBindingBlock::kChannels) return;
    // Channel 3 is record 2 and bit 2, 0x4; the test above keeps both the index and the shift in
    // range.
    binding_.channels[n - 1].enabled = 0;
    binding_.changedChannels |= 1u << (n - 1);
    // The whole block goes out, so the other channels are sent as this copy holds them.
    SaveParamBlockWith(&OnDisableResult, &binding_, sizeof binding_, ParamType::IpcBinding, this);
}

void CNVRTreeCameraPane::OnSetUpChannel() {
    if (!TakeSelectedChannel()) return;
    const int n = LeadingNumber(GetNorrimApp().m_strCameraChannel);
    // The IPC dialog needs both an entry in the hidden list and an unrestricted device type;
    // otherwise the encoding dialog opens.
    if (!IsIpcChannel(n) || ButtonsRestrictedByType()) {
        CVideoCodeSetDlg dialog;
        dialog.DoModal();
    } else {
        CIPCSetupDlg dialog;
        dialog.DoModal();
    }
}

void CNVRTreeCameraPane::OnOverview() {
    const int entries = m_ipcChannels.GetCount();
    // With 8 channels, 0 entries give mode 1, 8 give mode 2 and 5 give mode 3. The zero test comes
    // first, so a device with no channels gives 1 as well.
    const int mode = entries == 0 ? 1 : (entries == GetNorrimApp().m_nChannelCount ? 2 : 3);
    CChannelCheckDlg dialog;
    dialog.SetMode(mode);
    dialog.SetBlocks(binding_, encoding_);
    dialog.DoModal();
}
