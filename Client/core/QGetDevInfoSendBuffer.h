#pragma once
#include <QPointer>
#include <QVariant>

#include "Ostrel/OstrelRecords.h"
#include "QSendToServerBuffer.h"

// The pending query of one device's account (account type 6): the alarm dialogs, the device
// preview dialog and the terminal-user device pages send it, each with its own callback.
class QGetDevInfoSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    // Copies the request; the owner is the object whose result signal the callback emits.
    QGetDevInfoSendBuffer(const _GET_ACCOUNT_INFO_REQUEST* request, QObject* owner, QObject* parent = nullptr);
    ~QGetDevInfoSendBuffer() override;

    QPointer<QObject> m_pOwner;
    _GET_ACCOUNT_INFO_REQUEST m_request;
};

// The request table's entry for the query: every sender registers it through this.
QVariant QVariantFromGetDevInfoSendBuffer(QGetDevInfoSendBuffer* request);

// The query of one device account as the dialogs send it: a list query (not a count) of account
// type 6 with the device id; everything else zero.
_GET_ACCOUNT_INFO_REQUEST DeviceAccountRequest(const QString& deviceId);
