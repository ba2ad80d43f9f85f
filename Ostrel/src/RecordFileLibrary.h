#pragma once
#include <cstddef>

#include "Ostrel/OstrelRecords.h"

// The record-file library: start and stop, local record and snapshot file names, and the
// record-disk settings. Paths and drive names cross to Ostrel's callers as 8-bit text of the
// system code page, which is UTF-8 here.
class RecordFileLibrary {
public:
    static void InitDiskRecordInfo();
    static void UnInitDiskRecordInfo();

    enum FileKind { kRecordFile = 0, kPicture = 3 };
    // The name base is "<device id>_<channel>"; the device id is GBK. Writes a zero-terminated
    // path of at most capacity bytes; false (and the buffer untouched) when there is none or it
    // does not fit.
    static bool CreateFileName(const char* devId, int channel, FileKind kind, char* buffer,
                               size_t capacity);

    // The stored configuration, or the defaults when it cannot be read (false then).
    static bool ReadConfig(_RECORDDISKINFO* info);
    // Result of reading: what the library returned, 0 on failure; info untouched on failure.
    static int ReadConfigInto(_RECORDDISKINFO* info);
    static int WriteConfig(const _RECORDDISKINFO& info);
    static _RECORDDISKINFO Defaults();
};
