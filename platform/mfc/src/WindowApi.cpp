// The window functions over the window hosts.
#include "platform/mfc/WindowApi.h"

#include "GdiInternal.h"
#include "MessageEvent.h"
#include "WindowHost.h"
#include "platform/Tick.h"
#include "platform/ownedwindow/OwnedWindow.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>

using namespace mfc_internal;

namespace {

// Carries out Windows window calls on Qt widgets. HostFromHandle turns a handle into its
// WindowHost, and the calls work on the host's widget and on the style, id, region and timers kept
// beside it. SendMessage dispatches directly on the GUI thread, while posted messages and sends
// from other threads travel as a MessageEvent through PostToHost. Handlers run inside several of
// these calls and may destroy the window, so the handle is checked again before the host is used
// further. Capture, last focus and the two replaceable mouse sources are state shared by the whole
// file.
std::function<POINT()> g_cursorSource;
std::function<HWND(POINT)> g_windowFromPointSource;
// May outlive its window, so GetCapture checks it with IsWindow before handing it out.
HWND g_capture = 0;
// The window last passed to SetFocus. GetFocus falls back on it while Qt reports no focus widget
// at all.
HWND g_lastFocus = 0;

// Lists direct children only, in the order of Qt's child list, which GetDlgItem searches and
// GetNextDlgTabItem takes as the tab order. Qt moves a widget within that list when it is raised
// or lowered. A null host gives an empty list, so callers need not check the handle first.
std::vector<WindowHost*> ChildHostsInOrder(WindowHost* host) {
    std::vector<WindowHost*> out;
    if (!host) return out;
    for (QObject* child : host->widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        WindowHost* h = HostOfWidget(w);
        // The widget must be the host's main one: a helper widget that merely belongs to some host
        // is not a child window, and without the test a host could be listed for the wrong widget.
        if (h && h != host && h->widget == w && h->hwnd) out.push_back(h);
    }
    return out;
}

QRect Screen() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect WorkArea() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

BOOL IsWindow(HWND window) { return HostFromHandle(window) != nullptr; }

QWidget* WidgetFromHandle(HWND window) {
    WindowHost* host = HostFromHandle(window);
    return host ? host->widget : nullptr;
}

HWND HandleFromWidget(const QWidget* widget) {
    WindowHost* host = HostOfWidget(widget);
    return host ? host->hwnd : 0;
}

// The same name gives the same id for the life of the process, whatever its case. Ids are handed
// out in order, so the first name gets kFirstRegisteredMessage and the second the number after it.
// A null or empty name gives 0.
UINT RegisterWindowMessage(LPCTSTR name) {
    if (!name || !*name) return 0;
    static std::mutex lock;
    // Allocated and never freed, so a call made while static objects are being destroyed still
    // finds the map.
    static std::map<std::wstring, UINT>* names = new std::map<std::wstring, UINT>();
    std::wstring key(name);
    for (wchar_t& c : key) c = wchar_t(std::towlower(wint_t(c)));
    std::lock_guard<std::mutex> guard(lock);
    auto it = names->find(key);
    if (it != names->end()) return it->second;
    const UINT id = kFirstRegisteredMessage + UINT(names->size());
    // Message numbers end at 0xFFFF. A name that would pass it is not stored and gets 0.
    if (id > 0xFFFF) return 0;
    (*names)[key] = id;
    return id;
}

// On another thread this blocks until the GUI thread has dealt with the message, so the caller
// must not hold a lock that the handler needs.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsGuiThread()) return Dispatch(HostFromHandle(window), message, wParam, lParam);
    // Shared between the waiting thread and the event. If the event is destroyed undelivered, its
    // destructor finishes the state with 0, and Wait returns instead of hanging.
    auto state = std::make_shared<SendState>();
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    if (!PostToHost(window, new MessageEvent(m, nullptr, nullptr, state))) return 0;
    return state->Wait();
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return PostToHost(window, new MessageEvent(m, nullptr, nullptr, nullptr)) ? TRUE : FALSE;
}

