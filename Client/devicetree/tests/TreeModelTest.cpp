// Tree nodes, the item model's structure and its roles and presentation.
#include <QAbstractItemModelTester>
#include <QColor>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "CAlarmMsgData.h"
#include "CTreeItemAccountData.h"
#include "CTreeItemAlarmLogData.h"
#include "COptLogData.h"
#include "Ostrel/OstrelRecords.h"
#include "DeviceStatusTable.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "TestTreeHost.h"
#include "TreeItemRole.h"

namespace {

// The object comes from the heap and the helper keeps no hold on it; tests pass it on to a
// TreeItem as a raw pointer wrapped in a QVariant. The numeric id stays 0 unless a test needs to
// look the row up by number or read it back.
CtreeitemData* payload(int type, const QString& id, const QString& name, int numericId = 0) {
    auto* p = new CtreeitemData;
    p->m_nNodeType = type;
    p->m_strID = id;
    p->m_strName = name;
    p->m_nID = numericId;
    return p;
}

// Appends to the parent item directly, going around the model's insertRows, so a test can build a
// tree of any shape without the model announcing each row. The item starts with one column whose
// text is a copy of the payload name; later changes to one of the two are checked separately from
// the other.
TreeItem* node(CtreeitemData* p, TreeItem* parent) {
    auto* n = new TreeItem({p->m_strName}, QVariant::fromValue(p), parent);
    parent->appendChild(n);
    return n;
}

// Gives h0 up to h(n-1). The length of the list matters more than the texts: after ResetRoot it
// sets how many columns can be addressed.
QStringList headers(int n) {
    QStringList h;
    for (int i = 0; i < n; ++i)
        h << QStringLiteral("h%1").arg(i);
    return h;
}

// Icons are compared by the one pixel in their middle, so a test depends on the fill colour and
// not on the outline or the size.
QRgb centre(const QVariant& v) {
    const QPixmap pm = v.value<QPixmap>();
    // 0 is fully transparent black, while qRgb always sets alpha to 255. A missing icon can
    // therefore never equal an expected colour, not even black.
    if (pm.isNull())
        return 0;
    return pm.toImage().pixel(pm.width() / 2, pm.height() / 2);
}

}  // namespace

