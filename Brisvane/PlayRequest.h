#pragma once
#include <QString>

#include <cstddef>

// A play request of the operator program as it arrives through the shared memory "QPICThread".
namespace play_request {

// The text of the segment: UTF-8 up to its first zero byte, or the whole segment without one.
QString SegmentText(const char* segment, size_t size);

// "<device id>_<channel>": false for a text of fewer than 3 characters or without exactly one '_';
// a channel that is not a decimal number reads as 0.
bool Parse(const QString& text, QString* deviceId, int* channel);

}  // namespace play_request
