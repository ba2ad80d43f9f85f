/*
 * Creates the poll timer as a child, deleted with the request.
 */
#include "QSendToServerBuffer.h"

#include <QTimer>

QSendToServerBuffer::QSendToServerBuffer(QObject* parent) : QObject(parent), m_pTimer(new QTimer(this)) {}

QSendToServerBuffer::~QSendToServerBuffer() = default;
