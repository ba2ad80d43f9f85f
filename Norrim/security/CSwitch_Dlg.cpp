/*
 * Lists the switch devices and drives the selected one's gangs. OnInitDialog requests the list,
 * ParseDevList turns the reply into records owned by devices_ and list rows that point at them,
 * and ShowRecord draws the row chosen by current_. A gang press or a change of automatic closing
 * is parked in control_ or autoClose_ while its request is out. OnParamValue routes the answer to
 * the matching handler, which writes the parked values into the record only on success.
 */
#include "CSwitch_Dlg.h"

#include "CAutoTimeDlg.h"
#include "CSwitchTitle_Dlg.h"
#include "SmartHomeRequests.h"

#include "framework/CNorrimApp.h"
#include "framework/ParamMessages.h"
#include "framework/ParamRequests.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/ReplyFields.h"
#include "typedxml/TypedXml.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// Shared by the whole process: once set, it replaces the system time for every dialog until it is
// set to null.
std::function<int64_t()> g_clock;

// The typed text of a child element, empty when there is none.
std::string FieldText(pugi::xml_node parent, const std::string& name) {
    // A missing child gives a null node, whose text is an empty string, so no test is needed here.
    return parent.child(name.c_str()).text().get();
}
int FieldNumber(pugi::xml_node parent, const std::string& name) { return GetIntValue(FieldText(parent, name)); }
// A name is everything after the type's bar: a name may hold a bar of its own.
std::string FieldName(pugi::xml_node parent, const std::string& name) {
    // Only the first bar separates: "a|Hall|2" gives "Hall|2", and a text without a bar gives an
    // empty name.
    const std::string text = FieldText(parent, name);
    const size_t bar = text.find('|');
    return bar == std::string::npos ? std::string() : text.substr(bar + 1);
}

CString WideName(const char* utf8) { return CString(Utf8ToWideText(utf8)); }

}  // namespace

BEGIN_MESSAGE_MAP(CSwitch_Dlg, CDialog)
    ON_COMMAND_RANGE(CSwitch_Dlg::kFirstGang, CSwitch_Dlg::kFirstGang + CSwitch_Dlg::kGangs - 1, OnGangClicked)
    ON_COMMAND(CSwitch_Dlg::kRenameButton, OnRenameSwitch)
    ON_LBN_SELCHANGE(CSwitch_Dlg::kDeviceList, OnSelectDevice)
    ON_COMMAND(CSwitch_Dlg::kAutoCheck, OnAutoClose)
    ON_REGISTERED_MESSAGE(WM_GETPARAM_VALUE, OnParamValue)
    ON_REGISTERED_MESSAGE(WM_PARAM_FAILED, OnParamFailed)
END_MESSAGE_MAP()

void CSwitch_Dlg::RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t = ModalDialogTemplate(349, 130, L"Dialog");
        t.items.push_back({L"LISTBOX", L"", UINT(kDeviceList),
                           WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 3, 15, 112, 83});
        t.items.push_back({L"BUTTON", L"自动", UINT(kAutoCheck), BS_AUTOCHECKBOX | WS_TABSTOP, 0, 126, 42, 23, 23});
        const short xs[4] = {160, 208, 256, 304};
        // Only the starting places, four to a row; ShowGang moves each button when a device is
        // shown.
        for (int k = 0; k < kGangs; ++k)
            t.items.push_back({L"BUTTON", L"", UINT(kFirstGang + k), BS_PUSHBUTTON | WS_TABSTOP, 0, xs[k % 4],
                               short(k < 4 ? 15 : 62), 37, 36});
        t.items.push_back({L"BUTTON", L"修改开关名称", UINT(kRenameButton), BS_PUSHBUTTON | WS_TABSTOP, 0, 266, 105, 80, 17});
        RegisterDialogTemplate(IDD, t);
    });
}

CSwitch_Dlg::CSwitch_Dlg(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

int64_t CSwitch_Dlg::LocalTimeSeconds() {
    if (g_clock) return g_clock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A value of -1 leaves it to mktime to work out whether daylight saving applies to these local
    // fields.
    local.tm_isdst = -1;
    return int64_t(std::mktime(&local));
}

void CSwitch_Dlg::SetClockForTesting(std::function<int64_t()> clock) { g_clock = std::move(clock); }

void CSwitch_Dlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    for (int k = 0; k < kGangs; ++k) DDX_Control(exchange, kFirstGang + k, gangs_[k]);
    DDX_Control(exchange, kDeviceList, list_);
    DDX_Control(exchange, kAutoCheck, autoCheck_);
}

