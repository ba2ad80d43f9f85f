/*
 * Converts names between wide text and the hex of its ANSI bytes, and ANSI text to UTF-8. Each
 * function goes through the shared code page conversions and tells by its return value whether it
 * produced a result.
 */
#include "AlarmTexts.h"

#include "typedxml/TextConversions.h"

#include <cstring>
#include <string>

bool TextToHex(const CString& text, CString& hex) {
    if (text.IsEmpty()) return false;
    // The bytes of the conversion itself, however many: no fixed buffer cuts a long name.
    const CStringA ansi = WideToAnsi(text);
    std::wstring out;
    out.reserve(size_t(ansi.GetLength()) * 2);
    static const wchar_t kDigits[] = L"0123456789abcdef";
    for (int i = 0; i < ansi.GetLength(); ++i) {
        // Unsigned, since a byte from 0x80 up could otherwise be negative and index before the
        // digit table; 0x4A gives 4a.
        const unsigned char byte = static_cast<unsigned char>(ansi[i]);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    hex = CString(out);
    return true;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

bool HexToText(const CString& hex, CString& text) {
    const int length = hex.GetLength();
    if (length == 0 || length % 2) return false;
    std::string bytes;
    for (int i = 0; i < length; i += 2) {
        const char high = char(hex[i] & 0xFF), low = char(hex[i + 1] & 0xFF);
        const char byte = char(HexDigit(high) << 4 | HexDigit(low));
        if (byte == 0) break;
        bytes += byte;
    }
    text = AnsiToWide(bytes.c_str());
    return true;
}

int AnsiToUtf8(const char* ansi, char* utf8) {
    if (!utf8) return 0;
    // Clears all 260 bytes, so the caller's buffer must be that large; the zeros also terminate
    // the text copied below.
    std::memset(utf8, 0, kAnsiUtf8Buffer);
    if (!ansi) return 0;
    const std::string converted = WideTextToUtf8(AnsiCodePageToWide(ansi));
    if (converted.size() + 1 > kAnsiUtf8Buffer) return 0;
    std::memcpy(utf8, converted.data(), converted.size());
    return 1;
}
