/*
 * Stores the owner and start time; a null start time leaves m_dtStartTime invalid.
 */
#include "QPlaybackSendBuffer.h"

QPlaybackSendBuffer::QPlaybackSendBuffer(QObject* owner, const QDateTime* startTime, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner)
{
    if (startTime)
        m_dtStartTime = *startTime;
}

QPlaybackSendBuffer::~QPlaybackSendBuffer() = default;
