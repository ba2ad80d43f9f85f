// The idle show's controller against a loopback advertisement service: the exact query, the
// chain of picture downloads and the rotation.
#include "ClientPaths.h"
#include "FakeMainWindow.h"
#include "QAdDialog.h"
#include "TestFolder.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Room for a loaded machine; the waits end with their event.
constexpr int kTimeoutMs = 30000;

// A minimal HTTP/1.1 server: records each request and answers from a table of paths.
class LoopbackHttp : public QObject {
public:
    // One parsed request; the tests compare these in order of arrival to prove what the dialog
    // sent and when.
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray body;
    };
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    // Every operator program of a test run asks the service at 127.0.0.1 (the shipped Option.ini),
    // so this server listens on a loopback address of its own: no other program's query is counted.
    static QString PrivateAddress() { return QString("127.0.0.%1").arg(2 + QCoreApplication::applicationPid() % 250); }

    // Accepts connections through the event loop of the test's own thread, so nothing is served
    // until a test waits. Returns false when the port is already taken on this address.
    bool Listen(quint16 port) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return m_server.listen(QHostAddress(PrivateAddress()), port);
    }
    // Needs a successful Listen first, since serverPort() is 0 until then; the tests therefore
    // fill in their answers after listening.
    QString Url(const QString& path) const {
        return QString("http://%1:%2%3").arg(PrivateAddress()).arg(m_server.serverPort()).arg(path);
    }

    // Keyed by the path exactly as it stands in the request line; a path without an entry is
    // answered with 404.
    QMap<QByteArray, Answer> answers;
    QList<Request> requests;

