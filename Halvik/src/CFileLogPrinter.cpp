/*
 * Formats each message into one line and writes it to a file that stays open between calls. The
 * constructor turns the flags into an open mode and opens the first file. Print, under lock_,
 * compares today's date with opened_, which both names the current file and marks its day.
 */
#include "CFileLogPrinter.h"

#include "CWinFileAccessor.h"

#include <cstdio>
#include <cstring>

namespace halvik {

CFileLogPrinter::CFileLogPrinter(const std::string& baseName, int flags)
    : flags_(flags), file_(new CWinFileAccessor), baseName_(baseName) {
    opened_ = LocalNow();
    mode_ = FileMode::kReadWrite | FileMode::kShareRead | FileMode::kOpenAlways;
    if (flags_ & kWriteThrough)
        mode_ |= FileMode::kWriteThrough;
    OpenCurrent();
}

CFileLogPrinter::~CFileLogPrinter() {
    file_->Close();
    file_->Release();
}

std::string CFileLogPrinter::FileNameFor(const LocalTime& time) const {
    char name[64];
    if (flags_ & kDaily) {
        // Base "a" on day 5 of month 3 gives a name ending in -03-05.log.
        snprintf(name, sizeof(name), ".%u-%02u-%02u.log", unsigned(time.year), unsigned(time.month),
                 unsigned(time.day));
    } else {
        snprintf(name, sizeof(name), ".log");
    }
    return baseName_ + name;
}

std::string CFileLogPrinter::CurrentFileName() const {
    std::lock_guard<std::mutex> lock(lock_);
    return FileNameFor(opened_);
}

void CFileLogPrinter::OpenCurrent() {
    file_->Open(FileNameFor(opened_).c_str(), mode_);
    if (flags_ & kAppend)
        file_->Seek(0, 0, 2);
}

void CFileLogPrinter::Print(int, int, const char* format, va_list args) {
    std::lock_guard<std::mutex> lock(lock_);
    LocalTime now = LocalNow();
    if ((flags_ & kDaily) && (now.year != opened_.year || now.month != opened_.month || now.day != opened_.day)) {
        file_->Close();
        // Must change before OpenCurrent, which builds the file name from it.
        opened_ = now;
        OpenCurrent();
    }
    // The line is written with one call so that a line never interleaves with another
    // process's; a message longer than the line buffer is cut.
    int prefix = snprintf(line_, sizeof(line_), "[%02d-%02d %02d:%02d:%02d]:", now.month, now.day, now.hour,
                          now.minute, now.second);
    if (prefix < 0)
        return;
    std::string text(size_t(prefix), '\0');
    memcpy(&text[0], line_, size_t(prefix));
    // This overwrites the prefix in line_, which is why it was copied to text first.
    int n = vsnprintf(line_, sizeof(line_), format ? format : "", args);
    // vsnprintf returns the full length the message needed, so one of 50000 characters is cut to
    // the 40959 that line_ holds before its terminator.
    if (n > 0)
        text.append(line_, size_t(n < kLineBufferSize ? n : kLineBufferSize - 1));
    text += "\r\n";
    file_->Write(text.data(), int(text.size()));
}

} // namespace halvik
