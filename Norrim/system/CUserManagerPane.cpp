/*
 * Keeps a list of device users in step with the fixed record array of a parameter block.
 * FillControls builds a row for each record with a name, and the add, edit and delete handlers
 * change the record and the row together. Each change sets the record's bit in changeMask. Rights
 * pass through the shared EditedUserRights: a handler loads it before opening the user dialog, and
 * WriteRecord copies it back after OK. A record whose name starts with a zero byte is free.
 */
#include "CUserManagerPane.h"

#include "CAuthorityRightsDlg.h"
#include "CUserAuthoritySetDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/TextConversions.h"

#include "platform/mfc/MessageBox.h"

#include <cstring>

namespace {

CString NameOf(const DeviceUserRecord& r) { return AnsiFieldText(r.name, sizeof r.name); }
CString PasswordOf(const DeviceUserRecord& r) { return AnsiFieldText(r.password, sizeof r.password); }
// Type 0 has its own text; every other value shows 300877.
int TypeTextId(uint8_t userType) { return userType == 0 ? 300876 : 300877; }

}  // namespace

BEGIN_MESSAGE_MAP(CUserManagerPane, CParamPage)
    ON_COMMAND(CUserManagerPane::kAdd, OnAddUser)
    ON_COMMAND(CUserManagerPane::kEdit, OnEditUser)
    ON_COMMAND(CUserManagerPane::kDelete, OnDeleteUser)
    ON_COMMAND(CUserManagerPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CUserManagerPane::CreateControls() {
    if (!m_users.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 0, 0), this, kUserList))
        return 0;
    m_users.SetExtendedStyle(m_users.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_users.ApplyRowHeight();
    m_users.Header().SetColors(0x808080, 0x323232);
    m_users.Header().Invalidate();
    // A first column cannot be centred: a placeholder takes its place and goes.
    m_users.InsertColumn(0, L".");
    m_users.InsertColumn(1, GetLangText(300870), LVCFMT_CENTER, 85);
    m_users.InsertColumn(2, GetLangText(300871), LVCFMT_CENTER, 250);
    m_users.InsertColumn(3, GetLangText(300872), LVCFMT_CENTER, 235);
    // Deleting the placeholder shifts the rest down by one: record number is column 0, name column
    // 1 and type column 2. The other methods use these final numbers.
    m_users.DeleteColumn(0);
    return 1;
}

void CUserManagerPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    page::AddFrame(this, RECT{5, 10, 643, 397});
    page::AddAnchor(this, m_users, RECT{40, 30, 610, 350}, 7);
    page::AddButton(this, kAdd, 300873, RECT{120, 360, 200, 385}, 7);
    page::AddButton(this, kEdit, 302196, RECT{230, 360, 310, 385}, 7);
    page::AddButton(this, kDelete, 300874, RECT{340, 360, 420, 385}, 7);
    page::AddButton(this, kSave, 300875, RECT{450, 360, 530, 385}, 7);
}

void CUserManagerPane::FillControls() {
    // Old rows go first, since a repeated fill would otherwise list the users twice.
    m_users.DeleteAllItems();
    for (int i = 0; i < DeviceUserBlock::kRecords; ++i)
        if (!NameOf(m_block.records[i]).IsEmpty()) InsertRow(i);
}

void CUserManagerPane::InsertRow(int record) {
    // Rows stay in record order; each carries its record number.
    int row = 0;
    while (row < m_users.GetItemCount() && int(m_users.GetItemData(row)) < record) ++row;
    // With rows for records 0, 2 and 5, record 3 stops at the row of record 5 and is inserted as
    // row 2. Its first column shows 4, as numbers on screen start at 1.
    const DeviceUserRecord& r = m_block.records[record];
    row = m_users.InsertItem(row, page::Decimal(record + 1));
    m_users.SetItemData(row, DWORD_PTR(record));
    m_users.SetItemText(row, 1, NameOf(r));
    m_users.SetItemText(row, 2, GetLangText(TypeTextId(r.userType)));
}

// Returns the first record with this name, or -1. Free records are skipped, so an empty name finds
// nothing.
int CUserManagerPane::FindRecord(const CString& name) const {
    for (int i = 0; i < DeviceUserBlock::kRecords; ++i)
        if (m_block.records[i].name[0] && NameOf(m_block.records[i]) == name) return i;
    return -1;
}

