#pragma once
// The library's exit clean-up list: destroy functions of its singletons, each added once, called
// in the order of the set when the library exits.
using zvCleanupFunction = void (*)();

void zvAddExitCleanup(zvCleanupFunction destroy);
// Calls every function once and empties the list.
void zvRunExitCleanups();
