#include "CpuUsageMeter.h"

int CpuUsageMeter::Sample(uint64_t processTime, uint64_t systemTime) {
    if (m_lastProcessTime == 0 || m_lastSystemTime == 0) {
        m_lastProcessTime = processTime;
        m_lastSystemTime = systemTime;
        return -1;
    }
    if (systemTime == m_lastSystemTime) return -1;
    const int64_t processDelta = static_cast<int64_t>(processTime - m_lastProcessTime);
    const int64_t systemDelta = static_cast<int64_t>(systemTime - m_lastSystemTime);
    m_lastProcessTime = processTime;
    m_lastSystemTime = systemTime;
    return static_cast<int>((processDelta * 100 + systemDelta / 2) / systemDelta);
}
