/*
 * Collects function pointers under a lock and hands them over in one swap at exit.
 */
#include "zvExitCleanup.h"

#include <mutex>
#include <set>

namespace {
std::mutex g_lock;
std::set<zvCleanupFunction>& Functions() {
    static auto* functions = new std::set<zvCleanupFunction>();
    return *functions;
}
}  // namespace

void zvAddExitCleanup(zvCleanupFunction destroy) {
    if (!destroy) return;
    std::lock_guard<std::mutex> guard(g_lock);
    Functions().insert(destroy);
}

void zvRunExitCleanups() {
    std::set<zvCleanupFunction> functions;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Swapped out so that the functions run unlocked and may call zvAddExitCleanup themselves.
        functions.swap(Functions());
    }
    for (zvCleanupFunction f : functions) f();
}
