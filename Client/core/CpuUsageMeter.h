#pragma once
#include <cstdint>

// CPU share of a process between two samples, in percent of the whole machine, rounded to the
// nearest integer. Times are 100-nanosecond counts; process time is already divided by the
// number of processors.
class CpuUsageMeter {
public:
    // -1 on the first sample, when the system time has not moved since the previous one (that
    // sample is then not stored) and when it was set back (counting starts anew from it).
    int Sample(uint64_t processTime, uint64_t systemTime);

private:
    uint64_t m_lastProcessTime = 0;
    uint64_t m_lastSystemTime = 0;
};
