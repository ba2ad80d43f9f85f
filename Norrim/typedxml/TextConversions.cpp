/*
 * Converts between wide text and code page bytes, and moves text in and out of fixed-size fields.
 * The field and number functions go through WideToAnsi or AnsiToWide, except CopyStringToField,
 * which takes low bytes directly. Sizes are the full field size in bytes.
 */
#include "TextConversions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

CStringA WideToAnsi(const CString& text) { return CStringA(WideToAnsiCodePage(text.str())); }

CString AnsiToWide(const char* text) { return text && *text ? CString(AnsiCodePageToWide(text)) : CString(); }

void CopyStringToField(void* field, size_t size, const CString& text) {
    if (!field) return;
    auto* out = static_cast<unsigned char*>(field);
    std::memset(out, 0, size);
    // A text of size characters or more fills the field and leaves no zero byte: 12345 in a field
    // of 4 stores 1234.
    for (size_t i = 0; i < size && int(i) < text.GetLength(); ++i) out[i] = static_cast<unsigned char>(text[int(i)] & 0xFF);
}

size_t CopyAnsiToField(void* field, size_t size, const CString& text) {
    if (!field || size == 0) return 0;
    auto* out = static_cast<unsigned char*>(field);
    std::memset(out, 0, size);
    const CStringA ansi = WideToAnsi(text);
    const auto* in = reinterpret_cast<const unsigned char*>(ansi.GetString());
    const size_t length = size_t(ansi.GetLength());
    size_t stored = 0;
    while (stored < length) {
        // A GBK lead byte (0x81-0xFE) and its trail byte travel together.
        const size_t width = in[stored] >= 0x81 && in[stored] <= 0xFE && stored + 1 < length ? 2 : 1;
        // One byte is kept back for the zero. With size 4 and two double-byte characters, the
        // second would bring stored to 4, past the 3 usable bytes, so 2 is returned.
        if (stored + width > size - 1) break;
        stored += width;
    }
    std::memcpy(out, in, stored);
    return stored;
}

CString AnsiFieldText(const void* field, size_t size) {
    if (!field || size == 0) return CString();
    const auto* bytes = static_cast<const char*>(field);
    const void* end = std::memchr(bytes, 0, size);
    const size_t length = end ? size_t(static_cast<const char*>(end) - bytes) : size;
    // The string copy supplies the terminator that a completely filled field lacks.
    return AnsiToWide(std::string(bytes, length).c_str());
}

int LeadingNumber(const CString& text) {
    const CStringA ansi = WideToAnsi(text);
    const char* p = ansi.GetString();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Held one above INT_MAX so that INT_MIN can still be reached exactly after the sign is
        // applied, while further digits cannot overflow.
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
