// The batch window, the device information window and the device account form against the real
// Ostrel over the simulated platform.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include <cstring>
#include <memory>

#include "ClientClock.h"
#include "DeviceAdminTestHost.h"
#include "DeviceForms.h"
#include "DeviceWorld.h"
#include "FetchDevListCacheThread.h"
#include "QClubAddDevWidget.h"
#include "QDeviceInfoWidget.h"
#include "QExportDialog.h"
#include "QTermimalUseMngDevWidget.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "TreeItemRole.h"
#include "Ui_QTermimalUseMngDevWidget.h"
#include "core/tests/PlatformWaits.h"

using namespace device_world;
using platform_waits::AnswersDelivered;
using platform_waits::kTimeoutMs;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
// The markup in which the windows show a refusal. Progress texts come without it, so comparing
// with Red also checks that a note is shown as an error.
QString Red(const QString& text) { return "<font color='#ff0000' size='+1'>" + text + "</font>"; }

// Collects one argument from each logged call of that name, in call order. A call with too few
// arguments is skipped, so the result can be shorter than the number of calls.
std::vector<std::string> CallArguments(const char* name, size_t argument) {
    std::vector<std::string> values;
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        if (call.name == name && call.args.size() > argument)
            values.push_back(call.args[argument]);
    return values;
}

// Atomic, so that the callback may set it from another thread while the test polls it. It tells
// only that an answer came, not that the binding succeeded.
std::atomic<int> bindDone{0};
void CALLBACK OnBind(int, _BIND_DEV_TO_USER_RESPONSE*, void*) { bindDone = 1; }

}  // namespace

// Each test gets a new host, and the simulated world is loaded again after it, so tests may move
// devices or add accounts without affecting the next one. Windows are locals of the test functions
// and are gone before cleanup() drops the host.
class DeviceFormsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DeviceAdminTestHost> host;
    uint32_t m_tick = 0;

    // The clock source reads m_tick on each call, so a test moves time on just by adding to it.
    // Call this before opening the window whose time-out is tested; otherwise its start would be
    // taken from the real clock and its expiry from the fake one.
    void UseFakeClock() {
        m_tick = 100000;
        ClientClock::SetTickSourceForTesting([this] { return m_tick; });
    }
    // Every answer issued so far has been handled.
    static void Settle() { QVERIFY(AnswersDelivered()); }
    // The window's fetch threads have handed over every row they had.
    static bool RowsHandedOver(QDeviceInfoWidget& window) {
        // The threads are looked up as children of the window, so one that has finished but is not
        // yet deleted still counts as busy.
        return window.findChildren<FetchDevListCacheThread*>().isEmpty();
    }
    // Area 2 lies under area 1, and area 3 stands beside area 1. The order matters: tests use
    // host->areas[1] for area 2.
    void FillAreaTable() {
        host->AddTableArea(1, 0, U("总部"));
        host->AddTableArea(2, 1, U("一号楼"));
        host->AddTableArea(3, 0, U("分部"));
    }
    // The batch window with an area picked from its list.
    static void PickArea(QClubAddDevWidget& window, int areaId) {
        // The area table has to be filled before this, as the id is looked up in the window's own
        // list. The slot is called directly, in place of a mouse click.
        window.InitAreaTree();
        const QModelIndex area = window.AreaPopup()->FindIndexById(static_cast<uint>(areaId));
        window.AreaPopup()->setCurrentIndex(area);
        window.OnAreaQTreeViewItemDataClicked(area);
    }
    static void Queue(QClubAddDevWidget& window, const QString& text) {
        window.lineEdit->setText(text);
        window.OnReturnPressedSlot();
    }
    // Column 0 holds the id and column 2 the state. Looking rows up by id keeps the tests
    // independent of row order, and "no row" makes a missing entry readable in a failed
    // comparison.
    static QString Status(QClubAddDevWidget& window, const QString& devId) {
        for (int r = 0; r < window.tableWidget->rowCount(); ++r)
            if (window.tableWidget->item(r, 0)->text() == devId)
                return window.tableWidget->item(r, 2)->text();
        return "no row";
    }

