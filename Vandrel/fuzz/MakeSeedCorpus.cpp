// Writes the fuzz targets' seed corpus from the small clips (SampleMedia --small): framed packets
// (the framing of the packet targets: a flag byte, then 16-bit little-endian lengths) and play files.
//
// Usage: MakeSeedCorpus <clip folder> <corpus folder>
#include "ClipPackets.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

using vandrel_test::Clip;
using vandrel_test::LoadClip;
using vandrel_test::Packet;

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

std::vector<uint8_t> Framed(uint8_t flags, const std::vector<Packet>& packets) {
    std::vector<uint8_t> out{flags};
    for (const Packet& p : packets) {
        const size_t n = p.size() > 0xFFFF ? 0xFFFF : p.size();
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.insert(out.end(), p.begin(), p.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

Packet Audio(int seed) {
    uint8_t samples[160];
    for (int i = 0; i < 160; ++i)
        samples[i] = static_cast<uint8_t>(0xD5 ^ ((i * 7 + seed) & 0x3F));
    return vandrel_test::AudioPacket(samples);
}

// A play-file record of a packet: video records keep the packet's 32-byte header; audio and
// private records have a 16-byte one.
void AppendRecord(std::vector<uint8_t>& file, const Packet& packet) {
    if (packet[1] == '1' && packet[2] == 'w' && packet[3] == 'b') {
        file.insert(file.end(), packet.begin(), packet.begin() + 16);
        file.insert(file.end(), packet.begin() + 16, packet.end());
    } else {
        file.insert(file.end(), packet.begin(), packet.end());
    }
}

std::vector<uint8_t> Private(const char* text) {
    std::vector<uint8_t> record(16, 0);
    record[1] = '9';
    record[2] = 'd';
    record[3] = 'c';
    const size_t n = std::char_traits<char>::length(text);
    vandrel_test::PutLe32(&record[4], static_cast<uint32_t>(n));
    record.insert(record.end(), text, text + n);
    return record;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <clip folder> <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string media = argv[1], corpus = argv[2];
    const Clip h264 = LoadClip(media + "/small_h264.h264");
    const Clip h265 = LoadClip(media + "/small_h265.h265");
    if (!h264.ok || !h265.ok || h264.packets.size() < 30 || h265.packets.size() < 30) {
        std::fprintf(stderr, "sample clips missing in %s\n", media.c_str());
        return 1;
    }
    const std::string packets = corpus + "/packets", playFiles = corpus + "/playfiles";
    for (const std::string& folder : {corpus, packets, playFiles})
        mkdir(folder.c_str(), 0755);

    auto run = [](const Clip& clip, size_t from, size_t count) {
        return std::vector<Packet>(clip.packets.begin() + static_cast<std::ptrdiff_t>(from),
                                   clip.packets.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
    Packet noSps = h264.packets[0];
    noSps[36] = 0x09;
    Packet overrun = h264.packets[1];
    vandrel_test::PutLe32(&overrun[4], static_cast<uint32_t>(overrun.size()));
    Packet shortAudio = Audio(1);
    shortAudio.pop_back();
    std::vector<Packet> mixed = run(h264, 0, 4);
    for (int i = 0; i < 7; ++i)
        mixed.push_back(Audio(i));
    mixed.push_back(shortAudio);

    bool ok = true;
    ok &= Write(packets + "/h264-open", Framed(1, run(h264, 0, 8)));
    ok &= Write(packets + "/h264-closed", Framed(0, run(h264, 0, 3)));
    ok &= Write(packets + "/h265-open", Framed(1, run(h265, 0, 8)));
    ok &= Write(packets + "/before-key-frame", Framed(1, run(h264, 1, 4)));
    ok &= Write(packets + "/key-without-sps", Framed(1, {noSps, h264.packets[1]}));
    ok &= Write(packets + "/overrun", Framed(1, {h264.packets[0], overrun}));
    ok &= Write(packets + "/audio-and-video", Framed(1, mixed));
    // Inside a group of pictures: decoded against what the H.264 player kept, with no parameter sets,
    // which FFmpeg allocates anew at every key frame (170 KB for each H.264 picture parameter set).
    ok &= Write(packets + "/h264-inside-a-group", Framed(1, run(h264, 13, 8)));

    std::vector<uint8_t> withHeader(508, 0);
    vandrel_test::PutLe32(withHeader.data(), 0x12345678);
    std::vector<uint8_t> plain;
    for (size_t i = 0; i < 12; ++i) {
        AppendRecord(withHeader, h264.packets[i]);
        AppendRecord(plain, h264.packets[i]);
        if (i % 3 == 0) {
            AppendRecord(withHeader, Audio(static_cast<int>(i)));
            const std::vector<uint8_t> note = Private("seed");
            withHeader.insert(withHeader.end(), note.begin(), note.end());
        }
    }
    std::vector<uint8_t> garbled = plain;
    garbled.insert(garbled.begin() + static_cast<std::ptrdiff_t>(h264.packets[0].size()), {'x', 'y', '0', 'd'});
    std::vector<uint8_t> truncated(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(plain.size() / 2));
    // Files that begin inside a group of pictures (a recording cut or rolled over there), as the
    // packets above.
    std::vector<uint8_t> midGroup, midGroupWithAudio;
    for (size_t i = 13; i < 21; ++i) {
        AppendRecord(midGroup, h264.packets[i]);
        AppendRecord(midGroupWithAudio, h264.packets[i]);
        AppendRecord(midGroupWithAudio, Audio(static_cast<int>(i)));
    }
    ok &= Write(playFiles + "/with-header", withHeader);
    ok &= Write(playFiles + "/without-header", plain);
    ok &= Write(playFiles + "/garbage-between-records", garbled);
    ok &= Write(playFiles + "/truncated", truncated);
    ok &= Write(playFiles + "/inside-a-group", midGroup);
    ok &= Write(playFiles + "/inside-a-group-with-sound", midGroupWithAudio);
    if (!ok) {
        std::fprintf(stderr, "cannot write the corpus in %s\n", corpus.c_str());
        return 1;
    }
    return 0;
}
