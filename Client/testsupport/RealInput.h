#pragma once
// What the tests of a pane on a real X display share: real clicks and keys (xdotool), the windows
// shown there, with a window manager or without one (link TarselWindowManagerSession and
// PkgConfig::XCB).
#include "testing/ChildProcessLifetime.h"
#include "testing/WindowManagerSession.h"

#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace client_test {

// The top-level windows the window manager keeps (with a frame and buttons of its own).
inline std::vector<unsigned long> ManagedWindows()
{
    return testing_support::RootWindowList("_NET_CLIENT_LIST");
}

// The program's own connection to the X server; null off X11.
inline xcb_connection_t* XConnection()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// How the X server holds a window now: its parent, root, place on the root and whether it is
// viewable. A window that has gone has no root.
struct XPlacement {
    xcb_window_t parent = 0;
    xcb_window_t root = 0;
    QRect onRoot;
    bool viewable = false;
};

inline XPlacement PlacementOf(unsigned long window)
{
    XPlacement placement;
    xcb_connection_t* c = XConnection();
    if (!c)
        return placement;
    xcb_generic_error_t* error = nullptr;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(window)), &error)) {
        placement.parent = tree->parent;
        placement.root = tree->root;
        std::free(tree);
    }
    std::free(error);
    error = nullptr;
    if (!placement.root)
        return placement;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window)), &error);
    std::free(error);
    error = nullptr;
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(window), placement.root, 0, 0), &error);
    std::free(error);
    error = nullptr;
    if (geometry && origin)
        placement.onRoot = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    if (xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), &error)) {
        placement.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
    }
    std::free(error);
    return placement;
}

// The window's children, bottom to top; none when it has gone.
inline std::vector<xcb_window_t> ChildrenOf(xcb_window_t window)
{
    std::vector<xcb_window_t> children;
    xcb_connection_t* c = XConnection();
    xcb_generic_error_t* error = nullptr;
    if (xcb_query_tree_reply_t* tree = c ? xcb_query_tree_reply(c, xcb_query_tree(c, window), &error) : nullptr) {
        const xcb_window_t* ids = xcb_query_tree_children(tree);
        children.assign(ids, ids + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    std::free(error);
    return children;
}

// The top-level windows shown on the display: those the window manager keeps, or without one the
// viewable windows on the root of each screen.
inline std::vector<unsigned long> ShownTopLevelWindows()
{
    if (testing_support::WindowManagerRuns())
        return ManagedWindows();
    std::vector<unsigned long> shown;
    xcb_connection_t* c = XConnection();
    if (!c)
        return shown;
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem; xcb_screen_next(&screen))
        for (xcb_window_t child : ChildrenOf(screen.data->root))
            if (PlacementOf(child).viewable)
                shown.push_back(child);
    return shown;
}

// A few pixels of the window as the X server holds it (every 16th pixel of every 16th row, as RGB);
// none when it is not viewable.
inline std::vector<uint32_t> WindowSamples(unsigned long window)
{
    std::vector<uint32_t> samples;
    xcb_connection_t* c = XConnection();
    const XPlacement placement = PlacementOf(window);
    if (!c || !placement.viewable || placement.onRoot.isEmpty())
        return samples;
    const int width = placement.onRoot.width(), height = placement.onRoot.height();
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window), 0, 0, uint16_t(width), uint16_t(height), ~0u),
        &error);
    std::free(error);
    // The test displays are 24 bits deep, held in 32-bit pixels.
    if (image && image->depth == 24 && xcb_get_image_data_length(image) >= width * height * 4) {
        const uint8_t* data = xcb_get_image_data(image);
        const int stride = xcb_get_image_data_length(image) / height;
        for (int y = 0; y < height; y += 16)
            for (int x = 0; x < width; x += 16) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, data + y * stride + x * 4, 4);
                samples.push_back(pixel & 0xFFFFFFu);
            }
    }
    std::free(image);
    return samples;
}

// Empty when a stream is drawn into the window as the X server holds it: its pixels are lit and
// change; else what is seen there.
inline QString DrawsMovingPictures(unsigned long window)
{
    const auto lit = [](const std::vector<uint32_t>& samples) {
        return std::any_of(samples.begin(), samples.end(), [](uint32_t pixel) { return pixel != 0; });
    };
    const std::vector<uint32_t> first = WindowSamples(window);
    std::vector<uint32_t> now;
    if (QTest::qWaitFor([&] {
            now = WindowSamples(window);
            return lit(now) && now != first;
        }, 20000))
        return QString();
    return QStringLiteral("window %1 %2").arg(window).arg(now.empty() ? "is not viewable" : lit(now) ? "shows a still picture" : "is black");
}