private slots:
    void initTestCase() {
        // The request table and the world are set up before the library starts and logs in.
        // OSTREL_Init reports success with 1, Login with 0.
        InitRequestTable();
        QVERIFY(Load());
        QCOMPARE(OSTREL_Init(), 1);
        QCOMPARE(Login("admin"), 0);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    // Clearing the log here makes CallArguments count only the calls of the coming test, without
    // the login made by the previous cleanup.
    void init() {
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
        ClientClock::SetTickSourceForTesting({});
        host = std::make_unique<DeviceAdminTestHost>();
    }
    void cleanup() {
        // Outstanding answers are handled while the host still exists; after host.reset() a late
        // one would find no host registered.
        Settle();
        ClientClock::SetTickSourceForTesting({});
        host.reset();
        QVERIFY(Load());
        QCOMPARE(Login("admin"), 0);
    }

    // --- batch adding ---------------------------------------------------------------------------------

    void batchFailureTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("34") << 34 << U("设备不在根节点");
        QTest::newRow("35") << 35 << U("设备不在线");
        QTest::newRow("15") << 15 << U("设备已被设置拥有者");
        QTest::newRow("17") << 17 << U("设备不存在");
        // 99 stands for a code without a text of its own, which gets the general one.
        QTest::newRow("other") << 99 << U("失败:未知异常.");
    }
    void batchFailureTexts() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(QClubAddDevWidget::FailureText(code), text);
    }

    void queueChecksAndScans_data() {
        // One row is one entry: whether an area is picked first, the typed text, the expected
        // note, the id expected in the table (empty for a refusal) and what the input field holds
        // afterwards.
        QTest::addColumn<bool>("area");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("queued");
        QTest::addColumn<QString>("fieldAfter");
        QTest::newRow("no area") << false << "R01" << Red(U("区域不能为空")) << "" << "R01";
        QTest::newRow("empty id") << true << "" << Red(U("设备ID不能为空")) << "" << "";
        QTest::newRow("17 bytes") << true << "ABCDEFGHIJKLMNOPQ" << Red(U("设备ID过长")) << "" << "ABCDEFGHIJKLMNOPQ";
        // The limit is 16 bytes of UTF-8, not 16 characters: six characters of three bytes each
        // make 18 and are refused, although the string is only six long.
        QTest::newRow("six characters, 18 bytes") << true << U("六个汉字编号") << Red(U("设备ID过长")) << "" << U("六个汉字编号");
        QTest::newRow("16 bytes") << true << "ABCDEFGHIJKLMNOP" << "" << "ABCDEFGHIJKLMNOP" << "ABCDEFGHIJKLMNOP";
        // A scanned code is JSON whose D member is the id. The raw text has 19 characters, so the
        // id has to be taken out before the length is checked. Unlike typed text, a scan leaves
        // the field empty.
        QTest::newRow("scanned") << true << R"({"S":"x","D":"R07"})" << "" << "R07" << "";
    }
    void queueChecksAndScans() {
        QFETCH(bool, area);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        QFETCH(QString, queued);
        QFETCH(QString, fieldAfter);
        FillAreaTable();
        QClubAddDevWidget window;
        if (area)
            PickArea(window, 2);
        Queue(window, typed);
        QCOMPARE(window.m_pLabelNoteMsg->text(), note);
        QCOMPARE(window.tableWidget->rowCount(), queued.isEmpty() ? 0 : 1);
        if (!queued.isEmpty()) {
            QCOMPARE(window.tableWidget->item(0, 0)->text(), queued);
            QCOMPARE(window.tableWidget->item(0, 1)->text(), U("一号楼"));
            // The cell shows the area name but carries the area id.
            QCOMPARE(window.tableWidget->item(0, 1)->data(RolePayload).toInt(), 2);
            QCOMPARE(window.tableWidget->item(0, 2)->text(), U("等待添加"));
        }
        QCOMPARE(window.lineEdit->text(), fieldAfter);
        // A later accepted entry clears the note of a refused one.
        if (area) {
            // Needs a picked area, so the "no area" case leaves this step out: R99 would be
            // refused there as well.
            Queue(window, "R99");
            QCOMPARE(window.m_pLabelNoteMsg->text(), QString());
        }
    }

    // --- area pick lists ----------------------------------------------------------------------------

    void pickListOpensWhereItStaysInTheForm_data() {
        QTest::addColumn<QRect>("field");
        QTest::addColumn<int>("formHeight");
        QTest::addColumn<QRect>("list");
        // The full list is 311 high. The field ends at 20 + 30 = 50, and 50 + 311 = 361 fits into
        // 600, so the list opens directly below it.
        QTest::addRow("room below") << QRect(10, 20, 100, 30) << 600 << QRect(10, 50, 100, 311);
        // The limit case: the list ends exactly at the form's height of 361 and still counts as
        // fitting.
        QTest::addRow("just room below") << QRect(10, 20, 100, 30) << 361 << QRect(10, 50, 100, 311);
        // Below, 530 + 311 = 841 exceeds 560. Above there are 500 free, so the list starts at 500
        // - 311 = 189 and ends at the field.
        QTest::addRow("room only above") << QRect(10, 500, 100, 30) << 560 << QRect(10, 189, 100, 311);
        // Neither side has 311: 250 are free above and 400 - 280 = 120 below. The larger side wins
        // and the list is cut to 250.
        QTest::addRow("neither, more above") << QRect(10, 250, 100, 30) << 400 << QRect(10, 0, 100, 250);
        // Here 100 are free above and 400 - 130 = 270 below, so the list opens below, cut to 270.
        QTest::addRow("neither, more below") << QRect(10, 100, 100, 30) << 400 << QRect(10, 130, 100, 270);
    }
    void pickListOpensWhereItStaysInTheForm() {
        QFETCH(QRect, field);
        QFETCH(int, formHeight);
        QFETCH(QRect, list);
        // The list takes its left edge and width from the field; the form width of 400 does not
        // limit it in these cases.
        QCOMPARE(deviceforms::PopupRect(field, QSize(400, formHeight), 311), list);
    }

    void batchPickListStaysInsideTheWindow() {
        // The area field sits near the bottom of the batch window: its list opens above it.
        FillAreaTable();
        QClubAddDevWidget window;
        // The window has to be really shown, so that the layout has placed the area field before
        // its position is used.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // This slot opens the area list, as the checks below show.
        window.OnStopSearchSlot();
        const QRect list = window.AreaPopup()->geometry();
        QVERIFY(!window.AreaPopup()->isHidden());
        QVERIFY2(window.rect().contains(list), qPrintable(QStringLiteral("list %1,%2 %3x%4 in %5x%6")
                                                              .arg(list.x()).arg(list.y()).arg(list.width())
                                                              .arg(list.height()).arg(window.width()).arg(window.height())));
        // The full height, so the list was moved above the field and not shortened.
        QCOMPARE(list.height(), 311);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: the list ends
        // exactly where the field begins.
        QCOMPARE(list.bottom() + 1, window.m_pLeArea->mapTo(&window, QPoint(0, 0)).y());
    }

    void anIdContainedInAQueuedIdSelectsIt() {
        FillAreaTable();
        QClubAddDevWidget window;
        PickArea(window, 2);
        // Ids are matched by containment, not equality: AB is part of XAB1, so the second entry
        // adds no row and the existing one becomes current.
        Queue(window, "XAB1");
        Queue(window, "AB");
        QCOMPARE(window.tableWidget->rowCount(), 1);
        QCOMPARE(window.tableWidget->currentRow(), 0);
    }

    void hundredIdsGoInCallsOf45FromTheLastRow() {
        FillAreaTable();
        QClubAddDevWidget window;
        PickArea(window, 2);
        // Padding to two digits gives R00 to R99, so no id is part of another and each of them
        // gets its own row.
        for (int i = 0; i < 100; ++i)
            Queue(window, QString("R%1").arg(i, 2, 10, QChar('0')));
        QCOMPARE(window.tableWidget->rowCount(), 100);
        window.OnAddSlot();
        // Argument 2 is the number of devices and argument 1 the area. Rows are taken from the
        // end: R99 to R55, R54 to R10, then R09 to R00, which makes 45, 45 and 10.
        QCOMPARE(CallArguments("IPNC_AddDevices", 2), (std::vector<std::string>{"45", "45", "10"}));
        QCOMPARE(CallArguments("IPNC_AddDevices", 1), (std::vector<std::string>{"2", "2", "2"}));
        // The buffer as the last call read it: rows 9 down to 0, the rest of it zero.
        const _DEVICE_INIT_STORAGE_NODE* nodes = window.NodeBuffer();
        QCOMPARE(QString(nodes[0].devId), QString("R09"));
        QCOMPARE(QString(nodes[9].devId), QString("R00"));
        // The calls share one buffer, so entries of the previous full call must not remain behind
        // the ten of the last one. A node takes 18 bytes.
        for (int i = 10; i < QClubAddDevWidget::kDevicesPerCall; ++i)
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(&nodes[i]), sizeof nodes[i]), QByteArray(18, '\0'));
        // The button stays disabled while replies are outstanding, so the same rows cannot be sent
        // twice at once.
        QVERIFY(!window.m_pBtnAgree->isEnabled());
        // Only R99, from the first call, is waited for. The checks after it read rows of the last
        // call directly, so they count on all three replies being in once R99 shows success.
        QTRY_COMPARE_WITH_TIMEOUT(Status(window, "R99"), U("成功"), kTimeoutMs);
        QCOMPARE(Status(window, "R05"), U("设备不在线"));
        QCOMPARE(Status(window, "R00"), U("成功"));
        QVERIFY(window.m_pBtnAgree->isEnabled());
        QCOMPARE(host->refreshes, 1);  // the batch placed devices: the lists load again
        QCOMPARE(RequestTable::Instance().Count(), 0);

        // Again: every row is queued anew, and now none is under the root.
        window.OnAddSlot();
        // Read without waiting: OnAddSlot itself puts the old results back to the waiting text
        // before any reply can arrive.
        QCOMPARE(Status(window, "R00"), U("等待添加"));
        QTRY_COMPARE_WITH_TIMEOUT(Status(window, "R00"), U("设备不在根节点"), kTimeoutMs);
        QCOMPARE(Status(window, "R05"), U("设备不在线"));
        // Nothing was placed this time, so the count stays at 1: a batch without a success does
        // not reload the lists.
        QCOMPARE(host->refreshes, 1);
    }

    void rowsOfTwoAreasMakeTwoRequests() {
        FillAreaTable();
        QClubAddDevWidget window;
        PickArea(window, 2);
        Queue(window, "R01");
        PickArea(window, 3);
        Queue(window, "R02");
        PickArea(window, 2);
        Queue(window, "R03");
        window.OnAddSlot();
        // From the last row up the areas are 2, 3, 2. R03 and R01 still share one call although
        // R02 lies between them, so rows are grouped by area and not by neighbourhood.
        QCOMPARE(CallArguments("IPNC_AddDevices", 1), (std::vector<std::string>{"2", "3"}));
        QCOMPARE(CallArguments("IPNC_AddDevices", 2), (std::vector<std::string>{"2", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(Status(window, "R02"), U("成功"), kTimeoutMs);
    }

    void aBatchKeepsItsTimeLimitUntilItsLastReply() {
        FillAreaTable();
        UseFakeClock();
        QClubAddDevWidget window;
        PickArea(window, 2);
        // R05 is the first of 50 rows. The first call takes R58 down to R14, and the second the
        // remaining five, R13 to R10 and R05.
        Queue(window, "R05");  // offline; sent in the second call
        for (int i = 10; i < 59; ++i)
            Queue(window, QString("R%1").arg(i));
        pembrook::HoldNextAnswer();  // the first call's reply comes after the time-out
        window.OnAddSlot();
        QTRY_COMPARE_WITH_TIMEOUT(Status(window, "R05"), U("设备不在线"), kTimeoutMs);
        // The second call is answered while the first is held, so the rows of the first are still
        // waiting; the batch is not over.
        QCOMPARE(Status(window, "R58"), U("等待添加"));
        // Just past the batch's limit of 15000 ticks. The reply to the second call must not have
        // ended the timing.
        m_tick += 15001;
        QTRY_COMPARE_WITH_TIMEOUT(Status(window, "R58"), U("执行超时"), kTimeoutMs);
        // The time-out covers the whole batch: it also replaces the result R05 had already
        // received.
        QCOMPARE(Status(window, "R05"), U("执行超时"));
        QCOMPARE(RequestTable::Instance().Count(), 0);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();  // the late reply is dropped
        QCOMPARE(Status(window, "R58"), U("执行超时"));
    }

    void refusedBatchMarksItsRows() {
        FillAreaTable();
        QClubAddDevWidget window;
        PickArea(window, 2);
        Queue(window, "R01");
        // The call itself returns 0, so the row is marked before OnAddSlot returns and no request
        // may stay in the table.
        pembrook::RefuseNextCall(0);
        window.OnAddSlot();
        QCOMPARE(Status(window, "R01"), U("服务器链接异常 "));
        QCOMPARE(RequestTable::Instance().Count(), 0);
        // Here the call is accepted and its answer carries the error. The row has to take the new
        // text, which names the code, in place of the earlier one.
        pembrook::FailNextAnswer(14);
        window.OnAddSlot();
        QTRY_COMPARE_WITH_TIMEOUT(Status(window, "R01"), U("失败: errCode=14"), kTimeoutMs);
        QCOMPARE(RequestTable::Instance().Count(), 0);
    }

    // --- device information ----------------------------------------------------------------------------

    void terminalUserSeesTheDevicesDistributedToIt() {
        FillAreaTable();
        // Set before the window is built, because its constructor already sends the request.
        pembrook::HoldNextAnswer();  // the window waits for its list meanwhile
        QDeviceInfoWidget window("term", 5, nullptr);
        // User type 5 shows the distributed devices in widget_2 and hides the bound ones.
        // isHidden() is used because the window is never shown, and isVisible() would be false for
        // both parts.
        QVERIFY(window.widget->isHidden());
        QVERIFY(!window.widget_2->isHidden());
        QCOMPARE(window.m_pLabelNoteMsg_2->text(), U("正在获取分配设备资料"));
        QCOMPARE(window.m_pLabelTitle->text(), U("term的设备信息"));
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(window.m_pTreeDistrubute->model()->rowCount(), 1, kTimeoutMs);
        // Waited for separately, since the rows may be in the list before the animation is taken
        // away.
        QTRY_VERIFY_WITH_TIMEOUT(window.m_pGif_2->isHidden(), kTimeoutMs);
        QCOMPARE(window.m_pLabelNoteMsg_2->text(), QString());
        QAbstractItemModel* m = window.m_pTreeDistrubute->model();
        QCOMPARE(m->columnCount(), 15);
        QCOMPARE(m->index(0, 0).data().toString(), U("后门"));
        QCOMPARE(m->index(0, 1).data().toString(), QString("D2"));
        QCOMPARE(m->index(0, 4).data().toString(), U("一号楼"));
        QCOMPARE(m->index(0, 7).data().toString(), QString("8801"));  // without its call flag
        QCOMPARE(m->index(0, 8).data().toString(), QString("139"));
        window.m_pBtnExportDistribute->click();
        // Index 1 is the export of the distributed devices, index 0 that of the bound ones.
        QExportDialog* dialog = window.ExportDialog(1);
        QVERIFY(dialog);
        QCOMPARE(dialog->m_strTitle, U("term 分配设备数据"));
        QCOMPARE(dialog->m_nRowCount, 1);
    }

    void boundDevicesOfOtherAccounts() {
        bindDone = 0;
        _BIND_DEV_TO_USER_REQUEST bind{};
        // Operation 1 binds. D3 has to be bound to the account before the window opens, or its
        // list would be empty.
        bind.operation = 1;
        std::strcpy(bind.devId, "D3");
        bind.userCount = 1;
        // The length counts the separator byte 0x1e that closes each name: two letters and one
        // separator make 3.
        bind.listLength = 3;
        std::memcpy(bind.userList, "ab\x1e", 3);
        QCOMPARE(OSTREL_BindOrUnbindDev(&OnBind, &bind, nullptr), 1);
        // Without this wait the window could ask for its list before the binding is done.
        QTRY_VERIFY_WITH_TIMEOUT(bindDone, kTimeoutMs);
        QDeviceInfoWidget window("ab", 9, nullptr);
        QVERIFY(window.widget_2->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(window.m_pTreeBinded->model()->rowCount(), 1, kTimeoutMs);
        QCOMPARE(window.m_pTreeBinded->model()->index(0, 1).data().toString(), QString("D3"));
        window.m_pBtnExportBinded->click();
        QCOMPARE(window.ExportDialog(0)->m_strTitle, U("ab 绑定设备数据"));

        QDeviceInfoWidget empty("op", 4, nullptr);
        // An empty list looks the same before and after the answer, so the check means something
        // only once the answer is handled and the fetch threads are gone.
        Settle();
        QTRY_VERIFY_WITH_TIMEOUT(RowsHandedOver(empty), kTimeoutMs);
        QCOMPARE(empty.m_pTreeBinded->model()->rowCount(), 0);
        QCOMPARE(empty.m_pLabelNoteMsg->text(), QString());
        empty.m_pBtnExportBinded->click();
        // Exporting nothing may leave the dialog uncreated or hidden. The null test comes first,
        // so a missing dialog is not dereferenced.
        QVERIFY(!empty.ExportDialog(0) || empty.ExportDialog(0)->isHidden());
    }

    void deviceInfoFailuresAndTimeOut() {
        pembrook::FailNextAnswer(14);
        QDeviceInfoWidget refused("term", 5, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(refused.m_pLabelNoteMsg_2->text(), U("获取设备资料异常"), kTimeoutMs);
        UseFakeClock();
        // Both the fake clock and the hold come before the window, whose constructor starts the
        // request and its time limit of 50000 ticks.
        pembrook::HoldNextAnswer();  // answered after the time-out
        QDeviceInfoWidget late("term", 5, nullptr);
        m_tick += 50001;
        QTRY_COMPARE_WITH_TIMEOUT(late.m_pLabelNoteMsg_2->text(), U("获取设备资料超时. "), kTimeoutMs);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        QTRY_VERIFY_WITH_TIMEOUT(RowsHandedOver(late), kTimeoutMs);
        // The late answer must not fill a list that already reports a time-out.
        QCOMPARE(late.m_pTreeDistrubute->model()->rowCount(), 0);
    }

    // --- the device account form ----------------------------------------------------------------------------

    void addFormChecksByOperatorType_data() {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QString>("devId");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("type 1: the id first") << 1 << "" << "n" << "" << U("设备ID不能为空.");
        // The address lacks a dot after the @. The password is empty as well, as this test never
        // fills it in, so the address is checked before the password.
        QTest::newRow("type 1: bad address wins") << 1 << "D1" << "n" << "a@bcn" << U("电子邮箱格式不正确.");
        // With a valid address, type 1 gets the message about the password, although the alias is
        // empty too.
        QTest::newRow("type 1: no alias") << 1 << "D1" << "" << "a@b.cn" << U("密码不能为空.");
        // Type 5 is asked for the alias although id and password are empty as well.
        QTest::newRow("type 5: alias only") << 5 << "" << "" << "" << U("用户别名不能为空.");
    }
    void addFormChecksByOperatorType() {
        QFETCH(int, userType);
        QFETCH(QString, devId);
        QFETCH(QString, alias);
        QFETCH(QString, email);
        QFETCH(QString, message);
        // Set before the form is built and initialised, since the checks depend on the operator's
        // type.
        host->userType = userType;
        FillAreaTable();
        QTermimalUseMngDevWidget form;
        form.InitForm(true, host->areas[1]);
        form.ui->m_pLeDevID->setText(devId);
        form.ui->m_pLeNickname->setText(alias);
        form.ui->m_pLeEmail->setText(email);
        QVERIFY(!form.CheckInput());
        QCOMPARE(form.ui->m_pLabelNoteMsg->text(), Red(message));
    }

    void deviceAccountAddedUnderItsArea() {
        FillAreaTable();
        auto* privateArea = new CtreeitemData;
        privateArea->m_nNodeType = TreeNodeArea;
        privateArea->m_nID = 2;
        privateArea->m_strName = U("一号楼");
        // The device is expected under its area in this tree too, so the area must exist there
        // first; FillAreaTable fills only the main tree.
        QVERIFY(host->privateTree.AddItemToParent(privateArea, 0));
        // A stale status from before the account existed; adding the device has to reset it to 0.
        host->status.SetWord("D1", 5);
        QTermimalUseMngDevWidget form;
        form.InitForm(true, host->areas[1]);
        QCOMPARE(form.ui->m_pLabelTitle->text(), U("添加设备"));
        QCOMPARE(form.ui->m_pLeArea->text(), U("一号楼"));
        QVERIFY(form.ui->m_pDataTimeExpired->isHidden());
        form.ui->m_pLeDevID->setText("D1");
        // Leaving the id field proposes an alias, a fixed prefix followed by the id.
        form.OnEditFinishedSlot();
        QCOMPARE(form.ui->m_pLeNickname->text(), QString("quellinD1"));
        form.ui->m_pLePwd->setText("pw1");
        form.ui->m_pLeEmail->setText("a@b.cn");
        form.ui->m_pLeLinkMan1->setText("c");
        form.ui->m_pLinkMan1TelPhone->setText("8801");
        // checkBox_2 is the call flag of the telephone number, checkBox_1 that of the mobile
        // number.
        form.ui->checkBox_2->setChecked(true);
        form.ui->m_pLeLinkMan1Mobile->setText("139");
        form.ui->m_pLeLinkMan1Addr->setText("x");
        form.OnSubmitSlot();
        // Read without waiting: the progress text is set before the answer is handled.
        QCOMPARE(form.ui->m_pLabelNoteMsg->text(), U("正在添加设备..."));
        QTRY_COMPARE_WITH_TIMEOUT(form.ui->m_pLabelNoteMsg->text(), Red(U("添加设备成功")), kTimeoutMs);
        QCOMPARE(host->Operations(), QStringList{U("添加设备:D1 => 添加设备成功")});
        const QModelIndex added = host->privateTree.FindDevIndex("D1");
        QVERIFY(added.isValid());
        QCOMPARE(added.data().toString(), QString("quellinD1(D1)"));
        QCOMPARE(PayloadOf(added.parent().data(RolePayload))->m_nID, 2);
        QCOMPARE(host->status.Word("D1"), quint64(0));
        QCOMPARE(DevicesOf("admin", 21), QStringList{"D1"});
        // The form still holds D1, so the same submission now meets the existing account and is
        // refused.
        form.OnSubmitSlot();
        QTRY_COMPARE_WITH_TIMEOUT(form.ui->m_pLabelNoteMsg->text(), Red(U("添加设备失败, 设备ID已存在.")), kTimeoutMs);
    }

    void modifyShowsTheCallFlagsAndSendsThem() {
        FillAreaTable();
        auto* row = new CtreeitemData;
        row->m_nNodeType = TreeNodeDevice;
        row->m_strID = "D2";
        row->m_strName = U("后门(D2)");
        row->m_nID = 2;
        row->m_nParentID = 2;
        // The tree takes the row, and the form is opened on the same payload twice, so it has to
        // stay in the tree for the whole test.
        QVERIFY(host->mainTree.AddTreeItem(row, true));
        QTermimalUseMngDevWidget form;
        form.InitForm(false, row);
        QCOMPARE(form.ui->m_pLabelTitle->text(), U("修改设备"));
        // Edits have to wait for the details: submitting without them is refused, and the answer
        // fills the fields.
        QTRY_VERIFY_WITH_TIMEOUT(form.HasDeviceDetails(), kTimeoutMs);
        QCOMPARE(form.ui->m_pLinkMan1TelPhone->text(), QString("8801"));
        QVERIFY(form.ui->checkBox_2->isChecked());
        QCOMPARE(form.ui->m_pLeLinkMan1Mobile->text(), QString("139"));
        QVERIFY(!form.ui->checkBox_1->isChecked());
        QCOMPARE(form.ui->m_pLeOwnerID->text(), QString("term"));
        QCOMPARE(form.ui->m_pLeOwnerName->text(), U("终端"));
        QCOMPARE(form.ui->m_pCombxServiceType->currentText(), U("教育类"));
        QCOMPARE(form.ui->m_pLeLongitude->text(), QString("113.5"));
        QVERIFY(!form.ui->m_pDataTimeCreate->isEnabled());
        form.ui->m_pLeNickname->setText(U("新名"));
        form.ui->checkBox_1->setChecked(true);
        // About 7.26 billion seconds after 1970, more than 32 bits can hold, so the later check
        // fails if the expiry is cut anywhere on the way.
        const QDateTime far(QDate(2200, 1, 1), QTime(0, 0));
        form.ui->m_pDataTimeExpired->setDateTime(far);
        form.OnSubmitSlot();
        QTRY_COMPARE_WITH_TIMEOUT(form.ui->m_pLabelNoteMsg->text(), U("<font color='#0000ff' size='+1'>更新资料成功.</font>"),
                                  kTimeoutMs);
        const auto* bytes = reinterpret_cast<const char*>(&form.DeviceAccount());
        // The record is read by position, 32 bytes at offset 678 of 3744. A leading + is how a set
        // call flag is stored: 8801 becomes +8801.
        QCOMPARE(record::Text(bytes, 3744, 678, 32), QString("+8801"));
        QCOMPARE(record::Text(bytes, 3744, 646, 32), QString("+139"));
        QCOMPARE(record::Value<int64_t>(bytes, 3744, 344), far.toSecsSinceEpoch());
        QCOMPARE(host->Operations(), QStringList{U("修改设备:D2 => 更新资料成功")});
        QCOMPARE(host->mainTree.FindDevIndex("D2").data().toString(), U("新名(D2)"));
        QCOMPARE(host->positionRefreshes, 1);
        // The platform keeps what was sent.
        form.InitForm(false, row);
        QTRY_VERIFY_WITH_TIMEOUT(form.HasDeviceDetails(), kTimeoutMs);
        QVERIFY(form.ui->checkBox_1->isChecked());
        QCOMPARE(form.ui->m_pLeNickname->text(), U("新名"));
    }

    void modifyWaitsForThisDevicesDetails() {
        FillAreaTable();
        // The payloads are declared before the form, so they outlive it; they belong to no tree.
        CtreeitemData d2, d1;
        d2.m_strID = "D2";
        d2.m_nID = 2;
        d1.m_strID = "D1";
        d1.m_nID = 2;
        QTermimalUseMngDevWidget form;
        pembrook::HoldNextAnswer();  // D2's details come after D1's
        form.InitForm(false, &d2);
        QVERIFY(!form.ui->m_pBtnSubmit->isEnabled());
        form.ui->m_pLeNickname->setText("x");
        // The button is disabled, but calling the slot directly shows that the slot itself also
        // refuses while the details are missing.
        form.OnSubmitSlot();
        QCOMPARE(form.ui->m_pLabelNoteMsg->text(), Red(U("设备资料尚未获取, 无法修改.")));
        // Opened again for D1 before D2's details came: D2's answer changes nothing.
        form.InitForm(false, &d1);
        // Handles the answer for D1 only, since the one for D2 is still held.
        Settle();
        QVERIFY(form.HasDeviceDetails());
        QCOMPARE(QString(form.DeviceAccount().accountId), QString("D1"));
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        QVERIFY(form.HasDeviceDetails());
        QCOMPARE(form.ui->m_pLeDevID->text(), QString("D1"));
        QCOMPARE(QString(form.DeviceAccount().accountId), QString("D1"));
        // Covers the whole test so far: the early submission must not have reached the platform.
        QCOMPARE(CallArguments("IPNC_ModifyAccountInfo", 0).size(), size_t(0));
        // Each opening starts from an empty record.
        pembrook::RefuseNextCall(0);
        form.InitForm(false, &d2);
        QVERIFY(!form.HasDeviceDetails());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&form.DeviceAccount()), 3744), QByteArray(3744, '\0'));
    }

    void detailsTimeOut() {
        UseFakeClock();
        CtreeitemData d2;
        d2.m_strID = "D2";
        QTermimalUseMngDevWidget form;
        pembrook::HoldNextAnswer();  // answered after the time-out
        form.InitForm(false, &d2);
        QCOMPARE(form.ui->m_pLabelNoteMsg->text(), U("正在获取设备资料"));
        m_tick += 10001;
        QTRY_COMPARE_WITH_TIMEOUT(form.ui->m_pLabelNoteMsg->text(), U("获取设备资料超时. "), kTimeoutMs);
        // After the time-out of 10000 ticks the button is enabled again although no details came,
        // so the check in the submit slot still matters.
        QVERIFY(form.ui->m_pBtnSubmit->isEnabled());
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        // The late answer is dropped; the form does not count it as its details.
        QVERIFY(!form.HasDeviceDetails());
    }

    void pickedPositionIsWrittenWithSixDigits() {
        QTermimalUseMngDevWidget form;
        form.SetPositionData(116.4041234, 39.915, U("北京"));
        // Six significant digits, not six decimals: 116.4041234 becomes 116.404, while 39.915 has
        // only five and is not padded.
        QCOMPARE(form.ui->m_pLeLongitude->text(), QString("116.404"));
        QCOMPARE(form.ui->m_pLeLatitude->text(), QString("39.915"));
        QCOMPARE(form.ui->m_pLeDevLocation->text(), U("北京"));
    }
};

// Supplies main() with the application object that widgets need. The include below it is required
// because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(DeviceFormsTest)
#include "DeviceFormsTest.moc"
