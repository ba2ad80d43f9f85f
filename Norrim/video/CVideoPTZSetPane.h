#pragma once
// CVideoPTZSetPane (view 4631): the serial links of the recorder's channels to their pan-tilt-zoom
// heads (type 22): protocol, address, baud rate, data and stop bits, parity and speed. The
// operator picks a channel, or all channels through the last entry, applies the shown values to
// the page's copy (4705) and sends the whole block with save (4704). The channel list stops at the
// block's 32 records.
#include "VideoParamBlocks.h"

#include "framework/CParamPage.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CVideoPTZSetPane : public CParamBlockPage<PtzBlock, ParamType::Ptz> {
public:
    static constexpr int kApply = 4705;
    static constexpr int kSave = 4704;
    enum ControlId : UINT {
        kChannelCombo = 1001,
        kProtocolCombo = 1002,
        kBaudCombo = 1003,
        kDataBitsCombo = 1004,
        kStopBitsCombo = 1005,
        kParityCombo = 1006,
        kAddressEdit = 1009,
        kSpeedEdit = 1010,
    };

    const PtzBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;

    void ShowSelectedChannel();
    void OnChannelChange() { ShowSelectedChannel(); }
    void OnApplyCommand();
    void OnSaveCommand() { OnSave(); }

    CComboBox m_channel, m_protocol, m_baudRate, m_dataBits, m_stopBits, m_parity;
    CEdit m_address, m_speed;

    DECLARE_MESSAGE_MAP()
};
