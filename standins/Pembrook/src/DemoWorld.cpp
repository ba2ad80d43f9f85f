/*
 * Fills a World with a fixed set of accounts, areas, devices, alarms, logs and payments for the
 * demo. Build makes the accounts and devices first, because the helpers then decorate whatever is
 * already in the lists or append to them, and their order decides which entries get which values.
 * The device order matters as well, since alarms and device bindings pick devices by index. Names
 * and ids are the same at every build, while the times of alarms, logs and payments are counted
 * back from the current time.
 */
#include "DemoWorld.h"

#include "RecordingWorld.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace pembrook {
namespace {

// The kind fills the top eight bits of the type word: Kind(0x02, 1) is 0x02000001. The low part
// must stay below 0x01000000 or it would run into the kind.
constexpr uint32_t Kind(uint8_t kind, uint32_t low = 0) { return (uint32_t(kind) << 24) | low; }
// The disk count of a recorder's information word (bits 12-15).
constexpr uint32_t Disks(int count) { return uint32_t(count) << 12; }

constexpr uint8_t kRecorder = 0x01;
constexpr uint8_t kCamera = 0x02;
constexpr uint8_t kFisheye = 0x40;
constexpr uint8_t kFisheyeB = 0x5F;
constexpr uint8_t kSmartHome = 0x5C;
constexpr uint8_t kAlarmHost = 0x60;
constexpr uint8_t kAlarmHostB = 0x62;
constexpr uint8_t kAlarmHostC = 0x82;
constexpr uint8_t kSensorHub = 0x81;
constexpr uint8_t kAccessControl = 0x83;

// Pads to four digits, so NVR26 and 1 give NVR260001. The buffer holds 31 characters, and snprintf
// cuts anything longer.
std::string Numbered(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%04d", prefix, n);
    return text;
}

// Channel names count from 1, while alarms name channels from 0. With zero channels the device
// gets no channel rows; fields not set here keep the defaults of WorldDevice until a helper fills
// them.
WorldDevice Device(const std::string& id, const std::string& name, uint32_t type, int area,
                   int channels, bool online = true) {
    WorldDevice device;
    device.id = id;
    device.name = name;
    device.typeWord = type;
    device.areaId = area;
    device.online = online;
    for (int c = 1; c <= channels; ++c) {
        WorldChannel channel;
        channel.name = "通道" + std::to_string(c);
        channel.analog = DefaultChannelAnalog();
        device.channels.push_back(channel);
    }
    return device;
}

// Leaves e-mail, contact and times unset; AddDemoAccounts fills them for the accounts that exist
// when it starts.
WorldAccount Login(const char* name, const char* password, const char* alias, int type, int area,
                   const std::string& rights) {
    WorldAccount account;
    account.name = name;
    account.password = password;
    account.alias = alias;
    account.userType = type;
    account.areaId = area;
    account.rights = rights;
    return account;
}

constexpr int64_t kJan2024 = 1704067200;  // 2024-01-01 00:00:00 UTC
constexpr int64_t kDay = 86400;

// Both numbers end in the same eight digits, 10000001 for n = 1. Callers use separate ranges of n
// so that contacts do not share a number.
WorldContact Contact(const std::string& name, int n, const std::string& address) {
    const std::string digits = std::to_string(10000000 + n);
    return {name, "139" + digits, "0755" + digits, address};
}

// Details for every account, and enough operations users for two pages of the account list.
void AddDemoAccounts(World* world) {
    // Runs before the accounts below are appended, so it touches only those Build has logged in by
    // then.
    for (WorldAccount& account : world->accounts) {
        account.email = account.name + "@example.com";
        account.contact1 = Contact("值班室", 1, "深圳市南山区科技园1号");
        account.createTime = kJan2024;
        // Ten years of 365 days, which ends a few days before 2034 because of the leap days.
        account.expireTime = kJan2024 + 3650 * kDay;
    }
    const char* const surnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄"};
    // Gives club01 to club40. The pre-distribution requests name these accounts as submitters, so
    // fewer of them would leave submitters without an account.
    for (int i = 1; i <= 40; ++i) {
        WorldAccount club;
        char name[16];
        std::snprintf(name, sizeof name, "club%02d", i);
        club.name = name;
        club.password = "123456";
        club.alias = "运营商" + std::to_string(i);
        club.userType = 3;
        // Areas 1 to 6 in turn: i = 6 gives 6 and i = 7 gives 1 again.
        club.areaId = 1 + (i - 1) % 6;
        club.rights = std::string(40, '1');
        club.email = club.name + "@example.com";
        club.contact1 = Contact(std::string(surnames[i % 8]) + "经理", i, "深圳市福田区" + std::to_string(i) + "号");
        // The shift by 3 gives the second contact another surname than the first, and 101 to 140
        // keeps its numbers apart from 1 to 40.
        club.contact2 = Contact(std::string(surnames[(i + 3) % 8]) + "主管", 100 + i, "广州市天河区");
        club.remarks = i % 5 == 0 ? "重点客户" : "";
        club.createTime = kJan2024 + i * kDay;
        club.expireTime = club.createTime + 3 * 365 * kDay;
        club.score = 1000 + i * 10;
        club.smsCount = 100 + i;
        world->accounts.push_back(club);
    }
    // The device administration names alarm02, terminal02, retail01 and retail02 as owners or
    // bound users, so these rows must stay in step with it.
    const struct {
        const char* name;
        const char* alias;
        int type;
        bool weChat;
    } others[] = {
        {"alarm02", "接警员二", 4, false},  {"terminal02", "终端用户二", 5, true},
        {"tester01", "测试员一", 7, false}, {"maint01", "维护员一", 8, false},
        {"retail01", "散户一", 9, true},    {"retail02", "散户二", 9, false},
    };
    // Contact numbers 200 to 205 stay clear of the clubs' numbers. The same counter picks the
    // area: 200 % 6 is 2, so the first of these accounts lands in area 3.
    int n = 200;
    for (const auto& other : others) {
        WorldAccount account;
        account.name = other.name;
        account.password = "123456";
        account.alias = other.alias;
        account.userType = other.type;
        account.areaId = 1 + n % 6;
        account.rights = std::string(32, '1');
        account.email = account.name + "@example.com";
        account.contact1 = Contact("联系人" + std::to_string(n), n, "深圳市宝安区");
        account.createTime = kJan2024 + n * kDay;
        account.expireTime = account.createTime + 2 * 365 * kDay;
        account.weChatBound = other.weChat;
        world->accounts.push_back(account);
        ++n;
    }
}

// What the alarm dialogs show of a device's account beyond the device administration's fields: a
// second contact, remarks, and a few terms of service that ended in the last months.
void AddDeviceAccounts(World* world, int64_t now) {
    const char* const owners[] = {"张伟", "王芳", "李强", "赵敏", "陈静", "刘洋"};
    // Build calls this after the devices waiting for a batch were appended, so they get these
    // fields too.
    for (size_t i = 0; i < world->devices.size(); ++i) {
        WorldDevice& d = world->devices[i];
        const int n = static_cast<int>(i);
        // Numbers from 400 up lie between the first contacts of the devices, from 300, and those
        // of the requests, from 500.
        d.contact2 = Contact(std::string(owners[(i + 2) % 6]), 400 + n, "深圳市福田区");
        d.remarks = i % 4 == 0 ? "夜间重点布防" : "";
        // Takes devices 3, 10, 17 and so on. Device 3 was created 123 days ago and expired 4 days
        // ago. This replaces the times set by the device administration, so it has to run after
        // it.
        if (i % 7 == 3) {
            // Expired: created some months ago, the term ended days ago.
            d.createTime = now - (120 + n) * kDay;
            d.expireTime = now - (1 + n % 20) * kDay;
        }
    }
}

// The platform's log of the last days: devices going off and on line, logins of every kind of
// user, and the payments of the operations users.
void AddDemoLogs(World* world, int64_t now) {
    int n = 0;
    for (const WorldDevice& d : world->devices) {
        // The counter n runs on across devices and spreads the hours. The first device goes off 1,
        // 22 and 43 hours ago.
        for (int k = 0; k < 3; ++k, ++n) {
            // At least one hour back, so the return 600 seconds later still lies in the past.
            const int64_t off = now - (k * 20 + n % 17 + 1) * 3600;
            world->logs.push_back({6, d.id, d.name, off, 221049, n % 4, "10.0.0." + std::to_string(10 + n % 200)});
            world->logs.push_back({6, d.id, d.name, off + 600, 221048, n % 4, "10.0.0." + std::to_string(10 + n % 200)});
        }
    }
    const int events[] = {221000, 221001, 221050, 221051, 221052, 221053};
    n = 0;
    for (const WorldAccount& account : world->accounts) {
        // Two entries for each account of type 3, 4 or 5; the others get none.
        if (account.userType < 3 || account.userType > 5) continue;
        // The second entry lies a further day back: the first account gets one from 1 hour ago and
        // one from 26 hours ago.
        for (int k = 0; k < 2; ++k, ++n) {
            world->logs.push_back({account.userType, account.name, account.alias,
                                   now - (n % 30 + 1) * 3600 - k * 86400, events[n % 6], n % 4,
                                   "192.168.1." + std::to_string(20 + n % 200)});
        }
    }
    n = 0;
    for (const WorldAccount& account : world->accounts) {
        if (account.userType != 3) continue;
        // Spreads the payments over about three days: n = 4 gives 5 hours plus one day, 29 hours
        // ago.
        const int64_t paid = now - (n % 20 + 1) * 3600 - (n % 3) * kDay;
        world->payments.push_back({account.name, account.alias, 500 + 100 * (n % 10), paid, paid,
                                   paid + 365 * kDay, "admin", "超级管理员"});
        ++n;
    }
}

// Device accounts for every device, two devices of terminal02 bound to two users, devices waiting
// under the root node for a batch, and pre-distribution requests for two pages of the list.
void AddDemoDeviceAdministration(World* world) {
    int n = 0;
    // Covers the devices Build has made so far. The NEW26 devices are appended afterwards and get
    // only the fields set in their own loop.
    for (WorldDevice& device : world->devices) {
        device.password = "123456";
        device.email = "device@example.com";
        device.contact1 = Contact("值班室", 300 + n, "深圳市南山区科技园1号");
        device.location = "深圳市南山区";
        device.createTime = kJan2024 + n * kDay;
        device.expireTime = kJan2024 + 3650 * kDay;
        device.serviceType = 1 + n % 3;
        ++n;
    }
    // Indexes 6 and 7 are the first two single cameras, IPC260007 and IPC260008, because six
    // recorders come before them. At least eight devices must exist here, as the index is not
    // checked.
    for (int i : {6, 7}) {
        WorldDevice& device = world->devices[static_cast<size_t>(i)];
        device.owner = "terminal02";
        device.boundUsers = {"alarm02", "retail01"};
    }
    // On no list until a batch places them in an area; two are offline, one is owned already.
    for (int i = 1; i <= 12; ++i) {
        WorldDevice device = Device(Numbered("NEW26", i), "新设备" + std::to_string(i), Kind(kCamera, 1), 0, 1,
                                    i != 5 && i != 11);
        device.lists = 0;
        device.password = "123456";
        if (i == 12) device.owner = "terminal02";
        world->devices.push_back(device);
    }
    const char* const owners[] = {"terminal", "terminal02", "retail01", "retail02"};
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (int i = 0; i < 33; ++i) {
        _PREDISTRIBUTIONDEV request;
        // Zeroes the plain record, so fields not set below and the rest of each text are zero.
        std::memset(&request, 0, sizeof request);
        _ADDNEWACCOUNTINFO& account = request.account;
        account.accountType = 6;
        // Mostly devices waiting for a batch; every eleventh names a device the platform does not know.
        const std::string devId = i % 11 == 10 ? Numbered("XXX26", i) : Numbered("NEW26", 1 + i % 11);
        // i = 0 to 9 name NEW260001 to NEW260010 and i = 10 names XXX260010; i = 11 starts again
        // at NEW260001. Each of the ten is thus requested three times, and NEW260011 and NEW260012
        // not at all.
        std::snprintf(account.accountId, sizeof account.accountId, "%s", devId.c_str());
        std::snprintf(account.password, sizeof account.password, "%s", "123456");
        std::snprintf(account.alias, sizeof account.alias, "预分配设备%d", i + 1);
        account.expireTime = now + 365 * kDay;
        account.areaId = 1 + i % 6;
        std::snprintf(account.email, sizeof account.email, "owner%d@example.com", i + 1);
        const WorldContact contact = Contact("联系人" + std::to_string(i + 1), 500 + i, "深圳市福田区");
        std::snprintf(account.contact1.name, sizeof account.contact1.name, "%s", contact.name.c_str());
        std::snprintf(account.contact1.mobile, sizeof account.contact1.mobile, "%s", contact.mobile.c_str());
        std::snprintf(account.contact1.phone, sizeof account.contact1.phone, "%s", contact.phone.c_str());
        std::snprintf(account.contact1.address, sizeof account.contact1.address, "%s", contact.address.c_str());
        account.serviceType = 1 + i % 3;
        std::snprintf(account.location, sizeof account.location, "%s", "深圳市");
        account.latitude = 22.5 + i * 0.001;
        account.longitude = 113.9 + i * 0.001;
        std::snprintf(account.ownerId, sizeof account.ownerId, "%s", owners[i % 4]);
        request.operationRight = static_cast<uint8_t>(i % 2);
        // The 33 requests come from club01 to club33.
        std::snprintf(request.submitter, sizeof request.submitter, "club%02d", 1 + i % 40);
        // Later requests are newer: the first was submitted 33 hours ago, the last one hour ago.
        request.submitTime = now - (33 - i) * 3600;
        request.requestId = 1001 + i;
        world->predistributions.push_back(request);
    }
}

} // namespace

