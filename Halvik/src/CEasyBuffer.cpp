/*
 * Keeps the live bytes packed at the front of one heap block, which grows by doubling up to a
 * fixed capacity. Append has Commit make room before it copies, and Consume shifts the rest down,
 * so length_ <= committed_ <= capacity_ holds between calls.
 */
#include "CEasyBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CEasyBuffer, CNameObject)

CEasyBuffer::CEasyBuffer(int capacity) { Create(capacity); }

CEasyBuffer::~CEasyBuffer() = default;

void CEasyBuffer::Create(int capacity) {
    Free();
    capacity_ = std::max(0, capacity);
}

void CEasyBuffer::Free() {
    data_.reset();
    committed_ = 0;
    length_ = 0;
}

bool CEasyBuffer::Commit(int needed) {
    if (needed <= committed_)
        return true;
    // Doubling keeps appends amortised; small first steps keep idle connections small.
    int size = std::max(committed_ ? committed_ : 256, 256);
    // With capacity 1000 and 600 bytes needed, size goes 256, 512, 1000: 512 is over half the
    // capacity. The same test keeps the doubling from overflowing.
    while (size < needed)
        size = size > capacity_ / 2 ? capacity_ : size * 2;
    size = std::min(std::max(size, needed), capacity_);
    // The old block stays until the copy is done, so a failed allocation loses nothing.
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[size]);
    if (!grown)
        return false;
    if (length_)
        memcpy(grown.get(), data_.get(), size_t(length_));
    data_ = std::move(grown);
    committed_ = size;
    return true;
}

bool CEasyBuffer::Append(const void* data, int n) {
    if (n <= 0)
        return n == 0;
    if (!Fits(n) || !Commit(length_ + n))
        return false;
    memcpy(data_.get() + length_, data, size_t(n));
    length_ += n;
    return true;
}

void CEasyBuffer::Consume(int n) {
    if (n <= 0)
        return;
    if (n >= length_) {
        length_ = 0;
        return;
    }
    memmove(data_.get(), data_.get() + n, size_t(length_ - n));
    length_ -= n;
}

void CEasyBuffer::Reset(int keepBytes) {
    length_ = 0;
    if (committed_ > keepBytes) {
        data_.reset();
        committed_ = 0;
    }
}

} // namespace halvik
