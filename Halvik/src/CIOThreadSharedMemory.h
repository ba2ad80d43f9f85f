#pragma once
// The heartbeat block an outside watchdog may create under the host program's file name:
// 164 bytes, entry n (n = 1 to 19) holding the thread number at 4 + 8n and its last tick at 8 + 8n.
#include "CSharedMemory.h"

#include <cstdint>
#include <string>

namespace halvik {

class CIOThreadSharedMemory : public CSharedMemory {
    HALVIK_DECLARE_CLASS_INFO()
public:
    static constexpr uint32_t kEntries = 20;

    // 1 written, 0 when the block is not open or the thread has no entry.
    int Heartbeat(uint32_t threadNumber, uint32_t tick);

    // "/<file name of the host program>", the block's name.
    static std::string HostBlockName();
};

} // namespace halvik
