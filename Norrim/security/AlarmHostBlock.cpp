/*
 * Turns the dialled numbers and digit codes of the alarm-host block into text and back, a digit
 * being stored as its value, not its character. The readers return an empty text for bytes they
 * can't show. The writers take any text and replace what they can't store, so the two checks tell
 * beforehand whether typed text will survive.
 */
#include "AlarmHostBlock.h"

namespace {

constexpr uint8_t kPause = 0x70;
constexpr uint8_t kOldPause = 0x50;
constexpr uint8_t kEnd = 0xFF;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

CString DialNumberText(const DialNumber& number) {
    CString text;
    for (uint8_t b : number.bytes) {
        if (b == kEnd) break;
        // Both pause codes read as p, but StoreDialText writes 0x70 alone.
        if (b == kPause || b == kOldPause)
            text += L'p';
        else if (b <= 9)
            text += wchar_t(L'0' + b);
        else
            return CString();
    }
    return text;
}

bool IsDialText(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (!IsDigit(c) && c != L'p' && c != L'P') return false;
    }
    return true;
}

void StoreDialText(DialNumber& number, const CString& text) {
    const int length = text.GetLength();
    // The pass at i == length writes the terminator: "12p" gives 01 02 70 FF, and 18 characters
    // leave no room for one.
    for (int i = 0; i <= length && i < int(sizeof number.bytes); ++i) {
        if (i == length) {
            number.bytes[i] = kEnd;
            break;
        }
        const wchar_t c = text[i];
        if (c == L'p' || c == L'P')
            number.bytes[i] = kPause;
        else if (IsDigit(c))
            number.bytes[i] = uint8_t(c - L'0');
        else
            number.bytes[0] = kEnd;
    }
}

CString DigitCodeText(const uint8_t* code, size_t size) {
    CString text;
    for (size_t i = 0; i < size; ++i) {
        if (code[i] > 9) return CString();
        text += wchar_t(L'0' + code[i]);
    }
    return text;
}

bool IsDigitText(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsDigit(text[i])) return false;
    return true;
}

void StoreDigitText(uint8_t* code, size_t size, const CString& text) {
    for (size_t i = 0; i < size && int(i) < text.GetLength(); ++i) {
        const wchar_t c = text[int(i)];
        code[i] = IsDigit(c) ? uint8_t(c - L'0') : 0;
    }
}
