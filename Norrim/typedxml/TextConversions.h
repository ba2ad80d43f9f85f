#pragma once
// The text conversions the parameter dialogs share: the dialogs' wide text to and from the ANSI
// code page (GBK) of the device ids, block text fields and typed XML texts.
#include "platform/mfc/CString.h"

#include <cstddef>

// ANSI text of a wide text; characters the code page lacks are dropped.
CStringA WideToAnsi(const CString& text);
// Wide text of ANSI text; an empty or null text gives an empty one.
CString AnsiToWide(const char* text);
// Zero-fills the field, then stores the first characters of the text, at most size of them, one
// byte each (the low byte of the character: for ASCII digits and letters).
void CopyStringToField(void* field, size_t size, const CString& text);

// Zero-fills a text field of a block and stores the ANSI form of the text, cut to at most size - 1
// bytes so that the terminator always fits, and never inside a double-byte character (a cut lead
// byte would swallow the terminator when the device reads it back). Returns the bytes stored.
size_t CopyAnsiToField(void* field, size_t size, const CString& text);
// The text of an ANSI field: up to its first zero byte, never past size bytes (a field that the
// device filled to its end has no terminator).
CString AnsiFieldText(const void* field, size_t size);
// The leading decimal number of a text in the ANSI code page, as the C library reads one (blanks,
// then an optional sign and digits; 0 when there is none), held to the range of an int.
int LeadingNumber(const CString& text);
