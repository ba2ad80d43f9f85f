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
    // A wall clock set back gives no interval to share; the next sample starts from here.
    if (systemDelta < 0) return -1;
    if (processDelta <= 0) return 0;
    // Process time counted in coarser steps than the wall clock must not show more than the whole
    // machine.
    if (processDelta >= systemDelta) return 100;
    return static_cast<int>((processDelta * 100 + systemDelta / 2) / systemDelta);
}
