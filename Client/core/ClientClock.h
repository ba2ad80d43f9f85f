#pragma once
#include <cstdint>
#include <functional>

// The 32-bit millisecond tick that the request time-outs and the idle check measure with. Tests
// replace it to step through a time-out without waiting for it.
namespace ClientClock {
uint32_t Tick();
// An empty function restores the system tick.
void SetTickSourceForTesting(std::function<uint32_t()> source);
} // namespace ClientClock
