#include "CSharedMemory.h"

#include "CLogManager.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CSharedMemory, CNameObject)

CSharedMemory::~CSharedMemory() { Close(); }

int CSharedMemory::Open(const char* name) {
    if (fd_ >= 0) {
        LogImportant(1, "共享内存已经打开.");
        return 1;
    }
    const char* shown = name ? name : "";
    size_t length = name ? strnlen(name, kNameSize) : 0;
    int fd = -1;
    if (name && length < size_t(kNameSize))
        fd = shm_open(name, O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        // A name too long for the field is refused rather than cut: a cut name would open
        // another program's block.
        LogImportant(1, "打开%.*s共享内存失败.", int(length), shown);
        return 0;
    }
    fd_ = fd;
    memcpy(name_, name, length);
    name_[length] = '\0';
    LogImportant(1, "打开%s共享内存成功.", name_);
    return 1;
}

uint8_t* CSharedMemory::Map() {
    if (fd_ < 0) {
        LogImportant(1, "共享内存句柄为空，获取共享内存失败.");
        return nullptr;
    }
    // Writing past the end of a smaller block would fault, so its size is checked first.
    struct stat st {};
    void* view = MAP_FAILED;
    if (fstat(fd_, &st) == 0 && st.st_size >= kMapSize)
        view = mmap(nullptr, kMapSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (view == MAP_FAILED) {
        LogImportant(1, "获取共享内存为空.");
        return nullptr;
    }
    return static_cast<uint8_t*>(view);
}

void CSharedMemory::Unmap(uint8_t* view) {
    if (view && fd_ >= 0)
        munmap(view, kMapSize);
}

void CSharedMemory::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        name_[0] = '\0';
    }
}

} // namespace halvik
