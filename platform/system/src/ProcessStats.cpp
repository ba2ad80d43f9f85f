/*
 * Reads memory use, processor time, wall time and processor count from the kernel. The memory and
 * processor time figures each have a preferred source and a fallback under /proc. Reading a file
 * is kept apart from parsing its text, so the smaps_rollup and stat parsers work on any string
 * given to them.
 */
#include "system/ProcessStats.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {
namespace {

bool ReadWholeFile(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

// Value in kB of a "Name:   123 kB" line; false when the field is absent.
bool KilobyteField(const std::string& text, const char* name, uint64_t& kb) {
    // The added newline lets a field on the first line match too, while the newline in the key
    // keeps a name from matching in mid-line.
    const std::string lines = "\n" + text;
    const std::string key = std::string("\n") + name + ":";
    const size_t pos = lines.find(key);
    if (pos == std::string::npos) return false;
    unsigned long long value = 0;
    if (std::sscanf(lines.c_str() + pos + key.size(), "%llu", &value) != 1) return false;
    kb = value;
    return true;
}

} // namespace

uint64_t PrivateBytesFromSmapsRollup(const std::string& text) {
    uint64_t clean = 0, dirty = 0;
    if (!KilobyteField(text, "Private_Clean", clean) || !KilobyteField(text, "Private_Dirty", dirty))
        return 0;
    // Fields of 100 kB and 28 kB give 128 * 1024 = 131072 bytes.
    return (clean + dirty) * 1024;
}

uint64_t ProcessPrivateResidentBytes() {
    std::string text;
    if (ReadWholeFile("/proc/self/smaps_rollup", text)) {
        // A result of 0 also leads on to statm, since it may mean that a field was missing.
        if (const uint64_t bytes = PrivateBytesFromSmapsRollup(text)) return bytes;
    }
    if (!ReadWholeFile("/proc/self/statm", text)) return 0;
    unsigned long long size = 0, resident = 0, shared = 0;
    // These are counts of pages. The check keeps the unsigned subtraction below from wrapping; 500
    // resident and 300 shared pages of 4096 bytes give 819200.
    if (std::sscanf(text.c_str(), "%llu %llu %llu", &size, &resident, &shared) != 3 || resident < shared)
        return 0;
    return (resident - shared) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

bool CpuTime100nsFromStat(const std::string& statLine, long clockTicksPerSecond, uint64_t& time) {
    // Fields after the command name, which ends at the last ')'.
    const size_t close = statLine.rfind(')');
    if (close == std::string::npos || clockTicksPerSecond <= 0) return false;
    std::istringstream fields(statLine.substr(close + 1));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15; ++index) {
        if (!(fields >> field)) return false;
        if (index == 14 || index == 15) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(field.c_str(), &end, 10);
            if (*end != '\0') return false;
            (index == 14 ? utime : stime) = value;
        }
    }
    // With 100 ticks per second, 150 user and 50 kernel ticks are 2 seconds, or 20000000 units.
    time = (utime + stime) * 10000000ULL / static_cast<uint64_t>(clockTicksPerSecond);
    return true;
}

bool ProcessCpuTime100ns(uint64_t& time) {
    // The kernel's per-process clock is exact; /proc's figures move in whole clock ticks (10 ms),
    // which makes shares over short intervals jump far past 100 %.
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) == 0) {
        time = static_cast<uint64_t>(used.tv_sec) * 10000000ULL + static_cast<uint64_t>(used.tv_nsec) / 100;
        return true;
    }
    std::string text;
    if (!ReadWholeFile("/proc/self/stat", text)) return false;
    return CpuTime100nsFromStat(text, sysconf(_SC_CLK_TCK), time);
}

uint64_t SystemTime100ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 10000000ULL + static_cast<uint64_t>(now.tv_nsec) / 100;
}

unsigned ProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure; the result of 1 lets a caller divide by it.
    return count > 0 ? static_cast<unsigned>(count) : 1u;
}

} // namespace platform
