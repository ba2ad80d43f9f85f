#pragma once
// Sending a page's requests through Ostrel: every call builds the device id buffer of the open
// dialog, shows the wait cursor while Ostrel takes the request, and returns at once; the reply
// comes to the page window as WM_GETPARAM_VALUE (ParamMessages.h). Each returns false when nothing
// was sent: the device id does not fit its buffer, the frame or text is invalid or does not fit,
// or Ostrel did not take the request (it is not initialised); no callback follows then.
#include "ExtRequest.h"
#include "typedxml/TypedXmlRequest.h"

#include "Ostrel/OstrelCallbacks.h"

#include "platform/mfc/WindowApi.h"

// Reads the block of the type; the reply (the whole block) goes to page.
bool RequestParamBlock(HWND page, int type);
// Writes size bytes of the block of the type; the result shows as 300732 or 300733. The user value
// is handed back to the callback unchanged and not used.
bool SaveParamBlock(const void* block, size_t size, int type, void* user);
// The same with the page's own callback, for a result other than the standard texts (the user
// value is handed back unchanged).
bool SaveParamBlockWith(SetParamCallback callback, const void* block, size_t size, int type, void* user);
// A command that reads: the reply's body goes to page. The flag is 1 for the IP-camera search.
bool SendCommandRead(HWND page, const ExtRequest& frame, int flag = 0);
// The same with the page's own callback (the user value is the page window), for replies that the
// page hands on in another form.
bool SendCommandReadWith(ExtGetParamCallback callback, HWND page, const ExtRequest& frame, int flag = 0);
// A device command of the security and system pages (OnExtParamResult): the reply's body goes to
// page; a failure shows 300733.
bool SendDeviceCommand(HWND page, const ExtRequest& frame);
// A command that sets: the completion goes to page.
bool SendCommandSet(HWND page, const ExtRequest& frame);
// A typed XML request in a zeroed buffer of bufferSize bytes (2048 as a rule, 4096 for the
// smart-home device edit); the reply text goes to page with wParam 33.
bool SendTypedXml(HWND page, const TypedXmlRequest& request, size_t bufferSize = 2048);
// The same with the page's own callback (the user value is the page window).
bool SendTypedXmlWith(SmartControlCallback callback, HWND page, const TypedXmlRequest& request,
                      size_t bufferSize = 2048);