World DemoWorld::Build() {
    World world;
    world.source = "demo world";

    // Rights texts reach position 68, the last right the pages test.
    constexpr size_t kRightsLength = 69;
    const std::string allRights(kRightsLength, '1');
    // The operator has ones at positions 0 to 31 and the terminal user at 0 to 15; zeros fill both
    // up to the full length, so every position can be read.
    world.accounts = {
        Login("admin", "123456", "超级管理员", 1, 0, allRights),
        Login("operator", "654321", "接警员", 4, 2, std::string(32, '1') + std::string(kRightsLength - 32, '0')),
        Login("terminal", "888888", "终端用户", 5, 3, std::string(16, '1') + std::string(kRightsLength - 16, '0')),
    };
    AddDemoAccounts(&world);

    // The ids run from 1 to 6 without a gap, which formulas such as 1 + i % 6 rely on. Area 0 is
    // not in the list and marks a device outside every area.
    world.areas = {
        {1, 0, "总部", kAllDeviceLists},   {2, 1, "一号楼", kAllDeviceLists},
        {3, 1, "二号楼", kAllDeviceLists}, {4, 0, "分部", kAllDeviceLists},
        {5, 4, "仓库", kAllDeviceLists},   {6, 4, "停车场", kAllDeviceLists},
    };

    // One serial runs through all prefixes, so in this function a device's number is its index
    // plus 1: the first fisheye camera is FEC260019 at index 18. A device inserted in between
    // shifts every later index and breaks the alarm table.
    int serial = 1;
    // Recorders of 4, 8 and 16 channels, H.264 and H.265.
    for (int i = 0; i < 6; ++i) {
        const int channels = i % 3 == 0 ? 4 : (i % 3 == 1 ? 8 : 16);
        // The low part holds disks and channels: 4 channels with one disk give 0x1004, 16 channels
        // with two disks 0x2010. The fifth recorder is offline.
        WorldDevice d = Device(Numbered("NVR26", serial++), "录像机" + std::to_string(i + 1),
                               Kind(kRecorder, Disks(channels == 16 ? 2 : 1) | uint32_t(channels)), 2 + i % 5,
                               channels, i != 4);
        // The codec changes every recorder and the channel count repeats every three, so 4, 8 and
        // 16 channels each occur with both codecs.
        d.codec = i % 2 ? "H.265" : "H.264";
        d.hasSound = i % 2 == 0;
        d.latitude = 22.54 + i * 0.01;
        d.longitude = 113.93 + i * 0.01;
        world.devices.push_back(d);
    }
    // Single cameras.
    for (int i = 0; i < 12; ++i) {
        // Two cameras in each area; those with i = 3 and i = 8 are offline.
        WorldDevice d = Device(Numbered("IPC26", serial++), "摄像机" + std::to_string(i + 1),
                               Kind(kCamera, 1), 1 + i % 6, 1, i % 5 != 3);
        d.codec = i % 3 == 2 ? "H.265" : "H.264";
        d.hasSound = i % 2 == 1;
        d.connText1 = "p2p" + std::to_string(i);
        d.latitude = 22.50 + i * 0.005;
        d.longitude = 113.90 + i * 0.005;
        world.devices.push_back(d);
    }
    // Fisheye cameras of both kinds.
    for (int i = 0; i < 4; ++i) {
        WorldDevice d = Device(Numbered("FEC26", serial++), "鱼眼摄像机" + std::to_string(i + 1),
                               Kind(i % 2 ? kFisheyeB : kFisheye, 1), 2 + i, 1);
        d.hasSound = true;
        // Preset points bound to the camera's zones, spread over the picture: two replies' worth.
        const struct {
            int x, y;
        } places[] = {{60, 60}, {300, 70}, {190, 190}, {70, 310}, {320, 320}};
        for (int p = 0; p < 5; ++p) {
            WorldPreset preset;
            // Taking the id from the device's own counter leaves the counter past the used ids, so
            // it can supply the next free one.
            preset.id = d.nextPresetId++;
            preset.name = "预置点" + std::to_string(p + 1);
            preset.x = places[p].x;
            preset.y = places[p].y;
            preset.remark = "防区" + std::to_string(p + 1) + "的画面";
            // The zone of the same number is added two lines below, so each preset points to a
            // zone the device has.
            preset.zone = p + 1;
            d.presets.push_back(preset);
            d.zones.push_back({p + 1, "防区" + std::to_string(p + 1)});
        }
        world.devices.push_back(d);
    }
    // Alarm hosts with zones and arm states.
    const uint8_t hostKinds[] = {kAlarmHost, kAlarmHostB, kAlarmHostC, kAlarmHost, kAlarmHostB};
    for (int i = 0; i < 5; ++i) {
        // The third host is offline. Hosts have no channels, which is why their alarms carry
        // channel -1.
        WorldDevice d = Device(Numbered("ALH26", serial++), "报警主机" + std::to_string(i + 1),
                               Kind(hostKinds[i]), 1 + i, 0, i != 2);
        // Gives 0, 1, 2, 3 and 0 again, so each of the four values occurs.
        d.armState = i % 4;
        for (int z = 1; z <= 8; ++z) d.zones.push_back({z, "防区" + std::to_string(z)});
        d.latitude = 22.53 + i * 0.007;
        d.longitude = 113.95 - i * 0.006;
        // Two floors of the site, with the first four zones placed on them.
        d.logicAreas = {{0, "一楼", ""}, {1, "二楼", ""}};
        for (int z = 0; z < 4; ++z) {
            _RELATEIPC zone{};
            // Counts from 0 here, while the zone's name and the device's zone list count from 1.
            zone.nZone = static_cast<int16_t>(z);
            const std::string name = "防区" + std::to_string(z + 1);
            // Copies no terminator: the zeros from zone{} end the text, so the name must be
            // shorter than szName.
            std::copy(name.begin(), name.end(), zone.szName);
            zone.byRelateNo = 255;
            // Zones 0 and 1 go to the first floor listed, 2 and 3 to the second, each pair at x =
            // 40 and x = 120.
            zone.nLogicArea = z / 2;
            zone.nPosX = 40 + 80 * (z % 2);
            zone.nPosY = 60;
            zone.nDetectorType = z;
            d.logicZones.push_back(zone);
        }
        world.devices.push_back(d);
    }
    // Devices without channel rows, and an access-control device.
    {
        WorldDevice home = Device(Numbered("SMH26", serial++), "智能家居1", Kind(kSmartHome), 3, 0);
        SmartHomeWorld smart;
        smart.areas = {{1, 1, "客厅"}, {2, 3, "主卧"}};
        // Switches are device type 0: a device lists its switches first and ends them with another type.
        SmartHomeSwitch hall{1, 0, 1, "客厅开关", 0, false, {{"吊灯", 1}, {"筒灯", 2}, {"灯带", 2}}};
        SmartHomeSwitch bedroom{2, 0, 2, "卧室开关", 30, true, {}};
        for (const char* gang : {"主灯", "台灯", "夜灯", "窗帘", "空调"}) bedroom.gangs.push_back({gang, 2});
        smart.switches = {hall, bedroom};
        // This stores a copy, so the switches must be complete before it.
        home.smartHome = smart;
        world.devices.push_back(home);
    }
    world.devices.push_back(Device(Numbered("SEN26", serial++), "传感器1", Kind(kSensorHub), 5, 0));
    world.devices.push_back(
        Device(Numbered("ACD26", serial++), "门禁1", Kind(kAccessControl, 2), 6, 2));
    // A device outside every area.
    world.devices.push_back(Device(Numbered("IPC26", serial++), "未分区摄像机", Kind(kCamera, 1), 0, 1));
    // Recorders of each kind the video pages tell apart: hybrid recorders whose upper channels take
    // IP cameras (feature bit 0x400), network recorders whose every channel does, a coaxial one,
    // and two that store frame rates differently.
    const struct {
        const char* prefix;
        const char* name;
        uint8_t kind;
        uint32_t features;
        int channels;
    } recorders[] = {
        {"HVR26", "混合录像机1", 0x56, 0x400, 8}, {"HVR26", "混合录像机2", 0x57, 0x400, 9},
        {"HVR26", "混合录像机3", 0x58, 0, 4},     {"HVR26", "混合录像机4", 0x58, 0x400, 8},
        {"NVR26", "网络录像机1", 0x5A, 0, 4},     {"NVR26", "网络录像机2", 0x5B, 0, 4},
        {"AHD26", "同轴录像机1", 0x5C, 0, 4},     {"DVR26", "录像机7", 0x52, 0, 8},
        {"DVR26", "录像机8", 0x54, 0, 4},
    };
    int area = 2;
    for (const auto& r : recorders) {
        // The parts use separate bits and can be joined with OR: kind 0x56, one disk, 0x400 and 8
        // channels give 0x56001408.
        WorldDevice d = Device(Numbered(r.prefix, serial++), r.name,
                               Kind(r.kind, Disks(1) | r.features | uint32_t(r.channels)), area, r.channels);
        // Only the recorder with nine channels goes without sound.
        d.hasSound = r.channels % 2 == 0;
        // Wraps after 6 to 1, so the nine recorders take areas 2 to 6, then 1 to 4.
        area = area % 6 + 1;
        world.devices.push_back(d);
    }

    // Needs all devices above in place, and must come before AddDeviceAccounts, whose expired
    // terms it would otherwise overwrite.
    AddDemoDeviceAdministration(&world);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    AddDeviceAccounts(&world, now);

    // Alarms the platform already keeps: a few of the last hours, most unread, and unread ones of
    // the last days, so that the alarm gauge shows counts from the first login; some picked up or
    // processed, with pictures and recordings.
    const struct {
        // Index into world.devices: 0 and 1 are recorders, 7 and 9 single cameras, 18 to 21
        // fisheye cameras, and 22 the first alarm host.
        int device;
        int64_t secondsAgo;
        int state;
        const char* code;
        // Counts from 0; -1 when the alarm names no channel.
        int channel;
        int zone;
        bool picture;
        bool record;
    } alarms[] = {{18, 5 * 60, 3, "1130", 0, 3, true, true},     {19, 20 * 60, 3, "1110", 0, 1, true, false},
                  {0, 45 * 60, 0, "1120", 2, 0, false, true},    {22, 90 * 60, 3, "1134", -1, 5, true, false},
                  {7, 2 * 3600, 2, "1301", 0, 0, false, false},  {20, 26 * 3600, 3, "1130", 0, 2, true, true},
                  {1, 2 * 86400, 3, "1131", 1, 4, false, false}, {21, 3 * 86400, 3, "3401", -1, 0, false, false},
                  {9, 6 * 86400, 1, "1401", -1, 0, false, false}};
    int alarmSerial = 1;
    for (const auto& entry : alarms) {
        WorldAlarm alarm;
        alarm.key = "D" + std::to_string(alarmSerial++);
        // The index is used unchecked, so each row must match a device built above.
        alarm.devId = world.devices[static_cast<size_t>(entry.device)].id;
        alarm.time = now - entry.secondsAgo;
        alarm.state = entry.state;
        alarm.eventCode = entry.code;
        alarm.channel = entry.channel;
        alarm.zone = entry.zone;
        // Zone 0 means no zone and leaves the name empty.
        alarm.zoneName = entry.zone ? "防区" + std::to_string(entry.zone) : std::string();
        alarm.withPicture = entry.picture;
        alarm.hasRecord = entry.record;
        alarm.colorClass = entry.state == 3 ? 9 : 0;
        // State 1 has a taker only. State 2 was taken first and then processed, so it gets the
        // handler below as well.
        if (entry.state == 1 || entry.state == 2) {
            alarm.takerId = "admin";
            alarm.takerName = "超级管理员";
            alarm.takeTime = alarm.time + 120;
            alarm.opinion = entry.state == 2 ? "已派保安到场, 系误报" : "已通知业主";
        }
        if (entry.state == 2) {
            alarm.handlerId = "admin";
            alarm.handlerName = "超级管理员";
            // Processed 15 minutes after the alarm and 13 after the pick-up. The only row in state
            // 2 is two hours old, so this is still in the past.
            alarm.handleTime = alarm.time + 900;
        }
        world.alarms.push_back(std::move(alarm));
    }
    // Writes entries for the devices and accounts it finds, so both lists must be complete by now.
    AddDemoLogs(&world, now);
    AddDemoRecordings(&world);
    // Of the table's alarms, D1, D3 and D6 have a recording. A channel of -1 would count as
    // channel 0. The call gets the whole world while this loop walks its alarms, so it must not
    // add or remove any.
    for (const WorldAlarm& alarm : world.alarms)
        if (alarm.hasRecord)
            recordings::KeepAlarmRecording(&world, alarm.devId, std::max(0, alarm.channel), alarm.time);
    return world;
}

} // namespace pembrook
