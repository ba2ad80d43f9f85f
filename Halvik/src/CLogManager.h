#pragma once
// Numbered loggers. 1010100 writes to standard error, 1010101 appends to ImportantError.log in
// the host program's folder; a number without a printer writes nothing.
#include "CNameObject.h"

#include <cstdarg>
#include <map>
#include <mutex>
#include <string>

namespace halvik {

class ILogPrinter;

constexpr int kDebuggerLogger = 1010100;
constexpr int kImportantLogger = 1010101;
constexpr int kReportLogger = 1010120;

class CLogManager : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    // folder: where ImportantError.log goes; empty means the current folder.
    explicit CLogManager(const std::string& folder);
    ~CLogManager() override;

    // The manager the library logs through, null before the library is loaded and after.
    static CLogManager* Instance();
    static void SetInstance(CLogManager* manager);

    int Log(int number, int reserved, int level, const char* format, va_list args);

    // Puts printer under number (taking over its reference) and returns the printer it replaces,
    // whose reference passes to the caller; null printer removes the number.
    ILogPrinter* ReplacePrinter(int number, ILogPrinter* printer);

    static std::string ImportantBaseName(const std::string& folder);

private:
    mutable std::mutex lock_;
    std::map<int, ILogPrinter*> printers_;
};

int LogImportant(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
int LogTo(int number, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace halvik
