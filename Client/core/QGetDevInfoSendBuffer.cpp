#include "QGetDevInfoSendBuffer.h"

#include <cstring>

QGetDevInfoSendBuffer::QGetDevInfoSendBuffer(const _GET_ACCOUNT_INFO_REQUEST* request, QObject* owner,
                                             QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner) {
    std::memset(&m_request, 0, sizeof m_request);
    if (request)
        std::memcpy(&m_request, request, sizeof m_request);
}

QGetDevInfoSendBuffer::~QGetDevInfoSendBuffer() = default;
