#pragma once
// CNewColorSetPane (view 4641): the colour periods of the recorder (type 5): four time periods,
// each with an on flag, a start and an end time, brightness, contrast, saturation and hue (0-100)
// and the channels it applies to. The operator edits one period at a time in the controls, applies
// it to the page's copy (4709) and sends the whole block with save (4708); 4721 loads the device's
// own values of the period into the controls (they reach the block only through an apply).
#include "VideoParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/CUIShowSliderNumber.h"
#include "framework/zv/zvSliderCtrl.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CDateTimeCtrl.h"

class CNewColorSetPane : public CParamBlockPage<ColourBlock, ParamType::ColourPeriods> {
public:
    static constexpr int kApply = 4709;
    static constexpr int kSave = 4708;
    static constexpr int kLoadDefaults = 4721;
    static constexpr int kOnCheck = 2033;
    static constexpr int kFirstChannelCheck = 2001;  // 2001 to 2032
    static constexpr int kChannelChecks = 32;
    enum ControlId : UINT { kPeriodCombo = 1001, kStartTime = 1002, kEndTime = 1003, kFirstSlider = 1004 };

    const ColourBlock& Block() const { return m_block; }
    const zvUILabel* NumberLabel(int k) const { return m_numbers[k]; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override { ShowPeriod(m_block.periods); }

    // Shows period p of the given four records (the block's own or the device's values).
    void ShowPeriod(const ColourPeriod* records);
    void ShowSliderNumbers();
    void OnPeriodChange() { ShowPeriod(m_block.periods); }
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnApplyCommand();
    void OnSaveCommand() { OnSave(); }
    void OnLoadDefaults() { ShowPeriod(m_block.defaults); }

    CComboBox m_period;
    CDateTimeCtrl m_start, m_end;
    zvSliderCtrl m_sliders[4];
    CUIShowSliderNumber* m_numbers[4] = {};
    zvUICheckBox* m_on = nullptr;
    zvUICheckBox* m_channels[kChannelChecks] = {};

    DECLARE_MESSAGE_MAP()
};
