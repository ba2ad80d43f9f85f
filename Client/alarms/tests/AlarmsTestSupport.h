/*
 * Alarms take one path through these helpers: PushAlarm hands one to the simulated platform, the
 * library calls OnAlarm, the copy waits in g_alarms, and PushAlarm picks it up and returns it as a
 * row. The log comes back in a similar way through OnLogRecord into a LogAnswer. Callbacks and
 * tests share the queue and the log answer under a mutex and the login result as an atomic, and
 * each wait runs the Qt event loop with a limit of 20 seconds. StartPlatform has to succeed before
 * PushAlarm or FetchAlarmLog is used.
 */
#pragma once
// The alarm pages against the real platform library over the simulated platform: a world of
// their own, an operator logged in whose pushed alarms the tests take, a main window stand-in
// (tree host and alarm host) that records what the pages ask of it, and a tick the tests move.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QMutex>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "AlarmHost.h"
#include "CAlarmMsgData.h"
#include "ClientClock.h"
#include "ClientPaths.h"
#include "DeviceStatusTable.h"
#include "core/tests/PlatformWaits.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "QOptResultWidget.h"
#include "QMessageBoxEx.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "TextTables.h"
#include "TreeHost.h"
#include "TreeItemRole.h"

namespace alarms_test {

inline QString U(const char* text) { return QString::fromUtf8(text); }

// The main window's tables and session, as the pages read them through the tree host.
class TestTrees : public TreeHost {
public:
    // Registers itself as the one tree host, and the destructor clears the registration. Two of
    // them alive at once would disturb each other: the second replaces the first, and destroying
    // either leaves none.
    TestTrees() { SetTreeHost(this); }
    ~TestTrees() override { SetTreeHost(nullptr); }

    QDevTreeView* MainDeviceTree() override { return mainTree; }
    int CurrentUserType() override { return userType; }
    bool ViewModeFlag() override { return viewMode; }
    QString CurrentAccountName() override { return account; }
    // Returns false for an unknown area and leaves *name as it was, so the caller must check the
    // result before using the name.
    bool AreaName(int areaId, QString* name) override {
        if (!areas.contains(areaId))
            return false;
        *name = areas.value(areaId);
        return true;
    }
    // Only industry 2 has a name here; any other number gives an empty text, which lets a test
    // cover both cases.
    QString IndustryText(int industry) override { return industry == 2 ? U("教育类") : QString(); }
    // For a state outside 0 to 3, *found becomes false and the returned text is empty.
    QString AlarmStateText(int state, bool* found) override {
        static const QMap<int, QString> texts = {{0, U("未处理")}, {1, U("处理中")}, {2, U("已处理")}, {3, U("未读")}};
        *found = texts.contains(state);
        return texts.value(state);
    }
    QString LogEventText(int code) override { return LogEventTextTable.value(code); }
    QString NetworkTypeText(int code) override { return NetworkTypeTextTable.value(code); }
    QString AlarmEventText(const QString& code) override { return AlarmEventTextTable.value(code); }
    QString JurisdictionText() override { return rights; }
    QString ProgramFolder() override { return ClientPaths::ProgramFolder(); }
    QString OptionIniPath() override { return ClientPaths::OptionIniPath(); }

    // Not owned: the test sets it to a tree of its own and keeps that alive while the pages may
    // ask for it.
    QDevTreeView* mainTree = nullptr;
    int userType = 1;
    bool viewMode = false;
    QString account = QStringLiteral("admin");
    // Sixty-nine times the character '1'; a test replaces characters in it to change what the
    // pages read.
    QString rights = QString(69, QLatin1Char('1'));
    QMap<int, QString> areas;
};

// The rest of the main window: what the pages ask of it is recorded.
class TestAlarmHost : public AlarmHost {
public:
    TestAlarmHost() { SetAlarmHost(this); }
    ~TestAlarmHost() override { SetAlarmHost(nullptr); }

