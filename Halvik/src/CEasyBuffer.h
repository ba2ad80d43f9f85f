#pragma once
// A byte buffer of fixed capacity whose memory is committed as it fills, so that an idle
// connection with megabyte capacities costs almost nothing.
#include "CNameObject.h"

#include <cstdint>
#include <memory>

namespace halvik {

class CEasyBuffer : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    explicit CEasyBuffer(int capacity = 0);
    ~CEasyBuffer() override;

    // Sets the capacity and empties the buffer; no memory is committed yet.
    void Create(int capacity);
    void Free() override;

    // Appends n bytes behind the data when they fit the capacity. Bytes that do not fit are
    // refused whole and the data already held is kept: callers decide what a refusal means.
    bool Append(const void* data, int n);
    // Drops n bytes from the front and moves the rest there.
    void Consume(int n);
    void Clear() { length_ = 0; }
    // Empties the buffer and gives back committed memory beyond keepBytes.
    void Reset(int keepBytes);

    uint8_t* Data() { return data_.get(); }
    const uint8_t* Data() const { return data_.get(); }
    int Length() const { return length_; }
    int Capacity() const { return capacity_; }
    int Committed() const { return committed_; }
    bool Fits(int n) const { return n >= 0 && n <= capacity_ - length_; }

private:
    bool Commit(int needed);

    std::unique_ptr<uint8_t[]> data_;
    int capacity_ = 0;
    int committed_ = 0;
    int length_ = 0;
};

} // namespace halvik
