#pragma once
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>

// One file of an update list whose path the updater accepted (ListedRelativePath).
struct UpdateListItem {
    qint64 size = 0;
    QString decodedPath;   // Client/<version>/<relative path>
    QString relativePath;  // below the version folder: also below the program and cache folders
    QString md5;           // as listed
};

struct UpdateList {
    bool opened = false;
    QString version;                 // the root's version attribute; empty when it has none
    bool sameAsInstalled = false;    // the root's version equals the installed one: nothing to update
    QVector<UpdateListItem> items;   // in list order
    QStringList rejectedPaths;       // decoded paths that would leave the folder, or are malformed
};

// Reads an update list token by token until its end or its first error; what was read before an
// error counts. An item is complete once its size (a decimal number, 0 included), a non-empty path
// and a non-empty md5 have been read; the list's own file "Update.xml" at the top of the version
// folder is passed over.
UpdateList ReadUpdateList(QIODevice& device, const QString& installedVersion);
// The same from a file; opened is false when it cannot be read.
UpdateList ReadUpdateListFile(const QString& path, const QString& installedVersion);
