#pragma once
// CAlarmHostUserPwdPane (view 4414): the two codes of the alarm part and, for the user chosen in
// the list, a four-digit password and four rights. Apply (4508) copies the codes and the shown
// user into the page's copy, refusing codes with other characters than digits; save (4507) sends
// it. Choosing another user drops what was typed for the one shown unless it was applied.
#include "AlarmHostBlock.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"
#include "framework/zv/zvEditPasswd.h"

class CAlarmHostUserPwdPane : public CParamBlockPage<AlarmHostBlock, ParamType::AlarmHost> {
public:
    static constexpr int kApply = 4508;
    static constexpr int kSave = 4507;
    enum ControlId : UINT { kCode1 = 1001, kCode2 = 1002, kUser = 1003, kPassword = 1004 };
    static constexpr int kFirstRight = 1005;  // 1005 to 1008: bits 0-3 of the user's rights

    const AlarmHostBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;

    void ShowUser(int index);
    void OnUserChanged();
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    zvEditPasswd m_code1, m_code2;
    CEdit m_password;
    CComboBox m_user;
    zvUICheckBox* m_rights[4] = {};

    DECLARE_MESSAGE_MAP()
};
