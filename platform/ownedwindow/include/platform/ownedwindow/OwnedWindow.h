#pragma once
#include <Qt>

class QWidget;

// Top-level windows with an owner (their parent widget) stay in front of the owner's window, as
// owned windows do on the desktops the programs were made for.
//
// An X window manager keeps a window in front of another only while the window names that other
// one in WM_TRANSIENT_FOR. Qt writes the property only for windows of a dialog's type (a plain
// window's is removed), and only when it shows the window: a window whose owner's native window
// is made again while it is up would go on naming one that is gone.
namespace OwnedWindow {

// The flags of a window kept in front of its owner: a plain window's type becomes a dialog's, so
// that Qt writes WM_TRANSIENT_FOR before the window is mapped; every hint (frameless, system menu,
// minimise and maximise) stays. Other types are left as they are.
Qt::WindowFlags InFrontOfOwner(Qt::WindowFlags flags);

// Sets the flags on the widget; when it is a window with an owner, they are InFrontOfOwner's and
// the window names, from then on, the top-level window its owner is in at each show, and the new
// one when that window is made again or replaced while it is up.
void SetWindowFlags(QWidget* window, Qt::WindowFlags flags);

// From now on, a modal top-level window without an owner names, while it is up, the window it
// blocks: the program's window that was active when it was shown, else mainWindow when that is
// up. Its window type and parent stay as they are; one left with neither names what Qt gives it.
// Non-modal windows without an owner are left alone. Installed once for the application: a later
// call only makes a given mainWindow the main window. GUI thread, with the application made.
void KeepModalWindowsInFront(QWidget* mainWindow = nullptr);

} // namespace OwnedWindow
