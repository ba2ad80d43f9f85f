#pragma once
#include <QMap>
#include <QNetworkReply>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <vector>

class DownloadControl;
class QEventLoop;

// Cache path of a file of the update ("<program folder>/tmp/<relative path>") → its listed MD5.
using UpdateFileList = QMap<QString, QString>;

// The check thread behind the update window: fetches Update.xml into the program folder, counts
// the listed files whose installed copy differs, waits for the window's go-ahead, then fetches the
// differing files into the cache folder. It never touches a program file.
//
// The window writes m_bStop, m_bDownload and m_nDoneCount while the thread runs; it reads
// m_updateFiles only after the last progress tick, when the thread waits in its event loop.
class QCheckUpdateThrd : public QThread {
    Q_OBJECT
public:
    enum FailureReason { DownloadFailure = 1, ChecksumMismatch = 2 };

    QCheckUpdateThrd(const QString& strUrl, QObject* parent = nullptr);
    ~QCheckUpdateThrd() override;

    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDownload{false};
    UpdateFileList m_updateFiles;
    std::atomic<int> m_nDoneCount{0};
    QString m_strUrl;

signals:
    // First after counting (files that differ), then after the go-ahead (files of the update).
    void SetDownloadTotalSignal(int nTotal, QString strVersion);
    // One per file of the update present in the cache folder with its listed MD5.
    void UpdateDownloadProgress(int nPos);
    // The update list could not be fetched.
    void ErrorSignal(QNetworkReply::NetworkError code);
    // A file of the update did not arrive whole or with its listed MD5: the update cannot go on.
    void DownloadFailedSignal(QString strRelativePath, int nReason);
    // Listed paths that the updater refused to write (outside the version folder, escaping it).
    void RejectedPathsSignal(QStringList paths);

public slots:
    // The count pass, on the worker thread, once the update list's download has ended.
    void UpdateXmlFileDownloadFinishedSlot(bool bSuccess);

protected:
    void run() override;

private:
    struct Fetch {
        QUrl url;
        QString md5;
        QString cachePath;
        QString relativePath;
    };
    void BuildAndFetch(QEventLoop& loop);
    void FileDone(const Fetch& fetch, bool bSuccess);

    std::vector<DownloadControl*> m_fileControls;  // the current pass's downloads, worker thread only
    bool m_bFailed = false;
    int m_nTotal = 0;
};
