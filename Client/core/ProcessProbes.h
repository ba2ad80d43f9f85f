#pragma once
#include <cstdint>

// Figures of the running program for the main window's clock and its lock check.

// Bytes of the process's private resident memory; 0 when it cannot be measured. Costly in a large
// process (the kernel walks its page tables) and safe on any thread: see ProcessMemorySampler.
uint32_t ProcessMemoryUsage();

// CPU share of the process in percent of the machine since the previous call; -1 on the first
// call and whenever no share can be given.
int ProcessCpuUsage();

// True while the session's screen saver reports the screen locked; false when no screen saver
// answers on the session bus (it cannot tell).
bool IsInputDesktopLocked();
