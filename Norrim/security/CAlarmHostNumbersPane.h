#pragma once
// CAlarmHostNumbersPane: what the centre and dial panes of the alarm host share: five edits and a
// two-way list in rows 40 pixels apart, range checks on typing, and an apply and a save button.
// The panes say which fields of the alarm-host block each control shows.
#include "AlarmHostBlock.h"
#include "TypedRange.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CAlarmHostNumbersPane : public CParamBlockPage<AlarmHostBlock, ParamType::AlarmHost> {
public:
    enum ControlId : UINT { kFirstEdit = 1001, kChoice = 1006 };
    static constexpr int kEdits = 5;

    struct EditRow {
        int label;
        int limit;         // 0: none
        TypedRange range;  // maximum 0: not checked
        bool wideLabel;
    };
    struct Layout {
        EditRow edits[kEdits];
        int choiceLabel;
        int choiceItems[2];
        int applyId, applyText, saveId, saveText;
    };

    const AlarmHostBlock& Block() const { return m_block; }

protected:
    explicit CAlarmHostNumbersPane(const Layout& layout) : layout_(layout) {}

    int CreateControls() override;
    void BuildUI() override;
    void OnEditChange(UINT id);

    // A choice byte of 1 shows the first item, any other the second; apply stores entry + 1.
    void ShowChoice(uint8_t value) { m_choice.SetCurSel(value == 1 ? 0 : 1); }
    uint8_t ChoiceValue() const { return uint8_t(m_choice.GetCurSel() + 1); }

    // Whether the edit's number may be stored: digits and p only; otherwise the message says why.
    static bool CheckDialText(const CEdit& edit);

    const Layout& layout_;
    CEdit m_edits[kEdits];
    CComboBox m_choice;

    DECLARE_MESSAGE_MAP()
};
