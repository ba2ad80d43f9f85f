#pragma once
#include <QString>

#include <cstddef>
#include <cstdint>

#include "RecordField.h"

// How the export formatters turn record fields into cell texts. Every reader stays inside its
// field and its record.
namespace exportfield {

// A text field at offset of width bytes in record; it ends at its first NUL.
template <typename Record>
QString Text(const Record& record, size_t offset, size_t width) {
    return record::Text(reinterpret_cast<const char*>(&record), sizeof(Record), offset, width);
}

template <size_t N>
QString Text(const char (&field)[N]) {
    return record::FieldText(field, N);
}

// Seconds since 1970 as local "yyyy-MM-dd hh:mm:ss"; 0 gives an empty text.
inline QString Time(int64_t seconds) {
    return seconds == 0 ? QString() : record::DateText(seconds);
}

// Seconds since 1970 as local time, 0 included.
inline QString TimeWithEpoch(int64_t seconds) {
    return record::DateText(seconds);
}

// Like printf's %g: 6 significant digits, no trailing zeros.
inline QString Number(double value) {
    return QString::number(value, 'g', 6);
}

}  // namespace exportfield
