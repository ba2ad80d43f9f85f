#pragma once
// Norrim: the device-parameter dialog library. Client calls INIT_SetLangFile, then
// INIT_VelmarDialog, on its GUI thread; the call returns when the dialogs close (they run modally
// on the caller's thread, blocking input to the caller's other windows meanwhile). Norrim starts
// no threads.
#include "platform/WinTypes.h"

#define NORRIM_API TARSEL_EXPORT
// The exports were declared with the callee-cleans convention; there is one convention here.
#define NORRIM_CALL

extern "C" {

// 1 chooses the English texts ("langs/rz_english" beside the library), anything else the
// Chinese ones ("langs/rz_chinese").
NORRIM_API void NORRIM_CALL INIT_SetLangFile(int language);

// Opens the parameter dialogs of a device (device id in the ANSI code page, the device's 32-bit
// information word): alarm hosts (type text beginning "60", "62" or "82") go to Zeltara; mode -1
// opens the smart-switch dialog, any other mode the parameter menu. Returns when they close; a
// call made while Norrim's dialogs are open, or from another thread, does nothing.
NORRIM_API void NORRIM_CALL INIT_VelmarDialog(char* devId, int mode, int devInfo);

}  // extern "C"
