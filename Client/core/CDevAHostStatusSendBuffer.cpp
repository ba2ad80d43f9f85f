/*
 * Stores the device id and a number for use when the answer comes.
 */
#include "CDevAHostStatusSendBuffer.h"

CDevAHostStatusSendBuffer::CDevAHostStatusSendBuffer(const QString& devID, int32_t value, QObject* parent)
    : QSendToServerBuffer(parent), m_strDevID(devID), m_nValue(value) {}

CDevAHostStatusSendBuffer::~CDevAHostStatusSendBuffer() = default;
