/*
 * Keeps a running flag and a language in two atomics; start and stop swap the flag and report
 * whether it changed.
 */
#include "Sarnak.h"

#include <atomic>

namespace {
std::atomic<bool> g_running{false};
std::atomic<int> g_language{0};
}  // namespace

SKAPI_API int SKAPI_CALL SKAPI_Start()
{
    return g_running.exchange(true) ? 0 : 1;
}

SKAPI_API int SKAPI_CALL SKAPI_Stop()
{
    return g_running.exchange(false) ? 1 : 0;
}

SKAPI_API int SKAPI_CALL SKAPI_SetSystemLanguage(int language)
{
    g_language = language == 0 ? 0 : 1;
    return 1;
}
