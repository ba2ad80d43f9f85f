// libNorrim.so through its two exports, as Client calls them: alarm hosts go to Zeltara (here a
// recording stand-in that this program exports in Zeltara's place), mode -1 opens the switch
// dialog, any other mode the parameter menu; the dialogs block the caller's windows while they
// run; a call from another thread, or while the dialogs are open, does nothing.
#include "Norrim/Norrim.h"

#include "platform/mfc/WindowApi.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <thread>

namespace {

struct ZeltaraCall {
    std::string devId;
    bool hostNull = false;
    int port = -1;
    int transport = -1;
    int devInfo = 0;
    bool windowOpen = false;
};
std::vector<ZeltaraCall> g_calls;
std::vector<int> g_alarmLanguages;

}  // namespace

// Zeltara's two entry points, exported by this program so that they stand in for libZeltara.so's.
extern "C" TARSEL_EXPORT void INIT_SetAlarmLangFile(int language) { g_alarmLanguages.push_back(language); }
extern "C" TARSEL_EXPORT void INIT_NewOldVelmar(char* devId, char* host, int port, int transport, int devInfo) {
    g_calls.push_back({devId ? devId : "", host == nullptr, port, transport, devInfo,
                       QApplication::activeModalWidget() != nullptr});
}

namespace {

void CloseAllWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && ::HandleFromWidget(w)) ::PostMessage(::HandleFromWidget(w), WM_CLOSE, 0, 0);
}

// Runs f on Norrim's window once it is up (closing it afterwards), from the event loop of the
// modal run; after ten seconds without one, closes every window.
void OnNorrimWindow(std::function<void(QWidget*)> f) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, f, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal || deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (modal) {
                f(modal);
                ::PostMessage(::HandleFromWidget(modal), WM_CLOSE, 0, 0);
            } else {
                CloseAllWindows();
            }
        }
    });
    timer->start();
}

QString Title(QWidget* w) { return QString::fromStdWString(::GetWindowTextString(::HandleFromWidget(w)).str()); }

}  // namespace

class NorrimExportsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        g_calls.clear();
        g_alarmLanguages.clear();
    }

    void alarmHostsGoToZeltara_data() {
        QTest::addColumn<uint>("word");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("alarmLanguage");
        QTest::newRow("0x62 with 4 channels, mode 0") << 0x62000004u << 0 << 0 << 0;
        QTest::newRow("0x62, mode -1 too") << 0x62000004u << -1 << 1 << 1;
        QTest::newRow("0x06 prints as 6000000") << 0x06000000u << 0 << 2 << 0;
        QTest::newRow("0x82, any mode") << 0x82000010u << 7 << 1 << 1;
        QTest::newRow("0x60") << 0x60000001u << 0 << 0 << 0;
    }
    void alarmHostsGoToZeltara() {
        QFETCH(uint, word);
        QFETCH(int, mode);
        QFETCH(int, language);
        QFETCH(int, alarmLanguage);
        INIT_SetLangFile(language);
        char id[] = "ALARM01";
        INIT_VelmarDialog(id, mode, int(word));
        QCOMPARE(int(g_calls.size()), 1);
        const ZeltaraCall& c = g_calls[0];
        QCOMPARE(QString::fromStdString(c.devId), QString("ALARM01"));
        QVERIFY(c.hostNull);
        QCOMPARE(c.port, 0);
        QCOMPARE(c.transport, 1);
        QCOMPARE(uint(c.devInfo), word);
        QVERIFY(!c.windowOpen);  // Norrim opens nothing of its own
        QCOMPARE(g_alarmLanguages, std::vector<int>{alarmLanguage});
    }

    void modeZeroOpensTheMenuInTheChosenLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("Chinese") << 0 << "参数配置";
        QTest::newRow("English") << 1 << "Device Parameters";
        QTest::newRow("2 is Chinese") << 2 << "参数配置";
    }
    void modeZeroOpensTheMenuInTheChosenLanguage() {
        QFETCH(int, language);
        QFETCH(QString, title);
        INIT_SetLangFile(language);
        QString seen;
        QSize size;
        OnNorrimWindow([&](QWidget* w) {
            seen = Title(w);
            RECT r;
            ::GetClientRect(::HandleFromWidget(w), &r);
            size = QSize(r.right, r.bottom);
        });
        char id[] = "NVR0001";
        INIT_VelmarDialog(id, 0, 0x01000004);
        QCOMPARE(seen, title);
        QCOMPARE(size, QSize(500, 350));
        QVERIFY(g_calls.empty());
    }

    void modeMinusOneOpensTheSwitchDialog() {
        INIT_SetLangFile(0);
        QString title;
        int items = 0;
        OnNorrimWindow([&](QWidget* w) {
            title = Title(w);
            for (int id : {2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2022})
                if (::GetDlgItem(::HandleFromWidget(w), id)) ++items;
        });
        char id[] = "HOME001";
        INIT_VelmarDialog(id, -1, 0x01000000);
        QCOMPARE(title, QString("智能开关"));
        QCOMPARE(items, 11);
    }

    void theDialogsBlockTheCallersWindowsWhileTheyRun() {
        QPushButton callerButton("caller");
        callerButton.resize(120, 40);
        callerButton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&callerButton));
        int clicks = 0;
        QObject::connect(&callerButton, &QPushButton::clicked, [&] { ++clicks; });
        bool modal = false;
        OnNorrimWindow([&](QWidget* w) {
            modal = w->windowModality() == Qt::ApplicationModal;
            QTest::mouseClick(callerButton.windowHandle(), Qt::LeftButton, {}, QPoint(60, 20));
            // Through the window system, as the operator would click.
            // A second call meanwhile, for another device, must not reach anything.
            char other[] = "ALARM02";
            INIT_VelmarDialog(other, 0, 0x62000004);
        });
        char id[] = "NVR0001";
        INIT_VelmarDialog(id, 0, 0x01000004);
        QVERIFY(modal);
        QCOMPARE(clicks, 0);
        QVERIFY(g_calls.empty());
        QTest::mouseClick(callerButton.windowHandle(), Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(clicks, 1);
    }

    void aCallFromAnotherThreadDoesNothing() {
        std::thread([] {
            char id[] = "ALARM01";
            INIT_VelmarDialog(id, 0, 0x62000004);
        }).join();
        QVERIFY(g_calls.empty());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    NorrimExportsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "NorrimExportsTest.moc"
