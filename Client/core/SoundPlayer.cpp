/*
 * Decodes a WAV file into 16-bit samples and hands them to a playback device as one buffer.
 * PlayAsync reads and parses before it takes the mutex, then closes the previous sound and opens a
 * new device; Stop takes the same mutex and closes. A single Playing object owns the device
 * together with the samples it reads, so it is kept until the next start or stop.
 */
#include "SoundPlayer.h"

#include <platform/audio/PcmPlayback.h>

#include <QFile>
#include <QtEndian>

#include <memory>
#include <mutex>

namespace {

// Lives on the heap because the device is given the address of buffer, which must stay put when
// ownership moves into Current().
struct Playing {
    std::unique_ptr<platform::audio::PcmPlayback> device;
    platform::audio::PlaybackBuffer buffer;
    QByteArray samples;  // stays alive until the device is closed
};

std::mutex& PlayerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Playing>& Current() {
    static std::unique_ptr<Playing> current;
    return current;
}

// The caller holds PlayerMutex. The device is closed before reset() because members are destroyed
// in reverse order, which would free samples ahead of the device.
void CloseLocked() {
    std::unique_ptr<Playing>& current = Current();
    if (!current) return;
    current->device->Reset();
    current->device->Close();
    current.reset();
}

} // namespace

bool SoundPlayer::ParseWav(const QByteArray& file, WavClip* clip) {
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    const int size = file.size();
    if (size < 12 || file.left(4) != "RIFF" || file.mid(8, 4) != "WAVE") return false;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    for (int pos = 12; pos + 8 <= size;) {
        const QByteArray id = file.mid(pos, 4);
        const uint32_t length = qFromLittleEndian<quint32>(bytes + pos + 4);
        const int body = pos + 8;
        // A chunk that claims more bytes than remain fails the parse; the loop condition keeps
        // size - body from going negative.
        if (length > static_cast<uint32_t>(size - body)) return false;
        if (id == "fmt " && length >= 16) {
            format = qFromLittleEndian<quint16>(bytes + body);
            channels = qFromLittleEndian<quint16>(bytes + body + 2);
            rate = qFromLittleEndian<quint32>(bytes + body + 4);
            bits = qFromLittleEndian<quint16>(bytes + body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || format != 1 || channels == 0 || channels > 2 || rate == 0) return false;
            clip->sampleRate = rate;
            clip->channels = channels;
            if (bits == 16) {
                // An odd last byte is dropped: a length of 5 keeps 4 bytes, two whole samples.
                clip->samples = file.mid(body, static_cast<int>(length & ~1u));
            } else if (bits == 8) {
                // Each byte becomes two: 0 turns into -32768, 128 into 0 and 255 into 32512.
                clip->samples.resize(static_cast<int>(length) * 2);
                for (uint32_t i = 0; i < length; ++i) {
                    const int16_t sample = static_cast<int16_t>((bytes[body + i] - 128) * 256);  // unsigned 8-bit to signed 16
                    qToLittleEndian<qint16>(sample, clip->samples.data() + 2 * i);
                }
            } else {
                return false;
            }
            return true;
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next header at 26.
        pos = body + static_cast<int>(length) + (length & 1);
    }
    return false;
}

void SoundPlayer::PlayAsync(const QString& path) {
    QFile in(path);
    WavClip clip;
    // Returning before the lock means that an unusable file leaves the current sound playing.
    if (!in.open(QIODevice::ReadOnly) || !ParseWav(in.readAll(), &clip) || clip.samples.isEmpty()) return;

    std::lock_guard<std::mutex> lock(PlayerMutex());
    CloseLocked();
    auto playing = std::make_unique<Playing>();
    playing->device = std::make_unique<platform::audio::PcmPlayback>();
    playing->samples = clip.samples;
    platform::audio::PcmFormat format;
    format.sampleRate = clip.sampleRate;
    format.channels = clip.channels;
    if (playing->device->Open(format, [](platform::audio::PcmPlayback::Message, platform::audio::PlaybackBuffer*) {}) !=
        platform::audio::PcmPlayback::kOk)
        return;
    playing->buffer.data = reinterpret_cast<uint8_t*>(playing->samples.data());
    playing->buffer.length = static_cast<uint32_t>(playing->samples.size());
    playing->device->Prepare(&playing->buffer);
    playing->device->Write(&playing->buffer);
    Current() = std::move(playing);
}

void SoundPlayer::Stop() {
    std::lock_guard<std::mutex> lock(PlayerMutex());
    CloseLocked();
}
