#pragma once
// The alarm-host block (type 19, 5068 bytes) byte for byte as the device keeps it (little-endian,
// packed), and its encodings: dialled numbers, digit codes, the change masks. Every page that
// edits it keeps a copy of its own and sends the whole copy back; bytes no page names travel
// unchanged.
#include "framework/ParamTypes.h"

#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A dialled number: one byte per character (0-9, 0x70 a pause; 0x50 reads as a pause too), 0xFF
// after the last one unless all 18 are used.
struct DialNumber {
    uint8_t bytes[18];
};

struct RemoteControlRecord {
    uint8_t remoteId[3];
    uint8_t enabled;
    char name[24];
    uint8_t linkedChannel;
    uint8_t reserved29[3];
};

struct ZoneRecord {
    uint8_t detectorId[3];
    uint8_t inUse;
    uint8_t typeAndKind;  // bits 0-3 zone type index, bits 4-7 kind code
    char name[24];
    uint8_t reserved29[3];
};

struct AlarmHostUserRecord {
    uint8_t password[4];  // digit codes
    uint8_t reserved4;
    uint8_t rights;       // bits 0-3, one per right; bits 4-7 kept
    uint8_t reserved6[2];
};

struct RelatedZoneRecord {
    uint8_t firstZone;
    uint8_t secondZone;
    uint8_t value;
    uint8_t on;
};

struct AlarmHostBlock {
    static constexpr int kZones = 112;  // of the 128 records, the ones the pages use
    static constexpr int kUsers = 16;
    static constexpr int kGroups = 8;
    static constexpr int kZoneTypes = 4;

    uint8_t code1[6];  // digit codes
    uint8_t reserved6;
    uint8_t code2[4];
    uint8_t reserved11;
    uint8_t systemValues[4];  // edits 1001, 1002, 1003, 1006 of the system pane
    uint8_t systemChoice;     // list 1004: entry index 0-2
    uint8_t systemValue17;    // edit 1005
    uint16_t systemValue18;   // edit 1007
    uint8_t systemSwitches[4];  // checks 2001, 2002, 2004, 2007
    DialNumber centreNumbers[2];
    uint8_t centreCode[4];
    uint8_t centreValue1;
    uint8_t centreChoice;  // 1 or 2
    uint16_t centreValue2;
    DialNumber dialNumbers[4];
    uint8_t dialValue;
    uint8_t dialChoice;  // 1 or 2
    uint8_t reserved142[2];
    RemoteControlRecord remotes[8];
    ZoneRecord zones[128];
    uint8_t gsmOn;
    uint8_t gsmOption;
    char gsmApn[48];
    char gsmText2[48];
    char gsmPassword[48];
    uint8_t server1Address[4];  // network byte order
    char gsmId[9];
    char gsmIdPassword[9];
    uint16_t server1Port;
    uint8_t server2Address[4];
    uint16_t server2Port;
    uint8_t reserved4672[4];
    uint8_t moreSwitches[3];  // checks 2005, 2003, 2006
    RelatedZoneRecord zonePairs[8];
    AlarmHostUserRecord users[kUsers];
    uint8_t zoneOptions[kZones];
    uint8_t reserved4951[24];
    uint8_t groupOptions[kGroups];
    uint8_t typeOptions[kZoneTypes];
    uint8_t reserved4987[61];
    uint32_t sectionMask;
    uint32_t zoneMask[4];  // bit i: zone record i
};

#pragma pack(pop)

