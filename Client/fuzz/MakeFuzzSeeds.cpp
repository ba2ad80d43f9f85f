// Writes the seeds of the operator program's fuzz targets into <folder>/<target>/: platform records
// with UTF-8 and GBK names in their fields, and WAV files of each kind the sound player takes.
#include "RecordField.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// True only when the whole content was written and the file closed without error. fclose flushes
// the buffer, so a full disk may show up only there; it stands before && so that the file is
// closed after a short write too.
bool Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(folder);
    FILE* f = std::fopen((folder / name).c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// [row kind] [field offset, 2 bytes] [field width, 2 bytes] record.
Bytes Record(uint8_t kind, uint16_t offset, uint16_t width, size_t size) {
    // Both 16-bit numbers go low byte first: offset 460 (0x01CC) becomes CC 01, which the row
    // fuzzer joins again as data[1] | data[2] << 8.
    Bytes input = {kind, uint8_t(offset), uint8_t(offset >> 8), uint8_t(width), uint8_t(width >> 8)};
    // The size must be at least 112, where the last fixed write below ends (100 + 12).
    std::vector<char> record(size, 0);
    record::WriteText(record.data(), 32, QString::fromUtf8("1000000000000001"));
    record::WriteText(record.data() + 32, 64, QString::fromUtf8("东门摄像机"));
    const char gbk[] = "\xb6\xab\xc3\xc5";  // the same place name in GBK, filling its field
    std::memcpy(record.data() + 96, gbk, 4);
    std::memcpy(record.data() + 100, "CH1|CH2||CH3", 12);
    input.insert(input.end(), record.begin(), record.end());
    return input;
}

Bytes Wav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes) {
    Bytes b;
    auto text = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    text("RIFF");
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
    // chunk's header make 36.
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    // Bytes per second: 44100 * 2 * 16 / 8 = 176400 for the stereo seed.
    u32(rate * channels * bits / 8);
    u16(uint16_t(channels * bits / 8));
    u16(bits);
    text("data");
    u32(dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) b.push_back(uint8_t(i * 37));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    const auto records = root / "ClientRecordRowFuzzer";
    const auto wavs = root / "ClientWavFuzzer";
    const size_t sizes[] = {3744, 4224, 7328, 464, 608, 824};
    bool ok = true;
    for (uint8_t kind = 0; kind < 6 && ok; ++kind)
        ok = Write(records, "row" + std::to_string(kind), Record(kind, uint16_t(32 * (kind % 4)), 64, sizes[kind]));
    // The field starts 4 bytes before the end of a 464-byte record and claims 64, so it runs past
    // the end.
    ok = ok && Write(records, "tail-field", Record(3, 460, 64, 464));
    ok = ok && Write(wavs, "mono16", Wav(1, 8000, 16, 64)) && Write(wavs, "stereo16", Wav(2, 44100, 16, 64)) &&
         Write(wavs, "mono8", Wav(1, 8000, 8, 33));
    Bytes padded = Wav(1, 8000, 16, 8);
    // Offset 36 is the end of the fmt chunk (12 + 8 + 16). The new chunk has the odd length 3 and
    // one pad byte.
    padded.insert(padded.begin() + 36, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    ok = ok && Write(wavs, "odd-chunk", padded);
    if (!ok) std::fprintf(stderr, "cannot write the seeds in %s\n", argv[1]);
    return ok ? 0 : 1;
}
