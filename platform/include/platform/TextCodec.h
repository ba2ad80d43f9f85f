#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Conversions between the encodings that cross the suite's boundaries: device ids and other
// narrow fields are GBK, wide fields UTF-16, everything inside the programs UTF-8.
// Invalid input never throws: undecodable bytes are dropped, so the readable part survives.
std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);

// Reads a fixed-size text field that may fill its whole size without a terminating zero.
std::string BoundedField(const char* field, size_t size);
std::u16string BoundedField(const char16_t* field, size_t count);

// Copies text into a fixed-size field, always terminated. Returns false, leaving the field
// empty, when the text does not fit: callers must not see half an id.
bool CopyToField(char* field, size_t size, const std::string& text);
bool CopyToField(char16_t* field, size_t count, const std::u16string& text);

} // namespace platform
