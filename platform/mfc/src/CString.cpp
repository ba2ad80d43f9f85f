/*
 * Implements the wide string CString and its narrow counterpart CStringA on top of standard
 * strings held in text_. Narrow text is GBK and reaches wide form by way of UTF-8. CString's
 * Format family rewrites Windows-style format strings before passing them to the C library.
 * Searches report -1 for nothing found, and out-of-range positions raise no error. GetBuffer lends
 * out text_ itself, so ReleaseBuffer must follow to set the real length again.
 */
#include "platform/mfc/CString.h"

#include "platform/TextCodec.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

// The dialogs' wide formats follow the Windows rules ("%s" wide, "%S" narrow, "%I64d"); the C
// library reads "%s" as narrow and "%ls" as wide. Rewrites one into the other.
std::wstring TranslateWideFormat(const wchar_t* format) {
    std::wstring out;
    if (!format) return out;
    // Copies plain text through and rebuilds each specifier: "%s" becomes "%ls", "%S" and "%hs"
    // become "%s", "%I64d" becomes "%lld", and "%5.2f" stays as it is.
    for (const wchar_t* p = format; *p; ++p) {
        out += *p;
        if (*p != L'%') continue;
        ++p;
        if (*p == L'%') {
            out += *p;
            continue;
        }
        // flags, width, precision
        while (*p && std::wcschr(L"-+ #0", *p)) out += *p++;
        while (*p && (std::iswdigit(*p) || *p == L'*')) out += *p++;
        if (*p == L'.') {
            out += *p++;
            while (*p && (std::iswdigit(*p) || *p == L'*')) out += *p++;
        }
        // length
        bool wide = false, narrow = false;
        // Prefixes are collected here, not written at once, because the conversion letter after
        // them decides whether they are kept, dropped or replaced.
        std::wstring length;
        for (;;) {
            if (*p == L'l') { wide = true; length += *p++; continue; }
            if (*p == L'h') { narrow = true; ++p; continue; }
            if (*p == L'I' && p[1] == L'6' && p[2] == L'4') { length += L"ll"; p += 3; continue; }
            if (*p == L'I' && p[1] == L'3' && p[2] == L'2') { p += 3; continue; }
            if (*p == L'z' || *p == L'j' || *p == L't' || *p == L'L') { length += *p++; continue; }
            break;
        }
        // A format that ends inside a specifier stops here; the loop's own ++p would otherwise
        // step past the terminator.
        if (!*p) break;
        wchar_t conversion = *p;
        if (conversion == L's' || conversion == L'c') {
            if (!narrow && !wide) length = L"l";
            if (narrow) length.clear();
        } else if (conversion == L'S' || conversion == L'C') {
            conversion = conversion == L'S' ? L's' : L'c';
            length.clear();
        } else if (narrow) {
            length = L"h" + length;
        }
        out += length;
        out += conversion;
    }
    return out;
}

// vswprintf reports a buffer that is too small only as a negative result, not with the size
// needed, so the buffer starts at 256 and doubles. A conversion error looks the same; the size
// limit ends the loop then, with an empty string.
std::wstring FormatWide(const wchar_t* format, va_list args) {
    const std::wstring translated = TranslateWideFormat(format);
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        // Each try uses up its va_list, so each one gets a fresh copy of args.
        va_copy(copy, args);
        const int n = std::vswprintf(buffer.data(), buffer.size(), translated.c_str(), copy);
        va_end(copy);
        if (n >= 0 && size_t(n) < buffer.size()) return std::wstring(buffer.data(), size_t(n));
        if (buffer.size() > (1u << 24)) return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

}  // namespace

std::wstring AnsiCodePageToWide(const std::string& gbk) { return Utf8ToWideText(platform::GbkToUtf8(gbk)); }
std::string WideToAnsiCodePage(const std::wstring& wide) { return platform::Utf8ToGbk(WideTextToUtf8(wide)); }
// Where wchar_t has 32 bits, a character beyond U+FFFF takes one element, so lengths and indices
// count it once.
std::wstring Utf8ToWideText(const std::string& utf8) { return QString::fromUtf8(utf8.data(), int(utf8.size())).toStdWString(); }
std::string WideTextToUtf8(const std::wstring& wide) { return QString::fromStdWString(wide).toUtf8().toStdString(); }

CString::CString(const char* gbk) : text_(gbk ? AnsiCodePageToWide(gbk) : std::wstring()) {}

CString CString::FromQString(const QString& s) { return CString(s.toStdWString()); }
QString CString::ToQString() const { return QString::fromStdWString(text_); }

void CString::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    // The new text is complete before text_ changes, so an argument may point into this same
    // string.
    text_ = FormatWide(format, args);
    va_end(args);
}

void CString::FormatV(const wchar_t* format, va_list args) { text_ = FormatWide(format, args); }

void CString::AppendFormat(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    text_ += FormatWide(format, args);
    va_end(args);
}

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    return CString(text_.substr(0, size_t(count)));
}

CString CString::Right(int count) const {
    if (count <= 0) return CString();
    if (size_t(count) >= text_.size()) return *this;
    return CString(text_.substr(text_.size() - size_t(count)));
}

CString CString::Mid(int first) const {
    if (first < 0) first = 0;
    if (size_t(first) >= text_.size()) return CString();
    return CString(text_.substr(size_t(first)));
}

CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (count <= 0 || size_t(first) >= text_.size()) return CString();
    return CString(text_.substr(size_t(first), size_t(count)));
}

