/*
 * Stores the device id, owner and three numbers; the other fields keep their defaults until set.
 */
#include "CNormalSendBuffer.h"

CNormalSendBuffer::CNormalSendBuffer(const QString& devID, QObject* owner, int32_t a, int32_t b, int32_t c,
                                     QObject* parent)
    : QSendToServerBuffer(parent), m_strDevID(devID), m_nA(a), m_nB(b), m_nC(c), m_pOwner(owner) {}

CNormalSendBuffer::~CNormalSendBuffer() = default;
