/*
 * Turns wide text into code-page or single-byte text, and back, for the fixed fields of requests.
 */
#include "TextConversions.h"

#include "CNorrimApp.h"

#include <cstring>

CStringA WideToAnsi(const CString& text) { return CStringA(WideToAnsiCodePage(text.str())); }

CString AnsiToWide(const char* text) { return text && *text ? CString(AnsiCodePageToWide(text)) : CString(); }

void CopyStringToField(void* field, size_t size, const CString& text) {
    if (!field) return;
    auto* out = static_cast<unsigned char*>(field);
    std::memset(out, 0, size);
    // Only the low byte is kept, so U+0141 is stored as 0x41. A text of size characters or more
    // fills the field and leaves no terminating zero.
    for (size_t i = 0; i < size && int(i) < text.GetLength(); ++i) out[i] = static_cast<unsigned char>(text[int(i)] & 0xFF);
}

DeviceIdBuffer::DeviceIdBuffer() { Fill(GetNorrimApp().m_strDeviceId); }

DeviceIdBuffer::DeviceIdBuffer(const CString& deviceId) { Fill(deviceId); }

void DeviceIdBuffer::Fill(const CString& deviceId) {
    std::memset(text_, 0, sizeof text_);
    const CStringA ansi = WideToAnsi(deviceId);
    // The strict comparison leaves at least one zero after the id; a refused id leaves the buffer
    // all zeros.
    valid_ = !ansi.IsEmpty() && size_t(ansi.GetLength()) < kSize;
    if (valid_) std::memcpy(text_, ansi.GetString(), size_t(ansi.GetLength()));
}
