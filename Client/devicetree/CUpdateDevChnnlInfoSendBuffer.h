#pragma once
#include "QSendToServerBuffer.h"

class QDevTreeView;

// Pending channel-information request of one device. Keeps the device id, not its row: the row
// is looked up again when the answer arrives, since a new list load may have replaced it.
class CUpdateDevChnnlInfoSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    CUpdateDevChnnlInfoSendBuffer(const QString& devId, QDevTreeView* view);
    ~CUpdateDevChnnlInfoSendBuffer() override;

    QString m_strDevID;
    QDevTreeView* m_pView;
};
