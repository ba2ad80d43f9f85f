// Windows behind handles: the registry, the translation of Qt events into messages, painting
// through the window's surface, creation and destruction.
#include "WindowHost.h"

#include "GdiInternal.h"
#include "platform/ownedwindow/OwnedWindow.h"
#include "Controls.h"
#include "MessageEvent.h"
#include "platform/mfc/ImageSupport.h"
#include "platform/mfc/WindowClass.h"

#include <algorithm>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QThread>
#include <QWheelEvent>

#include <atomic>
#include <cwctype>
#include <cstdio>
#include <exception>
#include <mutex>
#include <unordered_map>

namespace mfc_internal {
namespace {

// Guards the registry map. The mutex is not recursive, so code that holds it must not call
// HostFromHandle, Register or Unregister, nor run message handlers, which reach them.
std::mutex g_registryLock;
std::unordered_map<HWND, WindowHost*>& Registry() {
    static auto* registry = new std::unordered_map<HWND, WindowHost*>();
    return *registry;
}
// Handles are never reused: a late post to a closed window can never reach a new one.
std::atomic<HWND> g_nextHandle{0x00A00000};

// The messages being dispatched on this thread, innermost last. Trivially destructible on purpose:
// windows destroyed at exit, after the thread's objects are gone, still dispatch their last messages.
// Past the depth kept, the innermost kept one stands for the deeper ones.
constexpr int kKeptMessageDepth = 256;
thread_local MSG t_currentMessages[kKeptMessageDepth];
thread_local int t_messageDepth = 0;

const char* const kHostProperty = "mfcWindowHost";

// Gives the virtual key for a Qt key, or 0 when there is no mapping, which callers take as a sign
// to send no key message. Letters, digits and function keys run in unbroken ranges in both sets,
// so the offset carries over: Key_C lies 2 past Key_A and becomes 0x43.
int VirtualKey(const QKeyEvent* e) {
    const int key = e->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x30 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    default: return 0;
    }
}

MSG KeyMessage(HWND window, const QKeyEvent* e) {
    const bool down = e->type() == QEvent::KeyPress;
    const bool alt = e->modifiers() & Qt::AltModifier;
    MSG m{};
    m.hwnd = window;
    m.message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = WPARAM(VirtualKey(e));
    // The key data starts as a repeat count of 1. Bit 30 says that the key was down before and bit
    // 31 that it is going up, so a first press gives 1, an auto-repeated press 0x40000001 and a
    // release 0xC0000001.
    uint32_t lp = 1;
    if (e->isAutoRepeat()) lp |= 1u << 30;
    if (!down) lp |= 0xC0000000u;
    m.lParam = LPARAM(int32_t(lp));
    m.time = CurrentTick();
    const QPoint c = QCursor::pos();
    m.pt = POINT{c.x(), c.y()};
    return m;
}

UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) f |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}


// Keys typed into the inner widgets of a control (the line edit of an editable combo box, of a
// date field) reach the control's window as its own, as they would in the system.
class KeyForwardingFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* w = qobject_cast<QWidget*>(object);
        // A host's own widget turns keys into messages in HandleQtEvent, so taking them here too
        // would offer the same key twice. Only unmarked widgets nested inside a host go on from
        // here.
        if (!w || w->property(kHostProperty).isValid()) return false;
        if (w->window() && (w->window()->windowType() == Qt::Popup)) return false;
        WindowHost* host = HostOfWidget(w);
        if (!host || !host->hwnd) return false;
        // A window of its own over a host (a message box) keeps its keys: the Enter that closes it
        // must not also press the default button of the dialog under it.
        if (host->widget->window() != w->window()) return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        // This message is shown to PreTranslate alone; no window procedure is called for it. If
        // nobody claims the key, the inner widget handles it as usual, except for Tab.
        MSG m = KeyMessage(host->hwnd, ke);
        if (m.wParam == 0) return false;
        if (PreTranslate(&m)) return true;
        // The dialog moves the focus on Tab; a control never does it by itself.
        return m.wParam == VK_TAB;
    }
};

// Ends the innermost modal loop with -1, so that a dialog does not go on waiting after a handler
// failed halfway. With no modal window open it does nothing.
void EndModalAfterException() {
    auto& stack = ModalStack();
    if (!stack.empty()) stack.back()->EndModalLoop(-1);
}


}  // namespace

bool IsGuiThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

DWORD CurrentTick() { return GetTickCount(); }

// Null outside any dispatch. The depth goes on counting past the end of the array, so the index is
// capped: depth 3 reads slot 2, and depth 300 reads slot 255, the last one. The pointer is good
// only during the current dispatch, as the slot is reused.
const MSG* CurrentMessageOnThread() {
    return t_messageDepth == 0 ? nullptr : &t_currentMessages[std::min(t_messageDepth, kKeptMessageDepth) - 1];
}

std::vector<CWnd*>& ModalStack() {
    static std::vector<CWnd*> stack;
    return stack;
}

