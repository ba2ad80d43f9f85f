#pragma once
// Xlib's macros clash with Qt's and GoogleTest's names: include this after them.
#include <X11/Xlib.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A test's look at the windows that the programs it runs show on its private X display. Those
// windows come and go while the test looks: one that goes between XQueryTree and the next request
// draws a BadWindow (BadDrawable or BadMatch for pictures and focus), which Xlib's default error
// handler turns into the end of the test. Here such a window is simply absent.

// Opens the display (":N") with the process's X error handling made ready first: the one handler
// that the drawing code (platform/window) sets once, which leaves errors about vanished windows
// alone. Null when no server answers.
Display* OpenTestDisplay(const std::string& name);

// The window's children, bottom to top; none when the window has gone.
std::vector<Window> ChildWindows(Display* display, Window parent);
// The window's _NET_WM_NAME (UTF-8); empty when it has none or has gone.
std::string WindowTitle(Display* display, Window window);
// The process that made the window, as its _NET_WM_PID says; 0 when it says none or has gone.
pid_t WindowProcess(Display* display, Window window);
// A rectangle of the window's pixels as 0x00RRGGBB, row by row, a 16-bit screen's RGB565 values
// widened by bit replication as the drawing code widens them; empty when it cannot be read.
std::vector<uint32_t> WindowPixels(Display* display, Window window, int x, int y, int width, int height);
// The first viewable window below parent (depth first, parents before their children) whose title
// holds titlePart; 0 when there is none.
Window FindViewableWindow(Display* display, Window parent, const std::string& titlePart);

} // namespace testing_support
