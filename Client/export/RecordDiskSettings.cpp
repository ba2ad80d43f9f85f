/*
 * Converts between the fixed-size drive entries of a configuration record and Qt string lists, in
 * the local 8-bit encoding both ways, compares two such lists, and turns a drive's free bytes into
 * whole GiB.
 */
#include "RecordDiskSettings.h"

#include "platform/DriveTable.h"

#include <QDebug>

#include <cstring>

namespace RecordDiskSettings {

namespace {
constexpr int kEntries = static_cast<int>(sizeof(_RECORDDISKINFO::szDrives) / sizeof(_RECORDDISKINFO::szDrives[0]));
constexpr size_t kEntryBytes = sizeof(_RECORDDISKINFO::szDrives[0]);
}  // namespace

QStringList ConfiguredDrives(const _RECORDDISKINFO& info) {
    QStringList names;
    for (const auto& entry : info.szDrives) {
        // The scan stops at the entry's size, so a name that fills the entry without a NUL does
        // not run into the next one.
        const size_t length = strnlen(entry, kEntryBytes);
        if (length > 0)
            names << QString::fromLocal8Bit(entry, static_cast<qsizetype>(length));
    }
    return names;
}

bool DrivesChanged(const QStringList& ticked, const QStringList& configured) {
    if (ticked.size() != configured.size())
        return true;
    for (const QString& name : ticked) {
        if (!configured.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

_RECORDDISKINFO WithDrives(const _RECORDDISKINFO& info, const QStringList& names) {
    _RECORDDISKINFO written = info;
    std::memset(written.szDrives, 0, sizeof written.szDrives);
    for (int i = 0; i < names.size() && i < kEntries; ++i) {
        // The cut comes after the encoding because the limit counts bytes, not characters; the
        // byte left over stays zero from the memset and ends the name.
        const QByteArray bytes = names.at(i).toLocal8Bit().left(static_cast<qsizetype>(kEntryBytes) - 1);
        std::memcpy(written.szDrives[i], bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    return written;
}

quint64 GetDriveFreeGB(const platform::DriveTable& drives, const QString& rootPath) {
    uint64_t freeBytes = 0;
    if (!drives.freeBytes || !drives.freeBytes(rootPath.toStdString(), &freeBytes)) {
        qDebug() << "ERROR: Call to GetDiskFreeSpaceEx() failed.";
        return 0;
    }
    // 1610612736 bytes, which is 1.5 GiB, give 1.
    return freeBytes >> 30;
}

}  // namespace RecordDiskSettings
