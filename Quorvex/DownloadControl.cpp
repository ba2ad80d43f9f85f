/*
 * Downloads one file by cutting its byte range into parts that run side by side and write into one
 * shared open file. GetFileSize probes the length, StartDownload opens the local file and starts
 * the parts, and SubPartFinished counts their reports until Finish judges the result, closes the
 * file and announces it. A start that cannot go ahead leaves through FailBeforeStart and the same
 * Finish, so a waiting caller is told either way. A control serves one download, since m_bStarted
 * and m_bFinished are not cleared again.
 */
#include "DownloadControl.h"

#include "Download.h"
#include "UpdatePath.h"
#include "UpdaterPaths.h"
#include "UpdaterSettings.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {
constexpr qint64 kPartSize = 4194304;
std::atomic<int> s_inactivityTimeoutMs{30000};

// The built-in host is a placeholder under ".invalid", a name that never resolves: an installation
// without UPDATE/URL has no update server, and asking the resolver about it would only leak traffic.
bool IsPlaceholderHost(const QUrl& url) {
    return url.host().endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive);
}
} // namespace

DownloadControl::DownloadControl(QObject* parent, QNetworkAccessManager* manager)
    : QObject(parent), m_pFile(std::make_unique<QFile>()), m_pManager(manager) {
    m_stopPoll.setInterval(100);
    // A stalled part gets no progress report to notice a stop on.
    connect(&m_stopPoll, &QTimer::timeout, this, [this] {
        if (g_bStopDownload) Abort();
    });
}

DownloadControl::~DownloadControl() {
    // The parts write through m_pFile, so they go before the file is closed. Anything left to the
    // QObject base destructor would be deleted only after the members, when the file object is
    // gone.
    for (const QPointer<Download>& part : m_parts) delete part.data();
    m_pFile->close();
}

void DownloadControl::SetInactivityTimeout(int milliseconds) { s_inactivityTimeoutMs = milliseconds; }
int DownloadControl::InactivityTimeout() { return s_inactivityTimeoutMs; }

QList<QPair<qint64, qint64>> DownloadControl::PartBounds(qint64 nSize) {
    // 10,000,000 bytes give 10,000,000 / 4,194,304 = 2 parts: 0 to 5,000,000 and 4,999,999 to
    // 10,000,000. The division rounds down, so 8,388,607 bytes still make one part, and the
    // remainder is spread over the parts instead of forming a short last one.
    const qint64 parts = nSize > kPartSize ? nSize / kPartSize : 1;
    QList<QPair<qint64, qint64>> bounds;
    bounds.reserve(static_cast<int>(std::min<qint64>(parts, 1 << 20)));
    for (qint64 i = 0; i < parts; ++i) {
        // i * size can pass 64 bits for the largest sizes; the quotient cannot.
        const auto at = [&](qint64 k) { return static_cast<qint64>(static_cast<__int128>(k) * nSize / parts); };
        bounds.append({i == 0 ? 0 : at(i) - 1, at(i + 1)});
    }
    return bounds;
}

QString DownloadControl::LocalPath() const { return m_pFile->fileName(); }

qint64 DownloadControl::GetFileSize(const QString& url) {
    qDebug() << "Getting the file size...";
    if (IsPlaceholderHost(QUrl(url, QUrl::TolerantMode))) return 0;
    std::unique_ptr<QNetworkAccessManager> own;
    if (!m_pManager) own = std::make_unique<QNetworkAccessManager>();
    QNetworkAccessManager& manager = m_pManager ? *m_pManager : *own;
    QEventLoop loop;
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    // Asks for the file unencoded, so that Content-Length counts the bytes to be stored and not
    // those of a compressed form.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(InactivityTimeout());
    QNetworkReply* reply = manager.head(request);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop can end without a finished reply, as when the thread is told to quit, so the state
    // is checked again below and the size stays 0.
    if (!reply->isFinished()) loop.exec();
    qint64 size = 0;
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError) {
        bool ok = false;
        size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (!ok || size < 0) size = 0;
    }
    reply->disconnect();
    reply->abort();
    delete reply;
    qDebug() << "The file size is: " << size;
    return size;
}

void DownloadControl::StartDownload(const QString& strUrl, qint64 nSize, bool bUpdateList, const QString& strVersion) {
    const QUrl url(strUrl, QUrl::TolerantMode);
    QString localPath;
    if (bUpdateList) {
        const QString name = url.fileName(QUrl::FullyDecoded);
        localPath = JoinInside(UpdaterPaths::ProgramFolder(), name);
    } else {
        // With this prefix taken off, ".../Client/6.1.0/bin/a.dll" for version 6.1.0 becomes
        // "bin/a.dll" below the cache folder.
        const QString prefix = QString("http://%1:%2/Client/%3/")
                                   .arg(UpdaterSettings::UpdateHost())
                                   .arg(UpdaterSettings::UpdatePort())
                                   .arg(strVersion);
        QString relative = strUrl;
        relative.replace(prefix, QString());
        localPath = JoinInside(UpdaterPaths::CacheFolder(), relative);
    }
    if (localPath.isEmpty()) {
        m_url = url;
        FailBeforeStart(QNetworkReply::ProtocolFailure, "no local path inside the program folder");
        return;
    }
    StartDownload(url, nSize, localPath);
}

