/*
 * Polls a shared segment on its own thread and passes each text found there on as a signal, until
 * told to stop.
 */
#include "QPICThread.h"

#include "PlayRequest.h"

#include <QDebug>

#include <cstring>

QPICThread::QPICThread(QObject* parent, const QString& key)
    : QThread(parent), m_strKey(key), m_pSharedMemory(new QSharedMemory())
{
}

QPICThread::~QPICThread() { delete m_pSharedMemory; }

void QPICThread::run()
{
    m_pSharedMemory->setKey(m_strKey);
    if (!m_pSharedMemory->attach(QSharedMemory::ReadWrite)) {
        qDebug() << "can't attach share memory";
    } else {
        while (!m_bStop.load()) {
            m_pSharedMemory->lock();
            const qsizetype size = m_pSharedMemory->size();
            if (size != 0) {
                auto* segment = static_cast<char*>(m_pSharedMemory->data());
                const QString text = play_request::SegmentText(segment, size_t(size));
                if (!text.isEmpty()) {
                    // Wiped under the same lock as the read, so the next cycle does not deliver
                    // the request twice and none written in between is lost.
                    std::memset(segment, 0, size_t(size));
                    qDebug().noquote() << QStringLiteral("收到:") + text;
                    emit RecvMsgSignal(text);
                }
            }
            m_pSharedMemory->unlock();
            // Sleeps after unlocking, which leaves the writer time to take the lock.
            msleep(kPollMs);
        }
    }
    m_pSharedMemory->detach();
}
