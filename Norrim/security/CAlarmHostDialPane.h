#pragma once
// CAlarmHostDialPane (view 4413): four further dialled numbers of the alarm-host block, a value
// and a two-way choice. Apply (4506) copies the controls into the page's copy, refusing numbers
// with other characters than digits and p; save (4505) sends it.
#include "CAlarmHostNumbersPane.h"

class CAlarmHostDialPane : public CAlarmHostNumbersPane {
public:
    static constexpr int kApply = 4506;
    static constexpr int kSave = 4505;

    CAlarmHostDialPane();

protected:
    void FillControls() override;
    bool ApplyControls() override;
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    DECLARE_MESSAGE_MAP()
};
