#include "platform/fullscreen/FullScreen.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace FullScreen {
namespace {

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t ExistingAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The values of a window's property of the given type; none when it is not set or the window has
// gone (asked for with the error taken here, so that no X error reaches the program's log).
std::vector<uint32_t> PropertyValues(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type)
{
    std::vector<uint32_t> values;
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), &error);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    std::free(error);
    return values;
}

// The root window when the window manager holds window in a frame of its own (a child of the
// frame, not of the root), else 0: no window manager, or not an X display at all.
xcb_window_t FramingRoot(quintptr window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window)
        return 0;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, xcb_window_t(window)), nullptr);
    if (!tree)
        return 0;
    const xcb_window_t root = tree->parent != tree->root ? tree->root : 0;
    std::free(tree);
    return root;
}

// Calls released once, from the event loop, when the window manager has put window back on the
// root window (it takes its frame off a window that was hidden), or after a bound should it
// never do so; then goes.
class ReleaseWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    ReleaseWatch(QObject* owner, xcb_window_t window, xcb_window_t root, std::function<void()> released)
        : QObject(owner), m_window(window), m_root(root), m_released(std::move(released))
    {
        qApp->installNativeEventFilter(this);
        QTimer::singleShot(5000, this, [this] { Release(); });
    }
    ~ReleaseWatch() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) == XCB_REPARENT_NOTIFY) {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            // Not from inside Qt's own handling of the event.
            if (reparent->window == m_window && reparent->parent == m_root)
                QMetaObject::invokeMethod(this, [this] { Release(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Release()
    {
        if (!m_released)
            return;
        std::function<void()> released = std::move(m_released);
        m_released = nullptr;
        deleteLater();
        released();
    }

    xcb_window_t m_window;
    xcb_window_t m_root;
    std::function<void()> m_released;
};

} // namespace

bool IsManaged(quintptr window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window)
        return true;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, xcb_window_t(window)), nullptr);
    if (!tree)
        return true;
    const xcb_window_t root = tree->root;
    std::free(tree);
    const xcb_atom_t check = ExistingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const std::vector<uint32_t> announced = PropertyValues(connection, root, check, XCB_ATOM_WINDOW);
    if (announced.empty() || PropertyValues(connection, announced[0], check, XCB_ATOM_WINDOW) != announced)
        return false;
    const xcb_atom_t fullScreen = ExistingAtom(connection, "_NET_WM_STATE_FULLSCREEN");
    const std::vector<uint32_t> supported =
        PropertyValues(connection, root, ExistingAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return fullScreen != XCB_ATOM_NONE && std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
}

QRect ScreenUnder(const QWidget* widget)
{
    QScreen* home = widget->screen();
    if (!home)
        return QRect();
    QScreen* under = home->virtualSiblingAt(widget->mapToGlobal(widget->rect().center()));
    return (under ? under : home)->geometry();
}

Qt::WindowFlags CoveringItself(Qt::WindowFlags flags)
{
    return flags | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
}

bool CoversItself(const QWidget* window)
{
    return window->isWindow() && window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

void TakeFront(QWidget* window)
{
    window->raise();
    window->activateWindow();
}

QObject* LeaveOnceReleased(QWidget* window, std::function<void()> leave)
{
    if (window->isWindow()) {
        const auto id = xcb_window_t(window->winId());
        if (const xcb_window_t root = FramingRoot(id)) {
            auto* watch = new ReleaseWatch(window, id, root, std::move(leave));
            window->hide();
            return watch;
        }
    }
    leave();
    return nullptr;
}

} // namespace FullScreen
