#include "RecordField.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/TextCodec.h"

namespace record {
namespace {

// Length of the sequence that starts with lead, 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Returns the length of the valid UTF-8 text, or -1 when the text is not UTF-8. A sequence that
// is cut off by the end of the text is left out of the length.
long ValidUtf8Length(const unsigned char* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        const int len = SequenceLength(s[i]);
        if (len == 0)
            return -1;
        if (i + len > n) {
            for (size_t k = i + 1; k < n; ++k)
                if ((s[k] & 0xC0) != 0x80)
                    return -1;
            return static_cast<long>(i);
        }
        for (int k = 1; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return -1;
        if (len == 3) {
            const unsigned c = ((s[i] & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
                return -1;
        } else if (len == 4) {
            const unsigned c = ((s[i] & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12);
            if (c < 0x10000 || c > 0x10FFFF)
                return -1;
        }
        i += len;
    }
    return static_cast<long>(n);
}

}  // namespace

QString FieldText(const char* field, size_t width) {
    if (!field || width == 0)
        return QString();
    const size_t n = strnlen(field, width);
    const auto* bytes = reinterpret_cast<const unsigned char*>(field);
    const long utf8 = ValidUtf8Length(bytes, n);
    if (utf8 >= 0)
        return QString::fromUtf8(field, static_cast<int>(utf8));
    return QString::fromStdString(platform::GbkToUtf8(std::string(field, n)));
}

QString Text(const char* rec, size_t recordSize, size_t offset, size_t width) {
    if (!rec || offset >= recordSize)
        return QString();
    if (width > recordSize - offset)
        width = recordSize - offset;
    return FieldText(rec + offset, width);
}

QString DateText(int64_t secondsSince1970) {
    static const QLocale english(QLocale::English);
    return english.toString(QDateTime::fromSecsSinceEpoch(secondsSince1970),
                            QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString WithoutSign(const QString& text) {
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        return text.mid(1);
    return text;
}

QStringList SplitChannelNames(const QString& text) {
    return text.split(QStringLiteral("`'~0"), Qt::SkipEmptyParts);
}

void WriteText(char* field, size_t width, const QString& text) {
    if (!field || width == 0)
        return;
    const QByteArray utf8 = text.toUtf8();
    size_t n = std::min(static_cast<size_t>(utf8.size()), width - 1);
    // Back off to the first byte of a character that would be cut.
    while (n > 0 && n < static_cast<size_t>(utf8.size()) && (static_cast<uchar>(utf8.at(n)) & 0xC0) == 0x80)
        --n;
    std::memcpy(field, utf8.constData(), n);
    std::memset(field + n, 0, width - n);
}

}  // namespace record
