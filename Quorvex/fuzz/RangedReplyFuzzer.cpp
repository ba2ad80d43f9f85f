// Any answer of the update server to a ranged part, and to the size probe before it: the status,
// Content-Range and Content-Length are read and the body written, through Qt's own HTTP reader, and
// the download must end, never crash or write more than the server sent. The input's first byte gives the size asked for (modulo 64,
// 0: unknown, a plain GET); the rest is sent back as the server's answer to every request.
#include "DownloadControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstdlib>

#include "FuzzFlags.h"

namespace {

QByteArray g_answer;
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    NoLeakCheckAfterEachInput(argc, argv);
    static QCoreApplication app(*argc, *argv);
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    g_folder = new QTemporaryDir;
    g_server = new QTcpServer;
    if (!g_folder->isValid() || !g_server->listen(QHostAddress::LocalHost)) std::abort();
    QObject::connect(g_server, &QTcpServer::newConnection, &Serve);
    DownloadControl::SetInactivityTimeout(2000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const qint64 asked = data[0] % 64;
    g_answer = QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const QString url = QStringLiteral("http://127.0.0.1:%1/Client/6.1.0.2/a.bin").arg(g_server->serverPort());
    const QString path = g_folder->filePath(QStringLiteral("a.bin"));

    static unsigned inputs = 0;
    if (inputs++ % kInputsPerManager == 0) {
        delete g_manager;
        g_manager = new QNetworkAccessManager;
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
