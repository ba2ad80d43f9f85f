#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Ostrel/OstrelCallbacks.h"
#include "Simulator.h"

namespace pembrook {

// A replay asked for a time that no recording of the device channel covers.
constexpr int kNoRecordingAtThatTime = 60;

// The replay modes the playback requests carry after the duration.
enum ReplayRequestMode { kReplayFromTree = 0, kReplayOfAlarm = 1, kReplayDownload = 2 };

// What the device makes of a replay request, decided from the world.
struct ReplayPlan {
    int result = PLATFORM_OK;  // 0, or the start failure
    std::string devId;         // the device that replays (GBK, as the stream keeps it)
    int channel = 0;
    int startSecond = 0;       // of the start date
    int endSecond = 86400;     // the replay ends before this second
    bool download = false;     // mode 2 into a file: reports its own progress and end
    std::vector<std::pair<int, int>> recorded;  // what a download writes; empty: everything
    int failAtSecond = -1;     // a download that fails midway (control)
    int failResult = -1;
};

// The recordings of the world as the device-side calls see them. Answers come on the answer thread.
class RecordingCalls {
public:
    // (0, days of the month with recordings), 17 for an unknown device.
    static int GetRecordDateInfo(const CallGate& gate, ResponseCallback<_REPLAYDATEINFORES> callback,
                                 const char* devId, int channel, int year, int month, void* user);
    // (0, the sections of the day, possibly none), 17 for an unknown device.
    static int GetRecordDateTimeInfo(const CallGate& gate, ResponseCallback<_REPLAY_TIMELINE_RES> callback,
                                     const char* devId, int channel, const _REPLAYDATE* date, void* user);

    // Where the world lists recordings of the device channel, a replay starts only inside a section
    // (kNoRecordingAtThatTime elsewhere) and ends with it; a download (mode 2 with a file) runs for
    // its duration over the sections it meets. Mode 1 names an alarm in the place of the device:
    // the alarm log gives its device, channel and time.
    static ReplayPlan PlanReplay(const char* devId, int channel, const _REPLAYDATE& date, const _REPLAY_TIME& time,
                                 int duration, int mode, bool toFile);
    // How many times faster than real time downloads run.
    static double DownloadPaceFactor();
};

} // namespace pembrook
