#include "FileMd5.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

QString FileMd5(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile file(path);
    // Read in blocks: program files of a hundred megabytes need not sit in memory whole.
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}
