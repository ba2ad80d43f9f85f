/*
 * Fills in a pending request and, on destruction, frees both records, so one handed to a list must
 * be nulled here first.
 */
#include "CLogicAreaSendBuffer.h"

CLogicAreaSendBuffer::CLogicAreaSendBuffer(const QString& devId, QObject* owner, int operation, const QModelIndex& row,
                                           QObject* parent)
    : CNormalSendBuffer(devId, owner, 0, 0, 0, parent), m_nOperation(operation), m_row(row) {
    m_nA = operation;
}

CLogicAreaSendBuffer::~CLogicAreaSendBuffer() {
    delete m_pArea;
    delete m_pZone;
}
