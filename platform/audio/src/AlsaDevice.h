#pragma once
#include "platform/audio/PcmFormat.h"

#include <alsa/asoundlib.h>

#include <string>

namespace platform::audio {

struct OpenedPcm {
    snd_pcm_t* pcm = nullptr;
    std::string name;
    bool isNull = false;
};

// Opens and configures a PCM for the format: the named device, or "default" and then "null"
// when no name is given. Shared by playback and capture.
OpenedPcm OpenPcm(snd_pcm_stream_t stream, const PcmFormat& format, const std::string& deviceName);

} // namespace platform::audio
