// Sound files the operator may choose: any bytes are read as a WAV file or refused, and a clip
// that is taken holds whole 16-bit samples at a rate and channel count a device can play.
#include "SoundPlayer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), int(size));
    SoundPlayer::WavClip clip;
    if (!SoundPlayer::ParseWav(file, &clip)) return 0;
    if (clip.channels == 0 || clip.channels > 2 || clip.sampleRate == 0) std::abort();
    if (clip.samples.size() % 2 != 0) std::abort();
    return 0;
}
