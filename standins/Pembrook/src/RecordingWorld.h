#pragma once
#include <string>
#include <utility>
#include <vector>

#include "World.h"

namespace pembrook {

class JsonValue;

// "recordings": what the devices keep on their disks, one entry per device channel and day:
//   {"device": "NVR0001", "channel": 0, "date": "2026-12-17", "sections": [["08:00:00", "09:30:00"]]}
// "daysAgo": 2 may stand for "date", so that a world always has recent days. Sections run from
// their start up to, not including, their end, within the day, and must not overlap.
bool ReadRecordings(const JsonValue& root, const std::string& source, World* world, std::string* error);

// The built-in world's recordings: a week of the recorders' and cameras' first channels, with a day
// missing and gaps between the sections of each day; today's end at the moment of building.
void AddDemoRecordings(World* world);

// Queries of the recordings, all by the device's id in UTF-8.
namespace recordings {

// An alarm marked as recorded has its recording: a device channel that lists recordings gets a
// section from a little before to a little after the alarm's time (merged with the sections of
// that day). A channel that lists none replays at any time already.
void KeepAlarmRecording(World* world, const std::string& devId, int channel, int64_t alarmTime);

// Whether the world lists any recording of this device channel.
bool Listed(const World& world, const std::string& devId, int channel);
// The days of one month with at least one section, in date order.
std::vector<WorldRecordingDay> DaysOfMonth(const World& world, const std::string& devId, int channel,
                                           int year, int month);
// The sections of one day; empty when none.
std::vector<std::pair<int, int>> SectionsOfDay(const World& world, const std::string& devId, int channel,
                                               int year, int month, int day);
// The section holding the second of that day, or (-1, -1).
std::pair<int, int> SectionAt(const World& world, const std::string& devId, int channel, int year, int month,
                              int day, int second);

} // namespace recordings
} // namespace pembrook
