#pragma once
#include <QPointer>

#include "QSendToServerBuffer.h"

class QDevManageWidget;

// A pending query of the devices the operator may bind; it ends with the list's last call.
class CGetAvailableBindDevListSendData : public QSendToServerBuffer {
    Q_OBJECT
public:
    explicit CGetAvailableBindDevListSendData(QDevManageWidget* owner, QObject* parent = nullptr);
    ~CGetAvailableBindDevListSendData() override;

    static constexpr int kTimeLimitMs = 5000;

    QPointer<QDevManageWidget> m_pOwner;
};
