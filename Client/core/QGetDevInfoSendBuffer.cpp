/*
 * Prepares account-info requests for sending: one part copies a request into a buffer object, the
 * other fills one from a device id.
 */
#include "QGetDevInfoSendBuffer.h"

#include <cstring>

QGetDevInfoSendBuffer::QGetDevInfoSendBuffer(const _GET_ACCOUNT_INFO_REQUEST* request, QObject* owner,
                                             QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner) {
    // A null request leaves the copy all zero.
    std::memset(&m_request, 0, sizeof m_request);
    if (request)
        std::memcpy(&m_request, request, sizeof m_request);
}

QGetDevInfoSendBuffer::~QGetDevInfoSendBuffer() = default;

QVariant QVariantFromGetDevInfoSendBuffer(QGetDevInfoSendBuffer* request) { return QVariant::fromValue(request); }

_GET_ACCOUNT_INFO_REQUEST DeviceAccountRequest(const QString& deviceId) {
    _GET_ACCOUNT_INFO_REQUEST request;
    std::memset(&request, 0, sizeof request);
    request.countOnly = 0;
    request.userType = 6;
    // UTF-8, cut at a character boundary so that the terminating zero fits.
    const QByteArray id = deviceId.toUtf8();
    int n = qMin(id.size(), int(sizeof request.accountId) - 1);
    // If n is 31 and bytes 30 to 32 form one character, n steps back to 30 and drops it whole.
    while (n > 0 && n < id.size() && (uchar(id.at(n)) & 0xC0) == 0x80)
        --n;
    std::memcpy(request.accountId, id.constData(), size_t(n));
    return request;
}
