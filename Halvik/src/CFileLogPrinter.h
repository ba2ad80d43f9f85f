#pragma once
// Appends lines "[MM-DD hh:mm:ss]:<message>\r\n" to "<base>.log", or with the daily flag to
// "<base>.<year>-<MM>-<DD>.log", starting a new file when the date changes.
#include "HalvikClock.h"
#include "ILogPrinter.h"

#include <memory>
#include <mutex>
#include <string>

namespace halvik {

class IFileAccessor;

class CFileLogPrinter : public ILogPrinter {
public:
    static constexpr int kAppend = 1;
    static constexpr int kWriteThrough = 2;
    static constexpr int kDaily = 4;
    static constexpr int kLineBufferSize = 40960;

    CFileLogPrinter(const std::string& baseName, int flags);
    ~CFileLogPrinter() override;

    void Print(int reserved, int level, const char* format, va_list args) override;

    std::string CurrentFileName() const;

private:
    std::string FileNameFor(const LocalTime& time) const;
    void OpenCurrent();

    mutable std::mutex lock_;
    char line_[kLineBufferSize];
    int flags_;
    IFileAccessor* file_;
    LocalTime opened_;
    int mode_;
    std::string baseName_;
};

} // namespace halvik
