#pragma once
// The text conversions of the alarm-host pages beyond the shared ones: names that travel as hex of
// their ANSI (GBK) bytes, and the ANSI to UTF-8 step of the GPRS page's access point name.
#include "platform/mfc/CString.h"

#include <cstddef>

// Lower-case hex ("%02x") of all the text's ANSI bytes; false, and the output left alone, for an
// empty text.
bool TextToHex(const CString& text, CString& hex);
// The text of hex digits (either case; another character counts as 0): bytes up to the first zero
// byte, read in the ANSI code page. False, and the output left alone, for an empty or odd-length hex.
bool HexToText(const CString& hex, CString& text);

constexpr size_t kAnsiUtf8Buffer = 260;
// ANSI text to UTF-8 in a buffer of 260 bytes (zero-filled first); 0 when it cannot be converted or
// does not fit with its terminator (the buffer then stays empty).
int AnsiToUtf8(const char* ansi, char* utf8);
