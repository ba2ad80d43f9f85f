/*
 * Writes thread ticks into a shared block and derives the block's name from the running
 * executable. Each write maps the view and unmaps it again.
 */
#include "CIOThreadSharedMemory.h"

#include "FrameReader.h"

#include <limits.h>
#include <unistd.h>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CIOThreadSharedMemory, CSharedMemory)

int CIOThreadSharedMemory::Heartbeat(uint32_t threadNumber, uint32_t tick) {
    if (!IsOpen() || threadNumber >= kEntries)
        return 0;
    uint8_t* view = Map();
    if (!view)
        return 0;
    // The last entry, 19, puts its number at 156 and its tick at 160, ending at byte 164.
    WriteU32(view + 4 + 8 * threadNumber, threadNumber);
    WriteU32(view + 8 + 8 * threadNumber, tick);
    Unmap(view);
    return 1;
}

std::string CIOThreadSharedMemory::HostBlockName() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "/";
    // readlink adds no terminator, so the length is passed along. "/opt/bin/app" gives "/app".
    std::string full(path, size_t(n));
    size_t slash = full.find_last_of('/');
    return "/" + (slash == std::string::npos ? full : full.substr(slash + 1));
}

} // namespace halvik
