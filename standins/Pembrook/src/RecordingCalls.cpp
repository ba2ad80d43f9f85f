/*
 * Answers questions about recorded days and sections and turns a replay or download request into a
 * plan. The two queries copy their inputs, look into the world inside Simulator::WithWorld and
 * hand the caller a reply built in one block of bytes. PlanReplay runs at once in the caller's
 * thread and settles device, channel, start, end and result before a stream exists. Two
 * process-wide settings, the download pace and a single pending failure, share one mutex and
 * influence downloads only.
 */
#include "RecordingCalls.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>

#include "Pembrook/PembrookStreamControl.h"
#include "RecordingWorld.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

constexpr double kDefaultDownloadPace = 30.0;

std::string DeviceKey(const char* devId) { return devId ? platform::GbkToUtf8(devId) : std::string(); }

std::mutex g_downloadMutex;
std::optional<double> g_downloadPace;
std::optional<int> g_failNextDownload;

// The first source that gives a positive pace wins: the value set by SetDownloadPace, then the
// environment variable, then the default of 30. Text that is no number makes atof return 0, so it
// falls through to the default too.
double DownloadPace() {
    std::lock_guard<std::mutex> lock(g_downloadMutex);
    if (g_downloadPace) return *g_downloadPace;
    if (const char* text = std::getenv(kDownloadPaceEnvironmentVariable)) {
        const double pace = std::atof(text);
        if (pace > 0) return pace;
    }
    return kDefaultDownloadPace;
}

// Reading the failure also clears it, under one lock, so a single call of FailNextDownloadMidway
// spoils one download and two downloads planned at once can't both get it.
std::optional<int> TakeDownloadFailure() {
    std::lock_guard<std::mutex> lock(g_downloadMutex);
    std::optional<int> failure = g_failNextDownload;
    g_failNextDownload.reset();
    return failure;
}

// Splits a second of the day into its clock parts: 45296 gives 12:34:56, since 45296 / 60 % 60 is
// 34 and 45296 % 60 is 56.
_REPLAY_TIME TimeOf(int second) {
    return {static_cast<uint16_t>(second / 3600), static_cast<uint8_t>(second / 60 % 60),
            static_cast<uint8_t>(second % 60)};
}

} // namespace

// Zero or a negative factor removes the override, so the environment variable or the default
// counts again.
void SetDownloadPace(double factor) {
    std::lock_guard<std::mutex> lock(g_downloadMutex);
    if (factor > 0)
        g_downloadPace = factor;
    else
        g_downloadPace.reset();
}

void FailNextDownloadMidway(int result) {
    std::lock_guard<std::mutex> lock(g_downloadMutex);
    g_failNextDownload = result;
}

int RecordingCalls::GetRecordDateInfo(const CallGate& gate, ResponseCallback<_REPLAYDATEINFORES> callback,
                                      const char* devId, int channel, int year, int month, void* user) {
    const std::string key = DeviceKey(devId);
    Simulator& sim = Simulator::Instance();
    // The work captures copies, because the caller's devId may be gone by the time the answer
    // runs.
    return sim.Answer(gate, callback, user, [key, channel, year, month, callback, user, &sim] {
        bool known = false;
        const std::vector<WorldRecordingDay> days = sim.WithWorld([&](World& world) {
            known = world.FindDevice(key) != nullptr;
            return recordings::DaysOfMonth(world, key, channel, year, month);
        });
        // The callback is made after WithWorld has returned, from copied days, so it doesn't run
        // inside the world access.
        if (!callback) return;
        if (!known) {
            callback(PLATFORM_NO_SUCH_DEVICE, nullptr, user);
            return;
        }
        const int count = static_cast<int>(days.size());
        // The count and the entries lie in one block, entries directly behind the header. The
        // block lives until the callback returns, so a receiver has to copy what it wants to keep.
        std::vector<uint8_t> bytes(ReplayDateInfoSize(count));
        auto* reply = reinterpret_cast<_REPLAYDATEINFORES*>(bytes.data());
        reply->nCount = count;
        auto* entries = reinterpret_cast<_REPLAYDATE*>(bytes.data() + sizeof(_REPLAYDATEINFORES));
        for (int i = 0; i < count; ++i)
            entries[i] = {static_cast<uint16_t>(days[i].year), static_cast<uint8_t>(days[i].month),
                          static_cast<uint8_t>(days[i].day)};
        callback(PLATFORM_OK, reply, user);
    });
}

