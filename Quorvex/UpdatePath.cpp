/*
 * Translates paths to and from the coding used in update lists and checks where a decoded path may
 * lead. A listed path goes through DecodeUpdatePath, then ListedRelativePath, which strips the
 * version folder or refuses the path; JoinInside places the remainder below a real folder. The
 * functions work on text alone and never look at the disk.
 */
#include "UpdatePath.h"

#include <QByteArray>
#include <QDir>

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

QString EncodeUpdatePath(const QString& path) {
    if (path.isEmpty()) return QString();
    // Unreserved characters (letters, digits, "-._~") stay; every other byte becomes %XX.
    const QByteArray percent = path.toUtf8().toPercentEncoding();
    // For example "a b" becomes "a%20b" and then "6125323062".
    return QString::fromLatin1(percent.toHex());
}

QString DecodeUpdatePath(const QString& text) {
    const QByteArray latin = text.toLatin1();
    QByteArray percent;
    percent.reserve(latin.size() / 2);
    // Holds the first digit of a pair, or -1 between pairs; a single digit left at the end is
    // dropped.
    int high = -1;
    for (char c : latin) {
        const int value = HexValue(c);
        if (value < 0) continue;
        if (high < 0) {
            high = value;
        } else {
            percent.append(static_cast<char>(high * 16 + value));
            high = -1;
        }
    }
    QByteArray bytes;
    bytes.reserve(percent.size());
    for (int i = 0; i < percent.size(); ++i) {
        // A "%" without two hexadecimal digits after it is kept as an ordinary character.
        if (percent[i] == '%' && i + 2 < percent.size()) {
            const int h = HexValue(percent[i + 1]);
            const int l = HexValue(percent[i + 2]);
            if (h >= 0 && l >= 0) {
                bytes.append(static_cast<char>(h * 16 + l));
                i += 2;
                continue;
            }
        }
        bytes.append(percent[i]);
    }
    const int end = bytes.indexOf('\0');
    if (end >= 0) bytes.truncate(end);
    return QString::fromUtf8(bytes);
}

std::optional<QString> ListedRelativePath(const QString& decodedPath, const QString& version) {
    // The closing slash makes the version match whole: with version 6.1, "Client/6.1/bin/a" gives
    // "bin/a", while "Client/6.10/a" is refused.
    const QString prefix = version.isEmpty() ? QStringLiteral("Client/") : "Client/" + version + "/";
    if (!decodedPath.startsWith(prefix)) return std::nullopt;
    const QString rest = decodedPath.mid(prefix.size());
    if (rest.isEmpty()) return std::nullopt;
    // Splitting also yields empty segments, so a leading, doubled or closing slash in the
    // remainder refuses the path.
    for (const QString& segment : rest.split('/')) {
        if (segment.isEmpty() || segment == "." || segment == "..") return std::nullopt;
        if (segment.contains('\\') || segment.contains(':') || segment.contains(QChar(0))) return std::nullopt;
    }
    return rest;
}

QString JoinInside(const QString& folder, const QString& relativePath) {
    const QString base = QDir::cleanPath(folder);
    // The comparison needs the closing slash: from "/opt/app", the path "../app2/x" cleans to
    // "/opt/app2/x", which starts with "/opt/app" but not with "/opt/app/". The root folder "/"
    // already ends in one.
    const QString inside = base.endsWith('/') ? base : base + "/";
    const QString joined = QDir::cleanPath(inside + relativePath);
    if (relativePath.isEmpty() || !joined.startsWith(inside)) return QString();
    return joined;
}