// The buffer travels as lParam and belongs to the event, whose destructor calls release on it. The
// caller must not free it, and a handler must not keep the pointer after the message is done.
BOOL PostMessageOwning(HWND window, UINT message, WPARAM wParam, void* buffer, void (*release)(void*)) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = reinterpret_cast<LPARAM>(buffer);
    return PostToHost(window, new MessageEvent(m, buffer, release, nullptr)) ? TRUE : FALSE;
}

const MSG* GetCurrentMessage() { return CWnd::CurrentMessage(); }

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHost* host = HostFromHandle(window);
    return host ? host->SystemProc(message, wParam, lParam) : 0;
}

// --- Timers ---------------------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    WindowHost* host = HostFromHandle(window);
    if (!host || !IsGuiThread()) return 0;
    auto timer = std::make_unique<QTimer>();
    // An interval of 0 would make Qt fire on every pass of the event loop, so the shortest is 1
    // ms.
    timer->setInterval(int(std::max<UINT>(elapse, 1)));
    // The handle is captured, not the host, and looked up on each tick, so a tick never works on a
    // host that has gone.
    QObject::connect(timer.get(), &QTimer::timeout, [window, id, proc] {
        WindowHost* h = HostFromHandle(window);
        if (!h) return;
        if (proc) {
            proc(window, WM_TIMER, id, GetTickCount());
            return;
        }
        // Without a callback the tick is handed on at once as a WM_TIMER message, with no event
        // posted to the queue.
        MSG m{};
        m.hwnd = window;
        m.message = WM_TIMER;
        m.wParam = id;
        m.lParam = 0;
        m.time = GetTickCount();
        DispatchQueued(h, m);
    });
    timer->start();
    // The host owns the timer. An id already in use gets the new timer, and the old one is
    // destroyed by the assignment.
    host->timers[id] = std::move(timer);
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return FALSE;
    auto it = host->timers.find(id);
    if (it == host->timers.end()) return FALSE;
    // The timer may be the one calling us: let it finish before it goes.
    it->second->stop();
    // Ownership passes to Qt's deferred deletion, so the erase below destroys only an empty
    // pointer.
    it->second.release()->deleteLater();
    host->timers.erase(it);
    return TRUE;
}

// --- Geometry -------------------------------------------------------------------------------------------------

BOOL GetClientRect(HWND window, RECT* rect) {
    WindowHost* host = HostFromHandle(window);
    if (!host || !rect) return FALSE;
    *rect = RECT{0, 0, host->widget->width(), host->widget->height()};
    return TRUE;
}

// A top-level window is measured with its frame, a child by its widget's place on the screen.
// Right and bottom lie one past the last pixel: left 10 and width 100 give 110, where
// QRect::right() would say 109.
BOOL GetWindowRect(HWND window, RECT* rect) {
    WindowHost* host = HostFromHandle(window);
    if (!host || !rect) return FALSE;
    QRect g;
    if (host->widget->isWindow())
        g = host->widget->frameGeometry();
    else
        g = QRect(host->widget->mapToGlobal(QPoint(0, 0)), host->widget->size());
    *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    WindowHost* host = HostFromHandle(window);
    if (!host || !point) return FALSE;
    const QPoint p = host->widget->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    WindowHost* host = HostFromHandle(window);
    if (!host || !point) return FALSE;
    const QPoint p = host->widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

// Goes by way of screen coordinates, and a null handle on either side stands for the screen. With
// one window's client area at (100,50) and the other's at (30,20), the point (5,5) becomes
// (105,55) and then (75,35).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    for (UINT i = 0; i < count; ++i) {
        if (from) ClientToScreen(from, &points[i]);
        if (to) ScreenToClient(to, &points[i]);
    }
    return 0;
}

