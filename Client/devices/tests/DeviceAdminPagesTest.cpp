// The area page and its editor, and the device administration page (distribution, take-back,
// binding, pre-distribution requests and their detail form) against the real Ostrel over the
// simulated platform.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

#include "CBindDevSendData.h"
#include "CDistributeDevData.h"
#include "CTreeItemPredistributionData.h"
#include "ClientClock.h"
#include "DeviceAdminActions.h"
#include "DeviceAdminTestHost.h"
#include "DeviceWorld.h"
#include "MySortFilterProxyModel.h"
#include "PredistributionDevItemWidget.h"
#include "QAreaMngWidget.h"
#include "QDevManageWidget.h"
#include "QDiyEditWidget.h"
#include "QNoteMsgWidget.h"
#include "QPngLineEdit.h"
#include "QPreDistributionDevListSendBuffer.h"
#include "QProcessPredistributionDev.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "TreeItemRole.h"
#include "Ui_PredistributionDevItemWidget.h"
#include "Ui_QDevManageWidget.h"
#include "Ui_QProcessPredistributionDev.h"
#include "core/tests/PlatformWaits.h"

using namespace device_world;
using platform_waits::AnswersDelivered;
using platform_waits::kTimeoutMs;

namespace {

// Texts in this suite are UTF-8 literals. Decoding them explicitly keeps the comparisons with the
// widgets' Chinese texts independent of any default conversion.
QString U(const char* text) { return QString::fromUtf8(text); }
// Error labels are compared as whole rich-text strings, so colour and size count as much as the
// words. A change to this markup in the page has to be repeated here.
QString Red(const QString& text) { return "<font color='#ff0000' size='+1'>" + text + "</font>"; }

// Counts the logged calls whose name matches exactly. init() clears the log, so the number covers
// the current test function or data row only. Several tests use a count of 0 to prove that a form
// was refused before anything was sent.
int Calls(const char* name) {
    int n = 0;
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        if (call.name == name)
            ++n;
    return n;
}

// Searches from the first row downwards through all levels and stops at the first exact match, so
// with duplicate names the topmost row in tree order wins. An empty model or an absent text gives
// an invalid index, which callers use to assert that a row is missing.
QModelIndex RowNamed(QAbstractItemModel* model, const QString& text, int column = 0) {
    const QModelIndexList hits =
        model->match(model->index(0, column), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

}  // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around every test function and every
// data row. Each run therefore gets a new host and freshly loaded platform data, and no test may
// rely on what an earlier one left behind. The tests drive the pages through their slots and
// widgets, then read the outcome from three places: the widgets, the host's recorded operations
// and banners, and the platform's call log.
class DeviceAdminPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DeviceAdminTestHost> host;
    // The fake time in milliseconds. It stands still unless a test adds to it, which lets a test
    // stop exactly on a time limit and then step over it.
    uint32_t m_tick = 0;

    // The lambda reads m_tick through this at each call, so adding to m_tick is enough to advance
    // the clock. Call it before the request under test is sent, or the request's start time comes
    // from the real clock and the later difference means nothing. init() and cleanup() both put
    // the real clock back.
    void UseFakeClock() {
        m_tick = 100000;
        ClientClock::SetTickSourceForTesting([this] { return m_tick; });
    }
    // Every answer issued so far has been handled.
    static void Settle() { QVERIFY(AnswersDelivered()); }
    // The main tree and the table hold 总部 (1) with 一号楼 (2), and 分部 (3).
    void FillAreaTable() {
        // The arguments are id, parent id and name, and parent 0 means a top-level area. Only the
        // host's table is filled here; the trees get their rows from it.
        host->AddTableArea(1, 0, U("总部"));
        host->AddTableArea(2, 1, U("一号楼"));
        host->AddTableArea(3, 0, U("分部"));
    }

private slots:
    // The library is initialised and logged in once for the whole class. The 33 passed to Load()
    // is the number of pre-distribution requests that the paging test counts, so changing it here
    // means changing it in cleanup() and in that test as well.
    void initTestCase() {
        InitRequestTable();
        QVERIFY(Load(33));
        QCOMPARE(OSTREL_Init(), 1);
        QCOMPARE(Login("admin"), 0);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    // Shaping and call log are reset before the host exists, so neither a leftover hold or refusal
    // nor an old call can affect the test. Restarting the temporary ids makes the first added area
    // -1 again, the id the area tests look up. The short linger time lets them see a failed row
    // disappear within kTimeoutMs.
    void init() {
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
        ClientClock::SetTickSourceForTesting({});
        QDiyEditWidget::ResetTemporaryAreaIdsForTesting();
        QDiyEditWidget::SetFailedRowLingerForTesting(100);
        host = std::make_unique<DeviceAdminTestHost>();
    }
    // The order matters. Outstanding answers are handled first, while the host they report to is
    // still there; then the clock and the host go. Loading the data again undoes whatever the test
    // changed on the platform, and the new login leaves the session ready for the next test.
    void cleanup() {
        Settle();
        ClientClock::SetTickSourceForTesting({});
        host.reset();
        QVERIFY(Load(33));
        QCOMPARE(Login("admin"), 0);
    }

    // --- records and texts --------------------------------------------------------------------------

    void recordLayout() {
        // Each pair is the compiled size or offset and the number it must equal. The records
        // travel as raw bytes, so a moved field would still compile but be read wrongly on the
        // other side. The numbers also fix the limits: the user list starts at 28 in a record of
        // 7196 bytes, which leaves 7168 bytes for it.
        const std::pair<size_t, size_t> sizes[] = {
            {sizeof(_PREDISTRIBUTIONDEV), 4224},
            {sizeof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST), 460},
            {offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, devName), 130},
            {offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, firstRow), 324},
            {offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, rowCount), 328},
            {offsetof(_GET_PREDISTRIBUTIONDEVLIST_REQUEST, reserved332), 332},
            {sizeof(_BIND_DEV_TO_USER_REQUEST), 7196},
            {offsetof(_BIND_DEV_TO_USER_REQUEST, userCount), 24},
            {offsetof(_BIND_DEV_TO_USER_REQUEST, listLength), 26},
            {offsetof(_BIND_DEV_TO_USER_REQUEST, userList), 28},
            {offsetof(_BIND_DEV_TO_USER_RESPONSE, failedCount), 4},
            {offsetof(_BIND_DEV_TO_USER_RESPONSE, failures), 8},
            {offsetof(_BIND_LIST_NODE, areaName), 8},
            {offsetof(_BIND_LIST_NODE, itemId), 201},
            {offsetof(_BIND_LIST_NODE, itemName), 329},
            {sizeof(_DEVICE_INIT_STORAGE_NODE), 18},
            {offsetof(_DEVICE_INIT_STORAGE_NODE, result), 17},
            {offsetof(_PREDISTRIBUTIONDEV, operationRight), 3744},
            {offsetof(_PREDISTRIBUTIONDEV, state), 4001},
            {offsetof(_PREDISTRIBUTIONDEV, requestId), 4216},
        };
        for (const auto& size : sizes)
            QCOMPARE(size.first, size.second);
    }

    // The list page and the detail form each have their own text function. They agree on the codes
    // with a text of their own, but differ in the fallback: the list writes a comma before errCode
    // and the form does not. Code 14 and the negative code both take that fallback.
    void decisionTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("form");
        QTest::newRow("0") << 0 << U("执行成功.") << U("执行成功.");
        QTest::newRow("3") << 3 << U("分配失败,用户不存在.") << U("分配失败,用户不存在.");
        QTest::newRow("15") << 15 << U("分配失败,设备已经被分配.") << U("分配失败,设备已经被分配.");
        QTest::newRow("17") << 17 << U("分配失败,设备ID不存在.") << U("分配失败,设备ID不存在.");
        QTest::newRow("18") << 18 << U("分配失败,用户不是这个设备的拥有者.") << U("分配失败,用户不是这个设备的拥有者.");
        QTest::newRow("14 is not the missing-right text") << 14 << U("分配失败,errCode=14") << U("分配失败errCode=14");
        QTest::newRow("-1") << -1 << U("分配失败,errCode=-1") << U("分配失败errCode=-1");
    }
    void decisionTexts() {
        QFETCH(int, code);
        QFETCH(QString, list);
        QFETCH(QString, form);
        QCOMPARE(QProcessPredistributionDev::ProcessResultText(code), list);
        QCOMPARE(PredistributionDevItemWidget::ProcessResultText(code), form);
    }

    // --- areas -------------------------------------------------------------------------------------------

    void temporaryAreaIds() {
        // The ids count down from -1 to -10000 and then start again. Two calls here and 9998 in
        // the loop make 10000, so the next call has to give -1. Negative values keep an unsaved
        // area apart from the positive ids the platform assigns.
        QCOMPARE(QDiyEditWidget::NextTemporaryAreaId(), -1);
        QCOMPARE(QDiyEditWidget::NextTemporaryAreaId(), -2);
        for (int i = 3; i <= 10000; ++i)
            QDiyEditWidget::NextTemporaryAreaId();
        QCOMPARE(QDiyEditWidget::NextTemporaryAreaId(), -1);  // the 10001st
        QCOMPARE(QDiyEditWidget::NextTemporaryAreaId(), -2);
    }

    // Area 5 names 7 as its parent, but 7 comes after it in id order. The row must then appear at
    // the top level instead of being lost or moved below 7 afterwards.
    void areaPageShowsTheTableWithHigherParentsAtTheTop() {
        host->AddTableArea(1, 0, U("总部"));
        host->AddTableArea(2, 1, U("一号楼"));
        host->AddTableArea(5, 7, U("早于父"));  // its parent comes later in id order
        host->AddTableArea(7, 0, U("晚到的父"));
        host->AddTableArea(8, 0, QString());  // unnamed areas are left out
        QAreaMngWidget page;
        page.ReloadAreaTree();
        QAbstractItemModel* m = page.AreaTree()->model();
        // The header counts the areas shown at every level, not the view's area count (0 here).
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), U("所有区域[4]"));
        // Areas 1, 5 and 7 stand at the top and area 2 sits below 1. That makes three top rows,
        // while the header counts four areas.
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->index(0, 0).data().toString(), U("总部"));
        QCOMPARE(m->index(1, 0).data().toString(), U("早于父"));
        QCOMPARE(m->index(2, 0).data().toString(), U("晚到的父"));
        QCOMPARE(PayloadOf(m->index(0, 0, m->index(0, 0)).data(RolePayload))->m_nNodeType, int(TreeNodeNewArea));
    }

    // Follows one area through its life: added below the selected row, renamed, then deleted.
    // After each step the page's tree, the main tree and the host's table must agree, because a
    // successful answer has to update all three.
    void areaAddedRenamedAndDeleted() {
        FillAreaTable();
        QAreaMngWidget page;
        page.ReloadAreaTree();
        QDevTreeView* view = page.AreaTree();
        // The current row decides the parent of the new area, so this selection is what puts the
        // area below 总部.
        view->setCurrentIndex(RowNamed(view->model(), U("总部")));
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), U("所有区域[3]"));
        QVERIFY(DeviceAdminActions::AddAreaAction(view));
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), U("所有区域[4]"));
        // The new row is sent at once under its temporary id, with the name "新区域".
        QDiyEditWidget* editor = DeviceAdminActions::ExistingAreaEditor(view);
        QVERIFY(editor && editor->IsBusy());
        // The temporary id -1 is looked up as an unsigned number, so the cast has to be the same
        // wherever such a row is searched for.
        QVERIFY(view->FindIndexById(uint(-1)).isValid());
        QCOMPARE(pembrook::CallLog().back().args.at(2), std::string("\"新区域\""));
        // Waiting runs the event loop, which is what lets the platform's answer reach the editor.
        // Up to this point the checks see the state between sending and answer.
        QTRY_VERIFY_WITH_TIMEOUT(!editor->IsBusy(), kTimeoutMs);
        // The platform's id replaces the temporary one; the main tree and the table have the area.
        QVERIFY(!view->FindIndexById(uint(-1)).isValid());
        const QModelIndex added = view->FindIndexById(4);
        QVERIFY(added.isValid());
        QCOMPARE(added.parent().data().toString(), U("总部"));
        QVERIFY(host->mainTree.FindIndexById(4).isValid());
        QString name;
        QVERIFY(host->AreaName(4, &name));
        QCOMPARE(name, U("新区域"));

        // Renaming: an unchanged or empty name sends nothing.
        view->setCurrentIndex(added);
        QVERIFY(DeviceAdminActions::ModifyAreaAction(view));
        // The count is taken as a baseline just before the two attempts that must send nothing.
        // Comparing against it keeps the check valid whatever was sent earlier in the test.
        const int renames = Calls("IPNC_ModifyAreaInfo");
        editor->OnModifySlot();
        editor->lineEdit->clear();
        editor->OnModifySlot();
        QCOMPARE(editor->m_pLabelMsg->text(), U("请输入名称"));
        QCOMPARE(Calls("IPNC_ModifyAreaInfo"), renames);
        editor->lineEdit->setText(U("三号楼"));
        editor->OnModifySlot();
        QTRY_COMPARE_WITH_TIMEOUT(editor->m_pLabelMsg->text(), U("更新成功."), kTimeoutMs);
        QCOMPARE(view->FindIndexById(4).data().toString(), U("三号楼"));
        QCOMPARE(host->mainTree.FindIndexById(4).data().toString(), U("三号楼"));
        QVERIFY(host->AreaName(4, &name));
        QCOMPARE(name, U("三号楼"));

        // Deleting an area that holds devices is refused; an empty one goes everywhere.
        view->setCurrentIndex(view->FindIndexById(2));
        QVERIFY(DeviceAdminActions::DeleteAreaAction(view));
        QTRY_COMPARE_WITH_TIMEOUT(editor->m_pLabelMsg->text(), U("请先确保该区域下已无用户或设备关联"), kTimeoutMs);
        QVERIFY(view->FindIndexById(2).isValid());
        // Area 4 was created in this test and holds nothing, so this deletion goes through. The
        // row must vanish from all three places, the header count must return to 3, and the editor
        // must close because its area no longer exists.
        view->setCurrentIndex(view->FindIndexById(4));
        QVERIFY(DeviceAdminActions::DeleteAreaAction(view));
        QTRY_VERIFY_WITH_TIMEOUT(!view->FindIndexById(4).isValid(), kTimeoutMs);
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), U("所有区域[3]"));
        QVERIFY(!host->mainTree.FindIndexById(4).isValid());
        QVERIFY(!host->AreaName(4, &name));
        QVERIFY(editor->isHidden());
    }

    // An add can fail at two points: the library refuses to send it, so no answer will come, or
    // the platform answers with an error code. Each has its own text, and only the second can name
    // a code.
    void refusedAreaAddsLeaveNoRow_data() {
        QTest::addColumn<bool>("refusedByLibrary");
        QTest::addColumn<QString>("text");
        QTest::newRow("not issued") << true << U("新区域添加失败,无法连接服务器.");
        QTest::newRow("refused by the platform") << false << U("新区域添加失败,errcode:12");
    }
    void refusedAreaAddsLeaveNoRow() {
        QFETCH(bool, refusedByLibrary);
        QFETCH(QString, text);
        FillAreaTable();
        QAreaMngWidget page;
        page.ReloadAreaTree();
        QDevTreeView* view = page.AreaTree();
        view->setCurrentIndex(RowNamed(view->model(), U("分部")));
        // The failure has to be armed before AddAreaAction(), because that action sends the add at
        // once. The 12 given here is the number expected at the end of the second row's text.
        if (refusedByLibrary)
            pembrook::RefuseNextCall(0);
        else
            pembrook::FailNextAnswer(12);
        QVERIFY(DeviceAdminActions::AddAreaAction(view));
        QDiyEditWidget* editor = DeviceAdminActions::ExistingAreaEditor(view);
        QTRY_COMPARE_WITH_TIMEOUT(editor->m_pLabelMsg->text(), "<font color='#ffff33' size='+1'>" + text + "</font>",
                                  kTimeoutMs);
        // The row itself carries the plain text without the label's markup. It stays for the
        // linger time so that the user can read it and is then removed, which is why the row is
        // read before its disappearance is awaited.
        QCOMPARE(view->FindIndexById(uint(-1)).data().toString(), text);
        QTRY_VERIFY_WITH_TIMEOUT(!view->FindIndexById(uint(-1)).isValid(), kTimeoutMs);
        QVERIFY(editor->isHidden());
        QCOMPARE(host->areas.size(), size_t(3));
    }

    // Proves that a late success cannot bring back an area the page has given up on. The platform
    // ends up with an area that neither the table nor the main tree shows.
    void addThatTimesOutAndSucceedsLaterAddsNothing() {
        FillAreaTable();
        UseFakeClock();
        QAreaMngWidget page;
        page.ReloadAreaTree();
        QDevTreeView* view = page.AreaTree();
        view->setCurrentIndex(RowNamed(view->model(), U("分部")));
        pembrook::HoldNextAnswer();  // the platform adds the area once the page has given up on it
        QVERIFY(DeviceAdminActions::AddAreaAction(view));
        QDiyEditWidget* editor = DeviceAdminActions::ExistingAreaEditor(view);
        // The editor looks at the add's time limit on a timer of its own, the one it runs now.
        QTimer* poll = nullptr;
        // The editor may own several timers, and the loop keeps the active direct child. The add
        // has just been sent, so its time-limit timer is the one running.
        for (QTimer* timer : editor->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (timer->isActive())
                poll = timer;
        QVERIFY(poll);
        QSignalSpy turns(poll, &QTimer::timeout);  // counted after the editor's own look
        // The limit is exclusive. At exactly 3000 ms the add is still waiting, and one more
        // millisecond ends it. Waiting for a timer turn in between makes sure that the editor
        // really looked at the clock at 3000.
        m_tick += 3000;
        QTRY_VERIFY_WITH_TIMEOUT(turns.count() >= 1, kTimeoutMs);
        QVERIFY(editor->IsBusy());
        m_tick += 1;
        QTRY_COMPARE_WITH_TIMEOUT(editor->m_pLabelMsg->text(), U("<font color='#ffff33' size='+1'>新区域添加失败,执行超时...</font>"),
                                  kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!view->FindIndexById(uint(-1)).isValid(), kTimeoutMs);
        // The returned number is how many answers were let go. Checking for 1 proves that the add
        // had reached the platform and was answered only now, after the time-out.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();  // the platform has created the area
        QCOMPARE(host->areas.size(), size_t(3));
        QCOMPARE(host->mainTree.model()->rowCount(host->mainTree.FindIndexById(3)), 0);
    }

    // Covers the three ends of a channel rename in one tree: success, refusal by the library, and
    // a time-out with a late answer. Progress and results are read from the host's banners, not
    // from the editor.
    void channelRenamedInTheMainTree() {
        FillAreaTable();
        auto* device = new CtreeitemData;
        device->m_nNodeType = TreeNodeDevice;
        device->m_strID = "D1";
        device->m_strName = U("门口(D1)");
        device->m_nParentID = 2;
        // The names in this list become child rows of the device, which is how the test can then
        // find and select 通道2.
        device->m_listExtra = QStringList{U("通道1"), U("通道2")};
        QVERIFY(host->mainTree.AddTreeItem(device, true));
        host->mainTree.expandAll();
        const QModelIndex channel = RowNamed(host->mainTree.model(), U("通道2"));
        QVERIFY(channel.isValid());
        host->mainTree.setCurrentIndex(channel);
        QVERIFY(DeviceAdminActions::ChangeChannelNameAction(&host->mainTree));
        QDiyEditWidget* editor = DeviceAdminActions::ExistingChannelNameEditor(&host->mainTree);
        editor->lineEdit->setText(U("后院"));
        editor->OnModifySlot();
        QCOMPARE(host->banners.first(), U("正在更新设备[D1]的通道名称|-1|1"));
        QTRY_COMPARE_WITH_TIMEOUT(host->banners.last(), U("<font color='#FFFFFF' size='+1'>更新设备通道名称成功.</font>|2|0"),
                                  kTimeoutMs);
        QVERIFY(RowNamed(host->mainTree.model(), U("后院")).isValid());

        // Refused by the library, and no answer within 5000 ms.
        DeviceAdminActions::ChangeChannelNameAction(&host->mainTree);
        editor->lineEdit->setText(U("前门"));
        pembrook::RefuseNextCall(0);
        editor->OnModifySlot();
        QCOMPARE(host->banners.last(), U("<font color='#ff0000' size='+1'>更新设备通道信息失败,无法连接服务器.</font>|2|0"));
        // A refused call gets no answer that could clear its entry, so the sender has to take the
        // entry out of the request table itself. The count of 0 checks that nothing stays behind.
        QCOMPARE(RequestTable::Instance().Count(), 0);
        // The clock is switched only now, after the earlier steps are finished, so that the next
        // request takes its start time from it. Adding 5001 then passes the 5000 ms limit by one.
        UseFakeClock();
        pembrook::HoldNextAnswer();  // answered after the time-out
        editor->OnModifySlot();
        m_tick += 5001;
        QTRY_COMPARE_WITH_TIMEOUT(host->banners.last(), U("更新超时|2|0"), kTimeoutMs);
        QCOMPARE(RequestTable::Instance().Count(), 0);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        QCOMPARE(host->banners.last(), U("更新超时|2|0"));  // the late answer is dropped
    }

    // --- distribution and take-back -----------------------------------------------------------------------

    void distributionChecksItsFieldsInOrder_data() {
        // The rows show the order of the checks: a malformed address comes before the empty id,
        // then the id, the owner, and the first contact's name. An empty address is not a format
        // error, as the first two rows show. The part after the at sign needs a dot, and two dots
        // in a row are refused.
        QTest::addColumn<QString>("devId");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("id first") << "" << "" << "" << U("设备ID不能为空.");
        QTest::newRow("owner") << "D1" << "" << "" << U("设备拥有者不能为空.");
        QTest::newRow("a bad address wins") << "" << "" << "a@b..cn" << U("电子邮箱格式不正确.");
        QTest::newRow("no dot after the at sign") << "D1" << "term" << "a@bcn" << U("电子邮箱格式不正确.");
        QTest::newRow("contact next") << "D1" << "term" << "a@b.cn" << U("联系人1姓名不能为空.");
    }
    void distributionChecksItsFieldsInOrder() {
        QFETCH(QString, devId);
        QFETCH(QString, owner);
        QFETCH(QString, email);
        QFETCH(QString, message);
        QDevManageWidget page;
        page.ui->m_pLeDevID->setText(devId);
        // Nickname and area are filled in for every row, so that their own checks cannot answer in
        // place of the one a row is about.
        page.ui->m_pLeNickname->setText("n");
        page.ui->m_pLeArea->setText(U("一号楼"));
        page.ui->m_pLeOwnerID->setText(owner);
        page.ui->m_pLeEmail->setText(email);
        page.OnDistributeDevSlot();
        QCOMPARE(page.ui->m_pLabelMsg->text(), Red(message));
        QVERIFY(host->Operations().isEmpty());
        QCOMPARE(Calls("IPNC_DistributionDev"), 0);
    }

    // Sends one distribution and holds its answer, so that the record can be read byte by byte
    // while the request object still exists. Then it checks the successful result and the refusal
    // of the same device on a second press.
    void distributionRecordAndResults() {
        FillAreaTable();
        QDevManageWidget page;
        auto fill = [&page](const QString& id) {
            page.ui->m_pLeDevID->setText(id);
            page.ui->m_pLeNickname->setText(U("大门"));
            page.ui->m_pLeOwnerID->setText("term");
            page.ui->m_pLeEmail->setText("a@b.cn");
            page.ui->m_pLeLinkMan1->setText(U("张"));
            page.ui->m_pLinkMan1TelPhone->setText("8801");
            page.ui->m_pLeLinkMan1Mobile->setText("139");
            page.ui->m_pLeLinkMan1Addr->setText(U("深圳"));
            page.ui->m_pLeLongitude->setText("113.5");
            page.ui->m_pLeLatitude->setText("22.25");
        };
        fill("D1");
        // Opens the area pick list, which fills its tree. The area has to be chosen there because
        // the record carries the id, not the text: picking row 2 sets the field to 一号楼 and later
        // puts 2 at offset 352.
        page.OnStopSearchSlot();
        page.OnAreaQTreeViewItemDataClicked(page.AreaPopup()->FindIndexById(2));
        QCOMPARE(page.ui->m_pLeArea->text(), U("一号楼"));
        page.ui->m_pRbtOptLevel2->setChecked(true);
        page.ui->m_pCombxServiceType->setCurrentIndex(2);
        // The expiry is taken from the form before sending. The record holds it at offset 344 as
        // whole seconds since the epoch in a 64-bit integer.
        const QDateTime expiry = page.ui->m_pDataTimeExpired->dateTime();
        pembrook::HoldNextAnswer();  // the request waits while it is read
        page.OnDistributeDevSlot();
        QCOMPARE(page.ui->m_pLabelMsg->text(), U("正在分配..."));
        QVERIFY(!page.ui->m_pBtnDistrubuteDev->isEnabled());
        // A pending request is a child object of the page, so findChildren() can reach it. Exactly
        // one must exist after one press.
        const QList<CDistributeDevData*> pending = page.findChildren<CDistributeDevData*>();
        QCOMPARE(pending.size(), 1);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&pending.first()->m_request);
        QCOMPARE(int(pending.first()->m_nOperation), 1);
        QCOMPARE(int(bytes[0]), 6);
        QCOMPARE(int(bytes[3744]), 1);  // normal operation right
        // The values are read by fixed offset and not through the struct, so a field that was
        // moved or filled wrongly shows up. Some are converted on the way: the service type at
        // index 2 in the box is sent as 3.
        QCOMPARE(record::Value<int32_t>(reinterpret_cast<const char*>(bytes), 4224, 3200), 3);  // 医院类
        QCOMPARE(record::Value<int32_t>(reinterpret_cast<const char*>(bytes), 4224, 352), 2);
        QCOMPARE(record::Value<int64_t>(reinterpret_cast<const char*>(bytes), 4224, 344), expiry.toSecsSinceEpoch());
        QCOMPARE(record::Value<double>(reinterpret_cast<const char*>(bytes), 4224, 3400), 22.25);
        QCOMPARE(record::Text(reinterpret_cast<const char*>(bytes), 4224, 3416, 128), QString("term"));
        QCOMPARE(record::Text(reinterpret_cast<const char*>(bytes), 4224, 678, 32), QString("8801"));
        // Everything after the operation right at 3744 must be zero. This range includes the state
        // at 4001 and the request id at 4216, which a direct distribution does not set.
        for (int i = 3745; i < 4224; ++i)
            QCOMPARE(int(bytes[i]), 0);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(page.ui->m_pLabelMsg->text(), U("<font color='#000000' size='+1'>分配成功.</font>"),
                                  kTimeoutMs);
        QCOMPARE(host->Operations(), QStringList{U("分配设备:D1 => 分配成功.")});
        QCOMPARE(DevicesOf("term", 21), (QStringList{"D1", "D2"}));

        // The form keeps its texts: pressing again sends the same device, which has an owner now.
        page.OnDistributeDevSlot();
        QTRY_COMPARE_WITH_TIMEOUT(page.ui->m_pLabelMsg->text(), Red(U("分配失败,该设备已有拥有者.")), kTimeoutMs);
        QCOMPARE(host->Operations().first(), U("分配设备:D1 => 分配失败,该设备已有拥有者."));
    }

    // As with the area add, the limit itself still counts as waiting: at 5000 ms the label is
    // unchanged and at 5001 ms the request is given up. The answer released afterwards must change
    // neither the label nor the operation row.
    void distributionTimesOutAndDropsTheLateAnswer() {
        UseFakeClock();
        QDevManageWidget page;
        page.ui->m_pLeDevID->setText("D3");
        page.ui->m_pLeNickname->setText("n");
        page.ui->m_pLeArea->setText("a");
        page.ui->m_pLeOwnerID->setText("term");
        page.ui->m_pLeEmail->setText("a@b.cn");
        page.ui->m_pLeLinkMan1->setText("c");
        page.ui->m_pLinkMan1TelPhone->setText("1");
        page.ui->m_pLeLinkMan1Mobile->setText("2");
        page.ui->m_pLeLinkMan1Addr->setText("x");
        pembrook::HoldNextAnswer();  // answered after the time-out
        page.OnDistributeDevSlot();
        QCOMPARE(RequestTable::Instance().Count(), 1);
        m_tick += 5000;
        // One turn of the poll has to pass before the label is read. Without it the check would
        // also hold for a page that had not yet looked at the clock, and the 5000 ms limit would
        // go untested.
        QVERIFY(platform_waits::PollsTurned(1));
        QCOMPARE(page.ui->m_pLabelMsg->text(), U("正在分配..."));
        m_tick += 1;
        QTRY_COMPARE_WITH_TIMEOUT(page.ui->m_pLabelMsg->text(), Red(U("分配超时...")), kTimeoutMs);
        QCOMPARE(host->Operations().first(), U("分配设备:D3 => 失败: 执行超时. "));
        QVERIFY(page.ui->m_pBtnDistrubuteDev->isEnabled());
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        QCOMPARE(page.ui->m_pLabelMsg->text(), Red(U("分配超时...")));
        QCOMPARE(host->Operations().first(), U("分配设备:D3 => 失败: 执行超时. "));
    }

    void takeBackRecordAndResults() {
        QDevManageWidget page;
        // Pressed with both fields empty, so the missing device id is reported and nothing is
        // sent. The call held further down is then the first one of this test to wait.
        page.OnCancelDistributeDevSlot();
        QCOMPARE(page.ui->m_pLabelMsg_2->text(), Red(U("设备ID不能为空.")));
        page.ui->m_pLeDevID_2->setText("D2");
        page.ui->m_pLeOwnerID_2->setText("term");
        pembrook::HoldNextAnswer();  // the request waits while it is read
        page.OnCancelDistributeDevSlot();
        QVERIFY(!page.ui->groupBox->isEnabled());
        const QList<CDistributeDevData*> pending = page.findChildren<CDistributeDevData*>();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(int(pending.first()->m_nOperation), 0);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&pending.first()->m_request);
        // The whole expected record is cleared first because memcmp() compares every byte, padding
        // included. Only the type and the two ids may differ from zero in a take-back. Any other
        // form value that slipped into the record would fail here.
        _PREDISTRIBUTIONDEV expected;
        std::memset(&expected, 0, sizeof expected);
        expected.account.accountType = 6;
        std::strcpy(expected.account.accountId, "D2");
        std::strcpy(expected.account.ownerId, "term");
        QVERIFY(std::memcmp(bytes, &expected, sizeof expected) == 0);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(page.ui->m_pLabelMsg_2->text(), U("<font color='#000000' size='+1'>解除分配成功.</font>"),
                                  kTimeoutMs);
        QVERIFY(page.ui->groupBox->isEnabled());
        // In the loaded data term owns D2 alone, so the list is empty after the take-back. The
        // same press once more must then report that the device is not distributed.
        QCOMPARE(DevicesOf("term", 21), QStringList{});
        page.OnCancelDistributeDevSlot();
        QTRY_COMPARE_WITH_TIMEOUT(page.ui->m_pLabelMsg_2->text(), Red(U("解除分配失败,设备未分配.")), kTimeoutMs);
        QCOMPARE(host->Operations().first(), U("解除分配设备:D2 => 解除分配失败,设备未分配."));
    }

    // --- binding ------------------------------------------------------------------------------------------

    void twoDevicesAndThreeUsersMakeTwoRequests() {
        FillAreaTable();
        QDevManageWidget page;
        page.OnGetAvailableBindDevListSlot();
        page.OnGetUserSampleInfoListSlot();
        // Both lists are loaded by separate queries, and each button is enabled again when its own
        // query has ended. Checking rows before that would find nothing to check.
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnGetAvailableBindDevList->isEnabled() && page.ui->m_pBtnUpdateUserlist->isEnabled(),
                                 kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(page.ui->m_pUserTreeWidgetSrc->model()->headerData(0, Qt::Horizontal).toString(), U("用户列表[7]"),
                                  kTimeoutMs);
        QTreeViewModel* devices = page.ui->m_pRightTreeWidgetSrc->TreeModel();
        QTreeViewModel* users = page.ui->m_pUserTreeWidgetSrc->TreeModel();
        for (const char* id : {"D2", "D3"})
            devices->setData(page.ui->m_pRightTreeWidgetSrc->FindDevIndex(id), Qt::Checked, Qt::CheckStateRole);
        for (const char* name : {"用户一", "用户二", "用户三"})
            users->setData(RowNamed(users, U(name)), Qt::Checked, Qt::CheckStateRole);
        // The delay keeps the requests alive while their records are read. No event loop runs
        // between sending and the checks below, so all the values seen are those of the moment of
        // sending.
        pembrook::DelayNextAnswer(200);
        page.OnBindDevsToUsersSlot();
        const QList<CBindDevSendData*> pending = page.findChildren<CBindDevSendData*>();
        QCOMPARE(pending.size(), 2);
        QStringList devicesSent;
        for (CBindDevSendData* request : pending) {
            devicesSent << QString::fromUtf8(request->m_request.devId);
            QCOMPARE(int(request->m_request.operation), 1);
            QCOMPARE(int(request->m_request.userCount), 3);
            // Each user id is followed by the byte 0x1e, the last one too, so three ids of two
            // characters make 9 bytes. The rows were checked by display name, but the request
            // carries the ids.
            QCOMPARE(QByteArray(request->m_request.userList, request->m_request.listLength),
                     QByteArray("u1\x1eu2\x1eu3\x1e"));
            // The byte behind the list is zero although listLength does not count it, so the list
            // can also be read as a terminated string.
            QCOMPARE(int(request->m_request.userList[request->m_request.listLength]), 0);
        }
        // The order in which the requests are found is not part of the promise, so the ids are
        // sorted before they are compared. The sub rows further down are sorted for the same
        // reason.
        devicesSent.sort();
        QCOMPARE(devicesSent, (QStringList{"D2", "D3"}));
        QCOMPARE(host->Operations().size(), 2);
        QCOMPARE(host->SubRows(0).size(), 3);
        QCOMPARE(host->SubRows(1).size(), 3);
        Settle();
        // D2 is already bound to u1; D3 takes all three.
        const QStringList operations = host->Operations();
        QVERIFY(operations.contains(U("绑定设备:D3 => 成功.")));
        const int d2 = operations.indexOf(U("绑定设备:D2 => 部分失败."));
        QVERIFY(d2 >= 0);
        QStringList d2Rows = host->SubRows(d2);
        d2Rows.sort();
        QCOMPARE(d2Rows, (QStringList{U("u1 => 失败:该用户已经绑定,无需重复绑定."), U("u2 => 成功"), U("u3 => 成功")}));
        QCOMPARE(DevicesOf("u3", 20), (QStringList{"D2", "D3"}));
    }

    // The platform reports failures as a list of user, 0x1f, code byte, 0x1e. A user who is not
    // listed has succeeded. The rows try complete items as well as items with the code, the
    // separator or the user missing.
    void failureListsLandOnTheirOwnSubRows_data() {
        QTest::addColumn<QByteArray>("failures");
        QTest::addColumn<int>("failedCount");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("subRows");
        // "ab" is also the beginning of "abc". Only the sub row whose key is equal may take the
        // failure, so code 0x0b marks ab while abc succeeds. With 1 failure among 2 users the
        // operation is a partial failure.
        QTest::newRow("exact keys") << QByteArray("ab\x1f\x0b\x1e", 5) << 1 << U("部分失败.")
                                    << QStringList{U("ab => 失败:该用户已经绑定,无需重复绑定."), U("abc => 成功")};
        // Both users are listed, so 2 of 2 makes the whole operation a complete failure. The
        // literal is split after \x1e because the a of "abc" is a hex digit and would otherwise be
        // taken into the escape. The length given is 5 + 6 = 11 bytes.
        QTest::newRow("every user failed") << QByteArray("ab\x1f\x03\x1e" "abc\x1f\x0c\x1e", 11) << 2 << U("完全失败.")
                                           << QStringList{U("ab => 失败:无此用户"), U("abc => 失败:数据库执行异常.")};
        // An item without 0x1f still names a failed user. The code is missing, so the sub row gets
        // the text for an unknown error instead of counting as a success.
        QTest::newRow("no code") << QByteArray("abc\x1e", 4) << 1 << U("部分失败.")
                                 << QStringList{U("ab => 成功"), U("abc => 失败:未知异常.")};
        QTest::newRow("separator without code") << QByteArray("ab\x1f\x1e", 4) << 1 << U("部分失败.")
                                                << QStringList{U("ab => 失败:未知异常."), U("abc => 成功")};
        // Empty items are skipped and zz matches no sub row, so both users count as successful.
        // The operation row still says partial failure, because it follows failedCount and not the
        // sub rows.
        QTest::newRow("unknown user, empty items") << QByteArray("\x1e\x1ezz\x1f\x0f\x1e", 7) << 1 << U("部分失败.")
                                                   << QStringList{U("ab => 成功"), U("abc => 成功")};
    }
    void failureListsLandOnTheirOwnSubRows() {
        QFETCH(QByteArray, failures);
        QFETCH(int, failedCount);
        QFETCH(QString, row);
        QFETCH(QStringList, subRows);
        QDevManageWidget page;
        // A request of two users whose answer is handed in as the platform would.
        COptLogData* operation = QOptResultWidget::MakeSubmitted("D2", U("绑定设备:D2"));
        TreeItem* item = host->list.AddOptLog(operation, nullptr);
        // Each sub row is keyed by its user id and marked as a sub record before it is added below
        // the operation. These keys are what the failure list is matched against.
        for (const char* user : {"ab", "abc"}) {
            COptLogData* sub = QOptResultWidget::MakeSubmitted(user, U("给用户:") + user);
            sub->m_nNodeType = TreeNodeOptSubRecord;
            host->list.AddOptLog(sub, item);
        }
        auto* request = new CBindDevSendData(&page, &page);
        // The record id ties the request to its operation row, and the number of sub rows is what
        // failedCount is measured against: 1 of 2 is partial, 2 of 2 is complete.
        request->m_optRow = operation->m_recordId;
        request->m_nSubRows = 2;
        _BIND_DEV_TO_USER_RESPONSE reply;
        std::memset(&reply, 0, sizeof reply);
        reply.failedCount = static_cast<uint16_t>(failedCount);
        std::memcpy(reply.failures, failures.constData(), static_cast<size_t>(failures.size()));
        // Emitting the signal stands in for the platform's callback. The rows are read straight
        // afterwards with no wait, so the handler has to finish within this emit.
        emit page.BindOrUnbindDevCallbackSignal(0, &reply, request);
        QCOMPARE(host->Operations(), QStringList{U("绑定设备:D2 => ") + row});
        QStringList rows = host->SubRows(0);
        rows.sort();
        QCOMPARE(rows, subRows);
    }

    // Both limits are checked before any request is built, so an oversized device id or user list
    // reaches neither the platform nor the operation list. The user is told through the host
    // instead.
    void bindingsThatDoNotFitAreRefusedBeforeSending() {
        QDevManageWidget page;
        QTreeViewModel* devices = page.ui->m_pRightTreeWidgetSrc->TreeModel();
        QTreeViewModel* users = page.ui->m_pUserTreeWidgetSrc->TreeModel();
        auto add = [](QDevTreeView* view, int type, const QString& id) {
            auto* row = new CtreeitemData;
            row->m_nNodeType = type;
            row->m_strID = id;
            row->m_strName = id;
            view->AddTreeItem(row, true);
        };
        // 23 bytes is one more than a device id may have. The message repeats the id so that the
        // user can find the device among many checked ones.
        add(page.ui->m_pRightTreeWidgetSrc, TreeNodeDevice, QString(23, 'D'));
        add(page.ui->m_pUserTreeWidgetSrc, TreeNodeUserListSub, "u1");
        devices->setData(devices->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        users->setData(users->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        page.OnBindDevsToUsersSlot();
        QCOMPARE(host->told, QStringList{U("设备ID过长: ") + QString(23, 'D')});
        // 22 bytes fit; a user list beyond 7168 bytes does not.
        page.ui->m_pRightTreeWidgetSrc->ResetModel({"d"}, true, true);
        add(page.ui->m_pRightTreeWidgetSrc, TreeNodeDevice, QString(22, 'D'));
        devices->setData(devices->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // Each id is padded to 127 characters and takes 128 bytes with its separator. 60 of them
        // need 7680 bytes, and u1 adds 3, which is well over 7168; 56 such ids alone would fill
        // the list exactly.
        for (int i = 0; i < 60; ++i)
            add(page.ui->m_pUserTreeWidgetSrc, TreeNodeUserListSub, QString("%1").arg(i, 127, 10, QChar('u')));
        for (int r = 0; r < users->rowCount(); ++r)
            users->setData(users->index(r, 0), Qt::Checked, Qt::CheckStateRole);
        page.OnBindDevsToUsersSlot();
        QCOMPARE(host->told.last(), U("选中的用户过多, 请分批操作."));
        QCOMPARE(Calls("IPNC_BindOrUnbindDev"), 0);
        QVERIFY(host->Operations().isEmpty());
    }

    // Removing all users asks the host for confirmation first, and a no must send nothing.
    // Removing the checked users then sends a request for u1 alone, after which the platform lists
    // no devices for that user.
    void unbindingAllOrTheCheckedUsers() {
        QDevManageWidget page;
        // Loads the users bound to D2. The name passed along is used in the list header and,
        // later, in the operation row in place of the device id.
        page.GetBindedUserlistSlot("D2", U("后门"));
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pLeSearch_1->isEnabled(), kTimeoutMs);
        QTreeViewModel* bound = page.ui->m_pLeftTreeWidgetSrc->TreeModel();
        QCOMPARE(page.ui->m_pLeftTreeWidgetSrc->model()->headerData(0, Qt::Horizontal).toString(),
                 U("后门:当前绑定用户数量[1]"));
        host->answer = false;
        page.OnUnBindDevSlot();
        QCOMPARE(host->asked, QStringList{U("您确定要解除所有与该设备绑定的用户吗?")});
        QCOMPARE(Calls("IPNC_BindOrUnbindDev"), 0);
        host->answer = true;
        bound->setData(RowNamed(bound, U("用户一")), Qt::Checked, Qt::CheckStateRole);
        page.OnUnBindDevsToUsersSlot();
        Settle();
        QCOMPARE(host->Operations().first(), U("设备:后门 => 成功."));
        QCOMPARE(host->SubRows(0), QStringList{U("u1 => 成功.")});
        QTRY_COMPARE_WITH_TIMEOUT(page.ui->m_pLeftTreeWidgetSrc->model()->headerData(0, Qt::Horizontal).toString(),
                     U("后门:当前绑定用户数量[0]"), kTimeoutMs);
        QCOMPARE(DevicesOf("u1", 20), QStringList{});
    }

    // --- pre-distribution requests ------------------------------------------------------------------------

    void requestListPagesOf32() {
        QProcessPredistributionDev page;
        page.QueryCount(false);
        // The button alone is not enough here. The empty request table shows that the page query
        // which follows the count has been answered as well.
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled() && RequestTable::Instance().Count() == 0,
                                 kTimeoutMs);
        QCOMPARE(page.ui->m_pLableTotalPage->text(), QString("2"));
        QCOMPARE(page.ui->m_pLableTotalItem->text(), QString("33"));
        QCOMPARE(page.ui->m_spinBoxCurrPage->maximum(), 2);
        QCOMPARE(page.VisibleList()->model()->rowCount(), 32);
        page.ui->m_pBtnNextPage->click();
        QTRY_COMPARE_WITH_TIMEOUT(page.VisibleList()->model()->rowCount(), 1, kTimeoutMs);
        QCOMPARE(page.VisibleList()->model()->index(0, 0).data().toString(), QString("33"));
        page.ui->m_pBtnNextPage->click();  // the last page again
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled(), kTimeoutMs);
        QCOMPARE(page.ui->m_spinBoxCurrPage->value(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(page.VisibleList()->model()->rowCount(), 1, kTimeoutMs);
    }

    // Rows that have been decided are passed over even when they are still checked, so no request
    // is decided twice. ProcessChecked() returns how many were sent: 1 for the first call and 2
    // for the second.
    void threeCheckedWithOneDecidedSendTwo() {
        QProcessPredistributionDev page;
        page.QueryCount(false);
        QTRY_COMPARE_WITH_TIMEOUT(page.VisibleList()->model()->rowCount(), 32, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled(), kTimeoutMs);
        QTreeViewModel* model = page.SourceList()->TreeModel();
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(page.ProcessChecked(true), 1);
        Settle();
        QCOMPARE(host->Operations().first(), U("处理预分配项ID:1(同意) => 执行成功."));
        // Column 9 shows the state and column 8 the operator who decided. Both are updated in the
        // existing row without a new query.
        QCOMPARE(model->index(0, 9).data().toString(), U("已通过"));
        QCOMPARE(model->index(0, 8).data().toString(), QString("admin"));
        for (int r = 1; r < 3; ++r)
            model->setData(model->index(r, 0), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(page.ProcessChecked(false), 2);
        Settle();
        QCOMPARE(host->Operations().size(), 3);
        QCOMPARE(model->index(1, 9).data().toString(), U("已拒绝"));
    }

    void aFailedDecisionShowsItsReason() {
        QProcessPredistributionDev page;
        page.QueryCount(false);
        QTRY_COMPARE_WITH_TIMEOUT(page.VisibleList()->model()->rowCount(), 32, kTimeoutMs);
        QTreeViewModel* model = page.SourceList()->TreeModel();
        for (int r = 0; r < 2; ++r)
            model->setData(model->index(r, 0), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(page.ProcessChecked(true), 2);  // both want D1 for term: the second finds it owned
        Settle();
        // The newest operation comes first in the host's list, so first() is the decision on
        // request 2, which was sent last.
        QCOMPARE(host->Operations().first(), U("处理预分配项ID:2(同意) => 分配失败,设备已经被分配."));
        QCOMPARE(model->index(1, 9).data().toString(), U("处理失败"));
        // A new query of failed requests shows the reason from the remark's code.
        page.ui->m_pCbxUserType->setCurrentIndex(3);
        page.QueryCount(false);
        QTRY_COMPARE_WITH_TIMEOUT(page.VisibleList()->model()->rowCount(), 1, kTimeoutMs);
        QCOMPARE(page.VisibleList()->model()->index(0, 10).data().toString(), QString("result 15"));
    }

    void aDecisionWhoseRowANewQueryFreedWritesOnlyItsOperationRow() {
        QProcessPredistributionDev page;
        page.QueryCount(false);
        QTRY_COMPARE_WITH_TIMEOUT(page.VisibleList()->model()->rowCount(), 32, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled(), kTimeoutMs);
        QTreeViewModel* model = page.SourceList()->TreeModel();
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // The decision's answer is held before a new query clears the list. When it comes at last,
        // the row it was made for is gone, so the handler must not write through its old position
        // and may update only the operation row.
        pembrook::HoldNextAnswer();
        QCOMPARE(page.ProcessChecked(false), 1);
        page.QueryCount(false);
        pembrook::HoldNextAnswer();  // the page query, sent when this thread takes the count's reply
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::HeldAnswers(), 2, kTimeoutMs);
        QCOMPARE(page.VisibleList()->model()->rowCount(), 0);  // the rows the decision was about are gone
        // Releasing one answer lets the oldest go first, which is the decision's. The page query
        // stays held, so the list is still empty while the decision is being handled.
        QCOMPARE(pembrook::ReleaseHeldAnswers(1), 1);           // the decision's
        QTRY_COMPARE_WITH_TIMEOUT(host->Operations().first(), U("处理预分配项ID:1(不同意) => 执行成功."), kTimeoutMs);
        // Releases the page query. The first row must then still be pending: had the late decision
        // been written by row number, it would now mark a request that nobody has decided.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        QTRY_COMPARE_WITH_TIMEOUT(page.VisibleList()->model()->rowCount(), 32, kTimeoutMs);
        QCOMPARE(page.SourceList()->TreeModel()->index(0, 9).data().toString(), U("待处理"));  // request 2 now
    }

    // A result of 0 with no reply record is not an error code, yet it holds no count to go on
    // with. The query has to end there: button enabled, entry removed from the table, request
    // object deleted at once.
    void aCountAnsweredWithoutACountEndsTheQuery() {
        QProcessPredistributionDev page;
        _GET_PREDISTRIBUTIONDEVLIST_REQUEST query;
        std::memset(&query, 0, sizeof query);
        query.countOnly = 1;
        auto* request = new QPreDistributionDevListSendBuffer(&query, &page, &page);
        const uint32_t id = RegisterRequest(QVariant::fromValue(request));
        page.ui->m_pBtnSearch->setEnabled(false);
        // The callback's context is the request's id in the table, cast to a pointer, and not the
        // address of the object. A request that has already been given up is then simply not found
        // and never touched.
        emit page.GetPreDistributionListCallbackSignal(0, nullptr, reinterpret_cast<void*>(uintptr_t(id)));
        QVERIFY(page.ui->m_pBtnSearch->isEnabled());
        QVERIFY(!FindRequest(id, false));
        QVERIFY(page.findChildren<QPreDistributionDevListSendBuffer*>().isEmpty());
    }

    // When the count times out, the page query must not follow either. The late count finds no
    // entry in the table, so the list stays empty.
    void listQueriesTimeOut() {
        UseFakeClock();
        QProcessPredistributionDev page;
        pembrook::HoldNextAnswer();  // answered after the time-out
        page.QueryCount(false);
        QVERIFY(!page.ui->m_pBtnSearch->isEnabled());
        m_tick += 5001;
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled(), kTimeoutMs);
        QCOMPARE(page.NoteMsgWidget()->m_pLableMsg->text(), U("失败: 执行超时. "));
        QCOMPARE(RequestTable::Instance().Count(), 0);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        QCOMPARE(page.VisibleList()->model()->rowCount(), 0);  // the late count asks for nothing
    }

    void detailFormChecksAndDecides() {
        QProcessPredistributionDev page;
        page.QueryCount(false);
        QTRY_COMPARE_WITH_TIMEOUT(page.VisibleList()->model()->rowCount(), 32, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled(), kTimeoutMs);
        PredistributionDevItemWidget* form =
            DeviceAdminActions::OpenPredistributionDetail(page.VisibleList(), page.VisibleList()->model()->index(0, 0));
        QVERIFY(form);
        // isVisibleTo() tells whether the button would show if the form were shown, so the check
        // does not depend on the window being on screen.
        QVERIFY(form->ui->m_pBtnAgree->isVisibleTo(form));
        QCOMPARE(form->ui->m_pLeArea->text(), U("未知区域(2)"));  // the host's table is empty here
        QCOMPARE(form->ui->m_pLeNickName->text(), U("请求1"));

        // The checks of an agreement, in their order.
        form->ui->m_pLePwd->setText("a");
        form->ui->m_pLePwdSure->setText("b");
        form->ui->m_pBtnAgree->click();
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), Red(U("两次输入的密码不相同.")));
        form->ui->m_pLePwdSure->setText("a");
        form->ui->m_pLeArea->clear();
        form->ui->m_pBtnAgree->click();
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), Red(U("用户区域不能为空.")));
        // Contact name and address are filled in so that the check reaches the phone numbers.
        // Either the telephone or the mobile number is enough, and both are still empty here.
        form->ui->m_pLeArea->setText("x");
        form->ui->m_pLeLinkPersion1->setText("c");
        form->ui->m_pLeLinkPersion1Addr->setText("d");
        form->ui->m_pBtnAgree->click();
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), Red(U("联系人1的电话或手机号码请选填一个.")));
        QCOMPARE(Calls("IPNC_ProcessPredistributionDev"), 0);

        // Agreed with an expiry past 2106: the full signed 64-bit seconds travel.
        form->ui->m_pLeLinkPersion1Tel->setText("8801");
        // An unsigned 32-bit count of seconds ends at 4294967295, early in 2106. The start of 2200
        // is about 7258118400, so a value cut to 32 bits anywhere on the way would fail the
        // comparison.
        const QDateTime far(QDate(2200, 1, 1), QTime(0, 0));
        form->ui->m_pDataTimeExpired->setDateTime(far);
        form->ui->m_pBtnAgree->click();
        QCOMPARE(form->SentRecord().account.expireTime, far.toSecsSinceEpoch());
        QVERIFY(form->SentRecord().account.expireTime > int64_t(UINT32_MAX));
        QCOMPARE(int(form->SentRecord().account.accountType), 6);
        QTRY_COMPARE_WITH_TIMEOUT(form->ui->m_pLabelNoteMsg->text(), U("执行成功."), kTimeoutMs);
        QTreeViewModel* model = page.SourceList()->TreeModel();
        QCOMPARE(model->index(0, 9).data().toString(), U("已通过"));
        // The list takes over what was edited in the form, not just the new state: column 16 shows
        // the contact name typed above.
        QCOMPARE(model->index(0, 16).data().toString(), QString("c"));
        QCOMPARE(host->Operations().first(), U("处理预分配项ID:1(同意) => 执行成功."));

        // A decided request opens without its decision buttons.
        DeviceAdminActions::OpenPredistributionDetail(page.VisibleList(), page.VisibleList()->model()->index(0, 0));
        // Opening the detail again reuses the same form, so the pointer from the first call is
        // still good and shows the second opening. The test deletes the form itself at the end.
        QVERIFY(!form->ui->m_pBtnAgree->isVisibleTo(form));
        delete form;
    }

    // --- the page frame -------------------------------------------------------------------------------------

    void pageFrame() {
        QDevManageWidget page;
        QCOMPARE(page.CurrentPageName(), U("设备分配"));
        page.ui->m_pLeDevID->setText("AB12");
        page.ui->m_pLeNickname->setText("typed");
        // Finishing the id input replaces the nickname, even one typed by hand, with a fixed
        // prefix followed by the device id.
        page.OnDevIDInputFinishedSlot();
        QCOMPARE(page.ui->m_pLeNickname->text(), QString("quellinAB12"));
        page.ui->m_pBtnBindPage->click();
        QCOMPARE(page.ui->stackedWidget->currentIndex(), 4);
        QCOMPARE(host->guide, (QStringList{U("当前位置"), U("设备管理"), U("设备绑定或解除绑定"), QString()}));
        QCOMPARE(host->tourSteps, 1);
        page.ui->m_pBtnDistributePage->click();
        QCOMPARE(page.ui->m_pLeDevID->text(), QString("AB12"));
        // Positions are shown with six significant digits, not six decimals: 113.2644443 becomes
        // 113.264 and 23.12911 becomes 23.1291.
        page.SetPositionData(113.2644443, 23.12911, U("广州"));
        QCOMPARE(page.ui->m_pLeLongitude->text(), QString("113.264"));
        QCOMPARE(page.ui->m_pLeLatitude->text(), QString("23.1291"));
        QSignalSpy position(&page, &QDevManageWidget::GetPositionSignal);
        // Text that is no number is passed on as 0.0 in the signal, so a bad longitude does not
        // stop the request for a position.
        page.ui->m_pLeLongitude->setText("abc");
        page.ui->pushButton_2->click();
        QCOMPARE(position.first().at(1).toDouble(), 0.0);
        QVERIFY(page.ui->groupBox_2->isHidden());
    }

    // For user type 3 the operator's own area is left out of the pick list, but the areas below it
    // stay selectable: 总部 is missing while 一号楼, its child, is still there. For user type 1 nothing
    // is left out.
    void areaPickListLeavesOutTheOwnAreaOfOtherOperators() {
        FillAreaTable();
        host->userType = 3;
        host->ownArea = 1;
        QDevManageWidget page;
        QPngLineEdit* button = page.findChild<QPngLineEdit*>();
        page.OnStopSearchSlot();
        QCOMPARE(button->PngImage(), QString(":/Resources/searchcancel.png"));
        QAbstractItemModel* m = page.AreaPopup()->model();
        QVERIFY(!RowNamed(m, U("总部")).isValid());
        QVERIFY(RowNamed(m, U("一号楼")).isValid());
        // The same slot opens and closes the list, and the button's picture follows it: cancel
        // while the list is open, search once it is closed.
        page.OnStopSearchSlot();
        QCOMPARE(button->PngImage(), QString(":/Resources/searchbtn.png"));
        host->userType = 1;
        page.FillAreaPopupTree();
        QVERIFY(RowNamed(page.AreaPopup()->model(), U("总部")).isValid());
    }

    // Each list has a second tree that shows only search matches. While there is search text the
    // twin replaces the full list, and clearing the text hides and empties it. The full list keeps
    // its rows and is only hidden in between.
    void searchShowsTheMatchesInTheTwin() {
        FillAreaTable();
        QDevManageWidget page;
        page.OnGetAvailableBindDevListSlot();
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnGetAvailableBindDevList->isEnabled(), kTimeoutMs);
        page.ui->m_pLeSearch_2->setText("D");
        emit page.ui->m_pLeSearch_2->textChanged();
        QVERIFY(!page.ui->m_pRightTreeWidget->isHidden());
        QVERIFY(page.ui->m_pRightTreeWidgetSrc->isHidden());
        // The header gives the matches found and the limit of 32. All three available devices have
        // a D in their names, hence 3/32.
        QCOMPARE(page.ui->m_pRightTreeWidget->model()->headerData(0, Qt::Horizontal).toString(),
                 U("所有前32个匹配的设备[3/32]"));
        page.ui->m_pLeSearch_2->clear();
        emit page.ui->m_pLeSearch_2->textChanged();
        QVERIFY(page.ui->m_pRightTreeWidget->isHidden());
        QCOMPARE(page.ui->m_pRightTreeWidget->model()->rowCount(), 0);
    }
};

// The pages are widgets, so the main function has to create a full application object. The moc
// file is included after it because the test class is declared in this source file and not in a
// header.
QTEST_MAIN(DeviceAdminPagesTest)
#include "DeviceAdminPagesTest.moc"
