#pragma once
#include <cstdio>

// The library's debug lines go to standard output, as the players' consoles expect.
#define VANDREL_DEBUG(...)              \
    do {                                \
        std::printf(__VA_ARGS__);       \
        std::fflush(stdout);            \
    } while (0)
