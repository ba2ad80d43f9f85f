#pragma once
#include <QPointer>

#include "QSendToServerBuffer.h"

class QQueryLogWidget;

// What every pending query of the log page keeps besides its request record: the page its answers
// go to, whether it is a count or a page, and whether it feeds an export of all pages.
class QLogQuerySendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QLogQuerySendBuffer(QQueryLogWidget* owner, bool countOnly, bool forExport, QObject* parent);
    ~QLogQuerySendBuffer() override;

    QPointer<QQueryLogWidget> m_pOwner;
    bool m_bCountOnly;
    bool m_bForExport;
    // The list this page query fills (see QQueryLogWidget); a reset list does not take its rows.
    quint64 m_nListGeneration = 0;
};
