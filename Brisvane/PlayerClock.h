#pragma once
#include <cstdint>
#include <functional>

// The steady millisecond clock the player's panes time their double clicks with; tests step it.
namespace PlayerClock {
uint64_t Tick();
// An empty function goes back to the steady clock.
void SetTickSourceForTesting(std::function<uint64_t()> source);
} // namespace PlayerClock
