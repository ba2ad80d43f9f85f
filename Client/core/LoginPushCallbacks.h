#pragma once
#include "platform/WinTypes.h"

struct _ALARM_INFO;
struct _ALARMHOST_STATUS_INFO;

// The three push callbacks that the login registers with the platform; they run on library threads
// for as long as the login lasts and hand copies to the main window or the status thread.
void CALLBACK OnAlarmInfoCallback(_ALARM_INFO* alarm);
void CALLBACK OnAlarmHostStatusCallback(_ALARMHOST_STATUS_INFO* status);
void CALLBACK OnDevStatusCallback(char* devId, char* text, int status, int flags);

// Alarms of this device id are the platform's own line checks and never reach the operator.
constexpr const char* kCheckerDeviceId = "GeAChecker23872";
