#pragma once
#include <QString>

// The MD5 digest (RFC 1321) of a file's contents as 32 lower-case hexadecimal digits. Empty text
// when the path is empty or names nothing; the digest of empty contents when the path exists but
// cannot be read (a folder, a file without read access).
QString FileMd5(const QString& path);
