/*
 * Formats a line into a fixed stack buffer and writes it to standard error; the first two
 * arguments of Print are ignored.
 */
#include "CVSOutputLogPrinter.h"

#include <cstdio>
#include <string>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CVSOutputLogPrinter, CNameObject)

std::string CVSOutputLogPrinter::FormatLine(const char* format, va_list args) {
    char buffer[kBufferSize];
    int n = vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
    if (n < 0)
        return std::string();
    // vsnprintf returns the uncut length, so a 3000-character line yields 2047.
    return std::string(buffer, size_t(n < kBufferSize ? n : kBufferSize - 1));
}

void CVSOutputLogPrinter::Print(int, int, const char* format, va_list args) {
    std::string line = FormatLine(format, args);
    line += '\n';
    fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace halvik