int CString::Find(wchar_t c, int start) const {
    if (start < 0 || size_t(start) >= text_.size()) return -1;
    const size_t at = text_.find(c, size_t(start));
    return at == std::wstring::npos ? -1 : int(at);
}

int CString::Find(const wchar_t* sub, int start) const {
    // Unlike in the search for a character, start may equal the length: an empty sub is found
    // there.
    if (!sub || start < 0 || size_t(start) > text_.size()) return -1;
    const size_t at = text_.find(sub, size_t(start));
    return at == std::wstring::npos ? -1 : int(at);
}

int CString::ReverseFind(wchar_t c) const {
    const size_t at = text_.rfind(c);
    return at == std::wstring::npos ? -1 : int(at);
}

int CString::Replace(const wchar_t* from, const wchar_t* to) {
    if (!from || !*from) return 0;
    const std::wstring f(from), t(to ? to : L"");
    int count = 0;
    size_t at = 0;
    while ((at = text_.find(f, at)) != std::wstring::npos) {
        text_.replace(at, f.size(), t);
        // Going on after the inserted text keeps a replacement that contains the searched text
        // from being replaced again: "a" to "aa" turns "aba" into "aabaa" and returns 2.
        at += t.size();
        ++count;
    }
    return count;
}

int CString::Replace(wchar_t from, wchar_t to) {
    int count = 0;
    for (wchar_t& c : text_)
        if (c == from) {
            c = to;
            ++count;
        }
    return count;
}

int CString::Remove(wchar_t c) {
    const size_t before = text_.size();
    std::wstring out;
    for (wchar_t x : text_)
        if (x != c) out += x;
    text_ = out;
    return int(before - text_.size());
}

int CString::Insert(int index, const wchar_t* s) {
    if (index < 0) index = 0;
    if (size_t(index) > text_.size()) index = int(text_.size());
    if (s) text_.insert(size_t(index), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index >= 0 && count > 0 && size_t(index) < text_.size()) text_.erase(size_t(index), size_t(count));
    return GetLength();
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < text_.size() && IsSpace(text_[i])) ++i;
    text_.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    while (!text_.empty() && IsSpace(text_.back())) text_.pop_back();
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(wchar_t c) {
    size_t i = 0;
    while (i < text_.size() && text_[i] == c) ++i;
    text_.erase(0, i);
    return *this;
}

CString& CString::TrimRight(wchar_t c) {
    while (!text_.empty() && text_.back() == c) text_.pop_back();
    return *this;
}

CString& CString::Trim(wchar_t c) { return TrimRight(c).TrimLeft(c); }

CString& CString::MakeUpper() {
    for (wchar_t& c : text_) c = wchar_t(std::towupper(wint_t(c)));
    return *this;
}

CString& CString::MakeLower() {
    for (wchar_t& c : text_) c = wchar_t(std::towlower(wint_t(c)));
    return *this;
}

int CString::Compare(const wchar_t* s) const { return text_.compare(s ? s : L""); }

int CString::CompareNoCase(const wchar_t* s) const {
    // Both sides are lowered, which also settles how letters sort against signs between the two
    // cases: "_" (0x5F) comes before "a" (0x61), although it follows "A" (0x41).
    CString a(*this), b(s);
    a.MakeLower();
    b.MakeLower();
    return a.Compare(b);
}

CString CString::Tokenize(const wchar_t* separators, int& start) const {
    // start is the caller's cursor. Over "a,,b" with ",", the calls return "a" and leave 2, return
    // "b" and leave 4, then return an empty string and set -1. Runs of separators are skipped, so
    // no empty token comes before the end; loop until start is negative.
    if (start < 0) return CString();
    const std::wstring seps(separators ? separators : L"");
    size_t i = size_t(start);
    while (i < text_.size() && seps.find(text_[i]) != std::wstring::npos) ++i;
    if (i >= text_.size()) {
        start = -1;
        return CString();
    }
    size_t end = i;
    while (end < text_.size() && seps.find(text_[end]) == std::wstring::npos) ++end;
    start = int(end < text_.size() ? end + 1 : end);
    return CString(text_.substr(i, end - i));
}

wchar_t* CString::GetBuffer(int minLength) {
    // Growing pads with zeros that count as text until ReleaseBuffer: after GetBuffer(10) on an
    // empty string and writing "abc", the length is 10, and ReleaseBuffer with a negative length
    // cuts it to 3. The pointer holds only until the string next changes size.
    if (minLength > GetLength()) text_.resize(size_t(minLength));
    return &text_[0];
}

wchar_t* CString::GetBufferSetLength(int length) {
    text_.resize(size_t(length > 0 ? length : 0));
    return &text_[0];
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means that the text ends at the first zero. A length beyond the present
    // size changes nothing.
    if (newLength < 0) {
        const size_t end = text_.find(L'\0');
        if (end != std::wstring::npos) text_.resize(end);
    } else if (size_t(newLength) <= text_.size()) {
        text_.resize(size_t(newLength));
    }
}

CStringA::CStringA(const wchar_t* wide) : text_(wide ? WideToAnsiCodePage(wide) : std::string()) {}

void CStringA::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        text_.clear();
    } else {
        // One more than n for the terminator, which assign then leaves out of text_.
        std::vector<char> buffer(size_t(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text_.assign(buffer.data(), size_t(n));
    }
    va_end(args);
}
