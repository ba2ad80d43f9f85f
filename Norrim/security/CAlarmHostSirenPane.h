#pragma once
// CAlarmHostSirenPane (view 4417): one button that sends the alarm host's siren command (0x7FFC,
// no body) and shows the device's answer: 300733 for a result of -1 or a failed command, 300732
// for any other result. No block, nothing read on creation. The alarm-host bar has no tab for it;
// the view registry makes it like the other alarm-host panes.
#include "framework/CParamPage.h"

class CAlarmHostSirenPane : public CParamPage {
public:
    static constexpr int kSirenCommand = 4532;

    CAlarmHostSirenPane() : CParamPage(0, nullptr, 0) {}

    // The button's command; false when nothing was sent.
    bool OnSirenCommand();

protected:
    void BuildUI() override;
    void OnCommandReply(const uint8_t* data, size_t length) override;
    void OnSirenButton() { OnSirenCommand(); }

    DECLARE_MESSAGE_MAP()
};
