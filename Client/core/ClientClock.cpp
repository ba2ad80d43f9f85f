/*
 * Takes each tick from a replaceable function when one is set, and from the platform's counter
 * otherwise.
 */
#include "ClientClock.h"

#include <platform/Tick.h>

namespace {
std::function<uint32_t()>& Source() {
    static std::function<uint32_t()> source;
    return source;
}
} // namespace

uint32_t ClientClock::Tick() { return Source() ? Source()() : platform::TickCount(); }

void ClientClock::SetTickSourceForTesting(std::function<uint32_t()> source) { Source() = std::move(source); }
