#pragma once
#include <QString>
#include <QStringList>

#include "Ostrel/OstrelRecords.h"

namespace platform {
struct DriveTable;
}

// The drive part of the record-disk configuration: 26 entries of 6 bytes, each an 8-bit drive name
// such as "D:" ending with NUL, an empty entry all zero. The other fields are the record-file
// library's own and travel back unchanged.
namespace RecordDiskSettings {

// The non-empty entries in entry order, each up to its first NUL.
QStringList ConfiguredDrives(const _RECORDDISKINFO& info);

// Whether the ticked names differ from the configured ones: a ticked name that is not configured
// (letters compared without regard to case), or another number of names.
bool DrivesChanged(const QStringList& ticked, const QStringList& configured);

// A copy of info whose drive entries hold the names in order, the rest zero; at most 26 names of
// at most 5 bytes are kept.
_RECORDDISKINFO WithDrives(const _RECORDDISKINFO& info, const QStringList& names);

// Whole GiB free on the drive with that root path ("C:/"), fractions dropped; 0 when the free
// space cannot be read.
quint64 GetDriveFreeGB(const platform::DriveTable& drives, const QString& rootPath);

}  // namespace RecordDiskSettings
