#include "PlaybackRelay.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// Lives on the GUI thread for the whole process, so a call never meets a deleted receiver.
QObject* Relay()
{
    static QObject* relay = [] {
        auto* object = new QObject;
        if (QCoreApplication* app = QCoreApplication::instance())
            object->moveToThread(app->thread());
        return object;
    }();
    return relay;
}

} // namespace

void RunOnGuiThreadAndWait(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(Relay(), fn, Qt::BlockingQueuedConnection);
}
