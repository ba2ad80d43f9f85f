#pragma once
// One record file of any bytes through the section scan and a replay at full speed: what must hold
// whatever the bytes are. Shared by the fuzz target and the tests of corrupt files.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RecordFileReader.h"
#include "ReplaySchedule.h"

namespace dorvalis {

// Inputs larger than this say nothing new about the format and only slow the search down.
constexpr size_t kLargestCheckedFile = 1u << 20;

// False when a section time lies outside the day, or the replay would wait longer than a corrupt
// stamp may make it. Every packet handed out is read whole from a buffer of exactly its size, so
// that a read past it shows under AddressSanitizer.
inline bool CheckRecordFile(const uint8_t* data, size_t size, uint64_t* checksum = nullptr) {
    if (size > kLargestCheckedFile) return true;
    MemorySource scan(data, size);
    int start = 0, end = 0;
    const bool listed = ScanTimes(scan, &start, &end);
    if (listed && (start < 0 || start > 86399 || end < 0 || end > 86399)) return false;

    MemorySource file(data, size);
    if (!ReadRecordHeader(file)) return true;
    ReplaySchedule schedule(listed ? start : 0);
    schedule.BeginFile();
    std::vector<uint8_t> packet;
    double clockMs = 0;
    uint64_t sum = 0;
    while (ReadPacket(file, packet)) {
        double due = 0;
        if (!schedule.Take(packet, clockMs, &due)) continue;
        if (due >= 0) {
            if (due - clockMs > ReplaySchedule::kLongestGapMs + ReplaySchedule::kResumeGapMs) return false;
            clockMs = std::max(clockMs, due);
        }
        std::unique_ptr<uint8_t[]> handedOver(new uint8_t[packet.size()]);
        std::memcpy(handedOver.get(), packet.data(), packet.size());
        for (size_t i = 0; i < packet.size(); ++i) sum += handedOver[i];
    }
    if (checksum) *checksum = sum;
    return true;
}

} // namespace dorvalis