void EnsureInputFilter() {
    // The application owns the filter: it goes with it, and a later application gets its own.
    static QPointer<QObject> filter;
    QCoreApplication* app = QCoreApplication::instance();
    // Each WindowHost constructor comes through here, so the call must be repeatable. A live
    // filter ends it at once; with no application yet, nothing is installed and the next host
    // tries again.
    if (filter || !app) return;
    filter = new KeyForwardingFilter(app);
    app->installEventFilter(filter);
}

// --- Registry -------------------------------------------------------------------------------------------

HWND Register(WindowHost* host) {
    // The first window gets 0x00A00000 and the next 0x00A00002. The counter is atomic, so only the
    // insertion needs the lock.
    const HWND h = g_nextHandle.fetch_add(2);
    {
        std::lock_guard<std::mutex> lock(g_registryLock);
        Registry()[h] = host;
    }
    host->hwnd = h;
    const QVariant self = QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(host));
    // The widget carries its host's address, which is how HostOfWidget gets back from a widget to
    // the host. A separate input widget is marked as well, so code that walks over children must
    // compare host->widget to count a host once.
    host->widget->setProperty(kHostProperty, self);
    if (host->InputWidget() != host->widget) host->InputWidget()->setProperty(kHostProperty, self);
    return h;
}

// A zero hwnd marks the host as dead for Dispatch and HandleQtEvent, and makes a second call
// return early. The property on the widget stays, so HostOfWidget can still return this host and
// its callers have to check hwnd.
void Unregister(WindowHost* host) {
    if (!host->hwnd) return;
    std::lock_guard<std::mutex> lock(g_registryLock);
    Registry().erase(host->hwnd);
    host->hwnd = 0;
}

WindowHost* HostFromHandle(HWND window) {
    if (!window) return nullptr;
    std::lock_guard<std::mutex> lock(g_registryLock);
    auto it = Registry().find(window);
    return it == Registry().end() ? nullptr : it->second;
}

// Takes the nearest marked widget, starting with the given one, so the line edit inside a combo
// box leads to the combo box and not to the dialog around it.
WindowHost* HostOfWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHostProperty);
        if (v.isValid()) return reinterpret_cast<WindowHost*>(v.value<quintptr>());
    }
    return nullptr;
}

// Takes ownership of the event: it is deleted on failure and belongs to Qt's queue on success. The
// lock is held across postEvent so that the host cannot be unregistered between the lookup and the
// post. A window that is being destroyed accepts no more posts.
bool PostToHost(HWND window, QEvent* event) {
    std::lock_guard<std::mutex> lock(g_registryLock);
    auto it = Registry().find(window);
    if (it == Registry().end() || it->second->destroying) {
        delete event;
        return false;
    }
    QCoreApplication::postEvent(it->second->widget, event);
    return true;
}

// --- Dispatch -----------------------------------------------------------------------------------------------

LRESULT Dispatch(WindowHost* host, UINT message, WPARAM wParam, LPARAM lParam) {
    // Calls the window's object directly, without PreTranslate. A missing host, object or handle
    // gives 0, and so does a procedure that throws, because result is assigned only on a normal
    // return.
    CWnd* object = host ? host->Object() : nullptr;
    if (!object || !host->hwnd) return 0;
    // While this count is above zero, the host is in use further up the stack. DestroyHostWindow
    // checks it and puts off deleting the widget, so that the decrement below still has its host
    // when a handler closes its own window.
    ++host->dispatchDepth;
    MSG m{};
    m.hwnd = host->hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = CurrentTick();
    if (t_messageDepth < kKeptMessageDepth) t_currentMessages[t_messageDepth] = m;
    ++t_messageDepth;
    LRESULT result = 0;
    // Exceptions end here because Qt's event code does not support unwinding through it. Both
    // depth counters are restored after a failure just as after a normal return.
    try {
        result = object->WindowProc(message, wParam, lParam);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window procedure failed on message 0x%04X: %s\n", message, e.what());
        EndModalAfterException();
    } catch (...) {
        std::fprintf(stderr, "window procedure failed on message 0x%04X\n", message);
        EndModalAfterException();
    }
    --t_messageDepth;
    --host->dispatchDepth;
    return result;
}

// Offers the message to the target and then to its parents in turn, stopping after the first
// window that is not a child. A key in a field on a dialog is offered to the field and the dialog,
// but not to the dialog's owner. True means that an object claimed the message and it must not be
// dispatched.
bool PreTranslate(MSG* msg) {
    HWND h = msg->hwnd;
    while (h) {
        WindowHost* host = HostFromHandle(h);
        if (!host) return false;
        CWnd* object = host->Object();
        if (object && object->PreTranslateMessage(msg)) return true;
        if (!(host->style & WS_CHILD)) return false;
        h = ::GetParent(h);
    }
    return false;
}

// The route for posted messages and user input; sent messages go straight to Dispatch.
// PreTranslate gets a pointer to this copy, so what a handler changes in the message or its
// parameters is what the window procedure receives.
void DispatchQueued(WindowHost* host, MSG msg) {
    if (!host || !host->hwnd) return;
    const HWND h = host->hwnd;
    if (PreTranslate(&msg)) return;
    // The walk may have closed the window.
    WindowHost* still = HostFromHandle(h);
    if (still == host) Dispatch(host, msg.message, msg.wParam, msg.lParam);
}

