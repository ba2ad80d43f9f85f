#pragma once

// Makes the play-back pictures (":/Resources/play.png"...) available; they are compiled into a
// static library, which the linker would otherwise leave out. Safe to call more than once.
void InitPlaybackResources();
