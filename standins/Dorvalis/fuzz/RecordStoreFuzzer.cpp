// The stored drive configuration and the day folders found on the record drives, as any bytes and
// any names: the store must read or refuse them, never leave the record root, and list as days only
// real dates. The input's first 368 bytes are the configuration file (a shorter input is a short
// file); the rest, one name a line, are folder names made under a key on every drive.
#include "RecordStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using dorvalis::RecordStore;

namespace {

std::string g_root;

// Each input is a few folders and files on disk: past these the input costs more file operations
// but reaches nothing new (every drive and every name takes the same path through the store).
constexpr size_t kMaxDrivesFilled = 2;
constexpr size_t kMaxNames = 6;

// What this input made under the record root, deepest last, removed when it ends with one call per
// entry (a whole-tree removal lists and stats every folder first). Emptied within the input, so its
// allocations and frees balance: libFuzzer otherwise looks for a leak after every input.
struct Made {
    std::string path;
    bool folder;
};
std::vector<Made> g_made;

void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) g_made.push_back({path, true});
}

// Record files are links to one file: one call each instead of an open, a write and a close.
void MakeRecordFile(const std::string& path) {
    if (::link((g_root + "/not-a-record.trec").c_str(), path.c_str()) == 0) g_made.push_back({path, false});
}

void ResetFolders() {
    bool left = false;
    for (auto it = g_made.rbegin(); it != g_made.rend(); ++it)
        left |= (it->folder ? ::rmdir(it->path.c_str()) : ::unlink(it->path.c_str())) != 0;
    g_made.clear();
    if (left) {
        std::error_code error;
        std::filesystem::remove_all(g_root + "/records", error);
        std::filesystem::create_directories(g_root + "/records", error);
    }
}

void WriteConfig(const uint8_t* data, size_t size) {
    const int fd = ::open((g_root + "/home/DiskRecordConfig.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    if (size > 0 && ::write(fd, data, size) != ssize_t(size)) std::abort();
    ::close(fd);
}

bool ValidDate(const DVL_DATE& d) {
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return d.wYear >= 1970 && d.byMonth >= 1 && d.byMonth <= 12 && d.byDay >= 1 && d.byDay <= days[d.byMonth - 1];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    g_root = std::string(tmp && *tmp ? tmp : "/tmp") + "/record-store-fuzz-" + std::to_string(::getpid());
    setenv("TARSEL_DORVALIS_HOME", (g_root + "/home").c_str(), 1);
    setenv("TARSEL_RECORD_ROOT", (g_root + "/records").c_str(), 1);
    std::error_code error;
    std::filesystem::create_directories(g_root + "/home", error);
    std::filesystem::create_directories(g_root + "/records", error);
    std::ofstream(g_root + "/not-a-record.trec") << "not a record";
    g_made.reserve(kMaxDrivesFilled * (2 + 2 * kMaxNames));
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(g_root, error);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t configBytes = std::min(size, sizeof(DiskRecordConfig));
    WriteConfig(data, configBytes);
    DiskRecordConfig config;
    RecordStore::Read(&config);

    const std::string root = g_root + "/records/";
    const std::vector<std::string> drives = RecordStore::DriveFolders();
    for (const std::string& drive : drives) {
        const std::string name = drive.substr(0, root.size()) == root ? drive.substr(root.size()) : std::string();
        if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) std::abort();
    }

    const std::string names(reinterpret_cast<const char*>(data) + configBytes, size - configBytes);
    const std::string key = RecordStore::KeyFolderName(names.substr(0, names.find('\n')));
    if (key.find('/') != std::string::npos || (!key.empty() && key[0] == '.')) std::abort();
    for (size_t d = 0; d < drives.size() && d < kMaxDrivesFilled; ++d) {
        const std::string& drive = drives[d];
        bool driveMade = false;
        size_t at = 0;
        for (size_t made = 0; at < names.size() && made < kMaxNames; ++made) {
            size_t end = names.find('\n', at);
            if (end == std::string::npos) end = names.size();
            const std::string day = names.substr(at, end - at);
            at = end + 1;
            if (day.empty() || day == "." || day == ".." || day.find('/') != std::string::npos ||
                day.find('\0') != std::string::npos)
                continue;
            if (!driveMade) {
                MakeFolder(drive);
                MakeFolder(drive + "/unit");
                driveMade = true;
            }
            MakeFolder(drive + "/unit/" + day);
            MakeRecordFile(drive + "/unit/" + day + "/a.trec");
        }
    }
    const std::vector<DVL_DATE> days = RecordStore::Days("unit");
    for (const DVL_DATE& day : days)
        if (!ValidDate(day)) std::abort();
    // Days has listed every day's files already; one more look goes through the public entry.
    if (!days.empty()) RecordStore::Files("unit", days.front());
    ResetFolders();
    return 0;
}
