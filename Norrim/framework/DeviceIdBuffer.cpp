/*
 * Converts a device id to the fixed ANSI field of a request; an empty or overlong id leaves the
 * field all zero and invalid.
 */
#include "DeviceIdBuffer.h"

#include "CNorrimApp.h"

#include <cstring>

DeviceIdBuffer::DeviceIdBuffer() { Fill(GetNorrimApp().m_strDeviceId); }

DeviceIdBuffer::DeviceIdBuffer(const CString& deviceId) { Fill(deviceId); }

void DeviceIdBuffer::Fill(const CString& deviceId) {
    std::memset(text_, 0, sizeof text_);
    const CStringA ansi = WideToAnsi(deviceId);
    valid_ = !ansi.IsEmpty() && size_t(ansi.GetLength()) < kSize;
    if (valid_) std::memcpy(text_, ansi.GetString(), size_t(ansi.GetLength()));
}
