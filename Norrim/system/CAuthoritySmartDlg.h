#pragma once
// CAuthoritySmartDlg: the smart-home rights (boxes 2001 and 2002, bits 0 and 1 of smartRights),
// with two mode boxes (2003, 2004) of which one is ticked and two 8-character fields (2005, 2006)
// that only the mode of 2003 enables. Bit 15 clear starts in the mode of 2004; set, neither mode
// is ticked. OK stores the two boxes; the modes and the fields reach no data.
#include "CAuthorityRightsDlg.h"

#include "framework/zv/zvEditPasswd.h"

#include "platform/mfc/CEdit.h"

class CAuthoritySmartDlg : public CAuthorityRightsDlg {
public:
    CAuthoritySmartDlg();

    static constexpr int kFieldMode = 2003;
    static constexpr int kRightsMode = 2004;
    enum ControlId : UINT { kNameEdit = 2005, kPasswordEdit = 2006 };

protected:
    int CreateControls() override;
    void BuildUI() override;
    void InitChecks() override;
    void OnControl(UINT id) override;
    void OnModePair(UINT id);
    // The fields for the mode of 2003, the rights and their pair for the other.
    void EnableForMode(bool fieldMode);

    CEdit m_name;
    zvEditPasswd m_password;
};
