// Writes the seed record files of the record-file fuzz target into the folder given, and those of
// the record-store target into its "store" folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Dorvalis/Dorvalis.h"
#include "Dorvalis/DorvalisRecordFormat.h"

namespace {

// Builds one 56-byte packet: a zeroed 32-byte head and 24 payload bytes. Byte 4 holds that payload
// length, from which RecordPacketSize works out 32 + 24. Bytes 8 to 10 take the time of day, so
// second 36000 is stored as 10, 0, 0.
std::vector<uint8_t> Video(bool key, int second, uint64_t stampMs) {
    std::vector<uint8_t> p(32 + 24, 0x42);
    std::memset(p.data(), 0, 32);
    std::memcpy(&p[1], key ? "0dc" : "1dc", 3);
    p[4] = 24;
    p[8] = static_cast<uint8_t>(second / 3600);
    p[9] = static_cast<uint8_t>(second / 60 % 60);
    p[10] = static_cast<uint8_t>(second % 60);
    // The stamp goes in lowest byte first, independent of the time of day, so the two can be made
    // to disagree.
    for (int i = 0; i < 8; ++i) p[16 + i] = static_cast<uint8_t>(stampMs >> (8 * i));
    return p;
}

void Write(const std::string& path, const std::vector<std::vector<uint8_t>>& packets) {
    std::ofstream out(path, std::ios::binary);
    uint8_t header[dorvalis::kRecordHeaderSize];
    dorvalis::FillRecordHeader(header);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (const auto& p : packets) out.write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    std::system(("mkdir -p '" + folder + "'").c_str());
    std::vector<std::vector<uint8_t>> section;
    for (int i = 0; i < 12; ++i) {
        // Three seconds from 10:00:00, four video packets to each, with a key packet first in
        // every group of four.
        section.push_back(Video(i % 4 == 0, 36000 + i / 4, 250u * i));
        std::vector<uint8_t> audio(180, 0x11);
        std::memcpy(&audio[1], "1wb", 3);
        section.push_back(audio);
    }
    Write(folder + "/section.trec", section);
    // Runs 23:59:58, 23:59:59, 00:00:00, so ScanTimes meets a second below the start and ends the
    // section at 86399.
    Write(folder + "/midnight.trec", {Video(true, 86398, 0), Video(false, 86399, 1000), Video(true, 0, 2000)});
    // The stamp leaps an hour ahead and then falls back to 40 ms, while the time of day moves by
    // one second.
    Write(folder + "/jump.trec", {Video(true, 36000, 0), Video(false, 36000, 3600000), Video(false, 36001, 40)});

    // The record store's: a configuration with two drives and day folders, real and not.
    std::system(("mkdir -p '" + folder + "/store'").c_str());
    DiskRecordConfig config{};
    config.nRecordValue = 30;
    config.szDrives[0][0] = u'D';
    config.szDrives[0][1] = u':';
    config.szDrives[1][0] = u'E';
    config.szDrives[1][1] = u':';
    std::memcpy(config.szCodec, u"H264", 8);
    // The first two are real dates, the second a leap day. The others are refused by ParseDay: no
    // such day, before 1970, not a date, no such month.
    const std::string days = "2026-02-28\n2024-02-29\n2025-02-29\n1969-12-31\nnotes\n2026-13-01";
    {
        std::ofstream out(folder + "/store/two-drives", std::ios::binary);
        out.write(reinterpret_cast<const char*>(&config), sizeof config);
        out << days;
    }
    // Only 100 bytes, so RecordStore::Read refuses it and DriveFolders falls back to the defaults.
    std::ofstream(folder + "/store/short", std::ios::binary).write(reinterpret_cast<const char*>(&config), 100);
    return 0;
}
