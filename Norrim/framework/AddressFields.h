#pragma once
// The encodings of the network pages' fields: IPv4 addresses (four bytes in network order, shown
// as dotted text), MAC addresses (six bytes, shown as lower-case hex pairs joined by "-") and
// numbers typed into edits for fields of a fixed width.
#include "platform/mfc/CString.h"

#include <cstdint>

// The dotted text of four network-order bytes, first byte first ("192.168.1.10").
CString DottedAddress(const uint8_t* bytes);
// Reads exactly four decimal numbers of 0 to 255 joined by dots into four network-order bytes;
// false (out untouched) for any other text, so a typing slip never becomes 255.255.255.255.
bool ParseDottedAddress(const CString& text, uint8_t* out);

// "00-1a-2b-3c-4d-5e".
CString MacText(const uint8_t* mac);
// Reads hex pairs, each optionally followed by "-", into the first bytes of mac (at most six),
// and leaves the bytes after the last pair read as they were. Returns the number of bytes read,
// or -1 (mac untouched) when the reading stops before the end of the text: a character that is
// not a hex digit where a pair belongs, a lone digit, or text after the sixth byte.
int ReadMacText(const CString& text, uint8_t* mac);

// The leading decimal number of the text (blanks, optional sign, digits; none gives 0) when it
// lies within [minimum, maximum]; false when it does not fit.
bool ReadBoundedNumber(const CString& text, long long minimum, long long maximum, long long* out);