// --- WindowHost --------------------------------------------------------------------------------------------

WindowHost::WindowHost() { EnsureInputFilter(); }

WindowHost::~WindowHost() {
    // Painters must be finished before the image goes, as a QPainter may not outlive the device it
    // paints on.
    ReleasePaintersOn(&surface);
    timers.clear();
    if (hwnd) {
        // The widget went without DestroyWindow (its Qt parent was deleted): the object loses
        // its handle all the same.
        const HWND h = hwnd;
        Unregister(this);
        // The object may have been tied to another window since, so its handle is cleared only if
        // it is still this one.
        if (wnd && wnd->m_hWnd == h) wnd->m_hWnd = 0;
        if (defaultObject && defaultObject->m_hWnd == h) defaultObject->m_hWnd = 0;
    }
    if (region) DeleteObject(region);
}

CWnd* WindowHost::MakeDefaultObject() { return new CWnd; }

// The control id goes into the low word and the notification code into the high word: id 1001 with
// code 1 gives 0x000103E9. Without a parent the notification is dropped.
void WindowHost::NotifyCommand(UINT code) {
    const HWND parent = ::GetParent(hwnd);
    if (parent) ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(hwnd));
}

// Fills in the sender's handle and id; the code and any data after the header are up to the
// caller. The header need only live for this call, as the message is sent and not posted. Without
// a parent the answer is 0.
LRESULT WindowHost::NotifyParent(NMHDR* header) {
    const HWND parent = ::GetParent(hwnd);
    header->hwndFrom = hwnd;
    header->idFrom = id;
    return parent ? ::SendMessage(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(header)) : 0;
}

QPoint WindowHost::ToClient(QWidget* from, const QPoint& p) const {
    if (!from || from == widget) return p;
    return from->mapTo(widget, p);
}

void WindowHost::EnsureSurface() {
    // A widget of zero size still gets a 1 by 1 image, because an empty QImage is null and cannot
    // be painted on.
    const QSize size = widget->size().expandedTo(QSize(1, 1));
    if (surface.size() == size) return;
    ReleasePaintersOn(&surface);
    QImage next(size, QImage::Format_RGB32);
    // The new image starts in the class brush's colour, or white, and the old pixels are copied
    // over its top left corner. Growing from 100 to 120 pixels in width keeps the first 100
    // columns and leaves 20 in the plain colour until the next paint.
    next.fill(classBrush ? ToQColor(static_cast<GdiObject*>(classBrush)->colour) : QColor(Qt::white));
    if (!surface.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, surface);
    }
    surface = next;
    eraseNeeded = true;
}

void WindowHost::InvalidateClient(const QRect& rect, bool erase) {
    if (erase) eraseNeeded = true;
    // The rectangle is in the host widget's coordinates, but update() wants those of the widget it
    // is called on. With an input widget at (0, 20), a top of 50 becomes 30. BlitSurface shifts
    // the other way to find its source pixels.
    QWidget* target = InputWidget();
    if (target == widget)
        target->update(rect);
    else
        target->update(rect.translated(-target->mapTo(widget, QPoint(0, 0))));
}

void WindowHost::BlitSurface(QWidget* receiver, const QRegion& region) {
    if (surface.isNull()) return;
    const QPoint offset = receiver == widget ? QPoint(0, 0) : receiver->mapTo(widget, QPoint(0, 0));
    QPainter p(receiver);
    for (const QRect& r : region) p.drawImage(r, surface, r.translated(offset));
}

bool WindowHost::InQtEvent(UINT message) const { return !events.empty() && events.back().message == message; }

// Runs the Qt handler of the event being processed, at most once, and only if that event stands
// for this message. The flag is set before the call, so a handler that comes back here for the
// same event is refused. False means that no Qt handling took place.
bool WindowHost::CallQtDefault(UINT message) {
    if (events.empty()) return false;
    QtEventContext& ctx = events.back();
    if (ctx.message != message || ctx.baseCalled) return false;
    ctx.baseCalled = true;
    ctx.baseResult = ctx.callBase();
    return true;
}

