#pragma once
// Byte layouts that Ostrel hands through unchanged between Pembrook and its callers. They are
// wire formats: every size and offset is fixed and checked below. Text fields are NUL-terminated
// unless the text fills the whole field; read them with a bounded length.
#include <cstddef>
#include <cstdint>

// --- The account record, 3744 bytes, natural alignment with explicit padding. ---------------------

typedef struct _ACCOUNT_CONTACT {
    char name[97];
    char mobile[32];
    char phone[32];
    char address[769];
} ACCOUNT_CONTACT, AccountContact;
static_assert(sizeof(_ACCOUNT_CONTACT) == 930, "AccountContact layout");

typedef struct _ADDNEWACCOUNTINFO {
    uint8_t accountType;  // AccountType code
    char accountId[128];  // login name, or the device id of a device account
    char password[17];
    char alias[193];
    uint8_t padding339[5];
    int64_t expireTime;  // seconds since 1970
    int32_t areaId;
    char email[193];
    _ACCOUNT_CONTACT contact1;
    _ACCOUNT_CONTACT contact2;
    char remarks[769];
    uint8_t padding3178[6];
    int64_t createTime;  // seconds since 1970
    uint8_t reserved3192[3];
    uint8_t weChatBound;
    uint8_t reserved3196[4];
    union {
        int32_t score;        // operations user
        int32_t serviceType;  // device account
    };
    union {
        int32_t smsCount;    // operations user
        char location[193];  // device account
        uint8_t padding3397[196];  // the union's own tail padding, named so it is visible
    };
    double latitude;
    double longitude;
    char ownerId[128];
    char ownerName[193];
    uint8_t isPublic;
    uint8_t padding3738[6];
} ADDNEWACCOUNTINFO;

static_assert(sizeof(_ADDNEWACCOUNTINFO) == 3744, "_ADDNEWACCOUNTINFO size");
static_assert(offsetof(_ADDNEWACCOUNTINFO, accountId) == 1, "accountId");
static_assert(offsetof(_ADDNEWACCOUNTINFO, password) == 129, "password");
static_assert(offsetof(_ADDNEWACCOUNTINFO, alias) == 146, "alias");
static_assert(offsetof(_ADDNEWACCOUNTINFO, expireTime) == 344, "expireTime");
static_assert(offsetof(_ADDNEWACCOUNTINFO, areaId) == 352, "areaId");
static_assert(offsetof(_ADDNEWACCOUNTINFO, email) == 356, "email");
static_assert(offsetof(_ADDNEWACCOUNTINFO, contact1) == 549, "contact1");
static_assert(offsetof(_ADDNEWACCOUNTINFO, contact2) == 1479, "contact2");
static_assert(offsetof(_ADDNEWACCOUNTINFO, remarks) == 2409, "remarks");
static_assert(offsetof(_ADDNEWACCOUNTINFO, createTime) == 3184, "createTime");
static_assert(offsetof(_ADDNEWACCOUNTINFO, weChatBound) == 3195, "weChatBound");
static_assert(offsetof(_ADDNEWACCOUNTINFO, score) == 3200, "score");
static_assert(offsetof(_ADDNEWACCOUNTINFO, location) == 3204, "location");
static_assert(offsetof(_ADDNEWACCOUNTINFO, latitude) == 3400, "latitude");
static_assert(offsetof(_ADDNEWACCOUNTINFO, longitude) == 3408, "longitude");
static_assert(offsetof(_ADDNEWACCOUNTINFO, ownerId) == 3416, "ownerId");
static_assert(offsetof(_ADDNEWACCOUNTINFO, ownerName) == 3544, "ownerName");
static_assert(offsetof(_ADDNEWACCOUNTINFO, isPublic) == 3737, "isPublic");

// --- Records read by the client core: packed, no gaps other than the reserved ranges. ------------

#pragma pack(push, 1)

// One pushed alarm: 800 bytes of alarm data, then the alarming device's account record.
typedef struct _ALARM_INFO {
    char szAlarmKey[16];  // identifies the alarm towards the platform
    uint8_t reserved16[16];
    char szDevId[128];
    char szDevName[64];
    char szEventCode[32];   // decimal text, e.g. "1401"
    char szEventText[128];  // replaced by the client with its translated text
    char szPictureName[256];  // picture addresses separated by ";"; empty: no picture
    char szExtraText[32];     // the alarm time, "yyyy-MM-dd hh:mm:ss"
    int8_t nChannel;  // 0-based; -1 when the alarm has no channel
    uint8_t byZone;
    char szZoneName[66];
    float fLongitude;
    float fLatitude;
    float fAltitude;
    int32_t nStream;
    uint8_t byPartition;
    uint8_t byHasRecord;
    uint8_t byColorClass;
    char szLinkedDevId[33];  // the camera an alarm host's zone is linked to
    int32_t nLinkedChannel;
    uint8_t reserved796[4];
    _ADDNEWACCOUNTINFO accountInfo;
} ALARM_INFO;

