#pragma once
// Window classes: a name with the class style (CS_DBLCLKS: double clicks are reported), the
// background brush that default erasing paints, and the cursor. The control classes are built in;
// libraries register their own. Names compare without regard to case, as the system's do.
#include "platform/mfc/WinDefs.h"

// FALSE when a class of that name exists already (its first registration stays).
TARSEL_EXPORT BOOL RegisterClass(const WNDCLASS* windowClass);
TARSEL_EXPORT BOOL UnregisterClass(LPCTSTR name, HINSTANCE instance);
TARSEL_EXPORT BOOL GetClassInfo(HINSTANCE instance, LPCTSTR name, WNDCLASS* out);
TARSEL_EXPORT BOOL AfxRegisterClass(WNDCLASS* windowClass);
// The module handle that registrations carry (one per process here).
TARSEL_EXPORT HINSTANCE AfxGetInstanceHandle();