// The default answers to messages. Cases that merely call CallQtDefault let the Qt widget treat
// the event in its own way, and have no effect when the message was sent by code with no matching
// Qt event behind it.
LRESULT WindowHost::SystemProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return 0;
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT:
        text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : L"";
        TextChanged();
        if (!(style & WS_CHILD)) widget->setWindowTitle(QString::fromStdWString(text));
        return TRUE;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        if (!out || wParam == 0) return 0;
        // wParam counts the whole buffer, terminator included. With "Hello" and a buffer of 5,
        // four characters are copied, the fifth place gets the zero and 4 is returned. The check
        // above keeps wParam - 1 from wrapping round at 0.
        const size_t n = std::min(text.size(), size_t(wParam) - 1);
        std::copy(text.begin(), text.begin() + long(n), out);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(text.size());
    case WM_SETFONT:
        font = reinterpret_cast<HFONT>(wParam);
        widget->setFont(QtFontOf(font));
        if (lParam) widget->update();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font);
    case WM_ERASEBKGND: {
        // The result tells the sender whether the background was erased: 0 without a class brush,
        // 1 once the brush has covered the whole widget.
        if (!classBrush) return 0;
        RECT r{0, 0, widget->width(), widget->height()};
        ::FillRect(reinterpret_cast<HDC>(wParam), &r, classBrush);
        return 1;
    }
    case WM_PAINT:
        // A control that Qt draws paints through its own Qt handler, but that works only inside a
        // real paint event. In the other cases the begin and end pair stands for a window
        // procedure that draws nothing of its own.
        if (PaintsItself() || !InQtEvent(WM_PAINT)) {
            PAINTSTRUCT ps;
            ::BeginPaint(hwnd, &ps);
            ::EndPaint(hwnd, &ps);
        } else {
            CallQtDefault(WM_PAINT);
        }
        return 0;
    case WM_CLOSE: ::DestroyWindow(hwnd); return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NCLBUTTONDOWN:
        // A press on a caption that the window draws itself becomes a move command. SC_MOVE then
        // records the start of the drag, and HandleQtEvent moves the window as mouse events come
        // in.
        if (wParam == WPARAM(HTCAPTION)) ::SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == WPARAM(HTCAPTION) && (style & WS_MAXIMIZEBOX))
            ::SendMessage(hwnd, WM_SYSCOMMAND, (::IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE) | HTCAPTION, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits may carry the hit code and must be masked off: SC_MOVE with HTCAPTION
        // is 0xF012, which the mask turns back into 0xF010.
        switch (wParam & 0xFFF0) {
        case SC_MOVE:
            // A drag ends on a button release, so it may only begin while the left button is held;
            // otherwise the window would stick to the cursor. A maximized window is not moved.
            if (!::IsZoomed(hwnd) && (QApplication::mouseButtons() & Qt::LeftButton)) {
                dragging = true;
                dragStartCursor = QCursor::pos();
                dragStartWindow = widget->window()->pos();
            }
            return 0;
        case SC_MAXIMIZE: widget->window()->showMaximized(); return 0;
        case SC_RESTORE: widget->window()->showNormal(); return 0;
        case SC_MINIMIZE: widget->window()->showMinimized(); return 0;
        case SC_CLOSE: ::SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        default: return 0;
        }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (!info) return 0;
        // These are the limits that hold when a window's own handler leaves them alone.
        // ApplyTrackSizes fills them in first and lets the handler change them afterwards.
        const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                              : QRect(0, 0, 1024, 768);
        info->ptMaxSize = POINT{screen.width(), screen.height()};
        info->ptMaxPosition = POINT{0, 0};
        info->ptMinTrackSize = POINT{1, 1};
        info->ptMaxTrackSize = POINT{screen.width() + 12, screen.height() + 12};
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Qt's resize event may have reported this size already. Comparing with lastSentSize,
        // which both paths update, keeps WM_SIZE from being sent twice for one change.
        if (pos && !(pos->flags & SWP_NOSIZE) && widget->size() != lastSentSize) {
            lastSentSize = widget->size();
            EnsureSurface();
            ::SendMessage(hwnd, WM_SIZE, ::IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                          MAKELPARAM(widget->width(), widget->height()));
        }
        if (pos && !(pos->flags & SWP_NOMOVE)) ::SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(widget->x(), widget->y()));
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Tab moves the focus only through the dialog manager.
        if (wParam == VK_TAB) return 0;
        CallQtDefault(message);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        CallQtDefault(message);
        return 0;
    default: return 0;
    }
}

