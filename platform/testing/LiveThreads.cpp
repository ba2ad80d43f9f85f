#include "testing/LiveThreads.h"

#include <dirent.h>

#include <fstream>
#include <sstream>

namespace testing_support {

std::vector<std::string> LiveThreadsNamed(const std::string& name) {
    constexpr unsigned long kExiting = 0x4;
    std::vector<std::string> threads;
    DIR* d = opendir("/proc/self/task");
    if (!d)
        return threads;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + e->d_name;
        std::ifstream comm(task + "/comm");
        std::string line;
        if (!std::getline(comm, line) || line != name)
            continue;
        // Read through the stream, which reports a thread gone meanwhile as a failed read.
        std::ifstream statFile(task + "/stat");
        std::string stat;
        if (!std::getline(statFile, stat))
            continue;
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;  // gone while read
        // After the name: state, ppid, pgrp, session, tty, tpgid, flags.
        std::istringstream fields(stat.substr(close + 1));
        char state = '?';
        long skipped = 0;
        unsigned long flags = 0;
        fields >> state >> skipped >> skipped >> skipped >> skipped >> skipped >> flags;
        if (fields && state != 'Z' && state != 'X' && !(flags & kExiting))
            threads.push_back(task);
    }
    closedir(d);
    return threads;
}

} // namespace testing_support
