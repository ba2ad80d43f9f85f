#include "CBindDevSendData.h"

#include "QDevManageWidget.h"

CBindDevSendData::CBindDevSendData(QDevManageWidget* owner, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner) {}

CBindDevSendData::~CBindDevSendData() = default;
