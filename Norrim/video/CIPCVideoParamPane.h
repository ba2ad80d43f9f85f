#pragma once
// CIPCVideoParamPane (view 1342): the IP camera's two streams side by side, main on the left, sub
// on the right: encoding (H264 only), resolution (the codes the camera offers), frame rate and
// quality (from the camera's ranges), bit rate and GOV length (numbers held to the camera's
// ranges when saved). Operation 4 reads them when the pane is made; save (1353) writes them with
// operation 5. Save sends nothing before the read was answered.
#include "CIpcCameraPane.h"

#include "framework/zv/zvUILabel.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CIPCVideoParamPane : public CIpcCameraPane {
public:
    CIPCVideoParamPane() : CIpcCameraPane(IpcOperation::ReadStreams) {}

    static constexpr int kRead = 1352;
    static constexpr int kSave = 1353;
    enum ControlId : UINT {
        kMainEncoding = 1001,
        kMainResolution = 1002,
        kMainFrameRate = 1003,  // value A
        kMainQuality = 1004,    // value B
        kSubEncoding = 1005,
        kSubResolution = 1006,
        kSubFrameRate = 1007,
        kSubQuality = 1008,
        kMainBitRate = 1009,    // number C
        kMainGov = 1010,
        kSubBitRate = 1011,
        kSubGov = 1012,
    };

    // The text and size of a resolution code; false for a code without entry (18 and above).
    static bool ResolutionOfCode(int code, const wchar_t** text, int* width, int* height);
    const IpcStreamPayload& Payload() const { return payload_; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnOtherReply(const uint8_t* data, size_t length) override;
    void OnReadCommand() { RequestRead(); }
    void OnSaveCommand();

    struct StreamControls {
        CComboBox encoding, resolution, frameRate, quality;
        CEdit bitRate, gov;
        zvUILabel* bitRateRange = nullptr;
        zvUILabel* govRange = nullptr;
    };
    void ShowStream(StreamControls& controls, const IpcStreamSettings& settings);
    void ReadStream(StreamControls& controls, IpcStreamSettings& settings);

    IpcStreamPayload payload_{};
    StreamControls main_, sub_;

    DECLARE_MESSAGE_MAP()
};
