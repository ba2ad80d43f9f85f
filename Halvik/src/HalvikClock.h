#pragma once
// The library's clocks: the millisecond tick that elapsed times are measured with, the local
// time of log lines and the processor count that sizes the I/O pool. Tests replace each of them.
#include <cstdint>

namespace halvik {

// Milliseconds on a steady clock, wrapping at 2^32.
uint32_t Now();

// now - then as an unsigned difference, one smaller when the counter has wrapped (now < then):
// the rule every time-out of the library is measured with.
inline uint32_t Elapsed(uint32_t now, uint32_t then) {
    uint32_t elapsed = now - then;
    if (now < then)
        --elapsed;
    return elapsed;
}

struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
LocalTime LocalNow();

unsigned ProcessorCount();

// Test seams. A fixed tick stays until it is set again or cleared.
void SetTickForTesting(uint32_t tick);
void AdvanceTickForTesting(uint32_t milliseconds);
void ClearTickForTesting();
void SetLocalTimeForTesting(const LocalTime& time);
void ClearLocalTimeForTesting();
void SetProcessorCountForTesting(unsigned count); // 0 restores the machine's count

} // namespace halvik