static_assert(sizeof(DialNumber) == 18);
static_assert(sizeof(RemoteControlRecord) == 32);
static_assert(sizeof(ZoneRecord) == 32);
static_assert(sizeof(AlarmHostUserRecord) == 8);
static_assert(sizeof(RelatedZoneRecord) == 4);
static_assert(sizeof(AlarmHostBlock) == ParamBlockSize(ParamType::AlarmHost));
static_assert(offsetof(AlarmHostBlock, code2) == 7);
static_assert(offsetof(AlarmHostBlock, systemValues) == 12);
static_assert(offsetof(AlarmHostBlock, systemChoice) == 16);
static_assert(offsetof(AlarmHostBlock, systemValue17) == 17);
static_assert(offsetof(AlarmHostBlock, systemValue18) == 18);
static_assert(offsetof(AlarmHostBlock, systemSwitches) == 20);
static_assert(offsetof(AlarmHostBlock, centreNumbers) == 24);
static_assert(offsetof(AlarmHostBlock, centreCode) == 60);
static_assert(offsetof(AlarmHostBlock, centreValue1) == 64);
static_assert(offsetof(AlarmHostBlock, centreChoice) == 65);
static_assert(offsetof(AlarmHostBlock, centreValue2) == 66);
static_assert(offsetof(AlarmHostBlock, dialNumbers) == 68);
static_assert(offsetof(AlarmHostBlock, dialValue) == 140);
static_assert(offsetof(AlarmHostBlock, dialChoice) == 141);
static_assert(offsetof(AlarmHostBlock, remotes) == 144);
static_assert(offsetof(AlarmHostBlock, zones) == 400);
static_assert(offsetof(AlarmHostBlock, gsmOn) == 4496);
static_assert(offsetof(AlarmHostBlock, gsmOption) == 4497);
static_assert(offsetof(AlarmHostBlock, gsmApn) == 4498);
static_assert(offsetof(AlarmHostBlock, gsmText2) == 4546);
static_assert(offsetof(AlarmHostBlock, gsmPassword) == 4594);
static_assert(offsetof(AlarmHostBlock, server1Address) == 4642);
static_assert(offsetof(AlarmHostBlock, gsmId) == 4646);
static_assert(offsetof(AlarmHostBlock, gsmIdPassword) == 4655);
static_assert(offsetof(AlarmHostBlock, server1Port) == 4664);
static_assert(offsetof(AlarmHostBlock, server2Address) == 4666);
static_assert(offsetof(AlarmHostBlock, server2Port) == 4670);
static_assert(offsetof(AlarmHostBlock, moreSwitches) == 4676);
static_assert(offsetof(AlarmHostBlock, zonePairs) == 4679);
static_assert(offsetof(AlarmHostBlock, users) == 4711);
static_assert(offsetof(AlarmHostBlock, zoneOptions) == 4839);
static_assert(offsetof(AlarmHostBlock, groupOptions) == 4975);
static_assert(offsetof(AlarmHostBlock, typeOptions) == 4983);
static_assert(offsetof(AlarmHostBlock, sectionMask) == 5048);
static_assert(offsetof(AlarmHostBlock, zoneMask) == 5052);

// The bits of the section change mask each writer sets.
namespace AlarmHostSection {
constexpr uint32_t Users = 0x1;
constexpr uint32_t System = 0x2;
constexpr uint32_t Centre = 0x4;
constexpr uint32_t Dial = 0x8;
constexpr uint32_t Gsm = 0x1000;
constexpr uint32_t MoreSwitches = 0xE000;
constexpr uint32_t ZoneOptions = 0x20000;
}  // namespace AlarmHostSection

// The text of a dialled number: digits and "p"; empty for a number that holds any other value.
CString DialNumberText(const DialNumber& number);
// Whether a typed number can be stored: digits and p or P only (an empty text clears the number).
bool IsDialText(const CString& text);
// Stores a typed number: each character, then 0xFF after the last one while there is room; bytes
// after the terminator keep their values. A character other than a digit or p/P makes the number
// empty (byte 0 = 0xFF).
void StoreDialText(DialNumber& number, const CString& text);

// The text of a field of digit codes (one digit 0-9 per byte); empty when a byte is above 9.
CString DigitCodeText(const uint8_t* code, size_t size);
// Whether a typed code holds digits only.
bool IsDigitText(const CString& text);
// Stores the typed digits into the leading bytes of the field (at most size); the bytes past the
// text keep their values. A character that is not a digit is stored as 0.
void StoreDigitText(uint8_t* code, size_t size, const CString& text);