static_assert(sizeof(_ALARM_INFO) == 4544, "_ALARM_INFO size");
static_assert(offsetof(_ALARM_INFO, szDevId) == 32, "device id");
static_assert(offsetof(_ALARM_INFO, szDevName) == 160, "device name");
static_assert(offsetof(_ALARM_INFO, szEventCode) == 224, "event code");
static_assert(offsetof(_ALARM_INFO, szEventText) == 256, "event text");
static_assert(offsetof(_ALARM_INFO, szPictureName) == 384, "picture name");
static_assert(offsetof(_ALARM_INFO, szExtraText) == 640, "further text");
static_assert(offsetof(_ALARM_INFO, nChannel) == 672, "channel");
static_assert(offsetof(_ALARM_INFO, byZone) == 673, "zone");
static_assert(offsetof(_ALARM_INFO, szZoneName) == 674, "zone name");
static_assert(offsetof(_ALARM_INFO, fLongitude) == 740, "longitude");
static_assert(offsetof(_ALARM_INFO, fLatitude) == 744, "latitude");
static_assert(offsetof(_ALARM_INFO, fAltitude) == 748, "altitude");
static_assert(offsetof(_ALARM_INFO, nStream) == 752, "stream");
static_assert(offsetof(_ALARM_INFO, byPartition) == 756, "partition");
static_assert(offsetof(_ALARM_INFO, byHasRecord) == 757, "has record");
static_assert(offsetof(_ALARM_INFO, byColorClass) == 758, "colour class");
static_assert(offsetof(_ALARM_INFO, szLinkedDevId) == 759, "linked camera");
static_assert(offsetof(_ALARM_INFO, nLinkedChannel) == 792, "linked channel");
static_assert(offsetof(_ALARM_INFO, accountInfo) == 800, "account record");
static_assert(offsetof(_ALARM_INFO, accountInfo) + offsetof(_ADDNEWACCOUNTINFO, accountId) == 801,
              "device account id");
static_assert(offsetof(_ALARM_INFO, accountInfo) + offsetof(_ADDNEWACCOUNTINFO, alias) == 946,
              "device alias");
static_assert(offsetof(_ALARM_INFO, accountInfo) + offsetof(_ADDNEWACCOUNTINFO, areaId) == 1152,
              "area id");
static_assert(offsetof(_ALARM_INFO, accountInfo) + offsetof(_ADDNEWACCOUNTINFO, serviceType) == 4000,
              "service type");
static_assert(offsetof(_ALARM_INFO, accountInfo) + offsetof(_ADDNEWACCOUNTINFO, latitude) == 4200,
              "account latitude");
static_assert(offsetof(_ALARM_INFO, accountInfo) + offsetof(_ADDNEWACCOUNTINFO, longitude) == 4208,
              "account longitude");

// Arm-state values of _ALARMHOST_STATUS_INFO and _DEVICE_NODE.
enum ArmStateValue : int32_t {
    ARM_STATE_NONE = 0,
    ARM_STATE_DISARMED = 1,
    ARM_STATE_ARMED_AT_HOME = 2,
    ARM_STATE_ARMED_AWAY = 3,
};

// The arm state of an alarm host's four sub-systems, pushed when it changes.
typedef struct _ALARMHOST_STATUS_INFO {
    char szDevId[96];
    int32_t nSubSystem1State;
    uint8_t reserved100[4];
    int32_t nSubSystem2State;
    int32_t nSubSystem3State;
    int32_t nSubSystem4State;
} ALARMHOST_STATUS_INFO;

static_assert(sizeof(_ALARMHOST_STATUS_INFO) == 116, "_ALARMHOST_STATUS_INFO size");
static_assert(offsetof(_ALARMHOST_STATUS_INFO, nSubSystem1State) == 96, "sub-system 1");
static_assert(offsetof(_ALARMHOST_STATUS_INFO, nSubSystem2State) == 104, "sub-system 2");
static_assert(offsetof(_ALARMHOST_STATUS_INFO, nSubSystem3State) == 108, "sub-system 3");
static_assert(offsetof(_ALARMHOST_STATUS_INFO, nSubSystem4State) == 112, "sub-system 4");

// One area of an area-list answer.
typedef struct _AREA_NODE {
    uint8_t reserved0[4];
    int32_t nParentId;  // 0 for a top-level area
    int32_t nAreaId;
    char szAreaName[196];
    int32_t nTotal;  // areas in the whole answer
    int32_t nIndex;  // 0-based position in the answer
} AREA_NODE;

static_assert(sizeof(_AREA_NODE) == 216, "_AREA_NODE size");
static_assert(offsetof(_AREA_NODE, nParentId) == 4, "parent id");
static_assert(offsetof(_AREA_NODE, nAreaId) == 8, "area id");
static_assert(offsetof(_AREA_NODE, szAreaName) == 12, "area name");
static_assert(offsetof(_AREA_NODE, nTotal) == 208, "total");
static_assert(offsetof(_AREA_NODE, nIndex) == 212, "index");

// Separator after every channel name in _DEVICE_NODE::szChannelNames.
#define DEVICE_CHANNEL_NAME_SEPARATOR "`'~0"

// One device of a device-list answer.
typedef struct _DEVICE_NODE {
    int32_t nAreaId;
    uint8_t reserved4[4];
    char szDevId[17];
    char szDevName[193];
    char szChannelNames[3073];   // each name followed by DEVICE_CHANNEL_NAME_SEPARATOR
    uint8_t byHasChannelNames;   // 0: ignore szChannelNames
    int32_t nDevInfo;            // device kind in the top byte
    uint8_t reserved3296[1];
    char szConnText1[20];        // handed on with live-stream requests
    char szConnText2[16];
    uint8_t byOnline;
    uint8_t reserved3334[2];
    int32_t nArmState;           // ArmStateValue
    uint8_t reserved3340[68];
    int32_t nTotal;              // devices in the whole answer
    int32_t nIndex;              // 0-based position in the answer
} DEVICE_NODE;

