/*
 * Stores a downloaded picture under a file name derived from its address. Save runs in a fixed
 * order: derive and check the name, build the path, create the folder, then write through a
 * temporary file that replaces the target on commit. Each step that fails ends the save with its
 * own result.
 */
#include "AlarmPictureStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "ClientPaths.h"

namespace AlarmPictureStore {

QString Folder() { return ClientPaths::ProgramFolder() + QStringLiteral("/Download/Alarm/Images"); }

bool FileName(const QUrl& address, QString* name) {
    name->clear();
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    // The segment is cut from the encoded path, so an encoded "/" cannot split it differently.
    const QString encodedPath = address.path(QUrl::FullyEncoded);
    // For the path "/img/a%2Fb.jpg" the segment is "a%2Fb.jpg" and decodes to "a/b.jpg", which the
    // loop below refuses. Decoding first would have let "b.jpg" through. A path ending in "/"
    // gives an empty segment and is refused too.
    const QString segment = encodedPath.mid(encodedPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
    if (decoded.isEmpty() || decoded == QLatin1String(".") || decoded == QLatin1String(".."))
        return false;
    for (const QChar c : decoded) {
        // Bytes that are not valid UTF-8 decode to the replacement character, so such names are
        // refused.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return false;
    }
    *name = decoded;
    return true;
}

SaveResult Save(const QUrl& address, const QByteArray& bytes, QString* path, QString* error) {
    path->clear();
    error->clear();
    QString name;
    if (!FileName(address, &name))
        return SaveResult::RefusedName;
    const QString folder = Folder();
    const QString file = folder + QLatin1Char('/') + name;
    // The name holds no separator; the check keeps it so should the rule above ever change.
    if (QFileInfo(file).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return SaveResult::RefusedName;
    *path = file;
    if (!QDir().mkpath(folder)) {
        *error = folder;
        return SaveResult::NoFolder;
    }
    QSaveFile out(file);
    // Leaving before commit() discards the temporary file. A short write counts as a failure, so a
    // truncated picture never replaces a complete one.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        *error = out.errorString();
        return SaveResult::WriteFailed;
    }
    return SaveResult::Saved;
}

}  // namespace AlarmPictureStore
