// A flood of alarms into a logged-in main window: the simulated platform pushes them at a fixed
// rate through Ostrel and the login's push callback, the main window lists them (with the alarm
// pop-up off, then on). A 1 ms timer on the GUI thread measures how long the event loop stays
// away: its longest gap and 99th percentile, against the same timer on the idle window in the same
// run. Goal: no stall of 25 ms or more, pop-ups on included, and never more than 65 rows in the
// list.
//
// Usage: AlarmFloodBench [--rate N] [--seconds S] [--idle S] [--offscreen] [--slow]
//   defaults: 1000 alarms a second for 60 s per phase, 10 s idle; on a private X display.
//   --slow lists the slowest event deliveries of each phase on stderr.
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "ClientPaths.h"
#include "LeaveNoLogBehind.h"
#include "LoginPushCallbacks.h"
#include "MainWidget.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "alarms/QAlarmMsgWidget.h"
#include "devices/QOptResultWidget.h"
#include "QPickupAlarmWidget.h"
#include "QTreeViewModel.h"
#include "RequestTable.h"
#include "TextTables.h"
#include "testing/XvfbServer.h"

namespace {

const char* const kWorld = R"({
  "accounts": [ { "name": "admin", "password": "123456", "userType": 1, "alias": "超级管理员",
                  "rights": "111111111111111111111111111111111111111111111111111111111111111111111" } ],
  "areas": [ { "id": 1, "name": "总部" } ],
  "devices": [
    { "id": "CAM0001", "name": "东门", "type": "0x02000001", "area": 1, "channels": ["通道1"] },
    { "id": "CAM0002", "name": "西门", "type": "0x02000001", "area": 1, "channels": ["通道1"] },
    { "id": "CAM0003", "name": "南门", "type": "0x02000001", "area": 1, "channels": ["通道1"] },
    { "id": "CAM0004", "name": "北门", "type": "0x02000001", "area": 1, "channels": ["通道1"] },
    { "id": "NVR0001", "name": "仓库", "type": "0x01000004", "area": 1, "channels": ["1", "2", "3", "4"] },
    { "id": "HOST0001", "name": "主机", "type": "0x60000000", "area": 1 } ]
})";

std::atomic<int> g_loginResult{-100};
void CALLBACK OnLogin(int result, char*, int, char, char, char serverType, int, void*) {
    if (serverType == 2 && result == 0)
        return;
    g_loginResult = result;
}

// CLOCK_MONOTONIC, as `perf record -k CLOCK_MONOTONIC` stamps its samples.
double MonotonicNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Gaps between the ticks of a 1 ms timer on the GUI thread.
struct Probe {
    std::vector<double> gapsMs;
    double longestMs = 0;
    double longestStartMs = 0; // CLOCK_MONOTONIC
    void Run(int seconds, const std::function<bool()>& more = {}) {
        gapsMs.clear();
        longestMs = 0;
        gapsMs.reserve(size_t(seconds) * 1100);
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QElapsedTimer clock;
        qint64 last = -1;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0) {
                const double gap = double(now - last) / 1e6;
                if (gap > longestMs) {
                    longestMs = gap;
                    longestStartMs = MonotonicNowMs() - gap;
                }
                gapsMs.push_back(gap);
            }
            last = now;
        });
        clock.start();
        timer.start();
        while (clock.elapsed() < qint64(seconds) * 1000 || (more && more()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        timer.stop();
    }
    double Longest() const { return gapsMs.empty() ? 0 : *std::max_element(gapsMs.begin(), gapsMs.end()); }
    double Percentile99() const {
        if (gapsMs.empty())
            return 0;
        std::vector<double> sorted = gapsMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
    }
};

// Times every event the application delivers, so that a stall can be named: the slowest
// deliveries (receiver class, event type, nesting depth) of the phase are listed with --slow.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    struct Slow {
        double ms;
        double cpuMs; // of the GUI thread: what the delivery itself cost, without waiting for a processor
        std::string receiver;
        int type;
        int depth;
        double startMs; // CLOCK_MONOTONIC, as `perf record -k CLOCK_MONOTONIC` stamps its samples
    };
    bool timing = false;
    std::vector<Slow> slow;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!timing)
            return QApplication::notify(receiver, event);
        const int type = event->type();
        QElapsedTimer t;
        t.start();
        const double startMs = MonotonicNowMs();
        const double cpuStart = ThreadCpuMs();
        ++depth_;
        const bool done = QApplication::notify(receiver, event);
        --depth_;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double cpuMs = ThreadCpuMs() - cpuStart;
        if (ms >= 1 || cpuMs >= 1) {
            std::string name = receiver->metaObject()->className();
            if (!receiver->objectName().isEmpty())
                name += "/" + receiver->objectName().toStdString();
            slow.push_back({ms, cpuMs, name, type, depth_, startMs});
        }
        return done;
    }

