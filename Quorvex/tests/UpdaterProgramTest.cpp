// The updater program itself, run as a process: the list-writing mode, the quiet check, and the
// self-update hand-over through its script to a restarted updater that finishes by itself.
#include "ClientProcesses.h"
#include "FileMd5.h"
#include "SelfUpdateScript.h"
#include "UpdateFixture.h"
#include "UpdateList.h"
#include "testing/ChildOutput.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }

// How long a wait for something that must come may take; a wait ends as soon as it is there.
constexpr int kWaitMs = 30000;

QByteArray ReadProcFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A process's name and the fields of /proc/<pid>/stat after it, from one read: the name is
// parenthesised and may hold spaces itself. Empty when the process is gone.
struct Stat {
    QByteArray name;
    QList<QByteArray> fields;
};
Stat ReadStat(const QString& pid) {
    const QByteArray text = ReadProcFile("/proc/" + pid + "/stat");
    const int open = text.indexOf('(');
    const int close = text.lastIndexOf(')');
    if (open < 0 || close < open) return {};
    return {text.mid(open + 1, close - open - 1), text.mid(close + 1).trimmed().split(' ')};
}

// The pid of the shell that runs the self-update script, or empty while there is none yet. The
// shell lives through the whole wait, so one scan of /proc that finds it is enough.
QString ScriptShell(const QString& script) {
    const QByteArray shellCommand = QByteArray("/bin/sh") + '\0' + QFile::encodeName(script) + '\0';
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Reading another process's command line waits for its memory map, which a busy process
        // may hold for long; the name in its stat line does not.
        if (ReadStat(pid).name != "sh") continue;
        if (ReadProcFile("/proc/" + pid + "/cmdline") == shellCommand) return pid;
    }
    return {};
}

// Whether the script's shell is in its wait loop for the updater: the loop's only child is a sleep
// of 0.1 s. The shell's own child list is read, not a snapshot of all of /proc, so however slow the
// machine the sleep looked at is the one running now; one that ends meanwhile leaves the next try
// to see its successor.
bool ScriptWaits(const QString& shell) {
    const QList<QByteArray> children = ReadProcFile("/proc/" + shell + "/task/" + shell + "/children").split(' ');
    for (const QByteArray& child : children) {
        if (child.isEmpty()) continue;
        const Stat stat = ReadStat(QString::fromLatin1(child));
        if (stat.name == "sleep" && stat.fields.size() > 1 && stat.fields[1] == shell.toLatin1()) return true;
    }
    return false;
}

