/*
 * Reads, invents and queries the recorded sections of device channels. ReadRecordings checks the
 * entries of a world file one by one, while AddDemoRecordings builds a week relative to today;
 * both append to world->recordings. The queries scan that list linearly and treat a section as
 * start included, end excluded, in seconds of the local day. They rely on one entry per device,
 * channel and day, with sections in ascending order, which the reader enforces and
 * KeepAlarmRecording preserves by merging.
 */
#include "RecordingWorld.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "JsonValue.h"

namespace pembrook {
namespace {

constexpr int kLastSecondOfDay = 86399;

// The result is false in every case, so a caller can report and leave in one return statement. The
// error reads source:line: field: what, with the line of the given JSON value, and error must not
// be null.
bool Fail(const std::string& source, const JsonValue& at, const std::string& field, const std::string& what,
          std::string* error) {
    *error = source + ":" + std::to_string(at.line()) + ": " + field + ": " + what;
    return false;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table, so it must already be known to lie in 1..12. February of 2024 gives
// 29, of 2100 gives 28.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool ParseDate(const std::string& text, int* year, int* month, int* day) {
    char tail = 0;
    // The trailing %c catches leftovers: "2026-12-17" converts three items, "2026-12-17x" converts
    // four and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", year, month, day, &tail) != 3) return false;
    // The month is tested before DaysInMonth is called, because the short-circuit keeps a month
    // such as 13 from reading past the table there.
    return *year >= 1970 && *year <= 9999 && *month >= 1 && *month <= 12 && *day >= 1 &&
           *day <= DaysInMonth(*year, *month);
}

// "hh:mm:ss" of a day; "23:59:59" is the last second a section can reach.
bool ParseTime(const std::string& text, int* second) {
    int h = 0, m = 0, s = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3) return false;
    // "08:30:00" becomes 30600. "24:00:00" is refused, so 86399 is the highest value that comes
    // out.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    *second = h * 3600 + m * 60 + s;
    return true;
}

// The local date a number of days before today.
void LocalDateDaysAgo(int daysAgo, int* year, int* month, int* day) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The day may drop to zero or below here; mktime carries it into the month before. On 1 March
    // of a common year, two days ago gives day -1, which becomes 27 February.
    local.tm_mday -= daysAgo;
    local.tm_hour = 12;  // away from the hours a change of daylight saving time moves
    std::mktime(&local);
    *year = local.tm_year + 1900;
    *month = local.tm_mon + 1;
    *day = local.tm_mday;
}

int LocalSecondOfDayNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

bool SameDay(const WorldRecordingDay& d, const std::string& devId, int channel, int year, int month, int day) {
    return d.devId == devId && d.channel == channel && d.year == year && d.month == month && d.day == day;
}

} // namespace

