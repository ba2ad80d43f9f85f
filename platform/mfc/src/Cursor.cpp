/*
 * Pushes Qt's wait cursor for the object's lifetime, or until an earlier Restore().
 */
#include "platform/mfc/Cursor.h"

#include <QApplication>
#include <QThread>

namespace {
bool OnGuiThread() {
    // The cast rejects a console-only QCoreApplication, which has no cursor to override.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread() &&
           qobject_cast<QApplication*>(QCoreApplication::instance());
}
}  // namespace

CWaitCursor::CWaitCursor() {
    if (!OnGuiThread()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shown_ = true;
}

CWaitCursor::~CWaitCursor() { Restore(); }

void CWaitCursor::Restore() {
    // Qt stacks override cursors, so a second pop could remove another owner's.
    if (!shown_) return;
    QApplication::restoreOverrideCursor();
    shown_ = false;
}
