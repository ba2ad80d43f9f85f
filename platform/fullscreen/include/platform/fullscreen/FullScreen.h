#pragma once
#include <QRect>
#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

// A widget that goes full screen as a window of its own. showFullScreen only asks a window
// manager for the full-screen state; where none keeps it (a kiosk session without one, or one that
// knows no full-screen state) the window covers its screen by itself. GUI thread.
namespace FullScreen {

// Whether a window manager keeps a full-screen window over the screen that window is on: an EWMH
// manager announces itself on that screen's root window, its check window names itself too
// (unlike the property a manager that has ended leaves behind), and it lists the full-screen
// state among what it supports. Off X11 the platform itself places full-screen windows.
bool IsManaged(quintptr window);

// The geometry of the screen under the widget's centre, of the screens that share the desktop of
// its window.
QRect ScreenUnder(const QWidget* widget);

// The flags of a window that covers its screen by itself: without a frame, and passed by window
// managers, so that one that does not announce itself neither frames nor places it.
Qt::WindowFlags CoveringItself(Qt::WindowFlags flags);

// Whether the window covers its screen by itself (it has CoveringItself's flags).
bool CoversItself(const QWidget* window);

// Raises a window that covers its screen by itself, once shown, above the other windows there and
// gives it the keyboard: what a window manager would do.
void TakeFront(QWidget* window);

// Leaving full screen: a full-screen window that a window manager holds in a frame of its own
// belongs to the manager until it has taken the frame off again, which it does in its own time
// after the window is hidden; taken back into its place before that, the window would be put
// back on the desktop by the manager and stay a framed window of its own there. Such a window is
// hidden here, and leave runs from the event loop once the manager has put it back on the root
// window, or after a bound should it never do so; for any other widget leave runs at once.
// Returns what waits for the release, owned by the window and gone once leave has run; null when
// leave has run already.
QObject* LeaveOnceReleased(QWidget* window, std::function<void()> leave);

} // namespace FullScreen
