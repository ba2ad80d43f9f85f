/*
 * Edits the names of one switch device and its nodes in a modal dialog. OnInitDialog copies the
 * names from the record into the rows, and OnRename reads the edits back in the same node order
 * and sends them as one request. The names wait in pendingName_ and pendingNodes_ until
 * OnParamValue or OnParamFailed settles the exchange. Wherever both locks are needed, the record's
 * lock is taken before a node's.
 */
#include "CSwitchTitle_Dlg.h"

#include "SmartHomeRequests.h"

#include "framework/ParamMessages.h"
#include "framework/ParamRequests.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MessageBox.h"

#include <cstring>
#include <mutex>

namespace {

// Both tables are indexed by row in RegisterTemplate, so each needs kRows entries.
constexpr short kLabelY[] = {29, 45, 62, 79, 94, 108, 122, 136};
constexpr short kEditY[] = {26, 42, 60, 76, 91, 107, 120, 134};
// The rename travels in a buffer of this size; names that do not fit make no request.
constexpr size_t kRenameBuffer = 4096;

CString NameText(const char* utf8) {
    CString text(Utf8ToWideText(utf8));
    text.Trim();
    return text;
}

// The device name is trimmed before it is sent, while node names go out as typed, because OnRename
// passes false for them.
std::string EditUtf8(const CWnd* dialog, int id, bool trim) {
    CString text;
    dialog->GetDlgItemText(id, text);
    if (trim) text.Trim();
    return CutUtf8(WideTextToUtf8(text.str()));
}

}  // namespace

BEGIN_MESSAGE_MAP(CSwitchTitle_Dlg, CDialog)
    ON_COMMAND(CSwitchTitle_Dlg::kRenameButton, OnRename)
    ON_REGISTERED_MESSAGE(WM_GETPARAM_VALUE, OnParamValue)
    ON_REGISTERED_MESSAGE(WM_PARAM_FAILED, OnParamFailed)
END_MESSAGE_MAP()

void CSwitchTitle_Dlg::RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t = ModalDialogTemplate(273, 173, L"修改开关名称");
        t.items.push_back({L"STATIC", L"SWITCH", UINT(kDeviceLabel), SS_RIGHT, 0, 3, 10, 78, 8});
        t.items.push_back({L"EDIT", L"", UINT(kDeviceEdit), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, 91, 7, 176, 14});
        static const wchar_t* const kLabels[kRows] = {L"SWITCH1", L"SWITCH2", L"SWITCH3", L"SWITCH4",
                                                      L"SWITCH5", L"SWITCH6", L"SWITCH7", L"SWITCH8"};
        for (int k = 0; k < kRows; ++k) {
            // Label and edit IDs alternate, so row 2 has label 2031 and edit 2032. The eighth row
            // ends at 2042, directly below the rename button's 2043; a ninth row would collide
            // with it.
            t.items.push_back({L"STATIC", kLabels[k], UINT(kFirstRowLabel + 2 * k), SS_RIGHT, 0, 55, kLabelY[k], 59, 8});
            t.items.push_back({L"EDIT", L"", UINT(kFirstRowEdit + 2 * k), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, 125,
                               kEditY[k], 141, 14});
        }
        t.items.push_back({L"BUTTON", L"修改", UINT(kRenameButton), BS_PUSHBUTTON | WS_TABSTOP, 0, 111, 153, 50, 14});
        RegisterDialogTemplate(IDD, t);
    });
}

