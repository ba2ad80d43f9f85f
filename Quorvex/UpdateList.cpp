/*
 * Turns the XML of an update list into accepted items and refused paths. The reader gathers size,
 * path and md5 as they come, in whatever order, and closes an item when the last of the three is
 * there. Each path is then decoded and checked against the root's version, which is why the root
 * has to be read before the items. A version equal to the installed one ends the reading at once.
 */
#include "UpdateList.h"

#include "UpdatePath.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

UpdateList ReadUpdateList(QIODevice& device, const QString& installedVersion) {
    UpdateList list;
    list.opened = true;
    QXmlStreamReader reader(&device);
    bool sizeRead = false;
    qint64 size = 0;
    QString path;
    QString md5;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError()) break;
        if (!reader.isStartElement()) continue;
        const auto name = reader.name();
        if (name == QLatin1String("root")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.hasAttribute("version")) {
                list.version = attributes.value("version").toString();
                // Nothing is to be fetched for an equal version, so the result carries the version
                // and the flag but no items.
                if (list.version == installedVersion) {
                    list.sameAsInstalled = true;
                    list.items.clear();
                    list.rejectedPaths.clear();
                    return list;
                }
            }
        } else if (name == QLatin1String("size")) {
            bool ok = false;
            size = reader.readElementText().trimmed().toLongLong(&ok);
            // Zero is a valid size, so a separate flag, not the number, tells whether one was
            // read.
            sizeRead = ok && size >= 0;
        } else if (name == QLatin1String("path")) {
            path = reader.readElementText();
        } else if (name == QLatin1String("md5")) {
            md5 = reader.readElementText();
        }
        if (!sizeRead || path.isEmpty() || md5.isEmpty()) continue;

        const QString decoded = DecodeUpdatePath(path);
        const std::optional<QString> relative = ListedRelativePath(decoded, list.version);
        if (!relative) {
            qWarning() << "update list path refused:" << decoded;
            // A refused path does not stop the reading; the entries after it still count.
            list.rejectedPaths << decoded;
        } else if (*relative != QLatin1String("Update.xml")) {
            list.items.append(UpdateListItem{size, decoded, *relative, md5});
        }
        // Without this reset the next size element would complete an item with the previous path
        // and md5.
        sizeRead = false;
        size = 0;
        path.clear();
        md5.clear();
    }
    return list;
}

UpdateList ReadUpdateListFile(const QString& path, const QString& installedVersion) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return UpdateList{};
    return ReadUpdateList(file, installedVersion);
}
