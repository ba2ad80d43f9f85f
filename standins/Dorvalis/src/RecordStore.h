#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Dorvalis/Dorvalis.h"

namespace dorvalis {

// One record file of a day: where it is and the times of day its first and last picture carry.
struct RecordFileInfo {
    std::string path;
    int startSecond = 0;
    int endSecond = 0;
};

// The configuration file and the folders of the record drives. A drive entry "D:" is the folder
// "D" under the record root: the environment variable TARSEL_RECORD_ROOT, else
// "$XDG_DATA_HOME/Tarsel/records" (or "~/.local/share/Tarsel/records"). The configuration is
// stored as its 368 bytes in "DiskRecordConfig.bin" under TARSEL_DORVALIS_HOME, else
// "$XDG_CONFIG_HOME/Tarsel/Dorvalis" (or "~/.config/Tarsel/Dorvalis").
class RecordStore {
public:
    static DiskRecordConfig Defaults();
    static bool Read(DiskRecordConfig* config);
    static bool Write(const DiskRecordConfig& config);

    // Folder names for every non-empty drive entry of the stored configuration.
    static std::vector<std::string> DriveFolders();
    // A key as a folder name: path separators and leading dots cannot leave the drive folder.
    static std::string KeyFolderName(const std::string& key);

    static std::string NewFilePath(const std::string& key, int kind);
    // The days with record files of the key on every drive, oldest first.
    static std::vector<DVL_DATE> Days(const std::string& key);
    // The readable record files of that day, in time order.
    static std::vector<RecordFileInfo> Files(const std::string& key, const DVL_DATE& date);
    // Times of day of the first and last video packet; false when the file holds none.
    static bool ScanTimes(const std::string& path, int* startSecond, int* endSecond);

private:
    // The files of a day on the drives given.
    static std::vector<RecordFileInfo> FilesOn(const std::vector<std::string>& drives, const std::string& keyFolder,
                                               const DVL_DATE& date);
};

} // namespace dorvalis
