#pragma once
#include "QSendToServerBuffer.h"

#include <Ostrel/OstrelRecords.h>

class QRegUserDialog;

// A pending sign-up or password-reset submit: the dialog that sent it and the record it sent.
class CRegSendData : public QSendToServerBuffer {
    Q_OBJECT
public:
    CRegSendData(QRegUserDialog* dialog, const _REGNEWACCOUNTINFO& info, QObject* parent = nullptr);

    QRegUserDialog* m_pDialog;
    _REGNEWACCOUNTINFO m_info;
};
