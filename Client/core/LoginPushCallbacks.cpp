/*
 * Filters pushes from the platform and passes them on: alarms and host states as heap copies to
 * the main window, device states to the login's status thread. A push is dropped while its
 * receiver is null.
 */
#include "LoginPushCallbacks.h"

#include "MainWindowLink.h"
#include "ProcessOfflineDevThread.h"

#include <Ostrel/OstrelRecords.h>

#include <cstring>

void CALLBACK OnAlarmInfoCallback(_ALARM_INFO* alarm) {
    if (!alarm) return;
    // Bounded by the field size, so the comparison cannot read past an id that fills the field
    // without a terminator.
    if (std::strncmp(alarm->szDevId, kCheckerDeviceId, sizeof alarm->szDevId) == 0) return;
    // Read once into a local, so the checks and the call use the same pointer.
    MainWindowLink* link = g_pMainWindowLink;
    if (!link || !link->AcceptsAlarms()) return;
    auto* copy = new _ALARM_INFO();
    std::memcpy(copy, alarm, sizeof(_ALARM_INFO));
    link->PostAlarmInfo(copy);
}

void CALLBACK OnAlarmHostStatusCallback(_ALARMHOST_STATUS_INFO* status) {
    if (!status) return;
    MainWindowLink* link = g_pMainWindowLink;
    if (!link) return;
    auto* copy = new _ALARMHOST_STATUS_INFO();
    std::memcpy(copy, status, sizeof(_ALARMHOST_STATUS_INFO));
    link->PostAlarmHostStatus(copy);
}

void CALLBACK OnDevStatusCallback(char* devId, char*, int status, int flags) {
    MainWindowLink* link = g_pMainWindowLink;
    if (!link || link->IsClosing()) return;
    ProcessOfflineDevThread* thread = ProcessOfflineDevThread::LoginThread();
    if (!thread) return;
    thread->PushDevStatus(devId ? QString::fromUtf8(devId) : QString(), status, flags);
}
