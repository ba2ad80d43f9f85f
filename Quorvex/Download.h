#pragma once
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>

#include <atomic>

class DownloadControl;
class QFile;

// Set by the update window to stop every running part download; read by the parts on every
// progress report and by their controls every 100 ms.
extern std::atomic<bool> g_bStopDownload;

// One ranged part of a file: a GET with "Range: Bytes=<first>-<last>" over the part's own
// connection, written at the part's offset in the control's file as the bytes arrive. A part
// succeeds only when the server answered the range it asked for (206 with a Content-Range that
// starts at its first byte and covers it) and the whole announced body arrived and was written.
// A 200 (the server ignores ranges) makes one part the writer of the whole body from offset 0
// and the others stand down. Lives on the thread of its control.
class Download : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Succeeded, Failed, StoodDown };

    Download(int nPart, DownloadControl* parent);
    ~Download() override;

    // withRange false sends a plain GET (a file whose size is unknown or 0). A null file makes the
    // part do nothing.
    void Start(const QUrl& url, QFile* pFile, qint64 nStart, qint64 nEnd, bool withRange = true);
    // Ends a running part without an error report of its own: a sibling failed, a sibling writes
    // the whole body, or the download was stopped.
    void StandDown(Outcome outcome);

    Outcome GetOutcome() const { return m_outcome; }
    bool WritesWholeBody() const { return m_bWholeBody; }
    qint64 Written() const { return m_nWritten; }
    int PartNumber() const { return m_nPart; }

signals:
    void DownloadFinished();
    void ErrorSignal(QNetworkReply::NetworkError code);

private slots:
    void FinishedSlot();
    void HttpReadyRead();
    void DownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void Error(QNetworkReply::NetworkError code);

private:
    bool CheckResponseHead();
    void Fail(QNetworkReply::NetworkError code, const char* why);

    QNetworkAccessManager m_manager; // unless the control shares one
    QNetworkReply* m_pReply = nullptr;
    QFile* m_pFile = nullptr;
    int m_nPart = 0;
    qint64 m_nWritten = 0;
    qint64 m_nStart = 0;
    qint64 m_nEnd = 0;

    DownloadControl* m_pControl = nullptr;
    bool m_bWithRange = true;
    bool m_bHeadChecked = false;
    bool m_bWholeBody = false;
    qint64 m_nBodyOffset = 0;     // file offset of the body's first byte
    qint64 m_nBodyLength = -1;    // announced body length; -1 when not announced
    Outcome m_outcome = Outcome::Running;
    bool m_bErrorReported = false;
};