// Applies position, size, stacking and visibility in turn and then reports the outcome with
// WM_WINDOWPOSCHANGED. The flags switch steps off, so a caller that sets SWP_NOMOVE may pass
// anything for x and y.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return FALSE;
    QWidget* w = host->widget;
    if (!(flags & SWP_NOMOVE)) w->move(x, y);
    // Negative sizes count as 0 before the host applies its own limits, so the final size can
    // differ from the one asked for.
    if (!(flags & SWP_NOSIZE)) w->resize(host->ConstrainSize(QSize(std::max(0, cx), std::max(0, cy))));
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            const bool top = insertAfter == HWND_TOPMOST;
            // Changing a window flag makes Qt hide the window, so it is done only when the state
            // really differs, and a visible window is shown again afterwards.
            if (w->isWindow() && bool(w->windowFlags() & Qt::WindowStaysOnTopHint) != top) {
                const bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
                if (visible) w->show();
            }
            if (top) host->exStyle |= WS_EX_TOPMOST; else host->exStyle &= ~WS_EX_TOPMOST;
        } else if (insertAfter == HWND_BOTTOM) {
            w->lower();
        } else if (insertAfter == HWND_TOP) {
            w->raise();
        }
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    // ShowWindow sends messages whose handlers may destroy the window. From then on host and w
    // would dangle.
    if (!IsWindow(window)) return TRUE;
    // Filled from the widget rather than the arguments, so handlers see the real geometry even
    // when a flag or a size limit overrode the request.
    WINDOWPOS pos{window, insertAfter, w->x(), w->y(), w->width(), w->height(), flags};
    ::SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // The handler of WM_WINDOWPOSCHANGED may have destroyed the window as well, hence the second
    // check before host is used.
    if (!(flags & SWP_NOREDRAW) && IsWindow(window)) host->InvalidateClient(QRect(QPoint(0, 0), w->size()), true);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was shown before the call, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return FALSE;
    QWidget* w = host->widget;
    // Asks for the window's own state: a child under a hidden parent is not visible, yet counts as
    // shown here unless it was hidden itself.
    const BOOL wasVisible = !w->isHidden();
    const bool show = command != SW_HIDE;
    // Sent only when the state changes, and before the widget does, so the handler still finds the
    // old state.
    if (bool(wasVisible) != show) ::SendMessage(window, WM_SHOWWINDOW, show, 0);
    if (!IsWindow(window)) return wasVisible;
    switch (command) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (w->isWindow() && (w->isMaximized() || w->isMinimized()))
            w->showNormal();
        else
            w->show();
        // Only a top-level window is brought to the front and activated, and WS_EX_NOACTIVATE
        // prevents it.
        if (w->isWindow() && !(host->exStyle & WS_EX_NOACTIVATE)) {
            w->raise();
            w->activateWindow();
        }
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: {
        // The attribute is borrowed for this one show and then put back, so a later plain show
        // activates as it did before.
        const bool was = w->testAttribute(Qt::WA_ShowWithoutActivating);
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->show();
        w->setAttribute(Qt::WA_ShowWithoutActivating, was);
        break;
    }
    default: w->show(); break;
    }
    // GetWindowLong answers from the stored style and never asks the widget, so the bit has to
    // follow each show and hide.
    if (show)
        host->style |= WS_VISIBLE;
    else
        host->style &= ~WS_VISIBLE;
    return wasVisible;
}

