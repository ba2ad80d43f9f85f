#pragma once
// The blocks of the event-arming and scheduled-arming panes, byte for byte as the device keeps
// them (little-endian, packed): detection alarms (type 6), video loss (type 15), disk
// abnormalities (type 14) and the arming timetable (type 18). Times of day are minutes since
// midnight.
#include "framework/ParamTypes.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One day of one channel's schedule: four segments.
struct TimeSegmentDay {
    uint16_t start[4];
    uint16_t end[4];
    uint8_t enableMask;  // bit i: segment i; bits 4-7 kept
    uint8_t reserved17[3];
};

struct DetectionChannelRecord {
    uint8_t firstSwitch;  // selector 1002's entry; shown from bit 0
    uint8_t level;        // 1-8
    uint8_t switches;     // bit 0 selector 1003, bit 1 selector 1004
    uint8_t reserved3[5];
    uint32_t optionFlags;  // bits 0, 2, 3, 4: boxes 1006, 1010, 1007, 1009
    uint8_t reserved12[4];
    TimeSegmentDay days[8];
    uint8_t reserved176[96];
};

struct DetectionBlock {
    static constexpr int kChannels = 56;
    uint8_t reserved0[96];
    DetectionChannelRecord channels[kChannels];
    uint8_t reserved15328[32];
    uint32_t changedChannels;
    uint8_t reserved15364[4];
};

struct VideoLossChannelRecord {
    uint8_t switches;  // bit 0 selector 1003, bit 1 selector 1002
    uint8_t reserved1[7];
    uint32_t optionFlags;  // bits 0, 1, 3, 4: boxes 1004, 1009, 1005, 1007
    uint8_t number;        // edit 1010
    uint8_t reserved13;
    TimeSegmentDay days[8];
    uint8_t reserved174[2];
};

struct VideoLossBlock {
    static constexpr int kChannels = 32;
    VideoLossChannelRecord channels[kChannels];
    uint32_t changedChannels;
};

struct DiskAlarmEntry {
    uint8_t reserved0[2];
    uint16_t optionFlags;  // bits 0, 2, 3, 5, 7: boxes 1001, 1005, 1002, 1003, 1008
    uint16_t on;           // box 1004: shown from bit 0, written as 0 or 1
    uint8_t reserved6[6];
};

struct DiskAlarmBlock {
    static constexpr int kKinds = 3;
    DiskAlarmEntry entries[kKinds];
    uint8_t reserved36[60];
    uint32_t changedEntries;
};

struct ArmSegment {
    uint16_t start;
    uint16_t end;
    uint8_t enable;   // not 0: armed
    uint8_t options;  // bits 0-3: the segment's four option boxes; bits 4-7 kept
    uint8_t reserved6[2];
};

struct ArmScheduleBlock {
    static constexpr int kDays = 8;
    ArmSegment days[kDays][4];
    uint32_t changedDays;
};

#pragma pack(pop)

static_assert(sizeof(TimeSegmentDay) == 20);
static_assert(offsetof(TimeSegmentDay, end) == 8);
static_assert(offsetof(TimeSegmentDay, enableMask) == 16);
static_assert(sizeof(DetectionChannelRecord) == 272);
static_assert(offsetof(DetectionChannelRecord, optionFlags) == 8);
static_assert(offsetof(DetectionChannelRecord, days) == 16);
static_assert(sizeof(DetectionBlock) == ParamBlockSize(ParamType::MotionDetection));
static_assert(offsetof(DetectionBlock, channels) == 96);
static_assert(offsetof(DetectionBlock, reserved15328) == 15328);
static_assert(offsetof(DetectionBlock, changedChannels) == 15360);
static_assert(sizeof(VideoLossChannelRecord) == 176);
static_assert(offsetof(VideoLossChannelRecord, optionFlags) == 8);
static_assert(offsetof(VideoLossChannelRecord, number) == 12);
static_assert(offsetof(VideoLossChannelRecord, days) == 14);
static_assert(sizeof(VideoLossBlock) == ParamBlockSize(ParamType::VideoLoss));
static_assert(offsetof(VideoLossBlock, changedChannels) == 5632);
static_assert(sizeof(DiskAlarmEntry) == 12);
static_assert(offsetof(DiskAlarmEntry, optionFlags) == 2);
static_assert(offsetof(DiskAlarmEntry, on) == 4);
static_assert(sizeof(DiskAlarmBlock) == ParamBlockSize(ParamType::DiskAlarm));
static_assert(offsetof(DiskAlarmBlock, changedEntries) == 96);
static_assert(sizeof(ArmSegment) == 8);
static_assert(sizeof(ArmScheduleBlock) == ParamBlockSize(ParamType::TimerArming));
static_assert(offsetof(ArmScheduleBlock, changedDays) == 256);
