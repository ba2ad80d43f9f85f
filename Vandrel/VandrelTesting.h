#pragma once
// Hooks for the library's own tests; nothing in the suite calls them.
#include "platform/WinTypes.h"

namespace vandrel {

// hook(handle) runs on the producer's thread inside every PLAYAPI_InputStreamData, while the call
// holds the handle and its stream, before the packet is read. Null removes it.
TARSEL_EXPORT void SetInputHookForTesting(void (*hook)(void* handle));

} // namespace vandrel
