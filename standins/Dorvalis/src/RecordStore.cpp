/*
 * Keeps the drive configuration on disk, and names and lists the files recorded under it. Drive
 * entries become folders below one record root; under each comes a folder per key, then one per
 * day, or one for pictures. Naming and listing both start by reading the configuration again, so a
 * newly written one counts from the next call. Nothing is kept in memory between calls: the
 * environment and the disk are the only state.
 */
#include "RecordStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <tuple>

#include "Dorvalis/DorvalisRecordFormat.h"
#include "RecordFileReader.h"
#include "platform/TextCodec.h"

namespace dorvalis {
namespace {

constexpr const char* kConfigFileName = "DiskRecordConfig.bin";

// An unset variable and an empty one give the same empty text, so both lead callers to their
// fallback.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder(const char* xdgVariable, const char* fallback) {
    std::string base = Environment(xdgVariable);
    if (base.empty()) base = Environment("HOME") + fallback;
    return base + "/Tarsel";
}

// A folder named by the variable is used exactly as given; only the fallback gets the
// "/Tarsel/Dorvalis" tail.
std::string ConfigFolder() {
    const std::string explicitFolder = Environment("TARSEL_DORVALIS_HOME");
    return explicitFolder.empty() ? HomeFolder("XDG_CONFIG_HOME", "/.config") + "/Dorvalis" : explicitFolder;
}

std::string RecordRoot() {
    const std::string explicitRoot = Environment("TARSEL_RECORD_ROOT");
    return explicitRoot.empty() ? HomeFolder("XDG_DATA_HOME", "/.local/share") + "/records" : explicitRoot;
}

// Makes each missing level from the top down: "/a/b" gives "/a", then "/a/b". Starting at 1 passes
// over the leading slash.
bool MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the last level is
    // checked to be a folder.
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder that is missing or cannot be opened counts as empty. Names starting with a dot are left
// out, which also drops "." and "..".
std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting makes the listing repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The month must be 1 to 12, since it indexes the table. Century years are leap only when
// divisible by 400: 2000 is, 1900 is not.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// A day folder names a real date as "yyyy-MM-dd"; anything else is not a day of recordings.
bool ParseDay(const std::string& name, DVL_DATE* date) {
    if (name.size() != 10 || name[4] != '-' || name[7] != '-') return false;
    // With digits alone in these places, std::stoi below can neither throw nor accept a sign or a
    // space.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    const int year = std::stoi(name.substr(0, 4));
    const int month = std::stoi(name.substr(5, 2));
    const int day = std::stoi(name.substr(8, 2));
    // The month is tested before DaysInMonth is called, which keeps its table index in range.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    date->wYear = static_cast<uint16_t>(year);
    date->byMonth = static_cast<uint8_t>(month);
    date->byDay = static_cast<uint8_t>(day);
    return true;
}

// Writes the form ParseDay reads, so the day folders NewFilePath makes are found again by Days.
std::string DayName(int year, int month, int day) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

bool Exists(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

DiskRecordConfig RecordStore::Defaults() {
    DiskRecordConfig config;
    // Leaves every drive entry but the first empty, and DriveFolders skips empty ones.
    std::memset(&config, 0, sizeof config);
    config.nRecordValue = 30;
    config.bySetting4 = 1;
    config.nSetting8 = 5;
    config.nSetting12 = 5;
    config.szDrives[0][0] = u'D';
    config.szDrives[0][1] = u':';
    config.nSetting328 = 5;
    config.nSetting332 = 0;
    const char16_t codec[] = u"H264";
    // sizeof includes the terminator, so ten bytes are copied for four letters.
    std::memcpy(config.szCodec, codec, sizeof codec);
    config.nSetting356 = 5;
    config.llSetting360 = 0;
    return config;
}

bool RecordStore::Read(DiskRecordConfig* config) {
    if (!config) return false;
    const std::string path = ConfigFolder() + "/" + kConfigFileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that is there but cannot be opened is a failure; only a missing one yields the
        // defaults.
        if (Exists(path)) return false;
        *config = Defaults();
        return true;
    }
    // Read into a local first, so the caller's configuration stays untouched when the file is
    // refused.
    DiskRecordConfig stored;
    in.read(reinterpret_cast<char*>(&stored), sizeof stored);
    // The size must match exactly: gcount catches a shorter file, peek a longer one.
    if (in.gcount() != static_cast<std::streamsize>(sizeof stored) || in.peek() != EOF) return false;
    *config = stored;
    return true;
}

bool RecordStore::Write(const DiskRecordConfig& config) {
    const std::string folder = ConfigFolder();
    if (!MakeFolders(folder)) return false;
    const std::string path = folder + "/" + kConfigFileName;
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&config), sizeof config);
        // Also fails when the file could not be opened or written. The enclosing block closes the
        // file before it is renamed.
        if (!out.flush()) return false;
    }
    // Replaced in one step, so a reader never sees half a configuration.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::vector<std::string> RecordStore::DriveFolders() {
    DiskRecordConfig config;
    // An unreadable configuration still leaves one drive to work with, "D:" from the defaults.
    if (!Read(&config)) config = Defaults();
    std::vector<std::string> folders;
    const std::string root = RecordRoot();
    for (const auto& entry : config.szDrives) {
        std::string name = platform::Utf16ToUtf8(platform::BoundedField(entry, 6));
        // The colon goes before KeyFolderName sees it, so "D:" becomes the folder "D" and not
        // "D_".
        if (!name.empty() && name.back() == ':') name.pop_back();
        const std::string safe = KeyFolderName(name);
        if (!safe.empty()) folders.push_back(root + "/" + safe);
    }
    return folders;
}

