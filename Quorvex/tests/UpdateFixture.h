#pragma once
#include "QCreateUpdateXmlFileThread.h"
#include "TestFiles.h"
#include "UpdateServer.h"
#include "UpdaterPaths.h"

#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// An installed program folder, a newer release folder and the update server that publishes the
// release: "/Update.xml" written by the updater's own list writer, the files under
// "/Client/<version>/".
class UpdateFixture {
public:
    explicit UpdateFixture(const QString& version = "6.1.0.2") : m_version(version) {
        install = m_base.filePath("install");
        release = m_base.filePath("release");
        serverRoot = m_base.filePath("server");
        QDir().mkpath(install);
        QDir().mkpath(release);
        QDir().mkpath(serverRoot);
        Old("Option.ini", "[LocalBase]\nversion=6.0.0.0\n");
    }
    ~UpdateFixture() { UpdaterPaths::SetProgramFolderForTesting(QString()); }

    const QString& version() const { return m_version; }
    void Old(const QString& relative, const QByteArray& bytes) { testfiles::Write(install + "/" + relative, bytes); }
    void New(const QString& relative, const QByteArray& bytes) { testfiles::Write(release + "/" + relative, bytes); }

    // Writes the list, serves the release with the given server rules and points the installation
    // at the server. extraItems go into the served list before "</root>".
    bool Publish(const QStringList& rules = {}, const QByteArray& extraItems = {}) {
        if (!QCreateUpdateXmlFileThread::CreateUpdateXml(release, m_version)) return false;
        QDirIterator it(release, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(release).relativeFilePath(path);
            if (relative == "Update.xml") continue;
            if (!testfiles::Write(serverRoot + "/Client/" + m_version + "/" + relative, testfiles::Read(path)))
                return false;
        }
        QByteArray list = testfiles::Read(release + "/Update.xml");
        list.replace("</root>", extraItems + "</root>");
        if (!testfiles::Write(serverRoot + "/Update.xml", list)) return false;
        server = std::make_unique<UpdateServer>(serverRoot, rules);
        if (!server->ok()) return false;
        {
            QSettings config(install + "/ConfigInfo.ini", QSettings::IniFormat);
            config.setValue("UPDATE/URL", "127.0.0.1");
            config.setValue("UPDATE/PORT", server->port());
        }
        UpdaterPaths::SetProgramFolderForTesting(install);
        return true;
    }

    // The installation's files, leaving out what a check or an attempt writes by design.
    QMap<QString, QByteArray> Installed() const {
        return testfiles::Snapshot(install, {"tmp", "Update.xml", "temp.ini"});
    }

    QVariant Setting(const QString& file, const QString& key) const {
        return QSettings(install + "/" + file, QSettings::IniFormat).value(key);
    }

    QString install;
    QString release;
    QString serverRoot;
    std::unique_ptr<UpdateServer> server;

private:
    QTemporaryDir m_base;
    QString m_version;
};
