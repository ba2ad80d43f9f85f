// The update-list reader with its path decoding and checking over arbitrary bytes: it must not
// crash, and no path it accepts may lead outside the folder it is joined to.
#include "UpdateList.h"
#include "UpdatePath.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>

#include <cstdint>
#include <cstdlib>

namespace {
const QString kFolder = QStringLiteral("/opt/tarsel");

void CheckAccepted(const QString& relative) {
    const QString joined = JoinInside(kFolder, relative);
    const QString cleaned = QDir::cleanPath(kFolder + "/" + relative);
    if (joined.isEmpty() || joined != cleaned || !cleaned.startsWith(kFolder + "/")) std::abort();
    for (const QString& segment : relative.split('/'))
        if (segment.isEmpty() || segment == "." || segment == ".." || segment.contains('\\') || segment.contains(':') ||
            segment.contains(QChar(0)))
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 100 * 1024) return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const UpdateList list = ReadUpdateList(buffer, QStringLiteral("6.0.0"));
    for (const UpdateListItem& item : list.items) CheckAccepted(item.relativePath);

    // The same bytes as one listed path, under a version and without one.
    const QString decoded = DecodeUpdatePath(QString::fromLatin1(bytes));
    for (const QString& version : {QStringLiteral("6.1.0.2"), QString()})
        if (const std::optional<QString> relative = ListedRelativePath(decoded, version)) CheckAccepted(*relative);
    return 0;
}
