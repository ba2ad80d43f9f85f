#pragma once
#include <QString>

// The live view's listen and talk state, one for the process, touched on the GUI thread only.
// Listening and talking exclude each other; the target names what is listened or talked to.
struct VoiceState {
    bool talking = false;
    bool listening = false;
    QString deviceId;
    QString deviceName;
    int listenChannel = -1;
    QString listenChannelName;
};

VoiceState& CurrentVoiceState();