BOOL CSwitch_Dlg::OnInitDialog() {
    // The base call runs DoDataExchange, which binds the gang buttons, the list and the check box.
    // The code below needs those windows.
    CDialog::OnInitDialog();
    if (GetSkinPictureFolder().IsEmpty()) SetSkinPictureFolder(GetNorrimApp().m_strModuleFolder);
    busy_ = 0;
    lastPress_ = LocalTimeSeconds();
    SetWindowText(GetLangText(kTitleText));
    autoCheck_.SetFontSize(18, 6);
    for (int k = 0; k < kGangs; ++k) {
        CString caption;
        caption.Format(L"开关%d", k + 1);
        gangs_[k].SetWindowText(caption);
        gangs_[k].SetOn(0);
        gangs_[k].SetDrawMode(1);
        gangs_[k].Invalidate();
        // The gangs stay hidden until a device list arrives and ShowGang makes the needed ones
        // visible.
        gangs_[k].ModifyStyle(WS_VISIBLE, 0);
    }
    SendTypedXml(m_hWnd, *DevListRequest());
    return TRUE;
}

LRESULT CSwitch_Dlg::OnParamValue(WPARAM, LPARAM data) {
    if (ParamReplyOf(data).kind != ParamReplyKind::TypedXml) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    if (std::strlen(text) >= kMaxReplyBytes) return 0;
    // A device list is recognised by its text alone and never reaches the command dispatch below.
    if (std::strstr(text, "DevList")) {
        ParseDevList(text);
        return 0;
    }
    std::string command;
    bool done = false;
    ParseReply(text, [&](const std::string& name, pugi::xml_node root) {
        command = name;
        done = IsSuccessReply(ReadFields(root));
    });
    // If the callback does not run, command stays empty and done stays false, so the reply counts
    // as a failed gang control.
    if (command == "EditDev")
        OnAutoCloseAnswer(done);
    else
        OnControlAnswer(done);
    return 0;
}

LRESULT CSwitch_Dlg::OnParamFailed(WPARAM kind, LPARAM) {
    // Only the gang controls hear of a failed exchange.
    if (kind == kSmartControl) OnControlAnswer(false);
    return 0;
}

void CSwitch_Dlg::OnControlAnswer(bool done) {
    busy_ = 0;
    // The press is copied and cleared before anything else. The message box below runs its own
    // message loop, and an answer arriving meanwhile then finds no record and returns.
    const PendingControl press = control_;
    control_ = PendingControl{};
    if (!press.record || press.gang < 0) return;
    if (done) {
        RecordLock guard(press.record->lock);
        int j = 0;
        // The press was stored as a position, so the node is found by counting along the list.
        for (SwitchNodeRecord* node = press.record->firstNode; node; node = node->next, ++j)
            if (j == press.gang) {
                RecordLock nodeGuard(node->lock);
                node->onOffStatus = press.onOff;
                break;
            }
        return;
    }
    // The button is put back only while the same device is still selected; otherwise the buttons
    // show another device. A failed press for on (1) sets the button to 0, one for off (2) sets it
    // to 1. The record was not changed, so it needs no undoing.
    if (press.record == CurrentRecord()) {
        gangs_[press.gang].SetOn(press.onOff == 1 ? 0 : 1);
        gangs_[press.gang].Invalidate();
    }
    CWinApp* app = AfxGetApp();
    ::MessageBox(m_hWnd, kControlFailed, app ? app->m_pszAppName.GetString() : L"", MB_OK);
}

void CSwitch_Dlg::OnAutoCloseAnswer(bool done) {
    busy_ = 0;
    const PendingAutoClose change = autoClose_;
    autoClose_ = PendingAutoClose{};
    // After a refusal the record keeps its old values, and the next ShowRecord sets the check box
    // from them.
    if (!done || !change.record) return;
    RecordLock guard(change.record->lock);
    change.record->autoClose = change.autoClose;
    change.record->openDelay = change.delay;
}

