#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

// Plays short WAV files asynchronously, one at a time: a new sound cuts the one still playing.
// Where no sound device opens, the sound goes to ALSA's null device.
namespace SoundPlayer {

struct WavClip {
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    QByteArray samples;  // signed 16-bit little-endian PCM
};

// Reads a RIFF/WAVE file of 16-bit PCM (8-bit PCM is widened); false for anything else.
bool ParseWav(const QByteArray& file, WavClip* clip);

// Starts the file and returns at once; a missing or unreadable file plays nothing.
void PlayAsync(const QString& path);
// Cuts the sound that is playing, if any.
void Stop();

} // namespace SoundPlayer
