// WAV parsing of the sound player: the formats the sound folder uses and the files it must refuse.
#include "SoundPlayer.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Builds one RIFF chunk: a four-letter id, the little-endian length, the body, and a zero byte if
// the body is odd. The length leaves the padding out: abc is stored with length 3 but takes up 4
// bytes.
QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray chunk(id, 4);
    char length[4];
    qToLittleEndian<quint32>(body.size(), length);
    chunk.append(length, 4).append(body);
    if (body.size() & 1) chunk.append('\0');
    return chunk;
}

// Fills the 16-byte fmt body. Byte rate and block size are derived: 44100 Hz, 2 channels and 16
// bits give 176400 bytes per second and 4 bytes per frame.
QByteArray Format(quint16 format, quint16 channels, quint32 rate, quint16 bits) {
    QByteArray body(16, '\0');
    qToLittleEndian<quint16>(format, body.data());
    qToLittleEndian<quint16>(channels, body.data() + 2);
    qToLittleEndian<quint32>(rate, body.data() + 4);
    qToLittleEndian<quint32>(rate * channels * bits / 8, body.data() + 8);
    qToLittleEndian<quint16>(channels * bits / 8, body.data() + 12);
    qToLittleEndian<quint16>(bits, body.data() + 14);
    return Chunk("fmt ", body);
}

// The RIFF length counts the WAVE tag and the chunks but not the eight bytes before them, hence
// the 4 added.
QByteArray Wav(const QByteArray& chunks) {
    QByteArray file("RIFF");
    char length[4];
    qToLittleEndian<quint32>(chunks.size() + 4, length);
    return file.append(length, 4).append("WAVE").append(chunks);
}

struct Case {
    const char* name;
    QByteArray file;
    bool ok;
    uint32_t rate;
    uint16_t channels;
    QByteArray samples;
};

} // namespace

// Eight-bit samples are unsigned around 0x80 and become signed 16-bit: 0x80 turns into 0 and 0xff
// into 0x7f00, stored low byte first. The odd LIST chunk also checks that padding is skipped.
TEST(SoundPlayer, ParsesTheFormatsItPlays) {
    const QByteArray pcm16("\x01\x02\x03\x04", 4);
    const std::vector<Case> cases = {
        {"16-bit mono", Wav(Format(1, 1, 8000, 16) + Chunk("data", pcm16)), true, 8000, 1, pcm16},
        {"16-bit stereo after a LIST chunk", Wav(Format(1, 2, 44100, 16) + Chunk("LIST", "abc") + Chunk("data", pcm16)),
         true, 44100, 2, pcm16},
        {"8-bit widened", Wav(Format(1, 1, 11025, 8) + Chunk("data", QByteArray("\x80\xff", 2))), true, 11025, 1,
         QByteArray("\x00\x00\x00\x7f", 4)},
        {"odd 16-bit length trimmed", Wav(Format(1, 1, 8000, 16) + Chunk("data", QByteArray("\x01\x02\x03", 3))), true,
         8000, 1, QByteArray("\x01\x02", 2)},
        {"not PCM", Wav(Format(6, 1, 8000, 8) + Chunk("data", pcm16)), false, 0, 0, {}},
        {"data before fmt", Wav(Chunk("data", pcm16) + Format(1, 1, 8000, 16)), false, 0, 0, {}},
        {"24-bit", Wav(Format(1, 1, 8000, 24) + Chunk("data", pcm16)), false, 0, 0, {}},
        {"chunk longer than the file", Wav(Format(1, 1, 8000, 16)) + QByteArray("data\xff\xff\xff\x7f", 8), false, 0,
         0, {}},
        {"not RIFF", QByteArray("RIFX0000WAVE"), false, 0, 0, {}},
        {"empty", QByteArray(), false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SoundPlayer::WavClip clip;
        EXPECT_EQ(SoundPlayer::ParseWav(c.file, &clip), c.ok) << c.name;
        // For a refused file only the return value counts; the clip's contents are not checked.
        if (!c.ok) continue;
        EXPECT_EQ(clip.sampleRate, c.rate) << c.name;
        EXPECT_EQ(clip.channels, c.channels) << c.name;
        EXPECT_EQ(clip.samples, c.samples) << c.name;
    }
}

// Passes if nothing crashes; the second Stop() has nothing left to cut.
TEST(SoundPlayer, MissingFilePlaysNothingAndACutIsSafe) {
    SoundPlayer::PlayAsync("/no/such/file.wav");
    SoundPlayer::Stop();
    SoundPlayer::Stop();
}
