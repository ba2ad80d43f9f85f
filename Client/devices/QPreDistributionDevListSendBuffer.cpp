/*
 * Copies a list query into the buffer so that the library call can use it after the caller's local
 * struct is gone; a null request leaves it zeroed.
 */
#include "QPreDistributionDevListSendBuffer.h"

#include <cstring>

#include "QProcessPredistributionDev.h"

QPreDistributionDevListSendBuffer::QPreDistributionDevListSendBuffer(
    const _GET_PREDISTRIBUTIONDEVLIST_REQUEST* request, QProcessPredistributionDev* owner, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner) {
    std::memset(&m_request, 0, sizeof m_request);
    if (request)
        std::memcpy(&m_request, request, sizeof m_request);
}

QPreDistributionDevListSendBuffer::~QPreDistributionDevListSendBuffer() = default;
