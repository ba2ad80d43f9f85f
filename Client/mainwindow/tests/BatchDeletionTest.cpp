// The super user's imported device list in a logged-in main window against the simulated platform:
// after the lists load, the list file is offered; its devices are deleted one a tick, each with its
// row in the operation list and the outcome written into it; whatever happens to the offer, the
// window then takes pushed alarms.
#include "MainWidget.h"

#include "BatchDeviceDeletion.h"
#include "CDelUserSendBuffer.h"
#include "ClientClock.h"
#include "CtreeitemData.h"
#include "DemoWorldLogin.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "QtOwnTranslation.h"
#include "TreeItemRole.h"
#include "alarms/QAlarmMsgWidget.h"
#include "devices/QOptResultWidget.h"

#include "core/tests/PlatformWaits.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeView>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>

namespace {
using platform_waits::AnswersDelivered;

// Tick value that initTestCase hands to ClientClock. It stands still unless a test adds to it, so
// a request reaches its time limit on demand, while the Qt timers still run on real time.
std::atomic<uint32_t> g_tick{100000};

// The file dialog as the operator answers it.
struct Picker {
    // The answer and the observations are static because Pick is handed over as a plain function
    // pointer and has no object to keep them in. Call Reset before opening a window, or the test
    // sees the answer and the count of an earlier one.
    static inline QString path;  // empty: cancelled
    static inline int calls = 0;
    // Starts as true so that a test expecting false fails both when the lists had already loaded
    // and when the dialog was not asked for at all.
    static inline bool listsLoadedWhenAsked = true;
    static inline QWidget* window = nullptr;

    // Returns at once instead of running a modal dialog, and notes the parent and the loading
    // state at that moment. With no main window the flag reads false.
    static QString Pick(QWidget* parent)
    {
        ++calls;
        window = parent;
        listsLoadedWhenAsked = g_pMainWidget && g_pMainWidget->m_bListsLoaded;
        return path;
    }
    static void Reset(const QString& answer)
    {
        path = answer;
        calls = 0;
        listsLoadedWhenAsked = true;
        window = nullptr;
    }
};

// One row of the operation list as text: key comes from the row's payload, the other three from
// what columns 0 to 2 display.
struct OptRow {
    QString key, operation, time, result;
};

// Takes the ids from the second argument of the logged delete calls, in call order, and strips the
// quotes, so "CAM1" in quotes becomes CAM1. The log spans windows, so a test that counts calls
// clears it before opening its own.
QStringList DeleteCalls()
{
    QStringList ids;
    for (const pembrook::CallRecord& call : pembrook::CallLog()) {
        if (call.name == "IPNC_DeleteAccount")
            ids << QString::fromStdString(call.args.at(1)).remove('"');
    }
    return ids;
}
}  // namespace

class BatchDeletionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<MainWidget> m_window;

    // Writes the setting into the ini file of the scratch program folder; an invalid QVariant
    // removes the key, which is how the missing setting is tested. The QSettings destructor writes
    // the change out, so call this before OpenWindow.
    void SetAutoDelete(const QVariant& value)
    {
        QSettings ini(m_folder.path() + "/Option.ini", QSettings::IniFormat);
        if (value.isValid())
            ini.setValue("LocalBase/AutoDelDevs", value);
        else
            ini.remove("LocalBase/AutoDelDevs");
    }

    // Replaces a file of the same name. The QFile destructor flushes and closes it on return, so
    // the caller can have it read at once. A file that cannot be opened gives a null path, which
    // Picker would pass on as a cancelled dialog.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return path;
    }

    // A window of the user type whose lists have loaded (the splash has closed).
    void OpenWindow(int userType)
    {
        LoginSession session;
        session.userType = userType;
        session.alias = QString::fromUtf8("超级管理员");
        session.userName = "admin";
        // The window talks to the real Ostrel calls; just the file dialog is replaced, since a
        // modal one would block the test.
        MainWindowPlatform calls = MainWindowPlatform::Ostrel();
        calls.pickDeviceListFile = &Picker::Pick;
        m_window = std::make_unique<MainWidget>(session, calls);
        // The spy is connected before loading starts so that the signal cannot be missed. The
        // offer may still be outstanding when this returns: tests that expect one wait for
        // m_bListsLoaded or the picker count themselves.
        QSignalSpy loaded(m_window.get(), &MainWidget::CloseSplashDlgSignal);
        m_window->InitAfterLogin();
        m_window->LoadDeviceLists();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
    }

    QAbstractItemModel* OptModel() { return m_window->m_pOptResultWidget->TreeView()->model(); }

    // Operation rows, oldest first (the list adds each new row on top).
    QList<OptRow> OptRows()
    {
        QList<OptRow> rows;
        QAbstractItemModel* model = OptModel();
        for (int r = model->rowCount() - 1; r >= 0; --r) {
            // A row whose payload is of another type gets an empty key, while its visible columns
            // are still read.
            auto* data = dynamic_cast<COptLogData*>(PayloadOf(model->index(r, 0).data(RolePayload)));
            rows << OptRow{data ? data->m_strKey : QString(), model->index(r, 0).data().toString(),
                           model->index(r, 1).data().toString(), model->index(r, 2).data().toString()};
        }
        return rows;
    }
    // Rebuilds the rows on each call, so it can be polled. A row that does not exist yet gives an
    // empty text instead of an out-of-range access.
    QString ResultOf(int row) { return OptRows().value(row).result; }

    QDevTreeView* Tree() { return m_window->m_pCurrentListTree; }
    // Found by object name. Null means that no deletion run was started, and the tests without an
    // offer rely on that.
    QTimer* DeleteTimer() { return m_window->findChild<QTimer*>("BatchDeleteTimer"); }
    QString Header() { return Tree()->model()->headerData(0, Qt::Horizontal).toString(); }

