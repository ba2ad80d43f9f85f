// The update window over a real check thread, real downloads from the tests' server and a real
// program folder: the offer, the download, the replacement and everything that may go wrong.
#include "Download.h"
#include "DownloadControl.h"
#include "FileReplacement.h"
#include "QMessageBoxEx.h"
#include "Quorvex.h"
#include "UpdateFixture.h"
#include "UpdatePath.h"
#include "UpdaterStartup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }

// The upper limit for one wait. The waits end as soon as their condition holds, so a long limit
// costs time only when a test fails.
const int kWaitMs = 30000;

// The first line of the note when an update is offered; a second line may follow it if paths were
// skipped.
QString OfferNote(const QString& version) {
    return U("检查到新版本V%1, 请点击[立即升级]按钮进行版本更新。").arg(version);
}

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    int shows = 0;
    // Returning false passes the event on, so counting does not change how the widget behaves.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return false;
    }
};

// Answers the next confirmation box as soon as it is up; keeps its message.
class BoxAnswer : public QObject {
public:
    // The box runs its own event loop and holds the code that opened it, so the answer has to come
    // from a timer that was started before. It looks every 20 ms.
    explicit BoxAnswer(bool confirm) : m_confirm(confirm) {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The cast gives null when no modal widget is up or it is of another kind; the timer
            // then simply tries again.
            auto* box = qobject_cast<QMessageBoxEx*>(QApplication::activeModalWidget());
            if (!box) return;
            // The texts are read before the click, as the box may be gone after it.
            message = box->label_2->text();
            title = box->m_pLableTitle->text();
            ++answered;
            (m_confirm ? box->m_pBtnOk : box->m_pBtnCancel)->click();
        });
        m_timer.start();
    }
    QString message;
    QString title;
    // The timer goes on after an answer, so a second question is answered too and shows up as 2.
    int answered = 0;

private:
    bool m_confirm;
    QTimer m_timer;
};

// A stand-in operator program of the installation: a copy of sleep(1) named Client.
bool StartFakeClient(const QString& install, QProcess& process) {
    // QFile::copy does not overwrite, so a Client that is already there must go first.
    QFile::remove(install + "/Client");
    if (!QFile::copy("/bin/sleep", install + "/Client")) return false;
    // The program is started from the installation folder, so the running process belongs to this
    // installation and not to /bin. Its 60 seconds outlast the wait of 30.
    process.start(install + "/Client", {"60"});
    return process.waitForStarted(kWaitMs);
}
} // namespace

// Each private slot is a test, and one with the ending _data supplies its rows. The dialog works
// through the event loop, so results are awaited with the QTRY macros; a plain QCOMPARE is for
// what a click has already done when it returns. A failed check returns from its function at once,
// so later lines of that function do not run.
class UpdaterDialogTest : public QObject {
    Q_OBJECT

    // The usual release: four changed files (one of 8 MiB, one new in a new folder), one unchanged,
    // and the release's own settings files.
    static void TypicalRelease(UpdateFixture& f) {
        // The literal is split because the hex escape would otherwise take the E as a further
        // digit.
        f.Old("Client", "\x7f" "ELF old operator program");
        f.Old("langs/cn.qm", "old translation");
        f.Old("same.dll", "unchanged library");
        // A customer 11 with a port of its own: after the update 7000 must still be there and the
        // missing settings must be filled in.
        f.Old("ConfigInfo.ini", "[PARAM]\nCUSTOMERID=11\n[NET]\nREGSERVERPORT=7000\n");
        f.New("Client", "\x7f" "ELF new operator program");
        f.New("langs/cn.qm", "new translation");
        // Equal bytes on both sides, so this file must be neither counted nor fetched.
        f.New("same.dll", "unchanged library");
        f.New(U("新功能/tool"), "#!/bin/sh\necho new tool\n");
        // 8388608 bytes are twice 4194304, enough for a download in two ranges. The pattern varies
        // with the offset, so a part written to the wrong place changes the contents.
        f.New("big.bin", testfiles::Pattern(8388608, 5));
        // The release has its own settings, which must not simply replace those of the
        // installation.
        f.New("ConfigInfo.ini", "[NET]\nAUTHSERVERIP=release.example\n");
        f.New("Option.ini", "[LocalBase]\nversion=6.1.0.2\n");
    }

