// Play requests as the operator program leaves them in the shared memory: any segment reads as a
// text up to its first zero byte, and any text is a request for one device and channel or none.
#include "PlayRequest.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The segment as an exact-size copy, so that a read past it is caught.
    const std::vector<char> segment(data, data + size);
    const QString text = play_request::SegmentText(segment.empty() ? nullptr : segment.data(), segment.size());
    QString deviceId;
    int channel = -1;
    if (!play_request::Parse(text, &deviceId, &channel)) return 0;
    if (deviceId.contains(QLatin1Char('_')) || !text.startsWith(deviceId + QLatin1Char('_'))) std::abort();
    return 0;
}
