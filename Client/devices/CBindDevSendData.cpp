/*
 * Builds the pending bind record with every byte of its request zeroed, padding included.
 */
#include "CBindDevSendData.h"

#include <cstring>

#include "QDevManageWidget.h"

CBindDevSendData::CBindDevSendData(QDevManageWidget* owner, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner) {
    std::memset(&m_request, 0, sizeof m_request);
}

CBindDevSendData::~CBindDevSendData() = default;