// Turns a text into a single folder name: "a/b:c" becomes "a_b_c" and ".." becomes "_.". Without
// separators or a leading dot it cannot lead out of its parent folder, and ListFolder will not
// hide it. An empty key stays empty.
std::string RecordStore::KeyFolderName(const std::string& key) {
    std::string safe = key;
    for (char& c : safe) {
        if (c == '/' || c == '\\' || c == ':') c = '_';
    }
    if (!safe.empty() && safe[0] == '.') safe[0] = '_';
    return safe;
}

std::string RecordStore::NewFilePath(const std::string& key, int kind) {
    if (kind != DVL_FILE_RECORD && kind != DVL_FILE_PICTURE) return std::string();
    const std::string keyFolder = KeyFolderName(key);
    if (keyFolder.empty()) return std::string();
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int millis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Drives are tried in configured order; one whose folder cannot be made is passed over. A
    // recording begun at 14:30:05 becomes "143005.trec" in its day folder.
    for (const std::string& drive : DriveFolders()) {
        std::string folder = drive + "/" + keyFolder + "/";
        char name[64];
        if (kind == DVL_FILE_RECORD) {
            folder += DayName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
            std::snprintf(name, sizeof name, "%02d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec);
        } else {
            // Not a date, so Days passes over this folder.
            folder += "pictures";
            std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
        }
        if (!MakeFolders(folder)) continue;
        const char* suffix = kind == DVL_FILE_RECORD ? kRecordFileSuffix : ".jpg";
        std::string path = folder + "/" + name + suffix;
        // Two files begun in one second (or millisecond) must not share a name.
        for (int n = 1; Exists(path) && n < 1000; ++n) path = folder + "/" + name + "-" + std::to_string(n) + suffix;
        // Still taken after the suffixes -1 to -999 means the next drive is tried.
        if (!Exists(path)) return path;
    }
    return std::string();
}

std::vector<DVL_DATE> RecordStore::Days(const std::string& key) {
    std::vector<DVL_DATE> days;
    const std::string keyFolder = KeyFolderName(key);
    // Read once for the whole listing: each day looked at scans the same drives.
    const std::vector<std::string> drives = DriveFolders();
    for (const std::string& drive : drives) {
        for (const std::string& name : ListFolder(drive + "/" + keyFolder)) {
            DVL_DATE date{};
            if (!ParseDay(name, &date)) continue;
            // A day found on an earlier drive was scanned on every drive already.
            const bool known = std::any_of(days.begin(), days.end(), [&](const DVL_DATE& d) {
                return d.wYear == date.wYear && d.byMonth == date.byMonth && d.byDay == date.byDay;
            });
            // A day folder counts only if some file in it has a usable section. The known test
            // comes first to spare a second scan.
            if (known || FilesOn(drives, keyFolder, date).empty()) continue;
            days.push_back(date);
        }
    }
    // Drives were visited one after another, so dates can be out of order; DVL_GetRecordDateInfo
    // needs the newest last.
    std::sort(days.begin(), days.end(), [](const DVL_DATE& a, const DVL_DATE& b) {
        return std::make_tuple(a.wYear, a.byMonth, a.byDay) < std::make_tuple(b.wYear, b.byMonth, b.byDay);
    });
    return days;
}

std::vector<RecordFileInfo> RecordStore::Files(const std::string& key, const DVL_DATE& date) {
    return FilesOn(DriveFolders(), KeyFolderName(key), date);
}

std::vector<RecordFileInfo> RecordStore::FilesOn(const std::vector<std::string>& drives, const std::string& keyFolder,
                                                 const DVL_DATE& date) {
    std::vector<RecordFileInfo> files;
    const std::string day = DayName(date.wYear, date.byMonth, date.byDay);
    const std::string suffix = kRecordFileSuffix;
    for (const std::string& drive : drives) {
        const std::string folder = drive + "/" + keyFolder + "/" + day;
        for (const std::string& name : ListFolder(folder)) {
            // The length test also keeps the subtraction from wrapping below zero for short names.
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            RecordFileInfo info;
            info.path = folder + "/" + name;
            // Files with a wrong header or without a validly timed video packet are left out, so
            // both times are set in every entry listed.
            if (ScanTimes(info.path, &info.startSecond, &info.endSecond)) files.push_back(info);
        }
    }
    // Stable, so files starting in the same second keep their drive order, then name order.
    std::stable_sort(files.begin(), files.end(),
                     [](const RecordFileInfo& a, const RecordFileInfo& b) { return a.startSecond < b.startSecond; });
    return files;
}

bool RecordStore::ScanTimes(const std::string& path, int* startSecond, int* endSecond) {
    FileSource file(path);
    // The namespace is spelled out because this member hides the free function of the same name.
    return file.IsOpen() && dorvalis::ScanTimes(file, startSecond, endSecond);
}

} // namespace dorvalis
