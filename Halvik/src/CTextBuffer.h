#pragma once
// A growable text for report texts and paths. Formatted texts are cut at 10,239 characters.
#include <cstdarg>
#include <cstddef>
#include <memory>

namespace halvik {

class CTextBuffer {
public:
    static constexpr int kScratchSize = 10240;

    CTextBuffer();
    explicit CTextBuffer(const char* text);

    const char* Get() const { return data_.get(); }
    size_t Length() const { return length_; }

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void Append(const char* text, size_t n);

private:
    std::unique_ptr<char[]> data_;
    size_t capacity_ = 0;
    size_t length_ = 0;
};

} // namespace halvik
