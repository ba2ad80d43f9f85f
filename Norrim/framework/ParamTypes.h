#pragma once
// The fixed-size parameter blocks by type code, and the command codes of device command frames.
// A block travels as raw bytes of exactly its size in both directions; a page keeps one block per
// type it shows, reads it whole, changes fields in it and writes it back whole.
#include <cstddef>
#include <cstdint>

namespace ParamType {
constexpr int Network = 1;          // 1156: addresses, ports, DDNS, FTP, platform, PPPoE, SMS, time server
constexpr int IpFilter = 2;         // 280
constexpr int VideoEncoding = 3;    // 2980: encoding of all channels
constexpr int ColourPeriods = 5;    // 196
constexpr int MotionDetection = 6;  // 15368: detection alarms, with their schedules
constexpr int ChannelSchedule = 10; // 16388
constexpr int Users = 11;           // 1028
constexpr int BasicSettings = 12;   // 132 (also read for the device kind)
constexpr int Maintenance = 13;     // 16
constexpr int DiskAlarm = 14;       // 100
constexpr int VideoLoss = 15;       // 5636
constexpr int Wifi = 16;            // 148
constexpr int TimerArming = 18;     // 260
constexpr int AlarmHost = 19;       // 5068: alarm host and zones
constexpr int ZoneLinkage = 20;     // 3152
constexpr int ZonePtzLinkage = 21;  // 28688
constexpr int Ptz = 22;             // 260
constexpr int IpcBinding = 25;      // 8132: channel to IP-camera binding
}  // namespace ParamType

// The block size of a type; 0 for the codes not in use (4, 7, 8, 9, 17, 23, 24 and the rest).
constexpr size_t ParamBlockSize(int type) {
    switch (type) {
    case ParamType::Network: return 1156;
    case ParamType::IpFilter: return 280;
    case ParamType::VideoEncoding: return 2980;
    case ParamType::ColourPeriods: return 196;
    case ParamType::MotionDetection: return 15368;
    case ParamType::ChannelSchedule: return 16388;
    case ParamType::Users: return 1028;
    case ParamType::BasicSettings: return 132;
    case ParamType::Maintenance: return 16;
    case ParamType::DiskAlarm: return 100;
    case ParamType::VideoLoss: return 5636;
    case ParamType::Wifi: return 148;
    case ParamType::TimerArming: return 260;
    case ParamType::AlarmHost: return 5068;
    case ParamType::ZoneLinkage: return 3152;
    case ParamType::ZonePtzLinkage: return 28688;
    case ParamType::Ptz: return 260;
    case ParamType::IpcBinding: return 8132;
    default: return 0;
    }
}

// Command codes of device command frames (ExtRequest), with the kind and body of each.
namespace ExtCommand {
constexpr uint16_t SirenGet = 0x7FFC;            // get, no body: the alarm host's siren settings
constexpr uint16_t ApplyBasic = 0x7FFE;          // set, no body: apply the basic settings
constexpr uint16_t ParamExport = 0x7FFA;         // get: no body (part one, 101376 bytes) or u32 0 (part two, 131684)
constexpr uint16_t ParamImport = 0x7FFB;         // set: u32 0, part one, part two; length field 0
constexpr uint16_t DeviceSetup1 = 0x7FF0;        // get, u32 0: the 8-byte setup record
constexpr uint16_t DeviceSetup2 = 0x7FEF;        // get, u32 0: the setup record on request
constexpr uint16_t DeviceSetup3 = 0x7FEE;        // get, the 8 record bytes: u32 result, 0xFFFFFFFF refused
constexpr uint16_t DiskInfo = 0x9800;            // get, no body: disk list and version data
constexpr uint16_t DiskFormat = 0xA43A;          // set: 60-byte guard text, u32 disk selector
constexpr uint16_t LogSearch = 0x9700;           // get, 8 bytes: a day and a log kind (DeviceLogQuery)
constexpr uint16_t IpcSearch = 0x9F00;           // get, u32 0, sent with the trailing flag 1
constexpr uint16_t IpcChannel = 0x9F02;          // get, one 508-byte IpcChannelRecord
}  // namespace ExtCommand

constexpr size_t kParamExportPartOne = 101376;
constexpr size_t kParamExportPartTwo = 131684;
constexpr size_t kIpcChannelRecordSize = 508;
constexpr size_t kDiskFormatGuardSize = 60;
