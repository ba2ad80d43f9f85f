#pragma once
// CAlarmHostCenterPane (view 4412): the alarm receiving centre of the alarm-host block: two dialled
// numbers, the four-digit centre code, two values and a two-way choice. Apply (4504) copies the
// controls into the page's copy, refusing numbers with other characters than digits and p; save
// (4503) sends it.
#include "CAlarmHostNumbersPane.h"

class CAlarmHostCenterPane : public CAlarmHostNumbersPane {
public:
    static constexpr int kApply = 4504;
    static constexpr int kSave = 4503;

    CAlarmHostCenterPane();

protected:
    void FillControls() override;
    bool ApplyControls() override;
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    DECLARE_MESSAGE_MAP()
};
