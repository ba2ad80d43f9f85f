/*
 * Runs QLogicAreaMng against a small HTTP server on the loopback address and checks what it
 * uploads, downloads, keeps on disk and shows. Each test gets a new program folder and server,
 * with the server's host and port written to the options. Open then loads a world with one device
 * and one area, builds the dialog and waits for it to settle. After that the server's request
 * list, the cached files, the picture label's size and the collected error texts tell what
 * happened.
 */
#include "CtreeitemData.h"
#include "MapsTestSupport.h"
#include "QLogicAreaMng.h"
#include "RequestTable.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// A picture web server on 127.0.0.1: records every request and answers from a table of paths.
class PictureServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray headers;
        QByteArray body;
    };
    // Port 0 lets the system choose a free port, so Host gives a usable address only after this
    // has succeeded. The loop takes every waiting connection, as one signal may stand for several.
    bool Listen() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString Host() const { return QString("127.0.0.1:%1").arg(m_server.serverPort()); }
    QMap<QByteArray, QByteArray> files;
    QList<Request> requests;

private:
    void Serve(QTcpSocket* socket) {
        // TCP may deliver a request in pieces, so bytes are gathered per socket and an early
        // return just waits for more. A head of 120 bytes announcing a body of 500 is complete at
        // 120 + 4 + 500 = 624 bytes, the 4 being the blank line's.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray headers = buffer.left(headerEnd);
        // Stays 0 when the header is absent, so a GET is complete at its blank line. The header
        // name with its colon is 15 characters, hence mid(15) below.
        int length = 0;
        for (const QByteArray& line : headers.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QList<QByteArray> first = headers.split('\n').first().trimmed().split(' ');
        Request request{first.value(0), first.value(1), headers, buffer.mid(headerEnd + 4, length)};
        // Takes the finished request out, so the next one on the same connection starts at the
        // front of the buffer.
        buffer.remove(0, headerEnd + 4 + length);
        requests.append(request);
        // An upload succeeds at any path but is not stored. A test that expects the picture back
        // must put it into files itself.
        const bool upload = request.method == "POST";
        const bool found = upload || files.contains(request.path);
        const QByteArray body = upload ? QByteArray("ok") : files.value(request.path, "missing");
        socket->write("HTTP/1.1 " + QByteArray(found ? "200 OK" : "404 Not Found") +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

QByteArray Jpeg(QColor colour, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The digest is 32 lower-case hex digits, and the picture's file name is built from it.
QString Md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }

} // namespace

// Area pictures: upload by digest, download into the local folder, and the copies that are not
// trusted.
class PictureTransferTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(OSTREL_Init(), 1); }
    void cleanupTestCase() { OSTREL_UnInit(); }
    // The folder comes first because SetOption writes into it, and the server must listen before
    // its port can be stored. Both have to be done before Open builds a dialog.
    void init() {
        folder = std::make_unique<ScratchProgramFolder>();
        server = std::make_unique<PictureServer>();
        QVERIFY(server->Listen());
        folder->SetOption("Others/strLogicAreaPicHost", server->Host());
        errors.clear();
    }
    // The dialog goes first, since it may still use the server, the folder and the error list.
    void cleanup() {
        dialog.reset();
        server.reset();
        folder.reset();
    }

    void uploadStoresTheAddressAndTheNextLoadDownloadsOnce();
    void tamperedCopyIsFetchedAgain();
    void missingPictureShowsTheTransferError();
    void addressWithoutDigestNameIsNeverWrittenToDisk();

private:
    // With newWorld false the platform keeps its state, including an address stored by an earlier
    // upload, and picUrl has no effect. The new dialog is built before the old one is destroyed.
    void Open(const QString& picUrl, bool newWorld = true) {
        const QString world = QString("{\"accounts\":[{\"name\":\"a\",\"userType\":1}],\"devices\":[{\"id\":\"H1\","
                                      "\"name\":\"h\",\"type\":\"0x60000000\",\"logicAreas\":[{\"number\":3,\"name\":"
                                      "\"一楼\",\"picUrl\":\"%1\"}]}]}")
                                  .arg(picUrl);
        std::string error;
        if (newWorld)
            QVERIFY2(pembrook::LoadWorldText(world.toStdString(), "pictures", &error), error.c_str());
        dialog = std::make_unique<QLogicAreaMng>();
        dialog->showTransferError = [this](QWidget*, const QString& text) { errors << text; };
        CtreeitemData row;
        row.m_strID = "H1";
        dialog->SetDevice(&row);
        // Waits for the platform's requests, not for the picture transfer, which is why the tests
        // wait again for the label or the error text.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->groupBox_3->isEnabled() && RequestTable::Instance().Count() == 0, 10000);
    }
    QString CachePath(const QString& name) const { return folder->path() + "/Download/LogicArea/Images/" + name; }

    std::unique_ptr<ScratchProgramFolder> folder;
    std::unique_ptr<PictureServer> server;
    std::unique_ptr<QLogicAreaMng> dialog;
    QStringList errors;
};

