#pragma once
// Texts the library hands to host programs and peers are in the ANSI code page (GBK), like the
// alarm fields they are combined with. GBK never uses '%' inside a character, so converted
// texts serve as printf formats.
#include "platform/TextCodec.h"

#include <string>

// The literal in GBK, converted once. The text is never destroyed, so that reports made while
// the library unloads still find it.
#define HALVIK_ANSI(utf8Literal)                                                                   \
    ([]() -> const char* {                                                                         \
        static const std::string* converted = new std::string(::platform::Utf8ToGbk(utf8Literal)); \
        return converted->c_str();                                                                 \
    }())
