#pragma once
// Dorvalis: the record-file library. It names local record and snapshot files, keeps the
// record-disk configuration, and lists and replays the recordings on the record drives.
// Texts are UTF-16; a record key is the device id, "_" and the channel in decimal.
#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

#define DORVALIS_API TARSEL_EXPORT

#pragma pack(push, 1)

// The record-disk configuration, 368 bytes. Only the drives mean something to this library;
// the other settings are kept for the callers that set them.
typedef struct DiskRecordConfig {
    int32_t nRecordValue;  // minutes per record file, handed to the platform with each recording
    uint8_t bySetting4;
    uint8_t padding5[3];
    int32_t nSetting8;
    int32_t nSetting12;
    char16_t szDrives[26][6];  // "D:"; an empty entry is all zero
    int32_t nSetting328;
    int32_t nSetting332;
    char16_t szCodec[10];  // "H264"
    int32_t nSetting356;
    int64_t llSetting360;
} DiskRecordConfig;
static_assert(sizeof(DiskRecordConfig) == 368, "DiskRecordConfig size");
static_assert(offsetof(DiskRecordConfig, szDrives) == 16, "drives");
static_assert(offsetof(DiskRecordConfig, nSetting328) == 328, "setting 328");
static_assert(offsetof(DiskRecordConfig, szCodec) == 336, "codec");
static_assert(offsetof(DiskRecordConfig, nSetting356) == 356, "setting 356");
static_assert(offsetof(DiskRecordConfig, llSetting360) == 360, "setting 360");

// Laid out like the platform's _REPLAYDATE and _REPLAY_TIME.
typedef struct DVL_DATE {
    uint16_t wYear;
    uint8_t byMonth;
    uint8_t byDay;
} DVL_DATE;
typedef struct DVL_TIME {
    uint16_t wHour;
    uint8_t byMinute;
    uint8_t bySecond;
} DVL_TIME;
static_assert(sizeof(DVL_DATE) == 4 && sizeof(DVL_TIME) == 4, "date and time");

constexpr int kDvlListCapacity = 150;

// The days of a device channel that hold recordings, oldest first.
typedef struct RecordDayList {
    int32_t nReserved;
    int32_t nCount;
    DVL_DATE days[kDvlListCapacity];
} RecordDayList;
static_assert(sizeof(RecordDayList) == 608, "RecordDayList size");

// One record section: the times of day of its first and last picture.
typedef struct DVL_SECTION {
    DVL_TIME start;
    DVL_TIME end;
} DVL_SECTION;

// The record sections of one day, in time order.
typedef struct RecordSectionList {
    int32_t nReserved;
    int32_t nCount;
    DVL_DATE date;
    DVL_SECTION sections[kDvlListCapacity];
} RecordSectionList;
static_assert(sizeof(RecordSectionList) == 1212, "RecordSectionList size");

#pragma pack(pop)

// File kinds of DVL_CreateRecordFileName.
enum DvlFileKind { DVL_FILE_RECORD = 0, DVL_FILE_PICTURE = 3 };

// DVL_CreateRecordFileName writes at most this many UTF-16 units, terminator included.
constexpr int kDvlPathCapacity = 260;

extern "C" {

// One packet of a replay: the 4th argument is the StreamPacket, the 7th its length, the 8th the
// user value given to DVL_StartRePlay; the others are 0.
typedef int(CALLBACK* DVL_ReplayDataCallback)(long, long, long, unsigned char* packet, long, long,
                                              unsigned long length, void* user, long, long);

DORVALIS_API int DVL_InitDiskRecordInfo();
// Ends every replay without waiting for it.
DORVALIS_API int DVL_UnInitDiskRecordInfo();

// Non-zero when read; without a stored configuration the defaults are the configuration.
DORVALIS_API int DVL_ReadDiskConfigInfo(DiskRecordConfig* config);
// Non-zero when stored.
DORVALIS_API int DVL_WriteDiskConfigInfo(DiskRecordConfig* config);

// Writes a full path for a new file of the base ("<device id>_<channel>") into out, creating its
// folder. Non-zero on success.
DORVALIS_API int DVL_CreateRecordFileName(const char16_t* base, char16_t* out, int kind, int channel);

DORVALIS_API int DVL_GetRecordDateInfo(const char16_t* key, RecordDayList* list);
DORVALIS_API int DVL_GetRecordDateTimeInfo(const char16_t* key, const DVL_DATE* date,
                                           RecordSectionList* list);
// Replays the recordings of that day from the given time on a thread of its own, one packet per
// callback, in stream order; a running replay of the key ends first.
DORVALIS_API int DVL_StartRePlay(const char16_t* key, const DVL_DATE* date, const DVL_TIME* time,
                                 int value1, int value2, DVL_ReplayDataCallback callback, void* user);
// Never waits for the replay thread, which may itself be waiting for the caller.
DORVALIS_API int DVL_StopRePlay(const char16_t* key);
// 0 slowest, 1 slow, 2 normal, 3 fast, 4 fastest.
DORVALIS_API int DVL_SetSpeed(const char16_t* key, int speed);
// -1 pauses the replay, 0 resumes it.
DORVALIS_API int DVL_SingleFrame(const char16_t* key, int value);

}  // extern "C"
