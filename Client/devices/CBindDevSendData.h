#pragma once
#include <QPointer>
#include <QString>

#include "COptLogData.h"
#include "Ostrel/OstrelRecords.h"
#include "QSendToServerBuffer.h"

class QDevManageWidget;

// A pending bind (operation 1) or unbind (0) of users to one device, with its operation row.
class CBindDevSendData : public QSendToServerBuffer {
    Q_OBJECT
public:
    explicit CBindDevSendData(QDevManageWidget* owner, QObject* parent = nullptr);
    ~CBindDevSendData() override;

    static constexpr int kTimeLimitMs = 5000;

    OptRecordId m_optRow;
    int m_nSubRows = 0;  // users named in the request
    uint8_t m_nOperation = 0;
    _BIND_DEV_TO_USER_REQUEST m_request;  // as sent
    QPointer<QDevManageWidget> m_pOwner;
};
