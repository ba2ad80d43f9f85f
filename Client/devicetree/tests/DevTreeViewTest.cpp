// The view: lookups, headers, row building by node type, operation records and the filling of a
// device tree from the platform's area and device records.
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

#include <atomic>
#include <thread>

#include "COptLogData.h"
#include "CTreeItemAccountData.h"
#include "CTreeItemAlarmLogData.h"
#include "CTreeItemPredistributionData.h"
#include "DeviceTreeFiller.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "RequestTable.h"
#include "TestTreeHost.h"
#include "TreeItemRole.h"

namespace {

// Lets accountRows see whether a rejected payload was really destroyed.
std::atomic<int> accountsDestroyed{0};

// Behaves as a normal account payload and only adds the count, so the view's own handling is what
// gets tested.
class CountedAccount : public CTreeItemAccountData {
public:
    using CTreeItemAccountData::CTreeItemAccountData;
    ~CountedAccount() override { ++accountsDestroyed; }
};

// Returned without an owner: the view takes it when it accepts the row, otherwise the test has to
// delete it.
CtreeitemData* payload(int type, const QString& id, const QString& name, int numericId = 0, int parentId = 0) {
    auto* p = new CtreeitemData;
    p->m_nNodeType = type;
    p->m_strID = id;
    p->m_strName = name;
    p->m_nID = numericId;
    p->m_nParentID = parentId;
    return p;
}

QStringList headers(int n) {
    QStringList h;
    for (int i = 0; i < n; ++i)
        h << QStringLiteral("h%1").arg(i);
    return h;
}

// The default phone begins with "+" and the second contact's number with "-"; the row must show
// both without the sign. Area 77 is in no test's area table, so its number appears in place of a
// name.
CTreeItemAccountData* account(const QByteArray& id, const QByteArray& phone = "+8613800000000") {
    ADDNEWACCOUNTINFO info{};
    std::memcpy(info.accountId, id.constData(), id.size());
    std::memcpy(info.alias, "alias", 5);
    std::memcpy(info.contact1.phone, phone.constData(), phone.size());
    std::memcpy(info.contact2.mobile, "-123", 4);
    info.areaId = 77;
    return new CountedAccount(&info);
}

// Clipping to the field size allows a name that fills the field completely and leaves no
// terminating zero.
_AREA_NODE area(int id, int parent, const QByteArray& name) {
    _AREA_NODE a{};
    a.nAreaId = id;
    a.nParentId = parent;
    std::memcpy(a.szAreaName, name.constData(), size_t(qMin(name.size(), int(sizeof a.szAreaName))));
    return a;
}

// Id and name may fill their fields without a terminator, which the filling test relies on. The
// channel text is not clipped and must fit. The channel byte is only 0 or 1 here, whatever the
// number of names.
_DEVICE_NODE device(const QByteArray& id, const QByteArray& name, int areaId, const QByteArray& channels) {
    _DEVICE_NODE d{};
    d.nAreaId = areaId;
    std::memcpy(d.szDevId, id.constData(), size_t(qMin(id.size(), int(sizeof d.szDevId))));
    std::memcpy(d.szDevName, name.constData(), size_t(qMin(name.size(), int(sizeof d.szDevName))));
    std::memcpy(d.szChannelNames, channels.constData(), size_t(channels.size()));
    d.byHasChannelNames = channels.isEmpty() ? 0 : 1;
    d.nDevInfo = 0x01000000;
    return d;
}

// The parent must be a valid index, since the model is taken from it; an invalid one has no model.
QStringList childNames(const QModelIndex& parent) {
    QStringList out;
    for (int r = 0; r < parent.model()->rowCount(parent); ++r)
        out << parent.model()->index(r, 0, parent).data().toString();
    return out;
}

}  // namespace

