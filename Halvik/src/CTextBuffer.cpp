/*
 * Holds a zero-terminated text in an exactly sized heap block. FormatV replaces the text, Append
 * extends it, and both keep capacity_ at least length_ + 1, counting the terminator.
 */
#include "CTextBuffer.h"

#include <cstdio>
#include <cstring>

namespace halvik {

CTextBuffer::CTextBuffer() : data_(new char[1]), capacity_(1) { data_[0] = '\0'; }

CTextBuffer::CTextBuffer(const char* text) : CTextBuffer() {
    if (text)
        Append(text, strlen(text));
}

void CTextBuffer::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CTextBuffer::FormatV(const char* format, va_list args) {
    char scratch[kScratchSize];
    // Formatting into scratch first lets an argument point at this object's own text, which is
    // replaced only afterwards.
    int n = vsnprintf(scratch, sizeof(scratch), format ? format : "", args);
    // vsnprintf returns the uncut length: 12000 becomes 10239 here, and an error gives an empty
    // text.
    size_t length = n < 0 ? 0 : size_t(n < kScratchSize ? n : kScratchSize - 1);
    data_.reset(new char[length + 1]);
    memcpy(data_.get(), scratch, length);
    data_[length] = '\0';
    capacity_ = length + 1;
    length_ = length;
}

void CTextBuffer::Append(const char* text, size_t n) {
    if (!text || n == 0)
        return;
    if (length_ + n + 1 > capacity_) {
        std::unique_ptr<char[]> grown(new char[length_ + n + 1]);
        memcpy(grown.get(), data_.get(), length_);
        data_ = std::move(grown);
        capacity_ = length_ + n + 1;
    }
    memcpy(data_.get() + length_, text, n);
    length_ += n;
    data_[length_] = '\0';
}

} // namespace halvik
