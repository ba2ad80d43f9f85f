#pragma once
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Bounded readers for the byte records that come from the platform. A text field may fill its
// whole width without a terminating zero and may hold UTF-8 or GBK; every reader stays inside the
// field and inside the record, and yields the readable part of whatever the field holds.
namespace record {

// Text of a field of at most width bytes: valid UTF-8 is taken as such (a sequence cut off by the
// field's end is dropped), anything else is read as GBK with undecodable bytes dropped.
QString FieldText(const char* field, size_t width);

// A field at offset inside a record of recordSize bytes; the parts outside the record read as
// empty or 0.
QString Text(const char* rec, size_t recordSize, size_t offset, size_t width);

template <typename T>
T Value(const char* rec, size_t recordSize, size_t offset) {
    T value{};
    if (rec && offset + sizeof(T) <= recordSize)
        std::memcpy(&value, rec + offset, sizeof(T));
    return value;
}

// Writes text as UTF-8 into a field of width bytes, the one way texts go into platform records:
// cut at a character boundary so that the terminating zero always fits, the rest zeroed.
void WriteText(char* field, size_t width, const QString& text);

template <size_t N>
void WriteText(char (&field)[N], const QString& text) {
    WriteText(field, N, text);
}

// Local time "yyyy-MM-dd hh:mm:ss" in the English locale.
QString DateText(int64_t secondsSince1970);

// A text without its leading "+" or "-".
QString WithoutSign(const QString& text);

// Channel names joined by the device record's separator; empty pieces are dropped.
QStringList SplitChannelNames(const QString& text);

}  // namespace record
