#pragma once
// Window messages by window id: procedures that can be replaced (subclassed) with per-window data,
// and messages posted or sent to them. One shared library, so every module of the process sees the
// same windows. Every procedure runs on the one dispatch thread of the
// process; a send from that thread calls the procedure at once, a send from any other thread waits
// until the dispatch thread has run it.
#include "platform/WinTypes.h"

#include <functional>
#include <memory>

namespace platform::message {

using WindowProc = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Input messages with their system values; the window's owner forwards its pointer input as these.
constexpr UINT kMouseMove = 0x0200;
constexpr UINT kLButtonDown = 0x0201;
constexpr UINT kLButtonUp = 0x0202;
constexpr UINT kLButtonDoubleClick = 0x0203;
constexpr UINT kMouseHover = 0x02A1;
constexpr UINT kMouseLeave = 0x02A3;

// A point packed as input messages carry it: x in the low 16 bits, y in the next 16, both signed.
inline LPARAM PointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                               static_cast<uint16_t>(x));
}
inline int PointX(LPARAM p) { return static_cast<int16_t>(static_cast<uint32_t>(p) & 0xFFFF); }
inline int PointY(LPARAM p) { return static_cast<int16_t>((static_cast<uint32_t>(p) >> 16) & 0xFFFF); }

// A window's procedure with the data it works on; data stays alive while a call uses it.
struct WindowBinding {
    WindowProc proc = nullptr;
    std::shared_ptr<void> data;
};

// Installs a procedure and its data; returns what it replaces, to be put back with Restore.
TARSEL_EXPORT WindowBinding Subclass(HWND window, WindowProc proc, std::shared_ptr<void> data);
TARSEL_EXPORT void Restore(HWND window, WindowBinding saved);
TARSEL_EXPORT std::shared_ptr<void> WindowData(HWND window);

// Calls a replaced procedure; a window without one has nothing more to do (0).
TARSEL_EXPORT LRESULT CallWindowProc(WindowProc previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// false when the window has no procedure.
TARSEL_EXPORT bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TARSEL_EXPORT LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A send that is taken back while still queued once keepWaiting() turns false, so a sender that
// must stop never waits on a busy dispatch thread; once its procedure runs it is waited for.
// false when taken back or the window has no procedure.
TARSEL_EXPORT bool SendMessageWhile(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      const std::function<bool()>& keepWaiting, LRESULT* result = nullptr);

TARSEL_EXPORT bool IsDispatchThread();
// Returns once every message queued before the call has been handled (at once on the dispatch
// thread itself).
TARSEL_EXPORT void Flush();

} // namespace platform::message
