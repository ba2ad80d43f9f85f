#pragma once
#include <string>

#include "Ostrel/OstrelRecords.h"
#include "Pembrook/PembrookControl.h"
#include "World.h"

namespace pembrook {

// Fills the wire records from the world. Ids are written in GBK, names in UTF-8. A world that
// loaded has texts that fit; the alarm texts of a push are checked here.
class RecordBuilder {
public:
    static void Area(const WorldArea& area, int total, int index, _AREA_NODE* node);
    static void Device(const WorldDevice& device, int total, int index, _DEVICE_NODE* node);
    // The device's account record; ownerName is the alias of the owner account, when it has one.
    static void DeviceAccount(const WorldDevice& device, _ADDNEWACCOUNTINFO* account,
                              const std::string& ownerName = std::string());
    // A user account, texts in UTF-8; the tail after offset 3200 is written for type 3 only.
    static void Account(const WorldAccount& world, _ADDNEWACCOUNTINFO* account);
    // False with *error set when a text does not fit its field.
    // ownerName: the alias of the device's owner account, for the account record inside.
    static bool Alarm(const WorldDevice& device, const AlarmPush& push, const std::string& alarmKey,
                      _ALARM_INFO* alarm, std::string* error, const std::string& ownerName = std::string());
    static void AlarmHostStatus(const WorldDevice& device, const int states[4],
                                _ALARMHOST_STATUS_INFO* status);
    static std::string JoinedChannelNames(const WorldDevice& device);
};

} // namespace pembrook
