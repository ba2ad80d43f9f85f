#pragma once
// CVideoCodeSetPane (view 4611): the encoding of the recorder's channels (type 3: one record per
// channel for up to 32, and channel masks). The resolutions and frame rates it offers follow the
// device kind and the basic settings (type 12). The operator changes one channel's record at a
// time in the page's copy (apply, 4702; several channels collect) and sends the whole block with
// save (4701). The channel first shown is the one the camera manager chose.
#include "VideoParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

#include <vector>

class CVideoCodeSetPane : public CParamBlockPage<EncodingBlock, ParamType::VideoEncoding> {
public:
    static constexpr int kApply = 4702;
    static constexpr int kSave = 4701;
    enum ControlId : UINT {
        kChannelCombo = 1001,
        kStreamTypeCombo = 1002,
        kMainResolutionCombo = 1003,
        kMainQualityCombo = 1004,
        kMainFrameRateCombo = 1005,
        kSubResolutionCombo = 1006,
        kSubQualityCombo = 1007,
        kSubFrameRateCombo = 1008,
        kNameEdit = 1009,
        kPreRecordEdit = 1010,
        kPostRecordEdit = 1011,
        kEncodeFormatCombo = 1012,  // device kind 0x5C only
    };
    enum CheckId : int { kRecordCheck = 2001, kAudioCheck = 2002, kShowNameCheck = 2003, kShowTimeCheck = 2004 };
    static constexpr int kPreRecordLimit = 20;
    static constexpr int kPostRecordLimit = 90;

    const EncodingBlock& Block() const { return m_block; }
    int IsBasicSettingsLoaded() const { return basicLoaded_; }
    uint32_t ResolutionMask() const { return resolutionMask_; }

    // The resolution codes a device offers for the main stream, in increasing order; empty for
    // kinds without a list.
    static std::vector<int> OfferedResolutions(int deviceKind, int channelCount, const BasicSettingsBlock& basic);
    // The highest frame rate offered: 30 for NTSC, else 25 (always 25 for kinds 0x5C and 0x5B).
    static int FrameRateLimit(int deviceKind, const BasicSettingsBlock& basic);

protected:
    int CreateControls() override;
    void BuildUI() override;
    bool RequestParam() override;
    void FillControls() override;
    void OnOtherReply(const uint8_t* data, size_t length) override;

    int DeviceKind() const;
    // The record index of the selected channel entry, -1 for none.
    int SelectedChannel() const;
    void ShowSelectedChannel();
    void CheckRange(CEdit& edit, int limit);
    void OnChannelChange() { ShowSelectedChannel(); }
    void OnPreRecordChange() { CheckRange(m_preRecord, kPreRecordLimit); }
    void OnPostRecordChange() { CheckRange(m_postRecord, kPostRecordLimit); }
    void OnApplyCommand();
    void OnSaveCommand() { OnSave(); }

    CComboBox m_channel, m_streamType, m_mainResolution, m_mainQuality, m_mainFrameRate, m_subResolution,
        m_subQuality, m_subFrameRate, m_encodeFormat;
    CEdit m_name, m_preRecord, m_postRecord;
    zvUICheckBox* m_record = nullptr;
    zvUICheckBox* m_audio = nullptr;
    zvUICheckBox* m_showName = nullptr;
    zvUICheckBox* m_showTime = nullptr;
    uint32_t resolutionMask_ = 0;
    BasicSettingsBlock basic_{};
    int basicLoaded_ = 0;

    DECLARE_MESSAGE_MAP()
};
