#pragma once
#include "QSendToServerBuffer.h"

#include <QString>

class QRegUserDialog;

// A pending request for an SMS check code.
class QGetCheckCodeSendData : public QSendToServerBuffer {
    Q_OBJECT
public:
    QGetCheckCodeSendData(const QString& accountId, QRegUserDialog* dialog, QObject* parent = nullptr);

    QRegUserDialog* m_pDialog;
    QString m_strAccountId;
};