// Unlike the result of ShowWindow, this is true only if the window's parents are shown too.
BOOL IsWindowVisible(HWND window) {
    WindowHost* host = HostFromHandle(window);
    return host && host->widget->isVisible();
}

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return FALSE;
    const BOOL wasDisabled = !host->widget->isEnabled();
    // Comparing disabled with enable finds a real change: a disabled window to be enabled gives
    // true and true, an enabled one to be disabled false and false. A repeated call therefore
    // sends no second WM_ENABLE.
    if (bool(wasDisabled) == bool(enable)) {
        host->widget->setEnabled(enable);
        if (enable)
            host->style &= ~WS_DISABLED;
        else
            host->style |= WS_DISABLED;
        ::SendMessage(window, WM_ENABLE, enable, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    WindowHost* host = HostFromHandle(window);
    return host && host->widget->isEnabled();
}

// Asks the top-level window around the widget, so a child reports the state of its frame. IsIconic
// does the same.
BOOL IsZoomed(HWND window) {
    WindowHost* host = HostFromHandle(window);
    return host && host->widget->window()->isMaximized();
}

BOOL IsIconic(HWND window) {
    WindowHost* host = HostFromHandle(window);
    return host && host->widget->window()->isMinimized();
}

// A window without WS_CHILD answers with its owner, a child with the host its parent widget
// belongs to, or 0 if there is none.
HWND GetParent(HWND window) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return 0;
    if (!(host->style & WS_CHILD)) return host->owner;
    WindowHost* parent = HostOfWidget(host->widget->parentWidget());
    return parent ? parent->hwnd : 0;
}

// Climbs from parent to parent until it meets a window without WS_CHILD, so a top-level window
// returns itself. A child with no parent ends the climb where it stands, and a dead handle gives
// 0.
HWND GetAncestorWindow(HWND window) {
    HWND h = window;
    for (WindowHost* host = HostFromHandle(h); host && (host->style & WS_CHILD); host = HostFromHandle(h)) {
        const HWND parent = GetParent(h);
        if (!parent) break;
        h = parent;
    }
    return IsWindow(h) ? h : 0;
}

// Looks at direct children only, and the first with the id wins when several share it.
HWND GetDlgItem(HWND window, int id) {
    for (WindowHost* child : ChildHostsInOrder(HostFromHandle(window)))
        if (int(child->id) == id) return child->hwnd;
    return 0;
}

int GetDlgCtrlID(HWND window) {
    WindowHost* host = HostFromHandle(window);
    return host ? int(host->id) : 0;
}

LONG GetWindowLong(HWND window, int index) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return 0;
    switch (index) {
    case GWL_STYLE: return LONG(host->style);
    case GWL_EXSTYLE: return LONG(host->exStyle);
    case GWL_ID: return LONG(host->id);
    default: return 0;
    }
}

LONG SetWindowLong(HWND window, int index, LONG value) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return 0;
    switch (index) {
    case GWL_STYLE: {
        const DWORD old = host->style;
        const DWORD now = DWORD(value);
        // Stored before the widget changes, so code run by showing, hiding or enabling it already
        // reads the new style.
        host->style = now;
        // The exclusive or leaves only the bits that differ, so a style written back unchanged
        // does not touch the widget.
        if ((old ^ now) & WS_VISIBLE) host->widget->setVisible(now & WS_VISIBLE);
        if ((old ^ now) & WS_DISABLED) host->widget->setEnabled(!(now & WS_DISABLED));
        host->StyleChanged(old, now);
        return LONG(old);
    }
    case GWL_EXSTYLE: {
        const DWORD old = host->exStyle;
        host->exStyle = DWORD(value);
        return LONG(old);
    }
    case GWL_ID: {
        const UINT old = host->id;
        host->id = UINT(value);
        return LONG(old);
    }
    default: return 0;
    }
}

// A null text is sent as an empty string, so handlers of WM_SETTEXT get a valid pointer from here.
BOOL SetWindowText(HWND window, LPCTSTR text) {
    return IsWindow(window) && ::SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""));
}