bool WindowHost::HandleQtEvent(QEvent* event, QWidget* receiver, const std::function<bool()>& callBase) {
    // Without a handle there is no window to speak to: this holds while the host is being built
    // and again once it is unregistered, so Qt events at those times produce no messages.
    if (!hwnd) return false;
    const QEvent::Type type = event->type();
    if (type == MessageEvent::EventType()) {
        auto* me = static_cast<MessageEvent*>(event);
        // A sent message has a sender waiting for the result, so it is dispatched at once and the
        // result handed to Finish. A posted one gets its time and cursor position now and passes
        // through PreTranslate first.
        if (me->Send()) {
            me->Send()->Finish(Dispatch(this, me->Message().message, me->Message().wParam, me->Message().lParam));
        } else {
            MSG m = me->Message();
            m.time = CurrentTick();
            const QPoint c = QCursor::pos();
            m.pt = POINT{c.x(), c.y()};
            DispatchQueued(this, m);
        }
        return true;
    }
    auto runAs = [&](UINT message, WPARAM wParam, LPARAM lParam, bool queued) {
        // The message and the Qt handler are pushed together, so that CallQtDefault can reach the
        // handler from inside the window procedure and InQtEvent can tell an event from a sent
        // message. It is a stack because a handler can set off further events. The copy returned
        // says whether the Qt handler ran and what it gave.
        events.push_back({message, callBase});
        const HWND h = hwnd;
        if (queued) {
            MSG m{};
            m.hwnd = h;
            m.message = message;
            m.wParam = wParam;
            m.lParam = lParam;
            m.time = CurrentTick();
            const QPoint c = QCursor::pos();
            m.pt = POINT{c.x(), c.y()};
            DispatchQueued(this, m);
        } else {
            Dispatch(this, message, wParam, lParam);
        }
        const QtEventContext ctx = events.back();
        events.pop_back();
        return ctx;
    };

    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        if (receiver != InputWidget()) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        me->accept();
        const QPoint global = me->globalPosition().toPoint();
        if (dragging) {
            QWidget* top = widget->window();
            // The offset is taken from the start of the drag, not from the last event, so rounding
            // or lost moves cannot add up. With the window at (100, 100) and the cursor at (150,
            // 110) when it began, a cursor at (170, 140) puts the window at (120, 130).
            if (type == QEvent::MouseMove) top->move(dragStartWindow + (global - dragStartCursor));
            if (type == QEvent::MouseButtonRelease) dragging = false;
            return true;
        }
        const QPoint client = ToClient(receiver, me->position().toPoint());
        LRESULT hit = HTCLIENT;
        // Only a window that paints itself and has an object of its own can have caption areas
        // inside its widget, so the others count as client area without being asked. The handler
        // may close the window, hence the check of hwnd afterwards.
        if (PaintsItself() && !defaultObject)
            hit = Dispatch(this, WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y()));
        if (!hwnd) return true;
        const bool nonClient = hit != HTCLIENT && hit != HTNOWHERE && hit != HTTRANSPARENT && hit != HTERROR;
        const bool doubles = classStyle & CS_DBLCLKS;
        const Qt::MouseButton button = me->button();
        // The system reports the second press of a double click as the double click alone. Qt
        // does so too on some platforms, and on others sends the press first and the double
        // click at once after it: such a press waits until the double click comes (or, should it
        // not, until the queue is next idle).
        if (type == QEvent::MouseButtonPress) {
            const QStyleHints* hints = QGuiApplication::styleHints();
            // A second press has the same button, close in time and place to the last. With an
            // interval of 400 ms, presses at 1000 and 1200 make a pair. Once a double click has
            // come, lastPressDoubled makes the next press start afresh, so three quick clicks do
            // not give two pairs.
            const bool second = button == lastPressButton && !lastPressDoubled &&
                                me->timestamp() - lastPressTime < ulong(hints->mouseDoubleClickInterval()) &&
                                std::abs(global.x() - lastPressPos.x()) <= hints->mouseDoubleClickDistance() &&
                                std::abs(global.y() - lastPressPos.y()) <= hints->mouseDoubleClickDistance();
            lastPressButton = button;
            lastPressTime = me->timestamp();
            lastPressPos = global;
            lastPressDoubled = false;
            if (second && doubles) {
                deferredPress = true;
                // callBase belongs to this event and cannot wait for the timer, so a control that
                // Qt draws gets its press now and only the message is held back.
                if (!PaintsItself()) callBase();
                const HWND h = hwnd;
                const UINT down = button == Qt::LeftButton ? WM_LBUTTONDOWN : button == Qt::RightButton ? WM_RBUTTONDOWN : 0;
                const WPARAM flags = MouseKeyFlags(me->buttons(), me->modifiers());
                const LPARAM at = MAKELPARAM(client.x(), client.y());
                // The handle is captured and not the host, since the window may be gone when the
                // timer fires. If the double click came first, it has cleared deferredPress and
                // the late press is dropped.
                QTimer::singleShot(0, widget, [h, down, flags, at] {
                    WindowHost* host = HostFromHandle(h);
                    if (!host || !host->deferredPress) return;
                    host->deferredPress = false;
                    if (down) {
                        MSG m{h, down, flags, at, CurrentTick(), {}};
                        DispatchQueued(host, m);
                    }
                });
                return true;
            }
        }
        bool dbl = false;
        if (type == QEvent::MouseButtonDblClick) {
            // Tells the two platform habits apart: a deferred press, or an earlier press with the
            // same timestamp and button, means that this click was announced before. A class
            // without CS_DBLCLKS then gets no second message; if no press came, the double click
            // is reported as a plain button down.
            const bool pressSeen = deferredPress || (me->timestamp() == lastPressTime && button == lastPressButton);
            deferredPress = false;
            lastPressDoubled = true;
            lastPressButton = button;
            lastPressTime = me->timestamp();
            lastPressPos = global;
            if (doubles) {
                dbl = true;
            } else if (pressSeen) {
                // The press was reported already; Qt's own handling is all that is left.
                if (!PaintsItself()) callBase();
                return true;
            }
        }
        UINT message = 0;
        if (type == QEvent::MouseMove) {
            message = nonClient ? WM_NCMOUSEMOVE : WM_MOUSEMOVE;
        } else if (button == Qt::LeftButton) {
            if (type == QEvent::MouseButtonRelease)
                message = nonClient ? WM_NCLBUTTONUP : WM_LBUTTONUP;
            else
                message = nonClient ? (dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN) : (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
        } else if (button == Qt::RightButton && !nonClient) {
            message = type == QEvent::MouseButtonRelease ? WM_RBUTTONUP : (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
        } else if (button == Qt::MiddleButton && !nonClient) {
            message = type == QEvent::MouseButtonRelease ? WM_MBUTTONUP : WM_MBUTTONDOWN;
        }
        // No message is left for the extra mouse buttons, nor for the right and middle buttons
        // outside the client area.
        if (!message) return false;
        // The two kinds of message differ in both parameters: non-client ones carry the hit code
        // and screen coordinates, client ones the button and key flags and client coordinates.
        const WPARAM wParam = nonClient ? WPARAM(hit) : MouseKeyFlags(me->buttons(), me->modifiers());
        const LPARAM lParam = nonClient ? MAKELPARAM(global.x(), global.y()) : MAKELPARAM(client.x(), client.y());
        const QtEventContext ctx = runAs(message, wParam, lParam, true);
        event->accept();
        return ctx.baseCalled ? true : true;
    }
    case QEvent::Wheel: {
        if (receiver != InputWidget()) return false;
        auto* we = static_cast<QWheelEvent*>(event);
        const QPoint global = we->globalPosition().toPoint();
        // The wheel distance travels in the high word as a signed 16-bit value, so one notch
        // towards the user, -120, is stored as 0xFF88. The position is in screen coordinates,
        // unlike that of the button messages.
        const WPARAM wParam = MAKEWPARAM(MouseKeyFlags(we->buttons(), we->modifiers()), uint16_t(we->angleDelta().y()));
        runAs(WM_MOUSEWHEEL, wParam, MAKELPARAM(global.x(), global.y()), true);
        event->accept();
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Keys are taken at the host's widget only; those typed into unmarked inner widgets come
        // through KeyForwardingFilter.
        if (receiver != widget) return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        const MSG m = KeyMessage(hwnd, ke);
        if (m.wParam == 0) return false;
        runAs(m.message, m.wParam, m.lParam, true);
        event->accept();
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        if (receiver != widget) return false;
        // Focus changes are dispatched directly and not as queued input, so PreTranslate does not
        // see them.
        const QtEventContext ctx = runAs(type == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, false);
        return ctx.baseCalled ? ctx.baseResult : true;
    }
    case QEvent::Paint: {
        if (receiver != InputWidget()) return false;
        auto* pe = static_cast<QPaintEvent*>(event);
        // paintRegion is kept in the host widget's coordinates, as the surface is, and shifted
        // back to the receiver's for the copy. The flag is cleared first, so the surface is copied
        // only if painting was begun during this very message. A control drawn by its Qt handler
        // is not covered by it.
        paintBegun = false;
        paintRegion = pe->region();
        if (receiver != widget) paintRegion.translate(receiver->mapTo(widget, QPoint(0, 0)));
        const QtEventContext ctx = runAs(WM_PAINT, 0, 0, false);
        if (hwnd && paintBegun) {
            QRegion local = paintRegion;
            if (receiver != widget) local.translate(-receiver->mapTo(widget, QPoint(0, 0)));
            BlitSurface(receiver, local);
        }
        paintBegun = false;
        return ctx.baseCalled ? ctx.baseResult : true;
    }
    case QEvent::Resize: {
        if (receiver != widget) return false;
        EnsureSurface();
        // The surface is brought to size before WM_SIZE goes out, so a handler that draws at once
        // has room. A size that was reported already sends nothing more.
        if (widget->size() == lastSentSize) return false;
        lastSentSize = widget->size();
        const UINT kind = widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        const QtEventContext ctx = runAs(WM_SIZE, kind, MAKELPARAM(widget->width(), widget->height()), false);
        return ctx.baseCalled ? ctx.baseResult : true;
    }
    case QEvent::Move: {
        if (receiver != widget) return false;
        const QtEventContext ctx = runAs(WM_MOVE, 0, MAKELPARAM(widget->x(), widget->y()), false);
        return ctx.baseCalled ? ctx.baseResult : true;
    }
    case QEvent::Close:
        if (receiver != widget) return false;
        // Accepting the event would let Qt close the widget whatever the window procedure decides.
        // The window goes only if handling WM_CLOSE destroys it, as the default case in SystemProc
        // does.
        event->ignore();
        runAs(WM_CLOSE, 0, 0, false);
        return true;
    case QEvent::Leave:
        // The request is good for one leave message and has to be made again for the next.
        if (receiver == InputWidget() && trackLeave) {
            trackLeave = false;
            ::PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
        }
        return false;
    default: return false;
    }
}

