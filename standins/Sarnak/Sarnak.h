#pragma once
// Sarnak: the access-control module that the operator program starts with its main window and stops
// when the main window goes. The program ignores every result.
#include "platform/WinTypes.h"

#define SKAPI_CALL
#define SKAPI_API extern "C" TARSEL_EXPORT

// Returns 1 when the module was stopped and is now running, 0 when it was running already.
SKAPI_API int SKAPI_CALL SKAPI_Start();
// Returns 1 when the module was running and is now stopped, 0 when it was not running.
SKAPI_API int SKAPI_CALL SKAPI_Stop();
// 0 Chinese, any other value English. Kept across start and stop. Returns 1.
SKAPI_API int SKAPI_CALL SKAPI_SetSystemLanguage(int language);
