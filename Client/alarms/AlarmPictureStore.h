#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

// Where a downloaded alarm picture is kept: "<program folder>/Download/Alarm/Images/<name>", the
// name being the last path segment of the picture's address. The address comes from the
// platform, so the name is checked before it becomes part of a path: only http and https
// addresses, and the segment, once decoded, is refused when it is empty, "." or "..", or holds
// a separator or a control character. The file therefore never lands outside that folder.
namespace AlarmPictureStore {

QString Folder();
// The file name for the address; false (name empty) when the address or its name is refused.
bool FileName(const QUrl& address, QString* name);

enum class SaveResult { Saved, RefusedName, NoFolder, WriteFailed };
// Writes the bytes as the picture of the address, replacing a file of that name whole (a write
// that fails leaves the old file untouched). *path is the file's path when a name was found.
SaveResult Save(const QUrl& address, const QByteArray& bytes, QString* path, QString* error);

}  // namespace AlarmPictureStore