void PictureTransferTest::uploadStoresTheAddressAndTheNextLoadDownloadsOnce() {
    Open(QString());
    const QByteArray jpeg = Jpeg(Qt::red, {64, 48});
    const QString digest = Md5(jpeg);
    const QString picked = folder->path() + "/plan.jpg";
    QFile file(picked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    // The address can be prepared before the upload because it depends on nothing but the file's
    // bytes.
    server->files["/upload/logicArea/images/" + digest.toLatin1() + ".jpg"] = jpeg;
    dialog->choosePicture = [picked](QWidget*) { return picked; };

    QTest::mouseClick(dialog->pushButton_7, Qt::LeftButton);
    // The label takes the picture's size once the uploaded picture has been fetched back, so this
    // one wait covers both the POST and the GET.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->m_pLaImg->size(), QSize(64, 48), 10000);
    QCOMPARE(server->requests.size(), 2);
    const PictureServer::Request& upload = server->requests[0];
    QCOMPARE(upload.method, QByteArray("POST"));
    QCOMPARE(upload.path, ("/uploadLogicMap.php?action=save&name=" + digest + ".jpg").toLatin1());
    // The picked file was plan.jpg, but the digest is the name that is sent.
    QVERIFY(upload.body.contains(("form-data; name=\"attach[]\"; filename=\"" + digest + ".jpg\"").toLatin1()));
    QVERIFY(upload.body.contains("Content-Type: image/jpeg"));
    QVERIFY(upload.body.contains(jpeg));
    QCOMPARE(server->requests[1].method, QByteArray("GET"));
    QVERIFY(errors.isEmpty());
    QFile cached(CachePath(digest + ".jpg"));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QCOMPARE(cached.readAll(), jpeg);

    // The platform keeps the address; loading the area again uses the local copy.
    Open(QString(), false);
    QCOMPARE(dialog->m_listArea.size(), 1);
    QCOMPARE(QString(dialog->m_listArea.first()->szPicUrl),
             "http://" + server->Host() + "/upload/logicArea/images/" + digest + ".jpg");
    QCOMPARE(dialog->m_pLaImg->size(), QSize(64, 48));
    QVERIFY(!dialog->m_pReply);  // no transfer under way, and none that ended
    // Still the POST and GET from before: the second dialog showed the picture without asking the
    // server.
    QCOMPARE(server->requests.size(), 2);
}

void PictureTransferTest::tamperedCopyIsFetchedAgain() {
    const QByteArray jpeg = Jpeg(Qt::blue, {50, 40});
    const QString name = Md5(jpeg) + ".jpg";
    server->files["/upload/logicArea/images/" + name.toLatin1()] = jpeg;
    // An empty name makes CachePath give the folder itself.
    QDir().mkpath(CachePath(QString()));
    QFile tampered(CachePath(name));
    QVERIFY(tampered.open(QIODevice::WriteOnly));
    // The name promises one digest and the contents have another, so the copy must not be shown.
    // Its size of 10 by 10 would give it away in the label.
    tampered.write(Jpeg(Qt::yellow, {10, 10}));
    tampered.close();
    Open("http://" + server->Host() + "/upload/logicArea/images/" + name);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->m_pLaImg->size(), QSize(50, 40), 10000);
    QCOMPARE(server->requests.size(), 1);
    QVERIFY(tampered.open(QIODevice::ReadOnly));
    // The download has also replaced the file on disk, so the next load can use it.
    QCOMPARE(tampered.readAll(), jpeg);
}

void PictureTransferTest::missingPictureShowsTheTransferError() {
    // Thirty-two hex digits have the form of a digest, so the name is acceptable and the failure
    // comes from the server's 404 alone.
    const QString name = QString(32, 'a') + ".jpg";
    Open("http://" + server->Host() + "/upload/logicArea/images/" + name);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
    // 203 is Qt's ContentNotFoundError, the network error for a 404 answer.
    QVERIFY2(errors[0].startsWith("图片传输错误[eno=203]："), qPrintable(errors[0]));
    QVERIFY(!QFile::exists(CachePath(name)));
    QVERIFY(dialog->m_pixmap.isNull());
    QVERIFY(!dialog->m_pReply);
    // The failed transfer has ended: the next one may start.
    QTest::mouseClick(dialog->pushButton_8, Qt::LeftButton);
    // A second request can arrive only if the ended transfer no longer blocks a new one.
    QTRY_COMPARE_WITH_TIMEOUT(server->requests.size(), 2, 10000);
}

void PictureTransferTest::addressWithoutDigestNameIsNeverWrittenToDisk() {
    const QByteArray jpeg = Jpeg(Qt::green, {30, 20});
    // The server compares raw paths, so the key keeps its %2F. Decoded, the last part would be
    // ../../plan.jpg, which leads from the Images folder up to Download; hence the first file
    // checked below.
    server->files["/upload/..%2F..%2Fplan.jpg"] = jpeg;
    Open("http://" + server->Host() + "/upload/..%2F..%2Fplan.jpg");
    // The picture is still shown; it is just not kept.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->m_pLaImg->size(), QSize(30, 20), 10000);
    QVERIFY(!QFile::exists(folder->path() + "/Download/plan.jpg"));
    QVERIFY(!QFile::exists(folder->path() + "/plan.jpg"));
    // No file may appear under another name either.
    QVERIFY(QDir(CachePath(QString())).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(PictureTransferTest)
#include "PictureTransferTest.moc"
