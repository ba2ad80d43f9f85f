#pragma once
#include <QString>

#include <optional>

// The coding of paths in the update list: a path's UTF-8 bytes are percent-encoded and the
// resulting ASCII text is written as lower-case hexadecimal digits, two per character, so a
// listed path is plain [0-9a-f] whatever its characters.

// Empty for an empty path.
QString EncodeUpdatePath(const QString& path);
// Non-hexadecimal characters are skipped; the result ends at its first zero byte.
QString DecodeUpdatePath(const QString& text);

// The path below the version folder of a decoded listed path, or nothing when the path is not one
// the updater may write: it must start with exactly "Client/<version>/" ("Client/" when the list
// has no version), and the rest must be made of non-empty segments other than "." and ".." without
// backslash, ":" or NUL. Such a path always stays inside the folder it is joined to.
std::optional<QString> ListedRelativePath(const QString& decodedPath, const QString& version);

// folder + "/" + relativePath for a path accepted by ListedRelativePath; empty when the joined
// path would leave the folder (it cannot for an accepted path: a second line of defence).
QString JoinInside(const QString& folder, const QString& relativePath);
