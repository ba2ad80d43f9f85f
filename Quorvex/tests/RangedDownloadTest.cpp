// Ranged downloads against the tests' HTTP server: part bounds, the headers on the wire, and what a
// part makes of servers that ignore ranges, cut bodies, answer 404 or stall.
#include "Download.h"
#include "DownloadControl.h"
#include "TestFiles.h"
#include "UpdateServer.h"
#include "UpdaterPaths.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Bounds = QList<QPair<qint64, qint64>>;
// Test columns look their types up in the meta-type system. The alias keeps the comma of the
// pair's template arguments out of the macro, which would otherwise read it as two arguments.
Q_DECLARE_METATYPE(Bounds)

namespace {
// How long a wait for something that must come may take; a wait ends as soon as it is there.
constexpr int kWaitMs = 30000;
} // namespace

// Most tests serve a temporary folder over HTTP, run one download into a second temporary folder
// and compare the bytes that arrive. The downloads run on the test's own thread, so they advance
// only while a wait turns the event loop.
class RangedDownloadTest : public QObject {
    Q_OBJECT

    struct Result {
        // False when the wait ran out; success then keeps its false and says nothing about the
        // download.
        bool finished = false;
        bool success = false;
        // Codes in the order they were emitted, the size probe's included.
        QList<int> errors;
    };

    // Probes and fetches url into localPath on this thread; waits for the end.
    static Result Fetch(const QString& url, const QString& localPath, int waitMs = kWaitMs,
                        QNetworkAccessManager* manager = nullptr) {
        DownloadControl control(nullptr, manager);
        // Both spies are connected before the probe, so an error it raises is counted too.
        QSignalSpy finished(&control, &DownloadControl::FileDownloadFinished);
        QSignalSpy errors(&control, &DownloadControl::ErrorSignal);
        const qint64 size = control.GetFileSize(url);
        control.StartDownload(QUrl(url), size, localPath);
        Result result;
        // The spy's wait answers only to a signal emitted after the call. Fetch therefore relies
        // on the end being reported from the event loop, not from within StartDownload.
        result.finished = finished.wait(waitMs);
        if (result.finished) result.success = finished.first().first().toBool();
        for (const QList<QVariant>& error : errors) result.errors << error.first().toInt();
        return result;
    }

private slots:
    // Runs before each test and each data row. The stop flag and the timeout outlive a control, so
    // a value set by one test would carry over into the next.
    void init() {
        g_bStopDownload = false;
        DownloadControl::SetInactivityTimeout(30000);
    }