private:
    // Runs on every readyRead and may see only part of a request, so the bytes are collected per
    // socket until the header and the announced body are complete. Until then it returns and waits
    // for more.
    void Serve(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        int length = 0;
        for (const QByteArray& line : lines) {
            // The header name has 15 characters with its colon, so "Content-Length: 42" leaves "
            // 42", which gives 42. A GET without this header keeps length 0.
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
        }
        // The 4 is the blank line's "\r\n\r\n": with headerEnd at 100 and a body of 42 bytes, the
        // request is complete at 146 bytes.
        if (buffer.size() < headerEnd + 4 + length) return;
        Request request{first.value(0), first.value(1), buffer.mid(headerEnd + 4, length)};
        buffer.remove(0, headerEnd + 4 + length);
        requests.append(request);
        const Answer answer = answers.value(request.path, Answer{404, "missing"});
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: " +
                           QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        // Closes only after the pending reply has been written, in keeping with the "Connection:
        // close" it announces.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// PNG is lossless, so a pixel of the decoded picture can be compared with the fill colour exactly.
QByteArray Png(const QColor& colour) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class AdDialogTest : public QObject {
    Q_OBJECT

private slots:
    void queryBodyIsExactCompactJson() {
        // Compares bytes, not parsed JSON, so key order, missing spaces and the UTF-8 account name
        // all count. The first argument lands in CustomId and the second in AreaId.
        QCOMPARE(QAdDialog::QueryBody(1, 7, QString::fromUtf8("张三")),
                 QByteArray("{\"Account\":\"张三\",\"AreaId\":7,\"Cmd\":\"SelectAdvertisement\",\"CustomId\":1,"
                            "\"Offset\":0,\"SelectType\":3,\"Size\":100,\"Total\":0}"));
        QCOMPARE(QAdDialog::ServiceUrl("ads.example").toString(), QString("http://ads.example:50092/InterWebServer/"));
    }

    // Rows for pictureAddresses(). Only the first ListData element contributes, entries whose
    // PicUrl is not a string are passed over, and an answer of the wrong shape gives an empty list
    // instead of an error.
    void pictureAddresses_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("first element only")
            << QByteArray(R"({"ListData":[{"PicUrlData":[{"PicUrl":"a"},{"PicUrl":"b"}]},{"PicUrlData":[{"PicUrl":"c"}]}]})")
            << QStringList{"a", "b"};
        QTest::newRow("entries without a string skipped")
            << QByteArray(R"({"ListData":[{"PicUrlData":[{"PicUrl":5},{"Other":"x"},{"PicUrl":"d"}]}]})")
            << QStringList{"d"};
        QTest::newRow("empty ListData") << QByteArray(R"({"ListData":[]})") << QStringList();
        QTest::newRow("ListData not an array") << QByteArray(R"({"ListData":{"PicUrlData":[]}})") << QStringList();
        QTest::newRow("not JSON") << QByteArray("<html>") << QStringList();
        QTest::newRow("array at top") << QByteArray("[1,2]") << QStringList();
    }
    void pictureAddresses() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, addresses);
        QCOMPARE(QAdDialog::PictureAddresses(answer), addresses);
    }

    void queryReachesTheServiceAndPicturesRotate() {
        TestFolder folder;
        // The temporary QSettings writes the file when it is destroyed at the end of this
        // statement, so the setting is on disk before the dialog is created.
        QSettings(folder.file("Option.ini"), QSettings::IniFormat).setValue("Others/strAdServerHost", LoopbackHttp::PrivateAddress());
        folder.write("ConfigInfo.ini", "[PARAM]\nCUSTOMERID=42\n");
        LoopbackHttp http;
        // The dialog asks a fixed port, so the server cannot fall back to a free one; the test is
        // skipped instead.
        if (!http.Listen(QAdDialog::kServicePort)) QSKIP("port 50092 is taken on this loopback address");
        http.answers["/p1.png"] = {200, Png(Qt::red)};
        // Answered with status 200 but undecodable: it must be left out of the pictures without
        // ending the chain, unlike a 404.
        http.answers["/bad"] = {200, "not a picture"};
        http.answers["/p2.png"] = {200, Png(Qt::green)};
        http.answers["/p3.png"] = {200, Png(Qt::blue)};
        http.answers["/InterWebServer/"] = {
            200, QString(R"({"ListData":[{"PicUrlData":[{"PicUrl":"%1"},{"PicUrl":"%2"},{"PicUrl":"%3"},{"PicUrl":"%4"}]}]})")
                     .arg(http.Url("/p1.png"), http.Url("/bad"), http.Url("/p2.png"), http.Url("/p3.png"))
                     .toUtf8()};

        FakeMainWindow main;
        // Declared after the window it is given, so it is destroyed first.
        QAdDialog ad(&main.window);
        ad.QueryPictures(7, "admin");
        QTRY_COMPARE_WITH_TIMEOUT(ad.PictureCount(), 3, kTimeoutMs);
        // One query and four downloads, although only three of the four bodies are pictures.
        QCOMPARE(http.requests.size(), 5);
        QCOMPARE(http.requests[0].method, QByteArray("POST"));
        QCOMPARE(http.requests[0].body,
                 QByteArray("{\"Account\":\"admin\",\"AreaId\":7,\"Cmd\":\"SelectAdvertisement\",\"CustomId\":42,"
                            "\"Offset\":0,\"SelectType\":3,\"Size\":100,\"Total\":0}"));
        // The downloads follow the order of the list; request 0 is the query, hence the i + 1
        // below.
        const QList<QByteArray> order = {"/p1.png", "/bad", "/p2.png", "/p3.png"};
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(http.requests[i + 1].method, QByteArray("GET"));
            QCOMPARE(http.requests[i + 1].path, order[i]);
        }

        // Called by name through the meta-object; within one thread the call is direct, so its
        // effect can be checked on the next line.
        QMetaObject::invokeMethod(&ad, "ChangeAdSlot");
        QVERIFY(main.shownImages.isEmpty());  // no show flag: nothing shown
        ad.SetShowFlag(true);
        // Four changes over three pictures show the wrap-around: red, green, blue, red. Starting
        // with red also proves that the call made without the flag did not advance the rotation.
        for (int i = 0; i < 4; ++i) QMetaObject::invokeMethod(&ad, "ChangeAdSlot");
        QCOMPARE(main.shownImages.size(), 4);
        const QList<QRgb> colours = {QColor(Qt::red).rgb(), QColor(Qt::green).rgb(), QColor(Qt::blue).rgb(),
                                     QColor(Qt::red).rgb()};
        for (int i = 0; i < 4; ++i) QCOMPARE(main.shownImages[i].pixel(0, 0), colours[i]);
    }

    // A download that fails with an HTTP error stops the loading: the addresses behind it stay
    // pending and no further request goes out.
    void failedDownloadEndsTheChain() {
        TestFolder folder;
        QSettings(folder.file("Option.ini"), QSettings::IniFormat).setValue("Others/strAdServerHost", LoopbackHttp::PrivateAddress());
        LoopbackHttp http;
        if (!http.Listen(QAdDialog::kServicePort)) QSKIP("port 50092 is taken on this loopback address");
        http.answers["/p1.png"] = {200, Png(Qt::red)};
        http.answers["/InterWebServer/"] = {
            200, QString(R"({"ListData":[{"PicUrlData":[{"PicUrl":"%1"},{"PicUrl":"%2"}]}]})")
                     .arg(http.Url("/gone.png"), http.Url("/p1.png"))
                     .toUtf8()};
        FakeMainWindow main;
        QAdDialog ad(&main.window);
        ad.QueryPictures(0, "");  // CUSTOMERID absent: CustomId 1
        // Found as a child of the dialog, so that the test can watch the same manager that carries
        // the dialog's requests.
        auto* manager = ad.findChild<QNetworkAccessManager*>();
        QVERIFY(manager);
        // Counted after the dialog has taken each reply: the query's, then the 404's.
        QSignalSpy taken(manager, &QNetworkAccessManager::finished);
        QTRY_COMPARE_WITH_TIMEOUT(taken.count(), 2, kTimeoutMs);
        // The query and /gone.png only; /p1.png would be answered, but is not asked for.
        QCOMPARE(http.requests.size(), 2);
        QVERIFY(http.requests[0].body.contains("\"CustomId\":1,"));
        QCOMPARE(ad.PendingAddresses(), QStringList{http.Url("/p1.png")});  // the 404 ended the chain
        QCOMPARE(ad.PictureCount(), 0);
        ad.SetShowFlag(true);
        QMetaObject::invokeMethod(&ad, "ChangeAdSlot");
        // With the flag set and no pictures loaded, a change still hands the window one image, a
        // null one.
        QCOMPARE(main.shownImages.size(), 1);
        QVERIFY(main.shownImages[0].isNull());
    }
};

// Runs the private slots as tests, with pictureAddresses_data only feeding pictureAddresses. The
// .moc include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(AdDialogTest)
#include "AdDialogTest.moc"