private:
    static double ThreadCpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    int depth_ = 0;
};

struct Phase {
    const char* name;
    int pushed = 0;
    int listed = 0;
    int maxRows = 0;
    int dialogs = 0;
    double longest = 0;
    double p99 = 0;
    double seconds = 0;
};

const LeaveNoLogBehind g_leaveNoLogBehind;

}  // namespace

int main(int argc, char** argv) {
    int rate = 1000, seconds = 60, idleSeconds = 10;
    bool offscreen = false, listSlow = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rate" && i + 1 < argc)
            rate = std::atoi(argv[++i]);
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (arg == "--idle" && i + 1 < argc)
            idleSeconds = std::atoi(argv[++i]);
        else if (arg == "--offscreen")
            offscreen = true;
        else if (arg == "--slow")
            listSlow = true;

    }
    std::unique_ptr<testing_support::XvfbServer> xvfb;
    if (offscreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        xvfb = std::make_unique<testing_support::XvfbServer>("1680x1050x24");
        if (!xvfb->ok()) {
            std::fprintf(stderr, "%s\n", xvfb->error().c_str());
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    TimingApplication app(argc, argv);
    QTemporaryDir folder;
    ClientPaths::SetProgramFolderForTesting(folder.path());
    const QString optionIni = folder.path() + "/Option.ini";
    auto setPopup = [&](bool on) {
        QSettings ini(optionIni, QSettings::IniFormat);
        ini.setValue("LocalBase/autoPopupAlarmDlg", on);
    };
    setPopup(false);

    std::string error;
    if (!pembrook::LoadWorldText(kWorld, "flood.json", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    qputenv(pembrook::kPicturePortVariable, "0");
    if (OSTREL_Init() != 1)
        return 2;
    InitRequestTable();
    InitTextTables();
    char account[] = "admin";
    char password[] = "123456";
    OSTREL_LoginPlatform(&OnLogin, &OnAlarmInfoCallback, &OnAlarmHostStatusCallback, &OnDevStatusCallback, account,
                         password, nullptr);
    if (!QTest::qWaitFor([] { return g_loginResult != -100; }, 20000) || g_loginResult != 0)
        return 2;

    LoginSession session;
    session.userType = 1;
    session.alias = QString::fromUtf8("超级管理员");
    session.userName = "admin";
    auto window = std::make_unique<MainWidget>(session, MainWindowPlatform::Ostrel());
    window->InitAfterLogin();
    window->resize(1680, 1000);
    window->show();
    window->LoadDeviceLists();
    if (!QTest::qWaitFor([&] { return window->AcceptsAlarms(); }, 30000)) {
        std::fprintf(stderr, "the window did not take alarms\n");
        return 2;
    }
    QTest::qWait(500);

    QAlarmMsgWidget* list = window->m_pAlarmMsgWidget;
    int listed = 0, maxRows = 0;
    QObject::connect(list->Model(), &QAbstractItemModel::rowsInserted, [&] {
        ++listed;
        maxRows = std::max(maxRows, list->Model()->rowCount());
    });

    Probe probe;
    probe.Run(idleSeconds);
    Phase idle{"idle window"};
    idle.longest = probe.Longest();
    idle.p99 = probe.Percentile99();
    idle.seconds = idleSeconds;

    std::vector<Phase> phases;
    for (bool popup : {false, true}) {
        setPopup(popup);
        list->CloseAllPickupDialogs();
        listed = 0;
        maxRows = list->Model()->rowCount();
        const int total = rate * seconds;
        std::atomic<bool> pushing{true};
        std::atomic<int> pushed{0};
        std::thread pusher([&] {
            const auto start = std::chrono::steady_clock::now();
            const auto period = std::chrono::nanoseconds(1000000000LL / std::max(1, rate));
            const char* const devices[] = {"CAM0001", "CAM0002", "CAM0003", "CAM0004", "NVR0001", "HOST0001"};
            const char* const codes[] = {"1130", "1110", "1120", "1134", "1301", "3401", "1401"};
            pembrook::AlarmPush push;
            std::string why;
            for (int i = 0; i < total; ++i) {
                std::this_thread::sleep_until(start + period * i);
                push.devId = devices[i % 6];
                push.eventCode = codes[i % 7];
                push.channel = i % 6 == 5 ? -1 : 0;
                push.zone = 1 + i % 8;
                if (pembrook::PushAlarm(push, &why))
                    ++pushed;
            }
            pushing = false;
        });
        QElapsedTimer elapsed;
        elapsed.start();
        app.slow.clear();
        app.timing = listSlow;
        // Until every alarm pushed is listed (at most 10 s after the last).
        QElapsedTimer drain;
        probe.Run(seconds, [&] {
            if (pushing)
                return true;
            if (!drain.isValid())
                drain.start();
            return listed < pushed && drain.elapsed() < 10000;
        });
        pusher.join();
        app.timing = false;
        if (listSlow) {
            // On a busy machine a delivery also waits for a processor: the costliest by the GUI
            // thread's own time name what to mend.
            // What the GUI thread delivered during the longest gap: if it adds up to far less than
            // the gap, the thread waited outside any delivery (for the X server, a lock, a processor).
            double inGapMs = 0, inGapCpuMs = 0;
            std::fprintf(stderr, "longest gap, pop-up %s: %.2f ms from %.6f s; deliveries of 1 ms or more in it:\n",
                         popup ? "on" : "off", probe.longestMs, probe.longestStartMs / 1e3);
            for (const auto& d : app.slow) {
                if (d.startMs + d.ms < probe.longestStartMs || d.startMs > probe.longestStartMs + probe.longestMs)
                    continue;
                if (d.depth == 0) {
                    inGapMs += d.ms;
                    inGapCpuMs += d.cpuMs;
                }
                std::fprintf(stderr, "  %8.2f ms (processor %6.2f ms)  depth %d  event %4d  %s  at %.6f s\n", d.ms,
                             d.cpuMs, d.depth, d.type, d.receiver.c_str(), d.startMs / 1e3);
            }
            std::fprintf(stderr, "  outermost deliveries: %.2f ms (processor %.2f ms)\n", inGapMs, inGapCpuMs);
            for (const bool byProcessor : {false, true}) {
                std::sort(app.slow.begin(), app.slow.end(),
                          [&](auto& a, auto& b) { return byProcessor ? a.cpuMs > b.cpuMs : a.ms > b.ms; });
                std::fprintf(stderr, "%s deliveries, pop-up %s:\n", byProcessor ? "costliest" : "slowest",
                             popup ? "on" : "off");
                for (size_t i = 0; i < std::min<size_t>(app.slow.size(), 20); ++i)
                    std::fprintf(stderr, "  %8.2f ms (processor %6.2f ms)  depth %d  event %4d  %s  at %.6f s\n",
                                 app.slow[i].ms, app.slow[i].cpuMs, app.slow[i].depth, app.slow[i].type,
                                 app.slow[i].receiver.c_str(), app.slow[i].startMs / 1e3);
            }
        }
        Phase phase{popup ? "alarms, pop-up on" : "alarms, pop-up off"};
        phase.pushed = pushed;
        phase.listed = listed;
        phase.maxRows = maxRows;
        for (int i = 0; i < QAlarmMsgWidget::kDialogCount; ++i)
            phase.dialogs += list->Dialog(i)->IsInUse() ? 1 : 0;
        phase.longest = probe.Longest();
        phase.p99 = probe.Percentile99();
        phase.seconds = double(elapsed.elapsed()) / 1000;
        phases.push_back(phase);
    }

    std::printf("AlarmFloodBench: %d alarms/s for %d s per phase (%s)\n", rate, seconds,
                offscreen ? "offscreen" : "Xvfb");
    std::printf("%-20s %8s %8s %8s %8s %12s %10s %8s\n", "phase", "pushed", "listed", "max rows", "dialogs",
                "longest ms", "p99 ms", "seconds");
    std::printf("%-20s %8s %8s %8s %8s %12.2f %10.2f %8.1f\n", idle.name, "-", "-", "-", "-", idle.longest, idle.p99,
                idle.seconds);
    bool met = true;
    for (const Phase& p : phases) {
        std::printf("%-20s %8d %8d %8d %8d %12.2f %10.2f %8.1f\n", p.name, p.pushed, p.listed, p.maxRows, p.dialogs,
                    p.longest, p.p99, p.seconds);
        met = met && p.longest < 25 && p.maxRows <= 65 && p.listed == p.pushed;
    }
    std::printf("goal (stalls under 25 ms, at most 65 rows, every alarm listed): %s\n", met ? "met" : "MISSED");
    window->CloseAll();
    window.reset();
    OSTREL_UnInit();
    ClientPaths::SetProgramFolderForTesting(QString());
    return met ? 0 : 1;
}
