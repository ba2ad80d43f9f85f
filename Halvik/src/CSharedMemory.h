#pragma once
// Opens a named shared-memory block that another process created; never creates one.
#include "CNameObject.h"

#include <cstdint>

namespace halvik {

class CSharedMemory : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    static constexpr int kNameSize = 128;
    static constexpr int kMapSize = 164;

    ~CSharedMemory() override;

    // 1 open, 0 not. Names of 128 characters or more are refused.
    int Open(const char* name);
    // Maps the block's first 164 bytes for writing; null when not open or the block is smaller.
    uint8_t* Map();
    void Unmap(uint8_t* view);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const char* OpenedName() const { return name_; }

private:
    int fd_ = -1;
    char name_[kNameSize] = {};
};

} // namespace halvik