// A world without the "recordings" key is fine and adds nothing. The devices have to be in the
// world before this runs, since each entry is checked against them. On an error the entries read
// before it stay in the world.
bool ReadRecordings(const JsonValue& root, const std::string& source, World* world, std::string* error) {
    const JsonValue* list = root.Find("recordings");
    if (!list) return true;
    if (!list->IsArray()) return Fail(source, *list, "world.recordings", "must be a list", error);
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& item = list->Items()[i];
        const std::string path = "recordings[" + std::to_string(i) + "]";
        if (!item.IsObject()) return Fail(source, item, path, "must be an object", error);
        WorldRecordingDay day;
        const JsonValue* device = item.Find("device");
        if (!device || !device->IsString()) return Fail(source, item, path + ".device", "must be a text", error);
        day.devId = device->AsString();
        WorldDevice* owner = world->FindDevice(day.devId);
        if (!owner) return Fail(source, *device, path + ".device", "no device has the id \"" + day.devId + "\"", error);
        if (const JsonValue* channel = item.Find("channel")) {
            int64_t number = 0;
            // The upper bound is at least 1, so a device without channels still accepts channel 0.
            // With four channels, 0 to 3 pass.
            if (!channel->AsInt64(&number) || number < 0 ||
                number >= std::max<int64_t>(1, static_cast<int64_t>(owner->channels.size())))
                return Fail(source, *channel, path + ".channel", "is no channel of the device", error);
            day.channel = static_cast<int>(number);
        }
        const JsonValue* date = item.Find("date");
        const JsonValue* daysAgo = item.Find("daysAgo");
        // Both sides are equal when the two keys are both present or both absent, and either case
        // is an error.
        if ((date == nullptr) == (daysAgo == nullptr))
            return Fail(source, item, path, "needs either \"date\" or \"daysAgo\"", error);
        if (date) {
            if (!date->IsString() || !ParseDate(date->AsString(), &day.year, &day.month, &day.day))
                return Fail(source, *date, path + ".date", "must be a real date \"yyyy-MM-dd\"", error);
        } else {
            int64_t ago = 0;
            if (!daysAgo->AsInt64(&ago) || ago < 0 || ago > 3650)
                return Fail(source, *daysAgo, path + ".daysAgo", "must be 0..3650", error);
            LocalDateDaysAgo(static_cast<int>(ago), &day.year, &day.month, &day.day);
        }
        const JsonValue* sections = item.Find("sections");
        if (!sections || !sections->IsArray())
            return Fail(source, item, path + ".sections", "must be a list", error);
        for (size_t s = 0; s < sections->Items().size(); ++s) {
            const JsonValue& pair = sections->Items()[s];
            const std::string field = path + ".sections[" + std::to_string(s) + "]";
            int start = 0, end = 0;
            if (!pair.IsArray() || pair.Items().size() != 2 || !pair.Items()[0].IsString() ||
                !pair.Items()[1].IsString() || !ParseTime(pair.Items()[0].AsString(), &start) ||
                !ParseTime(pair.Items()[1].AsString(), &end))
                return Fail(source, pair, field, "must be [\"hh:mm:ss\", \"hh:mm:ss\"]", error);
            if (end <= start) return Fail(source, pair, field, "ends before it starts", error);
            // A section may begin exactly where the last one ended; the two stay separate entries.
            // Ascending order is thereby required of the world file, and NextRecordedSecond in the
            // stream depends on it.
            if (!day.sections.empty() && start < day.sections.back().second)
                return Fail(source, pair, field, "overlaps or precedes the section before it", error);
            day.sections.emplace_back(start, end);
        }
        // The comparison uses the resolved date, so an entry with "daysAgo" also collides with one
        // that names the same day by "date".
        for (const WorldRecordingDay& known : world->recordings) {
            if (SameDay(known, day.devId, day.channel, day.year, day.month, day.day))
                return Fail(source, item, path, "repeats a device channel and day", error);
        }
        world->recordings.push_back(std::move(day));
    }
    return true;
}

void AddDemoRecordings(World* world) {
    // A working week of each recorder's and camera's first channel: three days ago is missing, and
    // the sections of a day leave gaps for the moments the device did not record. Besides the long
    // stretches, a few short ones that an event started, which download in moments.
    const std::vector<std::pair<int, int>> daySections = {
        {0, 7 * 3600 + 30 * 60},
        {8 * 3600, 12 * 3600},
        {12 * 3600 + 10 * 60, 12 * 3600 + 12 * 60 + 30},
        {12 * 3600 + 20 * 60, 12 * 3600 + 21 * 60},
        {13 * 3600, 18 * 3600 + 45 * 60},
        {19 * 3600, kLastSecondOfDay}};
    const int now = LocalSecondOfDayNow();
    for (const WorldDevice& device : world->devices) {
        const uint8_t kind = device.Kind();
        if ((kind != 0x01 && kind != 0x02) || device.channels.empty()) continue;
        // Days are added from the oldest to today, leaving out the one three days back.
        for (int ago = 6; ago >= 0; --ago) {
            if (ago == 3) continue;
            WorldRecordingDay day;
            day.devId = device.id;
            LocalDateDaysAgo(ago, &day.year, &day.month, &day.day);
            for (const auto& section : daySections) {
                if (ago != 0) {
                    day.sections.push_back(section);
                } else if (section.first < now) {
                    day.sections.emplace_back(section.first, std::min(section.second, std::max(now, section.first + 1)));
                }
            }
            if (!day.sections.empty()) world->recordings.push_back(std::move(day));
        }
    }
}

