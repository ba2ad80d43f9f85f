#pragma once
#include "Dorvalis/Dorvalis.h"
#include "Vandrel.h"

// The calls the player makes into the display library and the record-file library, as one table:
// the program uses the libraries themselves, tests put recording stand-ins in their place.
struct PlayerLibraries {
    int (*initialize)();
    int (*openPlayHandle)(void** handle);
    int (*closePlayHandle)(void* handle);
    int (*openStream)(void* handle);
    int (*closeStream)(void* handle);
    int (*inputStreamData)(void* handle, const unsigned char* packet, unsigned int length);
    int (*addPlayWnd)(void* handle, HWND window, PreviewResultCallback callback, void* context, void* user);
    int (*removePlayWnd)(void* handle, HWND window);
    int (*setReplayMark)(void* handle, ReplayTimeCallback callback, int replay, void* user);
    int (*oneFrameReplay)(void* handle, int direction);
    int (*posOneFrameReplay)(void* handle, int percent);

    int (*initDiskRecordInfo)();
    int (*unInitDiskRecordInfo)();
    int (*getRecordDateInfo)(const char16_t* key, RecordDayList* list);
    int (*getRecordDateTimeInfo)(const char16_t* key, const DVL_DATE* date, RecordSectionList* list);
    int (*startRePlay)(const char16_t* key, const DVL_DATE* date, const DVL_TIME* time, int value1, int value2,
                       DVL_ReplayDataCallback callback, void* user);
    int (*stopRePlay)(const char16_t* key);
    int (*setSpeed)(const char16_t* key, int speed);
    int (*singleFrame)(const char16_t* key, int value);

    // The display library's and the record-file library's own calls.
    static PlayerLibraries Real();
};
