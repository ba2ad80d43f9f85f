/*
 * Turns the raw bytes of a shared segment into text and splits that text into device id and
 * channel, leaving the outputs untouched when it refuses.
 */
#include "PlayRequest.h"

#include <QStringList>

#include <cstring>

namespace play_request {

QString SegmentText(const char* segment, size_t size) {
    if (!segment || size == 0) return QString();
    const auto* end = static_cast<const char*>(std::memchr(segment, 0, size));
    return QString::fromUtf8(segment, end ? end - segment : qsizetype(size));
}

bool Parse(const QString& text, QString* deviceId, int* channel) {
    if (text.size() < 3)
        return false;
    // Empty parts count: "_12" yields an empty id and 12, while "1_2_3" has three parts and fails.
    const QStringList parts = text.split(QLatin1Char('_'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 2)
        return false;
    *deviceId = parts[0];
    bool ok = false;
    const int number = parts[1].toInt(&ok, 10);
    *channel = ok ? number : 0;
    return true;
}

}  // namespace play_request