    // A failed check leaves this function but not its caller: the test counts as failed and goes
    // on after the call.
    static void ExpectInstalledRelease(const UpdateFixture& f) {
        for (const QString& name : {QString("Client"), QString("langs/cn.qm"), QString("same.dll"), U("新功能/tool"),
                                    QString("big.bin")})
            QCOMPARE(testfiles::Read(f.install + "/" + name), testfiles::Read(f.release + "/" + name));
        // The fixture writes the release file without execute permission, so the right to run must
        // be given during the update.
        QVERIFY(QFileInfo(f.install + U("/新功能/tool")).isExecutable());
        // No helper files of the replacement may be left beside the program.
        QVERIFY(!QFileInfo::exists(f.install + "/Client.quorvex-old"));
        QVERIFY(!QFileInfo::exists(f.install + "/Client.quorvex-new"));
    }

    // Compares the first line only, so the offer is recognised with and without a remark about
    // skipped paths.
    static void WaitForOffer(Quorvex& dialog, const QString& version) {
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLaNote->text().section('\n', 0, 0), OfferNote(version), kWaitMs);
    }

private slots:
    // QtTest calls this before every test and every data row. These settings outlive a dialog, so
    // a stop or a forced failure from one test would otherwise reach the next.
    void init() {
        g_bStopDownload = false;
        FileReplacement::SetSwapFailureForTesting(-1);
        DownloadControl::SetInactivityTimeout(30000);
    }

    // Only an exact -c or -m in the first place after the program name counts, and -m needs a
    // version behind it. Further arguments after the version are ignored.
    void argumentModes_data() {
        QTest::addColumn<QStringList>("arguments");
        // The mode travels as int, so the enum need not be registered with Qt's meta type system.
        QTest::addColumn<int>("mode");
        using M = UpdaterStartup::Mode;
        QTest::newRow("none") << QStringList{"Quorvex"} << int(M::Window);
        QTest::newRow("-c") << QStringList{"Quorvex", "-c"} << int(M::QuietCheck);
        QTest::newRow("-C") << QStringList{"Quorvex", "-C"} << int(M::Window);
        QTest::newRow("/c") << QStringList{"Quorvex", "/c"} << int(M::Window);
        QTest::newRow("-c later") << QStringList{"Quorvex", "x", "-c"} << int(M::Window);
        QTest::newRow("-m version") << QStringList{"Quorvex", "-m", "6.1.0.2"} << int(M::WriteList);
        QTest::newRow("-m version more") << QStringList{"Quorvex", "-m", "6.1.0.2", "x", "y"} << int(M::WriteList);
        QTest::newRow("-m alone") << QStringList{"Quorvex", "-m"} << int(M::Usage);
    }

    void argumentModes() {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        QCOMPARE(int(UpdaterStartup::ModeOf(arguments)), mode);
    }

    // The whole good path: check, offer, download, replacement, settings. The server's log then
    // shows which files were really fetched.
    void offersAndInstallsTheUpdate() {
        UpdateFixture f;
        TypicalRelease(f);
        QVERIFY(f.Publish());
        Quorvex dialog(false, nullptr);
        // The check starts in the constructor: its note is there before the window shows.
        QCOMPARE(dialog.m_pLaNote->text(), U("正在读取最新版本信息。。。"));
        // isHidden tells what was set on the button itself. isVisible would be false here in
        // either case, because the window is not shown yet.
        QVERIFY(dialog.m_pBtnDoIt->isHidden());
        dialog.show();
        WaitForOffer(dialog, "6.1.0.2");
        QCOMPARE(dialog.m_pBtnDoIt->text(), U("立即升级"));
        QVERIFY(dialog.m_pBtnDoIt->isVisible());
        QCOMPARE(dialog.m_pLeTotal->text(), QString("6"));  // four program files and the two settings files
        QVERIFY(dialog.m_pLeTotal->isVisible());
        QCOMPARE(dialog.m_pLeDownloaded->text(), QString("0"));

        dialog.m_pBtnDoIt->click();
        // Checked without waiting: the click handler itself changes the note, before any event of
        // the download is handled.
        QCOMPARE(dialog.m_pLaNote->text(), U("正在下载文件，请稍侯。。。"));
        QVERIFY(dialog.m_pBtnStopDownload->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLaNote->text(), U("更新完毕。"), kWaitMs);
        ExpectInstalledRelease(f);
        QCOMPARE(dialog.m_pBtnDoIt->text(), U("检查更新"));
        QVERIFY(dialog.m_pBtnDoIt->isVisible());
        QVERIFY(dialog.m_pBtnStopDownload->isHidden());
        QVERIFY(dialog.m_pLeTotal->isHidden());
        // The list is emptied at the end, so a later click starts a new check and not the old
        // download.
        QVERIFY(dialog.UpdateFiles().isEmpty());

        // The installation's own settings stay; the version and the merge follow the update.
        QCOMPARE(f.Setting("Option.ini", "LocalBase/version").toString(), QString("6.1.0.2"));
        QCOMPARE(f.Setting("ConfigInfo.ini", "NET/REGSERVERPORT").toInt(), 7000);
        // The installation had no such port; the merge supplies 5879 for customer 11.
        QCOMPARE(f.Setting("ConfigInfo.ini", "NET/INFOPUSHSERVERPORT").toInt(), 5879);
        // The delivered file brings an authentication server, but customer 11 has no use for one,
        // so it must not appear.
        QVERIFY(!f.Setting("ConfigInfo.ini", "NET/AUTHSERVERIP").isValid());
        QCOMPARE(f.Setting("temp.ini", "PARAM/CUSTOMERID").toInt(), 11);

        const QByteArray log = f.server->log();
        // The 8 MiB file is fetched with two requests, whose text is pinned to the letter. The
        // ranges share the bytes 4194303 and 4194304.
        QVERIFY(log.contains("Range: Bytes=0-4194304\n"));
        QVERIFY(log.contains("Range: Bytes=4194303-8388608\n"));
        QVERIFY(!log.contains("same.dll"));
    }

    // Two ways to be up to date: the versions are equal, or they differ but no file does. In the
    // second row no version is installed, so the note names none although the list says 6.3.
    void upToDateNote_data() {
        QTest::addColumn<QByteArray>("optionIni");
        QTest::addColumn<QString>("listVersion");
        QTest::addColumn<QString>("shownVersion");
        QTest::newRow("same version") << QByteArray("[LocalBase]\nversion=6.0.0.0\n") << "6.0.0.0" << "6.0.0.0";
        QTest::newRow("no version key, same files") << QByteArray("[LocalBase]\nlanguage=zh-CN.qm\n") << "6.3" << "";
    }

    void upToDateNote() {
        QFETCH(QByteArray, optionIni);
        QFETCH(QString, listVersion);
        QFETCH(QString, shownVersion);
        UpdateFixture f(listVersion);
        // Replaces the Option.ini the fixture's constructor wrote.
        f.Old("Option.ini", optionIni);
        f.Old("a.dll", "same");
        f.New("a.dll", "same");
        QVERIFY(f.Publish());
        Quorvex dialog(false, nullptr);
        const QString note = U("<p style='margin:10px'>您当前使用Quellin%1</p><p style='margin:10px'>已是最新版本！</p>")
                                 .arg(shownVersion);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLaNote->text(), note, kWaitMs);
        QCOMPARE(dialog.m_pBtnDoIt->text(), U("检查更新"));
        QVERIFY(!dialog.m_pBtnDoIt->isHidden());
        // The note may appear before the thread has ended, so the end is awaited before the dialog
        // and the folder go away.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.CheckThread(), kWaitMs);
    }

    void quietCheck_data() {
        QTest::addColumn<QString>("installedVersion");
        QTest::addColumn<bool>("changedFile");
        QTest::addColumn<bool>("shown");
        // With equal versions the files are not compared, so even a changed file does not bring up
        // the window.
        QTest::newRow("same version, files differ: ends unseen") << "6.1.0.2" << true << false;
        QTest::newRow("other version, nothing differs: ends unseen") << "6.0.0.0" << false << false;
        QTest::newRow("update found: the window shows") << "6.0.0.0" << true << true;
    }

    void quietCheck() {
        QFETCH(QString, installedVersion);
        QFETCH(bool, changedFile);
        QFETCH(bool, shown);
        UpdateFixture f;
        f.Old("Option.ini", "[LocalBase]\nversion=" + installedVersion.toLatin1() + "\n");
        f.Old("a.dll", "installed");
        f.New("a.dll", changedFile ? "released" : "installed");
        QVERIFY(f.Publish());
        // The first argument asks for the quiet check, which shows the window only for an update.
        Quorvex dialog(true, nullptr);
        ShowCounter counter;
        dialog.installEventFilter(&counter);
        // The spy is in place before the event loop runs again, so a closing reported through the
        // loop cannot slip past it.
        QSignalSpy closed(&dialog, &Quorvex::ClosedSignal);
        dialog.hide();
        if (shown) {
            WaitForOffer(dialog, "6.1.0.2");
            QVERIFY(dialog.isVisible());
            // Exactly one show event: the window comes up once and does not flicker.
            QCOMPARE(counter.shows, 1);
            QVERIFY(closed.isEmpty());
        } else {
            QVERIFY(closed.wait(kWaitMs));
            // Not being visible at the end would not be enough; the count shows that no show event
            // came in between.
            QCOMPARE(counter.shows, 0);
            QVERIFY(!dialog.isVisible());
        }
    }

    void listFetchFailure_data() {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("window") << false;
        QTest::newRow("quiet") << true;
    }

    void listFetchFailure() {
        QFETCH(bool, quiet);
        UpdateFixture f;
        f.New("a.dll", "x");
        // The server answers 404 for the list itself, so the check fails before any file is
        // compared.
        QVERIFY(f.Publish({"/Update.xml=404"}));
        Quorvex dialog(quiet, nullptr);
        QSignalSpy closed(&dialog, &Quorvex::ClosedSignal);
        if (quiet) {
            // Nobody watches a quiet check, so it ends without a window and without a message.
            QVERIFY(closed.wait(kWaitMs));
            QVERIFY(!dialog.isVisible());
            return;
        }
        // The thread's end is awaited first, so that whatever it still reports after the error has
        // had its chance to overwrite the note.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.CheckThread(), kWaitMs);
        // The count of 0 that follows the error does not turn it into "up to date".
        QCOMPARE(dialog.m_pLaNote->text(), U("下载配置文件失败: 203"));
        QCOMPARE(dialog.m_pBtnDoIt->text(), U("检查更新"));
        QVERIFY(!dialog.m_pBtnDoIt->isHidden());
        QVERIFY(closed.isEmpty());
    }

    // Each row breaks one step: the contents, the length or the presence of a download, or the
    // replacement. The value -1 forces no failure. The last row is the counterpart: a server that
    // ignores the range and sends the whole file must still lead to a complete update.
    void faultsLeaveTheInstallationAsItWas_data() {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<int>("swapFailure");
        QTest::addColumn<QString>("note");  // empty: the update goes through
        QTest::newRow("MD5 mismatch") << QStringList{"*/langs/cn.qm=other-bytes"} << -1
                                      << U("文件校验失败: langs/cn.qm");
        QTest::newRow("cut body") << QStringList{"*/big.bin=cut"} << -1 << U("下载文件失败: big.bin");
        QTest::newRow("404 for a file") << QStringList{"*/Client=404"} << -1 << U("下载文件失败: Client");
        QTest::newRow("failed copy") << QStringList{} << 2 << U("替换文件失败, 请关闭客户端所有文件后再重试。");
        QTest::newRow("200 to a range") << QStringList{"*/big.bin=ignore-range"} << -1 << QString();
    }

    void faultsLeaveTheInstallationAsItWas() {
        QFETCH(QStringList, rules);
        QFETCH(int, swapFailure);
        QFETCH(QString, note);
        UpdateFixture f;
        TypicalRelease(f);
        QVERIFY(f.Publish(rules));
        FileReplacement::SetSwapFailureForTesting(swapFailure);
        // Taken after Publish, which writes the server's address into ConfigInfo.ini; an earlier
        // picture would differ for that reason alone. The tmp folder, Update.xml and temp.ini are
        // not part of it.
        const QMap<QString, QByteArray> before = f.Installed();
        Quorvex dialog(false, nullptr);
        WaitForOffer(dialog, "6.1.0.2");
        dialog.m_pBtnDoIt->click();
        if (note.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLaNote->text(), U("更新完毕。"), kWaitMs);
            ExpectInstalledRelease(f);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLaNote->text(), note, kWaitMs);
        QCOMPARE(dialog.m_pBtnDoIt->text(), U("检查更新"));
        QVERIFY(!dialog.m_pBtnDoIt->isHidden());
        QVERIFY(dialog.m_pBtnStopDownload->isHidden());
        // Compared only once the thread is gone, so nothing can still be writing into the
        // installation.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.CheckThread(), kWaitMs);
        QCOMPARE(f.Installed(), before);
        // The old version must stay, or the next check would take the failed update for done.
        QCOMPARE(f.Setting("Option.ini", "LocalBase/version").toString(), QString("6.0.0.0"));
        // The picture above holds files only, so an empty folder left over from the new feature
        // needs a check of its own.
        QVERIFY(!QFileInfo::exists(f.install + U("/新功能")));
    }

    // One honest file and three entries that point outside the version folder. The honest one is
    // installed, the others are neither requested nor written, and the update does not count as
    // complete.
    void escapingPathsAreRefused() {
        UpdateFixture f;
        f.Old("a.dll", "old");
        f.New("a.dll", "new");
        const QString md5 = "0123456789abcdef0123456789abcdef";
        QByteArray extra;
        for (const QString& path : {QString("Client/6.1.0.2/../escape.txt"), QString("Client/6.1.0.2/sub/../../escape.txt"),
                                    QString("Client/other/escape.txt")})
            extra += "<item><size>1</size><path>" + EncodeUpdatePath(path).toLatin1() + "</path><md5>" +
                     md5.toLatin1() + "</md5></item>\n";
        QVERIFY(testfiles::Write(f.serverRoot + "/escape.txt", "outside"));
        // Both paths with dots come down to Client/escape.txt. The file exists there, so a request
        // for it would succeed and show itself rather than fail with 404.
        QVERIFY(testfiles::Write(f.serverRoot + "/Client/escape.txt", "outside"));
        QVERIFY(f.Publish({}, extra));
        Quorvex dialog(false, nullptr);
        WaitForOffer(dialog, "6.1.0.2");
        // The second line of the note gives the number of skipped paths, while the total below
        // counts a.dll alone.
        QCOMPARE(dialog.m_pLaNote->text().section('\n', 1), U("更新列表中有3个文件路径不安全, 已跳过。"));
        QCOMPARE(dialog.m_pLeTotal->text(), QString("1"));
        dialog.m_pBtnDoIt->click();
        // The files it could take are in place, but the update is not whole: no new version, so the
        // next check offers it again.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLaNote->text(), U("更新失败: 更新列表中有3个文件路径不安全, 未能安装。"),
                                  kWaitMs);
        QCOMPARE(testfiles::Read(f.install + "/a.dll"), QByteArray("new"));
        QCOMPARE(f.Setting("Option.ini", "LocalBase/version").toString(), QString("6.0.0.0"));
        QVERIFY(!f.server->log().contains("escape"));
        // Searches the common parent of the installation, the release and the server folder. The
        // two copies written above lie under the server's root; one found elsewhere was written by
        // the update.
        QDirIterator it(QFileInfo(f.install).absolutePath(), {"escape.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString found = it.next();
            QVERIFY2(found.startsWith(f.serverRoot), qPrintable(found));
        }
    }

    void runningClient_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("operator confirms") << true;
        QTest::newRow("operator refuses") << false;
    }

    // A program of the installation is running when the files are to be replaced, so the operator
    // is asked first.
    void runningClient() {
        QFETCH(bool, confirm);
        UpdateFixture f;
        f.Old("a.dll", "old");
        f.New("a.dll", "new");
        QVERIFY(f.Publish());
        // Declared after the fixture and so destroyed before it: QProcess ends the child before
        // the folder is removed.
        QProcess client;
        // Started after Publish and absent from the release, so Client is not among the files to
        // update.
        QVERIFY(StartFakeClient(f.install, client));
        Quorvex dialog(false, nullptr);
        WaitForOffer(dialog, "6.1.0.2");
        // Must exist before the click, as the box may already be open when click returns.
        BoxAnswer answer(confirm);
        dialog.m_pBtnDoIt->click();
        QTRY_COMPARE_WITH_TIMEOUT(answer.answered, 1, kWaitMs);
        QCOMPARE(answer.message, U("检测到客户端程序正在运行中\n是否强制结束掉然后升级?"));
        QCOMPARE(answer.title, U("提示"));
        if (confirm) {
            QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLaNote->text(), U("更新完毕。"), kWaitMs);
            // The end may already have been seen while the note was awaited.
            QVERIFY(client.state() == QProcess::NotRunning || client.waitForFinished(kWaitMs));
            QCOMPARE(testfiles::Read(f.install + "/a.dll"), QByteArray("new"));
        } else {
            // After a refusal the note of the finished download stays, no button is offered and
            // the running program is left alone.
            QCOMPARE(dialog.m_pLaNote->text(), U("下载完成，正在更新客户端版本。。。"));
            QVERIFY(dialog.m_pBtnDoIt->isHidden());
            QVERIFY(dialog.m_pBtnStopDownload->isHidden());
            QCOMPARE(client.state(), QProcess::Running);
            QCOMPARE(testfiles::Read(f.install + "/a.dll"), QByteArray("old"));
            QCOMPARE(testfiles::Read(f.install + "/tmp/a.dll"), QByteArray("new"));  // kept for the next check
            client.kill();
            client.waitForFinished(5000);
        }
        // Checked at the very end, so a second question during the replacement would be noticed.
        QCOMPARE(answer.answered, 1);
    }

    // When the release has a new updater, this run does not replace anything itself. It writes a
    // script, starts it and closes; the script swaps the program once this process has gone.
    void selfUpdateHandsOverToTheScript() {
        UpdateFixture f;
        f.Old("Quorvex", "old updater");
        f.Old("a.dll", "old");
        f.New("Quorvex", "new updater");
        f.New("a.dll", "new");
        QVERIFY(f.Publish());
        // Makes the file in the test folder count as the running updater, so the changed Quorvex
        // is seen as an update of itself.
        UpdaterPaths::SetUpdaterProgramForTesting(f.install + "/Quorvex");
        Quorvex dialog(false, nullptr);
        QStringList started;
        // Records the script instead of running it. Returning true tells the dialog that the start
        // succeeded.
        dialog.SetScriptLauncherForTesting([&](const QString& script) {
            started << script;
            return true;
        });
        dialog.SetSelfUpdateDelayForTesting(0);
        QSignalSpy closed(&dialog, &Quorvex::ClosedSignal);
        WaitForOffer(dialog, "6.1.0.2");
        dialog.m_pBtnDoIt->click();
        QVERIFY(closed.wait(kWaitMs));
        // Put back before the comparisons, because a failing one returns and would leave the path
        // set for the next test.
        UpdaterPaths::SetUpdaterProgramForTesting(QString());

        const QString script = f.install + "/tmp/tmp.sh";
        QCOMPARE(started, QStringList{script});
        QVERIFY(QFileInfo(script).isExecutable());
        const QStringList lines = QString::fromUtf8(testfiles::Read(script)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QString("#!/bin/sh"));
        // kill -0 sends no signal and only tells whether the process still exists, so the script
        // can wait for this one to end.
        QVERIFY(lines[1].contains(QString("kill -0 %1 ").arg(QCoreApplication::applicationPid())));
        // Holds the opening quote only; each path in the lines below adds its own closing quote,
        // which keeps folders with spaces in one piece.
        const QString q = "'" + f.install;
        // The new program is copied beside the old one, gets its permissions and takes its name by
        // a move within the folder. The commands are joined with &&, so a failed copy leaves the
        // old program in place.
        QCOMPARE(lines[2], QString("cp -f %1/tmp/Quorvex' %1/Quorvex.new' && chmod --reference=%1/Quorvex' "
                                   "%1/Quorvex.new' && mv -f %1/Quorvex.new' %1/Quorvex'")
                               .arg(q));
        QCOMPARE(lines[3], QString("cd %1'").arg(q));
        // Started in the background and cut off from the script's input and output, so the script
        // can go on and delete itself.
        QCOMPARE(lines[4], QString("%1/Quorvex' </dev/null >/dev/null 2>&1 &").arg(q));
        QCOMPARE(lines[5], QString("rm -f %1/tmp/tmp.sh'").arg(q));
        // The mark by which the restarted updater knows that it has to go on without a click.
        QCOMPARE(f.Setting("ConfigInfo.ini", "UPDATE/AUTOUPDATE").toInt(), 1);
        // Nothing else is put in place by this run.
        QCOMPARE(testfiles::Read(f.install + "/a.dll"), QByteArray("old"));
        QCOMPARE(testfiles::Read(f.install + "/Quorvex"), QByteArray("old updater"));
    }

    // The state after the script has run, or should have run: the mark is set and the new updater
    // lies in tmp. What matters is whether the installed updater equals the released one.
    void restartedUpdaterContinues_data() {
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("new updater in place: goes on by itself") << true;
        QTest::newRow("old updater still there: no second hand-over") << false;
    }

    void restartedUpdaterContinues() {
        QFETCH(bool, handedOver);
        UpdateFixture f;
        f.Old("Quorvex", handedOver ? "new updater" : "old updater");
        f.Old("a.dll", "old");
        f.New("Quorvex", "new updater");
        f.New("a.dll", "new");
        f.Old("tmp/Quorvex", "new updater");
        QVERIFY(f.Publish());
        {
            // In a block of its own, so that the mark is written to the file before the dialog
            // reads it.
            QSettings config(f.install + "/ConfigInfo.ini", QSettings::IniFormat);
            config.setValue("UPDATE/AUTOUPDATE", 1);
        }
        UpdaterPaths::SetUpdaterProgramForTesting(f.install + "/Quorvex");
        Quorvex dialog(false, nullptr);
        int launches = 0;
        // Counts the call and reports success, since the raised count is above 0. A hand-over
        // would thus go through and be noticed below.
        dialog.SetScriptLauncherForTesting([&](const QString&) { return ++launches > 0; });
        dialog.SetSelfUpdateDelayForTesting(0);
        const QString expected = handedOver ? U("更新完毕。") : U("升级程序更新失败, 请重新检查更新。");
        // No Client runs here: a question is a fault, and left unanswered it would hold the wait.
        BoxAnswer boxes(false);
        // Ends on a question as well, so a fault is reported at once and not after the full wait.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.m_pLaNote->text() == expected || boxes.answered > 0, kWaitMs);
        QCOMPARE(boxes.message, QString());
        QCOMPARE(dialog.m_pLaNote->text(), expected);
        UpdaterPaths::SetUpdaterProgramForTesting(QString());
        QCOMPARE(launches, 0);
        // The mark is cleared in both cases; if it stayed, each later start would go on by itself
        // again.
        QCOMPARE(f.Setting("ConfigInfo.ini", "UPDATE/AUTOUPDATE").toInt(), 0);
        QCOMPARE(testfiles::Read(f.install + "/a.dll"), handedOver ? QByteArray("new") : QByteArray("old"));
        QVERIFY(!f.server->log().contains("GET /Client/6.1.0.2/Quorvex"));  // taken from the cache
    }

    // Two of the three files already lie in tmp with the released contents, and the server never
    // finishes the third. That holds the download at 2 of 3 while the window is examined.
    void cachedFilesCountAtOnceAndStopEmptiesTheNumbers() {
        UpdateFixture f;
        for (const char* name : {"a.dll", "b.dll", "c.dll"}) {
            f.Old(name, "old");
            // Gives "new a.dll" and so on, the same bytes as the cached copies below; other bytes
            // would make the cache useless.
            f.New(name, QByteArray("new ") + name);
        }
        f.Old("tmp/a.dll", "new a.dll");
        f.Old("tmp/b.dll", "new b.dll");
        QVERIFY(f.Publish({"*/c.dll=stall"}));
        Quorvex dialog(false, nullptr);
        WaitForOffer(dialog, "6.1.0.2");
        QCOMPARE(dialog.m_pLeTotal->text(), QString("3"));
        dialog.m_pBtnDoIt->click();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLeDownloaded->text(), QString("2"), kWaitMs);
        // Stop is pressed only after the request has arrived, so it meets a transfer that is under
        // way.
        QTRY_VERIFY_WITH_TIMEOUT(f.server->log().contains("GET /Client/6.1.0.2/c.dll"), kWaitMs);
        QVERIFY(!f.server->log().contains("GET /Client/6.1.0.2/a.dll"));
        QCOMPARE(dialog.progressBar->value(), 2);
        QVERIFY(dialog.progressBar->isVisible() || !dialog.isVisible());

        dialog.m_pBtnStopDownload->click();
        // The click itself clears the note and the numbers; nothing is awaited here.
        QCOMPARE(dialog.m_pLaNote->text(), QString());
        QCOMPARE(dialog.m_pLeTotal->text(), QString());
        QCOMPARE(dialog.m_pLeDownloaded->text(), QString());
        QCOMPARE(dialog.m_pBtnDoIt->text(), U("检查更新"));
        QVERIFY(dialog.m_pBtnStopDownload->isHidden());
        QVERIFY(dialog.m_pLeTotal->isHidden());
        QCOMPARE(testfiles::Read(f.install + "/a.dll"), QByteArray("old"));

        // A new check right away waits for the old thread and then runs.
        dialog.m_pBtnDoIt->click();
        QCOMPARE(dialog.m_pLaNote->text(), U("正在读取最新版本信息。。。"));
        // The second offer also shows that the stop request does not carry over into the new
        // check.
        WaitForOffer(dialog, "6.1.0.2");
    }

    // Closing in the middle of a stalled transfer must end the thread first; the signal comes when
    // that is done.
    void closingDuringADownloadWaitsForTheThread() {
        UpdateFixture f;
        f.Old("a.dll", "old");
        f.New("a.dll", "new");
        QVERIFY(f.Publish({"*/a.dll=stall"}));
        Quorvex dialog(false, nullptr);
        dialog.show();
        QSignalSpy closed(&dialog, &Quorvex::ClosedSignal);
        WaitForOffer(dialog, "6.1.0.2");
        dialog.m_pBtnDoIt->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.server->log().contains("GET /Client/6.1.0.2/a.dll"), kWaitMs);
        // A QPointer becomes null when the thread object is deleted, so the check below can accept
        // both a deleted and a finished thread.
        QPointer<QCheckUpdateThrd> thread = dialog.CheckThread();
        QVERIFY(thread);
        dialog.m_pBtnCancel->click();
        QVERIFY(closed.wait(kWaitMs));
        QVERIFY(!dialog.CheckThread());
        QVERIFY(!thread || thread->isFinished());
        QVERIFY(!dialog.isVisible());
    }

    // The translation comes from zh_CN.qm; a cn.qm by itself changes nothing and the built-in
    // Chinese texts stay.
    void translationsTakeZhCnOverCn_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("cancelText");
        QTest::newRow("both") << QStringList{"cn", "zh_CN"} << "Later (zh_CN)";
        QTest::newRow("cn only: untranslated") << QStringList{"cn"} << U("以后再说");
        QTest::newRow("zh_CN only") << QStringList{"zh_CN"} << "Later (zh_CN)";
        QTest::newRow("none") << QStringList{} << U("以后再说");
    }

    void translationsTakeZhCnOverCn() {
        QFETCH(QStringList, files);
        QFETCH(QString, cancelText);
        QTemporaryDir folder;
        QDir().mkpath(folder.filePath("langs"));
        for (const QString& lang : files)
            QVERIFY(QFile::copy(QString(QUORVEX_FIXTURE_QM_DIR) + "/fixture-" + lang + ".qm",
                                folder.filePath("langs/" + lang + ".qm")));
        // The application keeps only a pointer to the translator, so it must live until it is
        // removed at the end.
        QTranslator translator;
        UpdaterStartup::LoadTranslations(*qApp, translator, folder.path());
        UpdaterPaths::SetProgramFolderForTesting(folder.path());  // no server: the check fails quietly
        {
            // The dialog ends with this block, before the program folder and the translator it
            // uses are taken away.
            Quorvex dialog(false, nullptr);
            QCOMPARE(dialog.m_pBtnCancel->text(), cancelText);
            // Two yes-or-no answers are compared: the title is untranslated exactly when the
            // button is.
            QCOMPARE(dialog.label_3->text() == U("在线升级"), cancelText == U("以后再说"));
        }
        UpdaterPaths::SetProgramFolderForTesting(QString());
        // The other tests expect the built-in texts, so the translator must not stay installed.
        QApplication::removeTranslator(&translator);
    }

    void styleSheetIsOptional() {
        QTemporaryDir folder;
        const QString before = qApp->styleSheet();
        // With no updater.qss in the folder, the style sheet in force stays as it is.
        UpdaterStartup::LoadStyleSheet(*qApp, folder.path());
        QCOMPARE(qApp->styleSheet(), before);
        QVERIFY(testfiles::Write(folder.filePath("updater.qss"), "QPushButton { color: red; }"));
        UpdaterStartup::LoadStyleSheet(*qApp, folder.path());
        QCOMPARE(qApp->styleSheet(), QString("QPushButton { color: red; }"));
        // The style sheet belongs to the whole application and would otherwise colour the windows
        // of later tests.
        qApp->setStyleSheet(before);
    }

    // Pins the fixed sizes, positions and texts of the window as it stands right after
    // construction.
    void windowLayout() {
        // The constructor already starts a check, so it is pointed at a folder that is not there
        // and has no server settings.
        UpdaterPaths::SetProgramFolderForTesting(QDir::tempPath() + "/no-such-updater-folder");
        Quorvex dialog(false, nullptr);
        QCOMPARE(dialog.size(), QSize(448, 344));
        // The maximum equals the size, so the frameless window cannot be enlarged.
        QCOMPARE(dialog.maximumSize(), QSize(448, 344));
        QCOMPARE(dialog.windowTitle(), QString("Quorvex"));
        QCOMPARE(dialog.objectName(), QString("Quorvex"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(dialog.m_pBtnClose->toolTip(), U("关闭"));
        QCOMPARE(dialog.label_3->text(), U("在线升级"));
        QCOMPARE(dialog.label_4->text(), QString("Online upgrade"));
        QCOMPARE(dialog.widget_2->geometry(), QRect(0, 130, 446, 181));
        QCOMPARE(dialog.m_pLaNote->geometry(), QRect(26, 10, 401, 81));
        QVERIFY(dialog.m_pBtnCreateUpdateXML->isHidden());
        QVERIFY(!dialog.label_5->isHidden());
        QCOMPARE(dialog.progressBar_2->value(), 46);
        UpdaterPaths::SetProgramFolderForTesting(QString());
    }
};

// Creates the QApplication that the widgets need and runs the slots in the order of their
// declaration. The moc file has to be included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(UpdaterDialogTest)
#include "UpdaterDialogTest.moc"
