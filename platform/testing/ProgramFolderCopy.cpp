/*
 * Copies a program folder into a new temporary folder that lives as long as the object; if that
 * fails, path_ stays empty and error_ says why.
 */
#include "testing/ProgramFolderCopy.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testing_support {

ProgramFolderCopy::ProgramFolderCopy(const std::string& programFolder) {
    namespace fs = std::filesystem;
    std::error_code failure;
    std::string pattern = (fs::temp_directory_path(failure) / "tarsel-program-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot create a temporary folder";
        return;
    }
    fs::copy(programFolder, pattern, fs::copy_options::recursive | fs::copy_options::copy_symlinks, failure);
    if (failure) {
        error_ = "cannot copy " + programFolder + ": " + failure.message();
        // Reuses failure, so the message has to be built before this.
        fs::remove_all(pattern, failure);
        return;
    }
    // Set last: a path always means a complete copy.
    path_ = pattern;
}

ProgramFolderCopy::~ProgramFolderCopy() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

} // namespace testing_support