static_assert(sizeof(_DEVICE_NODE) == 3416, "_DEVICE_NODE size");
static_assert(offsetof(_DEVICE_NODE, szDevId) == 8, "device id");
static_assert(offsetof(_DEVICE_NODE, szDevName) == 25, "device name");
static_assert(offsetof(_DEVICE_NODE, szChannelNames) == 218, "channel names");
static_assert(offsetof(_DEVICE_NODE, byHasChannelNames) == 3291, "names present");
static_assert(offsetof(_DEVICE_NODE, nDevInfo) == 3292, "device information word");
static_assert(offsetof(_DEVICE_NODE, szConnText1) == 3297, "first connection text");
static_assert(offsetof(_DEVICE_NODE, szConnText2) == 3317, "second connection text");
static_assert(offsetof(_DEVICE_NODE, byOnline) == 3333, "online");
static_assert(offsetof(_DEVICE_NODE, nArmState) == 3336, "arm state");
static_assert(offsetof(_DEVICE_NODE, nTotal) == 3408, "total");
static_assert(offsetof(_DEVICE_NODE, nIndex) == 3412, "index");

// Picture settings of one video channel.
typedef struct _CHANNEL_ANALOG {
    int16_t nBrightness;  // -128..128
    uint8_t byContrast;
    uint8_t bySaturation;
    int16_t nHue;  // -128..128
    uint8_t bySharpness;
    uint8_t byGain;
} CHANNEL_ANALOG;

static_assert(sizeof(_CHANNEL_ANALOG) == 8, "_CHANNEL_ANALOG size");
static_assert(offsetof(_CHANNEL_ANALOG, byContrast) == 2, "contrast");
static_assert(offsetof(_CHANNEL_ANALOG, bySaturation) == 3, "saturation");
static_assert(offsetof(_CHANNEL_ANALOG, nHue) == 4, "hue");
static_assert(offsetof(_CHANNEL_ANALOG, bySharpness) == 6, "sharpness");
static_assert(offsetof(_CHANNEL_ANALOG, byGain) == 7, "gain");

// Sign-up and password reset request; zero-filled before use.
typedef struct _REGNEWACCOUNTINFO {
    char szAccountId[128];
    char szPassword[212];
    int32_t nCheckCode;
    uint8_t byMode;  // 1 reset the password, 0 register
    uint8_t reserved345[7];
} REGNEWACCOUNTINFO;

static_assert(sizeof(_REGNEWACCOUNTINFO) == 352, "_REGNEWACCOUNTINFO size");
static_assert(offsetof(_REGNEWACCOUNTINFO, szPassword) == 128, "password");
static_assert(offsetof(_REGNEWACCOUNTINFO, nCheckCode) == 340, "check code");
static_assert(offsetof(_REGNEWACCOUNTINFO, byMode) == 344, "mode");

// Record-disk settings exchanged with callers; 8-bit text in the system code page.
typedef struct _RECORDDISKINFO {
    int32_t nRecordValue;  // handed to Pembrook with every recording start
    uint8_t bySetting4;
    uint8_t padding5[3];
    int32_t nSetting8;
    int32_t nSetting12;
    char szDrives[26][6];  // e.g. "D:"
    int32_t nSetting172;
    int32_t nSetting176;
    char szCodec[12];  // e.g. "H264"
    int32_t nSetting192;
    uint8_t reserved196[4];
    int64_t llSetting200;
} RECORDDISKINFO;

static_assert(sizeof(_RECORDDISKINFO) == 208, "_RECORDDISKINFO size");
static_assert(offsetof(_RECORDDISKINFO, nSetting8) == 8, "setting 8");
static_assert(offsetof(_RECORDDISKINFO, szDrives) == 16, "drives");
static_assert(offsetof(_RECORDDISKINFO, nSetting172) == 172, "setting 172");
static_assert(offsetof(_RECORDDISKINFO, szCodec) == 180, "codec");
static_assert(offsetof(_RECORDDISKINFO, nSetting192) == 192, "setting 192");
static_assert(offsetof(_RECORDDISKINFO, llSetting200) == 200, "setting 200");

// A recording's date and time of day, as the playback requests carry them.
typedef struct _REPLAYDATE {
    uint16_t wYear;  // 0 marks an entry to skip in day lists
    uint8_t byMonth;
    uint8_t byDay;
} REPLAYDATE;
static_assert(sizeof(_REPLAYDATE) == 4, "_REPLAYDATE size");

typedef struct _REPLAY_TIME {
    uint16_t wHour;
    uint8_t byMinute;
    uint8_t bySecond;
} REPLAY_TIME;
static_assert(sizeof(_REPLAY_TIME) == 4, "_REPLAY_TIME size");

// The days of one month that hold recordings: this header, then nCount _REPLAYDATE entries
// (8 + 4 x nCount bytes). Belongs to the platform library; valid only during its callback.
typedef struct _REPLAYDATEINFORES {
    int32_t nReserved;
    int32_t nCount;
} REPLAYDATEINFORES;
static_assert(sizeof(_REPLAYDATEINFORES) == 8, "_REPLAYDATEINFORES header size");

// One recorded segment of a day.
typedef struct _REPLAY_SEGMENT {
    _REPLAY_TIME start;
    _REPLAY_TIME end;
} REPLAY_SEGMENT;
static_assert(sizeof(_REPLAY_SEGMENT) == 8, "_REPLAY_SEGMENT size");

// The recorded segments of one day: this header, then nCount segments (12 + 8 x nCount bytes).
typedef struct _REPLAY_TIMELINE_RES {
    int32_t nReserved;
    int32_t nCount;
    _REPLAYDATE date;
} REPLAY_TIMELINE_RES;
static_assert(sizeof(_REPLAY_TIMELINE_RES) == 12, "_REPLAY_TIMELINE_RES header size");

constexpr size_t ReplayDateInfoSize(int count) { return sizeof(_REPLAYDATEINFORES) + 4u * size_t(count); }
constexpr size_t ReplayTimelineSize(int count) { return sizeof(_REPLAY_TIMELINE_RES) + 8u * size_t(count); }
static_assert(ReplayDateInfoSize(3) == 20 && ReplayTimelineSize(2) == 28, "replay reply sizes");

