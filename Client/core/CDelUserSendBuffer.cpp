/*
 * Keeps what the answer to a deletion needs; without a log row the row id is 0.
 */
#include "CDelUserSendBuffer.h"

CDelUserSendBuffer::CDelUserSendBuffer(COptLogData* logRow, QWidget* owner, intptr_t value, QObject* parent)
    : QSendToServerBuffer(parent), m_pOptLogData(logRow), m_nValue(value), m_pOwner(owner),
      m_optRow(logRow ? logRow->m_recordId : OptRecordId{}) {}

CDelUserSendBuffer::~CDelUserSendBuffer() = default;
