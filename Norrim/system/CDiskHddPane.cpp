/*
 * Lists the device's disks and sends the format command for the one selected. OnCreate sends the
 * read; the reply comes back through OnCommandReply, which stores the record in m_disks, sets the
 * loaded flag and has FillDiskList rebuild the rows. OnFormat works from the row index alone, so
 * row n must stay disk n of m_disks.
 */
#include "CDiskHddPane.h"

#include "framework/CNorrimApp.h"
#include "framework/NorrimSettings.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr COLORREF kHeaderTop = 0x808080;
constexpr COLORREF kHeaderBottom = 0x323232;

// Other states leave the cell empty. State 0 does not get this far, because FillDiskList stops at
// it.
CString StateText(uint32_t state) {
    switch (state) {
    case 1: return GetLangText(301121);
    case 2: return GetLangText(301122);
    default: return CString();
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDiskHddPane, CParamPage)
    ON_WM_CREATE()
    ON_COMMAND(CDiskHddPane::kFormat, OnFormat)
END_MESSAGE_MAP()

CString CDiskHddPane::SizeText(uint32_t megabytes) {
    // The second test counts the comma already put in: 953869 becomes "953,869", seven characters,
    // and stays so, while 1234567 becomes "1234,567", eight characters, and then "1,234,567".
    std::wstring digits = std::to_wstring(megabytes);
    if (digits.size() > 3) digits.insert(digits.size() - 3, 1, ',');
    if (digits.size() > 7) digits.insert(digits.size() - 7, 1, ',');
    return CString(digits + L"MB");
}

int CDiskHddPane::CreateControls() {
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT, CRect(0, 0, 0, 0), this, kDiskList))
        return 0;
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.Header().SetColors(kHeaderTop, kHeaderBottom);
    m_list.ApplyRowHeight();
    // A first column cannot be centred: a placeholder takes its place and goes.
    m_list.InsertColumn(0, L".");
    m_list.InsertColumn(1, GetLangText(301110), LVCFMT_CENTER, 50);
    m_list.InsertColumn(2, GetLangText(301111), LVCFMT_CENTER, 200);
    m_list.InsertColumn(3, GetLangText(301112), LVCFMT_CENTER, 200);
    // 146, not 150: the four columns then fit inside the list's frame without a scroll bar.
    m_list.InsertColumn(4, GetLangText(301113), LVCFMT_CENTER, 146);
    // The remaining columns move down by one: number 0, total 1, free 2, state 3. These are the
    // indexes FillDiskList writes to.
    m_list.DeleteColumn(0);
    return 1;
}

void CDiskHddPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    page::AddFrame(this, RECT{10, 10, 630, 348});
    page::AddAnchor(this, m_list, RECT{20, 20, 620, 340}, 7);
    page::AddButton(this, kFormat, 301114, RECT{540, 365, 620, 390}, 6);
}

int CDiskHddPane::OnCreate(LPCREATESTRUCT cs) {
    if (CParamPage::OnCreate(cs) == -1) return -1;
    // The result is not used: if the request is not sent, the pane is still created, with an empty
    // list.
    RequestDiskInfo();
    return 0;
}

bool CDiskHddPane::RequestDiskInfo() { return SendCommandRead(ExtRequest(ExtCommand::DiskInfo)); }

void CDiskHddPane::OnCommandReply(const uint8_t* data, size_t length) {
    // The body follows the 8-byte header: the device information, then the first disk record.
    constexpr size_t kDiskAt = DeviceInfoReply::kFirstDiskOffset - DeviceInfoReply::kInfoOffset;
    // This check also keeps the copy below inside the reply. On failure the rows already shown
    // stay.
    if (length < kDiskAt + sizeof(DiskRecord)) {
        // Nothing tells such a reply from a device without disks: the read failed.
        AfxMessageBox(GetLangText(kTextReadFailed), MB_OK);
        return;
    }
    std::memcpy(&m_disks[0], data + kDiskAt, sizeof(DiskRecord));
    // Must be set before the call below, since FillDiskList returns at once while it is 0.
    m_diskInfoLoaded = 1;
    FillDiskList();
}

// The format is the one set command this pane sends, so a failed set is a failed format; other
// kinds keep the base text.
int CDiskHddPane::FailureTextId(ParamRequestKind kind) const {
    return kind == kCommandSet ? kTextFormatFailed : CParamPage::FailureTextId(kind);
}

void CDiskHddPane::FillDiskList() {
    if (!m_diskInfoLoaded) return;
    m_list.DeleteAllItems();
    // The cap keeps the index inside m_disks whatever count the device reported.
    const int count = std::min(GetNorrimApp().m_nDiskCount, kMaxDisks);
    for (int n = 0; n < count; ++n) {
        const DiskRecord& disk = m_disks[n];
        if (disk.state == 0) break;
        const int row = m_list.InsertItem(n, page::Decimal(n + 1));
        m_list.SetItemText(row, 1, SizeText(disk.totalMB));
        m_list.SetItemText(row, 2, SizeText(disk.freeMB));
        m_list.SetItemText(row, 3, StateText(disk.state));
    }
}

void CDiskHddPane::OnFormat() {
    // Gives the lowest selected row, or -1 when none is selected.
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || row >= kMaxDisks) {
        AfxMessageBox(GetLangText(kTextNoDiskChosen), MB_OK);
        return;
    }
    if (AfxMessageBox(GetLangText(kTextConfirmFormat), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The disk is sent as a bit mask: row 0 gives 1, row 2 gives 4. The range check above keeps
    // the shift between 0 and 5.
    SendCommandSet(ExtRequest::DiskFormat(DiskFormatGuardText().c_str(), 1u << row));
}
