#pragma once
// CVoicePhoneDlg (button 125): the four numbers the host dials by voice and the repeat count.
// Opening reads GetPhone; Save writes the repeat count (SetPhone, fixed fields), then, after its
// success, the four numbers (SetPhone, lines), and shows 30130 after the second success.
#include "framework/CAlarmHostPage.h"

#include "platform/mfc/CEdit.h"

class CVoicePhoneDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1005;
    static constexpr UINT kFirstNumber = 1001;  // 1001 to 1004: positions 0 to 3
    static constexpr UINT kRepeat = 1005;
    static constexpr int kNumbers = 4;

    CVoicePhoneDlg() : CAlarmHostPage(600, 420, 30006) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnSave();

    CEdit m_numbers[kNumbers];
    CEdit m_repeat;
    std::string m_repeatRequest, m_numbersRequest;
    int m_numbersSent = 0;

    DECLARE_MESSAGE_MAP()
};