// The entries that follow a reply's header.
inline const _REPLAYDATE* ReplayDays(const _REPLAYDATEINFORES* reply) {
    return reinterpret_cast<const _REPLAYDATE*>(reply + 1);
}
inline const _REPLAY_SEGMENT* ReplaySegments(const _REPLAY_TIMELINE_RES* reply) {
    return reinterpret_cast<const _REPLAY_SEGMENT*>(reply + 1);
}

#pragma pack(pop)

// --- The account query: one request, answered by a count or by lists of account records. --------

typedef struct _GET_ACCOUNT_INFO_REQUEST {
    uint8_t countOnly;  // 1: the reply carries only the number of matching accounts
    uint8_t userType;   // AccountType to list (6 looks a device up by its id)
    char accountId[128];    // filter; empty: none
    char accountName[194];  // filter; empty: none
    int32_t firstRow;  // from 0; -1 with rowCount -1 asks for every row
    int32_t rowCount;
    uint8_t createdRangeOn;
    uint8_t padding333[3];
    int64_t createdFrom;  // seconds since 1970
    int64_t createdTo;
    uint8_t expiryRangeOn;
    uint8_t padding353[7];
    int64_t expiryFrom;
    int64_t expiryTo;
} GET_ACCOUNT_INFO_REQUEST;

static_assert(sizeof(_GET_ACCOUNT_INFO_REQUEST) == 376, "_GET_ACCOUNT_INFO_REQUEST size");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, userType) == 1, "userType");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, accountId) == 2, "accountId");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, accountName) == 130, "accountName");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, firstRow) == 324, "firstRow");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, rowCount) == 328, "rowCount");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, createdRangeOn) == 332, "createdRangeOn");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, createdFrom) == 336, "createdFrom");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, createdTo) == 344, "createdTo");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, expiryRangeOn) == 352, "expiryRangeOn");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, expiryFrom) == 360, "expiryFrom");
static_assert(offsetof(_GET_ACCOUNT_INFO_REQUEST, expiryTo) == 368, "expiryTo");

// One reply: the number of matching accounts (a count query; nodes null), or count records of a
// list query.
// Both belong to the platform library and are valid only during the callback.
typedef struct _GET_ACCOUNT_INFO_RESPONSE {
    int32_t count;
    _ADDNEWACCOUNTINFO* nodes;
} GET_ACCOUNT_INFO_RESPONSE;

static_assert(offsetof(_GET_ACCOUNT_INFO_RESPONSE, nodes) == sizeof(void*), "nodes");

// --- Records whose layouts belong to the features that fill them. Ostrel passes them by pointer
// or reference only, so an incomplete type suffices here until those features define them.
struct _DEVICE_STATUS_NODE;
struct _PREDISTRIBUTIONDEV;
struct _GET_PREDISTRIBUTIONDEVLIST_REQUEST;
struct _GET_PREDISTRIBUTIONDEVLIST_RESPONSE;
struct _BIND_DEV_TO_USER_REQUEST;
struct _BIND_DEV_TO_USER_RESPONSE;
struct _GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE;
struct _GET_USER_SAMPLEINFOLIST_RESPONSE_NODE;
struct _GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE;
struct _DEVICE_INIT_STORAGE_NODE;
struct _UPDATE_DEV_ALARMINFO_REQUEST;
struct _GET_DEV_ALARMLIST_REQUEST;
struct _GET_DEV_ALARMLIST_RESPONSE;
struct _GET_DEV_ONOFFLINE_LOG_REQUEST;
struct _GET_DEV_ONOFFLINE_LOG_RESPONSE;
struct _GET_CLUBUSER_PAY_LOG_REQUEST;
struct _GET_CLUBUSER_PAY_LOG_RESPONSE;
struct _GET_EXPIRED_DEVLIST_REQUEST;
struct _GET_EXPIRED_DEVLIST_RESPONSE;
struct _DEVICE_RESTORE_FACTORY;
struct _REPLAYDATEINFORES;
struct _REPLAY_TIMELINE_RES;
struct _GETDEVPOSINFO;
struct _GETRELATEINFO;
struct _RELATEIPC;
struct _GETLOGICAREAINFO;
struct _LOGICAREAINFO;
struct _GETFISHEYEPRESETPOSINFO;

// --- Device positions, logic areas and their zones. -----------------------------------------------
#pragma pack(push, 1)

// One device of a position reply: ids and names are NUL-ended UTF-8.
typedef struct _DEVPOSNODE {
    char szDevId[32];
    char szDevName[200];
    double dbLatitude;
    double dbLongitude;
} DEVPOSNODE;
static_assert(sizeof(_DEVPOSNODE) == 248, "_DEVPOSNODE size");
static_assert(offsetof(_DEVPOSNODE, dbLatitude) == 232, "latitude");
static_assert(offsetof(_DEVPOSNODE, dbLongitude) == 240, "longitude");

// One part of the position list; a list longer than the record comes in several parts.
constexpr int DEVPOS_PART_CAPACITY = 100;
typedef struct _GETDEVPOSINFO {
    int32_t nReserved;
    int32_t nCount;  // nodes used, at most DEVPOS_PART_CAPACITY
    _DEVPOSNODE nodes[DEVPOS_PART_CAPACITY];
} GETDEVPOSINFO;
static_assert(sizeof(_GETDEVPOSINFO) == 24808, "_GETDEVPOSINFO size");
static_assert(offsetof(_GETDEVPOSINFO, nodes) == 8, "nodes");

