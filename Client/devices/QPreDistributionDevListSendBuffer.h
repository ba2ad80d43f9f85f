#pragma once
#include <QPointer>

#include "Ostrel/OstrelRecords.h"
#include "QSendToServerBuffer.h"

class QProcessPredistributionDev;

// A pending pre-distribution query: a count or rows, for the list or for an export of all pages.
class QPreDistributionDevListSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QPreDistributionDevListSendBuffer(const _GET_PREDISTRIBUTIONDEVLIST_REQUEST* request,
                                      QProcessPredistributionDev* owner, QObject* parent = nullptr);
    ~QPreDistributionDevListSendBuffer() override;

    QPointer<QProcessPredistributionDev> m_pOwner;
    _GET_PREDISTRIBUTIONDEVLIST_REQUEST m_request;
    bool m_bForExport = false;
};
