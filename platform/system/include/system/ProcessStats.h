#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Bytes of the calling process's resident memory that no other process shares
// (Private_Clean + Private_Dirty of /proc/self/smaps_rollup, else resident minus shared pages of
// /proc/self/statm); 0 when neither can be read.
uint64_t ProcessPrivateResidentBytes();

// The same figure taken from the text of an smaps_rollup file; 0 when the fields are missing.
uint64_t PrivateBytesFromSmapsRollup(const std::string& text);

// User plus kernel time of the calling process in 100-nanosecond units, from /proc/self/stat.
bool ProcessCpuTime100ns(uint64_t& time);

// Parses the text of a /proc/<pid>/stat line; the command name may hold spaces and parentheses.
bool CpuTime100nsFromStat(const std::string& statLine, long clockTicksPerSecond, uint64_t& time);

// Wall-clock time in 100-nanosecond units since the Unix epoch.
uint64_t SystemTime100ns();

// Number of processors online, at least 1.
unsigned ProcessorCount();

} // namespace platform
