/*
 * The owner is held through a QPointer, which becomes null if the page is destroyed first.
 */
#include "QLogQuerySendBuffer.h"

#include "QQueryLogWidget.h"

QLogQuerySendBuffer::QLogQuerySendBuffer(QQueryLogWidget* owner, bool countOnly, bool forExport, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner), m_bCountOnly(countOnly), m_bForExport(forExport) {}

QLogQuerySendBuffer::~QLogQuerySendBuffer() = default;
