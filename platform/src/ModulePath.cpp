#include "platform/ModulePath.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <unistd.h>

namespace platform {
namespace {
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

std::string ModuleFolder(const void* addressInModule) {
    Dl_info info{};
    link_map* module = nullptr;
    if (!dladdr1(addressInModule, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP))
        return ProgramFolder();
    // For the program itself the loader reports argv[0], which may be a bare name found through
    // PATH or relative to a folder the process has since left.
    if (module && module->l_name && module->l_name[0] == '\0')
        return ProgramFolder();
    if (info.dli_fname && info.dli_fname[0]) {
        char resolved[PATH_MAX];
        if (realpath(info.dli_fname, resolved))
            return FolderOf(resolved);
        return FolderOf(info.dli_fname);
    }
    return ProgramFolder();
}

std::string ProgramFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return ".";
    buf[n] = '\0';
    return FolderOf(buf);
}

} // namespace platform
