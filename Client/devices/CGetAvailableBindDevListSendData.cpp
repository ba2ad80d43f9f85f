/*
 * Ties the pending query to its widget through a QPointer, which turns null if the widget dies.
 */
#include "CGetAvailableBindDevListSendData.h"

#include "QDevManageWidget.h"

CGetAvailableBindDevListSendData::CGetAvailableBindDevListSendData(QDevManageWidget* owner, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner) {}

CGetAvailableBindDevListSendData::~CGetAvailableBindDevListSendData() = default;
