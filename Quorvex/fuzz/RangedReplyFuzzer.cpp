// Any answer of the update server to a ranged part, and to the size probe before it: the status,
// Content-Range and Content-Length are read and the body written, and the download must end, never
// crash or write more than the server sent. The input's first byte gives the size asked for (modulo
// 64, 0: unknown, a plain GET) and with 0x40 the size is probed first; the rest is the server's
// answer to every request. An input whose length is a multiple of 64 travels through a local server
// and Qt's own HTTP reader; any other is read in memory the way that reader reads it, at a fraction
// of the cost of a connection and two threads' hand-offs per request.
#include "DownloadControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzFlags.h"

namespace {

QByteArray g_answer;
bool g_overNetwork = false;
QTcpServer* g_server = nullptr;
QTemporaryDir* g_folder = nullptr;
// One manager for many inputs, so that its HTTP thread is started once, not for every input; made
// anew now and then, so that what it keeps (cookies, connections) stays small.
QNetworkAccessManager* g_manager = nullptr;
constexpr unsigned kInputsPerManager = 256;

// Answers each request, once its head is in, with the input and closes.
void Serve() {
    while (QTcpSocket* socket = g_server->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            if (!socket->property("answered").toBool() && socket->peek(socket->bytesAvailable()).contains("\r\n\r\n")) {
                socket->setProperty("answered", true);
                socket->write(g_answer);
                socket->disconnectFromHost();
            }
        });
    }
}

// An HTTP/1.1 answer read as Qt's reader reads one from a connection the server closes after it:
// the status line, the header fields (repeated ones joined by ", "), then the body by chunks (an
// unreadable chunk size ends it), by the first Content-Length or up to the close. Statuses of 400 and
// up become the reply's error, a body cut short a closed connection, an unreadable status line a
// protocol failure. Checked against Qt 6.4's reader answer by answer (the seeds and their edge cases).
class AnswerReply : public QNetworkReply {
public:
    AnswerReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent) {
        setOperation(operation);
        setRequest(request);
        setUrl(request.url());
        open(QIODevice::ReadOnly);
        QMetaObject::invokeMethod(this, &AnswerReply::Answer, Qt::QueuedConnection);
    }

    void abort() override {
        if (isFinished()) return;
        Fail(OperationCanceledError);
    }
    qint64 bytesAvailable() const override { return body_.size() - read_ + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min<qint64>(maxSize, body_.size() - read_);
        if (n <= 0) return isFinished() ? -1 : 0;
        memcpy(data, body_.constData() + read_, size_t(n));
        read_ += n;
        return n;
    }