// --- Creation and destruction ----------------------------------------------------------------------------

namespace {

// The plain windows of registered classes: everything they show they paint through their surface.
class ClassWindowHost : public WindowHost {
public:
    bool PaintsItself() const override { return true; }
};

Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle) {
    Qt::WindowFlags flags = Qt::Window;
    // Both styles together mean a small pop-up that must not take the focus. It becomes a
    // frameless tooltip window at once, whatever the caption and topmost styles say.
    if ((exStyle & WS_EX_TOOLWINDOW) && (exStyle & WS_EX_NOACTIVATE)) return Qt::ToolTip | Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask must match. A
    // window with a mere border stays frameless.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// SystemProc is called directly to fill in the defaults, and only then is the window's own handler
// asked, so a handler need set only the values it cares about.
void ApplyTrackSizes(WindowHost* host) {
    MINMAXINFO info{};
    host->SystemProc(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    Dispatch(host, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!host->hwnd) return;
    const QSize now = host->widget->size();
    // Setting a Qt minimum above the current size would resize the window on the spot. A track
    // minimum of 300 by 200 on a window of 250 by 250 therefore becomes 250 by 200, and the
    // maximum is raised in the same way.
    const QSize minimum = QSize(info.ptMinTrackSize.x, info.ptMinTrackSize.y).boundedTo(now);
    const QSize maximum = QSize(info.ptMaxTrackSize.x, info.ptMaxTrackSize.y).expandedTo(now);
    host->widget->setMinimumSize(minimum);
    host->widget->setMaximumSize(maximum);
}

// Tells whether a message is still being handled by this host or a host below it. Deleting the
// widget deletes its children too, so one busy child is enough to forbid it.
bool SubtreeBusy(WindowHost* host) {
    if (host->dispatchDepth > 0) return true;
    for (QObject* child : host->widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        const QVariant v = w->property("mfcWindowHost");
        if (v.isValid()) {
            auto* h = reinterpret_cast<WindowHost*>(v.value<quintptr>());
            // An input widget carries its host's address as well, so without these two checks a
            // host could find itself among its children and recurse without end.
            if (h != host && h->widget == w && SubtreeBusy(h)) return true;
        }
    }
    return false;
}

// Returns a copy of the list, because the handlers run on the result may add or remove children of
// the widget.
std::vector<WindowHost*> ChildHosts(WindowHost* host) {
    std::vector<WindowHost*> out;
    for (QObject* child : host->widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        const QVariant v = w->property("mfcWindowHost");
        if (!v.isValid()) continue;
        auto* h = reinterpret_cast<WindowHost*>(v.value<quintptr>());
        if (h != host && h->widget == w && h->hwnd) out.push_back(h);
    }
    return out;
}

// Sends WM_DESTROY from the top down, while SendNcDestroy works from the bottom up. For a dialog
// with one button, the order is dialog destroy, button destroy, button final message, dialog final
// message. A parent can thus still reach its children in its own WM_DESTROY.
void SendDestroy(WindowHost* host) {
    const HWND h = host->hwnd;
    Dispatch(host, WM_DESTROY, 0, 0);
    if (HostFromHandle(h) != host) return;
    for (WindowHost* child : ChildHosts(host)) {
        // Makes DestroyHostWindow refuse this child if a handler tries to destroy it during the
        // walk.
        child->destroying = true;
        SendDestroy(child);
    }
}

void SendNcDestroy(WindowHost* host) {
    for (WindowHost* child : ChildHosts(host)) SendNcDestroy(child);
    const HWND h = host->hwnd;
    if (!h) return;
    host->timers.clear();
    if (::GetCapture() == h) ::ReleaseCapture();
    Dispatch(host, WM_NCDESTROY, 0, 0);
    CWnd* object = host->wnd;
    // PostNcDestroy commonly deletes the object, so the host lets go of it first, and that call
    // comes last. The handle is compared because a WM_NCDESTROY handler may have detached the
    // object already.
    host->wnd = nullptr;
    Unregister(host);
    if (host->defaultObject && host->defaultObject->m_hWnd == h) host->defaultObject->m_hWnd = 0;
    if (object && object->m_hWnd == h) {
        object->m_hWnd = 0;
        object->PostNcDestroy();
    }
}

}  // namespace

HWND CreateWindowHost(DWORD exStyle, const std::wstring& className, LPCTSTR windowName, DWORD style, int x, int y,
                      int width, int height, HWND parent, UINT id, LPVOID param, CWnd* object) {
    if (!IsGuiThread()) return 0;
    WNDCLASS wc{};
    if (!::GetClassInfo(AfxGetInstanceHandle(), className.c_str(), &wc)) return 0;
    WindowHost* parentHost = HostFromHandle(parent);
    QWidget* parentWidget = parentHost ? parentHost->widget : WidgetFromHandle(parent);
    // A child needs a widget to live in. A top-level window can do without, and then simply has no
    // owner.
    if ((style & WS_CHILD) && !parentWidget) return 0;

    std::wstring lower = className;
    for (wchar_t& c : lower) c = wchar_t(std::towlower(wint_t(c)));
    WindowHost* host = CreateControlHost(lower, (style & WS_CHILD) ? parentWidget : nullptr);
    // Classes with no control of their own, dialogs included if CreateControlHost declines them,
    // become plain windows that paint themselves. The HostWidget is not kept here: it is reached
    // through host->widget from now on.
    if (!host) {
        host = new ClassWindowHost;
        new HostWidget<QWidget>(host, (style & WS_CHILD) ? parentWidget : nullptr);
    }
    QWidget* w = host->widget;
    host->className = wc.lpszClassName ? wc.lpszClassName : className;
    host->classStyle = wc.style;
    host->classBrush = wc.hbrBackground;
    host->style = style;
    host->exStyle = exStyle;
    // The id names a child to its parent and is 0 for a top-level window. The parent handle in
    // turn counts as the owner only for a top-level window, and DestroyHostWindow uses that to
    // find the windows that go with it.
    host->id = (style & WS_CHILD) ? id : 0;
    host->text = windowName ? windowName : L"";
    host->owner = (style & WS_CHILD) ? 0 : parent;
    // A top-level window that paints itself covers all it shows. A child is left transparent to
    // Qt, so that its parent's pixels under it are painted first and it can start from them.
    if (host->PaintsItself() && !(style & WS_CHILD)) {
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setAttribute(Qt::WA_NoSystemBackground);
    }
    w->setAttribute(Qt::WA_NoMousePropagation);
    w->setMouseTracking(true);
    host->InputWidget()->setMouseTracking(true);
    if (!(style & WS_CHILD)) {
        // The flags must follow setParent, which turns the widget into a child inside its parent;
        // the window type in the flags makes it a window of its own again.
        if (parentWidget) w->setParent(parentWidget);
        OwnedWindow::SetWindowFlags(w, TopLevelFlags(style, exStyle));
        w->setWindowTitle(QString::fromStdWString(host->text));
        w->setAttribute(Qt::WA_ShowWithoutActivating, (exStyle & WS_EX_NOACTIVATE) != 0);
    }
    w->setFont(DefaultGuiFont());
    host->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    w->setGeometry(QRect(QPoint(x, y), host->ConstrainSize(QSize(std::max(0, width), std::max(0, height)))));
    // Qt shows a child with its parent only when it was made before the parent was shown; the
    // window's own style decides here.
    if (style & WS_CHILD)
        w->setVisible((style & WS_VISIBLE) != 0);
    else if (!(style & WS_VISIBLE))
        w->setVisible(false);
    if (style & WS_DISABLED) w->setEnabled(false);
    host->EnsureSurface();
    AfterControlCreated(host);

    // Up to here hwnd is 0 and HandleQtEvent returns at once, so the changes of geometry, font and
    // visibility above have reached no window procedure. From here on messages can arrive.
    const HWND h = Register(host);
    AfterListControlCreated(host);
    if (object) {
        host->wnd = object;
        object->m_hWnd = h;
    } else {
        host->defaultObject.reset(host->MakeDefaultObject());
        host->defaultObject->m_hWnd = h;
    }
    host->TextChanged();
    if (object) object->PreSubclassWindow();
    // PreSubclassWindow is the caller's code and may have destroyed the window.
    if (!HostFromHandle(h)) return 0;

    // Holds the values as the caller passed them, so WM_CREATE sees the requested size even where
    // ConstrainSize has changed it, and the id even for a top-level window.
    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = AfxGetInstanceHandle();
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(id));
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className.c_str();
    cs.dwExStyle = exStyle;
    const LRESULT created = Dispatch(host, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (HostFromHandle(h) != host) return 0;
    // A handler refuses creation by returning -1. The window is then taken down in the regular
    // way, destroy messages included, and the caller gets 0.
    if (created == -1) {
        DestroyHostWindow(host);
        return 0;
    }
    if (!(style & WS_CHILD)) ApplyTrackSizes(host);
    if (HostFromHandle(h) != host) return 0;
    // The first size and position are dispatched by hand, as Qt may have nothing to report.
    // Recording the size beforehand keeps a later resize event of the same size from repeating it.
    // Each handler may close the window, so the handle is looked up again before the host is used.
    host->lastSentSize = w->size();
    host->EnsureSurface();
    Dispatch(host, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width(), w->height()));
    if (HostFromHandle(h) != host) return 0;
    Dispatch(host, WM_MOVE, 0, MAKELPARAM(w->x(), w->y()));
    if (HostFromHandle(h) != host) return 0;
    if ((style & WS_VISIBLE) && !(style & WS_CHILD)) ::ShowWindow(h, SW_SHOW);
    return h;
}

