// Writes the seed corpus of the frame fuzzer: well-formed frames of every kind the readers
// take, so that mutation starts from inputs that reach the handlers.
#include "FrameReader.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace halvik;

namespace {

using Bytes = std::vector<uint8_t>;

// Zeroing from byte 4 keeps the fill out of any header byte that WriteHeader leaves alone. The
// payload may be at most 65535 bytes, since its length is cut to 16 bits.
Bytes Frame(uint16_t command, size_t payload, uint8_t fill) {
    Bytes frame(kHeaderSize + payload, fill);
    for (size_t i = 4; i < kHeaderSize; ++i)
        frame[i] = 0;
    WriteHeader(frame.data(), command, uint16_t(payload));
    return frame;
}

// The fuzzer takes three bytes off before the body: the cut seed, low byte first, then the record
// size less one. A record of 99 thus gives 100-byte records, and an odd cutSeed also stops the
// stream halfway.
void Write(const std::string& folder, const std::string& name, const Bytes& body, uint8_t cutSeed, uint8_t record) {
    Bytes input = {cutSeed, 0, record};
    input.insert(input.end(), body.begin(), body.end());
    FILE* f = fopen((folder + "/" + name).c_str(), "wb");
    if (!f)
        return;
    fwrite(input.data(), 1, input.size(), f);
    fclose(f);
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    Write(folder, "reply", Join({Frame(0xA106, 40, 'x'), Frame(0xA106, 0, 0)}), 7, 99);
    // After the header frame, 250 bytes make two whole 100-byte records and leave 50 over, a
    // record that never completes.
    Write(folder, "records", Join({Frame(0x2100, 4, 0), Bytes(250, 1)}), 3, 99);
    Write(folder, "login", Frame(0x6002, 104 + 20, 'a'), 11, 1);
    Write(folder, "identify-logout", Join({Frame(0x6000, 104, 'b'), Frame(0x6001, 104, 'b')}), 5, 1);
    Write(folder, "short-message", Frame(0x6005, 580, 'c'), 200, 1);
    Write(folder, "ack-transfer", Join({Frame(0x1098, 20, 'k'), Frame(0x8098, 52, 't'), Frame(0x5001, 0, 0)}), 9, 1);
    Write(folder, "alarm-server", Join({Frame(0x1000, 4, 0), Frame(0xB002, 3716, '1'), Frame(1, 0, 0)}), 13, 1);
    Write(folder, "lookup", Join({Frame(12, 268, '2'), Frame(9, 268, 0)}), 17, 1);
    // Spelled out byte by byte, because Frame always goes through WriteHeader.
    Write(folder, "bad-magic", Bytes{0x56, 0xAA, 4, 0, 0, 0, 1, 0, 1, 2, 3, 4}, 1, 1);
    return 0;
}
