#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The drives on which local recordings may go. Recording settings name drives by letter ("D:"),
// and the record-file library keeps drive X: as the folder <record root>/X. So a drive here is a
// letter whose folder the operator can record into:
//   - D:, the default record drive, always (its folder is made at the first recording);
//   - every other letter A: to Z: whose folder <record root>/<letter> exists (a folder, or a link
//     to a folder on another disk; the upper-case name only).
// An administrator adds a drive by making its folder, for example by linking <record root>/E to a
// mount point.
struct DriveTable {
    // Root paths of the drives present, "C:/" style, in letter order.
    std::function<std::vector<std::string>()> listDrives;
    // Free bytes on the volume that holds the drive's folder (all free blocks, including those
    // kept for the superuser); false when they cannot be read.
    std::function<bool(const std::string& rootPath, uint64_t* freeBytes)> freeBytes;
};

// The drive table of this computer.
const DriveTable& SystemDriveTable();

// Root of the record folders: $TARSEL_RECORD_ROOT, else $XDG_DATA_HOME/Tarsel/records, else
// ~/.local/share/Tarsel/records (the record-file library's rule).
std::string RecordRootFolder();

// Folder of the drive with that root path ("D:/", "D:" or "d:"): <record root>/D; empty when the
// path does not start with a drive letter and a colon.
std::string DriveFolder(const std::string& rootPath);

// Free bytes of the volume that holds path, or would hold it once made: the nearest existing
// folder on the way up is asked (f_bfree × f_frsize). False when nothing on the way can be read.
bool VolumeFreeBytes(const std::string& path, uint64_t* freeBytes);

} // namespace platform
