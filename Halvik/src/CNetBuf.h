#pragma once
// One I/O buffer: its capacity, the data it holds and the connection it belongs to. Memory is
// committed for what it holds, not for its capacity.
#include "CNameObject.h"

#include <cstdint>
#include <vector>

namespace halvik {

class CIOBase;

class CNetBuf : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    explicit CNetBuf(int capacity = 1480, CIOBase* owner = nullptr);

    void SetCapacity(int capacity) { capacity_ = capacity; }
    int Capacity() const { return capacity_; }
    int Length() const { return length_; }
    uint8_t* Data() { return storage_.data(); }
    // Commits the whole capacity, for a buffer read into directly.
    uint8_t* CommitAll();
    // Copies up to the capacity; returns the bytes taken.
    int Assign(const uint8_t* data, int n);
    // Empties the buffer, zero-filled, giving back memory beyond keepBytes.
    void Reset(int keepBytes);
    CIOBase* Owner() const { return owner_; }
    void SetOwner(CIOBase* owner) { owner_ = owner; }

private:
    std::vector<uint8_t> storage_;
    int capacity_;
    int length_ = 0;
    CIOBase* owner_;
};

} // namespace halvik
