#pragma once
// IpcChannelRecord: the 508-byte record of one IP camera. It is an element of the IPC binding block
// (type 25: which camera feeds which of 16 channels), the body of device command 0x9F02 (the
// recorder acts on one camera: the operation at offset 504, payloads in the last 128-byte field)
// and the form in which the recorder reports each camera an IPC search finds. Little-endian,
// packed; texts in the ANSI code page, zero-terminated inside their field.
#include "framework/ExtRequest.h"
#include "framework/ParamTypes.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct IpcChannelRecord {
    uint8_t enabled;       // 1: the channel takes this camera
    uint8_t syncTime;      // 0 or 1
    uint8_t protocol;      // IpcProtocol
    uint8_t reserved3;
    char address[48];      // IP address or domain name, at most 47 bytes
    uint16_t port;
    uint8_t remoteChannel;  // the channel on the remote device minus one
    uint8_t streamFlags;    // bit 0 main stream, bit 1 sub stream; other bits carried
    char user[16];          // at most 15 bytes
    char password[16];      // at most 15 bytes
    char service1[64];      // the camera's service texts (operation 0, search results)
    char service2[96];
    char service3[128];
    char service4[128];     // or the payload of operations 2 to 6
    uint8_t operation;      // IpcOperation of a 0x9F02 command
    uint8_t reserved505[3];
};

struct IpcBindingBlock {
    static constexpr int kChannels = 16;
    IpcChannelRecord channels[kChannels];
    uint32_t changedChannels;  // bit n: the record of channel n + 1 was edited
};

// The network payload of operations 2 and 3 (record offsets 376 to 475).
struct IpcNetworkPayload {
    char address[20];  // dotted IPv4 texts
    char gateway[20];
    char netmask[20];
    char macAddress[40];  // shown only
};

// The stream payload of operations 4 and 5 (record offsets 376 to 471).
struct IpcStreamSettings {
    uint32_t resolutionMask;  // bit k: resolution code k offered
    int32_t width;
    int32_t height;
    uint8_t reserved12[2];
    uint8_t quality, qualityMin, qualityMax;          // value B
    uint8_t frameRate, frameRateMin, frameRateMax;    // value A
    int32_t bitRate, bitRateMin, bitRateMax;          // number C
    int32_t govLength, govLengthMin, govLengthMax;
    uint8_t reserved44[4];
};
struct IpcStreamPayload {
    IpcStreamSettings main;
    IpcStreamSettings sub;
};

#pragma pack(pop)

static_assert(sizeof(IpcChannelRecord) == kIpcChannelRecordSize, "the camera record");
static_assert(offsetof(IpcChannelRecord, port) == 52 && offsetof(IpcChannelRecord, user) == 56 &&
                  offsetof(IpcChannelRecord, service1) == 88 && offsetof(IpcChannelRecord, service2) == 152 &&
                  offsetof(IpcChannelRecord, service3) == 248 && offsetof(IpcChannelRecord, service4) == 376 &&
                  offsetof(IpcChannelRecord, operation) == 504,
              "camera record offsets");
static_assert(offsetof(IpcBindingBlock, changedChannels) == 8128, "binding mask");
static_assert(sizeof(IpcBindingBlock) == ParamBlockSize(ParamType::IpcBinding), "type 25");
static_assert(sizeof(IpcNetworkPayload) == 100, "network payload");
static_assert(sizeof(IpcStreamSettings) == 48 && offsetof(IpcStreamSettings, bitRate) == 20 &&
                  offsetof(IpcStreamSettings, govLength) == 32,
              "stream settings");
static_assert(sizeof(IpcStreamPayload) == 96, "stream payload");

namespace IpcProtocol {
constexpr int Onvif = 0;
constexpr int Private = 1;
constexpr int Quellin = 2;
}  // namespace IpcProtocol

namespace IpcOperation {
constexpr int Services = 0;
constexpr int DeviceAction = 1;
constexpr int ReadNetwork = 2;
constexpr int WriteNetwork = 3;
constexpr int ReadStreams = 4;
constexpr int WriteStreams = 5;
constexpr int ReadDeviceInfo = 6;
constexpr int Login = 7;
constexpr int Logout = 8;
}  // namespace IpcOperation

// The protocol's name as the pages list it; null for a value without one.
inline const wchar_t* IpcProtocolName(int protocol) {
    switch (protocol) {
    case IpcProtocol::Onvif: return L"ONVIF";
    case IpcProtocol::Private: return L"RZ PRIVATE";
    case IpcProtocol::Quellin: return L"RZ Quellin";
    default: return nullptr;
    }
}

// A 0x9F02 frame (516 bytes) carrying a copy of the record with the operation set.
inline ExtRequest IpcCommandFrame(const IpcChannelRecord& record, int operation) {
    IpcChannelRecord body = record;
    body.operation = uint8_t(operation);
    return ExtRequest(ExtCommand::IpcChannel, &body, sizeof body);
}
