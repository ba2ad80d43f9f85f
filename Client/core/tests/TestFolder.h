/*
 * Gives a test its own temporary directory, makes it the client's program folder while the object
 * lives, and reads and writes files in it.
 */
#pragma once
#include "ClientPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A scratch program folder for one test: Option.ini, pages and langs/ live here.
class TestFolder {
public:
    TestFolder() { ClientPaths::SetProgramFolderForTesting(m_dir.path()); }
    // Runs before m_dir is destroyed, so the folder is unset before its directory is deleted.
    ~TestFolder() { ClientPaths::SetProgramFolderForTesting(QString()); }

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.path() + "/" + name; }

    void write(const QString& name, const QByteArray& content) const {
        // Creates missing parents, so "langs/a.ini" needs no preparation.
        QDir(m_dir.path()).mkpath(QFileInfo(file(name)).path());
        QFile out(file(name));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(content);
    }
    QByteArray read(const QString& name) const {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
