/*
 * Also passes the view to the base as parent, tying a still pending request's lifetime to the
 * view's.
 */
#include "CUpdateDevChnnlInfoSendBuffer.h"

#include "QDevTreeView.h"

CUpdateDevChnnlInfoSendBuffer::CUpdateDevChnnlInfoSendBuffer(const QString& devId, QDevTreeView* view)
    : QSendToServerBuffer(view), m_strDevID(devId), m_pView(view) {}

CUpdateDevChnnlInfoSendBuffer::~CUpdateDevChnnlInfoSendBuffer() = default;