private slots:
    void initTestCase()
    {
        // The tick source goes in before the login, so that whatever asks ClientClock from there
        // on gets g_tick.
        ClientClock::SetTickSourceForTesting([] { return g_tick.load(); });
        demo_world::LogInToWorldFile(TARSEL_TEST_DATA_DIR "/batch-delete-world.json", m_folder);
    }

    // Runs after each data row, also after a failed one. The window goes first; resetting the
    // shaping then keeps a failure or a loss asked for by one test from reaching the next.
    void cleanup()
    {
        m_window.reset();
        pembrook::ResetShaping();
    }

    void cleanupTestCase()
    {
        OSTREL_UnInit();
        ClientClock::SetTickSourceForTesting({});
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    // Ids are trimmed at both ends and lines of blanks give none: " CAM1 " yields CAM1, and a line
    // holding just a tab yields nothing.
    void listFilesGiveOneIdALine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("blanks around and between") << QByteArray(" CAM1 \n\n\t\nCAM2\t\n  \n")
                                                   << QStringList{"CAM1", "CAM2"};
        // The literal is split after the mark because a hex escape takes in every hex digit that
        // follows: joined up, the C and A of CAM1 would become part of \xBF.
        QTest::newRow("Windows lines with a byte-order mark") << QByteArray("\xEF\xBB\xBF" "CAM1\r\nCAM2\r\n")
                                                              << QStringList{"CAM1", "CAM2"};
        QTest::newRow("no end of line") << QByteArray("CAM1") << QStringList{"CAM1"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }
    void listFilesGiveOneIdALine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, ids);
        QCOMPARE(BatchDeviceDeletion::ReadDeviceIds(WriteFile("list.txt", bytes)), ids);
        // A file that cannot be opened gives the same empty list as an empty one, so a caller
        // cannot tell the two apart from the result.
        QVERIFY(BatchDeviceDeletion::ReadDeviceIds(m_folder.filePath("missing.txt")).isEmpty());
    }

    void theDialogIsQtsOwnInChinese()
    {
        // The translation has to be in place before the dialog is built, as its button texts are
        // checked below.
        QtOwnTranslation::Apply("zh-CN.qm");
        const QString path = WriteFile("devices.txt", "CAM1\n");
        QVERIFY(QDir(m_folder.path()).mkpath("folder"));
        QWidget window;
        bool seen = false;
        // PickDeviceListFile blocks until the dialog closes, so the checks run from a zero timer
        // inside the dialog's own event loop. A failed check returns from the lambda alone; seen
        // tells the test body that the dialog was reached.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = true;
            // A failed check leaves the lambda early: the dialog must not stay open.
            const std::unique_ptr<QFileDialog, void (*)(QFileDialog*)> closer(dialog, [](QFileDialog* open) {
                // After a successful accept the dialog is already hidden and keeps its result; it
                // is rejected here if a check returned early, which lets the blocked call return.
                if (open->isVisible())
                    open->reject();
            });
            QCOMPARE(dialog->parentWidget(), &window);
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8("导入设备列表，一行一个设备"));
            QCOMPARE(dialog->nameFilters(), QStringList{QString::fromUtf8("设备列表 (*.txt)")});
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(buttons);
            QVERIFY2(buttons->button(QDialogButtonBox::Cancel)->text().contains(QString::fromUtf8("取消")),
                     qPrintable(buttons->button(QDialogButtonBox::Cancel)->text()));
            // The details name types, sizes and dates in the program's language, not the system's.
            dialog->setDirectory(m_folder.path());
            auto* details = dialog->findChild<QTreeView*>("treeView");
            QVERIFY(details);
            // Finds the row by name because the order of the rows is not fixed, and gives an empty
            // text while the row is not there, so the waits below can poll it. Column 2 is the
            // type, column 3 the date.
            const auto rowText = [details](const QString& name, int column) {
                QAbstractItemModel* model = details->model();
                for (int r = 0; r < model->rowCount(details->rootIndex()); ++r) {
                    if (model->index(r, 0, details->rootIndex()).data().toString() == name)
                        return model->index(r, column, details->rootIndex()).data().toString();
                }
                return QString();
            };
            // The model fills the folder's rows on its own thread.
            QTRY_COMPARE_WITH_TIMEOUT(rowText("folder", 2), QString::fromUtf8("文件夹"), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!rowText("devices.txt", 2).isEmpty() && !rowText("devices.txt", 3).isEmpty(), 20000);
            const QRegularExpression latin("[A-Za-z]");
            const QString type = rowText("devices.txt", 2);
            QVERIFY2(!type.isEmpty() && !type.contains(latin), qPrintable(type));
            const QString date = rowText("devices.txt", 3);
            QVERIFY2(!date.isEmpty() && !date.contains(latin), qPrintable(date));
            // The exact text is compared as well, because a date made of digits in another
            // country's order would pass the check for Latin letters.
            QCOMPARE(date, QLocale(QLocale::Chinese, QLocale::China)
                               .toString(QFileInfo(path).lastModified(), QLocale::ShortFormat));
            // As the operator answers it: the name typed into the file name field.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            // The bare name is resolved against the directory set above, which is why the picked
            // path must equal the full one.
            name->setText("devices.txt");
            // accept is protected in QFileDialog, so it is called through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString picked = BatchDeviceDeletion::PickDeviceListFile(&window);
        // Switched back before the first check of the test body, so that a failed check cannot
        // leave Chinese texts to later tests.
        QtOwnTranslation::Apply("en.qm");
        QVERIFY(seen);
        QCOMPARE(picked, path);
    }

    // One device a tick, in the file's order: success takes the device off the tree and the
    // platform; an unknown id, a refusal and silence each end in their own text.
    void importedDevicesAreDeletedOneATick()
    {
        SetAutoDelete(true);
        // Blanks, empty lines and mixed line ends are put in on purpose; four ids must remain.
        // GHOST9 is not a device of the world, which holds CAM0001 to CAM0003 and NVR0001.
        Picker::Reset(WriteFile("devices.txt", " CAM0001 \r\n\nGHOST9\n\t\nCAM0002\nCAM0003\n"));
        pembrook::ClearCallLog();
        OpenWindow(1);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->m_bListsLoaded, 20000);
        QCOMPARE(Picker::calls, 1);
        QCOMPARE(Picker::window, m_window.get());
        QVERIFY(!Picker::listsLoadedWhenAsked);
        QCOMPARE(m_window->m_pBatchDeletion->PendingIds(), (QStringList{"CAM0001", "GHOST9", "CAM0002", "CAM0003"}));

        QTimer* timer = DeleteTimer();
        QVERIFY(timer);
        QCOMPARE(timer->parent(), m_window.get());
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(timer->isActive());
        // The ticks are taken by hand from here on, each through the timer's own connection.
        timer->stop();
        QVERIFY(OptRows().isEmpty());
        QVERIFY(DeleteCalls().isEmpty());
        // The device count is the last item of the summary, so the text after the last ", " is
        // compared.
        QCOMPARE(pembrook::WorldSummary().substr(pembrook::WorldSummary().rfind(", ") + 2), std::string("4 devices"));
        QTRY_COMPARE_WITH_TIMEOUT(Header(), QString::fromUtf8("所有设备[4/4]"), 20000);

        const QStringList ids{"CAM0001", "GHOST9", "CAM0002", "CAM0003"};
        // Row times carry whole seconds, so the lower bound is rounded down as well: a start at
        // 12:00:05.700 gives 12:00:04.700 here and 12:00:04.000 in the comparison, and a row
        // stamped 12:00:05 passes.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        for (int k = 0; k < ids.size(); ++k) {
            const QString& id = ids[k];
            // Looked up before the tick, because a successful deletion takes the row off the tree.
            // The pointer is compared with the pending request's value further down; for GHOST9 it
            // is null and the value is 0.
            CtreeitemData* payload = PayloadOf(Tree()->FindDevIndex(id).data(RolePayload));
            QCOMPARE(payload != nullptr, id != "GHOST9");
            // The shaping applies to the next answer, so it is set directly before the tick that
            // sends the request, with no other deletion outstanding.
            if (id == "CAM0002")
                pembrook::FailNextAnswer(14);
            if (id == "CAM0003")
                pembrook::LoseNextAnswer();
            // QTimer::timeout is a private signal that cannot be emitted from here; the
            // meta-object call still runs what is connected to it.
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));

            const QList<OptRow> rows = OptRows();
            QCOMPARE(rows.size(), k + 1);
            QCOMPARE(rows[k].key, id);
            QCOMPARE(rows[k].operation, QString::fromUtf8("删除设备:") + id);
            QCOMPARE(rows[k].result, QString::fromUtf8("已提交, 等待处理结果..."));
            QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(rows[k].time).hasMatch());
            const QDateTime submitted = QDateTime::fromString(rows[k].time, "yyyy-MM-dd hh:mm:ss");
            QVERIFY(submitted >= before.addMSecs(-before.time().msec()) && submitted <= QDateTime::currentDateTime());
            // At k = 1 this expects CAM0001 and GHOST9: an id the tree does not know is sent to
            // the platform all the same.
            QCOMPARE(DeleteCalls(), ids.mid(0, k + 1));

            const QList<CDelUserSendBuffer*> pending = Tree()->findChildren<CDelUserSendBuffer*>();
            QCOMPARE(pending.size(), 1);
            QCOMPARE(pending[0]->m_nReserved, 1);
            QCOMPARE(pending[0]->m_nValue, reinterpret_cast<intptr_t>(payload));
            QCOMPARE(pending[0]->m_strAccountId, id);
            // Waiting for the request to go keeps exactly one pending in the next round. CAM0003
            // is left out because its answer is lost and the wait would run into its limit.
            if (id != "CAM0003")
                QTRY_VERIFY_WITH_TIMEOUT(Tree()->findChildren<CDelUserSendBuffer*>().isEmpty(), 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(ResultOf(0), QString::fromUtf8("成功."), 20000);
        // Code 3 is shown as a bare number, while the 14 set in the loop for CAM0002 is shown as a
        // sentence.
        QTRY_COMPARE_WITH_TIMEOUT(ResultOf(1), QString::fromUtf8("失败: errCode=3"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ResultOf(2), QString::fromUtf8("失败: 没有操作权限或自己不能删除自己"), 20000);
        QCOMPARE(ResultOf(3), QString::fromUtf8("已提交, 等待处理结果..."));
        // The lost answer never comes; once everything else has been answered and the time-out check
        // has looked again, the request still waits: the tick has not passed the limit.
        const QList<CDelUserSendBuffer*> waiting = Tree()->findChildren<CDelUserSendBuffer*>();
        QCOMPARE(waiting.size(), 1);
        QVERIFY(AnswersDelivered());
        QSignalSpy checks(waiting[0]->m_pTimer, &QTimer::timeout);
        QVERIFY(checks.wait(20000));
        QCOMPARE(ResultOf(3), QString::fromUtf8("已提交, 等待处理结果..."));
        // The clock has stood still since the request was sent, so its age was 0 at every check so
        // far. After this step the next check of its timer finds it too old.
        g_tick += 5001;
        QTRY_COMPARE_WITH_TIMEOUT(ResultOf(3), QString::fromUtf8("失败: 执行超时. "), 20000);
        QVERIFY(Tree()->findChildren<CDelUserSendBuffer*>().isEmpty());

        QVERIFY(!Tree()->FindDevIndex("CAM0001").isValid());
        // Neither a refusal nor a time-out takes a device off the tree. With CAM0001 gone, 4 - 1 =
        // 3 devices remain.
        for (const char* stays : {"CAM0002", "CAM0003", "NVR0001"})
            QVERIFY2(Tree()->FindDevIndex(stays).isValid(), stays);
        QCOMPARE(pembrook::WorldSummary().substr(pembrook::WorldSummary().rfind(", ") + 2), std::string("3 devices"));
        QTRY_COMPARE_WITH_TIMEOUT(Header(), QString::fromUtf8("所有设备[3/3]"), 20000);

        // The list is used up; the timer goes on without sending anything.
        QVERIFY(m_window->m_pBatchDeletion->PendingIds().isEmpty());
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QCOMPARE(OptRows().size(), 4);
        QCOMPARE(DeleteCalls().size(), 4);
    }

    void theTimerDeletesUntilTheListIsUsedUp()
    {
        SetAutoDelete(true);
        // Both ids are unknown, so the run leaves the devices of the shared world as they are for
        // the tests that follow.
        Picker::Reset(WriteFile("ghosts.txt", "GHOST1\nGHOST2\n"));
        OpenWindow(1);
        QTRY_VERIFY_WITH_TIMEOUT(DeleteTimer(), 20000);
        // One a second by the window's own timer.
        QTRY_COMPARE_WITH_TIMEOUT(OptRows().size(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(ResultOf(1), QString::fromUtf8("失败: errCode=3"), 20000);
        QVERIFY(DeleteTimer()->isActive());
    }

    // The first two rows are the super user without the setting, the other two have the setting
    // but another user type, so each row fails exactly one of the two conditions.
    void noOfferUnlessSetAndSuperUser_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QVariant>("setting");
        QTest::newRow("setting false") << 1 << QVariant(false);
        QTest::newRow("setting missing") << 1 << QVariant();
        QTest::newRow("operations user") << 3 << QVariant(true);
        QTest::newRow("terminal user") << 5 << QVariant(true);
    }
    void noOfferUnlessSetAndSuperUser()
    {
        QFETCH(int, userType);
        QFETCH(QVariant, setting);
        SetAutoDelete(setting);
        Picker::Reset(WriteFile("devices.txt", "CAM0002\n"));
        pembrook::ClearCallLog();
        OpenWindow(userType);
        // Without an offer the lists count as loaded by the time the splash closes, so this needs
        // no wait.
        QVERIFY(m_window->m_bListsLoaded);
        // An offer would have been posted with the last list answer.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(Picker::calls, 0);
        QVERIFY(!DeleteTimer());
        QVERIFY(DeleteCalls().isEmpty());
    }

    // Step after the offer, on every path: the lists count as loaded and pushed alarms are taken.
    void everyEndOfTheOfferTakesAlarms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cancelled") << QString() << QByteArray();
        QTest::newRow("a file that does not open") << "missing.txt" << QByteArray();
        QTest::newRow("an empty file") << "empty.txt" << QByteArray("");
        QTest::newRow("blank lines only") << "blank.txt" << QByteArray(" \n\t\r\n\n");
    }
    void everyEndOfTheOfferTakesAlarms()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        SetAutoDelete(true);
        QString path;
        // The missing file is the one case where a path is handed over without writing anything;
        // the cancelled case leaves the path empty.
        if (file == "missing.txt")
            path = m_folder.filePath(file);
        else if (!file.isEmpty())
            path = WriteFile(file, bytes);
        Picker::Reset(path);
        pembrook::ClearCallLog();
        OpenWindow(1);
        QTRY_COMPARE_WITH_TIMEOUT(Picker::calls, 1, 20000);
        QVERIFY(!Picker::listsLoadedWhenAsked);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->m_bListsLoaded, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->AcceptsAlarms(), 20000);
        QVERIFY(!DeleteTimer());
        QVERIFY(m_window->m_pBatchDeletion->PendingIds().isEmpty());

        const int before = m_window->m_pAlarmMsgWidget->Model()->rowCount();
        pembrook::AlarmPush push;
        // The key takes the first six bytes of the row's tag in hex: "cancelled" gives
        // BD-63616e63656c. The four tags differ within those bytes; a new row has to differ there
        // too, or it shares a key.
        push.alarmKey = ("BD-" + QByteArray(QTest::currentDataTag()).toHex().left(12)).toStdString();
        push.devId = "NVR0001";
        push.eventCode = "1130";
        std::string error;
        QVERIFY2(pembrook::PushAlarm(push, &error), error.c_str());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->m_pAlarmMsgWidget->Model()->rowCount(), before + 1, 20000);
        QVERIFY(DeleteCalls().isEmpty());
    }
};

QTEST_MAIN(BatchDeletionTest)
#include "BatchDeletionTest.moc"