typedef struct _LOGICAREAINFO {
    int16_t nLogicArea;  // -1 in a new area until the platform assigns one
    char szName[193];
    char szPicUrl[769];  // empty: the area has no picture
} LOGICAREAINFO;
static_assert(sizeof(_LOGICAREAINFO) == 964, "_LOGICAREAINFO size");
static_assert(offsetof(_LOGICAREAINFO, szName) == 2, "name");
static_assert(offsetof(_LOGICAREAINFO, szPicUrl) == 195, "picture address");

// A part of the area list never holds more records than this; nCount is clamped to it on reading.
constexpr int LOGICAREA_PART_CAPACITY = 32;
typedef struct _GETLOGICAREAINFO {
    int32_t nReserved;
    int32_t nCount;
    _LOGICAREAINFO areas[LOGICAREA_PART_CAPACITY];
} GETLOGICAREAINFO;
static_assert(offsetof(_GETLOGICAREAINFO, areas) == 8, "areas");

// One zone placed on a logic area's picture; a zone with an empty name does not exist.
typedef struct _RELATEIPC {
    int16_t nZone;  // from 0; shown plus one
    char szName[193];
    char szRelateId[32];
    uint8_t byRelateNo;  // 255 in a zone the client creates
    int32_t nLogicArea;
    int32_t nPosX;  // top-left corner of the zone's marker, picture pixels
    int32_t nPosY;
    int32_t nDetectorType;
    char szRemark[196];
} RELATEIPC;
static_assert(sizeof(_RELATEIPC) == 440, "_RELATEIPC size");
static_assert(offsetof(_RELATEIPC, szRelateId) == 195, "relate id");
static_assert(offsetof(_RELATEIPC, byRelateNo) == 227, "relate number");
static_assert(offsetof(_RELATEIPC, nLogicArea) == 228, "logic area");
static_assert(offsetof(_RELATEIPC, nPosX) == 232, "x");
static_assert(offsetof(_RELATEIPC, nPosY) == 236, "y");
static_assert(offsetof(_RELATEIPC, nDetectorType) == 240, "detector type");
static_assert(offsetof(_RELATEIPC, szRemark) == 244, "remark");

constexpr int RELATEIPC_PART_CAPACITY = 64;
typedef struct _GETRELATEINFO {
    int32_t nReserved;
    int32_t nCount;
    _RELATEIPC zones[RELATEIPC_PART_CAPACITY];
} GETRELATEINFO;
static_assert(offsetof(_GETRELATEINFO, zones) == 8, "zones");

#pragma pack(pop)
// --- Log and request records that the list pages and their exports read. One record per callback;
// the leading int32 carries the total in count replies. Texts end at their first NUL and never
// reach past the next field.

#pragma pack(push, 1)

// One alarm-log entry; bytes 8 to 4551 are the alarm as it was pushed.
typedef struct _GET_DEV_ALARMLIST_RESPONSE {
    int32_t nTotal;
    uint8_t reserved4[4];
    _ALARM_INFO alarmInfo;  // device name at 168, zone name at 682, stream (int32) at 760 of this record
    uint8_t byState;        // 0 unhandled, 1 in handling, 2 handled, 3 unread
    char szTakerId[128];
    char szTakerName[39];
    int64_t llTakeTime;     // seconds since 1970; 0 when nobody took the alarm
    char szHandlerId[128];
    char szHandlerName[40];
    int64_t llHandleTime;   // seconds since 1970; 0 when not handled
    char szDetails[385];
    int8_t nPartition;
    char szOpinion[385];
    char szPictureFile[1364];
    char szVideoFile[265];
    double dLatitude;
    double dLongitude;
    double dAltitude;
} GET_DEV_ALARMLIST_RESPONSE;

static_assert(sizeof(_GET_DEV_ALARMLIST_RESPONSE) == 7328, "_GET_DEV_ALARMLIST_RESPONSE size");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, alarmInfo) == 8, "alarm");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, alarmInfo) + offsetof(_ALARM_INFO, szDevId) == 40, "device id");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, alarmInfo) + offsetof(_ALARM_INFO, szEventCode) == 232,
              "alarm code");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, alarmInfo) + offsetof(_ALARM_INFO, szExtraText) == 648,
              "alarm time");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, alarmInfo) + offsetof(_ALARM_INFO, nChannel) == 680, "channel");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, byState) == 4552, "state");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, szTakerId) == 4553, "taker id");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, szTakerName) == 4681, "taker name");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, llTakeTime) == 4720, "taking time");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, szHandlerId) == 4728, "handler id");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, szHandlerName) == 4856, "handler name");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, llHandleTime) == 4896, "handling time");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, szDetails) == 4904, "details");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, nPartition) == 5289, "partition");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, szOpinion) == 5290, "opinion");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, szPictureFile) == 5675, "picture file");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, szVideoFile) == 7039, "video file");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, dLatitude) == 7304, "latitude");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, dLongitude) == 7312, "longitude");
static_assert(offsetof(_GET_DEV_ALARMLIST_RESPONSE, dAltitude) == 7320, "altitude");

// One device on/off-line record.
typedef struct _GET_DEV_ONOFFLINE_LOG_RESPONSE {
    int32_t nTotal;
    uint8_t reserved4[8];
    char szId[193];
    char szName[195];
    int64_t llRecordTime;  // seconds since 1970
    int32_t nEvent;        // LogEventTextTable code
    int32_t nNetworkType;  // NetworkTypeTextTable code
    char szIp[48];
} GET_DEV_ONOFFLINE_LOG_RESPONSE;

