#pragma once
// The window functions of the system: windows by handle, messages, timers, the cursor, the
// screen. Windows are Qt widgets living on the GUI thread; an HWND is an id from a registry that
// is never reused, so any thread may ask IsWindow and post to a window that may be gone.
//
// Threads: IsWindow, PostMessage, PostMessageOwning, SendMessage and RegisterWindowMessage may be
// called from any thread; everything else on the GUI thread only.
#include "platform/mfc/CString.h"
#include "platform/mfc/WinMessages.h"
#include "platform/mfc/WinStyles.h"

#include <functional>
#include <memory>

class QWidget;

// --- Handles --------------------------------------------------------------------------------------
TARSEL_EXPORT BOOL IsWindow(HWND window);
// The widget of a window, and the window of a widget (or of its nearest ancestor that is one).
TARSEL_EXPORT QWidget* WidgetFromHandle(HWND window);
TARSEL_EXPORT HWND HandleFromWidget(const QWidget* widget);

// --- Messages -----------------------------------------------------------------------------------------
// Numbers from kFirstRegisteredMessage, the same number for the same name (any case) everywhere
// in the process.
TARSEL_EXPORT UINT RegisterWindowMessage(LPCTSTR name);
// On the GUI thread: the window's procedure at once. From another thread: waits until the GUI
// thread has run it, or until the window is destroyed (result 0). A thread the GUI thread waits
// for must never send.
TARSEL_EXPORT LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the GUI thread; FALSE when the window does not exist.
TARSEL_EXPORT BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a message whose lParam is a buffer that the message owns: it is freed with release after
// the window's procedure has handled it, or unhandled when the window is gone before delivery
// (also when this call fails). The procedure must copy what it keeps.
TARSEL_EXPORT BOOL PostMessageOwning(HWND window, UINT message, WPARAM wParam, void* buffer,
                                     void (*release)(void*));
// The message being handled on this thread (null outside a window procedure), and the time and
// cursor position of the last message taken from the queue.
TARSEL_EXPORT const MSG* GetCurrentMessage();
// Default processing of the system for a window (what happens when no handler takes a message).
TARSEL_EXPORT LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- Timers ---------------------------------------------------------------------------------------------
// WM_TIMER (or proc) every elapse ms on the GUI thread; setting an id again restarts it.
TARSEL_EXPORT UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
TARSEL_EXPORT BOOL KillTimer(HWND window, UINT_PTR id);

// --- Geometry, state and focus ---------------------------------------------------------------------------
TARSEL_EXPORT BOOL GetClientRect(HWND window, RECT* rect);
TARSEL_EXPORT BOOL GetWindowRect(HWND window, RECT* rect);
TARSEL_EXPORT BOOL ClientToScreen(HWND window, POINT* point);
TARSEL_EXPORT BOOL ScreenToClient(HWND window, POINT* point);
TARSEL_EXPORT int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
TARSEL_EXPORT BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
TARSEL_EXPORT BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
TARSEL_EXPORT BOOL ShowWindow(HWND window, int command);
TARSEL_EXPORT BOOL IsWindowVisible(HWND window);
TARSEL_EXPORT BOOL EnableWindow(HWND window, BOOL enable);
TARSEL_EXPORT BOOL IsWindowEnabled(HWND window);
TARSEL_EXPORT BOOL IsZoomed(HWND window);
TARSEL_EXPORT BOOL IsIconic(HWND window);
TARSEL_EXPORT HWND GetParent(HWND window);
TARSEL_EXPORT HWND GetAncestorWindow(HWND window);  // the top-level window that holds it
TARSEL_EXPORT HWND GetDlgItem(HWND window, int id);
TARSEL_EXPORT int GetDlgCtrlID(HWND window);
TARSEL_EXPORT LONG GetWindowLong(HWND window, int index);
TARSEL_EXPORT LONG SetWindowLong(HWND window, int index, LONG value);
TARSEL_EXPORT BOOL SetWindowText(HWND window, LPCTSTR text);
TARSEL_EXPORT CString GetWindowTextString(HWND window);
TARSEL_EXPORT HWND SetFocus(HWND window);
TARSEL_EXPORT HWND GetFocus();
TARSEL_EXPORT HWND GetActiveWindow();
TARSEL_EXPORT HWND SetCapture(HWND window);
TARSEL_EXPORT BOOL ReleaseCapture();
TARSEL_EXPORT HWND GetCapture();
TARSEL_EXPORT HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The region becomes the window's shape; the window owns it from then on.
TARSEL_EXPORT int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
TARSEL_EXPORT BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Painting: within WM_PAINT, a DC over the window's surface clipped to what needs painting (erased
// first with WM_ERASEBKGND when asked); what is drawn shows when the paint ends. GetDC draws into
// the surface outside painting and shows at ReleaseDC.
TARSEL_EXPORT HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
TARSEL_EXPORT BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
TARSEL_EXPORT HDC GetDC(HWND window);
TARSEL_EXPORT int ReleaseDC(HWND window, HDC dc);
TARSEL_EXPORT BOOL UpdateWindow(HWND window);
TARSEL_EXPORT BOOL DestroyWindow(HWND window);
TARSEL_EXPORT BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// While set, a top-level window takes all input of the program: every other window, the caller's
// own included, is blocked until it closes or the flag is cleared. (No system call of its own:
// the modal dialogs use it to disable what lies under them.)
TARSEL_EXPORT void SetWindowBlocksOthers(HWND window, bool blocks);

// --- Cursor, keyboard, screen ---------------------------------------------------------------------------------
TARSEL_EXPORT BOOL GetCursorPos(POINT* point);
TARSEL_EXPORT HWND WindowFromPoint(POINT point);
TARSEL_EXPORT SHORT GetKeyState(int virtualKey);
TARSEL_EXPORT int GetSystemMetrics(int index);
TARSEL_EXPORT BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT winIni);
TARSEL_EXPORT DWORD GetTickCount();
TARSEL_EXPORT DWORD GetMessageTime();
TARSEL_EXPORT void Sleep(DWORD milliseconds);
TARSEL_EXPORT HCURSOR LoadCursor(HINSTANCE instance, intptr_t id);
TARSEL_EXPORT HCURSOR SetCursor(HCURSOR cursor);
TARSEL_EXPORT void GetLocalTime(SYSTEMTIME* time);

namespace mfc {
// Seams for tests: the cursor position and the window under a point as the system would report
// them, instead of the real pointer. Cleared by passing null.
TARSEL_EXPORT void SetCursorPosSourceForTesting(std::function<POINT()> source);
TARSEL_EXPORT void SetWindowFromPointForTesting(std::function<HWND(POINT)> source);
}  // namespace mfc
