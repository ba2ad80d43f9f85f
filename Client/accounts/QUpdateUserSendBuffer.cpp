/*
 * Gathers what is needed to finish an account change when its answer arrives. The record is copied
 * byte for byte, while row item and payload stay unowned pointers; a null operation row gives a
 * default id.
 */
#include "QUpdateUserSendBuffer.h"

#include <cstring>

QUpdateUserSendBuffer::QUpdateUserSendBuffer(COptLogData* optRow, QObject* owner, const QModelIndex& rowIndex,
                                             TreeItem* rowItem, const _ADDNEWACCOUNTINFO& record,
                                             CTreeItemAccountData* rowPayload, QObject* parent)
    : QSendToServerBuffer(parent),
      m_optRow(optRow ? optRow->m_recordId : OptRecordId{}),
      m_rowIndex(rowIndex),
      m_pOwner(owner),
      m_pRowItem(rowItem),
      m_pRowPayload(rowPayload) {
    std::memset(&m_record, 0, sizeof m_record);
    std::memcpy(&m_record, &record, sizeof m_record);
}

QUpdateUserSendBuffer::~QUpdateUserSendBuffer() = default;