// Empty when the widget's window covers the screen area exactly, is viewable and no shown window
// of its screen lies above it there (its window manager's frame stands for it); else what is wrong.
inline QString CoversScreenOnTop(const QWidget* widget, const QRect& screenArea)
{
    const unsigned long window = widget->winId();
    const XPlacement placement = PlacementOf(window);
    if (placement.onRoot != screenArea || !placement.viewable)
        return QStringLiteral("window %1 is at %2,%3 %4x%5 (viewable %6), not over the screen %7,%8 %9x%10")
            .arg(window).arg(placement.onRoot.x()).arg(placement.onRoot.y()).arg(placement.onRoot.width())
            .arg(placement.onRoot.height()).arg(placement.viewable).arg(screenArea.x()).arg(screenArea.y())
            .arg(screenArea.width()).arg(screenArea.height());
    xcb_window_t topLevel = xcb_window_t(window);
    for (XPlacement up = placement; up.parent && up.parent != up.root; up = PlacementOf(up.parent))
        topLevel = up.parent;
    const std::vector<xcb_window_t> stack = ChildrenOf(placement.root);
    bool above = false;
    for (xcb_window_t child : stack) {
        if (above) {
            const XPlacement other = PlacementOf(child);
            if (other.viewable && other.onRoot.intersects(screenArea))
                return QStringLiteral("window %1 is above window %2").arg(child).arg(window);
        }
        above = above || child == topLevel;
    }
    return QString();
}

// Runs xdotool and waits for it with the event loop running, so the input is handled here. The
// process belongs to owner until it has ended.
inline void Xdotool(QObject* owner, const QStringList& arguments)
{
    auto* process = new QProcess(owner);
    testing_support::EndWithThisProcess(*process);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(process->waitForStarted(20000), "xdotool (installed by scripts/setup.sh) did not start");
    const bool done = QTest::qWaitFor([process] { return process->state() == QProcess::NotRunning; }, 20000);
    const QByteArray output = process->readAll();
    const int code = process->exitCode();
    process->deleteLater();
    QVERIFY2(done && code == 0, qPrintable(QStringLiteral("xdotool %1: %2").arg(arguments.join(' '), QString::fromLocal8Bit(output))));
}

// A right click at the place xdotool's arguments move to, then a key (an entry's accelerator) once
// the context menu is up. The menu runs its own event loop: the key is sent from a timer that runs
// inside it.
inline void ChooseFromContextMenu(QObject* owner, const QStringList& moveTo, const QString& key)
{
    QTimer watch;
    bool keySent = false;
    QObject::connect(&watch, &QTimer::timeout, owner, [&] {
        if (!keySent && qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            keySent = true;
            QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        }
    });
    watch.start(20);
    Xdotool(owner, QStringList(moveTo) << QStringLiteral("click") << QStringLiteral("3"));
    QTRY_VERIFY_WITH_TIMEOUT(keySent, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 20000);
}

inline QPoint CentreOf(const QWidget* widget)
{
    return widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
}

// The same from the place the window manager reported for the widget's window: the window's own
// mapping to the screen may not know it yet.
inline QPoint CentreOnScreen(const QWidget* widget)
{
    const QWidget* window = widget->window();
    return window->pos() + widget->mapTo(window, widget->rect().center());
}

// A widget that went full screen is a window of its own, mapped over the whole screen its host is
// on, above every other window there, and the active one.
inline void WaitUntilShownFullScreen(QWidget* widget, const QScreen* screen)
{
    QTRY_VERIFY_WITH_TIMEOUT(widget->isWindow() && widget->isFullScreen(), 20000);
    QVERIFY(QTest::qWaitForWindowExposed(widget, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(widget->isActiveWindow(), 20000);
    QString covers;
    QTRY_VERIFY2_WITH_TIMEOUT((covers = CoversScreenOnTop(widget, screen->geometry())).isEmpty(), qPrintable(covers), 20000);
}

// xdotool's arguments that move the mouse to a point of a screen (by its place in
// QGuiApplication::screens(): X screens of their own there).
inline QStringList MoveTo(const QPoint& at, int screen = 0)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--screen"), QString::number(screen), QString::number(at.x()),
            QString::number(at.y())};
}

}  // namespace client_test
