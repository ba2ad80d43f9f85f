#pragma once
// CUserManagerPane (pane 4011): the device's login users (type 11) in a list, one row per used
// record numbered by its record. Add, Edit and Delete change the pane's copy at once through the
// user dialog, marking each record changed in the block's change mask; Save sends the whole copy.
// A user is found by its name: the first record that bears it.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvListCtrl.h"

class CUserManagerPane : public CParamBlockPage<DeviceUserBlock, ParamType::Users> {
public:
    static constexpr int kSave = 4070;
    static constexpr int kAdd = 4071;
    static constexpr int kDelete = 4072;
    static constexpr int kEdit = 4094;
    static constexpr UINT kUserList = 1001;
    static constexpr int kTextNoRowToEdit = 300878;
    static constexpr int kTextNoRowToDelete = 300881;
    static constexpr int kTextNoFreeRecord = 300879;

    const DeviceUserBlock& Block() const { return m_block; }
    zvListCtrl& Users() { return m_users; }
    // The record that bears the name, -1 when none.
    int FindRecord(const CString& name) const;

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;

    void OnAddUser();
    void OnEditUser();
    void OnDeleteUser();
    void OnSaveCommand() { OnSave(); }

    int FreeRecord() const;
    int SelectedRow() const;
    // Name, password and type from the user dialog into record i; a type of -1 (no selection)
    // keeps the type the record has.
    void WriteRecord(int i, const CString& name, const CString& password, int userType);
    void InsertRow(int record);

    zvListCtrl m_users;

    DECLARE_MESSAGE_MAP()
};
