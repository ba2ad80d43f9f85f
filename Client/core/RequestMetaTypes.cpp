/*
 * Registers pending-request pointer types under the names by which queued connections look up a
 * signal's arguments.
 */
#include "RequestMetaTypes.h"

#include "CDelUserSendBuffer.h"
#include "CDevAHostStatusSendBuffer.h"
#include "CGroupListSendBuffer.h"
#include "CNormalSendBuffer.h"
#include "QGetChannelAnalogSendData.h"

#include <QMetaType>

void RegisterRequestMetaTypes() {
    // The class headers are included because Qt needs complete types to recognise pointers to
    // QObject subclasses, the flag that HeldObject in RequestTable tests.
    qRegisterMetaType<QSendToServerBuffer*>("QSendToServerBuffer*");
    qRegisterMetaType<CNormalSendBuffer*>("CNormalSendBuffer*");
    qRegisterMetaType<CGroupListSendBuffer*>("CGroupListSendBuffer*");
    qRegisterMetaType<CDevAHostStatusSendBuffer*>("CDevAHostStatusSendBuffer*");
    qRegisterMetaType<QGetChannelAnalogSendData*>("QGetChannelAnalogSendData*");
    qRegisterMetaType<CDelUserSendBuffer*>("CDelUserSendBuffer*");
}
