/*
 * Converts between the raw bytes of network addresses and the text shown in edits, and checks
 * typed numbers against a range. The parsers collect into a local array and copy it out only once
 * the whole text has been accepted, so a failed read leaves the caller's bytes alone.
 */
#include "AddressFields.h"

#include "typedxml/TextConversions.h"

CString DottedAddress(const uint8_t* bytes) {
    CString text;
    text.Format(L"%u.%u.%u.%u", unsigned(bytes[0]), unsigned(bytes[1]), unsigned(bytes[2]), unsigned(bytes[3]));
    return text;
}

bool ParseDottedAddress(const CString& text, uint8_t* out) {
    uint8_t parsed[4] = {};
    int i = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.GetAt(i) != L'.') return false;
            ++i;
        }
        int digits = 0, value = 0;
        // Stopping at three digits keeps the value at 999 or less; in "1234.1.1.1" the fourth
        // digit then stands where a dot must be, and the text is refused.
        while (digits < 3 && text.GetAt(i) >= L'0' && text.GetAt(i) <= L'9') {
            value = value * 10 + (text.GetAt(i) - L'0');
            ++i;
            ++digits;
        }
        if (digits == 0 || value > 255) return false;
        parsed[part] = uint8_t(value);
    }
    if (i != text.GetLength()) return false;
    for (int k = 0; k < 4; ++k) out[k] = parsed[k];
    return true;
}

CString MacText(const uint8_t* mac) {
    CString text;
    text.Format(L"%02x-%02x-%02x-%02x-%02x-%02x", unsigned(mac[0]), unsigned(mac[1]), unsigned(mac[2]),
                unsigned(mac[3]), unsigned(mac[4]), unsigned(mac[5]));
    return text;
}

namespace {
int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}
}  // namespace

int ReadMacText(const CString& text, uint8_t* mac) {
    uint8_t read[6] = {};
    int count = 0, i = 0;
    const int length = text.GetLength();
    while (i < length && count < 6) {
        // After a lone last digit, i + 1 is the text's length; the read there must give no hex
        // digit for the pair to be refused.
        const int high = HexValue(text.GetAt(i)), low = HexValue(text.GetAt(i + 1));
        if (high < 0 || low < 0) return -1;
        read[count++] = uint8_t(high << 4 | low);
        // The hyphen is optional, so "00-1a" and "001a" both give the bytes 0x00 and 0x1A and a
        // count of 2. An empty text gives 0.
        i += 2;
        if (text.GetAt(i) == L'-') ++i;
    }
    if (i != length) return -1;
    for (int k = 0; k < count; ++k) mac[k] = read[k];
    return count;
}

bool ReadBoundedNumber(const CString& text, long long minimum, long long maximum, long long* out) {
    const long long value = LeadingNumber(text);
    // LeadingNumber holds a longer number to the int range: such a number fits no narrower field.
    if (value < minimum || value > maximum) return false;
    *out = value;
    return true;
}
