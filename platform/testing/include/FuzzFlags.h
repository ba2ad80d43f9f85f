#pragma once
// For fuzz targets whose inputs leave allocations behind by design (pages that keep what they show,
// Qt's caches, a thread per connection manager): after every such input libFuzzer runs it a second
// time and scans the whole heap for leaks, which costs far more than the input itself. Called from
// LLVMFuzzerInitialize, this turns that check off unless the command line asks for it; LeakSanitizer
// still reports any leak when the process ends.
#include <cstring>
#include <vector>

inline void NoLeakCheckAfterEachInput(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-detect_leaks=", 14) == 0)
            return;
    }
    static std::vector<char*> flags;
    static char flag[] = "-detect_leaks=0";
    flags.assign(*argv, *argv + *argc);
    flags.insert(flags.begin() + 1, flag);
    flags.push_back(nullptr);
    *argc += 1;
    *argv = flags.data();
}