void CSwitch_Dlg::ParseDevList(const char* text) {
    XmlDocumentHandle document = GetEmptyXmlDocument();
    if (!ParseXmlText(document, text)) {
        // The document handle has to be released on this early exit as well as after the loop.
        ReleaseXmlDocument(document);
        return;
    }
    const pugi::xml_node list = XmlRootElement(document).child("Home").child("DevList");
    const int count = ListLineCount(list, FieldNumber(list, "Ln"));
    bool accept = true;
    for (int i = 0; i < count; ++i) {
        const pugi::xml_node line = list.child(("L" + std::to_string(i)).c_str());
        const std::string name = FieldName(line, "Name");
        const int devNo = FieldNumber(line, "DevNo");
        const int devType = FieldNumber(line, "DevType");
        const int areaNo = FieldNumber(line, "AreaNo");
        const int autoClose = GetFieldValue(FieldText(line, "AutoCloseEnable")) == "T" ? 1 : 0;
        const int sn = FieldNumber(line, "Sn");
        // Only switches come first; the first other device ends the list.
        if (devType != 0) accept = false;
        // Once accept is false it stays false: device types 0, 0, 3, 0 give two rows. A switch
        // with an sn of zero or less is passed over without ending the list.
        if (!accept || sn <= 0) continue;
        SwitchDeviceRecord* record = devices_.AppendSwitchDevice(devNo, devType, areaNo, sn, autoClose, name);
        CString rowText = WideName(record->name);
        rowText.Trim();
        const int row = list_.AddString(rowText);
        // There are eight gang buttons: later nodes are not kept.
        for (int j = 0; j < std::min(sn, kGangs); ++j) {
            const pugi::xml_node gang = line.child(("S" + std::to_string(j)).c_str());
            std::string nodeName = FieldName(gang, "NodeName");
            // An unnamed gang is called by its position counted from one, so S2 becomes "3".
            if (nodeName.empty()) nodeName = std::to_string(j + 1);
            devices_.AppendSwitchNode(record, nodeName, FieldNumber(gang, "OnOffStatus"));
        }
        // The row holds a plain pointer into devices_, which CurrentRecord casts back; the record
        // must outlive the row.
        list_.SetItemData(row, DWORD_PTR(record));
    }
    ReleaseXmlDocument(document);
    if (list_.GetCount() > 0) {
        // Selecting a row from code sends no LBN_SELCHANGE, so current_ and the buttons are
        // updated by hand.
        list_.SetCurSel(0);
        current_ = 0;
        ShowRecord(CurrentRecord());
    }
}

SwitchDeviceRecord* CSwitch_Dlg::CurrentRecord() const {
    // current_ starts at 0, so an empty list is caught by the second test and yields null.
    if (current_ < 0 || current_ >= list_.GetCount()) return nullptr;
    return reinterpret_cast<SwitchDeviceRecord*>(list_.GetItemData(current_));
}

void CSwitch_Dlg::ShowGang(int j, int count, const SwitchNodeRecord& node) {
    CWnd* first = GetDlgItem(kFirstGang);
    if (!first || !list_.m_hWnd) return;
    CRect r1, r2;
    first->GetWindowRect(&r1);
    ScreenToClient(&r1);
    list_.GetWindowRect(&r2);
    ScreenToClient(&r2);
    const int w = r1.Width(), h = r1.Height();
    // Rounds up to whole rows of four: 4 gangs give 1 row, 5 give 2. In two rows, gang 5 sits in
    // column 1, level with the list's bottom edge. With buttons 50 wide its x is the list's right
    // edge plus 67 + 60. A single row is centred on the list's height instead.
    const int rows = (count + 3) / 4;
    const int x = r2.right + 67 + (j % 4) * (w + 10);
    const int y = rows == 1 ? r2.top + (r2.Height() - h) / 2 : j <= 3 ? r2.top : r2.bottom - h;
    CSkinButton& button = gangs_[j];
    button.MoveWindow(x, y, w, h, TRUE);
    button.ModifyStyle(0, WS_VISIBLE);
    button.SetOn(node.onOffStatus == 1 ? 1 : 0);
    button.SetWindowText(WideName(node.name));
    button.Invalidate();
}