static_assert(sizeof(_GET_DEV_ONOFFLINE_LOG_RESPONSE) == 464, "_GET_DEV_ONOFFLINE_LOG_RESPONSE size");
static_assert(offsetof(_GET_DEV_ONOFFLINE_LOG_RESPONSE, szId) == 12, "id");
static_assert(offsetof(_GET_DEV_ONOFFLINE_LOG_RESPONSE, szName) == 205, "name");
static_assert(offsetof(_GET_DEV_ONOFFLINE_LOG_RESPONSE, llRecordTime) == 400, "record time");
static_assert(offsetof(_GET_DEV_ONOFFLINE_LOG_RESPONSE, nEvent) == 408, "event");
static_assert(offsetof(_GET_DEV_ONOFFLINE_LOG_RESPONSE, nNetworkType) == 412, "network type");
static_assert(offsetof(_GET_DEV_ONOFFLINE_LOG_RESPONSE, szIp) == 416, "ip");

// One expired device.
typedef struct _GET_EXPIRED_DEVLIST_RESPONSE {
    int32_t nTotal;
    uint8_t reserved4[8];
    char szDevId[193];
    char szDevName[193];
    char szAreaName[194];
    int64_t llStartTime;  // seconds since 1970
    int64_t llEndTime;
} GET_EXPIRED_DEVLIST_RESPONSE;

static_assert(sizeof(_GET_EXPIRED_DEVLIST_RESPONSE) == 608, "_GET_EXPIRED_DEVLIST_RESPONSE size");
static_assert(offsetof(_GET_EXPIRED_DEVLIST_RESPONSE, szDevId) == 12, "device id");
static_assert(offsetof(_GET_EXPIRED_DEVLIST_RESPONSE, szDevName) == 205, "device name");
static_assert(offsetof(_GET_EXPIRED_DEVLIST_RESPONSE, szAreaName) == 398, "area");
static_assert(offsetof(_GET_EXPIRED_DEVLIST_RESPONSE, llStartTime) == 592, "start");
static_assert(offsetof(_GET_EXPIRED_DEVLIST_RESPONSE, llEndTime) == 600, "end");

// One payment.
typedef struct _GET_CLUBUSER_PAY_LOG_RESPONSE {
    int32_t nTotal;
    uint8_t reserved4[8];
    char szUserId[193];
    char szUserName[195];
    int32_t nAmount;
    uint8_t reserved404[4];
    int64_t llPayTime;  // seconds since 1970
    int64_t llStartTime;
    int64_t llEndTime;
    char szOperatorId[193];
    char szOperatorName[199];
} GET_CLUBUSER_PAY_LOG_RESPONSE;

static_assert(sizeof(_GET_CLUBUSER_PAY_LOG_RESPONSE) == 824, "_GET_CLUBUSER_PAY_LOG_RESPONSE size");
static_assert(offsetof(_GET_CLUBUSER_PAY_LOG_RESPONSE, szUserId) == 12, "user id");
static_assert(offsetof(_GET_CLUBUSER_PAY_LOG_RESPONSE, szUserName) == 205, "user name");
static_assert(offsetof(_GET_CLUBUSER_PAY_LOG_RESPONSE, nAmount) == 400, "amount");
static_assert(offsetof(_GET_CLUBUSER_PAY_LOG_RESPONSE, llPayTime) == 408, "payment time");
static_assert(offsetof(_GET_CLUBUSER_PAY_LOG_RESPONSE, llStartTime) == 416, "start");
static_assert(offsetof(_GET_CLUBUSER_PAY_LOG_RESPONSE, llEndTime) == 424, "end");
static_assert(offsetof(_GET_CLUBUSER_PAY_LOG_RESPONSE, szOperatorId) == 432, "operator id");
static_assert(offsetof(_GET_CLUBUSER_PAY_LOG_RESPONSE, szOperatorName) == 625, "operator name");

// Picking up (kind 1) or processing (kind 2) an alarm; zero-filled before use.
typedef struct _UPDATE_DEV_ALARMINFO_REQUEST {
    char szAlarmKey[16];  // the alarm's first 16 bytes, as received
    uint8_t reserved16;
    uint8_t byFlag;       // 1 in every request
    uint16_t wKind;       // 1 pick up, 2 process
    uint8_t reserved20[28];
    char szOpinion[392];  // UTF-8; all zero for an empty opinion
} UPDATE_DEV_ALARMINFO_REQUEST;

static_assert(sizeof(_UPDATE_DEV_ALARMINFO_REQUEST) == 440, "_UPDATE_DEV_ALARMINFO_REQUEST size");
static_assert(offsetof(_UPDATE_DEV_ALARMINFO_REQUEST, byFlag) == 17, "flag");
static_assert(offsetof(_UPDATE_DEV_ALARMINFO_REQUEST, wKind) == 18, "kind");
static_assert(offsetof(_UPDATE_DEV_ALARMINFO_REQUEST, szOpinion) == 48, "opinion");

// The alarm-log query: a count (byCountOnly 1, first index and count -1) or a page of records.
typedef struct _GET_DEV_ALARMLIST_REQUEST {
    uint8_t byCountOnly;
    uint8_t byState;      // 0 not processed, 1 processing, 2 processed, 3 unread; 0xFF any
    uint16_t wAlarmType;  // 0 all, 1..16 one type; 0xFFFF all but arming and disarming
    int32_t nFirstIndex;  // -1: all records
    int32_t nCount;       // -1: all records
    uint8_t reserved12[4];
    int64_t llBegin;      // seconds since 1970
    int64_t llEnd;
    char szDevId[17];     // UTF-8 filters; empty: none
    char szDevName[199];
} GET_DEV_ALARMLIST_REQUEST;