int CUserManagerPane::FreeRecord() const {
    for (int i = 0; i < DeviceUserBlock::kRecords; ++i)
        if (!m_block.records[i].name[0]) return i;
    return -1;
}

// Gives -1 when no row is selected. The list is created with single selection, so there is at most
// one.
int CUserManagerPane::SelectedRow() const { return m_users.GetNextItem(-1, LVNI_SELECTED); }

// EditedUserRights must already hold this user's rights when this is called. A type of -1, meaning
// no selection in the dialog, keeps the record's type. The mask gets bit i: record 3 adds 0x08.
void CUserManagerPane::WriteRecord(int i, const CString& name, const CString& password, int userType) {
    DeviceUserRecord& r = m_block.records[i];
    CopyAnsiToField(r.name, sizeof r.name, name);
    CopyAnsiToField(r.password, sizeof r.password, password);
    if (userType >= 0) r.userType = uint8_t(userType);
    r.rights = EditedUserRights;
    m_block.changeMask |= 1u << i;
}

void CUserManagerPane::OnAddUser() {
    if (!IsLoaded()) return;
    // Said before the operator fills in a user that could not be kept.
    const int free = FreeRecord();
    if (free < 0) {
        AfxMessageBox(GetLangText(kTextNoFreeRecord), MB_OK);
        return;
    }
    // Cleared so that a new user does not start with the rights of the user edited before.
    EditedUserRights = UserRights{};
    CUserAuthoritySetDlg dialog;
    dialog.SetAddMode(1);
    dialog.SetUser(L"", L"", 0);
    if (dialog.DoModal() != IDOK) return;
    CString name = dialog.GetEnteredName();
    name.Trim();
    if (name.IsEmpty()) return;
    WriteRecord(free, name, dialog.GetEnteredPassword(), dialog.GetUserType());
    InsertRow(free);
}

void CUserManagerPane::OnEditUser() {
    if (!IsLoaded()) return;
    const int row = SelectedRow();
    if (row < 0) {
        AfxMessageBox(GetLangText(kTextNoRowToEdit), MB_OK);
        return;
    }
    // The record is found by the name in the row, which works because the dialog does not let the
    // name change in edit mode.
    const int i = FindRecord(m_users.GetItemText(row, 1));
    if (i < 0) return;
    // A reference into the block, so the type text set at the end already reflects what
    // WriteRecord stored.
    const DeviceUserRecord& r = m_block.records[i];
    EditedUserRights = r.rights;
    CUserAuthoritySetDlg dialog;
    dialog.SetAddMode(0);
    // Read as a signed byte, so 0xFF becomes -1 and the dialog opens with no type selected.
    dialog.SetUser(m_users.GetItemText(row, 1), PasswordOf(r), int(int8_t(r.userType)));
    if (dialog.DoModal() != IDOK) return;
    CString name = dialog.GetEnteredName();
    name.Trim();
    WriteRecord(i, name, dialog.GetEnteredPassword(), dialog.GetUserType());
    m_users.SetItemText(row, 2, GetLangText(TypeTextId(r.userType)));
}

void CUserManagerPane::OnDeleteUser() {
    if (!IsLoaded()) return;
    const int row = SelectedRow();
    if (row < 0) {
        AfxMessageBox(GetLangText(kTextNoRowToDelete), MB_OK);
        return;
    }
    // The name is read before the row goes, because it is the key for finding the record.
    const CString name = m_users.GetItemText(row, 1);
    m_users.DeleteItem(row);
    const int i = FindRecord(name);
    if (i < 0) return;
    DeviceUserRecord& r = m_block.records[i];
    // Clearing the name is what frees the record: FreeRecord can hand it out again and
    // FillControls no longer lists it. The password, type and rights are cleared too, so nothing
    // of the old user stays in those fields.
    std::memset(r.name, 0, sizeof r.name);
    std::memset(r.password, 0, sizeof r.password);
    r.userType = 0;
    r.rights = UserRights{};
    m_block.changeMask |= 1u << i;
}
