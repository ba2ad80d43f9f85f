#pragma once

// Start and stop of the record-file library that names local record files and keeps the
// record-disk settings.
class RecordFileLibrary {
public:
    static void InitDiskRecordInfo();
    static void UnInitDiskRecordInfo();
};