void CSwitch_Dlg::ShowRecord(SwitchDeviceRecord* record) {
    // Hiding every gang first keeps buttons of a device with more gangs from staying visible. A
    // null record leaves them all hidden.
    for (CSkinButton& gang : gangs_) gang.ModifyStyle(WS_VISIBLE, 0);
    if (!record) return;
    {
        RecordLock guard(record->lock);
        autoCheck_.SendMessage(BM_SETCHECK, record->autoClose != 0 ? 1 : 0);
        autoCheck_.Invalidate();
        const int count = std::min<int>(record->sn, kGangs);
        int j = 0;
        for (SwitchNodeRecord* node = record->firstNode; node && j < kGangs; node = node->next, ++j) {
            RecordLock nodeGuard(node->lock);
            ShowGang(j, count, *node);
        }
    }
    Invalidate();
}

void CSwitch_Dlg::OnSelectDevice() {
    const int selected = list_.GetCurSel();
    if (selected < 0 || selected == current_) return;
    current_ = selected;
    ShowRecord(CurrentRecord());
}

void CSwitch_Dlg::OnGangClicked(UINT id) {
    const int k = int(id) - kFirstGang;
    SwitchDeviceRecord* record = CurrentRecord();
    if (k < 0 || k >= kGangs || !record) return;
    const int64_t now = LocalTimeSeconds();
    // The guard is measured from the last accepted press: after one at 1000, a press at 1499 is
    // ignored while busy_ is set, and one at 1500 goes through.
    const int64_t since = now - lastPress_;
    // A clock set back counts as within the guard.
    if (busy_ == 1 && since < kBusySeconds) return;
    busy_ = 1;
    lastPress_ = now;
    CSkinButton& button = gangs_[k];
    button.SetOn(button.GetOn() ? 0 : 1);
    button.Invalidate();
    // The button holds 1 or 0, but the request and the record use 1 for on and 2 for off.
    const int onOff = button.GetOn() ? 1 : 2;
    int devNo = 0;
    {
        RecordLock guard(record->lock);
        devNo = record->devNo;
    }
    // Must be set before sending, because a failed send calls OnControlAnswer at once, and that
    // needs the press to put the button back and release the guard.
    control_ = PendingControl{record, k, onOff};
    // Not sent: no answer will come.
    if (!SendTypedXmlWith(&OnSmartControlAnswer, m_hWnd, *CtrlDevRequest(k, devNo, onOff))) OnControlAnswer(false);
}

void CSwitch_Dlg::OnAutoClose() {
    // An automatic check box has already changed when the command arrives, so this reads the new
    // state.
    const bool ticked = autoCheck_.SendMessage(BM_GETCHECK) != 0;
    SwitchDeviceRecord* record = CurrentRecord();
    if (list_.GetCount() == 0 || !record) return;
    int devNo = 0, areaNo = 0, delay = 0;
    {
        RecordLock guard(record->lock);
        devNo = record->devNo;
        areaNo = record->areaNo;
        delay = record->openDelay;
    }
    if (ticked) {
        CAutoTimeDlg dialog(this);
        dialog.m_delay = delay;
        // Cancelling keeps the delay from the record, and the request is sent either way. A
        // negative delay becomes 0.
        if (dialog.DoModal() == IDOK) delay = std::max(0, dialog.m_delay);
    }
    autoClose_ = PendingAutoClose{record, ticked ? 1 : 0, delay};
    SendTypedXml(m_hWnd, *AutoCloseRequest(devNo, areaNo, delay, ticked));
}

void CSwitch_Dlg::OnRenameSwitch() {
    SwitchDeviceRecord* record = CurrentRecord();
    if (list_.GetCount() == 0 || !record) return;
    CSwitchTitle_Dlg dialog(this);
    dialog.SetRecord(record);
    if (dialog.DoModal() != IDOK) return;
    {
        RecordLock guard(record->lock);
        CString rowText = WideName(record->name);
        rowText.Trim();
        // A list box cannot change a row's text in place, so the row is deleted and inserted again
        // at the same index. Its record pointer and the selection go with the old row and are set
        // again.
        list_.DeleteString(UINT(current_));
        const int row = list_.InsertString(current_, rowText);
        list_.SetItemData(row, DWORD_PTR(record));
        list_.SetCurSel(row);
        int j = 0;
        for (SwitchNodeRecord* node = record->firstNode; node && j < kGangs; node = node->next, ++j) {
            RecordLock nodeGuard(node->lock);
            gangs_[j].SetWindowText(WideName(node->name));
            gangs_[j].Invalidate();
        }
    }
    Invalidate();
}