class DevTreeViewTest : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh host, view and model, so rows, status words and settings do not carry
    // over. The host is made first because the view asks it for its settings.
    void init() {
        host = new TestTreeHost;
        view = new QDevTreeView;
        view->InitModel(false);
        tester = new QAbstractItemModelTester(view->TreeModel(),
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanup() {
        // Reverse order of creation: the tester refers to the view's model, and the view may still
        // use the host while it is destroyed.
        delete tester;
        delete view;
        delete host;
    }

    void survivesReparentingUnderAStyleSheet() {
        // With a style sheet the scroll bar's style() is Qt's own proxy; the view must only ever own
        // the plain style it created, or moving the tree between windows frees Qt's proxy twice.
        const QString previous = qApp->styleSheet();
        qApp->setStyleSheet(QStringLiteral("QScrollBar:horizontal { height: 12px; }"));
        {
            QWidget first, second;
            auto* moved = new QDevTreeView(&first);
            moved->InitModel(false);
            first.show();
            // The move to another window is the critical step: it makes Qt work out the styles of
            // the scroll bars again.
            moved->setParent(&second);
            second.setWindowFlags(Qt::Tool);
            second.show();
            QApplication::processEvents();
            QPointer<QStyle> style = moved->horizontalScrollBar()->style();
            QVERIFY(style);
            // Deleted while its second parent still lives. This also removes it from that parent's
            // children, so it is not deleted twice at the end of the block.
            delete moved;
        }
        qApp->setStyleSheet(previous);
        QVERIFY(qApp->style());
        // Showing a new widget uses the application's style once more, which would go wrong if the
        // deleted view had taken a shared style with it.
        QWidget probe;
        probe.show();
        QApplication::processEvents();
    }

    void headerCountsOnlineAndAddedDevices() {
        for (int i = 0; i < 3; ++i) {
            CtreeitemData* p = payload(TreeNodeDevice, QStringLiteral("D%1").arg(i), QStringLiteral("d"));
            // Devices 0 and 1 are online and device 2 is not, hence [2/3].
            p->m_bFlag = i < 2;
            QVERIFY(view->AddTreeItem(p, true));
        }
        view->ResetHeaderText(false);
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("所有设备[2/3]"));
        // Both counters start over with the model; otherwise the header would still show [2/3]
        // above an empty list.
        view->ResetModel({QStringLiteral("x")}, true, true);
        view->ResetHeaderText(false);
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("所有设备[0/0]"));
        // The argument switches the header from devices to areas, which have a single count.
        view->ResetHeaderText(true);
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("所有区域[0]"));
    }

    void deviceRowBringsItsChannelsAndRewritesTheHeader() {
        CtreeitemData* p = payload(TreeNodeDevice, QStringLiteral("DEV"), QStringLiteral("cam(DEV)"));
        p->m_bFlag = true;
        p->m_listExtra = QStringList{QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c2")};
        TreeItem* item = view->AddTreeItem(p, true);
        QVERIFY(item);
        QCOMPARE(item->childCount(), 3);
        // Channel numbers are zero-based, so the last of three is 2.
        QCOMPARE(item->child(2)->payload()->m_nNumber, 2);
        QCOMPARE(item->child(2)->payload()->m_strID, QStringLiteral("DEV"));
        // ResetHeaderText was not called here: adding the row updates the header by itself.
        QVERIFY(view->model()->headerData(0, Qt::Horizontal).toString().endsWith(QLatin1String("[1/1]")));

        // For user rows the number in brackets of the existing header text is replaced, so the
        // text before it survives: [0] becomes [2] after two rows.
        view->ResetModel({QStringLiteral("用户列表[0]")}, true, true);
        view->AddTreeItem(payload(TreeNodeUserListSub, QStringLiteral("u1"), QStringLiteral("u1")), true);
        view->AddTreeItem(payload(TreeNodeUserListSub, QStringLiteral("u2"), QStringLiteral("u2")), true);
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("用户列表[2]"));
    }

    void headerMenuDependsOnViewModeAndUserType_data() {
        QTest::addColumn<bool>("viewMode");
        QTest::addColumn<int>("userType");
        QTest::addColumn<int>("actions");
        QTest::newRow("no view mode") << false << 2 << 2;
        QTest::newRow("view mode, super") << true << 1 << 2;
        QTest::newRow("view mode, operations") << true << 3 << 2;
        // The only case with an empty menu: view mode and user type 2 together.
        QTest::newRow("view mode, area user") << true << 2 << 0;
    }
    void headerMenuDependsOnViewModeAndUserType() {
        QFETCH(bool, viewMode);
        QFETCH(int, userType);
        QFETCH(int, actions);
        // The tree is built after these settings because its constructor fills the header menu
        // from them; the view made in init() would be too early.
        host->viewMode = viewMode;
        host->userType = userType;
        QDevTreeView tree;
        QMenu* menu = tree.header()->findChild<QMenu*>();
        // The menu object has to exist even when it has no actions.
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), actions);
    }

    void lookupsFindRowsAtAnyDepth() {
        TreeItem* a = view->AddGroupItem(payload(TreeNodeArea, {}, QStringLiteral("a"), 10), 0);
        QVERIFY(a);
        view->AddGroupItem(payload(TreeNodeArea, {}, QStringLiteral("b"), 11), 10);
        // The device has numeric id 11, the same as area "b". The lookups by numeric id below must
        // still return the area and not this device.
        CtreeitemData* dev = payload(TreeNodeDevice, QStringLiteral("Dx"), QStringLiteral("d"), 11, 11);
        QVERIFY(view->AddTreeItem(dev, true));
        QCOMPARE(view->FindItemById(11)->payload()->m_strName, QStringLiteral("b"));
        QCOMPARE(view->FindIndexById(11).parent(), view->FindIndexById(10));
        QCOMPARE(PayloadOf(view->FindDevIndex(QStringLiteral("Dx")).data(RolePayload)), dev);
        // The device was placed by its m_nParentID, 11, two levels below the top.
        QCOMPARE(view->FindDevIndex(QStringLiteral("Dx")).parent(), view->FindIndexById(11));
        QVERIFY(!view->FindItemById(99));
        QVERIFY(!view->FindDevIndex(QStringLiteral("none")).isValid());

        // Only top-level rows count, compared without regard to case.
        CtreeitemData probe;
        // Matches the nested "Dx" apart from case, yet is not found because that row is not at the
        // top level.
        probe.m_strID = QStringLiteral("dX");
        QVERIFY(!view->HasItemWithId(&probe));
        view->AddTreeItem(payload(TreeNodeDevice, QStringLiteral("TOP"), QStringLiteral("t")), true);
        probe.m_strID = QStringLiteral("top");
        QVERIFY(view->HasItemWithId(&probe));
    }

    void groupItemsUnderUnknownParentsGoUnderTheRoot() {
        CtreeitemData* rootLike = payload(TreeNodeRoot, {}, QStringLiteral("r"));
        QVERIFY(view->AddGroupItem(rootLike, 42));
        // The root's payload takes the parent id that was passed, 42, while the item itself
        // becomes an ordinary top-level row.
        QCOMPARE(view->TreeModel()->root()->payload()->m_nID, 42);
        QCOMPARE(view->TreeModel()->rowCount(), 1);

        CtreeitemData* orphan = payload(TreeNodeArea, {}, QStringLiteral("o"), 5);
        // AddAreaItem refuses an unknown parent, whereas AddItemToParent below accepts the same
        // payload for the same missing parent 777. The payload can be passed on only because the
        // refusal left it with the caller.
        QVERIFY(!view->AddAreaItem(orphan, 777));  // the payload stays with the caller
        QCOMPARE(orphan->m_strName, QStringLiteral("o"));
        QVERIFY(view->AddItemToParent(orphan, 777));
        QVERIFY(view->AddAreaItem(payload(TreeNodeArea, {}, QStringLiteral("first"), 6), 5));
        view->AddTreeItem(payload(TreeNodeDevice, QStringLiteral("d"), QStringLiteral("d"), 0, 5), true);
        // Area 6 was added before the device and stays in front of it.
        QCOMPARE(childNames(view->FindIndexById(5)), (QStringList{"first", "d"}));
        // A new area goes to the front of its parent's children, so it lands before "first" as
        // well.
        QVERIFY(view->AddAreaItem(payload(TreeNodeArea, {}, QStringLiteral("newest"), 7), 5));
        QCOMPARE(childNames(view->FindIndexById(5)).first(), QStringLiteral("newest"));
    }

    void checkedRowsAreCollected() {
        QDevTreeView checkable;
        checkable.InitModel(true);
        for (const char* id : {"a", "b", "c"})
            checkable.AddTreeItem(payload(TreeNodeUserListSub, id, QStringLiteral("n") + id), true);
        QTreeViewModel* m = checkable.TreeModel();
        // Rows 0 and 2 are checked and row 1 is not, so a gap between checked rows is covered too.
        m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        QString ids;
        QCOMPARE(checkable.GetCheckedDataListForBind(ids), 2);
        // Each id is followed by the separator 0x1E, the last one included. The literal is split
        // because "\x1ec" would be read as one longer hex escape that swallows the "c".
        QCOMPARE(ids, QStringLiteral("a\x1e" "c\x1e"));
        QString ids2, names;
        checkable.GetCheckedDataList(ids2, names);
        QCOMPARE(ids2, ids);
        QCOMPARE(names, QStringLiteral("na\x1e" "nc\x1e"));
    }

    void removeItemByDataDestroysOrTakes() {
        CtreeitemData* a = payload(TreeNodeDevice, QStringLiteral("A"), QStringLiteral("a"));
        view->AddTreeItem(a, true);
        CtreeitemData stranger;
        // A payload without a row in this tree must leave the rows alone.
        view->RemoveItemByData(&stranger);
        QCOMPARE(view->TreeModel()->rowCount(), 1);
        view->RemoveItemByData(a);
        QCOMPARE(view->TreeModel()->rowCount(), 0);

        // The live-view tree keeps the node alive: other trees act on the same payload.
        host->liveViewTree = view;
        // In the live-view tree removal takes the row out of the model but leaves the payload
        // alive. The name can therefore be read afterwards, and the test has to delete the payload
        // itself.
        CtreeitemData* kept = payload(TreeNodeArea, QStringLiteral("K"), QStringLiteral("k"), 3);
        view->AddGroupItem(kept, 0);
        view->RemoveItemByData(kept);
        QCOMPARE(view->TreeModel()->rowCount(), 0);
        QCOMPARE(kept->m_strName, QStringLiteral("k"));
        delete kept;
        // Cleared before cleanup, so that the view is destroyed under the ordinary rules again.
        host->liveViewTree = nullptr;
    }

    // A filtering view removes from its proxy's source, even when it has a model of its own.
    void removeItemByDataSearchesTheProxySource() {
        QTreeViewModel other(false);
        // From here the view has two models: its own, reached through TreeModel(), and the one
        // behind its filter.
        view->SetSortFilterModel(&other, false, false);
        CtreeitemData* own = payload(TreeNodeDevice, QStringLiteral("A"), QStringLiteral("a"));
        // Goes straight under the root without the model's insert signals; it only has to be there
        // as a row that must not be found.
        view->TreeModel()->root()->appendChild(new TreeItem({own->m_strName}, QVariant::fromValue(own), nullptr));
        CtreeitemData* shown = payload(TreeNodeDevice, QStringLiteral("B"), QStringLiteral("b"));
        other.AddChildItem(new TreeItem({shown->m_strName}, QVariant::fromValue(shown), nullptr), other.root(),
                           QModelIndex(), true);
        view->RemoveItemByData(shown);
        QCOMPARE(other.rowCount(), 0);
        // The search covers the filter's source alone, so the row in the view's own model stays
        // and the count remains 1.
        view->RemoveItemByData(own);
        QCOMPARE(view->TreeModel()->rowCount(), 1);
    }

    void accountRows() {
        host->areas.insert(5, QStringLiteral("北区"));
        // The long account layout has 17 columns, and the model needs a header for each.
        view->ResetModel(headers(17), true, true);
        accountsDestroyed = 0;
        TreeItem* first = view->AddTreeItem(account("Alice"), true);
        QVERIFY(first);
        QCOMPARE(first->columnCount(), 17);
        QCOMPARE(first->data(1, Qt::DisplayRole).toString(), QStringLiteral("Alice"));
        // Only area 5 has a name in the table, so area 77 falls back to its number.
        QCOMPARE(first->data(6, Qt::DisplayRole).toString(), QStringLiteral("77"));
        QCOMPARE(first->data(9, Qt::DisplayRole).toString(), QStringLiteral("8613800000000"));
        QCOMPARE(first->data(14, Qt::DisplayRole).toString(), QStringLiteral("123"));
        // Account ids are compared without regard to case, so "ALICE" is a duplicate. The view
        // returns null and destroys the new payload, as the counter shows; the caller must not use
        // it again.
        QVERIFY(!view->AddTreeItem(account("ALICE"), true));
        QCOMPARE(accountsDestroyed.load(), 1);
        QCOMPARE(view->TreeModel()->rowCount(), 1);

        QDevTreeView binded;
        // The object name selects the short account layout, without the two columns at 4 and 5. It
        // is set before the model and the rows are made.
        binded.setObjectName(QStringLiteral("m_pTreeBinded"));
        binded.InitModel(false);
        TreeItem* shortRow = binded.AddTreeItem(account("Bob"), true);
        QVERIFY(shortRow);
        QCOMPARE(shortRow->columnCount(), 15);
        // The same area value that stands in column 6 of the long row.
        QCOMPARE(shortRow->data(4, Qt::DisplayRole).toString(), QStringLiteral("77"));
    }

    void predistributionRows_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QByteArray>("remark");
        QTest::addColumn<QString>("shown");
        // The marker is found in the middle of the text and the host's wording for 17 replaces the
        // whole remark.
        QTest::newRow("failed with errno") << 3 << QByteArray("oops [errno=17] more") << "decision 17";
        QTest::newRow("failed without marker") << 3 << QByteArray("plain") << "plain";
        // Code 0 is not an error to translate, so the remark stays.
        QTest::newRow("failed with errno 0") << 3 << QByteArray("[errno=0]") << "[errno=0]";
        // The marker alone is not enough: in any state but 3 the remark is shown as received.
        QTest::newRow("approved with marker") << 1 << QByteArray("[errno=17]") << "[errno=17]";
    }
    void predistributionRows() {
        QFETCH(int, state);
        QFETCH(QByteArray, remark);
        QFETCH(QString, shown);
        // Zeroed, so every field that is not set below reads as empty text or 0. The size covers
        // the last field used, the 8-byte time at offset 4208.
        QByteArray rec(4224, '\0');
        PutText(rec, 1, "DEVID");
        // Lies directly behind the id field and must not show up in the row; column 12 is checked
        // for it below.
        PutText(rec, 129, "secret");
        PutValue<uint8_t>(rec, 4001, uint8_t(state));
        PutText(rec, 4002, remark);
        PutValue<int8_t>(rec, 3744, 1);
        PutValue<int32_t>(rec, 3200, 2);
        auto* p = new CTreeItemPredistributionData(rec.constData());
        // Column 0 comes from the payload's m_nID, not from the record.
        p->m_nID = 9;
        TreeItem* row = view->AddTreeItem(p, true);
        QVERIFY(row);
        QCOMPARE(row->columnCount(), 29);
        QCOMPARE(row->data(0, Qt::DisplayRole).toString(), QStringLiteral("9"));
        QCOMPARE(row->data(4, Qt::DisplayRole).toString(), QStringLiteral("DEVID"));
        QCOMPARE(row->data(7, Qt::DisplayRole).toString(), QStringLiteral("普通"));
        QCOMPARE(row->data(10, Qt::DisplayRole).toString(), shown);
        QVERIFY(!row->data(12, Qt::DisplayRole).toString().contains(QLatin1String("secret")));
        QCOMPARE(row->data(25, Qt::DisplayRole).toString(), QStringLiteral("教育类"));
        // The same payload again: nothing added and the row keeps it.
        QVERIFY(!view->AddTreeItem(p, true));
        QCOMPARE(view->TreeModel()->rowCount(), 1);
        // Reading the id shows that the payload is still alive. Treating it as a rejected
        // duplicate and destroying it would leave the existing row with a dangling pointer.
        QCOMPARE(p->m_strID, QStringLiteral("DEVID"));
    }

    void alarmLogRows_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("channelText");
        // -1 stands for no channel; the other values are zero-based and shown one higher.
        QTest::newRow("no channel") << -1 << "无";
        QTest::newRow("channel 0") << 0 << "1";
        QTest::newRow("channel 7") << 7 << "8";
    }
    void alarmLogRows() {
        QFETCH(int, channel);
        QFETCH(QString, channelText);
        // 7328 bytes end exactly behind the last field read, the double at offset 7320.
        QByteArray rec(7328, '\0');
        PutText(rec, 8, "K123456789ABCDEF");
        PutText(rec, 40, "DEV");
        PutValue<int8_t>(rec, 680, int8_t(channel));
        // The test host has no text for state 9, so column 8 must show the bare number.
        PutValue<uint8_t>(rec, 4552, 9);
        // The two signed bytes are joined as numbers: -2 and 4 give "-2:4". Read as characters or
        // as unsigned they would look different.
        PutValue<int8_t>(rec, 5289, -2);
        PutValue<int8_t>(rec, 681, 4);
        // Only the processing fields are filled. The pickup id and time stay empty and 0, which
        // must give empty cells in columns 18 and 19.
        PutText(rec, 4728, "op");
        PutText(rec, 4856, "Operator");
        PutValue<int64_t>(rec, 4896, 86400);
        TreeItem* row = view->AddTreeItem(new CTreeItemAlarmLogData(rec.constData()), true);
        QVERIFY(row);
        QCOMPARE(row->columnCount(), 22);
        QCOMPARE(row->data(12, Qt::DisplayRole).toString(), channelText);
        QCOMPARE(row->data(4, Qt::DisplayRole).toString(), QStringLiteral("-2:4"));
        QCOMPARE(row->data(8, Qt::DisplayRole).toString(), QStringLiteral("9"));
        QCOMPARE(row->data(10, Qt::DisplayRole).toString(), QStringLiteral("K123456789ABCDEF"));
        QCOMPARE(row->data(18, Qt::DisplayRole).toString(), QString());
        QCOMPARE(row->data(19, Qt::DisplayRole).toString(), QString());
        QCOMPARE(row->data(20, Qt::DisplayRole).toString(), QStringLiteral("Operator(op)"));
        // Only checked for being filled, not for an exact date text.
        QVERIFY(!row->data(21, Qt::DisplayRole).toString().isEmpty());
        // A second payload from the same record is a duplicate and adds no row.
        QVERIFY(!view->AddTreeItem(new CTreeItemAlarmLogData(rec.constData()), true));
        QCOMPARE(view->TreeModel()->rowCount(), 1);
    }

    void otherNodeTypesAddNothing() {
        auto* opt = new COptLogData(QStringLiteral("k"), QStringLiteral("op"), QStringLiteral("t"), QStringLiteral("r"));
        // An operation record has no list row of this kind. The refused payload stays with the
        // caller, which is why it can be read and deleted here.
        QVERIFY(!view->AddTreeItem(opt, true));
        QCOMPARE(opt->m_strKey, QStringLiteral("k"));
        delete opt;
        QDevTreeView noModel;
        // A payload on the stack works only because both calls must refuse it: a view without
        // InitModel has no model to put it in.
        CtreeitemData p;
        p.m_nNodeType = TreeNodeDevice;
        QVERIFY(!noModel.AddTreeItem(&p, true));
        QVERIFY(!noModel.InsertTopItem(&p));
    }

    // A row added from a worker thread is built there and inserted on the GUI thread.
    void rowsFromAnotherThreadArriveOnTheGuiThread() {
        std::thread worker([this] {
            // Null does not mean refusal on a worker thread: the row does not exist yet, but the
            // payload has been taken over and must not be deleted by the caller.
            for (int i = 0; i < 20; ++i)
                QVERIFY(!view->AddTreeItem(payload(TreeNodeDevice, QString::number(i), QStringLiteral("d")), true));
        });
        worker.join();
        // The worker has finished, yet nothing is inserted before the GUI thread runs its event
        // loop, which QTRY_COMPARE does.
        QCOMPARE(view->TreeModel()->rowCount(), 0);
        QTRY_COMPARE(view->TreeModel()->rowCount(), 20);
        // The last id is in the last row, so the rows arrive in the order in which they were
        // added.
        QCOMPARE(view->TreeModel()->index(19, 0).data(RoleDeviceId).toString(), QStringLiteral("19"));
    }

    void operationRecords() {
        // Three columns; the result checked throughout this test is column 2.
        view->ResetModel({QStringLiteral("操作"), QStringLiteral("操作时间"), QStringLiteral("处理结果")}, true, true);
        auto opt = [](const QString& key, int type) {
            auto* p = new COptLogData(key, QStringLiteral("op ") + key, QStringLiteral("t"),
                                      QStringLiteral("已提交, 等待处理结果..."));
            p->m_nNodeType = type;
            return p;
        };
        COptLogData* older = opt(QStringLiteral("old"), TreeNodeOptRecord);
        COptLogData* rec = opt(QStringLiteral("rec"), TreeNodeOptRecord);
        // With false as last argument a record goes to the front, so "rec", added second, becomes
        // row 0 and "old" row 1. The sub-rows below pass true and keep the order dev-10, dev-1,
        // dev-2.
        TreeItem* olderNode = view->AddOptLogItem(older, nullptr, false);
        TreeItem* recNode = view->AddOptLogItem(rec, nullptr, false);
        QVERIFY(olderNode && recNode);
        QCOMPARE(view->TreeModel()->index(0, 0).data().toString(), QStringLiteral("op rec"));
        for (const char* key : {"dev-10", "dev-1", "dev-2"})
            QVERIFY(view->AddOptLogItem(opt(key, TreeNodeOptSubRecord), recNode, true));
        COptLogData* notARecord = opt(QStringLiteral("x"), TreeNodeDevice);
        // The node type decides, not the class: a COptLogData marked as a device is refused and
        // stays with the caller.
        QVERIFY(!view->AddOptLogItem(notARecord, nullptr, true));
        delete notARecord;

        QTreeViewModel* m = view->TreeModel();
        const QModelIndex r = m->index(0, 0);
        auto result = [&](int row) { return m->index(row, 2, r).data().toString(); };

        // A key that begins two sub-rows' keys changes only the first of them.
        view->SetOptLogSubResult(rec, QStringLiteral("DEV-1"), 2, QStringLiteral("ok"), 1, false);
        QCOMPARE(result(0), QStringLiteral("ok"));
        QCOMPARE(result(1), QStringLiteral("已提交, 等待处理结果..."));
        // Fills in only sub-rows still waiting for a result; sub-row 0 keeps its final "ok".
        view->SetOptLogResult(rec, QStringLiteral("all"));
        QCOMPARE(result(0), QStringLiteral("ok"));
        QCOMPARE(result(1), QStringLiteral("all"));
        QCOMPARE(result(2), QStringLiteral("all"));

        // Unlike SetOptLogResult, this writes the record and its sub-rows without sparing finished
        // ones: the "ok" is replaced.
        view->SetOptLogColumn(rec, 2, QStringLiteral("again"), 0);
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("again"));
        QCOMPARE(result(0), QStringLiteral("again"));
        view->SetOptLogResult(rec, QStringLiteral("later"));  // flag 0 left them open
        QCOMPARE(result(2), QStringLiteral("later"));

        // With an empty key the result goes to the record's own row, here row 1.
        view->SetOptLogSubResult(older, QString(), 2, QStringLiteral("whole"), 1, true);
        QCOMPARE(m->index(1, 2).data().toString(), QStringLiteral("whole"));

        // Made while the old records live, so it cannot take the address of one of them.
        COptLogData* fresh = opt(QStringLiteral("fresh"), TreeNodeOptRecord);
        view->ResetModel({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, true, true);
        // rec was destroyed with the list; an update for it finds nothing.
        view->AddOptLogItem(fresh, nullptr, true);
        // The pointer refers to a destroyed record, so the lookup may only compare its address and
        // never read through it. The fresh row must keep its initial text.
        view->SetOptLogColumn(older, 2, QStringLiteral("stale"), 1);
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("已提交, 等待处理结果..."));
    }

    void predistributionRowUpdate() {
        view->ResetModel(headers(29), true, true);
        QByteArray rec(4224, '\0');
        auto* p = new CTreeItemPredistributionData(rec.constData());
        view->AddTreeItem(p, true);
        // Changes a single cell of the row that holds this payload.
        view->UpdatePredistributionRow(p, 8, QStringLiteral("me"));
        QCOMPARE(view->TreeModel()->index(0, 8).data().toString(), QStringLiteral("me"));
    }

    void fillingFromAreaAndDeviceRecords() {
        DeviceTreeFiller filler(view);
        // The child area 20 comes before its parent 10, so the filler cannot rely on the order of
        // the records.
        const std::vector<_AREA_NODE> areas{area(20, 10, "child"), area(10, 3, "top"), area(30, 0, "other")};
        QCOMPARE(filler.AddAreas(areas).size(), 3);
        QTreeViewModel* m = view->TreeModel();
        QCOMPARE(m->root()->payload()->m_nID, 3);  // parent of the lowest area id
        // Areas 10 and 30 are at the top level and 20 sits below 10. Area 30 names parent 0, which
        // is not in the tree, and still gets a row.
        QCOMPARE(m->rowCount(), 2);
        const QModelIndex top = view->FindIndexById(10);
        QCOMPARE(childNames(top), QStringList{"child"});
        QVERIFY(PayloadOf(view->FindIndexById(30).data(RolePayload))->m_bAreaFlag);

        QByteArray gbkName("\xC7\xB0\xC3\xC5");           // 前门 in GBK
        QByteArray badGbk("cam\xFF\xFE");                  // bytes no codec can read
        QByteArray longId(17, 'Z');                        // fills its field: no terminator
        QByteArray longName(193, 'n');
        std::vector<_DEVICE_NODE> devices{
            device("B2", "plain", 20, "ch1`'~0`'~0ch2`'~0"),
            device("A1", gbkName, 20, ""),
            device(longId, longName, 999, "x`'~0"),
            device("C3", badGbk, 30, "")};
        // The flag outweighs the text: this device must get no channel rows although "x" is there.
        devices[2].byHasChannelNames = 0;  // names present in the text but flagged absent
        // All four count as added, including the one whose area 999 does not exist.
        QCOMPARE(filler.AddDevices(devices), 4);

        const QModelIndex child = view->FindIndexById(20);
        // A1 is listed before B2 although it was given second, and the id in brackets follows the
        // decoded name.
        QCOMPARE(childNames(child), (QStringList{"前门(A1)", "plain(B2)"}));
        const QModelIndex b2 = view->FindDevIndex(QStringLiteral("B2"));
        QCOMPARE(childNames(b2), (QStringList{"ch1", "ch2"}));
        QCOMPARE(PayloadOf(m->index(1, 0, b2).data(RolePayload))->m_nNumber, 1);
        QVERIFY(!PayloadOf(m->index(1, 0, b2).data(RolePayload))->m_bFlag);

        const QModelIndex orphan = view->FindDevIndex(QString(17, QLatin1Char('Z')));
        QVERIFY(orphan.isValid());
        QVERIFY(!orphan.parent().isValid());  // its area is not in the tree
        QCOMPARE(orphan.data().toString(), QString(193, QLatin1Char('n')) + QStringLiteral("(") +
                                               QString(17, QLatin1Char('Z')) + QStringLiteral(")"));
        QCOMPARE(m->rowCount(orphan), 0);
        // The unreadable bytes are dropped and the readable start of the name is kept.
        QCOMPARE(view->FindDevIndex(QStringLiteral("C3")).data().toString(), QStringLiteral("cam(C3)"));
        // The device shares the flag of area 30, in which it lies.
        QVERIFY(PayloadOf(view->FindDevIndex(QStringLiteral("C3")).data(RolePayload))->m_bAreaFlag);
    }

    void alarmHostStatusWritesArmBitsOnly_data() {
        QTest::addColumn<quint64>("word");
        QTest::addColumn<int>("stateBits");
        QTest::addColumn<quint64>("expected");
        // All rows fit one rule: bits 1 to 8 (mask 0x1FE) are replaced and the others kept. Here
        // 0x403 keeps 0x401 and gets 2, which gives 0x403 again.
        QTest::newRow("same") << quint64(0x403) << 2 << quint64(0x403);
        QTest::newRow("home") << quint64(0x403) << 4 << quint64(0x405);
        // All bits set in the argument still change only the masked ones: 0x401 | 0x1FE = 0x5FF.
        // Bit 10 survives and no higher bit appears, even though the argument is a negative int.
        QTest::newRow("outside bits kept") << quint64(0x403) << int(0xFFFFFFFF) << quint64(0x5FF);
        // Bit 0 lies outside the mask and stays set when everything else is cleared.
        QTest::newRow("clear all") << quint64(0x1FF) << 0 << quint64(0x1);
    }
    void alarmHostStatusWritesArmBitsOnly() {
        QFETCH(quint64, word);
        QFETCH(int, stateBits);
        QFETCH(quint64, expected);
        view->AddTreeItem(payload(TreeNodeDevice, QStringLiteral("H"), QStringLiteral("h")), true);
        view->AddTreeItem(payload(TreeNodeDevice, QStringLiteral("N"), QStringLiteral("n")), true);
        host->DeviceStatus().SetWord(QStringLiteral("H"), word);
        view->SetAlarmHostStatus(view->FindDevIndex(QStringLiteral("H")), stateBits);
        QCOMPARE(host->DeviceStatus().Word(QStringLiteral("H")), expected);
        view->SetAlarmHostStatus(view->FindDevIndex(QStringLiteral("N")), stateBits);
        // Device N has no status word, and the call must not create one.
        QVERIFY(!host->DeviceStatus().Contains(QStringLiteral("N")));
        // An invalid index has to be ignored; there is no result to compare.
        view->SetAlarmHostStatus(QModelIndex(), stateBits);
    }

    void previewMarksReachTheDeviceWord() {
        CtreeitemData* dev = payload(TreeNodeDevice, QStringLiteral("P"), QStringLiteral("p"));
        dev->m_listExtra = QStringList{QStringLiteral("c0"), QStringLiteral("c1")};
        view->AddTreeItem(dev, true);
        host->DeviceStatus().SetWord(QStringLiteral("P"), 1);
        const QModelIndex device = view->FindDevIndex(QStringLiteral("P"));
        // The suffix ull is needed: the marks reach bit 42, beyond the width of an int.
        view->SetNVRMenuStateSlot(device, 1ull << 11, true);
        QCOMPARE(host->DeviceStatus().Word(QStringLiteral("P")), quint64(1 | 1ull << 11));
        // Called on a channel row, yet the bit ends up in the word of the device, next to the bits
        // already there.
        view->SetNVRMenuStateSlot(view->TreeModel()->index(1, 0, device), 1ull << 42, true);
        QCOMPARE(host->DeviceStatus().Word(QStringLiteral("P")), quint64(1 | 1ull << 11 | 1ull << 42));
        QVERIFY(view->TreeModel()->index(0, 0, device).data(Qt::DecorationRole).isValid());  // channel 0 recording
        // Bit 42 is set, but it gives channel 1 no icon; only bit 11 shows one, on channel 0.
        QVERIFY(!view->TreeModel()->index(1, 0, device).data(Qt::DecorationRole).isValid());
        // Clearing removes just the given bit: online bit 0 and bit 42 remain.
        view->SetNVRMenuStateSlot(device, 1ull << 11, false);
        QCOMPARE(host->DeviceStatus().Word(QStringLiteral("P")), quint64(1 | 1ull << 42));
    }

    void deviceRename() {
        // An unknown device gives an empty text and changes nothing.
        QCOMPARE(view->UpdateDevNameText(QStringLiteral("none"), QStringLiteral("x")), QString());
        view->AddTreeItem(payload(TreeNodeDevice, QStringLiteral("D1"), QStringLiteral("old(D1)")), true);
        QSignalSpy changed(view->TreeModel(), &QAbstractItemModel::dataChanged);
        // Returns the old display text including the id. The caller passes the bare name, and the
        // method appends "(D1)" itself.
        QCOMPARE(view->UpdateDevNameText(QStringLiteral("D1"), QStringLiteral("new")), QStringLiteral("old(D1)"));
        QCOMPARE(view->FindDevIndex(QStringLiteral("D1")).data().toString(), QStringLiteral("new(D1)"));
        // One signal for one rename, so views repaint the row once.
        QCOMPARE(changed.count(), 1);
    }

private:
    TestTreeHost* host = nullptr;
    QDevTreeView* view = nullptr;
    QAbstractItemModelTester* tester = nullptr;
};

QTEST_MAIN(DevTreeViewTest)
#include "DevTreeViewTest.moc"