CString GetWindowTextString(HWND window) {
    if (!IsWindow(window)) return CString();
    const int length = int(::SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
    // One more than the reported length leaves room for the terminator: five characters need a
    // buffer of six. The string is then cut to the count WM_GETTEXT returned, and a negative count
    // gives an empty text.
    std::wstring buffer(size_t(length) + 1, L'\0');
    const int n = int(::SendMessage(window, WM_GETTEXT, WPARAM(length + 1), reinterpret_cast<LPARAM>(&buffer[0])));
    buffer.resize(size_t(std::max(0, n)));
    return CString(buffer);
}

// Returns the window that had the focus before. An unknown handle leaves the focus where it is.
HWND SetFocus(HWND window) {
    const HWND previous = GetFocus();
    WindowHost* host = HostFromHandle(window);
    if (!host) return previous;
    g_lastFocus = window;
    host->widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() {
    if (QWidget* w = QApplication::focusWidget()) {
        if (WindowHost* host = HostOfWidget(w)) return host->hwnd;
        // The focus is on a widget that belongs to no host, so the remembered window would be the
        // wrong answer.
        return 0;
    }
    return IsWindow(g_lastFocus) ? g_lastFocus : 0;
}

HWND GetActiveWindow() { return HandleFromWidget(QApplication::activeWindow()); }

HWND SetCapture(HWND window) {
    const HWND previous = g_capture;
    g_capture = IsWindow(window) ? window : 0;
    return previous;
}

BOOL ReleaseCapture() {
    const HWND previous = g_capture;
    // Cleared before the message goes out, so a handler sees no capture and can call
    // ReleaseCapture again without a second message.
    g_capture = 0;
    if (previous && previous != 0) ::SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return IsWindow(g_capture) ? g_capture : 0; }

// Steps through the children that have WS_TABSTOP and are neither hidden nor disabled, wrapping at
// both ends. A control that is not among them, or a null one, starts at the first stop, or at the
// last when going back.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    for (WindowHost* child : ChildHostsInOrder(HostFromHandle(dialog)))
        if ((child->style & WS_TABSTOP) && !child->widget->isHidden() && child->widget->isEnabled())
            stops.push_back(child->hwnd);
    if (stops.empty()) return 0;
    auto it = std::find(stops.begin(), stops.end(), control);
    if (it == stops.end()) return previous ? stops.back() : stops.front();
    const long i = long(it - stops.begin());
    const long n = long(stops.size());
    // Adding n keeps the step back from going negative: with three stops, going back from index 0
    // gives (0 + 3 - 1) % 3 = 2, the last one.
    return stops[size_t(previous ? (i + n - 1) % n : (i + 1) % n)];
}

// The host takes the region over: the caller must not delete it, and the previous one is deleted
// here unless the same handle is set again. A null or empty region removes the mask, so the whole
// window shows.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return 0;
    if (host->region && host->region != region) DeleteObject(host->region);
    host->region = region;
    GdiObject* r = mfc_internal::Object(region);
    if (r && !r->region.isEmpty())
        host->widget->setMask(r->region);
    else
        host->widget->clearMask();
    if (redraw) host->widget->update();
    return 1;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return FALSE;
    // A QRect built from two corners includes the second, while a RECT stops before its right and
    // bottom. A RECT from 0 to 10 thus becomes pixels 0 to 9. No rect means the whole client area.
    const QRect r = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))
                         : QRect(QPoint(0, 0), host->widget->size());
    host->InvalidateClient(r, erase);
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return FALSE;
    // Paints before returning, where update() would only queue the work.
    if (host->widget->isVisible()) host->InputWidget()->repaint();
    return TRUE;
}

BOOL DestroyWindow(HWND window) {
    if (!IsGuiThread()) return FALSE;
    return DestroyHostWindow(HostFromHandle(window));
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track) return FALSE;
    WindowHost* host = HostFromHandle(track->hwndTrack);
    if (!host) return FALSE;
    if (track->dwFlags & TME_CANCEL) {
        if (track->dwFlags & TME_LEAVE) host->trackLeave = false;
        return TRUE;
    }
    if (track->dwFlags & TME_LEAVE) {
        host->trackLeave = true;
        // With the mouse already outside, Qt has no leave event to give, so the message is posted
        // at once and the tracking ends.
        if (!host->InputWidget()->underMouse()) {
            host->trackLeave = false;
            ::PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        }
    }
    if (track->dwFlags & TME_HOVER) {
        const HWND h = track->hwndTrack;
        const int ms = track->dwHoverTime == HOVER_DEFAULT ? 400 : int(track->dwHoverTime);
        POINT start{};
        GetCursorPos(&start);
        // When the time is up, the cursor must be at the same point and over the same window as
        // asked for. The lambda holds the handle and not the host, since the window may be gone by
        // then. WM_MOUSEHOVER carries client coordinates, hence the conversion before posting.
        QTimer::singleShot(ms, [h, start] {
            POINT now{};
            GetCursorPos(&now);
            if (now.x == start.x && now.y == start.y && WindowFromPoint(now) == h) {
                ScreenToClient(h, &now);
                ::PostMessage(h, WM_MOUSEHOVER, 0, MAKELPARAM(now.x, now.y));
            }
        });
    }
    return TRUE;
}