static_assert(sizeof(_GET_DEV_ALARMLIST_REQUEST) == 248, "_GET_DEV_ALARMLIST_REQUEST size");
static_assert(offsetof(_GET_DEV_ALARMLIST_REQUEST, wAlarmType) == 2, "alarm type");
static_assert(offsetof(_GET_DEV_ALARMLIST_REQUEST, nFirstIndex) == 4, "first index");
static_assert(offsetof(_GET_DEV_ALARMLIST_REQUEST, nCount) == 8, "count");
static_assert(offsetof(_GET_DEV_ALARMLIST_REQUEST, llBegin) == 16, "begin");
static_assert(offsetof(_GET_DEV_ALARMLIST_REQUEST, llEnd) == 24, "end");
static_assert(offsetof(_GET_DEV_ALARMLIST_REQUEST, szDevId) == 32, "device id");
static_assert(offsetof(_GET_DEV_ALARMLIST_REQUEST, szDevName) == 49, "device name");

// The one layout of the device-log, expired-device and payment queries.
typedef struct _LOG_LIST_REQUEST {
    uint8_t byCountOnly;
    uint8_t bySubject;     // AccountType whose records are asked for; 0 for expiry and payments
    uint8_t byRecordType;  // 3 on/off-line records, 0xFF all; 0 for expiry and payments
    uint8_t reserved3;
    int32_t nFirstIndex;   // -1: all records
    int32_t nCount;        // -1: all records
    uint8_t reserved12[4];
    int64_t llBegin;       // seconds since 1970
    int64_t llEnd;
    char szId[193];        // UTF-8 filters; empty: none
    char szName[199];
} LOG_LIST_REQUEST;

static_assert(sizeof(_LOG_LIST_REQUEST) == 424, "_LOG_LIST_REQUEST size");
static_assert(offsetof(_LOG_LIST_REQUEST, byRecordType) == 2, "record type");
static_assert(offsetof(_LOG_LIST_REQUEST, nFirstIndex) == 4, "first index");
static_assert(offsetof(_LOG_LIST_REQUEST, llBegin) == 16, "begin");
static_assert(offsetof(_LOG_LIST_REQUEST, szId) == 32, "id");
static_assert(offsetof(_LOG_LIST_REQUEST, szName) == 225, "name");

struct _GET_DEV_ONOFFLINE_LOG_REQUEST : _LOG_LIST_REQUEST {};
struct _GET_EXPIRED_DEVLIST_REQUEST : _LOG_LIST_REQUEST {};
struct _GET_CLUBUSER_PAY_LOG_REQUEST : _LOG_LIST_REQUEST {};
static_assert(sizeof(_GET_DEV_ONOFFLINE_LOG_REQUEST) == 424 && sizeof(_GET_EXPIRED_DEVLIST_REQUEST) == 424 &&
                  sizeof(_GET_CLUBUSER_PAY_LOG_REQUEST) == 424,
              "log request sizes");

#pragma pack(pop)

// A device account with the pre-distribution request that concerns it.
typedef struct _PREDISTRIBUTIONDEV {
    _ADDNEWACCOUNTINFO account;  // account type 6 (device)
    uint8_t operationRight;      // 0 advanced, 1 normal
    char submitter[128];
    char processor[128];         // empty while undecided
    uint8_t state;               // 0 pending, 1 agreed, 2 refused, 3 the decision failed
    char processRemark[198];
    int64_t processTime;         // seconds since 1970
    int64_t submitTime;
    int32_t requestId;
    uint8_t reserved[4];
} PREDISTRIBUTIONDEV;

static_assert(sizeof(_PREDISTRIBUTIONDEV) == 4224, "_PREDISTRIBUTIONDEV size");
static_assert(offsetof(_PREDISTRIBUTIONDEV, operationRight) == 3744, "operation right");
static_assert(offsetof(_PREDISTRIBUTIONDEV, submitter) == 3745, "submitter");
static_assert(offsetof(_PREDISTRIBUTIONDEV, processor) == 3873, "processor");
static_assert(offsetof(_PREDISTRIBUTIONDEV, state) == 4001, "state");
static_assert(offsetof(_PREDISTRIBUTIONDEV, processRemark) == 4002, "process remark");
static_assert(offsetof(_PREDISTRIBUTIONDEV, processTime) == 4200, "process time");
static_assert(offsetof(_PREDISTRIBUTIONDEV, submitTime) == 4208, "submit time");
static_assert(offsetof(_PREDISTRIBUTIONDEV, requestId) == 4216, "request id");

// --- Device administration: the pre-distribution query, binding devices to users and adding
// devices in batches.

// The pre-distribution query: a count (countOnly 1, only the state filter set) or rows. firstRow
// -1 with rowCount -1 asks for every matching request.
typedef struct _GET_PREDISTRIBUTIONDEVLIST_REQUEST {
    uint8_t state;       // PredistributionState counted or listed
    uint8_t countOnly;
    char devId[128];     // filter; empty: every device
    char devName[194];   // filter; empty: every name
    int32_t firstRow;    // from 0
    int32_t rowCount;    // 32 for a page
    char reserved332[128];  // a third filter, always sent empty
} GET_PREDISTRIBUTIONDEVLIST_REQUEST;

static_assert(sizeof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST) == 460, "_GET_PREDISTRIBUTIONDEVLIST_REQUEST size");
static_assert(offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, countOnly) == 1, "count only");
static_assert(offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, devId) == 2, "device id");
static_assert(offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, devName) == 130, "device name");
static_assert(offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, firstRow) == 324, "first row");
static_assert(offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, rowCount) == 328, "row count");
static_assert(offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, reserved332) == 332, "third filter");

// One reply: the number of matching requests (a count query; rows null), or count records of a
// row query. A row query ends with a call whose reply is null. Valid only during the callback.
typedef struct _GET_PREDISTRIBUTIONDEVLIST_RESPONSE {
    uint32_t count;
    _PREDISTRIBUTIONDEV* rows;
} GET_PREDISTRIBUTIONDEVLIST_RESPONSE;

static_assert(offsetof(_GET_PREDISTRIBUTIONDEVLIST_RESPONSE, rows) == sizeof(void*), "rows");

