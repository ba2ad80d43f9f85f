#include "platform/ownedwindow/OwnedWindow.h"

#include "TransientFor.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace OwnedWindow {
namespace {

// Watches every widget's shows for modal windows without an owner. A modal window blocks the
// window it was opened over; a window manager that raises a clicked window would bury the modal
// one under it, and the program would look frozen, unless the modal window names it.
class ModalWindowFollower : public QObject {
public:
    explicit ModalWindowFollower(QObject* application) : QObject(application) {
        setObjectName(QStringLiteral("ModalWindowFollower"));
        application->installEventFilter(this);
    }

    static ModalWindowFollower* Of(QObject* application) {
        return application->findChild<ModalWindowFollower*>(QStringLiteral("ModalWindowFollower"),
                                                            Qt::FindDirectChildrenOnly);
    }

    void SetMainWindow(QWidget* window) { main_ = window; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::ShowToParent && type != QEvent::Hide) ||
            !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        QWindow* self = widget->windowHandle();
        if (!self || !widget->isWindow())
            return false;
        const bool followed = self->property(kFollowed).toBool();
        if (type == QEvent::Show) {
            // Sent before the native window is shown: Qt writes a dialog's property from this.
            if (!Followed(widget) || (self->transientParent() && !followed))
                return false;
            self->setTransientParent(BlockedWindow(widget));
            self->setProperty(kFollowed, true);
        } else if (type == QEvent::ShowToParent) {
            // Sent once the native window is shown, after Qt has removed the property of a window
            // that is no dialog.
            if (followed && self->transientParent())
                WriteTransientFor(self, self->transientParent());
        } else if (followed) {
            // Shown again without being modal, the window names nothing.
            self->setTransientParent(nullptr);
            self->setProperty(kFollowed, QVariant());
        }
        return false;
    }

private:
    static constexpr const char* kFollowed = "_tarsel_modal_window_followed";

    static bool Followed(const QWidget* widget) {
        const Qt::WindowType type = widget->windowType();
        return widget->isModal() && !widget->parentWidget() && type != Qt::Popup && type != Qt::ToolTip &&
               type != Qt::Desktop;
    }

    // Whether window is modal over self already, through the windows it names: naming it back
    // would make a loop of owners.
    static bool InFrontOf(QWindow* window, const QWindow* self) {
        for (QWindow* w = window; w; w = w->transientParent())
            if (w == self)
                return true;
        return false;
    }

    QWindow* BlockedWindow(const QWidget* widget) const {
        QWindow* self = widget->windowHandle();
        for (QWidget* candidate : {QApplication::activeWindow(), static_cast<QWidget*>(main_)}) {
            if (!candidate || candidate == widget || !candidate->isVisible())
                continue;
            QWindow* window = candidate->window()->windowHandle();
            if (window && !InFrontOf(window, self))
                return window;
        }
        return nullptr;
    }

    QPointer<QWidget> main_;
};

} // namespace

void KeepModalWindowsInFront(QWidget* mainWindow) {
    if (!qApp)
        return;
    ModalWindowFollower* follower = ModalWindowFollower::Of(qApp);
    if (!follower)
        follower = new ModalWindowFollower(qApp);
    if (mainWindow)
        follower->SetMainWindow(mainWindow);
}

} // namespace OwnedWindow