void SetWindowBlocksOthers(HWND window, bool blocks) {
    WindowHost* host = HostFromHandle(window);
    if (!host || !host->widget->isWindow()) return;
    QWidget* w = host->widget;
    const Qt::WindowModality wanted = blocks ? Qt::ApplicationModal : Qt::NonModal;
    if (w->windowModality() == wanted) return;
    // A window made modal here has no Qt parent: it names the window it blocks.
    if (blocks) OwnedWindow::KeepModalWindowsInFront();
    // Qt applies a changed modality only when the window is next shown, so a visible window is
    // hidden and shown around the change.
    const bool visible = w->isVisible();
    if (visible) w->hide();
    w->setWindowModality(wanted);
    if (visible) w->show();
}

// --- Cursor, keyboard, screen ---------------------------------------------------------------------------

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    // The replacement source also feeds the hover check in TrackMouseEvent, which reads the cursor
    // through this function.
    if (g_cursorSource) {
        *point = g_cursorSource();
        return TRUE;
    }
    const QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

HWND WindowFromPoint(POINT point) {
    if (g_windowFromPointSource) return g_windowFromPointSource(point);
    return HandleFromWidget(QApplication::widgetAt(QPoint(point.x, point.y)));
}

// Knows the modifier keys and mouse buttons listed here and reports any other key as up. A pressed
// key sets the top bit, which makes the SHORT negative, so callers may test the sign or mask with
// 0x8000.
SHORT GetKeyState(int virtualKey) {
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT: down = m & Qt::ShiftModifier; break;
    case VK_CONTROL: down = m & Qt::ControlModifier; break;
    case VK_MENU: down = m & Qt::AltModifier; break;
    case VK_LBUTTON: down = b & Qt::LeftButton; break;
    case VK_RBUTTON: down = b & Qt::RightButton; break;
    case VK_MBUTTON: down = b & Qt::MiddleButton; break;
    default: break;
    }
    return down ? SHORT(0x8000) : SHORT(0);
}

int GetSystemMetrics(int index) {
    const QRect screen = Screen();
    const QRect work = WorkArea();
    switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXFULLSCREEN: return work.width();
    // The 23 is the caption height reported for SM_CYCAPTION, and the two must change together. A
    // work area 1040 high gives 1017.
    case SM_CYFULLSCREEN: return work.height() - 23;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

// Answers only the work area query and fails for any other action. Right and bottom are one past
// the last pixel.
BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
    if (action != SPI_GETWORKAREA || !out) return FALSE;
    const QRect work = WorkArea();
    *static_cast<RECT*>(out) = RECT{work.left(), work.top(), work.left() + work.width(), work.top() + work.height()};
    return TRUE;
}

DWORD GetTickCount() { return platform::TickCount(); }

// Outside message handling there is no current message, and the present tick count is returned.
DWORD GetMessageTime() {
    const MSG* m = CWnd::CurrentMessage();
    return m ? m->time : GetTickCount();
}

void Sleep(DWORD milliseconds) { platform::SleepMs(milliseconds); }

// The id itself is carried in the handle: nothing is loaded, and the result must not be
// dereferenced.
HCURSOR LoadCursor(HINSTANCE, intptr_t id) { return reinterpret_cast<HCURSOR>(id); }
HCURSOR SetCursor(HCURSOR cursor) { return cursor; }

