#include "PlayLibrary.h"

#ifdef OSTREL_WITH_VANDREL
#include "Vandrel/Vandrel.h"

int PlayLibrary::Initialize() { return PLAYAPI_Initialize(); }
int PlayLibrary::UnInitialize() { return PLAYAPI_UnInitialize(); }
#else
// Built without the decoding library: nothing to start.
int PlayLibrary::Initialize() { return 1; }
int PlayLibrary::UnInitialize() { return 1; }
#endif