// Tests of the tree items, the item model over them and the status word masks. Models are built
// without a host argument, yet their answers follow what a test stores in the host: status words,
// area names, the settings path. The host therefore has to exist before any model and outlive it.
// Qt Test ensures this by running init before and cleanup after every test function and every data
// row, while the models are locals that are gone by the time cleanup runs.
class TreeModelTest : public QObject {
    Q_OBJECT
private slots:
    // For channel n the preview bit is 10+n, the listen bit 26+n and the record bit 42+n. Preview
    // and listen have 16 places each, and record has the 22 that are left up to bit 63. Channel 15
    // gives bits 25, 41 and 57.
    void statusMasksStayInTheirGroup_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<qulonglong>("preview");
        QTest::addColumn<qulonglong>("listen");
        QTest::addColumn<qulonglong>("record");
        QTest::newRow("first") << 0 << (1ull << 10) << (1ull << 26) << (1ull << 42);
        QTest::newRow("last of a group") << 15 << (1ull << 25) << (1ull << 41) << (1ull << 57);
        // Without a limit, channel 16 would get preview bit 26, which is the listen bit of channel
        // 0. The mask has to be 0 instead, while recording still has room at bit 58.
        QTest::newRow("16 has no preview bit") << 16 << 0ull << 0ull << (1ull << 58);
        QTest::newRow("last recordable") << 21 << 0ull << 0ull << (1ull << 63);
        // The record bit would be 42+22 = 64, one past the end of the word, and shifting a 64-bit
        // value that far is undefined in C++.
        QTest::newRow("22 has no bit at all") << 22 << 0ull << 0ull << 0ull;
        QTest::newRow("far beyond") << 200 << 0ull << 0ull << 0ull;
        // A plain 10+n would give bit 9 here, which lies below the preview group.
        QTest::newRow("negative") << -1 << 0ull << 0ull << 0ull;
    }
    void statusMasksStayInTheirGroup() {
        QFETCH(int, channel);
        QFETCH(qulonglong, preview);
        QFETCH(qulonglong, listen);
        QFETCH(qulonglong, record);
        QCOMPARE(qulonglong(DeviceStatusTable::PreviewMask(channel)), preview);
        QCOMPARE(qulonglong(DeviceStatusTable::ListenMask(channel)), listen);
        QCOMPARE(qulonglong(DeviceStatusTable::RecordMask(channel)), record);
        // With every bit set in the word, the answer depends on the mask alone: channels 22, 200
        // and -1 must report no recording even then.
        QCOMPARE(DeviceStatusTable::IsRecording(~0ull, channel), record != 0);
    }

    // A fresh host and a fresh directory for each run keep status words, recorded calls and colour
    // settings of one data row from reaching the next. Only the path of the ini file is set here;
    // the file itself appears when a test writes to it.
    void init() {
        host = new TestTreeHost;
        iniDir.reset(new QTemporaryDir);
        host->optionIni = iniDir->filePath(QStringLiteral("Option.ini"));
    }
    void cleanup() {
        delete host;
        host = nullptr;
    }

    // The constructor alone already gives a usable model: one header column and a root item with
    // its own payload, without a call to ResetRoot.
    void newModelHasOneHeaderAndNoRows() {
        QTreeViewModel model(false);
        // The tester listens to the model's signals and turns a broken model rule into a test
        // failure. Declared after the model, it is destroyed before it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("所有设备[0/0]"));
        CtreeitemData* root = model.root()->payload();
        QCOMPARE(root->m_nNodeType, int(TreeNodeRoot));
        QCOMPARE(root->m_nID, 0);
    }

    void removeRowsTakesTheMiddleAndRefusesPastTheEnd() {
        QTreeViewModel model(false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The new rows come without texts, so the loop numbers them 0 to 4 to show later which
        // ones are left.
        QVERIFY(model.insertRows(0, 5));
        for (int r = 0; r < 5; ++r)
            QVERIFY(model.setData(model.index(r, 0), QString::number(r)));
        // Takes rows 1, 2 and 3, leaving the texts 0 and 4. A wrong start or count would leave
        // another pair.
        QVERIFY(model.removeRows(1, 3));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("0"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("4"));
        // Two rows are left, and 1+2 = 3 goes past them. The request is refused as a whole; row 1
        // is not removed as a partial result.
        QVERIFY(!model.removeRows(1, 2));
        QCOMPARE(model.rowCount(), 2);
    }

    // A model without columns has no cell to show, so its rows have to go with the last column.
    void removingTheLastColumnRemovesEveryRow() {
        QTreeViewModel model(false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(model.insertRows(0, 3));
        QVERIFY(model.removeColumns(0, 1));
        QCOMPARE(model.columnCount(), 0);
        QCOMPARE(model.rowCount(), 0);
    }

    void headerDataTakesOnlyHorizontalEditRole() {
        QTreeViewModel model(false);
        // QSignalSpy stores the arguments of each signal as QVariants, which needs the orientation
        // type to be known to the meta-type system.
        qRegisterMetaType<Qt::Orientation>();
        QSignalSpy spy(&model, &QAbstractItemModel::headerDataChanged);
        QVERIFY(!model.setHeaderData(0, Qt::Horizontal, QStringLiteral("x"), Qt::DisplayRole));
        QVERIFY(!model.setHeaderData(0, Qt::Vertical, QStringLiteral("x"), Qt::EditRole));
        // Refused calls must stay silent; otherwise views would redraw the header for nothing.
        QCOMPARE(spy.count(), 0);
        QVERIFY(model.setHeaderData(0, Qt::Horizontal, QStringLiteral("新"), Qt::EditRole));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("新"));
    }

    // With RolePayload the first argument of setData picks a payload field and not a column: 1 is
    // the numeric id and 2 the name. With the other roles it is a column again.
    void itemSetDataWithPayloadRole() {
        auto* p = payload(TreeNodeArea, {}, QStringLiteral("a"), 1);
        TreeItem item({QStringLiteral("a")}, QVariant::fromValue(p), nullptr);
        // An unknown field number still returns true, but the id and the name stay as they were. A
        // caller can't take the result as proof that something was stored.
        QVERIFY(item.setData(5, 99, RolePayload));
        QCOMPARE(p->m_nID, 1);
        QCOMPARE(p->m_strName, QStringLiteral("a"));
        QVERIFY(item.setData(1, 42, RolePayload));
        QCOMPARE(p->m_nID, 42);
        QVERIFY(item.setData(2, QStringLiteral("b"), RolePayload));
        QCOMPARE(p->m_strName, QStringLiteral("b"));
        // The item has one column, so column 3 is refused; writing does not widen the item.
        QVERIFY(!item.setData(3, QStringLiteral("x"), Qt::DisplayRole));
        QVERIFY(item.setData(0, QStringLiteral("x"), Qt::DisplayRole));
        QCOMPARE(item.data(0, Qt::DisplayRole).toString(), QStringLiteral("x"));
        QCOMPARE(item.data(0, Qt::DecorationRole), QVariant());
    }

    // Rows and header keep their values while a column goes in on either side and out again.
    void columnsComeAndGoAroundTheValues_data() {
        QTest::addColumn<int>("position");
        QTest::addRow("before") << 0;
        QTest::addRow("after") << 1;
    }
    void columnsComeAndGoAroundTheValues() {
        QFETCH(int, position);
        QTreeViewModel model(false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TreeItem* dev = node(payload(TreeNodeDevice, QStringLiteral("D"), QStringLiteral("dev")), model.root());
        node(payload(TreeNodeChannel, QStringLiteral("D"), QStringLiteral("ch")), dev);
        // Inserting at 0 pushes the old column to 1, and inserting at 1 leaves it at 0. The new
        // column takes the other place.
        const int kept = position == 0 ? 1 : 0;
        const int added = 1 - kept;

        QVERIFY(model.insertColumns(position, 1));
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(kept, Qt::Horizontal).toString(), QStringLiteral("所有设备[0/0]"));
        QCOMPARE(model.index(0, kept).data().toString(), QStringLiteral("dev"));
        // A new column holds an invalid QVariant, which is not the same as an empty text.
        QCOMPARE(model.index(0, added).data(), QVariant());
        // The parent index is column 0 even when that is the new, empty column. Children hang on
        // the row's first column, whatever it contains, and they are widened along with their
        // parent.
        QCOMPARE(model.index(0, kept, model.index(0, 0)).data().toString(), QStringLiteral("ch"));
        // Writing works only if the row's own storage grew too, not just the header.
        QVERIFY(model.setData(model.index(0, added), QStringLiteral("new")));
        QCOMPARE(model.index(0, added).data().toString(), QStringLiteral("new"));

        QVERIFY(model.removeColumns(added, 1));
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("所有设备[0/0]"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("dev"));
        QCOMPARE(model.index(0, 0, model.index(0, 0)).data().toString(), QStringLiteral("ch"));
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("renamed")));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("renamed"));
        // Asks the item itself, past the model's range checks: column 1 is really gone from its
        // storage.
        QVERIFY(!dev->setData(1, QStringLiteral("x"), Qt::EditRole));
    }

    void itemColumnsNarrowAndWiden() {
        TreeItem item(QVector<QVariant>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                      QVariant::fromValue(payload(TreeNodeArea, {}, QStringLiteral("a"))), nullptr);
        // Dropping two columns from the front of a, b, c leaves c, which moves to column 0.
        QVERIFY(item.removeColumns(0, 2));
        QCOMPARE(item.columnCount(), 1);
        QCOMPARE(item.data(0, Qt::DisplayRole).toString(), QStringLiteral("c"));
        // One column is left, so 1 is the last valid place to insert, meaning append, and 2 would
        // leave a gap.
        QVERIFY(!item.insertColumns(2, 1));
        QVERIFY(item.insertColumns(1, 2));
        QCOMPARE(item.columnCount(), 3);
        QCOMPARE(item.data(0, Qt::EditRole).toString(), QStringLiteral("c"));
        QCOMPARE(item.data(1, Qt::DisplayRole), QVariant());
        QVERIFY(item.setData(2, QStringLiteral("z"), Qt::EditRole));
        QCOMPARE(item.data(2, Qt::DisplayRole).toString(), QStringLiteral("z"));
        // 2+2 = 4 exceeds the three columns, so nothing is removed and the next call still finds
        // all three.
        QVERIFY(!item.removeColumns(2, 2));
        QVERIFY(item.removeColumns(0, 3));
        QCOMPARE(item.columnCount(), 0);
        QCOMPARE(item.data(0, Qt::DisplayRole), QVariant());
        // With no columns left even column 0 is out of range, and the call fails without touching
        // anything.
        QVERIFY(!item.setData(0, QStringLiteral("x"), Qt::EditRole));
    }

    // Destroying a device row with both flags closes main and sub stream of each channel.
    void resetClosesPreviewsOfDeviceChannels() {
        QTreeViewModel model(false);
        auto* dev = payload(TreeNodeDevice, QStringLiteral("D1"), QStringLiteral("dev"));
        // The device gets two entries here and no channel rows, so the channels to close are
        // counted from this list. Two channels with two streams each make the four calls expected
        // below.
        dev->m_listExtra = QStringList{QStringLiteral("c0"), QStringLiteral("c1")};
        node(dev, model.root());
        model.ResetRoot({QStringLiteral("h")}, true, true);
        QCOMPARE(host->takePreviews(), (QStringList{"1:D1:0:0", "1:D1:0:1", "1:D1:1:0", "1:D1:1:1"}));

        auto* kept = payload(TreeNodeDevice, QStringLiteral("D2"), QStringLiteral("dev"));
        kept->m_listExtra = QStringList{QStringLiteral("c0")};
        node(kept, model.root());
        // Only the last flag differs from the first reset: the row goes, but its streams are left
        // running.
        model.ResetRoot({QStringLiteral("h")}, true, false);
        QVERIFY(host->takePreviews().isEmpty());
    }

    void insertTopItemPutsNewAccountFirst() {
        QTreeViewModel model(false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The columns must exist before the row goes in; the checks below read up to column 6.
        model.ResetRoot(headers(17), true, true);
        host->areas.insert(7, QStringLiteral("东区"));
        // The struct starts zero-filled and the copies leave out the terminator, so the texts end
        // correctly only as long as they are shorter than their fields.
        auto makeAccount = [](const QByteArray& id, int area) {
            ADDNEWACCOUNTINFO info{};
            std::memcpy(info.accountId, id.constData(), id.size());
            std::memcpy(info.alias, "alias", 5);
            info.areaId = area;
            info.score = 12;
            info.smsCount = 34;
            return new CTreeItemAccountData(&info);
        };
        QVERIFY(model.InsertTopItem(makeAccount("first", 7), true));
        // Area 7 is known to the host and shows its name. Area 99 is not, so its number is shown
        // as text instead of an empty cell.
        QVERIFY(model.InsertTopItem(makeAccount("second", 99), false));
        QCOMPARE(model.rowCount(), 2);
        // Each new row goes in at the top, so the account added last comes first.
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("second"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("first"));
        QCOMPARE(model.index(1, 6).data().toString(), QStringLiteral("东区"));
        QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("99"));
        QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("12"));
        QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("34"));

        auto* other = payload(TreeNodeDevice, QStringLiteral("x"), QStringLiteral("x"));
        // A device payload is not accepted as a top item. After a refusal the payload still
        // belongs to the caller, which is why it is deleted here and the accepted ones are not.
        QVERIFY(!model.InsertTopItem(other, true));
        delete other;
    }

    void insertTopItemBuildsLiveAlarmColumns() {
        QTreeViewModel model(false);
        model.ResetRoot(headers(13), true, true);
        ALARM_INFO alarm{};
        std::memcpy(alarm.szAlarmKey, "KEY0000000000001", 16);  // fills the field: no terminator
        std::memcpy(alarm.szEventCode, "3401", 4);
        alarm.nChannel = -1;
        // A value above 127 shows that the byte is read as unsigned; a signed reading would give
        // -56 in column 7.
        alarm.byZone = 200;
        // The cast makes 756 an offset in bytes from the start of the struct. The 3 stored there
        // becomes the part before the colon in column 7.
        reinterpret_cast<uint8_t*>(&alarm)[756] = 3;
        std::memcpy(alarm.accountInfo.accountId, "DEV1", 4);
        auto* p = new CAlarmMsgData(&alarm);
        QVERIFY(model.InsertTopItem(p, false));
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data().toString(), QStringLiteral("DEV1"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("-1"));
        // All 16 characters and nothing after them: the reader has to stop at the field's length,
        // since no terminator ends the text.
        QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("KEY0000000000001"));
        QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("fire"));
        QCOMPARE(model.index(0, 7).data().toString(), QStringLiteral("3:200"));
        QCOMPARE(row.data(RoleAlarmKey).toString(), QStringLiteral("KEY0000000000001"));
    }

    // Roles 256-272 by node type: one table of (node type, role, expected).
    void roles_data() {
        // Each row builds one node with the same id, name and number, so the node type and the
        // role alone decide the answer. An invalid expected value means the role does not apply to
        // that type.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        const QVariant none;
        QTest::newRow("area numeric id") << int(TreeNodeArea) << int(RoleNumericId) << QVariant(5);
        QTest::newRow("device numeric id") << int(TreeNodeDevice) << int(RoleNumericId) << none;
        QTest::newRow("device id text") << int(TreeNodeDevice) << int(RoleIdText) << QVariant("ID1");
        QTest::newRow("area id text") << int(TreeNodeArea) << int(RoleIdText) << none;
        QTest::newRow("device name") << int(TreeNodeDevice) << int(RoleName) << QVariant("cam（1）");
        // The brackets in the name are the full-width ones. A name without brackets gives 0, not
        // an invalid value.
        QTest::newRow("device bracketed") << int(TreeNodeDevice) << int(RoleNameBracketed) << QVariant(1);
        QTest::newRow("device key match") << int(TreeNodeDevice) << int(RoleKeyTextMatch) << QVariant(1);
        QTest::newRow("device check") << int(TreeNodeDevice) << int(RoleCheckState) << QVariant(0);
        QTest::newRow("user check") << int(TreeNodeUserListSub) << int(RoleCheckState) << QVariant(0);
        QTest::newRow("area check") << int(TreeNodeArea) << int(RoleCheckState) << none;
        QTest::newRow("user id") << int(TreeNodeUserListSub) << int(RoleUserId) << QVariant("ID1");
        QTest::newRow("device mark") << int(TreeNodeDevice) << int(RoleDeviceMark) << QVariant(2);
        QTest::newRow("channel mark") << int(TreeNodeChannel) << int(RoleDeviceMark) << none;
        QTest::newRow("device id") << int(TreeNodeDevice) << int(RoleDeviceId) << QVariant("ID1");
        QTest::newRow("channel device id") << int(TreeNodeChannel) << int(RoleDeviceId) << none;
        // No status word is set for the device, and the role then gives nothing at all instead of
        // 0.
        QTest::newRow("offline device") << int(TreeNodeDevice) << int(RoleOnlineDevice) << none;
        QTest::newRow("channel key") << int(TreeNodeChannel) << int(RoleKeyChannelMatch) << QVariant(0);
        QTest::newRow("user key") << int(TreeNodeUserListSub) << int(RoleUserKeyTextMatch) << QVariant(1);
        QTest::newRow("pay log id") << int(TreeNodePayLog) << int(RoleIdText) << none;
        QTest::newRow("account name") << int(TreeNodeAccount) << int(RoleName) << QVariant("cam（1）");
    }
    void roles() {
        QFETCH(int, type);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        QTreeViewModel model(false);
        node(payload(type, QStringLiteral("ID1"), QStringLiteral("cam（1）"), 5), model.root());
        const QVariant got = model.index(0, 0).data(role);
        // Validity comes first because an invalid QVariant also converts to an empty text. The
        // values are then compared as text, so an int and another number type with the same digits
        // count as equal.
        QCOMPARE(got.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(got.toString(), expected.toString());
        // Both payload roles hand out the node's own pointer, whatever its type.
        QCOMPARE(PayloadOf(model.index(0, 0).data(RolePayload)), model.root()->child(0)->payload());
        QCOMPARE(PayloadOf(model.index(0, 0).data(RoleOptPayload)), model.root()->child(0)->payload());
    }

    void keyTextAndKeyChannel() {
        QTreeViewModel model(false);
        auto* dev = payload(TreeNodeDevice, QStringLiteral("ABC123"), QStringLiteral("front door"));
        node(dev, model.root());
        auto* ch = payload(TreeNodeChannel, QStringLiteral("ABC123"), QStringLiteral("c1"));
        ch->m_nNumber = 1;
        // The channel sits directly under the root, so its match can't depend on a parent device
        // row; its own device id and number have to do.
        node(ch, model.root());
        const QModelIndex d = model.index(0, 0), c = model.index(1, 0);
        QCOMPARE(d.data(RoleKeyTextMatch).toInt(), 1);  // empty key matches every device
        // C12 lies in the middle of ABC123: the key may match any part of the id, not just its
        // start.
        model.SetKeyText(QStringLiteral("C12"));
        QCOMPARE(d.data(RoleKeyTextMatch).toInt(), 1);
        model.SetKeyText(QStringLiteral("abc"));
        QCOMPARE(d.data(RoleKeyTextMatch).toInt(), 0);  // case-sensitive
        model.SetKeyText(QStringLiteral("ABC123"));
        model.SetKeyChannel(1);
        QCOMPARE(c.data(RoleKeyChannelMatch).toInt(), 1);
        model.SetKeyChannel(0);
        QCOMPARE(c.data(RoleKeyChannelMatch).toInt(), 0);
        QCOMPARE(d.data(RoleNameBracketed).toInt(), 0);
    }

    // Bit 0 alone gives the online colour, bit 1 adds armed away and bit 2 armed at home. Both a
    // zero word and an unknown id are shown grey.
    void deviceIconFollowsStatusWord_data() {
        QTest::addColumn<bool>("known");
        QTest::addColumn<quint64>("word");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("unknown id") << false << quint64(0) << qRgb(128, 128, 128);
        QTest::newRow("zero word") << true << quint64(0) << qRgb(128, 128, 128);
        // Bit 0 is not set here, yet the device counts as online: any word other than zero is
        // enough.
        QTest::newRow("only preview bit") << true << quint64(1ull << 10) << qRgb(0, 180, 0);
        QTest::newRow("online") << true << quint64(1) << qRgb(0, 180, 0);
        QTest::newRow("armed away") << true << quint64(0x3) << qRgb(220, 0, 0);
        // 0x7 has bits 1 and 2 both set, and away wins. Testing for home first would turn the icon
        // orange.
        QTest::newRow("away and home") << true << quint64(0x7) << qRgb(220, 0, 0);
        QTest::newRow("armed at home") << true << quint64(0x5) << qRgb(240, 160, 0);
        // 0x19 is bits 0, 3 and 4. The second pair does not affect the colour, so the device stays
        // green.
        QTest::newRow("pair 1 only") << true << quint64(0x19) << qRgb(0, 180, 0);
    }
    void deviceIconFollowsStatusWord() {
        QFETCH(bool, known);
        QFETCH(quint64, word);
        QFETCH(QRgb, colour);
        QTreeViewModel model(false);
        auto* dev = payload(TreeNodeDevice, QStringLiteral("D"), QStringLiteral("d"));
        dev->m_nDevKind = 0x60000000;  // no channel rows: painting asks for nothing
        node(dev, model.root());
        if (known)
            host->DeviceStatus().SetWord(QStringLiteral("D"), word);
        QCOMPARE(centre(model.index(0, 0).data(Qt::DecorationRole)), colour);
        // An unknown id has the word 0 in its data row, so this one check covers both cases
        // without a result.
        QCOMPARE(model.index(0, 0).data(RoleOnlineDevice).isValid(), word != 0);
        QCOMPARE(host->channelRequests, 0);
    }

    // Reading the icon has a side effect: an online device without child rows sends a request for
    // its channels. As views read icons on each repaint, a request already under way must hold
    // back the next one.
    void onlineDeviceWithoutChannelsAsksOnceForThem() {
        QDevTreeView mainTree;
        mainTree.InitModel(false);
        host->mainTree = &mainTree;
        host->issueResult = 1;
        QTreeViewModel* model = mainTree.TreeModel();
        auto* withRows = payload(TreeNodeDevice, QStringLiteral("WITH"), QStringLiteral("w"));
        TreeItem* n = node(withRows, model->root());
        node(payload(TreeNodeChannel, QStringLiteral("WITH"), QStringLiteral("c")), n);
        node(payload(TreeNodeDevice, QStringLiteral("BARE"), QStringLiteral("b")), model->root());
        // Both devices are online, so the child row is the only difference that matters.
        host->DeviceStatus().SetWord(QStringLiteral("WITH"), 1);
        host->DeviceStatus().SetWord(QStringLiteral("BARE"), 1);

        model->index(0, 0).data(Qt::DecorationRole);
        QCOMPARE(host->channelRequests, 0);
        model->index(1, 0).data(Qt::DecorationRole);
        model->index(1, 0).data(Qt::DecorationRole);  // a repaint while the answer is awaited
        QCOMPARE(host->channelRequests, 1);
        QCOMPARE(host->lastRequestedDevice, QStringLiteral("BARE"));
        // The view is a local and dies before cleanup deletes the host, so the host must not keep
        // pointing to it.
        host->mainTree = nullptr;
    }

    // The limit is that of the record mask: channel 21 uses bit 63, and channel 22 has no bit to
    // read.
    void channelShowsRecordingIconWithinTwentyTwoChannels_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("icon");
        QTest::newRow("channel 0") << 0 << true;
        QTest::newRow("channel 21") << 21 << true;
        QTest::newRow("channel 22") << 22 << false;
        QTest::newRow("channel 40") << 40 << false;
    }
    void channelShowsRecordingIconWithinTwentyTwoChannels() {
        QFETCH(int, channel);
        QFETCH(bool, icon);
        QTreeViewModel model(false);
        auto* ch = payload(TreeNodeChannel, QStringLiteral("D"), QStringLiteral("c"));
        ch->m_nNumber = channel;
        node(ch, model.root());
        // Every bit is set, so a missing icon for channels 22 and 40 comes from the range limit
        // and not from a cleared bit.
        host->DeviceStatus().SetWord(QStringLiteral("D"), ~quint64(0));
        QCOMPARE(model.index(0, 0).data(Qt::DecorationRole).isValid(), icon);
        // Only bit 0 is left: an online device whose channel is not recording shows no icon on the
        // channel row.
        host->DeviceStatus().SetWord(QStringLiteral("D"), 1);
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).isValid());
    }

    void userRowsShowTheUserIcon() {
        QTreeViewModel model(false);
        node(payload(TreeNodeUserListSub, QStringLiteral("u"), QStringLiteral("u")), model.root());
        QCOMPARE(centre(model.index(0, 0).data(Qt::DecorationRole)), qRgb(0, 0, 220));
    }

    // State 3 is unread; 1 and 2 are read. An unread row takes the unread colour, a read row is
    // black, and column 6 takes the class colour in either state. Text that is not three numbers
    // is ignored: "255,0" leaves black, and the class text "7" leaves column 6 with the unread
    // colour 1,2,3.
    void alarmColoursComeFromTheSettings_data() {
        QTest::addColumn<QString>("unread");
        QTest::addColumn<QString>("classColour");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("column");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("unread plain column") << "255,0,0" << "0,0,255" << 3 << 0 << QColor(255, 0, 0);
        QTest::newRow("unread class column") << "255,0,0" << "0,0,255" << 3 << 6 << QColor(0, 0, 255);
        QTest::newRow("read plain column") << "255,0,0" << "0,0,255" << 1 << 0 << QColor(0, 0, 0);
        QTest::newRow("read class column") << "255,0,0" << "0,9,255" << 2 << 6 << QColor(0, 9, 255);
        QTest::newRow("two parts keep black") << "255,0" << "" << 3 << 0 << QColor(0, 0, 0);
        QTest::newRow("bad class keeps unread") << "1,2,3" << "7" << 3 << 6 << QColor(1, 2, 3);
    }
    void alarmColoursComeFromTheSettings() {
        QFETCH(QString, unread);
        QFETCH(QString, classColour);
        QFETCH(int, state);
        QFETCH(int, column);
        QFETCH(QColor, expected);
        {
            // The inner block makes the QSettings object write its values to disk when it is
            // destroyed, before the model exists. QSettings puts quotes around a text with commas,
            // so it comes back as one string and not as a list.
            QSettings ini(host->optionIni, QSettings::IniFormat);
            ini.setValue(QStringLiteral("AlarmItemColor/UnreadAcolor"), unread);
            // An empty text leaves the key out altogether, which tests a missing class colour as
            // opposed to a malformed one.
            if (!classColour.isEmpty())
                ini.setValue(QStringLiteral("AlarmItemColor/AcolorDiy4"), classColour);
        }
        QTreeViewModel model(false);
        model.ResetRoot(headers(13), true, true);
        ALARM_INFO alarm{};
        // Class 4 selects the setting whose name ends in 4.
        alarm.byColorClass = 4;
        auto* p = new CAlarmMsgData(&alarm);
        p->m_nState = state;
        QVERIFY(model.InsertTopItem(p, true));
        QCOMPARE(model.index(0, column).data(Qt::ForegroundRole).value<QColor>(), expected);
    }

    void checkingAnAreaChecksItsSubtree() {
        QTreeViewModel model(true);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TreeItem* area = node(payload(TreeNodeArea, {}, QStringLiteral("a"), 1), model.root());
        TreeItem* dev = node(payload(TreeNodeDevice, QStringLiteral("d"), QStringLiteral("d")), area);
        node(payload(TreeNodeChannel, QStringLiteral("d"), QStringLiteral("c")), dev);
        const QModelIndex a = model.index(0, 0);
        // A partial check is accepted but not passed down: it returns true and the device stays
        // unchecked.
        QVERIFY(model.setData(a, Qt::PartiallyChecked, Qt::CheckStateRole));
        QVERIFY(!dev->isChecked());
        QVERIFY(model.setData(a, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(area->isChecked() && dev->isChecked() && dev->child(0)->isChecked());
        // The item's own role and Qt's check role must agree, since both are ways to read the same
        // state.
        QCOMPARE(model.index(0, 0, a).data(RoleCheckState).toInt(), int(Qt::Checked));
        QCOMPARE(model.index(0, 0, a).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(model.setData(a, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!dev->child(0)->isChecked());
    }

    // In a checkable model column 0 can be ticked but not edited, and the other column is the
    // reverse. A plain model offers no check state to read and refuses to store one.
    void flagsOfCheckableAndPlainModels() {
        QTreeViewModel checkable(true);
        checkable.ResetRoot({QStringLiteral("a"), QStringLiteral("b")}, true, true);
        node(payload(TreeNodeDevice, QStringLiteral("d"), QStringLiteral("d")), checkable.root());
        QVERIFY(checkable.flags(checkable.index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(checkable.flags(checkable.index(0, 0)) & Qt::ItemIsEditable));
        // The item holds a single value, but the model has two header columns, so this index is
        // valid all the same.
        QVERIFY(checkable.flags(checkable.index(0, 1)) & Qt::ItemIsEditable);
        QCOMPARE(checkable.flags(QModelIndex()), Qt::NoItemFlags);
        QVERIFY(!checkable.setData(checkable.index(0, 1), Qt::Checked, Qt::CheckStateRole));

        QTreeViewModel plain(false);
        node(payload(TreeNodeDevice, QStringLiteral("d"), QStringLiteral("d")), plain.root());
        QVERIFY(!plain.index(0, 0).data(Qt::CheckStateRole).isValid());
        QVERIFY(!plain.setData(plain.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    }

    // An area is found by its number, a channel by its device id together with its channel number,
    // at any depth of the tree.
    void renamesFindTheirRows() {
        QDevTreeView list;
        list.InitModel(false);
        host->currentList = &list;
        QTreeViewModel* model = list.TreeModel();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TreeItem* area = node(payload(TreeNodeArea, {}, QStringLiteral("old"), 3), model->root());
        TreeItem* dev = node(payload(TreeNodeDevice, QStringLiteral("D9"), QStringLiteral("d")), area);
        auto* ch = payload(TreeNodeChannel, QStringLiteral("D9"), QStringLiteral("c2"));
        ch->m_nNumber = 2;
        node(ch, dev);
        model->UpdateAreaName(3, QStringLiteral("new"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("new"));
        model->UpdateChannelName(QStringLiteral("D9"), 2, QStringLiteral("gate"));
        QCOMPARE(dev->child(0)->data(0, Qt::DisplayRole).toString(), QStringLiteral("gate"));
        // Renaming a channel changes the model's search key as a side effect. The match roles
        // answer for D9 and channel 2 from then on, until the key is set again.
        QCOMPARE(model->KeyText(), QStringLiteral("D9"));
        QCOMPARE(model->KeyChannel(), 2);
        // The list goes out of scope before cleanup, so the host has to let go of it here.
        host->currentList = nullptr;
    }

    void childrenStatusBitsOnlyTouchKnownDevices() {
        QTreeViewModel model(false);
        TreeItem* dev = node(payload(TreeNodeDevice, QStringLiteral("A"), QStringLiteral("a")), model.root());
        node(payload(TreeNodeChannel, QStringLiteral("A"), QStringLiteral("c")), dev);
        node(payload(TreeNodeDevice, QStringLiteral("B"), QStringLiteral("b")), model.root());
        host->DeviceStatus().SetWord(QStringLiteral("A"), 1);
        // An invalid index stands for the root. Device A goes from 1 to 1 + 0x400 = 0x401.
        model.SetChildrenStatusBits(QModelIndex(), 1ull << 10, true);
        QCOMPARE(host->DeviceStatus().Word(QStringLiteral("A")), quint64(0x401));
        // B has no status word, and setting a bit must not create one: any nonzero word would make
        // the device look online.
        QVERIFY(!host->DeviceStatus().Contains(QStringLiteral("B")));
        model.SetChildrenStatusBits(model.index(0, 0), 1ull << 10, false);
        QCOMPARE(host->DeviceStatus().Word(QStringLiteral("A")), quint64(1));
    }

    // TakeRows detaches rows without destroying them. The caller then owns the items, whose parent
    // is cleared and whose payload stays readable.
    void takenRowsStayAlive() {
        QTreeViewModel model(false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        node(payload(TreeNodeDevice, QStringLiteral("A"), QStringLiteral("a")), model.root());
        auto taken = model.TakeRows(0, 1);
        QCOMPARE(int(taken.size()), 1);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(taken[0]->payload()->m_strID, QStringLiteral("A"));
        QVERIFY(!taken[0]->parentItem());
        // Destroying a device item can close its streams; clearing the flag first lets the row go
        // without that.
        taken[0]->m_bClosePreviews = false;
        delete taken[0];
        // No row is left to take, and the answer is an empty list.
        QVERIFY(model.TakeRows(0, 1).empty());
    }

private:
    TestTreeHost* host = nullptr;
    // The directory is deleted with its object, when init replaces it or when the test object
    // itself goes.
    std::unique_ptr<QTemporaryDir> iniDir;
};

// Starts a full GUI application, which the pixmaps and tree views need. As the class with Q_OBJECT
// is defined in a source file, its generated code has to be included below it.
QTEST_MAIN(TreeModelTest)
#include "TreeModelTest.moc"
