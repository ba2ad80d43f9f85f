/*
 * Fetches one part of a file over HTTP and writes it straight to its place in a file shared with
 * the other parts. Start sends the request; the first data, or the end of an empty reply, has the
 * response head checked, which fixes where the body goes and how long it must be. m_outcome leaves
 * Running once and the first verdict stands, so it is set before any abort. Success, failure and
 * standing down all end in FinishedSlot, which lets go of the reply and emits DownloadFinished.
 */
#include "Download.h"

#include "DownloadControl.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

// Looked at in DownloadProgress, so a stop takes effect at a part's next progress signal.
std::atomic<bool> g_bStopDownload{false};

// The progress lines of the parts, one per arriving chunk: "quorvex.download.progress.debug=false"
// in QT_LOGGING_RULES silences them alone.
Q_LOGGING_CATEGORY(lcProgress, "quorvex.download.progress")

namespace {
// pwrite keeps each part's offset to itself: parts share the file without sharing a position.
bool WriteAt(int fd, const char* data, qint64 size, qint64 offset) {
    // pwrite may take fewer bytes than given: if it takes 4096 of 10000 at offset 500, the loop
    // goes on with 5904 at offset 4596.
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin without getting on.
        if (n <= 0) return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}
} // namespace

Download::Download(int nPart, DownloadControl* parent) : QObject(parent), m_nPart(nPart), m_pControl(parent) {}

Download::~Download() {
    if (m_pReply) {
        // abort emits signals at once; without the disconnect they would call slots of an object
        // being destroyed.
        m_pReply->disconnect(this);
        m_pReply->abort();
        delete m_pReply;
    }
}

// Both range ends are inclusive: 1000 to 1999 asks for 1000 bytes. The file must stay open until
// DownloadFinished, and a null file starts nothing and emits nothing. m_outcome and m_bHeadChecked
// are not reset here, so a part that has run cannot simply be started again.
void Download::Start(const QUrl& url, QFile* pFile, qint64 nStart, qint64 nEnd, bool withRange) {
    if (!pFile) return;
    m_pFile = pFile;
    m_nStart = nStart;
    m_nEnd = nEnd;
    m_nWritten = 0;
    m_bWithRange = withRange;
    QNetworkRequest request(url);
    if (withRange)
        request.setRawHeader("Range", QString::asprintf("Bytes=%lld-%lld", static_cast<long long>(nStart),
                                                        static_cast<long long>(nEnd)).toLatin1());
    // The bytes must arrive as stored: a compressed body would not match the ranges or the MD5.
    request.setRawHeader("Accept-Encoding", "identity");
    // Limits the time without any transfer, not the length of the whole download.
    request.setTransferTimeout(DownloadControl::InactivityTimeout());
    qDebug().noquote() << "Part" << m_nPart << "start download";
    QNetworkAccessManager* shared = m_pControl ? m_pControl->SharedManager() : nullptr;
    m_pReply = (shared ? *shared : m_manager).get(request);
    connect(m_pReply, &QNetworkReply::finished, this, &Download::FinishedSlot);
    connect(m_pReply, &QNetworkReply::readyRead, this, &Download::HttpReadyRead);
    connect(m_pReply, &QNetworkReply::downloadProgress, this, &Download::DownloadProgress);
    connect(m_pReply, &QNetworkReply::errorOccurred, this, &Download::Error);
}

// Ends the part without an ErrorSignal: abort reports a cancel error, but Error ignores it because
// the outcome is already set. DownloadFinished still follows.
void Download::StandDown(Outcome outcome) {
    if (m_outcome != Outcome::Running) return;
    m_outcome = outcome;
    if (m_pReply) m_pReply->abort();
}

void Download::Fail(QNetworkReply::NetworkError code, const char* why) {
    if (m_outcome != Outcome::Running) return;
    qWarning().noquote() << "Part" << m_nPart << "failed:" << why;
    // Set before abort, so that the cancel error it raises cannot replace the code reported here.
    m_outcome = Outcome::Failed;
    if (!m_bErrorReported) {
        m_bErrorReported = true;
        emit ErrorSignal(code);
    }
    if (m_pReply) m_pReply->abort();
}

