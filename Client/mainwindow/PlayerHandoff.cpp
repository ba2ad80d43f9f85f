/*
 * Passes one play request at a time through a shared memory segment: the constructor creates the
 * segment or attaches one with the same key, and CallPlayer overwrites its start with the latest
 * text. There is no queue, so a second request replaces one that has not been read yet.
 */
#include "PlayerHandoff.h"

#include <QDebug>

#include <cstring>

PlayerHandoff::PlayerHandoff(const QString& key)
{
    m_sharedMemory.setKey(key);
    if (m_sharedMemory.isAttached())
        m_sharedMemory.detach();
    if (m_sharedMemory.create(kSegmentSize, QSharedMemory::ReadWrite))
        return;
    // A System V segment outlives a process that crashed or was killed: take it over.
    if (m_sharedMemory.error() == QSharedMemory::AlreadyExists && AttachExisting())
        return;
    qDebug() << "can't create memory segment";
    qDebug() << m_sharedMemory.error();
}

bool PlayerHandoff::AttachExisting()
{
    if (!m_sharedMemory.attach(QSharedMemory::ReadWrite))
        return false;
    // attach() accepts whatever size exists, so a segment smaller than kSegmentSize is refused
    // here; the memset below and CallPlayer may write up to 1024 bytes.
    if (m_sharedMemory.size() < kSegmentSize) {
        m_sharedMemory.detach();
        return false;
    }
    // A request left over from an earlier run is not this run's: a new mapping starts empty.
    m_sharedMemory.lock();
    std::memset(m_sharedMemory.data(), 0, size_t(kSegmentSize));
    m_sharedMemory.unlock();
    return true;
}

QString PlayerHandoff::RequestKey()
{
    const QString key = qEnvironmentVariable("TARSEL_PLAYER_REQUEST_KEY");
    return key.isEmpty() ? QStringLiteral("QPICThread") : key;
}

bool PlayerHandoff::IsAttached() const
{
    return m_sharedMemory.isAttached();
}

bool PlayerHandoff::CallPlayer(const QString& deviceId, int channel)
{
    const QByteArray text = QString("%1_%2").arg(deviceId).arg(channel).toUtf8();
    m_sharedMemory.lock();
    const bool attached = m_sharedMemory.isAttached();
    if (attached) {
        // One byte is kept for the terminator: "D7" and channel 3 give "D7_3", 4 bytes with the
        // NUL at index 4, while longer text is cut at 1023 bytes.
        const int length = qMin(text.size(), kSegmentSize - 1);
        char* segment = static_cast<char*>(m_sharedMemory.data());
        std::memcpy(segment, text.constData(), size_t(length));
        segment[length] = '\0';
    } else {
        qDebug() << "CallPlayer error!";
    }
    m_sharedMemory.unlock();
    return attached;
}
