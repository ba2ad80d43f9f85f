#pragma once
// A numbered logger's output. Printers are reference-counted; the manager releases them.
#include "CNameObject.h"

#include <cstdarg>

namespace halvik {

class ILogPrinter : public CNameObject {
public:
    // level is carried along; neither printer of the library reads it.
    virtual void Print(int reserved, int level, const char* format, va_list args) = 0;
};

} // namespace halvik
