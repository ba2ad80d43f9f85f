#pragma once
#include <cstdint>

namespace platform {
// Milliseconds since an arbitrary start on a steady clock, wrapping at 2^32 like the system tick
// the callers were written against; compare ticks only by unsigned difference.
uint32_t TickCount();
// The same clock without the wrap, for intervals that may exceed 49 days.
uint64_t TickCount64();
void SleepMs(uint32_t ms);
} // namespace platform