    QWidget* MainWindow() override { return window; }
    bool IsClosing() override { return closing; }
    void ShowOnTop() override { ++raised; }
    void RemoveMapOverlay() override { ++overlayRemovals; }
    void SetMapCenter(const QString& deviceId, const char* alarmRecord, double longitude, double latitude,
                      int zoom) override {
        // Numbers are written with six significant digits, so a longitude of 116.397128 is
        // recorded as 116.397. Expected strings in tests have to be written that way.
        centers << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(deviceId, record::Text(alarmRecord, 4544, 0, 16))
                       .arg(longitude)
                       .arg(latitude)
                       .arg(zoom);
    }
    void RemoveAlarmMarker(const QString& deviceId, const char* alarmRecord) override {
        markerRemovals << deviceId + QLatin1Char('|') + record::Text(alarmRecord, 16, 0, 16);
    }
    // Keeps the key and whether the row was a live one or one from the log; the item, index and
    // data arguments are ignored.
    void SetAlarmInfoReaded(const QString& alarmKey, TreeItem*, const QModelIndex&, CtreeitemData*,
                            bool liveRow) override {
        reads << alarmKey + (liveRow ? QStringLiteral("|live") : QStringLiteral("|log"));
    }
    QString GetDeviceName(int id) override { return id == 2 ? U("一号楼") : QString(); }
    QString CurrentAlias() override { return alias; }
    // Keeps only the latest four texts, while the lists beside it grow with every call and so also
    // show order and repeats.
    void SetGuideLabel(const QString& a, const QString& b, const QString& c, const QString& d) override {
        guide = QStringList{a, b, c, d};
    }
    void SetUnreadAlarmCount(int count) override { unreadCounts << count; }
    QOptResultWidget* OptResultWidget() override { return &results; }
    QAlarmMsgWidget* AlarmMsgWidget() override { return alarmList; }
    QQueryLogWidget* QueryLogWidget() override { return logPage; }
    QRect PickupDialogScreen() override { return screen; }
    void OpenSwitchControl(const QString& deviceId, uint32_t kind) override {
        // The kind is written in base 16 without a prefix, so 255 is recorded as "ff".
        switches << QStringLiteral("%1|%2").arg(deviceId).arg(kind, 0, 16);
    }

    // The text of column 2 ("处理结果") of the newest operation row.
    QString LatestResult() {
        // Row 0 counts as the newest, so this depends on the result list inserting new rows at the
        // top. An empty list gives an empty string.
        QAbstractItemModel* model = results.TreeView()->model();
        return model->rowCount() ? model->index(0, 2).data().toString() : QString();
    }
    QString LatestOperation() {
        QAbstractItemModel* model = results.TreeView()->model();
        return model->rowCount() ? model->index(0, 0).data().toString() : QString();
    }

    QWidget* window = nullptr;
    bool closing = false;
    int raised = 0;
    int overlayRemovals = 0;
    QStringList centers;
    QStringList markerRemovals;
    QStringList reads;
    QStringList guide;
    QList<int> unreadCounts;
    QStringList switches;
    QString alias = U("超级管理员");
    // A real widget held by value, so a TestAlarmHost can be created only after the QApplication
    // exists.
    QOptResultWidget results;
    QAlarmMsgWidget* alarmList = nullptr;
    QQueryLogWidget* logPage = nullptr;
    QRect screen = QRect(0, 0, 1680, 1050);
};

using TestTick = platform_waits::TestClock;

using platform_waits::AnswersDelivered;

// The alarms pushed to the logged-in operator, as the login's callback receives them.
inline QMutex g_alarmsMutex;
// Oldest alarm first. Each entry is a copy of its own, and access needs g_alarmsMutex.
inline std::deque<std::shared_ptr<_ALARM_INFO>> g_alarms;
// -100 stands for "no answer yet"; StartPlatform waits until the value differs from it.
inline std::atomic<int> g_loginResult{-100};

inline void CALLBACK OnLogin(int result, char*, int, char, char, char serverType, int, void*) {
    // A success reported for server type 2 is not recorded, so it cannot end the login wait. A
    // failure from the same server is recorded like any other.
    if (serverType == 2 && result == 0)
        return;
    g_loginResult = result;
}
inline void CALLBACK OnAlarm(_ALARM_INFO* alarm) {
    // The bytes are copied during the callback, so the queue does not depend on how long the
    // library keeps its buffer. Copying before the lock keeps the locked part short.
    auto copy = std::make_shared<_ALARM_INFO>();
    std::memcpy(copy.get(), alarm, sizeof *copy);
    QMutexLocker lock(&g_alarmsMutex);
    g_alarms.push_back(copy);
}
inline void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO*) {}
inline void CALLBACK OnDevStatus(char*, char*, int, int) {}

