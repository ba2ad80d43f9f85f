#pragma once
#include "QSendToServerBuffer.h"

#include <QString>

// The main window's request for the arm state of one alarm host.
class CDevAHostStatusSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    CDevAHostStatusSendBuffer(const QString& devID, int32_t value, QObject* parent = nullptr);
    ~CDevAHostStatusSendBuffer() override;

    QString m_strDevID;
    int32_t m_nValue;
};
