#pragma once
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

class Download;
class QFile;
class QNetworkAccessManager;

// Fetches one file over HTTP into a local file: a HEAD request finds its size, a file of 8 MiB or
// more is split into parts of 4 to 8 MiB fetched in parallel (Download), and FileDownloadFinished
// tells once whether the file arrived whole. Lives and runs on the thread that starts it.
class DownloadControl : public QObject {
    Q_OBJECT
public:
    // With a manager (the caller's, on this thread, outliving the control), the size probe and
    // every part send through it, so its HTTP thread and connections serve one control after
    // another; without one, the probe and each part have a manager of their own.
    explicit DownloadControl(QObject* parent = nullptr, QNetworkAccessManager* manager = nullptr);
    ~DownloadControl() override;

    // First and last byte of each part of a file of the given size: parts overlap by two bytes at
    // each seam and the last one ends at the size itself, one past the last byte (servers clamp
    // it). A size of 0 gives the single part 0-0.
    static QList<QPair<qint64, qint64>> PartBounds(qint64 nSize);

    // The Content-Length of a HEAD request; 0 when missing or when the request fails.
    qint64 GetFileSize(const QString& url);

    // The update list lands in the program folder under the URL's last segment; a program file
    // lands in the cache folder under its path below "http://<host>:<port>/Client/<version>/".
    void StartDownload(const QString& strUrl, qint64 nSize, bool bUpdateList, const QString& strVersion);
    // The same to a given local path (parent folders are made).
    void StartDownload(const QUrl& url, qint64 nSize, const QString& localPath);
    // Ends every running part; FileDownloadFinished(false) follows.
    void Abort();

    bool IsFinished() const { return m_bFinished; }
    // The caller's manager; null when it gave none.
    QNetworkAccessManager* SharedManager() const { return m_pManager; }
    QString LocalPath() const;

    // No byte for this long ends a request (milliseconds; 0: never). Applies to requests made after.
    static void SetInactivityTimeout(int milliseconds);
    static int InactivityTimeout();

    // A part answered 200: the first to ask writes the whole body; the others stand down.
    bool ClaimWholeBody(Download* part);
    // A 206 names the file's whole size: it must be the probed one, when one was probed.
    bool ExpectsTotal(qint64 total) const { return m_nFileSize <= 0 || total == m_nFileSize; }

signals:
    // Every part has finished and the file is closed. bSuccess: the file arrived whole.
    void FileDownloadFinished(bool bSuccess);
    void ErrorSignal(QNetworkReply::NetworkError code);

public slots:
    void SubPartFinished();
    void Error(QNetworkReply::NetworkError code);

private:
    void FailBeforeStart(QNetworkReply::NetworkError code, const char* why);
    void Finish();
    void StandDownOthers(Download* except);

    int m_nPartCount = 0;
    int m_nFinishedParts = 0;
    qint64 m_nFileSize = 0;
    QUrl m_url;
    std::unique_ptr<QFile> m_pFile;

    QList<QPointer<Download>> m_parts;
    QPointer<Download> m_pWholeBodyPart;
    int m_nSucceededParts = 0;
    bool m_bWholeBodyClaimed = false;
    bool m_bWholeBodyDone = false;
    qint64 m_nWholeBodyLength = 0;
    bool m_bFailed = false;
    bool m_bErrorReported = false;
    bool m_bStarted = false;
    bool m_bFinished = false;
    QTimer m_stopPoll;
    QNetworkAccessManager* m_pManager = nullptr;
};
