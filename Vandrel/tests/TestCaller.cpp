// A module of its own that calls PLAYAPI_Initialize, so the library reads ConfigInfo.ini from the
// folder this module is loaded from.
#include "Vandrel.h"

extern "C" __attribute__((visibility("default"))) int CallPlayApiInitialize() {
    // Kept out of tail position: the library finds its caller by the return address.
    volatile int result = PLAYAPI_Initialize();
    return result;
}