// Loads the world, starts the platform library and logs in as admin; once per test program.
inline bool StartPlatform(const char* worldFile) {
    std::string error;
    if (!pembrook::LoadWorldFile(std::string(TARSEL_TEST_DATA_DIR "/") + worldFile, &error)) {
        qWarning("%s", error.c_str());
        return false;
    }
    // Set ahead of OSTREL_Init, so that the value is already in the environment when the library
    // starts.
    qputenv(pembrook::kPicturePortVariable, "0");
    if (OSTREL_Init() != 1)
        return false;
    InitRequestTable();
    InitTextTables();
    // Writable arrays, because the login call takes these arguments as plain char pointers, which
    // a string literal may not be passed to.
    char account[] = "admin";
    char password[] = "123456";
    if (OSTREL_LoginPlatform(&OnLogin, &OnAlarm, &OnHostStatus, &OnDevStatus, account, password, nullptr) != 1)
        return false;
    // A return of 1 from the login call is not yet a login; the outcome arrives through OnLogin.
    // This is true only if an answer came in time and its result is 0.
    return QTest::qWaitFor([] { return g_loginResult != -100; }, 20000) && g_loginResult == 0;
}

// Pushes an alarm and waits for it to arrive; the row is made as the main window makes it.
inline CAlarmMsgData* PushAlarm(pembrook::AlarmPush push) {
    std::string error;
    if (!pembrook::PushAlarm(push, &error)) {
        qWarning("push: %s", error.c_str());
        return nullptr;
    }
    std::shared_ptr<_ALARM_INFO> received;
    // Takes the oldest queued alarm, not necessarily the one just pushed. If a test leaves an
    // alarm in the queue, the next PushAlarm returns that one, so every push should be collected.
    const bool arrived = QTest::qWaitFor(
        [&] {
            // Locked afresh for each check and released in between, so OnAlarm can add to the
            // queue while this waits.
            QMutexLocker lock(&g_alarmsMutex);
            if (g_alarms.empty())
                return false;
            received = g_alarms.front();
            g_alarms.pop_front();
            return true;
        },
        20000);
    if (!arrived)
        return nullptr;
    const QString code = record::FieldText(received->szEventCode, sizeof received->szEventCode);
    record::WriteText(received->szEventText, AlarmEventTextTable.value(code));
    // The main window puts the device's position into the alarm's own position.
    double latitude = 0, longitude = 0;
    // Reads eight bytes each at fixed offsets, latitude at 4200 and longitude at 4208. memcpy
    // avoids any alignment demand, but a change to the layout of _ALARM_INFO would silently yield
    // other numbers.
    std::memcpy(&latitude, reinterpret_cast<const char*>(received.get()) + 4200, sizeof latitude);
    std::memcpy(&longitude, reinterpret_cast<const char*>(received.get()) + 4208, sizeof longitude);
    // Narrowing to float costs precision: near 116 neighbouring float values lie about 0.0000076
    // apart, so tests should compare positions with a tolerance.
    received->fLongitude = float(longitude);
    received->fLatitude = float(latitude);
    // The caller receives a bare pointer and is responsible for it; nothing here keeps track of
    // the row.
    auto* row = new CAlarmMsgData(received.get());
    row->m_nState = 0;
    return row;
}