void DownloadControl::StartDownload(const QUrl& url, qint64 nSize, const QString& localPath) {
    if (m_bStarted) return;
    m_bStarted = true;
    m_nFinishedParts = 0;
    m_nSucceededParts = 0;
    m_url = url;
    m_nFileSize = nSize;
    const QList<QPair<qint64, qint64>> bounds = PartBounds(nSize);
    m_nPartCount = bounds.size();
    // Refused before the folder or file is touched, so a file already at the local path keeps its
    // contents.
    if (IsPlaceholderHost(url)) {
        FailBeforeStart(QNetworkReply::HostNotFoundError, "no update server is set");
        return;
    }

    const QFileInfo info(localPath);
    if (!info.isDir() && !QDir().mkpath(info.absolutePath())) {
        FailBeforeStart(QNetworkReply::UnknownContentError, "the local folder could not be made");
        return;
    }
    m_pFile->setFileName(localPath);
    // Truncating drops old bytes that would otherwise count in the size check in Finish.
    if (!m_pFile->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        FailBeforeStart(QNetworkReply::UnknownContentError, "the local file could not be opened");
        return;
    }
    qDebug().noquote() << "Start download file from" << url.toString();
    for (int i = 0; i < bounds.size(); ++i) {
        auto* part = new Download(i + 1, this);
        m_parts.append(part);
        connect(part, &Download::DownloadFinished, this, &DownloadControl::SubPartFinished);
        connect(part, &Download::DownloadFinished, part, &QObject::deleteLater);
        connect(part, &Download::ErrorSignal, this, &DownloadControl::Error);
        // A size of 0 is unknown or empty: a range would be refused (416) for an empty file.
        part->Start(m_url, m_pFile.get(), bounds[i].first, bounds[i].second, nSize > 0);
    }
    m_stopPoll.start();
}

void DownloadControl::Abort() {
    if (!m_bStarted || m_bFinished) return;
    // Set before the parts stand down: a part that then reports Failed finds the failure known,
    // and SubPartFinished does not stand the others down again.
    m_bFailed = true;
    const QList<QPointer<Download>> parts = m_parts;
    for (const QPointer<Download>& part : parts)
        if (part) part->StandDown(Download::Outcome::Failed);
}

// The pointer turns null once the winning part is deleted, so m_bWholeBodyClaimed keeps the fact
// for Finish. While that part lives, it may ask again and gets the same yes.
bool DownloadControl::ClaimWholeBody(Download* part) {
    if (!m_pWholeBodyPart) {
        m_pWholeBodyPart = part;
        m_bWholeBodyClaimed = true;
        StandDownOthers(part);
        return true;
    }
    return m_pWholeBodyPart == part;
}

void DownloadControl::StandDownOthers(Download* except) {
    const QList<QPointer<Download>> parts = m_parts;
    for (const QPointer<Download>& part : parts)
        if (part && part != except) part->StandDown(Download::Outcome::StoodDown);
}

void DownloadControl::FailBeforeStart(QNetworkReply::NetworkError code, const char* why) {
    qWarning().noquote() << "Download of" << m_url.toString() << "failed:" << why;
    m_bStarted = true;
    m_bFailed = true;
    // With no parts expected, Finish cannot report success. The error is emitted at once and the
    // finish signal is queued, so the error comes first and a caller may enter its event loop
    // after StartDownload returns.
    m_nPartCount = 0;
    Error(code);
    Finish();
}

void DownloadControl::SubPartFinished() {
    auto* part = qobject_cast<Download*>(sender());
    // Parts that stood down count here too. If part 2 of 3 fails, parts 1 and 3 stand down, and
    // the third report calls Finish.
    ++m_nFinishedParts;
    if (part) {
        if (part->GetOutcome() == Download::Outcome::Succeeded) {
            ++m_nSucceededParts;
            if (part->WritesWholeBody()) {
                m_bWholeBodyDone = true;
                m_nWholeBodyLength = part->Written();
            }
        } else if (part->GetOutcome() == Download::Outcome::Failed && !m_bFailed) {
            // One missing part spoils the file: the others need not go on.
            m_bFailed = true;
            StandDownOthers(part);
        }
    }
    if (m_nFinishedParts >= m_nPartCount) Finish();
}

void DownloadControl::Error(QNetworkReply::NetworkError code) {
    if (m_bErrorReported) return;
    m_bErrorReported = true;
    emit ErrorSignal(code);
}

void DownloadControl::Finish() {
    if (m_bFinished) return;
    m_bFinished = true;
    m_stopPoll.stop();
    bool ok = !m_bFailed && m_nPartCount > 0;
    // Ranged downloads need every part to succeed and, with a known size, a file of exactly that
    // length. When one part took the whole body, the others stood down, so its completion decides
    // instead of the count.
    if (ok && !m_bWholeBodyClaimed) {
        ok = m_nSucceededParts == m_nPartCount;
        if (ok && m_nFileSize > 0) ok = m_pFile->size() == m_nFileSize;
    } else if (ok) {
        // The whole body was written from offset 0; ranged bytes past its end are not the file's.
        ok = m_bWholeBodyDone && m_pFile->resize(m_nWholeBodyLength);
    }
    if (m_pFile->isOpen()) {
        m_pFile->close();
        if (m_pFile->error() != QFileDevice::NoError) ok = false;
    }
    // Told from the event loop, so a receiver may delete this control.
    QMetaObject::invokeMethod(
        this,
        [this, ok] {
            qDebug() << "Download finished";
            emit FileDownloadFinished(ok);
        },
        Qt::QueuedConnection);
}
