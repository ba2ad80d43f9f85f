#include "ReplaySchedule.h"

#include <algorithm>

#include "Dorvalis/DorvalisRecordFormat.h"
#include "RecordFileReader.h"

namespace dorvalis {
namespace {

uint64_t ReadLe64(const uint8_t* p) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

bool IsKeyFrame(const std::vector<uint8_t>& packet) {
    return packet.size() >= 4 && (packet[1] == '0' || packet[1] == '2') && packet[2] == 'd' && packet[3] == 'c';
}

} // namespace

void ReplaySchedule::BeginFile() { fileStarted_ = false; }

bool ReplaySchedule::Take(const std::vector<uint8_t>& packet, double clockMs, double* dueMs) {
    const bool video = packet.size() >= 32 && IsVideoPacket(packet.data());
    if (!started_) {
        // The replay begins at the first key frame at or after the asked time.
        if (!video || !IsKeyFrame(packet) || PacketSecond(packet.data(), packet.size()) < startSecond_) return false;
        started_ = true;
    }
    if (!video) {
        *dueMs = -1;
        return true;
    }
    const uint64_t stamp = ReadLe64(&packet[16]);
    if (!fileStarted_) {
        // Files follow one another on the clock.
        fileBaseMs_ = clockMs;
        firstStamp_ = stamp;
        fileStarted_ = true;
    }
    double due = fileBaseMs_ + (stamp >= firstStamp_ ? double(stamp - firstStamp_) : -double(firstStamp_ - stamp));
    // Behind the packet before it, or so far ahead of the replay that it would stall it.
    const double reference = anyDue_ ? std::max(clockMs, lastDueMs_) : clockMs;
    if ((anyDue_ && due < lastDueMs_) || due - reference > kLongestGapMs) {
        const double resumed = reference + kResumeGapMs;
        fileBaseMs_ += resumed - due;
        due = resumed;
    }
    anyDue_ = true;
    lastDueMs_ = due;
    *dueMs = due;
    return true;
}

} // namespace dorvalis
