#pragma once
// Halvik opens ImportantError.log beside the program that loads it, before main runs, and a
// benchmark that loads it (itself or through the operator program's libraries) would leave one in
// build/bench on every run. Made with static duration, this object hands the log's lines to
// standard error at exit and takes the file away: build/bench holds no program but benchmarks, so
// whatever the file holds is theirs (a crashed run's lines come out with the next run's).
#include "platform/ModulePath.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

class LeaveNoLogBehind {
public:
    LeaveNoLogBehind() : path_(platform::ProgramFolder() + "/ImportantError.log") {}
    ~LeaveNoLogBehind() {
        std::ifstream in(path_, std::ios::binary);
        if (!in)
            return;
        const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!lines.empty())
            std::fprintf(stderr, "%s:\n%s", path_.c_str(), lines.c_str());
        std::error_code error;
        std::filesystem::remove(path_, error);
    }
    LeaveNoLogBehind(const LeaveNoLogBehind&) = delete;
    LeaveNoLogBehind& operator=(const LeaveNoLogBehind&) = delete;

private:
    std::filesystem::path path_;
};
