#pragma once
// Quillon: the maintenance module that the operator program starts with its main window and stops
// when the main window goes. Its two list dialogs are opened from the device tree on the GUI thread.
// The program ignores every result.
#include "platform/WinTypes.h"

#define QLAPI_CALL
#define QLAPI_API extern "C" TARSEL_EXPORT

// Returns 1 when the module was stopped and is now running, 0 when it was running already.
QLAPI_API int QLAPI_CALL QLAPI_Start();
// Returns 1 when the module was running and is now stopped, 0 when it was not running.
QLAPI_API int QLAPI_CALL QLAPI_Stop();
// 0 Chinese, any other value English; applies to the dialogs opened afterwards. Returns 1.
QLAPI_API int QLAPI_CALL QLAPI_SetSystemLanguage(int language);
// Shows the maintenance orders of one device (id as UTF-8 text) modally on the calling (GUI)
// thread. Returns 1 after the dialog closed, 0 when it could not be shown: module not running, no
// widget application, or no device id.
QLAPI_API int QLAPI_CALL QLAPI_MaintenaceListDialog(const char* devId);
// Shows the access-control list of the operator (account as UTF-8 text, user type) modally.
// Returns as QLAPI_MaintenaceListDialog does.
QLAPI_API int QLAPI_CALL QLAPI_AccessControlListDialog(const char* account, int userType);
