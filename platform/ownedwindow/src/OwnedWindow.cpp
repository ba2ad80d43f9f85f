#include "platform/ownedwindow/OwnedWindow.h"

#include "TransientFor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace OwnedWindow {
namespace {

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void WriteTransientFor(QWindow* window, QWindow* owner) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window->handle())
        return;
    const auto self = xcb_window_t(window->winId());
    if (owner && owner->handle()) {
        const auto id = xcb_window_t(owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, self, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &id);
    } else {
        // Naming a window that is gone would leave the window manager to guess.
        xcb_delete_property(connection, self, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(connection);
}

namespace {

// Keeps the window's transient parent on the top-level window its owner is in.
class OwnerLink : public QObject {
public:
    explicit OwnerLink(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QStringLiteral("OwnedWindowLink"));
        window->installEventFilter(this);
    }

    static OwnerLink* Of(QWidget* window) {
        return window->findChild<OwnerLink*>(QStringLiteral("OwnedWindowLink"), Qt::FindDirectChildrenOnly);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            // Sent before the native window is shown: Qt writes the property from what is set here.
            if (event->type() == QEvent::Show)
                Follow(false);
        } else if (watched == owner_) {
            if (event->type() == QEvent::PlatformSurface &&
                static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                    QPlatformSurfaceEvent::SurfaceCreated)
                FollowSoon();
        } else if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show ||
                   event->type() == QEvent::Hide) {
            // The owner, or a widget it lies in, may have gone into another window or become one
            // (a widget is hidden while it changes between the two and shown again after).
            FollowSoon();
        }
        return false;
    }

private:
    QWindow* OwnerWindow() const {
        QWidget* owner = window_->isWindow() ? window_->parentWidget() : nullptr;
        return owner ? owner->window()->windowHandle() : nullptr;
    }

    void FollowSoon() {
        if (followPending_)
            return;
        followPending_ = true;
        QTimer::singleShot(0, this, [this] {
            followPending_ = false;
            Follow(true);
        });
    }

    // The widgets from the owner up to its window: a change of parent among them moves the owner
    // into another top-level window.
    void WatchWidgets() {
        for (const QPointer<QWidget>& widget : chain_)
            if (widget)
                widget->removeEventFilter(this);
        chain_.clear();
        QWidget* owner = window_->isWindow() ? window_->parentWidget() : nullptr;
        for (QWidget* widget = owner; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
            widget->installEventFilter(this);
            chain_.append(widget);
        }
    }

    void Watch(QWindow* owner) {
        if (owner == owner_)
            return;
        if (owner_)
            owner_->removeEventFilter(this);
        disconnect(ownerGone_);
        owner_ = owner;
        if (!owner)
            return;
        owner->installEventFilter(this);
        // The owner's widget gets its next window after this one has gone.
        ownerGone_ = connect(owner, &QObject::destroyed, this, [this] { FollowSoon(); });
    }

    void Follow(bool shownAlready) {
        QWindow* self = window_->windowHandle();
        if (!self)
            return;
        QWindow* owner = OwnerWindow();
        WatchWidgets();
        Watch(owner);
        if (self->transientParent() != owner)
            self->setTransientParent(owner);
        const WId named = owner && owner->handle() ? owner->winId() : 0;
        if (shownAlready && window_->isWindow() && window_->isVisible() && named != named_)
            WriteTransientFor(self, owner);
        named_ = named;
    }

    QWidget* window_;
    QPointer<QWindow> owner_;
    QList<QPointer<QWidget>> chain_;
    QMetaObject::Connection ownerGone_;
    WId named_ = 0;  // the window the property names
    bool followPending_ = false;
};

} // namespace

Qt::WindowFlags InFrontOfOwner(Qt::WindowFlags flags) {
    if ((flags & Qt::WindowType_Mask) != Qt::Window)
        return flags;
    return (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
}

void SetWindowFlags(QWidget* window, Qt::WindowFlags flags) {
    const bool owned = window->parentWidget() && flags.testFlag(Qt::Window);
    window->setWindowFlags(owned ? InFrontOfOwner(flags) : flags);
    if (owned && !OwnerLink::Of(window))
        new OwnerLink(window);
}

} // namespace OwnedWindow