BOOL DestroyHostWindow(WindowHost* host) {
    // The flag makes destruction run once: a handler that destroys the window again during
    // WM_DESTROY gets FALSE and changes nothing.
    if (!host || !host->hwnd || host->destroying) return FALSE;
    host->destroying = true;
    const HWND h = host->hwnd;
    // Windows owned by this one go first.
    std::vector<HWND> owned;
    {
        std::lock_guard<std::mutex> lock(g_registryLock);
        for (auto& [handle, other] : Registry())
            if (other->owner == h && !(other->style & WS_CHILD)) owned.push_back(handle);
    }
    // The handles are collected under the lock but destroyed after its release, because
    // destruction unregisters windows and takes the same lock. Handles are kept, not hosts, since
    // closing one owned window may close another on the list.
    for (HWND o : owned) ::DestroyWindow(o);
    if (!(host->style & WS_CHILD)) {
        host->widget->setWindowModality(Qt::NonModal);
        host->widget->hide();
    }
    SendDestroy(host);
    SendNcDestroy(host);
    QWidget* w = host->widget;
    // When a handler destroys its own window, Dispatch is still on the stack with this host, so
    // the widget is left for the event loop to delete. Otherwise it goes at once, with its
    // children.
    if (SubtreeBusy(host))
        w->deleteLater();
    else
        delete w;
    (void)h;
    return TRUE;
}

}  // namespace mfc_internal
