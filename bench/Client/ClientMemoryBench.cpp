// Memory of the operator program as a user meets it: the program starts from a scratch copy of the
// program folder on a private X display, shows its login window, logs in to the built-in demo
// world from the keyboard and settles with its main window up. At the login window and after login
// the resident memory (RSS, and PSS, which shares pages fairly between processes) of the program
// and every process it started (the web engine's helpers among them) is summed.
// Aim: program and helpers under 300 MB of RSS after login, until a map page is first shown.
//
// Usage: ClientMemoryBench [--settle S] [--runs N] [--smaps N] [--program PATH]
//   --settle  seconds to wait at each stage before measuring (default 10)
//   --runs    logins measured, each a fresh program (default 3); the figures are the medians
//   --smaps   lists the program's N largest mappings by RSS after login (by file, heap, anonymous)
//   --program the program to copy with its folder (default: the built Client)
#include <testing/XvfbServer.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

// Xlib comes last: its macros (Bool, None...) clash with Qt's headers.
#include <testing/XWindowTree.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kAimMegabytes = 300;

struct ProcessMemory {
    int pid = 0;
    QString name;
    double rssMb = 0;
    double pssMb = 0;
};

QByteArray ReadProcFile(int pid, const char* file)
{
    QFile f(QString("/proc/%1/%2").arg(pid).arg(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A "Key:   123 kB" line of a /proc file, in megabytes.
double KilobyteField(const QByteArray& text, const char* key)
{
    const QRegularExpression line(QString("^%1:\\s+(\\d+) kB").arg(key), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

int ParentOf(int pid)
{
    // "pid (name) state ppid ...": the name may hold spaces and parentheses; the last ')' ends it.
    const QByteArray stat = ReadProcFile(pid, "stat");
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields[1].toInt() : -1;
}

// The process and all its descendants.
std::vector<ProcessMemory> ProcessTree(int root)
{
    QMap<int, int> parents;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (number)
            parents.insert(pid, ParentOf(pid));
    }
    std::vector<int> tree{root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (auto it = parents.cbegin(); it != parents.cend(); ++it)
            if (it.value() == tree[i])
                tree.push_back(it.key());
    std::vector<ProcessMemory> memory;
    for (int pid : tree) {
        ProcessMemory process;
        process.pid = pid;
        const QByteArray status = ReadProcFile(pid, "status");
        const QRegularExpressionMatch name = QRegularExpression("^Name:\\s+(\\S+)", QRegularExpression::MultilineOption)
                                                 .match(QString::fromLatin1(status));
        process.name = name.hasMatch() ? name.captured(1) : QString("?");
        process.rssMb = KilobyteField(status, "VmRSS");
        process.pssMb = KilobyteField(ReadProcFile(pid, "smaps_rollup"), "Pss");
        if (!status.isEmpty())
            memory.push_back(process);
    }
    return memory;
}

struct Sample {
    double programRss = 0, helpersRss = 0, totalRss = 0, totalPss = 0;
    int helpers = 0;
};

Sample Summarise(const std::vector<ProcessMemory>& tree, bool print)
{
    Sample sample;
    for (size_t i = 0; i < tree.size(); ++i) {
        const ProcessMemory& p = tree[i];
        if (i == 0) {
            sample.programRss = p.rssMb;
        } else {
            sample.helpersRss += p.rssMb;
            ++sample.helpers;
        }
        sample.totalRss += p.rssMb;
        sample.totalPss += p.pssMb;
        if (print)
            std::printf("    %-22s pid %-7d RSS %7.1f MB  PSS %7.1f MB\n", qPrintable(p.name), p.pid, p.rssMb, p.pssMb);
    }
    return sample;
}

// The program's largest mappings by RSS, grouped by what backs them.
void PrintLargestMappings(int pid, int count)
{
    static const QRegularExpression head("^[0-9a-f]+-[0-9a-f]+\\s");
    QMap<QString, double> byBacking;
    QString backing;
    for (const QByteArray& line : ReadProcFile(pid, "smaps").split('\n')) {
        if (head.match(QString::fromLatin1(line)).hasMatch()) {
            // "start-end perms offset dev inode [path]"
            const QList<QByteArray> fields = line.simplified().split(' ');
            backing = fields.size() >= 6 ? QString::fromUtf8(fields.mid(5).join(' ')) : QString("[anonymous]");
        } else if (line.startsWith("Rss:")) {
            byBacking[backing] += line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    std::vector<std::pair<double, QString>> sorted;
    for (auto it = byBacking.cbegin(); it != byBacking.cend(); ++it)
        sorted.emplace_back(it.value(), it.key());
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("  the program's largest mappings by RSS:\n");
    for (int i = 0; i < count && i < int(sorted.size()); ++i)
        std::printf("    %7.1f MB  %s\n", sorted[i].first, qPrintable(sorted[i].second));
}

void SendKey(Display* display, Window window, KeySym symbol)
{
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, symbol);
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void Type(Display* display, Window window, const std::string& text)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (char key : text)
        SendKey(display, window,
                key == '\t' ? XK_Tab : key == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(key)));
}

// A scratch copy of the program folder: the program writes its settings, logs and position file
// beside itself. The sample clips are linked, not copied.
bool CopyProgramFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString relative = file.mid(from.size());
        if (relative.startsWith("/media/"))
            continue;
        const QString target = to + relative;
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
        QFile::setPermissions(target, QFile::permissions(file));
    }
    return !QDir(from + "/media").exists() || QFile::link(from + "/media", to + "/media");
}

struct Run {
    Sample login, afterLogin;
    bool ok = false;
};

Run MeasureOnce(const QString& program, Display* display, const std::string& displayName, int settleSeconds,
                int smaps)
{
    Run run;
    QTemporaryDir folder, config;
    const QString programFolder = QFileInfo(program).absolutePath();
    if (!CopyProgramFolder(programFolder, folder.path())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(programFolder));
        return run;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(displayName));
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("TARSEL_WORLD");
    environment.insert("TARSEL_CLIENT_STATUS", "1");
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.setWorkingDirectory(folder.path());
    client.start(folder.path() + "/" + QFileInfo(program).fileName(), QStringList());
    if (!client.waitForStarted(30000))
        return run;
    const int pid = int(client.processId());

    const std::string loginTitle = "版本: ";
    Window login = 0;
    for (int i = 0; i < 600 && !login; ++i) {
        login = testing_support::FindViewableWindow(display, DefaultRootWindow(display), loginTitle);
        if (!login)
            client.waitForFinished(100);
    }
    if (!login) {
        std::fprintf(stderr, "no login window: %s\n", client.readAll().constData());
        client.kill();
        client.waitForFinished();
        return run;
    }
    std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));
    std::printf("  at the login window:\n");
    run.login = Summarise(ProcessTree(pid), true);

    Type(display, login, "admin\t123456\n");
    const QRegularExpression ready("main window: visible=1 splash=0");
    QByteArray output;
    for (int i = 0; i < 900 && !ready.match(QString::fromUtf8(output)).hasMatch() &&
                    client.state() == QProcess::Running;
         ++i) {
        client.waitForReadyRead(100);
        output += client.readAll();
    }
    if (!ready.match(QString::fromUtf8(output)).hasMatch()) {
        std::fprintf(stderr, "the main window did not come up: %s\n", output.constData());
        client.kill();
        client.waitForFinished();
        return run;
    }
    std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));
    std::printf("  after login, no map page shown:\n");
    run.afterLogin = Summarise(ProcessTree(pid), true);
    if (smaps > 0)
        PrintLargestMappings(pid, smaps);
    run.ok = true;

    client.terminate();
    if (!client.waitForFinished(20000)) {
        client.kill();
        client.waitForFinished();
    }
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int settle = 10, runs = 3, smaps = 0;
    QString program = QStringLiteral(CLIENT_PROGRAM);
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--settle")
            settle = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--smaps")
            smaps = args[i + 1].toInt();
        else if (args[i] == "--program")
            program = args[i + 1];
    }
    testing_support::XvfbServer xvfb("1680x1050x24");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    Display* display = testing_support::OpenTestDisplay(xvfb.display());
    if (!display)
        return 1;

    std::vector<double> loginTotal, program_, helpers, total, pss;
    for (int i = 0; i < runs; ++i) {
        std::printf("run %d of %d\n", i + 1, runs);
        const Run run = MeasureOnce(program, display, xvfb.display(), settle, i == 0 ? smaps : 0);
        if (!run.ok) {
            XCloseDisplay(display);
            return 1;
        }
        loginTotal.push_back(run.login.totalRss);
        program_.push_back(run.afterLogin.programRss);
        helpers.push_back(run.afterLogin.helpersRss);
        total.push_back(run.afterLogin.totalRss);
        pss.push_back(run.afterLogin.totalPss);
    }
    XCloseDisplay(display);
    std::printf("\nmedians of %d runs (RSS, MB):\n", runs);
    std::printf("  login window, program and helpers: %7.1f\n", Median(loginTotal));
    std::printf("  after login, program:              %7.1f\n", Median(program_));
    std::printf("  after login, helpers:              %7.1f\n", Median(helpers));
    std::printf("  after login, together:             %7.1f   (PSS %.1f)\n", Median(total), Median(pss));
    const bool met = Median(total) < kAimMegabytes;
    std::printf("aim: together under %.0f MB after login: %s\n", kAimMegabytes, met ? "met" : "missed");
    return 0;
}
