#pragma once
// The text conversions every Norrim call needs: the dialogs' wide text to and from the ANSI code
// page (GBK) of the device ids and block text fields, and the device id buffer of requests.
#include "platform/mfc/CString.h"

#include <cstddef>

// ANSI text of a wide text; characters the code page lacks are dropped.
CStringA WideToAnsi(const CString& text);
// Wide text of ANSI text; an empty or null text gives an empty one.
CString AnsiToWide(const char* text);
// Zero-fills the field, then stores the first characters of the text, at most size of them, one
// byte each (the low byte of the character: for ASCII digits and letters).
void CopyStringToField(void* field, size_t size, const CString& text);

// The device id of the open dialog as every request carries it: a zero-filled 50-byte buffer with
// at most 49 bytes of ANSI text. An id that does not fit is refused (Valid() false) and the request
// is not sent: a cut id would name another device.
class DeviceIdBuffer {
public:
    static constexpr size_t kSize = 50;
    DeviceIdBuffer();  // the device of the open dialog (CNorrimApp)
    explicit DeviceIdBuffer(const CString& deviceId);
    bool Valid() const { return valid_; }
    char* Get() { return text_; }
    const char* Get() const { return text_; }

private:
    void Fill(const CString& deviceId);
    char text_[kSize];
    bool valid_ = false;
};