CSwitchTitle_Dlg::CSwitchTitle_Dlg(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

BOOL CSwitchTitle_Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without a record the template's texts and layout stay as they are.
    if (!record_) return TRUE;
    int rows = 0;
    {
        RecordLock guard(record_->lock);
        const CString name = NameText(record_->name);
        SetDlgItemText(kDeviceLabel, name);
        SetDlgItemText(kDeviceEdit, name);
        for (SwitchNodeRecord* node = record_->firstNode; node && rows < kRows; node = node->next, ++rows) {
            RecordLock nodeGuard(node->lock);
            const CString nodeName = NameText(node->name);
            SetDlgItemText(kFirstRowLabel + 2 * rows, nodeName);
            SetDlgItemText(kFirstRowEdit + 2 * rows, nodeName);
        }
    }
    for (int k = rows; k < kRows; ++k) {
        for (int id : {kFirstRowLabel + 2 * k, kFirstRowEdit + 2 * k})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    }
    // The button 10 pixels under the last row shown, the dialog 10 pixels under the button.
    CWnd* button = GetDlgItem(kRenameButton);
    // When the device has no nodes, the device label stands in as the last row.
    CWnd* lastLabel = GetDlgItem(rows > 0 ? kFirstRowLabel + 2 * (rows - 1) : kDeviceLabel);
    if (!button || !lastLabel) return TRUE;
    CRect label, place;
    lastLabel->GetWindowRect(&label);
    button->GetWindowRect(&place);
    const int height = place.Height();
    place.top = label.bottom + 10;
    place.bottom = place.top + height;
    // The button is placed in client coordinates but the dialog in screen coordinates, so the
    // screen rectangle is kept before ScreenToClient changes it. With a label bottom at 300 and a
    // button height of 20, the button spans 310 to 330 and the dialog ends at 340.
    CRect screenButton = place;
    ScreenToClient(&place);
    button->MoveWindow(&place);
    CRect window;
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.Width(), screenButton.bottom + 10 - window.top);
    return TRUE;
}

void CSwitchTitle_Dlg::OnRename() {
    if (!record_) return;
    pendingName_ = EditUtf8(this, kDeviceEdit, true);
    pendingNodes_.clear();
    int devNo = 0, areaNo = 0, sn = 0;
    {
        RecordLock guard(record_->lock);
        devNo = record_->devNo;
        areaNo = record_->areaNo;
        sn = record_->sn;
        int k = 0;
        // Walks the nodes only to count them, so that entry k of pendingNodes_ belongs to the k-th
        // node and hidden rows add no names.
        for (SwitchNodeRecord* node = record_->firstNode; node && k < kRows; node = node->next, ++k)
            pendingNodes_.push_back(EditUtf8(this, kFirstRowEdit + 2 * k, false));
    }
    const auto request = RenameRequest(devNo, areaNo, sn, pendingName_, pendingNodes_);
    pending_ = SendTypedXmlWith(&OnSmartControlAnswer, m_hWnd, *request, kRenameBuffer);
    if (!pending_) Tell(kRenameFailed);
}

LRESULT CSwitchTitle_Dlg::OnParamValue(WPARAM, LPARAM data) {
    // The kind is checked before data is read as text, and a reply that arrives while no rename is
    // pending is ignored.
    if (ParamReplyOf(data).kind != ParamReplyKind::TypedXml || !pending_) return 0;
    pending_ = false;
    if (!std::strstr(reinterpret_cast<const char*>(data), "<Err>ERR|00</Err>")) {
        Tell(kRenameFailed);
        return 0;
    }
    if (record_) {
        RecordLock guard(record_->lock);
        SetRecordName(record_->name, pendingName_);
        size_t k = 0;
        // Pairs nodes and names by position and stops at the shorter of the two, so nodes beyond
        // the eighth keep their names.
        for (SwitchNodeRecord* node = record_->firstNode; node && k < pendingNodes_.size(); node = node->next, ++k) {
            RecordLock nodeGuard(node->lock);
            SetRecordName(node->name, pendingNodes_[k]);
        }
    }
    Tell(kRenamed);
    EndDialog(IDOK);
    return 0;
}

LRESULT CSwitchTitle_Dlg::OnParamFailed(WPARAM kind, LPARAM) {
    if (kind != kSmartControl || !pending_) return 0;
    pending_ = false;
    Tell(kRenameFailed);
    return 0;
}

void CSwitchTitle_Dlg::Tell(const wchar_t* text) {
    CWinApp* app = AfxGetApp();
    ::MessageBox(m_hWnd, text, app ? app->m_pszAppName.GetString() : L"", MB_OK);
}