// Binds users to a device (operation 1) or unbinds them (0). The list holds each user ID followed
// by 0x1E, the last one too; an unbinding with no users unbinds every user of the device.
typedef struct _BIND_DEV_TO_USER_REQUEST {
    uint8_t operation;
    char devId[23];
    uint16_t userCount;
    uint16_t listLength;  // bytes of userList in use
    char userList[7168];
} BIND_DEV_TO_USER_REQUEST;

static_assert(sizeof(_BIND_DEV_TO_USER_REQUEST) == 7196, "_BIND_DEV_TO_USER_REQUEST size");
static_assert(offsetof(_BIND_DEV_TO_USER_REQUEST, devId) == 1, "device id");
static_assert(offsetof(_BIND_DEV_TO_USER_REQUEST, userCount) == 24, "user count");
static_assert(offsetof(_BIND_DEV_TO_USER_REQUEST, listLength) == 26, "list length");
static_assert(offsetof(_BIND_DEV_TO_USER_REQUEST, userList) == 28, "user list");

// The users a binding failed for: items separated by 0x1E, each the user ID, 0x1F and one
// character whose code is the user's result code. Valid only during the callback.
typedef struct _BIND_DEV_TO_USER_RESPONSE {
    int32_t reserved0;
    uint16_t failedCount;
    uint16_t reserved6;
    char failures[14344];  // every user of a full request with its code and separators
} BIND_DEV_TO_USER_RESPONSE;

static_assert(sizeof(_BIND_DEV_TO_USER_RESPONSE) == 14352, "_BIND_DEV_TO_USER_RESPONSE size");
static_assert(offsetof(_BIND_DEV_TO_USER_RESPONSE, failedCount) == 4, "failed count");
static_assert(offsetof(_BIND_DEV_TO_USER_RESPONSE, failures) == 8, "failures");

#pragma pack(push, 1)

// One item of the binding page's lists (bindable devices, users, users bound to a device): the
// item with the area it is filed under.
typedef struct _BIND_LIST_NODE {
    int32_t areaId;
    int32_t parentAreaId;
    char areaName[193];
    char itemId[128];    // device ID or account ID
    char itemName[193];  // device name or account alias
} BIND_LIST_NODE;

static_assert(sizeof(_BIND_LIST_NODE) == 522, "_BIND_LIST_NODE size");
static_assert(offsetof(_BIND_LIST_NODE, parentAreaId) == 4, "parent area");
static_assert(offsetof(_BIND_LIST_NODE, areaName) == 8, "area name");
static_assert(offsetof(_BIND_LIST_NODE, itemId) == 201, "item id");
static_assert(offsetof(_BIND_LIST_NODE, itemName) == 329, "item name");

struct _GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE : _BIND_LIST_NODE {};
struct _GET_USER_SAMPLEINFOLIST_RESPONSE_NODE : _BIND_LIST_NODE {};
struct _GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE : _BIND_LIST_NODE {};
static_assert(sizeof(_GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE) == 522, "bindable device node");
static_assert(sizeof(_GET_USER_SAMPLEINFOLIST_RESPONSE_NODE) == 522, "user node");
static_assert(sizeof(_GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE) == 522, "bound user node");

// One device of a batch: its ID, and in replies the code the platform failed it with.
typedef struct _DEVICE_INIT_STORAGE_NODE {
    char devId[17];  // at most 16 bytes and the NUL
    uint8_t result;  // 0 in requests
} DEVICE_INIT_STORAGE_NODE;

static_assert(sizeof(_DEVICE_INIT_STORAGE_NODE) == 18, "_DEVICE_INIT_STORAGE_NODE size");
static_assert(offsetof(_DEVICE_INIT_STORAGE_NODE, result) == 17, "result");

#pragma pack(pop)

// --- Fisheye preset points: one reply of the query, count entries after an 8-byte head. ----------

typedef struct _FISHEYEPRESETPOS {
    uint32_t nPosId;
    char szName[256];
    uint16_t x;  // pixels of the 420 x 420 view the point was set on
    uint16_t y;
    char szRemark[768];
    int8_t byZone;  // the zone number travels as one signed byte
    uint8_t reserved[3];
} FISHEYEPRESETPOS;

static_assert(sizeof(_FISHEYEPRESETPOS) == 1036, "_FISHEYEPRESETPOS size");
static_assert(offsetof(_FISHEYEPRESETPOS, szName) == 4, "name");
static_assert(offsetof(_FISHEYEPRESETPOS, x) == 260, "x");
static_assert(offsetof(_FISHEYEPRESETPOS, y) == 262, "y");
static_assert(offsetof(_FISHEYEPRESETPOS, szRemark) == 264, "remark");
static_assert(offsetof(_FISHEYEPRESETPOS, byZone) == 1032, "zone");

// The head of a reply; nCount _FISHEYEPRESETPOS entries follow it directly (FishEyePresetEntry).
// The reply belongs to the platform library and is valid only during the callback.
typedef struct _GETFISHEYEPRESETPOSINFO {
    int32_t nReserved;
    int32_t nCount;
} GETFISHEYEPRESETPOSINFO;

static_assert(sizeof(_GETFISHEYEPRESETPOSINFO) == 8, "_GETFISHEYEPRESETPOSINFO head");

// Entry i of a reply whose head is at info; the caller keeps i below nCount.
inline const _FISHEYEPRESETPOS* FishEyePresetEntry(const _GETFISHEYEPRESETPOSINFO* info, int i) {
    return reinterpret_cast<const _FISHEYEPRESETPOS*>(reinterpret_cast<const char*>(info) +
                                                       sizeof(_GETFISHEYEPRESETPOSINFO)) + i;
}