namespace recordings {

void KeepAlarmRecording(World* world, const std::string& devId, int channel, int64_t alarmTime) {
    constexpr int kBefore = 30;
    constexpr int kAfter = 120;
    // A first entry would make an unlisted channel a listed one and confine its replays to this
    // single section, so such a channel is left alone.
    if (!Listed(*world, devId, channel)) return;
    const std::time_t at = static_cast<std::time_t>(alarmTime);
    std::tm local{};
    localtime_r(&at, &local);
    const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    const int second = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    WorldRecordingDay* kept = nullptr;
    for (WorldRecordingDay& d : world->recordings)
        if (SameDay(d, devId, channel, year, month, day)) kept = &d;
    if (!kept) {
        WorldRecordingDay fresh;
        fresh.devId = devId;
        fresh.channel = channel;
        fresh.year = year;
        fresh.month = month;
        fresh.day = day;
        // The pointer is taken after push_back, because growing the vector can move its elements
        // and would leave an earlier pointer dangling.
        world->recordings.push_back(std::move(fresh));
        kept = &world->recordings.back();
    }
    // The section stays within the alarm's own day: an alarm at 00:00:10 gets 0 to 130 and nothing
    // on the day before, one shortly before midnight ends at 86399.
    const int start = std::max(0, second - kBefore);
    const int end = std::min(kLastSecondOfDay, second + kAfter);
    if (start >= end) return;
    std::vector<std::pair<int, int>> sections = kept->sections;
    sections.emplace_back(start, end);
    // Sorting by start lets one pass merge everything, as a section can then only meet the last
    // merged one. With 28800 to 30600 present, an alarm at 30610 adds 30580 to 30730, and the two
    // become 28800 to 30730.
    std::sort(sections.begin(), sections.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& section : sections) {
        if (!merged.empty() && section.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, section.second);
        else
            merged.push_back(section);
    }
    kept->sections = std::move(merged);
}

// A day entry with an empty list of sections counts as well. Such a channel is listed, so
// PlanReplay refuses each start on it instead of allowing any time.
bool Listed(const World& world, const std::string& devId, int channel) {
    return std::any_of(world.recordings.begin(), world.recordings.end(), [&](const WorldRecordingDay& d) {
        return d.devId == devId && d.channel == channel;
    });
}

std::vector<WorldRecordingDay> DaysOfMonth(const World& world, const std::string& devId, int channel, int year,
                                           int month) {
    std::vector<WorldRecordingDay> days;
    for (const WorldRecordingDay& d : world.recordings) {
        if (d.devId == devId && d.channel == channel && d.year == year && d.month == month && !d.sections.empty())
            days.push_back(d);
    }
    std::sort(days.begin(), days.end(), [](const WorldRecordingDay& a, const WorldRecordingDay& b) {
        return a.day < b.day;
    });
    return days;
}

std::vector<std::pair<int, int>> SectionsOfDay(const World& world, const std::string& devId, int channel,
                                               int year, int month, int day) {
    for (const WorldRecordingDay& d : world.recordings) {
        if (SameDay(d, devId, channel, year, month, day)) return d.sections;
    }
    return {};
}

// The end is excluded: for a section from 28800 to 30600, second 30599 finds it and 30600 doesn't,
// unless the next section starts there. Callers recognise a miss by a negative first value.
std::pair<int, int> SectionAt(const World& world, const std::string& devId, int channel, int year, int month,
                              int day, int second) {
    for (const auto& section : SectionsOfDay(world, devId, channel, year, month, day)) {
        if (section.first <= second && second < section.second) return section;
    }
    return {-1, -1};
}

} // namespace recordings
} // namespace pembrook
