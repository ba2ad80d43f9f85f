// libZeltara.so beside libNorrim.so in one process, as the operator program loads them: Norrim's
// parameter menu and Zeltara's alarm-host window (two classes named CMainParamDlg) open one after the
// other; an alarm host's parameters reach Zeltara through Norrim; the window's buttons open their
// pages modally over it, which blocks the caller's windows while it runs.
#include "Norrim/Norrim.h"
#include "Zeltara/Zeltara.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/WindowApi.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

#include <functional>

namespace {

const char* const kWorld = R"({
  "accounts": [ { "name": "admin", "password": "123456", "userType": 1 } ],
  "devices": [
    { "id": "ABC123", "name": "仓库报警主机", "type": "0x60000008" },
    { "id": "NVR0001", "name": "录像机", "type": "0x01000004" }
  ]
})";

struct Seen {
    QString title;
    QSize client;
};

Seen Describe(QWidget* w) {
    RECT r{};
    ::GetClientRect(::HandleFromWidget(w), &r);
    return {QString::fromStdWString(::GetWindowTextString(::HandleFromWidget(w)).str()), QSize(r.right, r.bottom)};
}

// Runs f on the next modal window other than below, then closes that window; after ten seconds
// without one, closes every window.
void OnNextModal(QWidget* below, std::function<void(QWidget*)> f) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, below, f, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal && modal != below;
        if (!found && !deadline.hasExpired()) return;
        timer->stop();
        timer->deleteLater();
        if (found) {
            f(modal);
            ::PostMessage(::HandleFromWidget(modal), WM_CLOSE, 0, 0);
        } else {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && ::HandleFromWidget(w)) ::PostMessage(::HandleFromWidget(w), WM_CLOSE, 0, 0);
        }
    });
    timer->start();
}

// The name of the application object of the loaded library that exports the function.
QString AppNameOf(const char* library, const char* function) {
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    const CWinApp* app = handle ? mfc::AppOfModule(::dlsym(handle, function)) : nullptr;
    if (handle) ::dlclose(handle);
    return app ? QString::fromStdWString(app->m_pszAppName.str()) : QString();
}

}  // namespace

class ZeltaraWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        std::string error;
        QVERIFY2(pembrook::LoadWorldText(kWorld, "windows.json", &error), error.c_str());
        QCOMPARE(OSTREL_Init(), 1);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }

    void bothMainWindowsOpenOneAfterTheOther() {
        INIT_SetLangFile(0);
        Seen norrim, zeltara;
        OnNextModal(nullptr, [&](QWidget* w) { norrim = Describe(w); });
        char recorder[] = "NVR0001";
        INIT_VelmarDialog(recorder, 0, 0x01000004);
        QCOMPARE(norrim.client, QSize(500, 350));
        QCOMPARE(norrim.title, QString("参数配置"));

        QWidget caller;  // the operator program's window, blocked while the alarm-host window runs
        caller.show();
        bool callerBlocked = false;
        OnNextModal(nullptr, [&](QWidget* w) {
            zeltara = Describe(w);
            callerBlocked = QApplication::activeModalWidget() == w && w != &caller;
        });
        char host[] = "ABC123";
        INIT_SetAlarmLangFile(0);
        INIT_NewOldVelmar(host, nullptr, 0, 1, 0x60000008);
        QCOMPARE(zeltara.client, QSize(540, 590));
        QCOMPARE(zeltara.title, QString("报警主机参数"));
        QVERIFY(callerBlocked);

        OnNextModal(nullptr, [&](QWidget* w) { norrim = Describe(w); });
        INIT_VelmarDialog(recorder, 0, 0x01000004);
        QCOMPARE(norrim.client, QSize(500, 350));
    }

    // Both application objects alive, Zeltara's made last: each library still has its own, whose
    // name its message boxes carry.
    void eachLibraryKeepsItsOwnApplication() {
        char recorder[] = "NVR0001";
        OnNextModal(nullptr, [](QWidget*) {});
        INIT_VelmarDialog(recorder, 0, 0x01000004);
        char host[] = "ABC123";
        OnNextModal(nullptr, [](QWidget*) {});
        INIT_NewOldVelmar(host, nullptr, 0, 1, 0x60000008);
        QCOMPARE(AppNameOf("libNorrim.so", "INIT_VelmarDialog"), QString("Norrim"));
        QCOMPARE(AppNameOf("libZeltara.so", "INIT_NewOldVelmar"), QString("Zeltara"));
        QVERIFY(!AfxGetApp());  // the program has none
    }

    void anAlarmHostsParametersReachZeltaraThroughNorrim() {
        INIT_SetLangFile(1);
        Seen seen;
        OnNextModal(nullptr, [&](QWidget* w) { seen = Describe(w); });
        char host[] = "ABC123";
        INIT_VelmarDialog(host, 0, 0x60000008);
        QCOMPARE(seen.client, QSize(540, 590));
        QCOMPARE(seen.title, QString("Alarm host parameters"));  // Norrim passed its language on
    }

    void buttonsOpenTheirPagesOverTheWindow_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("client");
        QTest::newRow("third row, fourth column: home automation") << 135 << "智能家居" << QSize(600, 700);
        // The overlapped zones page shares the zone settings page's title.
        QTest::newRow("fourth row, fourth column: overlapped zones") << 131 << "防区设置" << QSize(600, 400);
        QTest::newRow("zone bypass") << 120 << "防区旁路" << QSize(500, 700);
        QTest::newRow("wireless devices") << 126 << "报警主机参数" << QSize(600, 650);
        QTest::newRow("system options") << 124 << "系统选项" << QSize(600, 650);
        QTest::newRow("time") << 134 << "时间设置" << QSize(500, 300);
        QTest::newRow("report routes") << 132 << "报警方式" << QSize(500, 300);
    }
    void buttonsOpenTheirPagesOverTheWindow() {
        QFETCH(int, command);
        QFETCH(QString, title);
        QFETCH(QSize, client);
        INIT_SetAlarmLangFile(0);
        Seen page;
        bool mainDisabledUnderPage = false;
        OnNextModal(nullptr, [&](QWidget* main) {
            OnNextModal(main, [&](QWidget* w) {
                page = Describe(w);
                mainDisabledUnderPage = QApplication::activeModalWidget() == w;
            });
            // Runs the page's modal loop inside; the inner watcher closes it.
            ::SendMessage(::HandleFromWidget(main), WM_COMMAND, WPARAM(command), 0);
        });
        char host[] = "ABC123";
        INIT_NewOldVelmar(host, nullptr, 0, 1, 0x60000008);
        QCOMPARE(page.title, title);
        QCOMPARE(page.client, client);
        QVERIFY(mainDisabledUnderPage);
    }
};

QTEST_MAIN(ZeltaraWindowsTest)
#include "ZeltaraWindowsTest.moc"
