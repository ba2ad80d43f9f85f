#pragma once
// Frames the sample clips into stream packets the way the platform delivers them.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vandrel_test {

using Packet = std::vector<uint8_t>;

inline void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutLe64(uint8_t* p, uint64_t v) {
    PutLe32(p, static_cast<uint32_t>(v));
    PutLe32(p + 4, static_cast<uint32_t>(v >> 32));
}

// A video packet: 4-byte tag ("0dc", "1dc", "2dc"), payload length, time of day, time stamp.
inline Packet VideoPacket(const char* tag, const uint8_t* payload, size_t size, int second = 0,
                          uint64_t timestamp = 0) {
    Packet p(32 + size, 0);
    p[0] = 0;
    std::memcpy(&p[1], tag, 3);
    PutLe32(&p[4], static_cast<uint32_t>(size));
    p[8] = static_cast<uint8_t>(second / 3600);
    p[9] = static_cast<uint8_t>(second / 60 % 60);
    p[10] = static_cast<uint8_t>(second % 60);
    PutLe64(&p[16], timestamp);
    if (size)
        std::memcpy(&p[32], payload, size);
    return p;
}

// A 180-byte audio packet carrying 160 A-law samples.
inline Packet AudioPacket(const uint8_t* samples160) {
    Packet p(180, 0);
    std::memcpy(&p[1], "1wb", 3);
    PutLe32(&p[4], 164);
    p[17] = 0x01;
    p[18] = 0x50;
    std::memcpy(&p[20], samples160, 160);
    return p;
}

struct Clip {
    bool ok = false;
    bool hevc = false;
    std::vector<Packet> packets; // one per access unit
    std::vector<bool> key;
};

// Reads "<name>" and "<name>.idx" from the media folder; each access unit becomes a packet whose
// time of day starts at startSecond and advances one second per 25 frames.
inline Clip LoadClip(const std::string& path, int startSecond = 36000) {
    Clip clip;
    clip.hevc = path.find("265") != std::string::npos;
    std::ifstream data(path, std::ios::binary);
    std::ifstream index(path + ".idx");
    if (!data || !index)
        return clip;
    std::string bytes((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>());
    std::string line;
    int frame = 0;
    while (std::getline(index, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        size_t offset = 0, size = 0;
        int key = 0;
        long long pts = 0;
        if (!(fields >> offset >> size >> key >> pts) || offset + size > bytes.size())
            return clip;
        const char* tag = key ? (clip.hevc ? "2dc" : "0dc") : "1dc";
        clip.packets.push_back(VideoPacket(tag, reinterpret_cast<const uint8_t*>(bytes.data()) + offset, size,
                                           startSecond + frame / 25, static_cast<uint64_t>(pts)));
        clip.key.push_back(key != 0);
        ++frame;
    }
    clip.ok = !clip.packets.empty();
    return clip;
}

} // namespace vandrel_test
