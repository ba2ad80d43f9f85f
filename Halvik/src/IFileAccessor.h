#pragma once
// The file interface the log printers write through.
#include "CNameObject.h"

#include <cstdint>

namespace halvik {

// Open-mode word.
namespace FileMode {
constexpr int kReadWrite = 0x1;       // otherwise read only
constexpr int kShareRead = 0x4;
constexpr int kShareWrite = 0x8;
constexpr int kCreationMask = 0x70;
constexpr int kOpenAlways = 0x10;
constexpr int kCreateNew = 0x20;
constexpr int kCreateAlways = 0x30;
constexpr int kTruncateExisting = 0x40;
constexpr int kReadOnlyAttribute = 0x200;
constexpr int kWriteThrough = 0x20000;
} // namespace FileMode

class IFileAccessor : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    virtual int Open(const char* fileName, int mode) = 0;
    virtual void Close() = 0;
    virtual int64_t GetSize() = 0;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual int IsEnd() = 0;
    // origin 0 begin, 1 current, 2 end
    virtual int Seek(int32_t distanceLow, int32_t distanceHigh, int origin) = 0;
    virtual int64_t Tell() = 0;
};

} // namespace halvik
