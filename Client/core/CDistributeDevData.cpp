/*
 * Ties a distribution request to its log row, page and row payload.
 */
#include "CDistributeDevData.h"

#include <cstring>

CDistributeDevData::CDistributeDevData(COptLogData* logRow, void* owner, QObject* parent, void* rowPayload)
    : QSendToServerBuffer(parent), m_pOptLogData(logRow), m_pOwner(owner), m_pRowPayload(rowPayload),
      m_optRow(logRow ? logRow->m_recordId : OptRecordId{}) {
    // Fields the sender leaves unset therefore read as zero.
    std::memset(&m_request, 0, sizeof m_request);
}

CDistributeDevData::~CDistributeDevData() = default;
