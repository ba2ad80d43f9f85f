#pragma once
#include <cstdint>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Ostrel/OstrelRecords.h"
#include "ParamStore.h"

namespace pembrook {

// The simulated platform's data: accounts, the area tree and the devices behind it. Texts are
// UTF-8 here; records built from them carry ids in GBK and names in UTF-8.
struct WorldContact {
    std::string name;
    std::string mobile;
    std::string phone;
    std::string address;
};

struct WorldAccount {
    std::string name;
    std::string password;
    std::string alias;
    int userType = 1;
    int areaId = 0;
    std::string rights;  // rights text handed out by the rights query
    std::string weChatCode;  // non-empty: the login waits for this WeChat check code
    bool pushServerFirst = false;  // the login result comes from the push server first (type 2)
    // The rest of the account record.
    std::string email;
    WorldContact contact1;
    WorldContact contact2;
    std::string remarks;
    int64_t createTime = 0;  // seconds since 1970
    int64_t expireTime = 0;
    bool weChatBound = false;
    int score = 0;     // operations points of a type 3 account
    int smsCount = 0;  // SMS count of a type 3 account
};

// Device list types (0 bound .. 6 shared by the account) a record belongs to, one bit each.
constexpr uint8_t kAllDeviceLists = 0x7F;

struct WorldArea {
    int id = 0;
    int parentId = 0;  // 0 for a top-level area
    std::string name;
    uint8_t lists = kAllDeviceLists;

    bool InList(int listType) const {
        return listType >= 0 && listType < 7 && ((lists >> listType) & 1);
    }
};

struct WorldChannel {
    std::string name;
    _CHANNEL_ANALOG analog{};
};

// Bytes the world file sets in a parameter block over what the device starts with.
struct WorldParamPatch {
    int type = 0;
    size_t at = 0;
    std::vector<uint8_t> bytes;
};

struct WorldZone {
    int number = 0;
    std::string name;
};

// A logic area of a device (a named part of a site with a picture) and the zones placed on it.
// Zones keep the record as the client sent it, so what it carries unchanged comes back unchanged.
struct WorldLogicArea {
    int number = 0;
    std::string name;
    std::string picUrl;
};

// A fisheye preset point: a place on the 420 x 420 view, bound to an alarm zone.
struct WorldPreset {
    int id = 0;
    std::string name;
    int x = 0;
    int y = 0;
    std::string remark;
    int zone = -1;  // kept as the byte it travels as, read back signed
};

// A smart-home device's areas and switches; names are UTF-8, statuses 1 on and 2 off.
struct SmartHomeArea {
    int number = 0;
    int type = 0;
    std::string name;
};
struct SmartHomeGang {
    std::string name;
    int status = 2;
};
struct SmartHomeSwitch {
    int number = 0;
    int type = 0;
    int area = 0;
    std::string name;
    int openDelay = 0;
    bool autoClose = false;
    std::vector<SmartHomeGang> gangs;
};
struct SmartHomeWorld {
    std::vector<SmartHomeArea> areas;
    std::vector<SmartHomeSwitch> switches;
};

struct WorldDevice {
    std::string id;
    uint8_t lists = kAllDeviceLists;
    std::string name;
    uint32_t typeWord = 0;  // device kind in the top byte
    int areaId = 0;
    bool online = true;
    std::vector<WorldChannel> channels;
    bool hasSound = false;
    std::string codec = "H.264";  // "H.264" or "H.265"
    int armState = 0;             // ArmStateValue of sub-system 1
    std::string connText1;
    std::string connText2;
    std::vector<WorldZone> zones;
    int serviceType = 0;
    double latitude = 0;
    double longitude = 0;
    std::vector<WorldLogicArea> logicAreas;
    std::vector<_RELATEIPC> logicZones;  // at most one per zone number, in the order stored
    // The device account: the owner a distribution gave the device and what it said of it.
    std::string owner;  // account name; empty while the device is not distributed
    int ownerRight = 0;  // 0 advanced (may configure the device remotely), 1 normal
    std::string password;
    std::string email;
    WorldContact contact1;
    WorldContact contact2;
    std::string remarks;
    std::string location;
    int64_t createTime = 0;  // seconds since 1970
    int64_t expireTime = 0;
    bool isPublic = false;
    std::vector<std::string> boundUsers;  // accounts the owner's device is bound to
    std::vector<WorldPreset> presets;
    int nextPresetId = 1;
    std::vector<WorldParamPatch> paramPatches;
    std::optional<SmartHomeWorld> smartHome;

