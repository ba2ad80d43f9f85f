#pragma once
// IFileAccessor over a file descriptor. Sharing bits and file attributes other than read-only
// have no counterpart here and are ignored; write-through makes every write reach the disk.
#include "IFileAccessor.h"

namespace halvik {

class CWinFileAccessor : public IFileAccessor {
    HALVIK_DECLARE_CLASS_INFO()
public:
    ~CWinFileAccessor() override;

    int Open(const char* fileName, int mode) override;
    void Close() override;
    int64_t GetSize() override;
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int IsEnd() override;
    int Seek(int32_t distanceLow, int32_t distanceHigh, int origin) override;
    int64_t Tell() override;

    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace halvik