// True when the body is to be written. m_nBodyLength then holds the expected byte count, or -1 if
// the server gave none; -2 marks an error status.
bool Download::CheckResponseHead() {
    m_bHeadChecked = true;
    const int status = m_pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        // The reply reports its own error (404 and the like); its body is not the file.
        m_nBodyLength = -2;
        return false;
    }
    if (status == 206 && m_bWithRange) {
        static const QRegularExpression contentRange(QStringLiteral("^\\s*bytes\\s+(\\d+)-(\\d+)/(\\d+)\\s*$"),
                                                     QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = contentRange.match(QString::fromLatin1(m_pReply->rawHeader("Content-Range")));
        if (!match.hasMatch()) {
            Fail(QNetworkReply::ProtocolFailure, "206 without a usable Content-Range");
            return false;
        }
        const qint64 first = match.captured(1).toLongLong();
        const qint64 last = match.captured(2).toLongLong();
        const qint64 total = match.captured(3).toLongLong();
        // The last part asks for one byte past the end; the server answers up to the last byte.
        const qint64 wanted = std::min(m_nEnd, total - 1);
        if (first != m_nStart || last < first || last < wanted) {
            Fail(QNetworkReply::ProtocolFailure, "206 for another range than the one asked");
            return false;
        }
        if (!m_pControl->ExpectsTotal(total)) {
            Fail(QNetworkReply::ProtocolFailure, "the file's size changed since it was probed");
            return false;
        }
        m_nBodyOffset = first;
        m_nBodyLength = last - first + 1;
        return true;
    }
    // A 200 answer to a range request carries the whole file, so several parts could each receive
    // all of it. The part that gets the claim writes it from offset 0 and the others stand down.
    // Status 0 means a reply without an HTTP status, accepted only when no range was asked.
    if (status == 200 || (status == 0 && !m_bWithRange)) {
        if (!m_pControl->ClaimWholeBody(this)) {
            StandDown(Outcome::StoodDown);
            return false;
        }
        m_bWholeBody = true;
        m_nBodyOffset = 0;
        bool known = false;
        const qint64 length = m_pReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        m_nBodyLength = known ? length : -1;
        return true;
    }
    Fail(QNetworkReply::ProtocolFailure, "unexpected answer status");
    return false;
}

void Download::HttpReadyRead() {
    if (!m_pReply) return;
    if (!m_bHeadChecked && !CheckResponseHead()) {
        // Checked again because a refusal aborts the reply, and FinishedSlot may already have
        // cleared m_pReply.
        if (m_pReply) m_pReply->readAll();
        return;
    }
    if (m_outcome != Outcome::Running || !m_pFile || m_nBodyLength == -2) {
        m_pReply->readAll();
        return;
    }
    const int fd = m_pFile->handle();
    // readAll hands over the reply's buffered chunks without copying them once more.
    while (m_pReply && m_pReply->bytesAvailable() > 0) {
        const QByteArray chunk = m_pReply->readAll();
        if (chunk.isEmpty()) break;
        // Tested before writing, so surplus bytes cannot run into the next part's region. With 240
        // of 250 bytes written, a chunk of 20 is refused whole.
        if (m_nBodyLength >= 0 && m_nWritten + chunk.size() > m_nBodyLength) {
            Fail(QNetworkReply::ProtocolFailure, "more bytes than announced");
            return;
        }
        if (fd < 0 || !WriteAt(fd, chunk.constData(), chunk.size(), m_nBodyOffset + m_nWritten)) {
            Fail(QNetworkReply::UnknownContentError, "the local file could not be written");
            return;
        }
        m_nWritten += chunk.size();
    }
}

void Download::DownloadProgress(qint64 bytesReceived, qint64 bytesTotal) {
    if (g_bStopDownload) {
        // Reported as the cancel error, like any other stop.
        if (m_pReply) m_pReply->abort();
        return;
    }
    if (m_pFile && lcProgress().isDebugEnabled())
        qCDebug(lcProgress).noquote() << QFileInfo(m_pFile->fileName()).fileName() + "[" << bytesReceived << "|"
                                      << bytesTotal << "]";
}

// Reached from the reply's error signal and from FinishedSlot. m_bErrorReported keeps it to one
// ErrorSignal per part.
void Download::Error(QNetworkReply::NetworkError code) {
    if (m_outcome != Outcome::Running) return;
    qDebug() << "Part" << m_nPart << code;
    m_outcome = Outcome::Failed;
    if (!m_bErrorReported) {
        m_bErrorReported = true;
        emit ErrorSignal(code);
    }
}

void Download::FinishedSlot() {
    if (!m_pReply) return;
    QNetworkReply* reply = m_pReply;
    // An empty body brings no readyRead, so its head is still unchecked here. A 200 with
    // Content-Length 0 then succeeds, as 0 bytes written match 0 expected.
    if (m_outcome == Outcome::Running && !m_bHeadChecked) CheckResponseHead();
    if (m_outcome == Outcome::Running) {
        if (reply->error() != QNetworkReply::NoError) {
            Error(reply->error());
        } else if (m_nBodyLength == -2) {
            Fail(QNetworkReply::ProtocolFailure, "error status without an error");
        } else if (m_nBodyLength >= 0 && m_nWritten != m_nBodyLength) {
            Fail(QNetworkReply::ProtocolFailure, "body cut short");
        } else {
            m_outcome = Outcome::Succeeded;
        }
    }
    if (m_pFile) {
        // This is the size of the shared file, not of this part, and it only chooses the log line.
        if (QFileInfo(m_pFile->fileName()).size() == 0)
            qDebug() << "Nothing be downloaded.";
        else
            qDebug().noquote() << QString::fromUtf8("finished, 请对文件md5进行校验！！");
    }
    // Cleared before the signal below, so later calls see no active reply. The reply goes through
    // deleteLater because this slot may be running inside one of its own signals.
    m_pReply = nullptr;
    m_pFile = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    qDebug().noquote() << "Part" << m_nPart << "download finished";
    // Says only that the part has ended, whatever the outcome.
    emit DownloadFinished();
}