int RecordingCalls::GetRecordDateTimeInfo(const CallGate& gate, ResponseCallback<_REPLAY_TIMELINE_RES> callback,
                                          const char* devId, int channel, const _REPLAYDATE* date, void* user) {
    const std::string key = DeviceKey(devId);
    // A null date becomes all zeros. No recording has month 0, so a known device then answers with
    // an empty list.
    const _REPLAYDATE day = date ? *date : _REPLAYDATE{};
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, channel, day, callback, user, &sim] {
        bool known = false;
        const std::vector<std::pair<int, int>> sections = sim.WithWorld([&](World& world) {
            known = world.FindDevice(key) != nullptr;
            return recordings::SectionsOfDay(world, key, channel, day.wYear, day.byMonth, day.byDay);
        });
        if (!callback) return;
        if (!known) {
            callback(PLATFORM_NO_SUCH_DEVICE, nullptr, user);
            return;
        }
        const int count = static_cast<int>(sections.size());
        std::vector<uint8_t> bytes(ReplayTimelineSize(count));
        auto* reply = reinterpret_cast<_REPLAY_TIMELINE_RES*>(bytes.data());
        reply->nCount = count;
        reply->date = day;
        auto* segments = reinterpret_cast<_REPLAY_SEGMENT*>(bytes.data() + sizeof(_REPLAY_TIMELINE_RES));
        for (int i = 0; i < count; ++i) segments[i] = {TimeOf(sections[i].first), TimeOf(sections[i].second)};
        callback(PLATFORM_OK, reply, user);
    });
}

ReplayPlan RecordingCalls::PlanReplay(const char* devId, int channel, const _REPLAYDATE& date,
                                      const _REPLAY_TIME& time, int duration, int mode, bool toFile) {
    ReplayPlan plan;
    plan.devId = devId ? devId : "";
    plan.channel = channel;
    int year = date.wYear, month = date.byMonth, day = date.byDay;
    // A start of 24:00:00 or later is pulled back to 86399, the last second of the day.
    plan.startSecond = std::min(86399, time.wHour * 3600 + time.byMinute * 60 + time.bySecond);
    plan.download = toFile && mode == kReplayDownload;
    Simulator::Instance().WithWorld([&](World& world) {
        if (mode == kReplayOfAlarm) {
            const std::string alarmKey = DeviceKey(devId);
            const WorldAlarm* alarm = nullptr;
            // The loop doesn't stop at a match, so of several alarms with the same key the last
            // one counts.
            for (const WorldAlarm& a : world.alarms)
                if (a.key == alarmKey) alarm = &a;
            if (!alarm) {
                plan.result = PLATFORM_NO_SUCH_DEVICE;
                return;
            }
            plan.devId = platform::Utf8ToGbk(alarm->devId);
            plan.channel = alarm->channel < 0 ? 0 : alarm->channel;  // an alarm without channel: the first
            const std::time_t at = static_cast<std::time_t>(alarm->time);
            std::tm local{};
            localtime_r(&at, &local);
            year = local.tm_year + 1900;
            month = local.tm_mon + 1;
            day = local.tm_mday;
            plan.startSecond = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
        }
        const std::string key = DeviceKey(plan.devId.c_str());
        // A channel without listed recordings keeps the plan's defaults: result 0 and an end at
        // 86400, so it replays at any time.
        if (!recordings::Listed(world, key, plan.channel)) return;
        const std::pair<int, int> section =
            recordings::SectionAt(world, key, plan.channel, year, month, day, plan.startSecond);
        if (section.first < 0) {
            plan.result = kNoRecordingAtThatTime;
            return;
        }
        plan.endSecond = section.second;
        if (plan.download) plan.recorded = recordings::SectionsOfDay(world, key, plan.channel, year, month, day);
    });
    // From 28800 with a duration of 600 a download ends at 29400, even past the end of its
    // section. Without a duration it ends with the section, or at midnight when the channel lists
    // no recordings.
    if (plan.download) {
        plan.endSecond = duration > 0 ? std::min(86400, plan.startSecond + duration)
                                      : (plan.recorded.empty() ? 86400 : plan.endSecond);
        // The pending failure is taken even if the plan has already failed, and is then spent.
        // Otherwise it strikes halfway: a download from 28800 to 29400 fails at 29100.
        if (const std::optional<int> failure = TakeDownloadFailure(); failure && plan.result == PLATFORM_OK) {
            plan.failAtSecond = plan.startSecond + (plan.endSecond - plan.startSecond) / 2;
            plan.failResult = *failure;
        }
    }
    return plan;
}

double RecordingCalls::DownloadPaceFactor() { return DownloadPace(); }

} // namespace pembrook
