#pragma once
// Control and observation of the simulated platform's streams, for tests, benchmarks and demo
// set-ups. Ostrel never calls these. Safe to call from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace pembrook {

// Streams are framed from the sample clips "hd_h264.h264", "d1_h264.h264", "hd_h265.h265",
// "d1_h265.h265" (each with its ".idx") and the A-law sound "tone_8k.alaw" of this folder: the
// one set here, else the environment variable below, else "media" beside libPembrook.so.
constexpr const char* kMediaEnvironmentVariable = "TARSEL_PEMBROOK_MEDIA";
TARSEL_EXPORT void SetMediaFolder(const std::string& folder);

// Time from IPNC_RequestP2PStream to its connect callback (default 50 ms).
TARSEL_EXPORT void SetP2PConnectDelay(int ms);
// The next P2P request reports failure (a null handle) after the connect delay.
TARSEL_EXPORT void FailNextP2PConnect();
// While set, every P2P request fails so; clearing it also drops a pending FailNextP2PConnect.
TARSEL_EXPORT void FailP2PConnects(bool fail);

struct StreamCounts {
    int live = 0;        // open live streams (IPNC_OpenStream, not yet closed)
    int p2p = 0;         // connected P2P streams
    int replays = 0;     // running replays
    int talks = 0;       // running talks
    int recordings = 0;  // streams being recorded
};
TARSEL_EXPORT StreamCounts CurrentStreamCounts();

// A video frame handed to a data callback: its stream's device and channel, its frame number in
// the sample clip (the number the clip shows) and the steady-clock time of the hand-over.
struct VideoHandOver {
    std::string devId;
    int channel = 0;
    int clipFrame = 0;
    uint64_t steadyNs = 0;
};
// Called on the delivery threads for every video frame, just before the hand-over; empty stops.
TARSEL_EXPORT void SetVideoHandOverObserver(std::function<void(const VideoHandOver&)> observer);
// While held, open streams hand nothing over (no first picture comes); for time-out tests.
TARSEL_EXPORT void HoldDelivery(bool hold);

// Packets handed to data callbacks since the platform started.
TARSEL_EXPORT uint64_t DeliveredPacketCount();

// Time spent inside data callbacks, for measuring what receivers cost per packet: wall time, and
// the processor time of the delivering threads meanwhile (the simulator's stream threads are named
// "pembrook-stream", so a measurement can set their own work apart from the receivers').
struct DeliveryTiming {
    uint64_t packets = 0;
    uint64_t nanoseconds = 0;
    uint64_t cpuNanoseconds = 0;
};
TARSEL_EXPORT DeliveryTiming CurrentDeliveryTiming();
TARSEL_EXPORT void ResetDeliveryTiming();

// Talk frames the device received, oldest first (at most the last 4096).
TARSEL_EXPORT std::vector<std::vector<uint8_t>> ReceivedTalkFrames(const std::string& devId);
TARSEL_EXPORT void ClearReceivedTalkFrames();

// Record files written since the platform started, in order of creation.
TARSEL_EXPORT std::vector<std::string> WrittenRecordFiles();

// Capacity of the buffer the record-name callback is given (default 520 bytes), and how many
// callbacks wrote past it (checked with guard bytes behind the buffer).
TARSEL_EXPORT void SetRecordNameCapacity(int bytes);
TARSEL_EXPORT int RecordNameOverruns();
// How many record-file names were asked for; each counts once its overrun check and its file
// (when one was opened) are counted too.
TARSEL_EXPORT int RecordNameRequests();

// State of the running replay of a device channel: false when there is none.
struct ReplayState {
    bool paused = false;
    int rate = 0;                // as last asked: -2 slowest .. 0 normal .. 2 fastest
    uint64_t packetsDelivered = 0;
};
TARSEL_EXPORT bool CurrentReplayState(const std::string& devId, int channel, ReplayState* state);

// Downloads of recordings (replay mode 2 into a file) run this many times faster than real time:
// the factor set here, else the environment variable below, else 30. 0 goes back to that default.
constexpr const char* kDownloadPaceEnvironmentVariable = "TARSEL_PEMBROOK_DOWNLOAD_PACE";
TARSEL_EXPORT void SetDownloadPace(double factor);
// The next download reports this result halfway through its duration and ends there.
TARSEL_EXPORT void FailNextDownloadMidway(int result);

} // namespace pembrook
