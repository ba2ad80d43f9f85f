#pragma once
#include <QList>
#include <QPointer>
#include <QString>

#include "QSendToServerBuffer.h"

class QClubAddDevWidget;

// One device of a batch: its id, and for a failed device the platform's code.
struct BatchDeviceEntry {
    QString devId;
    QString text;
    int code = 1;  // 1 while queued for sending
};

// The pending batch of one area: every device id it sends, in one or more OSTREL_AddDevices
// calls, the devices the platform reported as failed, and the devices answered so far.
class CDevStorageInitSendData : public QSendToServerBuffer {
    Q_OBJECT
public:
    static constexpr int kTimeLimitMs = 15000;

    CDevStorageInitSendData(QClubAddDevWidget* owner, int areaId, QObject* parent = nullptr);
    ~CDevStorageInitSendData() override;

    QList<BatchDeviceEntry> m_devices;
    QList<BatchDeviceEntry> m_failed;
    int m_nSentCount = 0;
    QPointer<QClubAddDevWidget> m_pOwner;
    int m_nAreaId;
};