// The updater as built, copied into a program folder.
bool InstallUpdater(const QString& folder, const QByteArray& trailer = {}) {
    QByteArray program = testfiles::Read(QUORVEX_PROGRAM);
    if (program.isEmpty()) return false;
    // Bytes after the ELF image change the file's MD5, not what it runs.
    program += trailer;
    if (!testfiles::Write(folder + "/Quorvex", program)) return false;
    return QFile::setPermissions(folder + "/Quorvex", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// One run of the updater; what it printed is shown if the test fails before the run is dropped.
struct Run {
    QProcess process;
    testing_support::ChildOutput output{process, &QTest::currentTestFailed, "the updater"};
    bool finished = false;
    int exitCode = -1;
    QByteArray printed;  // both channels
};

std::unique_ptr<Run> RunUpdater(const QString& program, const QStringList& arguments, bool display) {
    auto run = std::make_unique<Run>();
    QProcess& process = run->process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    if (display)
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    else
        environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    run->finished = process.waitForStarted(10000) && process.waitForFinished(60000);
    if (!run->finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run->exitCode = process.exitCode();
    run->printed = run->output.all();
    return run;
}
} // namespace

class UpdaterProgramTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheListWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-m version") << QStringList{"-m", "6.1.0.2"};
        QTest::newRow("further arguments ignored") << QStringList{"-m", "6.1.0.2", "7.0", "-c"};
    }

    void writesTheListWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        QVERIFY(InstallUpdater(folder.path()));
        QVERIFY(testfiles::Write(folder.filePath("updater.qss"), "QWidget { color: red; }"));
        QVERIFY(testfiles::Write(folder.filePath("langs/zh_CN.qm"), "not a translation"));
        QVERIFY(testfiles::Write(folder.filePath(U("子目录/a b.dll")), "library"));
        const auto run = RunUpdater(folder.filePath("Quorvex"), arguments, false);
        QVERIFY(run->finished);
        QCOMPARE(run->exitCode, 0);
        const UpdateList list = ReadUpdateListFile(folder.filePath("Update.xml"), "0");
        QCOMPARE(list.version, QString("6.1.0.2"));
        QStringList paths;
        for (const UpdateListItem& item : list.items) paths << item.decodedPath;
        paths.sort();
        QCOMPARE(paths, (QStringList{"Client/6.1.0.2/Quorvex", "Client/6.1.0.2/langs/zh_CN.qm",
                                     "Client/6.1.0.2/updater.qss", U("Client/6.1.0.2/子目录/a b.dll")}));
        QVERIFY(list.rejectedPaths.isEmpty());
    }

    void listModeWithoutVersionShowsUsage() {
        QTemporaryDir folder;
        QVERIFY(InstallUpdater(folder.path()));
        const auto run = RunUpdater(folder.filePath("Quorvex"), {"-m"}, false);
        QVERIFY(run->finished);
        QCOMPARE(run->exitCode, 2);
        QVERIFY(run->printed.contains("usage: Quorvex -m <version>"));
        QVERIFY(!QFileInfo::exists(folder.filePath("Update.xml")));
    }

    void quietCheckEndsByItselfOnTheInstalledVersion() {
        UpdateFixture f;
        f.Old("Option.ini", "[LocalBase]\nversion=6.1.0.2\n");
        f.Old("a.dll", "installed");
        f.New("a.dll", "released");
        QVERIFY(f.Publish());
        QVERIFY(InstallUpdater(f.install));
        const auto run = RunUpdater(f.install + "/Quorvex", {"-c"}, true);
        QVERIFY(run->finished);
        QCOMPARE(run->exitCode, 0);
        QVERIFY(f.server->log().contains("GET /Update.xml"));
        QCOMPARE(testfiles::Read(f.install + "/a.dll"), QByteArray("installed"));
    }

    void selfUpdateScriptRestartsTheNewUpdater() {
        UpdateFixture f;
        f.Old("a.dll", "old");
        QVERIFY(InstallUpdater(f.install));
        QVERIFY(InstallUpdater(f.release, "\nnew build\n"));
        f.New("a.dll", "new");
        QVERIFY(f.Publish());
        // What the first run left behind: the new updater in the cache, the request to go on.
        QVERIFY(testfiles::Write(f.install + "/tmp/Quorvex", testfiles::Read(f.release + "/Quorvex")));
        {
            QSettings config(f.install + "/ConfigInfo.ini", QSettings::IniFormat);
            config.setValue("UPDATE/AUTOUPDATE", 1);
        }
        // The script waits for the old updater; a sleep stands in for it until the test ends it.
        QProcess oldUpdater;
        oldUpdater.start("sleep", {"infinity"});
        QVERIFY(oldUpdater.waitForStarted(kWaitMs));
        const QString script = f.install + "/tmp/tmp.sh";
        QVERIFY(SelfUpdateScript::Write(script, SelfUpdateScript::Text(f.install, f.install + "/tmp/Quorvex",
                                                                      f.install + "/Quorvex", script,
                                                                      static_cast<pid_t>(oldUpdater.processId()))));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QVERIFY(SelfUpdateScript::StartDetached(script));
        // Nothing moves while the old updater runs: the script has found it running and waits.
        // The loop's sleeps come and go, so the wait ends on the first sight of one and does not
        // look again (as QTRY_VERIFY would).
        QString shell;
        QVERIFY(QTest::qWaitFor([&] { return !(shell = ScriptShell(script)).isEmpty(); }, kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return ScriptWaits(shell); }, kWaitMs));
        QCOMPARE(testfiles::Read(f.install + "/Quorvex"), testfiles::Read(QUORVEX_PROGRAM));
        QVERIFY(QFileInfo::exists(script));
        oldUpdater.kill();
        QVERIFY(oldUpdater.waitForFinished(kWaitMs));

        QTRY_COMPARE_WITH_TIMEOUT(f.Setting("Option.ini", "LocalBase/version").toString(), QString("6.1.0.2"), 60000);
        QCOMPARE(FileMd5(f.install + "/Quorvex"), FileMd5(f.release + "/Quorvex"));
        QVERIFY(QFileInfo(f.install + "/Quorvex").isExecutable());
        QCOMPARE(testfiles::Read(f.install + "/a.dll"), QByteArray("new"));
        QCOMPARE(f.Setting("ConfigInfo.ini", "UPDATE/AUTOUPDATE").toInt(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(script), kWaitMs);

        // The restarted updater stays open with its note; it is this test's to end.
        const ClientProcesses::Scan restarted = ClientProcesses::FindRunning(f.install + "/Quorvex");
        QCOMPARE(restarted.pids.size(), 1);
        QVERIFY(ClientProcesses::End(restarted.pids));
    }
};

QTEST_GUILESS_MAIN(UpdaterProgramTest)
#include "UpdaterProgramTest.moc"
