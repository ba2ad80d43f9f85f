#pragma once
// The parameter blocks of the system and network pages, byte for byte as the device keeps them
// (little-endian, packed): basic settings (type 12), the network settings (type 1), Wi-Fi (type
// 16), the IP filter (type 2) and the device's login users (type 11). Texts are in the ANSI code
// page, zero-terminated inside their field; IPv4 addresses are four bytes in network order. Bytes
// named reserved travel back as read.
#include "framework/ParamTypes.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// --- Type 12: basic settings ----------------------------------------------------------------------
struct BasicParamBlock {
    uint8_t reserved0[104];
    uint8_t capabilities;      // bit 0: the kind's channel modes; bit 1: also the AHD modes
    uint8_t channelMode;       // index in the pane's mode list
    uint8_t reserved106[2];
    uint8_t videoStandard;     // 0 PAL, 1 NTSC
    uint8_t choice1014;
    uint8_t reserved110;
    uint8_t choice1011;
    uint8_t choice1010;
    uint8_t reserved113[2];
    uint8_t outputResolution;
    uint8_t choice1007;
    uint8_t reserved117;
    uint8_t hourFormat;        // 0 "24", 1 "12"
    uint8_t reserved119[4];
    uint8_t splitMode;         // 0, 1, 4, 8, 9 or 16
    uint8_t reserved124[4];
    uint32_t applyMark;        // 1 once applied or put back to the defaults
};

// --- Type 1: network settings ---------------------------------------------------------------------
struct NetworkParamBlock {
    uint8_t reserved0[152];
    uint16_t port4;
    uint8_t reserved154[2];
    uint16_t port3;
    uint8_t reserved158[14];
    uint8_t ip[4];
    uint8_t mask[4];
    uint8_t gateway[4];
    uint8_t mac[6];
    uint8_t addressMode;       // 1 DHCP, 0 by hand
    uint8_t upnp;
    uint8_t reserved192[2];
    uint16_t port2;
    uint16_t port1;
    uint8_t reserved198[246];
    uint8_t dns1[4];
    uint8_t dns2[4];
    uint8_t pppoeOn;
    char pppoeUser[39];
    char pppoePassword[16];
    uint8_t reserved508[4];
    uint8_t ddnsOn;
    uint8_t ddnsProvider;      // index in the provider list
    char ddnsHost[46];
    char ddnsUser[32];
    char ddnsPassword[16];
    char ftpField1[48];
    char ftpField2[48];
    char ftpField3[32];
    char ftpPassword[16];
    char smsField5[48];
    char smsField2[48];
    char smsField3[48];
    char smsPassword[24];
    uint32_t smsSsl;
    int32_t smsNumber;
    uint8_t timeOn;
    char timeServer[47];       // the text of the chosen server entry
    int32_t timeNumber2;
    int32_t timeZone;          // whole hours, -12 to 12
    int32_t timeNumber1;
    uint16_t platformOn;
    char platformField1[48];
    uint16_t platformNumber1;
    char platformField2[48];
    uint16_t platformNumber2;
    char platformId[32];
    char platformPassword[16];
    uint16_t platformNumber3;  // 5 to 60
    uint8_t platformAlternative;
    uint8_t reserved1141[11];
    uint32_t changeWord;       // sections the writers changed; only ever gains bits
};

// The change bits of the network block's writers.
namespace NetworkChange {
constexpr uint32_t Port = 0x003;
constexpr uint32_t Address = 0x022;
constexpr uint32_t Pppoe = 0x040;
constexpr uint32_t Ddns = 0x080;
constexpr uint32_t Ftp = 0x100;
constexpr uint32_t Sms = 0x200;
constexpr uint32_t Time = 0x400;
constexpr uint32_t Platform = 0x800;
}  // namespace NetworkChange

// --- Type 16: Wi-Fi -------------------------------------------------------------------------------
struct WifiParamBlock {
    uint8_t mode;              // entry of the list of texts 302533-302535
    uint8_t security;          // 0 AUTO, 1 NONE, 2 WEP, 3 WPA/WPA2-PSK
    uint8_t reserved2[2];
    uint8_t firstOn;
    char firstSsid[32];
    char firstPassword[24];
    uint8_t secondOn;
    char secondSsid[32];
    // Runs up to the change word: at most 49 characters.
    char secondPassword[50];
    uint32_t changeWord;
};
constexpr uint32_t kWifiChangeBits = 0x3F3;

