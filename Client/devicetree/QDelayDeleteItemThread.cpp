/*
 * Frees tree nodes after a delay: Add queues a node with its countdown, and run ages the queue
 * about once a second and deletes what has run out. Queue and wait condition share one lock, which
 * is released while nodes are destroyed. StopAndWait has to finish before the queue may go.
 */
#include "QDelayDeleteItemThread.h"

#include <QList>

#include "TreeItem.h"

QDelayDeleteItemThread::QDelayDeleteItemThread(QObject* model) : QThread(model) {}

QDelayDeleteItemThread::~QDelayDeleteItemThread() {
    StopAndWait();
    // Nodes still waiting are outside every model; nothing else will free them.
    qDeleteAll(m_items.keys());
}

void QDelayDeleteItemThread::Add(TreeItem* item, int countdownSeconds) {
    QMutexLocker lock(&m_lock);
    m_items.insert(item, countdownSeconds);
}

int QDelayDeleteItemThread::PendingCount() const {
    QMutexLocker lock(&m_lock);
    return m_items.size();
}

void QDelayDeleteItemThread::StopAndWait() {
    {
        QMutexLocker lock(&m_lock);
        m_bStop = true;
        m_wake.wakeAll();
    }
    if (isRunning())
        wait();
}

void QDelayDeleteItemThread::run() {
    while (!m_bStop) {
        QMap<TreeItem*, int> snapshot;
        {
            QMutexLocker lock(&m_lock);
            snapshot = m_items;
        }
        QList<TreeItem*> expired;
        // With a countdown of 2, the first pass stores 1, the second 0, and the third deletes the
        // node.
        for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
            if (it.value() <= 0) {
                expired.append(it.key());
            } else {
                QMutexLocker lock(&m_lock);
                m_items.insert(it.key(), it.value() - 1);
            }
        }
        {
            QMutexLocker lock(&m_lock);
            for (TreeItem* item : qAsConst(expired))
                m_items.remove(item);
        }
        for (TreeItem* item : qAsConst(expired)) {
            item->setParentItem(nullptr);
            delete item;
        }
        // Testing the flag under the lock StopAndWait sets it under keeps its wake-up from being
        // lost.
        QMutexLocker lock(&m_lock);
        if (!m_bStop)
            m_wake.wait(&m_lock, 1000);
    }
}
