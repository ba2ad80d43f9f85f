#pragma once
// The debugger printer: lines go to standard error, each cut to 2047 characters.
#include "ILogPrinter.h"

namespace halvik {

class CVSOutputLogPrinter : public ILogPrinter {
    HALVIK_DECLARE_CLASS_INFO()
public:
    static constexpr int kBufferSize = 2048;
    void Print(int reserved, int level, const char* format, va_list args) override;
    // The line as it is written, for callers that check the bound.
    static std::string FormatLine(const char* format, va_list args);
};

} // namespace halvik
