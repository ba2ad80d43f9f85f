/*
 * Translates mode bits into open flags and does unbuffered I/O on one descriptor. Read, Write and
 * Seek move the position the system keeps for it, and Tell and IsEnd query that position. Failures
 * come back as 0, or as a short count from Write, without an error code.
 */
#include "CWinFileAccessor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(IFileAccessor, CNameObject)
HALVIK_DEFINE_CLASS_INFO(CWinFileAccessor, IFileAccessor)

CWinFileAccessor::~CWinFileAccessor() { Close(); }

int CWinFileAccessor::Open(const char* fileName, int mode) {
    // Any earlier file is closed first, even when the new open then fails.
    Close();
    if (!fileName)
        return 0;
    int flags = (mode & FileMode::kReadWrite) ? O_RDWR : O_RDONLY;
    switch (mode & FileMode::kCreationMask) {
    case FileMode::kOpenAlways: flags |= O_CREAT; break;
    case FileMode::kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case FileMode::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case FileMode::kTruncateExisting: flags |= O_TRUNC; break;
    default: break;
    }
    if (mode & FileMode::kWriteThrough)
        flags |= O_DSYNC;
    flags |= O_CLOEXEC;
    // Permissions count only when this call creates the file; an existing file keeps its own.
    mode_t permissions = (mode & FileMode::kReadOnlyAttribute) ? 0444 : 0644;
    do {
        fd_ = ::open(fileName, flags, permissions);
    } while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0 ? 1 : 0;
}

void CWinFileAccessor::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int64_t CWinFileAccessor::GetSize() {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0)
        return 0;
    return int64_t(st.st_size);
}

int CWinFileAccessor::Read(void* buffer, int count) {
    if (fd_ < 0 || count <= 0)
        return 0;
    ssize_t n;
    do {
        n = ::read(fd_, buffer, size_t(count));
    } while (n < 0 && errno == EINTR);
    // An error and the end of the file both give 0.
    return n < 0 ? 0 : int(n);
}

int CWinFileAccessor::Write(const void* buffer, int count) {
    if (fd_ < 0 || count <= 0)
        return 0;
    const char* p = static_cast<const char*>(buffer);
    int written = 0;
    // One write may take only part of the data, so the loop sends the rest; an error ends it and
    // the bytes already written are returned.
    while (written < count) {
        ssize_t n = ::write(fd_, p + written, size_t(count - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += int(n);
    }
    return written;
}

// With no file open, position and size are both 0, so this returns 1.
int CWinFileAccessor::IsEnd() { return Tell() == GetSize() ? 1 : 0; }

int CWinFileAccessor::Seek(int32_t distanceLow, int32_t distanceHigh, int origin) {
    if (fd_ < 0)
        return 0;
    // The low half goes through uint32_t so that its sign does not spread over the high half: low
    // -10 with high -1 gives -10, while low -10 with high 0 gives 4294967286.
    int64_t distance = int64_t((uint64_t(uint32_t(distanceHigh)) << 32) | uint32_t(distanceLow));
    // An origin other than 1 or 2 counts from the start.
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return lseek(fd_, off_t(distance), whence) < 0 ? 0 : 1;
}

int64_t CWinFileAccessor::Tell() {
    if (fd_ < 0)
        return 0;
    off_t at = lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? 0 : int64_t(at);
}

} // namespace halvik
