#pragma once
// The device id every Norrim request carries.
#include "typedxml/TextConversions.h"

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
