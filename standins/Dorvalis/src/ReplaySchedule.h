#pragma once
#include <cstdint>
#include <vector>

namespace dorvalis {

// Which packets of a replay go out, and the stream time each video packet is due at: from the
// first key frame at or after the start second on, the video paced by its time stamps, the files
// of the day one after another. A time stamp behind the one before, or more than kLongestGapMs
// ahead of the replay, is taken as corrupt: the clock is re-based so that the packet follows one
// frame after the replay's present, and the replay never stalls on it.
class ReplaySchedule {
public:
    static constexpr double kLongestGapMs = 2000;
    static constexpr double kResumeGapMs = 40;

    explicit ReplaySchedule(int startSecond) : startSecond_(startSecond) {}

    // Time stamps start again in every file.
    void BeginFile();
    // False for a packet before the replay's first key frame. Otherwise *dueMs is the stream time
    // a video packet is due at, or -1 for audio, which goes out as it comes.
    bool Take(const std::vector<uint8_t>& packet, double clockMs, double* dueMs);

private:
    int startSecond_;
    bool started_ = false;
    bool fileStarted_ = false;
    uint64_t firstStamp_ = 0;
    double fileBaseMs_ = 0;
    bool anyDue_ = false;
    double lastDueMs_ = 0;
};

} // namespace dorvalis
