#include "DemoWorld.h"

#include <algorithm>
#include <cstdio>

namespace pembrook {
namespace {

constexpr uint32_t Kind(uint8_t kind, uint32_t low = 0) { return (uint32_t(kind) << 24) | low; }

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

std::string Numbered(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%04d", prefix, n);
    return text;
}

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

} // namespace

World DemoWorld::Build() {
    World world;
    world.source = "demo world";

    const std::string allRights(64, '1');
    world.accounts = {
        {"admin", "123456", "超级管理员", 1, 0, allRights, ""},
        {"operator", "654321", "接警员", 4, 2, std::string(32, '1') + std::string(32, '0'), ""},
        {"terminal", "888888", "终端用户", 5, 3, std::string(16, '1') + std::string(48, '0'), ""},
    };

    world.areas = {
        {1, 0, "总部", kAllDeviceLists},   {2, 1, "一号楼", kAllDeviceLists},
        {3, 1, "二号楼", kAllDeviceLists}, {4, 0, "分部", kAllDeviceLists},
        {5, 4, "仓库", kAllDeviceLists},   {6, 4, "停车场", kAllDeviceLists},
    };

    int serial = 1;
    // Recorders of 4, 8 and 16 channels, H.264 and H.265.
    for (int i = 0; i < 6; ++i) {
        const int channels = i % 3 == 0 ? 4 : (i % 3 == 1 ? 8 : 16);
        WorldDevice d = Device(Numbered("NVR26", serial++), "录像机" + std::to_string(i + 1),
                               Kind(kRecorder, channels), 2 + i % 5, channels, i != 4);
        d.codec = i % 2 ? "H.265" : "H.264";
        d.hasSound = i % 2 == 0;
        d.latitude = 22.54 + i * 0.01;
        d.longitude = 113.93 + i * 0.01;
        world.devices.push_back(d);
    }
    // Single cameras.
    for (int i = 0; i < 12; ++i) {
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
        world.devices.push_back(d);
    }
    // Alarm hosts with zones and arm states.
    const uint8_t hostKinds[] = {kAlarmHost, kAlarmHostB, kAlarmHostC, kAlarmHost, kAlarmHostB};
    for (int i = 0; i < 5; ++i) {
        WorldDevice d = Device(Numbered("ALH26", serial++), "报警主机" + std::to_string(i + 1),
                               Kind(hostKinds[i]), 1 + i, 0, i != 2);
        d.armState = i % 4;
        for (int z = 1; z <= 8; ++z) d.zones.push_back({z, "防区" + std::to_string(z)});
        d.latitude = 22.53 + i * 0.007;
        d.longitude = 113.95 - i * 0.006;
        // Two floors of the site, with the first four zones placed on them.
        d.logicAreas = {{0, "一楼", ""}, {1, "二楼", ""}};
        for (int z = 0; z < 4; ++z) {
            _RELATEIPC zone{};
            zone.nZone = static_cast<int16_t>(z);
            const std::string name = "防区" + std::to_string(z + 1);
            std::copy(name.begin(), name.end(), zone.szName);
            zone.byRelateNo = 255;
            zone.nLogicArea = z / 2;
            zone.nPosX = 40 + 80 * (z % 2);
            zone.nPosY = 60;
            zone.nDetectorType = z;
            d.logicZones.push_back(zone);
        }
        world.devices.push_back(d);
    }
    // Devices without channel rows, and an access-control device.
    world.devices.push_back(Device(Numbered("SMH26", serial++), "智能家居1", Kind(kSmartHome), 3, 0));
    world.devices.push_back(Device(Numbered("SEN26", serial++), "传感器1", Kind(kSensorHub), 5, 0));
    world.devices.push_back(
        Device(Numbered("ACD26", serial++), "门禁1", Kind(kAccessControl, 2), 6, 2));
    // A device outside every area.
    world.devices.push_back(Device(Numbered("IPC26", serial++), "未分区摄像机", Kind(kCamera, 1), 0, 1));
    return world;
}

} // namespace pembrook
