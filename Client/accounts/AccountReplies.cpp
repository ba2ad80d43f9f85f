#include "AccountReplies.h"

#include <QCoreApplication>
#include <QObject>

namespace AccountReplies {
namespace {
// Lives on the GUI thread for the rest of the run.
QObject* Receiver() {
    static QObject* receiver = [] {
        auto* r = new QObject;
        r->moveToThread(QCoreApplication::instance()->thread());
        return r;
    }();
    return receiver;
}
}  // namespace

void Prepare() { Receiver(); }

void Post(std::function<void()> work) {
    QMetaObject::invokeMethod(Receiver(), std::move(work), Qt::QueuedConnection);
}

}  // namespace AccountReplies