// The alarm log as the platform answers it: every record of the alarms of [begin, end], newest first.
struct LogAnswer {
    QMutex mutex;
    std::vector<QByteArray> records;
    bool ended = false;
};
inline void CALLBACK OnLogRecord(int result, _GET_DEV_ALARMLIST_RESPONSE* record, void* user) {
    auto* answer = static_cast<LogAnswer*>(user);
    QMutexLocker lock(&answer->mutex);
    // A nonzero result or a missing record marks the end, so an error closes the list in the same
    // way as a normal finish.
    if (result != 0 || !record) {
        answer->ended = true;
        return;
    }
    answer->records.emplace_back(reinterpret_cast<const char*>(record), int(sizeof *record));
}
inline std::vector<QByteArray> FetchAlarmLog(int64_t begin = 0, int64_t end = INT32_MAX) {
    _GET_DEV_ALARMLIST_REQUEST request{};
    request.byState = 0xFF;
    request.nFirstIndex = -1;
    request.nCount = -1;
    request.llBegin = begin;
    request.llEnd = end;
    LogAnswer answer;
    // If the request is refused there will be nothing to wait for, and the caller gets an empty
    // list at once.
    if (OSTREL_GetDevAlarmList(&OnLogRecord, &request, &answer) != 1)
        return {};
    if (!QTest::qWaitFor(
            [&] {
                QMutexLocker lock(&answer.mutex);
                return answer.ended;
            },
            20000))
        qWarning("the alarm log did not end");
    // The records are still shared with the callback, so they are copied for the caller under the
    // lock.
    QMutexLocker lock(&answer.mutex);
    return answer.records;
}
// Fetches the whole log anew on each call, so it sees the latest state of a record. The first
// match wins, and an empty array means that the key was not found.
inline QByteArray FindLogRecord(const char* key) {
    for (const QByteArray& record : FetchAlarmLog())
        if (record::Text(record.constData(), size_t(record.size()), 8, 16) == QLatin1String(key))
            return record;
    return QByteArray();
}

// Answers the program's message boxes as they come up, keeping their texts.
class BoxAnswerer : public QObject {
public:
    // The same answer, confirm or cancel, goes to every box for as long as the object lives.
    explicit BoxAnswerer(bool confirm) : m_bConfirm(confirm) {
        m_timer.setInterval(5);
        // A modal box runs an event loop of its own, in which this timer keeps firing. That lets
        // the box be answered while the code that opened it is still blocked; the check repeats
        // every 5 milliseconds.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBoxEx*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // The text is read before the click, because the click may close the box and let its
            // owner destroy it.
            messages << box->label_2->text();
            (m_bConfirm ? box->m_pBtnOk : box->m_pBtnCancel)->click();
        });
        m_timer.start();
    }
    QStringList messages;

private:
    bool m_bConfirm;
    QTimer m_timer;
};

// A program folder of its own with the settings given.
struct ProgramFolder {
    QTemporaryDir folder;
    explicit ProgramFolder(const QMap<QString, QVariant>& settings = {}) {
        ClientPaths::SetProgramFolderForTesting(folder.path());
        Set(settings);
    }
    // The path is reset before the member folder is destroyed and its directory removed, so the
    // program never points at a deleted folder.
    ~ProgramFolder() { ClientPaths::SetProgramFolderForTesting(QString()); }
    void Set(const QMap<QString, QVariant>& settings) {
        // The settings object writes its changes to disk when it goes out of scope, so the file is
        // complete once Set returns. Keys not named in the call keep their earlier values.
        QSettings ini(folder.path() + "/Option.ini", QSettings::IniFormat);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            ini.setValue(it.key(), it.value());
    }
    QString Path() const { return folder.path(); }
};

}  // namespace alarms_test
