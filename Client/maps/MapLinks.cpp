/*
 * Keeps one process-wide set of links and passes library-thread replies to the GUI thread. The
 * default links read the main-window pointer at each call, so it may be set after they are built.
 */
#include "MapLinks.h"

#include "MainWindowLink.h"
#include "RequestTable.h"
#include "TreeHost.h"

#include <QCoreApplication>

namespace {
MapLinks DefaultLinks() {
    MapLinks links;
    links.isClosing = [] { return g_pMainWindowLink && g_pMainWindowLink->IsClosing(); };
    links.viewMode = [] { return g_pMainWindowLink && g_pMainWindowLink->IsViewMode(); };
    links.userType = [] { return treeHost().CurrentUserType(); };
    return links;
}
} // namespace

MapLinks& mapLinks() {
    static MapLinks links = DefaultLinks();
    return links;
}

void ResetMapLinks() { mapLinks() = DefaultLinks(); }

void MapReplies::Deliver(uint64_t id, std::function<void(QSendToServerBuffer*)> apply) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Queues the id, not a pointer, because the request may be gone by the time the GUI thread
    // runs this.
    QMetaObject::invokeMethod(
        app,
        [id, apply = std::move(apply)] {
            if (QSendToServerBuffer* request = FindRequest(id, false))
                apply(request);
        },
        Qt::QueuedConnection);
}
