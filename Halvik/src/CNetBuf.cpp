/*
 * Keeps a bounded buffer whose memory grows to what Assign copies or CommitAll demands, and is
 * given back only by Reset.
 */
#include "CNetBuf.h"

#include <algorithm>
#include <cstring>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CNetBuf, CNameObject)

CNetBuf::CNetBuf(int capacity, CIOBase* owner) : capacity_(capacity), owner_(owner) {}

uint8_t* CNetBuf::CommitAll() {
    if (int(storage_.size()) < capacity_)
        storage_.resize(size_t(capacity_));
    return storage_.data();
}

int CNetBuf::Assign(const uint8_t* data, int n) {
    // A negative n becomes 0; with a capacity of 1480, 2000 bytes are cut to 1480.
    n = std::max(0, std::min(n, capacity_));
    if (int(storage_.size()) < n)
        storage_.resize(size_t(n));
    if (n)
        memcpy(storage_.data(), data, size_t(n));
    length_ = n;
    return n;
}

void CNetBuf::Reset(int keepBytes) {
    length_ = 0;
    // Allocated memory decides here, not length_; swapping with an empty vector frees it.
    if (int(storage_.capacity()) > keepBytes) {
        std::vector<uint8_t>().swap(storage_);
    } else {
        std::fill(storage_.begin(), storage_.end(), 0);
    }
}

} // namespace halvik
