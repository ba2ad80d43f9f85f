#pragma once
#include <QFileInfoList>
#include <QString>
#include <QThread>

// Writes "<program folder>/Update.xml" for a version on its own thread: one line per file of the
// program folder, with its size, its path on the update server (Client/<version>/..., coded with
// EncodeUpdatePath) and its MD5.
class QCreateUpdateXmlFileThread : public QThread {
    Q_OBJECT
public:
    explicit QCreateUpdateXmlFileThread(const QString& strVersion, QObject* parent = nullptr);

    // True once the list was written whole; false for an empty folder or a list that could not be
    // written, which then stays as it was.
    static bool CreateUpdateXml(const QString& programFolder, const QString& version);
    // The folder's files (no symbolic links, no hidden files) in the order the file system gives
    // them, then those of each subfolder, depth first. Linked and hidden folders are not entered.
    static QFileInfoList FindFiles(const QString& folder);

    bool Succeeded() const { return m_bSucceeded; }

protected:
    void run() override;

private:
    QString m_strVersion;
    bool m_bSucceeded = false;
};
