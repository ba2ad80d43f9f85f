#pragma once

class QWindow;

namespace OwnedWindow {

// Writes WM_TRANSIENT_FOR of window's native window as owner's (removes it for none), at once:
// what Qt writes only when it shows a window, and for dialog types only. Nothing off X11.
void WriteTransientFor(QWindow* window, QWindow* owner);

} // namespace OwnedWindow
