/*
 * Takes the row's id while the row is there to be read, and zero-fills the record so that unset
 * fields go out as 0.
 */
#include "CDistributeDevData.h"

#include <cstring>

CDistributeDevData::CDistributeDevData(COptLogData* optRow, QObject* owner, QObject* parent, void* user)
    : QSendToServerBuffer(parent), m_pOptLogData(optRow), m_pOwner(owner), m_pUser(user) {
    if (optRow)
        m_optRow = optRow->m_recordId;
    std::memset(&m_request, 0, sizeof m_request);
}

CDistributeDevData::~CDistributeDevData() = default;
