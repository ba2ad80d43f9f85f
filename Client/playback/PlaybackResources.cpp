/*
 * Registers the pictures compiled into the library with Qt's resource system, at most once per
 * process.
 */
#include "PlaybackResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function, so it has to stand outside any namespace.
static void InitPlaybackResourcesOnce() { Q_INIT_RESOURCE(Playback); }

void InitPlaybackResources()
{
    // A local static is initialised once, even when several threads arrive together.
    static const bool done = (InitPlaybackResourcesOnce(), true);
    (void)done;
}
