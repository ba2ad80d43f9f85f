/*
 * Maps drive letters to folders below one record root, so that "E:/" stands for the folder E in
 * it. SystemDriveTable hands out two functions: one lists the letters, the other turns a root path
 * into its folder and measures the free space of the volume beneath. The root is worked out from
 * the environment anew at each call.
 */
#include "platform/DriveTable.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> ListSystemDrives() {
    const std::string root = RecordRootFolder();
    std::vector<std::string> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // D is listed even while its folder does not exist; another letter needs a folder. With C
        // and F present the result is C:/, D:/, F:/.
        if (letter == 'D' || IsFolder(root + "/" + letter))
            drives.push_back(std::string(1, letter) + ":/");
    }
    return drives;
}

bool SystemFreeBytes(const std::string& rootPath, uint64_t* freeBytes) {
    const std::string folder = DriveFolder(rootPath);
    return !folder.empty() && VolumeFreeBytes(folder, freeBytes);
}

} // namespace

const DriveTable& SystemDriveTable() {
    static const DriveTable table{&ListSystemDrives, &SystemFreeBytes};
    return table;
}

std::string RecordRootFolder() {
    const std::string explicitRoot = Environment("TARSEL_RECORD_ROOT");
    if (!explicitRoot.empty()) return explicitRoot;
    std::string base = Environment("XDG_DATA_HOME");
    if (base.empty()) base = Environment("HOME") + "/.local/share";
    return base + "/Tarsel/records";
}

std::string DriveFolder(const std::string& rootPath) {
    // Just the first two characters count: "e:/x" gives the folder E, while "E" or "/mnt" gives an
    // empty string, which SystemFreeBytes takes as failure.
    if (rootPath.size() < 2 || rootPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(rootPath[0])))
        return std::string();
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rootPath[0])));
    return RecordRootFolder() + "/" + letter;
}

bool VolumeFreeBytes(const std::string& path, uint64_t* freeBytes) {
    if (path.empty() || !freeBytes) return false;
    std::string probe = path;
    for (;;) {
        struct statvfs volume{};
        if (::statvfs(probe.c_str(), &volume) == 0) {
            *freeBytes = static_cast<uint64_t>(volume.f_bfree) * static_cast<uint64_t>(volume.f_frsize);
            return true;
        }
        // A folder not made yet lands on the volume of its nearest existing parent; any other
        // failure (no access, a broken mount) is the drive's own and is reported.
        if (errno != ENOENT) return false;
        while (probe.size() > 1 && probe.back() == '/') probe.pop_back();
        // Goes up one folder per round: "/a/b/" loses its end slash, then "/a" and at last "/" are
        // tried. A relative name with no slash left, or a failing "/", ends the search.
        const size_t slash = probe.rfind('/');
        if (slash == std::string::npos || probe == "/") return false;
        probe = slash == 0 ? std::string("/") : probe.substr(0, slash);
    }
}

} // namespace platform
