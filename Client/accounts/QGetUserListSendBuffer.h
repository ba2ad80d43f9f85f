#pragma once
#include "QSendToServerBuffer.h"

#include "Ostrel/OstrelRecords.h"

class QUserMngWidget;

// A pending account query of the account list page: the request as sent, whose countOnly tells
// a count reply from a list reply, and whether its rows go to the export.
class QGetUserListSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QGetUserListSendBuffer(QUserMngWidget* owner, const _GET_ACCOUNT_INFO_REQUEST& request, bool forExport,
                           QObject* parent = nullptr);
    ~QGetUserListSendBuffer() override;

    QUserMngWidget* m_pOwner;
    _GET_ACCOUNT_INFO_REQUEST m_request;
    bool m_bForExport;
};
