#pragma once
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

class PendingRowSource;
class QDevTreeView;
class TreeItem;

// Drains a list page's queue of prepared payloads in one background pass. The worker only builds
// the detached rows; they are inserted into the model on the GUI thread, in batches, so the model
// that a view shows is never touched by the worker. done() follows the last batch.
class FetchDevListCacheThread : public QThread {
    Q_OBJECT
public:
    static constexpr int BatchSize = 256;

    // owner is the thread's parent and, when it is a PendingRowSource, the source of the rows.
    explicit FetchDevListCacheThread(QObject* owner, int stepArgument = 0);
    // A pass that runs the owner's own step until it returns false. Each step hands one row to
    // its view, which inserts it on the GUI thread (QDevTreeView::AddTreeItem from this thread).
    FetchDevListCacheThread(QObject* owner, std::function<bool()> step);
    // Waits for the pass to end: the thread never outlives its owner or the view it fills.
    ~FetchDevListCacheThread() override;

    bool m_bFinished = false;  // set by the owner's completion slot
    int m_nStepArgument;

signals:
    void done();

protected:
    void run() override;

private:
    void InsertBatch(std::vector<std::unique_ptr<TreeItem>>& batch);

    PendingRowSource* m_pSource;
    std::function<bool()> m_step;
    QPointer<QDevTreeView> m_pView;
    bool m_bShortAccountRows = false;
};

// Connects done() to the owner's completion slot, queued, and finished() to deleteLater.
template <typename Owner>
void ConnectFetchDevListCacheThreadDone(FetchDevListCacheThread* thread, Owner* owner,
                                        void (Owner::*slot)()) {
    QObject::connect(thread, &FetchDevListCacheThread::done, owner, slot, Qt::QueuedConnection);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
}
