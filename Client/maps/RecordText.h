#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstring>

#include "RecordField.h"

// Texts of the fixed fields of the area and zone records (UTF-8, NUL-ended).
namespace RecordText {

// Writes text into a field, cut on a character boundary so that the terminating zero byte fits.
template <size_t N>
void Copy(char (&field)[N], const QString& text) {
    QByteArray bytes = text.toUtf8();
    while (bytes.size() > int(N) - 1) {
        int cut = bytes.size() - 1;
        while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

template <size_t N>
QString Of(const char (&field)[N]) {
    return record::FieldText(field, N);
}

} // namespace RecordText
