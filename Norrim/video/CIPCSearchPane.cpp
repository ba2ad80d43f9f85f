/*
 * Fills a list with the cameras that answer a search and hands the chosen one on. OnSearch empties
 * the list and sends one request; each reply then passes through OnOtherReply, which adds a row
 * and keeps its record in records_. Login and take-over both start from the selected row and work
 * on a local copy of its record, so nothing they do changes the list.
 */
#include "CIPCSearchPane.h"

#include "CIPCLoginDlg.h"
#include "IpcCommands.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

BEGIN_MESSAGE_MAP(CIPCSearchPane, CParamPage)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_COMMAND(CIPCSearchPane::kSearch, OnSearch)
    ON_COMMAND(CIPCSearchPane::kLogIn, OnLogIn)
    ON_COMMAND(CIPCSearchPane::kTakeOver, OnTakeOver)
    ON_NOTIFY(NM_DBLCLK, CIPCSearchPane::kResultList, OnListDoubleClick)
END_MESSAGE_MAP()

CIPCSearchPane::CIPCSearchPane() : CParamPage(0, nullptr, 0) {}

int CIPCSearchPane::CreateControls() {
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT, CRect(0, 0, 0, 0), this, kResultList))
        return 0;
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.Header().SetColors(0x808080, 0x323232);
    m_list.ApplyRowHeight();
    // A first column is made and dropped again, so that every real column is centred.
    m_list.InsertColumn(0, L".");
    // Dropping column 0 moves these three down to 0, 1 and 2. OnOtherReply therefore writes the
    // row number to column 0, the address to 1 and the port to 2.
    m_list.InsertColumn(1, GetLangText(301170), LVCFMT_CENTER, 80);
    m_list.InsertColumn(2, GetLangText(301171), LVCFMT_CENTER, 300);
    m_list.InsertColumn(3, GetLangText(301172), LVCFMT_CENTER, 175);
    m_list.DeleteColumn(0);
    return 1;
}

void CIPCSearchPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 620, 408};
    page::AddFrame(this, RECT{5, 10, 615, 378});
    page::AddAnchor(this, m_list, RECT{30, 20, 465, 370}, 7);
    m_pSearch = page::AddButton(this, kSearch, 301173, RECT{490, 20, 570, 45}, 6);
    m_pLogIn = page::AddButton(this, kLogIn, 301174, RECT{490, 55, 570, 80}, 6);
    m_pLogIn->SetState(zvUIBtn::kDisabled, 0);
    m_pTakeOver = page::AddButton(this, kTakeOver, 302424, RECT{490, 90, 570, 115}, 6);
}

int CIPCSearchPane::OnCreate(LPCREATESTRUCT cs) {
    if (CParamPage::OnCreate(cs) == -1) return -1;
    // Logging in needs a list to choose from: not before the first search.
    m_pLogIn->SetState(zvUIBtn::kDisabled, 0);
    return 0;
}

void CIPCSearchPane::OnDestroy() {
    ClearRows();
    CParamPage::OnDestroy();
}

// The rows go before the records, because each row's item data is a bare pointer into records_ and
// must not outlive it.
void CIPCSearchPane::ClearRows() {
    if (m_list.m_hWnd) m_list.DeleteAllItems();
    records_.clear();
}

// The pointer stays good until the next ClearRows, so a caller that runs a dialog or sends a
// message should copy the record first.
const IpcChannelRecord* CIPCSearchPane::RowRecord(int row) const {
    if (row < 0 || row >= m_list.GetItemCount()) return nullptr;
    return reinterpret_cast<const IpcChannelRecord*>(m_list.GetItemData(row));
}

int CIPCSearchPane::FirstSelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CIPCSearchPane::OnSearch() {
    page::EnableButton(m_pSearch, false);
    ClearRows();
    const uint8_t body[4] = {0, 0, 0, 0};
    // The recorder answers once per camera found; the trailing flag 1 tells it so.
    SendCommandRead(ExtRequest(ExtCommand::IpcSearch, body, sizeof body), 1);
    page::EnableButton(m_pLogIn, true);
}

void CIPCSearchPane::OnOtherReply(const uint8_t* data, size_t length) {
    // The record is made on the heap so that its address stays the same when records_ grows and
    // when the unique_ptr is moved into it; the row's item data relies on that.
    auto record = std::make_unique<IpcChannelRecord>();
    if (!ReadIpcRecord(data, length, record.get())) return;
    // Both counts are taken before the row is added: with two rows present the new one gets index
    // 2 and the text "3".
    const int row = m_list.InsertItem(m_list.GetItemCount(), page::Decimal(m_list.GetItemCount() + 1));
    m_list.SetItemText(row, 1, AnsiFieldText(record->address, sizeof record->address));
    m_list.SetItemText(row, 2, page::Decimal(record->port));
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(record.get()));
    records_.push_back(std::move(record));
    page::EnableButton(m_pSearch, true);
}

void CIPCSearchPane::OnLogIn() {
    const int row = FirstSelectedRow();
    if (row < 0) {
        AfxMessageBox(GetLangText(301175), MB_OK);
        return;
    }
    lastRow_ = row;
    const IpcChannelRecord* chosen = RowRecord(row);
    if (!chosen) return;
    // The login and the dialogs it opens work on this copy; the row keeps the camera as found.
    IpcChannelRecord camera = *chosen;
    CIPCLoginDlg dialog;
    dialog.SetCameraRecord(&camera);
    // The dialog holds a bare pointer to the local record. DoModal returns only once the dialog
    // has closed, so the pointer stays valid for as long as it is used.
    dialog.DoModal();
}

void CIPCSearchPane::OnTakeOver() {
    const int row = FirstSelectedRow();
    if (row < 0) return;
    lastRow_ = row;
    const HWND setup = GetNorrimApp().m_hSetupDlgWnd;
    const IpcChannelRecord* chosen = RowRecord(row);
    if (!::IsWindow(setup) || !chosen) return;
    // SendMessage returns only after the set-up dialog has handled the message, so the address of
    // a local copy can be passed; a posted message would arrive after the copy was gone.
    IpcChannelRecord camera = *chosen;
    ::SendMessage(setup, WM_DECODECHPARASET, 0, reinterpret_cast<LPARAM>(&camera));
}

void CIPCSearchPane::OnListDoubleClick(NMHDR*, LRESULT* result) {
    *result = 0;
    // The first click of the pair has already selected the row, so OnTakeOver finds it by the
    // selection.
    OnTakeOver();
}