private:
    void Fail(NetworkError code) {
        setError(code, QStringLiteral("answer refused"));
        setFinished(true);
        emit errorOccurred(code);
        emit finished();
    }

    // Splits off one line ending in CRLF (or a bare LF, as Qt accepts); false when none is left.
    static bool TakeLine(const QByteArray& bytes, qsizetype* at, QByteArray* line) {
        const qsizetype end = bytes.indexOf('\n', *at);
        if (end < 0) return false;
        *line = bytes.mid(*at, end - *at);
        if (line->endsWith('\r')) line->chop(1);
        *at = end + 1;
        return true;
    }

    static NetworkError ErrorOfStatus(int status) {
        switch (status) {
        case 401: return AuthenticationRequiredError;
        case 403: return ContentAccessDenied;
        case 404: return ContentNotFoundError;
        case 405: return ContentOperationNotPermittedError;
        case 407: return ProxyAuthenticationRequiredError;
        case 409: return ContentConflictError;
        case 410: return ContentGoneError;
        case 418: return ProtocolInvalidOperationError;
        case 500: return InternalServerError;
        case 501: return OperationNotImplementedError;
        case 503: return ServiceUnavailableError;
        default: return status >= 500 ? UnknownServerError : UnknownContentError;
        }
    }

    void Answer() {
        QPointer<AnswerReply> alive(this);
        const QByteArray& bytes = g_answer;
        qsizetype at = 0;
        QByteArray line;
        if (!TakeLine(bytes, &at, &line)) return Fail(RemoteHostClosedError);
        // "HTTP/n.n xxx Message", as Qt's status parser wants it.
        if (line.size() < 11 || !line.startsWith("HTTP/") || line.at(6) != '.' || line.at(8) != ' ' ||
            uint(line.at(5) - '0') > 9 || uint(line.at(7) - '0') > 9)
            return Fail(ProtocolFailure);
        const qsizetype codeEnd = line.indexOf(' ', 9);
        bool ok = false;
        const int status = line.mid(9, codeEnd < 0 ? -1 : codeEnd - 9).toInt(&ok);
        if (!ok) return Fail(ProtocolFailure);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute,
                     codeEnd < 0 ? QString() : QString::fromLatin1(line.mid(codeEnd + 1)));
        QByteArray firstLength;
        for (;;) {
            if (!TakeLine(bytes, &at, &line)) return Fail(RemoteHostClosedError);
            if (line.isEmpty()) break;
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // The body's length is the first Content-Length; the reply shows all of them joined.
            if (firstLength.isNull() && name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                firstLength = value;
            setRawHeader(name, hasRawHeader(name) ? rawHeader(name) + ", " + value : value);
        }
        const QByteArray rest = bytes.mid(at);
        bool cut = false;
        if (operation() == QNetworkAccessManager::HeadOperation || status == 204 || status == 304 ||
            (status >= 100 && status < 200)) {
        } else if (rawHeader("Transfer-Encoding").toLower().contains("chunked")) {
            qsizetype from = 0;
            for (;;) {
                QByteArray size;
                if (!TakeLine(rest, &from, &size)) {
                    cut = true;
                    break;
                }
                const qsizetype semicolon = size.indexOf(';');
                bool sized = false;
                const qint64 n = size.left(semicolon < 0 ? size.size() : semicolon).trimmed().toLongLong(&sized, 16);
                if (!sized || n <= 0) break;  // an unreadable size ends the body, as in Qt's reader
                if (rest.size() - from < n) {
                    body_ += rest.mid(from);
                    cut = true;
                    break;
                }
                body_ += rest.mid(from, n);
                from += n;
                QByteArray end;
                if (!TakeLine(rest, &from, &end)) {
                    cut = true;
                    break;
                }
            }
        } else {
            // A length that is no number is no length: the body runs to the close.
            bool known = false;
            const qint64 length = firstLength.toLongLong(&known);
            if (known && length >= 0) {
                body_ = rest.left(qsizetype(std::min<qint64>(length, rest.size())));
                cut = rest.size() < length;
            } else {
                body_ = rest;
            }
        }
        emit metaDataChanged();
        if (!alive || isFinished()) return;
        if (!body_.isEmpty()) {
            emit readyRead();
            if (!alive || isFinished()) return;
        }
        emit downloadProgress(body_.size(), header(QNetworkRequest::ContentLengthHeader).toLongLong());
        if (!alive || isFinished()) return;
        if (cut) return Fail(RemoteHostClosedError);
        if (status >= 400) return Fail(ErrorOfStatus(status));
        setFinished(true);
        emit finished();
    }

    QByteArray body_;
    qint64 read_ = 0;
};

// Sends through the local server when the input asks for it, else answers in memory.
class AnsweringManager : public QNetworkAccessManager {
protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoing) override {
        if (g_overNetwork) return QNetworkAccessManager::createRequest(operation, request, outgoing);
        return new AnswerReply(operation, request, this);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    NoLeakCheckAfterEachInput(argc, argv);
    static QCoreApplication app(*argc, *argv);
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    g_folder = new QTemporaryDir;
    g_server = new QTcpServer;
    if (!g_folder->isValid() || !g_server->listen(QHostAddress::LocalHost)) std::abort();
    std::atexit([] { delete g_folder; });  // the scratch folder goes with the run
    QObject::connect(g_server, &QTcpServer::newConnection, &Serve);
    // Some answers leave Qt's reader waiting after the server's close (a chunked body whose last chunk
    // never ends): the inactivity timeout ends those downloads, and on a loopback connection answered at
    // once a short one loses nothing.
    DownloadControl::SetInactivityTimeout(100);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const qint64 asked = data[0] % 64;
    g_overNetwork = size % 64 == 0;
    g_answer = QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const QString url = QStringLiteral("http://127.0.0.1:%1/Client/6.1.0.2/a.bin").arg(g_server->serverPort());
    const QString path = g_folder->filePath(QStringLiteral("a.bin"));

    static unsigned inputs = 0;
    if (inputs++ % kInputsPerManager == 0) {
        delete g_manager;
        g_manager = new AnsweringManager;
    }
    DownloadControl control(nullptr, g_manager);
    if (data[0] & 0x40) control.GetFileSize(url);
    bool finished = false, whole = false;
    QEventLoop loop;
    QObject::connect(&control, &DownloadControl::FileDownloadFinished, &loop, [&](bool ok) {
        finished = true;
        whole = ok;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    control.StartDownload(QUrl(url), asked, path);
    if (!finished) loop.exec();
    if (!finished) std::abort();  // every answer ends the download
    // Nothing but the body is written: never more bytes than the server sent.
    if (whole && QFile(path).size() > g_answer.size()) std::abort();
    return 0;
}
