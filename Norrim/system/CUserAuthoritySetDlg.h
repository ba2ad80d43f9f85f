#pragma once
// CUserAuthoritySetDlg: one device user for the user list pane (500 x 450): name, password with
// its confirmation, user type, and six buttons opening the rights dialogs, which edit
// EditedUserRights directly. In edit mode the name is fixed; for "admin" the type is fixed too and
// every rights dialog opens read-only. OK (and Enter) refuses a confirmation that differs from the
// password and an empty name; otherwise it hands name, password and type back to the opener.
#include "framework/zv/zvDialog.h"
#include "framework/zv/zvEditPasswd.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CUserAuthoritySetDlg : public zvDialog {
public:
    CUserAuthoritySetDlg();

    static constexpr int kOk = 4083;
    static constexpr int kCancel = 4084;
    static constexpr int kBasicRights = 4088;
    static constexpr int kNetworkRights = 4089;
    static constexpr int kVideoRights = 4090;
    static constexpr int kAlarmRights = 4091;
    static constexpr int kSmartRights = 4092;
    static constexpr int kAccessRights = 4093;
    enum ControlId : UINT { kNameEdit = 1001, kPasswordEdit = 1002, kConfirmEdit = 1003, kTypeList = 1004 };
    static constexpr int kTextMismatch = 300918;
    static constexpr int kTextNameEmpty = 300880;

    // 1: a new user, the name typed (the default); 0: the user named by SetUser, name fixed.
    void SetAddMode(int addMode) { addMode_ = addMode; }
    int IsAddMode() const { return addMode_; }
    // What the dialog opens with; a type other than 0 and 1 leaves the type list without selection.
    void SetUser(const CString& name, const CString& password, int userType);

    // After OK: the name as typed (the opener trims it), the password, and the type list's
    // selection (-1 when it had none).
    const CString& GetEnteredName() const { return name_; }
    const CString& GetEnteredPassword() const { return password_; }
    int GetUserType() const { return userType_; }

    // The OK button and Enter.
    void OnOK() override;

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void InitFields();
    void OnConfirmKillFocus();
    void OnCancelButton() { OnCancel(); }
    template <class RightsDialog>
    void RunRights();
    void OnBasicRights();
    void OnNetworkRights();
    void OnVideoRights();
    void OnAlarmRights();
    void OnSmartRights();
    void OnAccessRights();

    CEdit m_name;
    zvEditPasswd m_password;
    zvEditPasswd m_confirm;
    CComboBox m_type;
    int addMode_ = 1;
    CString password_;
    CString name_;
    int userType_ = 0;
    // Set while OK shows its own mismatch box, so that the focus leaving for it shows no second.
    bool refusing_ = false;

    DECLARE_MESSAGE_MAP()
};
