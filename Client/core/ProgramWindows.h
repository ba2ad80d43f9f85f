#pragma once

// Takes every window of the program off the display, hidden ones too, for a program that is about
// to stop reading its window-system events (its last event-loop turn, a new copy about to start).
// A hidden window still exists on the display: a window manager's ping to it would wait for an
// answer that never comes while the rest of the shut-down runs. The widgets stay; shown again,
// they get new windows.
void WithdrawProgramWindows();
