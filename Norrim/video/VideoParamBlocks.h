#pragma once
// The parameter blocks of the video pages, byte for byte as the device keeps them (little-endian,
// packed): encoding of all channels (type 3), the basic settings read for the device kind (type
// 12), colour periods (type 5), channel schedules (type 10) and PTZ links (type 22). Texts are in
// the ANSI code page, zero-terminated inside their field.
#include "framework/ParamTypes.h"

#include <cstdint>

#pragma pack(push, 1)

// --- Type 3: encoding -------------------------------------------------------------------------
struct EncodingChannel {
    char name[63];             // zero-terminated; at most 62 bytes of text
    uint8_t encodeFormat;      // entry index 0-3 (device kind 0x5C only)
    uint8_t mainFrameRate;     // entry index + 1 (+ 2 for device kinds 0x52 and 0x54)
    uint8_t mainResolution;    // resolution code (EncodingResolution)
    uint8_t mainQuality;       // entry index 0-4
    uint8_t reserved67[2];
    uint8_t subFrameRate;      // as mainFrameRate
    uint8_t subResolution;     // entry index: 0 QCIF (kind 0x5C: D1), 1 CIF
    uint8_t subQuality;        // entry index 0-4
    uint8_t reserved72;
    uint8_t showTime;          // 0 or 1
    uint8_t reserved74[4];
    uint8_t streamType;        // entry index 0 or 1
    uint8_t showName;          // 0 or 1
    uint8_t reserved80[5];
    uint8_t preRecordSeconds;  // 0-20
    uint16_t postRecordSeconds;  // 0-90
    uint8_t reserved88[4];
};

struct EncodingBlock {
    static constexpr int kChannels = 32;
    EncodingChannel channels[kChannels];
    uint32_t recordMask;    // bit c: channel c records
    uint32_t audioMask;     // bit c: channel c carries sound
    uint8_t reserved2952[20];
    uint32_t appliedChannels;  // bit c: channel c was applied
    uint32_t appliedParts;     // bits 0 and 1: the two masks above were applied
};

// Resolution codes of the encoding block (the channel overview also names codes 1 and 5).
namespace EncodingResolution {
constexpr int D1 = 0;
constexpr int HD1 = 1;
constexpr int CIF = 2;
constexpr int R960H = 3;
constexpr int R720P = 4;
constexpr int R1080P = 5;
constexpr int R960P = 6;
}  // namespace EncodingResolution

// --- Type 12: basic settings (the bytes the video pages read) --------------------------------
struct BasicSettingsBlock {
    uint8_t reserved0[104];
    uint8_t modeFlags;      // bit 0: the kind's channel modes; bit 1: also the two AHD modes
    uint8_t channelMode;    // index in the basic settings' mode list (3 and 4: the AHD modes)
    uint8_t reserved106[2];
    uint8_t videoStandard;  // 0 PAL, 1 NTSC
    uint8_t reserved109[23];
};

// --- Type 5: colour periods ---------------------------------------------------------------------
struct ColourPeriod {
    uint8_t on;
    uint8_t reserved1[3];
    uint16_t start;  // hour * 60 + minute
    uint16_t end;
    int16_t values[4];  // brightness, contrast, saturation, hue: 0-100
    uint8_t reserved16[4];
    uint32_t channelMask;  // bit i: channel i
};

struct ColourBlock {
    static constexpr int kPeriods = 4;
    ColourPeriod periods[kPeriods];
    ColourPeriod defaults[kPeriods];  // the device's own values of each period; read only
    uint32_t appliedFlags;            // applying period p sets bits p and p + 3
};

// --- Type 10: channel schedules -----------------------------------------------------------------
struct SchedulePeriod {
    uint16_t start;  // hour * 60 + minute
    uint16_t end;
    uint8_t on;
    uint8_t reserved5[3];
};

struct ScheduleBlock {
    static constexpr int kChannels = 32;
    static constexpr int kDays = 8;
    static constexpr int kKinds = 2;
    static constexpr int kPeriods = 4;
    SchedulePeriod periods[kChannels][kDays][kKinds][kPeriods];
    uint32_t changedChannels;
};

// --- Type 22: PTZ links -------------------------------------------------------------------------
struct PtzChannel {
    uint8_t reserved0;  // travels back unchanged
    uint8_t address;    // 0-255
    uint8_t protocol;   // 0 Pelco_D, 1 Pelco_P
    uint8_t baudRate;   // entry index: 1200, 2400, 4800, 9600, 19200, 38400
    uint8_t speed;      // 1-65
    uint8_t dataBits;   // 5-8
    uint8_t stopBits;   // entry index: 1, 2
    uint8_t parity;     // entry index: none, odd, even
};

struct PtzBlock {
    static constexpr int kChannels = 32;
    PtzChannel channels[kChannels];
    uint32_t changedChannels;
};

#pragma pack(pop)

static_assert(sizeof(EncodingChannel) == 92, "an encoding channel record");
static_assert(offsetof(EncodingChannel, postRecordSeconds) == 86, "encoding record offsets");
static_assert(offsetof(EncodingBlock, recordMask) == 2944 && offsetof(EncodingBlock, audioMask) == 2948 &&
                  offsetof(EncodingBlock, appliedChannels) == 2972 && offsetof(EncodingBlock, appliedParts) == 2976,
              "encoding block masks");
static_assert(sizeof(EncodingBlock) == ParamBlockSize(ParamType::VideoEncoding), "type 3");
static_assert(offsetof(BasicSettingsBlock, modeFlags) == 104 && offsetof(BasicSettingsBlock, videoStandard) == 108,
              "basic settings offsets");
static_assert(sizeof(BasicSettingsBlock) == ParamBlockSize(ParamType::BasicSettings), "type 12");
static_assert(sizeof(ColourPeriod) == 24 && offsetof(ColourPeriod, channelMask) == 20, "a colour period");
static_assert(sizeof(ColourBlock) == ParamBlockSize(ParamType::ColourPeriods), "type 5");
static_assert(sizeof(SchedulePeriod) == 8, "a schedule period");
static_assert(offsetof(ScheduleBlock, changedChannels) == 16384, "schedule mask");
static_assert(sizeof(ScheduleBlock) == ParamBlockSize(ParamType::ChannelSchedule), "type 10");
static_assert(sizeof(PtzChannel) == 8, "a PTZ record");
static_assert(sizeof(PtzBlock) == ParamBlockSize(ParamType::Ptz), "type 22");
