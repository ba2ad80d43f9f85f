#pragma once
#include <map>
#include <string>
#include <vector>

namespace pembrook {

// What one simulated alarm host keeps: its settings as typed texts ("S32,0,255|30"), in the bytes
// they travel as (GBK; the GPRS access point name in UTF-8).
//  - records: the fields of a setting by name ("Sys" -> "InDelay"); a keyed setting keeps one
//    record per key under "<setting>/<key>" ("Sendby/1100");
//  - lines: the lines of a setting's list in position order, each its fields by name.
struct AlarmHostSettings {
    using Fields = std::map<std::string, std::string>;
    std::map<std::string, Fields> records;
    std::map<std::string, std::vector<Fields>> lines;
};

// The settings a host starts with; the world file's "alarmHost" member of a device replaces them
// setting by setting.
AlarmHostSettings DefaultAlarmHostSettings(const std::string& gbkDevId);

}  // namespace pembrook
