/*
 * Keeps the dialog pointer without owning it, for callbacks to use.
 */
#include "QLoginSendBuffer.h"

QLoginSendBuffer::QLoginSendBuffer(QLoginWidget* owner, QObject* parent)
    : QSendToServerBuffer(parent), m_pLoginWidget(owner) {}
