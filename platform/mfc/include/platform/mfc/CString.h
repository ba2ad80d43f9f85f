#pragma once
// CString: the dialogs' wide text, and CStringA, their narrow (GBK) text. Format follows the
// conventions the dialogs were written with: in a wide format "%s" and "%c" take wide arguments
// and "%S" a narrow one (the reverse of the C library, which the implementation translates).
#include "platform/mfc/WinDefs.h"

#include <QString>

#include <cstdarg>
#include <string>

class TARSEL_EXPORT CString {
public:
    CString() = default;
    CString(const wchar_t* text) : text_(text ? text : L"") {}
    CString(const wchar_t* text, int length) : text_(text ? std::wstring(text, size_t(length > 0 ? length : 0)) : std::wstring()) {}
    CString(const std::wstring& text) : text_(text) {}
    CString(wchar_t c, int repeat = 1) : text_(size_t(repeat > 0 ? repeat : 0), c) {}
    // Narrow text is GBK, the dialogs' ANSI code page.
    explicit CString(const char* gbk);

    static CString FromQString(const QString& s);
    QString ToQString() const;
    const std::wstring& str() const { return text_; }

    operator const wchar_t*() const { return text_.c_str(); }
    const wchar_t* GetString() const { return text_.c_str(); }
    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    wchar_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? text_[size_t(i)] : L'\0'; }
    void SetAt(int i, wchar_t c) { if (i >= 0 && i < GetLength()) text_[size_t(i)] = c; }
    wchar_t operator[](int i) const { return GetAt(i); }

    CString& operator=(const wchar_t* text) { text_ = text ? text : L""; return *this; }
    CString& operator+=(const CString& s) { text_ += s.text_; return *this; }
    CString& operator+=(const wchar_t* s) { if (s) text_ += s; return *this; }
    CString& operator+=(wchar_t c) { text_ += c; return *this; }
    void Append(const wchar_t* s) { *this += s; }
    void AppendChar(wchar_t c) { text_ += c; }

    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);
    void AppendFormat(const wchar_t* format, ...);

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(wchar_t c, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    int Replace(const wchar_t* from, const wchar_t* to);
    int Replace(wchar_t from, wchar_t to);
    int Remove(wchar_t c);
    int Insert(int index, const wchar_t* s);
    int Delete(int index, int count = 1);
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(wchar_t c);
    CString& TrimLeft(wchar_t c);
    CString& TrimRight(wchar_t c);
    CString& MakeUpper();
    CString& MakeLower();
    int Compare(const wchar_t* s) const;
    int CompareNoCase(const wchar_t* s) const;
    // Splits off the next token, as MFC's Tokenize: start advances past it; an empty result with
    // start -1 ends the walk.
    CString Tokenize(const wchar_t* separators, int& start) const;

    // Direct access for APIs that fill a buffer: the buffer holds at least minLength characters
    // and a terminator; ReleaseBuffer takes the length up to the first zero (or newLength).
    wchar_t* GetBuffer(int minLength = 0);
    wchar_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator!=(const CString& a, const CString& b) { return a.text_ != b.text_; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.text_ == (b ? b : L""); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.text_ + (b ? b : L"")); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.text_); }
    friend CString operator+(const CString& a, wchar_t b) { return CString(a.text_ + b); }

private:
    std::wstring text_;
};

// Narrow text in the ANSI code page (GBK).
class TARSEL_EXPORT CStringA {
public:
    CStringA() = default;
    CStringA(const char* text) : text_(text ? text : "") {}
    CStringA(const std::string& text) : text_(text) {}
    // Wide to GBK; characters GBK lacks are dropped.
    explicit CStringA(const wchar_t* wide);
    explicit CStringA(const CString& wide) : CStringA(wide.GetString()) {}

    operator const char*() const { return text_.c_str(); }
    const char* GetString() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Format(const char* format, ...);
    CStringA& operator+=(const char* s) { if (s) text_ += s; return *this; }
    friend bool operator==(const CStringA& a, const char* b) { return a.text_ == (b ? b : ""); }

private:
    std::string text_;
};

// Wide text from and to the ANSI code page (GBK), and to and from UTF-8.
TARSEL_EXPORT std::wstring AnsiCodePageToWide(const std::string& gbk);
TARSEL_EXPORT std::string WideToAnsiCodePage(const std::wstring& wide);
TARSEL_EXPORT std::wstring Utf8ToWideText(const std::string& utf8);
TARSEL_EXPORT std::string WideTextToUtf8(const std::wstring& wide);