// --- Type 2: IP filter ----------------------------------------------------------------------------
struct IpFilterBlock {
    static constexpr int kRows = 32;
    uint8_t lists[2][kRows][4];  // list 0 and list 1, row i at 4i, network order
    uint32_t marks[2];           // bit i: row i checked
    uint32_t filterOn;
    uint32_t written[2];         // bit i: row i applied by the client
    uint32_t changeWord;         // bit 0 list 0, bit 1 list 1, bit 2 the on switch
};

// --- Type 11: the device's login users ------------------------------------------------------------
// The rights of one user; the rights dialogs edit one word each, box 2001 + k standing for bit k.
struct UserRights {
    uint32_t mask0, mask1, mask2;  // carried, never shown
    uint16_t videoRights;          // bits 0-8
    uint16_t basicRights;          // bits 0-7
    uint16_t alarmRights;          // bits 0-11
    uint16_t networkRights;        // bits 0-5
    uint16_t smartRights;          // bits 0-1; bit 15 set: the smart-home dialog shows no mode chosen
    uint16_t accessRights;         // bits 0-2
};

struct DeviceUserRecord {
    static constexpr size_t kTextField = 17;  // 16 bytes of text and the terminator
    char name[kTextField];                    // empty: the record is free
    char password[kTextField];
    uint8_t userType;                         // 0 or 1, as the user dialog's type list
    uint8_t reserved35;
    UserRights rights;
    uint8_t reserved60[4];
};

struct DeviceUserBlock {
    static constexpr int kRecords = 16;
    DeviceUserRecord records[kRecords];  // free records may lie between used ones
    uint32_t changeMask;                 // bit i: record i added, edited or deleted since the read
};

#pragma pack(pop)

static_assert(sizeof(BasicParamBlock) == ParamBlockSize(ParamType::BasicSettings), "type 12 is 132 bytes");
static_assert(offsetof(BasicParamBlock, capabilities) == 104 && offsetof(BasicParamBlock, channelMode) == 105 &&
                  offsetof(BasicParamBlock, videoStandard) == 108 && offsetof(BasicParamBlock, choice1014) == 109 &&
                  offsetof(BasicParamBlock, choice1011) == 111 && offsetof(BasicParamBlock, choice1010) == 112 &&
                  offsetof(BasicParamBlock, outputResolution) == 115 && offsetof(BasicParamBlock, choice1007) == 116 &&
                  offsetof(BasicParamBlock, hourFormat) == 118 && offsetof(BasicParamBlock, splitMode) == 123 &&
                  offsetof(BasicParamBlock, applyMark) == 128,
              "basic settings offsets");

static_assert(sizeof(NetworkParamBlock) == ParamBlockSize(ParamType::Network), "type 1 is 1156 bytes");
static_assert(offsetof(NetworkParamBlock, port4) == 152 && offsetof(NetworkParamBlock, port3) == 156 &&
                  offsetof(NetworkParamBlock, ip) == 172 && offsetof(NetworkParamBlock, mask) == 176 &&
                  offsetof(NetworkParamBlock, gateway) == 180 && offsetof(NetworkParamBlock, mac) == 184 &&
                  offsetof(NetworkParamBlock, addressMode) == 190 && offsetof(NetworkParamBlock, upnp) == 191 &&
                  offsetof(NetworkParamBlock, port2) == 194 && offsetof(NetworkParamBlock, port1) == 196 &&
                  offsetof(NetworkParamBlock, dns1) == 444 && offsetof(NetworkParamBlock, dns2) == 448,
              "network block: address and ports");
static_assert(offsetof(NetworkParamBlock, pppoeOn) == 452 && offsetof(NetworkParamBlock, pppoeUser) == 453 &&
                  offsetof(NetworkParamBlock, pppoePassword) == 492 && offsetof(NetworkParamBlock, ddnsOn) == 512 &&
                  offsetof(NetworkParamBlock, ddnsProvider) == 513 && offsetof(NetworkParamBlock, ddnsHost) == 514 &&
                  offsetof(NetworkParamBlock, ddnsUser) == 560 && offsetof(NetworkParamBlock, ddnsPassword) == 592,
              "network block: PPPoE and DDNS");
