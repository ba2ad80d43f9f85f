#pragma once
// The library opens ImportantError.log beside the program that loads it; a benchmark run that
// logged nothing important takes the empty file away again.
#include "platform/ModulePath.h"

#include <filesystem>
#include <system_error>

class LeaveNoEmptyLog {
public:
    LeaveNoEmptyLog() : path_(platform::ProgramFolder() + "/ImportantError.log"), existed_(std::filesystem::exists(path_)) {}
    ~LeaveNoEmptyLog() {
        std::error_code error;
        if (!existed_ && std::filesystem::file_size(path_, error) == 0 && !error) std::filesystem::remove(path_, error);
    }
    LeaveNoEmptyLog(const LeaveNoEmptyLog&) = delete;
    LeaveNoEmptyLog& operator=(const LeaveNoEmptyLog&) = delete;

private:
    std::filesystem::path path_;
    bool existed_;
};
