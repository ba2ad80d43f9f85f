// The tree's parameter actions open the device's dialogs through Norrim: "参数配置" the parameter
// menu, the switch action the switch dialog, alarm hosts Zeltara's window (here a recording
// stand-in this program exports in Zeltara's place), each in the language of the local settings
// and with the device id in the platform's code page.
#include <QDeadlineTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ClientPaths.h"
#include "QDevTreeView.h"
#include "TestTreeHost.h"

#include "platform/mfc/WindowApi.h"

// Runs the two parameter slots of a live device tree and checks which window each one opens.
// initTestCase builds the tree once with a recorder and an alarm host; each data row then writes a
// language to the option file, makes one device the current row and calls a slot. For an alarm
// host the call ends in the exported C functions, which note their arguments in two global lists.
// For a recorder a modal window opens, and a polling timer started beforehand reads its title and
// closes it. The lists are emptied before each test row, so their sizes count only that row's
// calls.
class QView {};

namespace {

// Filled by position in INIT_NewOldVelmar, so a change in member order has to be made there too.
struct ZeltaraCall {
    QByteArray devId;
    bool hostNull = false;
    int port = -1;
    int transport = -1;
    quint32 devInfo = 0;
};
std::vector<ZeltaraCall> g_calls;
// Kept apart from g_calls because the language arrives through a call of its own; comparing the
// whole list also shows that it was set exactly once.
std::vector<int> g_alarmLanguages;

}  // namespace

extern "C" TARSEL_EXPORT void INIT_SetAlarmLangFile(int language) { g_alarmLanguages.push_back(language); }
extern "C" TARSEL_EXPORT void INIT_NewOldVelmar(char* devId, char* host, int port, int transport, int devInfo) {
    // The id is copied into a QByteArray, so the record does not depend on the caller's buffer
    // after the call; a null id is kept as an empty one.
    g_calls.push_back({QByteArray(devId ? devId : ""), host == nullptr, port, transport, quint32(devInfo)});
}

namespace {

// The kind decides the route the tests expect: 0x62000004 leads to the alarm window, 0x01000004 to
// the recorder's dialogs. The item is handed to AddTreeItem and not deleted by the test.
CtreeitemData* Device(const QString& id, uint32_t kind) {
    auto* p = new CtreeitemData;
    p->m_nNodeType = TreeNodeDevice;
    p->m_strID = id;
    p->m_strName = id;
    p->m_nDevKind = kind;
    p->m_listExtra << QStringLiteral("ch0");
    return p;
}

// The title of the next modal window, which is then closed; empty when none opens in ten seconds.
void TitleOfNextModal(QString* title) {
    // The timer has to run before the slot is called: the slot stays inside the modal window's
    // event loop, and only a tick delivered by that loop can close the window again.
    auto* timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, title, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        // Keeps polling while there is neither a window nor an expired deadline. After the
        // deadline the timer still ends itself, and the title stays empty.
        if (!modal && !deadline.hasExpired()) return;
        timer->stop();
        timer->deleteLater();
        if (!modal) return;
        const HWND window = ::HandleFromWidget(modal);
        *title = QString::fromStdWString(::GetWindowTextString(window).str());
        ::PostMessage(window, WM_CLOSE, 0, 0);
    });
    timer->start();
}

}  // namespace

class ParameterActionTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    TestTreeHost host;
    QDevTreeView* view = nullptr;

    // The slots take no device argument, so the device is chosen by making its row the current one
    // first.
    void Select(const QString& id) {
        const QModelIndex index = view->FindDevIndex(id);
        QVERIFY(index.isValid());
        view->setCurrentIndex(index);
    }
    void SetLanguage(const QString& file) {
        // The settings object is local so that its destructor writes the file before the slot
        // under test reads the language.
        QSettings settings(ClientPaths::OptionIniPath(), QSettings::IniFormat);
        settings.setValue("LocalBase/language", file);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        host.optionIni = m_folder.filePath("Option.ini");
        view = new QDevTreeView;
        view->InitModel(false);
        view->ResetModel({QStringLiteral("设备")}, true, true);
        host.currentList = view;
        view->AddTreeItem(Device(QStringLiteral("NVR1"), 0x01000004), true);
        view->AddTreeItem(Device(QStringLiteral("报警主机1"), 0x62000004), true);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    void cleanupTestCase() {
        // The view goes first, while host, a member of the test object, still exists.
        delete view;
        ClientPaths::SetProgramFolderForTesting(QString());
    }
    void init() {
        g_calls.clear();
        g_alarmLanguages.clear();
    }

    void anAlarmHostGoesToZeltaraInTheSettingsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("alarmLanguage");
        QTest::addColumn<bool>("switchAction");
        QTest::newRow("zh-CN.qm") << "zh-CN.qm" << 0 << false;
        // Thai shares the value 0 with Chinese, and only English gives 1. This row also takes the
        // switch action, which for an alarm host has to reach the same window as the parameter
        // action.
        QTest::newRow("th.qm") << "th.qm" << 0 << true;
        QTest::newRow("en.qm") << "en.qm" << 1 << false;
    }
    void anAlarmHostGoesToZeltaraInTheSettingsLanguage() {
        QFETCH(QString, language);
        QFETCH(int, alarmLanguage);
        QFETCH(bool, switchAction);
        SetLanguage(language);
        Select(QStringLiteral("报警主机1"));
        if (switchAction)
            view->AiSwitchActionSlot();
        else
            view->RemoteDevCfgActionSlot();
        QCOMPARE(int(g_calls.size()), 1);
        // The literal is split before the 1 because a hex escape takes all the hex digits that
        // follow; unsplit, it would read as \xFA1, which does not fit in a char.
        QCOMPARE(g_calls[0].devId, QByteArray("\xB1\xA8\xBE\xAF\xD6\xF7\xBB\xFA" "1"));  // GBK
        QVERIFY(g_calls[0].hostNull);
        QCOMPARE(g_calls[0].port, 0);
        QCOMPARE(g_calls[0].transport, 1);
        QCOMPARE(g_calls[0].devInfo, 0x62000004u);
        QCOMPARE(g_alarmLanguages, std::vector<int>{alarmLanguage});
    }

    void aRecorderOpensTheMenuOrTheSwitchDialog_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("switchAction");
        QTest::addColumn<QString>("title");
        QTest::newRow("menu") << "zh-CN.qm" << false << "参数配置";
        QTest::newRow("menu in English") << "en.qm" << false << "Device Parameters";
        QTest::newRow("switch dialog") << "zh-CN.qm" << true << "智能开关";
    }
    void aRecorderOpensTheMenuOrTheSwitchDialog() {
        QFETCH(QString, language);
        QFETCH(bool, switchAction);
        QFETCH(QString, title);
        SetLanguage(language);
        Select(QStringLiteral("NVR1"));
        QString seen;
        TitleOfNextModal(&seen);
        if (switchAction)
            view->AiSwitchActionSlot();
        else
            view->RemoteDevCfgActionSlot();
        // By now the modal loop has ended, so the timer has already stored the title.
        QCOMPARE(seen, title);
        QVERIFY(g_calls.empty());
    }
};

QTEST_MAIN(ParameterActionTest)
#include "ParameterActionTest.moc"
