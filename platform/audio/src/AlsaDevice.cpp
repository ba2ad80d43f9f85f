#include "AlsaDevice.h"

#include <mutex>

namespace platform::audio {
namespace {

// ALSA reports a missing card on stderr; a missing card is the normal case on servers.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* TryOpen(snd_pcm_stream_t stream, const PcmFormat& format, const std::string& name) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, name.c_str(), stream, 0) < 0)
        return nullptr;
    // 120 ms buffers arrive two at a time; a device buffer of about two of them keeps the done
    // messages close to the sound actually played.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                           format.sampleRate, 1, 250000) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

} // namespace

OpenedPcm OpenPcm(snd_pcm_stream_t stream, const PcmFormat& format, const std::string& deviceName) {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(QuietAlsaErrors); });
    OpenedPcm result;
    const std::string names[2] = {deviceName.empty() ? std::string("default") : deviceName, "null"};
    const int attempts = deviceName.empty() ? 2 : 1;
    for (int i = 0; i < attempts; ++i) {
        if (snd_pcm_t* pcm = TryOpen(stream, format, names[i])) {
            result.pcm = pcm;
            result.name = names[i];
            result.isNull = names[i] == "null";
            break;
        }
    }
    return result;
}

} // namespace platform::audio
