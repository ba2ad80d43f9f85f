/*
 * Copies the operation row's id at construction, so the answer can still be matched by id once
 * that row is gone.
 */
#include "QSetAHostStatusSendBuffer.h"

QSetAHostStatusSendBuffer::QSetAHostStatusSendBuffer(COptLogData* logRow, QWidget* owner, char zero, char mode,
                                                     QObject* parent)
    : QSendToServerBuffer(parent), m_pOptLogData(logRow), m_pOwner(owner), m_cZero(zero), m_cMode(mode),
      m_optRow(logRow ? logRow->m_recordId : OptRecordId{}) {}

QSetAHostStatusSendBuffer::~QSetAHostStatusSendBuffer() = default;