void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    const QDateTime now = QDateTime::currentDateTime();
    time->wYear = WORD(now.date().year());
    time->wMonth = WORD(now.date().month());
    // Qt counts Monday as 1 to Sunday as 7, SYSTEMTIME Sunday as 0 to Saturday as 6. The remainder
    // turns 7 into 0 and leaves the others alone.
    time->wDayOfWeek = WORD(now.date().dayOfWeek() % 7);
    time->wDay = WORD(now.date().day());
    time->wHour = WORD(now.time().hour());
    time->wMinute = WORD(now.time().minute());
    time->wSecond = WORD(now.time().second());
    time->wMilliseconds = WORD(now.time().msec());
}

// Gives a DC on the window's off-screen surface, which EnsureSurface must have prepared first.
// Each successful call needs an EndPaint, which deletes the DC.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    WindowHost* host = HostFromHandle(window);
    if (!host || !paint) return nullptr;
    host->EnsureSurface();
    host->paintBegun = true;
    // Within Qt's paint event the region is the one to be repainted; a call from elsewhere covers
    // the whole widget.
    const QRegion region = host->InQtEvent(WM_PAINT) ? host->paintRegion : QRegion(QRect(QPoint(0, 0), host->widget->size()));
    // A child starts from its parent's pixels under it: what a window shows where it does not paint.
    if (host->style & WS_CHILD) {
        WindowHost* parent = HostOfWidget(host->widget->parentWidget());
        if (parent && parent != host && parent->PaintsItself() && !parent->surface.isNull()) {
            // Qt allows one active painter on an image, so those still on the surface must go
            // before this one starts.
            ReleasePaintersOn(&host->surface);
            QPainter p(&host->surface);
            p.setClipRegion(region);
            // The child's geometry is in its parent's coordinates: a child at (20,30) gets the
            // parent's pixel (20,30) at its own (0,0).
            p.drawImage(QPoint(0, 0), parent->surface, host->widget->geometry());
        }
    }
    HDC dc = CreateWindowDC(window, &host->surface, region);
    paint->hdc = dc;
    const QRect bounds = region.boundingRect();
    paint->rcPaint = RECT{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
    paint->fErase = FALSE;
    if (host->eraseNeeded) {
        // Cleared before the message is sent, so a handler that begins painting itself does not
        // ask for another erase.
        host->eraseNeeded = false;
        // A nonzero answer means the handler erased the background. With 0, fErase tells the
        // caller to do it.
        paint->fErase = ::SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint && paint->hdc) DeleteDC(paint->hdc);
    WindowHost* host = HostFromHandle(window);
    // Outside Qt's paint event the drawing has reached only the surface, and this update brings it
    // to the screen.
    if (host && !host->InQtEvent(WM_PAINT)) host->InputWidget()->update();
    return TRUE;
}

// Drawing goes to the surface and appears only after ReleaseDC asks for an update.
HDC GetDC(HWND window) {
    WindowHost* host = HostFromHandle(window);
    if (!host) return nullptr;
    host->EnsureSurface();
    return CreateWindowDC(window, &host->surface, QRegion());
}

int ReleaseDC(HWND window, HDC dc) {
    if (!dc) return 0;
    // A DC only read from (a snapshot of the window) changes nothing on the screen.
    const bool drawn = dc->drawn;
    DeleteDC(dc);
    WindowHost* host = HostFromHandle(window);
    if (host && drawn) host->InputWidget()->update();
    return 1;
}

namespace mfc {
// An empty function brings back the real cursor position, as the source is used only while it
// holds something.
void SetCursorPosSourceForTesting(std::function<POINT()> source) { g_cursorSource = std::move(source); }
void SetWindowFromPointForTesting(std::function<HWND(POINT)> source) { g_windowFromPointSource = std::move(source); }
}  // namespace mfc
