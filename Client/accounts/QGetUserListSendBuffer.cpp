/*
 * Holds a byte copy of the query, so the caller's structure may go after construction; the owner
 * is only pointed to, never deleted here.
 */
#include "QGetUserListSendBuffer.h"

#include <cstring>

QGetUserListSendBuffer::QGetUserListSendBuffer(QUserMngWidget* owner, const _GET_ACCOUNT_INFO_REQUEST& request,
                                               bool forExport, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner), m_bForExport(forExport) {
    std::memcpy(&m_request, &request, sizeof m_request);
}

QGetUserListSendBuffer::~QGetUserListSendBuffer() = default;
