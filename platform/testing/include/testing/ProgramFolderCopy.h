#pragma once
#include <string>

namespace testing_support {

// A private copy of a program folder (programs, libraries and the files they find beside them),
// for tests that run a program which writes its settings, logs and downloads beside itself: the
// built folder stays as the build made it. The copy is removed with the object.
class ProgramFolderCopy {
public:
    explicit ProgramFolderCopy(const std::string& programFolder);
    ~ProgramFolderCopy();
    ProgramFolderCopy(const ProgramFolderCopy&) = delete;
    ProgramFolderCopy& operator=(const ProgramFolderCopy&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

} // namespace testing_support