    // The expected count is the size divided by 4194304, rounded down, but at least one. 8388607
    // bytes still make one part and 8388608 make two.
    void partBounds_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<Bounds>("bounds");
        QTest::newRow("empty or unknown") << qint64(0) << Bounds{{0, 0}};
        QTest::newRow("small") << qint64(1000) << Bounds{{0, 1000}};
        QTest::newRow("4 MiB") << qint64(4194304) << Bounds{{0, 4194304}};
        QTest::newRow("4 MiB + 1") << qint64(4194305) << Bounds{{0, 4194305}};
        QTest::newRow("8 MiB - 1") << qint64(8388607) << Bounds{{0, 8388607}};
        QTest::newRow("8 MiB") << qint64(8388608) << Bounds{{0, 4194304}, {4194303, 8388608}};
        // Two parts of 5242880 bytes each; the second starts at 5242879, one before the first
        // one's end.
        QTest::newRow("10 MiB") << qint64(10485760) << Bounds{{0, 5242880}, {5242879, 10485760}};
        QTest::newRow("12 MiB") << qint64(12582912)
                                << Bounds{{0, 4194304}, {4194303, 8388608}, {8388607, 12582912}};
    }

    void partBounds() {
        QFETCH(qint64, size);
        QFETCH(Bounds, bounds);
        QCOMPARE(DownloadControl::PartBounds(size), bounds);
    }

    void largeFilesKeepTheirSizes() {
        // Past 2 GiB and 4 GiB: 64-bit sizes, last part ending at the size, seams two bytes wide.
        for (const qint64 size : {qint64(3) << 30, (qint64(5) << 30) + 7}) {
            const Bounds bounds = DownloadControl::PartBounds(size);
            // 3 GiB gives 768 parts. 5 GiB + 7 gives 1280, the seven spare bytes adding no part of
            // their own.
            QCOMPARE(bounds.size(), int(size / 4194304));
            QCOMPARE(bounds.last().second, size);
            // HTTP ranges include both ends, so starting one before the previous end makes
            // neighbours share two bytes, for example 4194303 and 4194304.
            for (int i = 1; i < bounds.size(); ++i) QCOMPARE(bounds[i].first, bounds[i - 1].second - 1);
        }
    }

    // The bounds go onto the wire unchanged. The last range thus ends at the size, one past the
    // last byte's index, and HTTP lets a server cut such a range at the end of the file.
    void fetchesInParts_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QStringList>("ranges");
        QTest::newRow("8 MiB in two parts") << qint64(8388608)
                                            << QStringList{"Range: Bytes=0-4194304", "Range: Bytes=4194303-8388608"};
        // 10485763 halves to 5242881 after rounding down; the last part runs to the full size and
        // so takes the odd byte.
        QTest::newRow("odd size in two parts") << qint64(10485763)
                                               << QStringList{"Range: Bytes=0-5242881", "Range: Bytes=5242880-10485763"};
        QTest::newRow("one part") << qint64(70001) << QStringList{"Range: Bytes=0-70001"};
        QTest::newRow("empty file, no range") << qint64(0) << QStringList{};
    }

    void fetchesInParts() {
        QFETCH(qint64, size);
        QFETCH(QStringList, ranges);
        QTemporaryDir root, local;
        const QByteArray bytes = testfiles::Pattern(size, 7);
        QVERIFY(testfiles::Write(root.filePath("Client/6.1/data file.bin"), bytes));
        // The target already holds a longer text than the empty row's file, so that row passes
        // only if the old contents are dropped.
        QVERIFY(testfiles::Write(local.filePath("sub/data file.bin"), "old contents, longer than nothing"));
        UpdateServer server(root.path());
        QVERIFY2(server.ok(), qPrintable(server.error()));

        const Result result = Fetch(server.url("/Client/6.1/data%20file.bin"), local.filePath("sub/data file.bin"));
        QVERIFY(result.finished);
        QVERIFY(result.success);
        QVERIFY(result.errors.isEmpty());
        // Both parts of a split file deliver the bytes at the seam, so a part written at a wrong
        // offset shows up here.
        QCOMPARE(testfiles::Read(local.filePath("sub/data file.bin")), bytes);

        const QByteArray log = server.log();
        QVERIFY(log.contains("HEAD /Client/6.1/data%20file.bin HTTP/1.1"));
        // The empty file lists no ranges but is still requested once, hence the minimum of one.
        QCOMPARE(log.count("GET /Client/6.1/data%20file.bin"), std::max<qsizetype>(1, ranges.size()));
        // Equal counts also show that neither the HEAD request nor the empty file's GET carries a
        // range.
        QCOMPARE(log.count("Range:"), ranges.size());
        // The added line end stops a bound from matching as the beginning of a longer number. The
        // order in which the parts were asked for is left open.
        for (const QString& range : ranges) QVERIFY2(log.contains(range.toLatin1() + "\n"), qPrintable(range));
    }

    // A manager given to the controls carries every request of each (the size probe and the
    // parts), one control after another, and each file arrives whole.
    void controlsShareTheManagerTheyAreGiven() {
        QTemporaryDir root, local;
        const QByteArray bytes = testfiles::Pattern(8388608, 3);
        QVERIFY(testfiles::Write(root.filePath("Client/6.1/a.bin"), bytes));
        UpdateServer server(root.path());
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QNetworkAccessManager manager;
        // The manager signals the end of every reply it carries, so a request sent through another
        // manager would leave the count short.
        QSignalSpy replies(&manager, &QNetworkAccessManager::finished);
        for (const char* name : {"a.bin", "b.bin"}) {
            const Result result = Fetch(server.url("/Client/6.1/a.bin"), local.filePath(name), kWaitMs, &manager);
            QVERIFY(result.success);
            QCOMPARE(testfiles::Read(local.filePath(name)), bytes);
        }
        QCOMPARE(replies.count(), 2 * 3);  // per file: the probe and two parts
    }

    // The sizes choose the number of parts: 10485760 asks for two ranges, while 5000000 and 3000
    // ask for one.
    void serverFaults_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("error");  // the first error reported; -1: none
        QTest::newRow("200 to two ranges: one part writes it all") << "ignore-range" << qint64(10485760) << true << -1;
        QTest::newRow("200 to one range") << "ignore-range" << qint64(5000000) << true << -1;
        // With its length known, this size would be split in two; without it the file must still
        // arrive complete.
        QTest::newRow("HEAD without length: whole file") << "no-length" << qint64(9000000) << true << -1;
        QTest::newRow("cut body in a part") << "cut" << qint64(10485760) << false << -2;
        QTest::newRow("cut body, one part") << "cut" << qint64(3000) << false << -2;
        QTest::newRow("404") << "404" << qint64(100) << false << int(QNetworkReply::ContentNotFoundError);
    }

    void serverFaults() {
        QFETCH(QString, mode);
        QFETCH(qint64, size);
        QFETCH(bool, success);
        QFETCH(int, error);
        QTemporaryDir root, local;
        const QByteArray bytes = testfiles::Pattern(size, 11);
        QVERIFY(testfiles::Write(root.filePath("f.bin"), bytes));
        UpdateServer server(root.path(), {"/f.bin=" + mode});
        QVERIFY2(server.ok(), qPrintable(server.error()));
        const Result result = Fetch(server.url("/f.bin"), local.filePath("f.bin"));
        // A failed download must also report its end, with false, and not only raise an error.
        QVERIFY(result.finished);
        QCOMPARE(result.success, success);
        if (success) {
            QCOMPARE(testfiles::Read(local.filePath("f.bin")), bytes);
            QVERIFY(result.errors.isEmpty());
        } else {
            QCOMPARE(result.errors.size(), 1);  // reported once, however many parts fell
            // Only codes from zero up are compared; for a negative one the row checks just that a
            // single error came.
            if (error >= 0) QCOMPARE(result.errors.first(), error);
            QVERIFY(testfiles::Read(local.filePath("f.bin")) != bytes);
        }
    }

    void stopEndsAStalledDownload() {
        QTemporaryDir root, local;
        QVERIFY(testfiles::Write(root.filePath("f.bin"), testfiles::Pattern(9000000, 3)));
        UpdateServer server(root.path(), {"/f.bin=stall"});
        QVERIFY2(server.ok(), qPrintable(server.error()));
        DownloadControl control;
        QSignalSpy finished(&control, &DownloadControl::FileDownloadFinished);
        control.StartDownload(QUrl(server.url("/f.bin")), control.GetFileSize(server.url("/f.bin")), local.filePath("f.bin"));
        // 9000000 bytes make two parts. Waiting for both requests in the log ensures that the stop
        // meets two running transfers; the wait also turns the event loop that sends them.
        QTRY_COMPARE_WITH_TIMEOUT(server.log().count("GET /f.bin"), 2, kWaitMs);
        QVERIFY(finished.isEmpty());
        // Nothing is called on the control itself: it has to notice the global flag while the
        // following wait runs.
        g_bStopDownload = true;
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(finished.first().first().toBool(), false);
    }

    void silenceEndsAStalledDownload() {
        QTemporaryDir root, local;
        QVERIFY(testfiles::Write(root.filePath("f.bin"), "0123456789"));
        UpdateServer server(root.path(), {"/f.bin=stall"});
        QVERIFY2(server.ok(), qPrintable(server.error()));
        // Set after init has put in 30000 ms, and short enough for the silence to end the download
        // well within Fetch's own wait.
        DownloadControl::SetInactivityTimeout(300);
        const Result result = Fetch(server.url("/f.bin"), local.filePath("f.bin"));
        QVERIFY(result.finished);
        QVERIFY(!result.success);
        QCOMPARE(result.errors.size(), 1);
    }

    void unwritableTargetFails() {
        QTemporaryDir root, local;
        QVERIFY(testfiles::Write(root.filePath("f.bin"), "abc"));
        QVERIFY(QDir().mkpath(local.filePath("f.bin")));  // a folder where the file should go
        QVERIFY(testfiles::Write(local.filePath("plain"), "x"));
        UpdateServer server(root.path());
        QVERIFY2(server.ok(), qPrintable(server.error()));
        Result result = Fetch(server.url("/f.bin"), local.filePath("f.bin"));
        QVERIFY(result.finished);
        QVERIFY(!result.success);
        QCOMPARE(result.errors.size(), 1);
        // No folder can be created below a regular file, so here the path to the target fails
        // rather than the target itself.
        result = Fetch(server.url("/f.bin"), local.filePath("plain/under a file"));  // its parent is a file
        QVERIFY(result.finished);
        QVERIFY(!result.success);
    }

    void placeholderHostIsNeverAsked() {
        QTemporaryDir local;
        const Result result = Fetch("http://update.tarsel.invalid:80/Update.xml", local.filePath("Update.xml"));
        QVERIFY(result.finished);
        QVERIFY(!result.success);
        // The reserved top-level name never resolves. The list must hold exactly this one code, so
        // probe and download together may report the failure only once.
        QCOMPARE(result.errors, QList<int>{int(QNetworkReply::HostNotFoundError)});
    }

    void listAndProgramFilesLandInTheirFolders() {
        QTemporaryDir root, program;
        QVERIFY(testfiles::Write(root.filePath("Update.xml"), "<root/>"));
        QVERIFY(testfiles::Write(root.filePath("Client/6.1/langs/cn.qm"), "qm"));
        UpdateServer server(root.path());
        QVERIFY2(server.ok(), qPrintable(server.error()));
        UpdaterPaths::SetProgramFolderForTesting(program.path());
        {
            // QSettings writes its values out when it is destroyed; the block ends its life before
            // the first download, so the file is on disk by then.
            QSettings config(program.filePath("ConfigInfo.ini"), QSettings::IniFormat);
            config.setValue("UPDATE/URL", "127.0.0.1");
            config.setValue("UPDATE/PORT", server.port());
        }
        // Uses the StartDownload form that works out the local path itself. The list lands
        // directly in the program folder, while a file of version 6.1 lands under tmp with its
        // path after the version folder, as langs/cn.qm does.
        const auto fetch = [&](const QString& url, bool list, const QString& version) {
            DownloadControl control;
            QSignalSpy finished(&control, &DownloadControl::FileDownloadFinished);
            control.StartDownload(url, control.GetFileSize(url), list, version);
            // The result is read only after a successful wait, since the spy is empty if no signal
            // came.
            return finished.wait(kWaitMs) && finished.first().first().toBool();
        };
        QVERIFY(fetch(server.url("/Update.xml"), true, QString()));
        QCOMPARE(testfiles::Read(program.filePath("Update.xml")), QByteArray("<root/>"));
        QVERIFY(fetch(server.url("/Client/6.1/langs/cn.qm"), false, "6.1"));
        QCOMPARE(testfiles::Read(program.filePath("tmp/langs/cn.qm")), QByteArray("qm"));
        // A URL that would leave the cache folder is not fetched at all.
        QVERIFY(!fetch(server.url("/Client/6.1/../../escape"), false, "6.1"));
        QVERIFY(!QFileInfo::exists(program.filePath("escape")));
        // Drops the override, which would otherwise keep pointing at a temporary folder that is
        // deleted when the test returns.
        UpdaterPaths::SetProgramFolderForTesting(QString());
    }
};

// Runs the tests on a core application: the network code needs an event loop but no display.
QTEST_GUILESS_MAIN(RangedDownloadTest)
#include "RangedDownloadTest.moc"