    bool InList(int listType) const {
        return listType >= 0 && listType < 7 && ((lists >> listType) & 1);
    }
    uint8_t Kind() const { return static_cast<uint8_t>(typeWord >> 24); }
    bool IsAlarmHost() const { return Kind() == 0x60 || Kind() == 0x62 || Kind() == 0x82; }
};

// One alarm the platform keeps: the pushed ones and those a world file lists, with how it was
// handled. The alarm counts and the alarm log are answered from these.
struct WorldAlarm {
    std::string key;    // the alarm's id text
    std::string devId;
    int64_t time = 0;   // seconds since 1970
    int state = 3;      // 0 not processed, 1 processing, 2 processed, 3 unread
    // What the alarm record carries (a world-file alarm has its record made from these).
    std::string eventCode = "1130";
    int channel = -1;  // -1: none; else the camera channel whose recording shows the alarm
    int zone = 0;
    std::string zoneName;
    int partition = 0;
    std::string pictureName;  // addresses separated by ";"; empty: none
    bool withPicture = false;  // the picture service holds a picture named after the key
    bool hasRecord = false;
    int colorClass = 0;
    std::string details;
    // The handling: who picked the alarm up and who processed it, when, and the opinion.
    std::string takerId;
    std::string takerName;
    int64_t takeTime = 0;
    std::string handlerId;
    std::string handlerName;
    int64_t handleTime = 0;
    std::string opinion;
    // The rest of a pushed record, so that the log gives back what was pushed.
    std::string eventText;
    std::string timeText;  // empty: the alarm time in local time
    std::string linkedDevId;
    int linkedChannel = 0;
};

// The recordings a device keeps for one channel on one day: sections as seconds of the day, each
// from its start up to, not including, its end, in time order and apart.
struct WorldRecordingDay {
    std::string devId;
    int channel = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    std::vector<std::pair<int, int>> sections;
};

// One entry of the platform's on/off-line and login log.
struct WorldLogEntry {
    int subject = 6;         // AccountType of the one logged: 6 device, 3 to 5 users
    std::string id;          // device id or account name
    std::string name;
    int64_t time = 0;        // seconds since 1970
    int event = 221048;      // LogEventTextTable code
    int networkType = 0;     // NetworkTypeTextTable code
    std::string ip;
};

// One payment of an operations user.
struct WorldPayment {
    std::string userId;
    std::string userName;
    int amount = 0;
    int64_t time = 0;
    int64_t periodStart = 0;
    int64_t periodEnd = 0;
    std::string operatorId;
    std::string operatorName;
};

struct World {
    std::string source;  // file name, or "demo world"
    std::vector<WorldAccount> accounts;
    std::vector<WorldArea> areas;  // parents before children
    std::vector<WorldDevice> devices;
    std::vector<WorldAlarm> alarms;
    std::vector<WorldLogEntry> logs;
    std::vector<WorldPayment> payments;
    std::vector<WorldRecordingDay> recordings;
    // Pre-distribution requests as the platform keeps them, in the order submitted.
    std::vector<_PREDISTRIBUTIONDEV> predistributions;
    int checkCode = 123456;  // the code every SMS check-code request "sends"
    std::set<std::string> checkCodesSent;  // accounts with a code sent and not yet used
    std::vector<uint8_t> lastRegistration;
    ParamStore params;  // the devices' parameter blocks and command replies
    // The built-in world chosen at start pushes on a schedule (DemoPushSchedule); a world that a
    // test loads never does.
    bool scheduledPushes = false;  // bytes of the last sign-up or reset record received

    const WorldAccount* FindAccount(const std::string& name) const;
    WorldAccount* FindAccount(const std::string& name);
    WorldDevice* FindDevice(const std::string& id);
    const WorldDevice* FindDevice(const std::string& id) const;
    WorldAlarm* FindAlarm(const std::string& key);
    WorldArea* FindArea(int id);
    // One more than the highest id; 0 when the highest is INT32_MAX.
    int NextAreaId() const;
};

// Picture settings a channel starts with and returns to on reset.
_CHANNEL_ANALOG DefaultChannelAnalog();

} // namespace pembrook
