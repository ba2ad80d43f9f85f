/*
 * Holds the data of one channel rename request; the constructor only stores its arguments, and the
 * base class gets just the parent.
 */
#include "QUpdateChnnlNameSendBuffer.h"

#include "QDiyEditWidget.h"

QUpdateChnnlNameSendBuffer::QUpdateChnnlNameSendBuffer(QDiyEditWidget* owner, const QString& devId, int channel,
                                                       const QString& name, CtreeitemData* row, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner), m_strDevID(devId), m_nChannel(channel), m_strName(name),
      m_pRow(row) {}

QUpdateChnnlNameSendBuffer::~QUpdateChnnlNameSendBuffer() = default;
