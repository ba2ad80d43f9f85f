#pragma once
#include <QMap>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class TreeItem;

// Destroys nodes handed to it after a countdown in seconds, one pass a second. Belongs to a tree
// model, which stops it and waits for it before the model goes: the thread never outlives it.
class QDelayDeleteItemThread : public QThread {
    Q_OBJECT
public:
    explicit QDelayDeleteItemThread(QObject* model);
    ~QDelayDeleteItemThread() override;

    // Hands over a node that is already out of every model; it is destroyed after countdown + 1
    // passes at the latest.
    void Add(TreeItem* item, int countdownSeconds);
    int PendingCount() const;
    // Sets the stop flag, wakes the thread and waits until it has ended.
    void StopAndWait();

protected:
    void run() override;

private:
    std::atomic<bool> m_bStop{false};
    QMap<TreeItem*, int> m_items;
    mutable QMutex m_lock;
    QWaitCondition m_wake;
};