static_assert(offsetof(NetworkParamBlock, ftpField1) == 608 && offsetof(NetworkParamBlock, ftpField2) == 656 &&
                  offsetof(NetworkParamBlock, ftpField3) == 704 && offsetof(NetworkParamBlock, ftpPassword) == 736 &&
                  offsetof(NetworkParamBlock, smsField5) == 752 && offsetof(NetworkParamBlock, smsField2) == 800 &&
                  offsetof(NetworkParamBlock, smsField3) == 848 && offsetof(NetworkParamBlock, smsPassword) == 896 &&
                  offsetof(NetworkParamBlock, smsSsl) == 920 && offsetof(NetworkParamBlock, smsNumber) == 924,
              "network block: FTP and SMS");
static_assert(offsetof(NetworkParamBlock, timeOn) == 928 && offsetof(NetworkParamBlock, timeServer) == 929 &&
                  offsetof(NetworkParamBlock, timeNumber2) == 976 && offsetof(NetworkParamBlock, timeZone) == 980 &&
                  offsetof(NetworkParamBlock, timeNumber1) == 984 && offsetof(NetworkParamBlock, platformOn) == 988 &&
                  offsetof(NetworkParamBlock, platformField1) == 990 &&
                  offsetof(NetworkParamBlock, platformNumber1) == 1038 &&
                  offsetof(NetworkParamBlock, platformField2) == 1040 &&
                  offsetof(NetworkParamBlock, platformNumber2) == 1088 && offsetof(NetworkParamBlock, platformId) == 1090 &&
                  offsetof(NetworkParamBlock, platformPassword) == 1122 &&
                  offsetof(NetworkParamBlock, platformNumber3) == 1138 &&
                  offsetof(NetworkParamBlock, platformAlternative) == 1140 &&
                  offsetof(NetworkParamBlock, changeWord) == 1152,
              "network block: time and platform");

static_assert(sizeof(WifiParamBlock) == ParamBlockSize(ParamType::Wifi), "type 16 is 148 bytes");
static_assert(offsetof(WifiParamBlock, firstOn) == 4 && offsetof(WifiParamBlock, firstSsid) == 5 &&
                  offsetof(WifiParamBlock, firstPassword) == 37 && offsetof(WifiParamBlock, secondOn) == 61 &&
                  offsetof(WifiParamBlock, secondSsid) == 62 && offsetof(WifiParamBlock, secondPassword) == 94 &&
                  offsetof(WifiParamBlock, changeWord) == 144,
              "Wi-Fi offsets");

static_assert(sizeof(IpFilterBlock) == ParamBlockSize(ParamType::IpFilter), "type 2 is 280 bytes");
static_assert(offsetof(IpFilterBlock, marks) == 256 && offsetof(IpFilterBlock, filterOn) == 264 &&
                  offsetof(IpFilterBlock, written) == 268 && offsetof(IpFilterBlock, changeWord) == 276,
              "IP filter offsets");

static_assert(sizeof(UserRights) == 24, "the rights run of a user record is 24 bytes");
static_assert(offsetof(UserRights, videoRights) == 12 && offsetof(UserRights, basicRights) == 14 &&
                  offsetof(UserRights, alarmRights) == 16 && offsetof(UserRights, networkRights) == 18 &&
                  offsetof(UserRights, smartRights) == 20 && offsetof(UserRights, accessRights) == 22,
              "rights offsets");
static_assert(sizeof(DeviceUserRecord) == 64, "a user record is 64 bytes");
static_assert(offsetof(DeviceUserRecord, password) == 17 && offsetof(DeviceUserRecord, userType) == 34 &&
                  offsetof(DeviceUserRecord, reserved35) == 35 && offsetof(DeviceUserRecord, rights) == 36 &&
                  offsetof(DeviceUserRecord, reserved60) == 60,
              "user record offsets");
static_assert(sizeof(DeviceUserBlock) == ParamBlockSize(ParamType::Users), "type 11 is 1028 bytes");
static_assert(offsetof(DeviceUserBlock, changeMask) == 1024, "the change mask follows the sixteen records");
