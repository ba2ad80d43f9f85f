// Filtering by pattern, dates and type, sorting by column, colours and check state through the
// proxy, and the search line.
#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "CTreeItemAccountData.h"
#include "CTreeItemDevOnOfflineLogData.h"
#include "CTreeItemPredistributionData.h"
#include "FilterWidget.h"
#include "MySortFilterProxyModel.h"
#include "Ostrel/OstrelRecords.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "TestTreeHost.h"
#include "TreeDragData.h"
#include "TreeItemRole.h"

namespace {

// An item is found by its text id or by its number: areas are given an empty id and a number,
// devices an id and the number 0.
CtreeitemData* payload(int type, const QString& id, const QString& name, int numericId = 0) {
    auto* p = new CtreeitemData;
    p->m_nNodeType = type;
    p->m_strID = id;
    p->m_strName = name;
    p->m_nID = numericId;
    return p;
}

// Lets node() reach the model of the running test without taking it as an argument; init points it
// at the new model each time.
QTreeViewModel* currentSource = nullptr;

// Adds a row the way the pages do, announced to the proxy.
TreeItem* node(CtreeitemData* p, TreeItem* parent, QVector<QVariant> columns = {}) {
    // Without explicit columns the row has just its name, which is also what shown() reads back
    // from column 0.
    if (columns.isEmpty())
        columns = {p->m_strName};
    auto* n = new TreeItem(columns, QVariant::fromValue(p), nullptr);
    currentSource->AddChildItem(n, parent, currentSource->indexOfItem(parent), true);
    return n;
}

// Asked of the proxy, this lists only the rows that passed the filter, in sorted order; it does
// not go below the given parent.
QStringList shown(QAbstractItemModel* m, const QModelIndex& parent = QModelIndex()) {
    QStringList out;
    for (int r = 0; r < m->rowCount(parent); ++r)
        out << m->index(r, 0, parent).data().toString();
    return out;
}

// The using line makes the drop handling public here, so the tests can pass it mime data directly
// without playing a real drag.
class DropLine : public FilterWidget {
public:
    using FilterWidget::TakeDroppedDevice;
};

}  // namespace

class SortFilterTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        host = new TestTreeHost;
        view = new QDevTreeView;
        // Created with the view as its parent, which is why cleanup does not delete it. Tests that
        // filter attach it themselves, because the flags they pass to SetSortFilterModel differ.
        source = new QTreeViewModel(false, view);
        currentSource = source;
    }
    void cleanup() {
        delete view;
        delete host;
    }

    void deviceSearchShowsTheFirstSixteenMatches() {
        view->SetSortFilterModel(source, false, false);
        QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        TreeItem* area = node(payload(TreeNodeArea, {}, QStringLiteral("area"), 1), source->root());
        TreeItem* empty = node(payload(TreeNodeArea, {}, QStringLiteral("quiet"), 2), source->root());
        // The only device in this area does not match, so the area has to vanish along with it.
        node(payload(TreeNodeDevice, QStringLiteral("x"), QStringLiteral("other")), empty);
        // Twenty matching devices are four more than the limit. The names are padded to two
        // digits, so cam00 to cam15 are the first sixteen in both row and text order.
        for (int i = 0; i < 20; ++i) {
            TreeItem* dev = node(payload(TreeNodeDevice, QStringLiteral("D%1").arg(i), QStringLiteral("cam%1").arg(i, 2, 10, QLatin1Char('0'))), area);
            node(payload(TreeNodeChannel, QStringLiteral("D%1").arg(i), QStringLiteral("ch")), dev);
        }
        view->SortFilterModel()->SetFilterText(FilterWidget::MakePattern(QStringLiteral("cam"), FilterWidget::FixedString, Qt::CaseInsensitive));
        QAbstractItemModel* proxy = view->model();
        QCOMPARE(shown(proxy), QStringList{"area"});
        const QModelIndex a = proxy->index(0, 0);
        const QStringList devices = shown(proxy, a);
        QCOMPARE(devices.size(), 16);
        QCOMPARE(devices.first(), QStringLiteral("cam00"));  // asked for by its area first
        QCOMPARE(devices.last(), QStringLiteral("cam15"));
        // The channel's own name does not contain the search text; it is shown because its device
        // was accepted.
        QCOMPARE(shown(proxy, proxy->index(0, 0, a)), QStringList{"ch"});
        // The matches are written into the header of the source model as accepted over limit, here
        // 16 of 16.
        QCOMPARE(source->headerData(0, Qt::Horizontal).toString(), QStringLiteral("所有前16个匹配的设备[16/16]"));
        QCOMPARE(MatchedDeviceCount, 16);

        // Rows that go leave no pointer behind in the pass.
        QVERIFY(!MatchedDeviceList.isEmpty());
        // Removes the area that never matched. The list of matches is emptied all the same, since
        // it holds pointers to rows and a removal may make any of them stale.
        source->removeRows(1, 1);
        QVERIFY(MatchedDeviceList.isEmpty());

        // A new pass starts from zero.
        view->SortFilterModel()->SetFilterText(FilterWidget::MakePattern(QStringLiteral("cam19"), FilterWidget::FixedString, Qt::CaseInsensitive));
        // This device lay beyond the limit in the first pass, so it can appear only if the count
        // was started again.
        QCOMPARE(shown(proxy, proxy->index(0, 0)), QStringList{"cam19"});
        QCOMPARE(MatchedDeviceCount, 1);
    }

    // Texts typed one after the other into the search, as keystrokes give them: each pass counts
    // and shows its own matches, whether the text grew, shrank or stayed.
    void typedTextsEachStartTheirOwnPass_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("devicesShown");
        QTest::addColumn<QString>("header");
        const QString full = QStringLiteral("所有前16个匹配的设备[16/16]");
        QTest::newRow("growing text, all match") << QStringList{"c", "ca", "cam"} << 16 << full;
        QTest::newRow("the same text again") << QStringList{"cam", "cam"} << 16 << full;
        // Of cam00 to cam39 only cam30 to cam39 contain cam3. cam03 does not, as a 0 follows the
        // letters.
        QTest::newRow("narrowed to ten") << QStringList{"cam", "cam3"} << 10 << QStringLiteral("所有前16个匹配的设备[10/16]");
        QTest::newRow("narrowed to one") << QStringList{"cam", "cam3", "cam39"} << 1 << QStringLiteral("所有前16个匹配的设备[1/16]");
        QTest::newRow("widened again") << QStringList{"cam39", "cam3", "cam"} << 16 << full;
        // Only an accepted device writes the header: a pass without one leaves the last count.
        QTest::newRow("nothing matches") << QStringList{"cam3", "gate"} << 0 << QStringLiteral("所有前16个匹配的设备[10/16]");
    }
    void typedTextsEachStartTheirOwnPass() {
        QFETCH(QStringList, typed);
        QFETCH(int, devicesShown);
        QFETCH(QString, header);
        view->SetSortFilterModel(source, false, false);
        QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        TreeItem* area = node(payload(TreeNodeArea, {}, QStringLiteral("area"), 1), source->root());
        for (int i = 0; i < 40; ++i) {
            TreeItem* dev = node(payload(TreeNodeDevice, QStringLiteral("D%1").arg(i), QStringLiteral("cam%1").arg(i, 2, 10, QLatin1Char('0'))), area);
            node(payload(TreeNodeChannel, QStringLiteral("D%1").arg(i), QStringLiteral("ch")), dev);
        }
        QAbstractItemModel* proxy = view->model();
        for (const QString& text : typed) {
            view->SortFilterModel()->SetFilterText(FilterWidget::MakePattern(text, FilterWidget::FixedString, Qt::CaseInsensitive));
            // Opens the tree after each text and not just at the end, as a user who watches the
            // results while typing would have it.
            view->expandAll();
        }
        // When nothing matches the area is hidden too. index(0, 0) would then be invalid and stand
        // for the root, so the empty case is taken separately.
        const QStringList devices = proxy->rowCount() ? shown(proxy, proxy->index(0, 0)) : QStringList();
        // The rows shown, the counter and the list of matches are kept separately and must agree
        // after the last text, whatever the earlier ones left behind.
        QCOMPARE(devices.size(), devicesShown);
        QCOMPARE(MatchedDeviceCount, devicesShown);
        QCOMPARE(MatchedDeviceList.size(), devicesShown);
        for (int r = 0; r < devices.size(); ++r)
            QCOMPARE(shown(proxy, proxy->index(r, 0, proxy->index(0, 0))), QStringList{"ch"});
        QCOMPARE(source->headerData(0, Qt::Horizontal).toString(), header);
    }

    void keyTextModeSearchesByTheSourceKey() {
        // The second flag turns on key text mode: the search text is handed to the source model as
        // its key, which is read back below.
        view->SetSortFilterModel(source, true, false);
        TreeItem* area = node(payload(TreeNodeArea, {}, QStringLiteral("area"), 1), source->root());
        node(payload(TreeNodeDevice, QStringLiteral("ABC"), QStringLiteral("gate")), area);
        node(payload(TreeNodeDevice, QStringLiteral("XYZ"), QStringLiteral("hall")), area);
        node(payload(TreeNodeArea, {}, QStringLiteral("none"), 2), source->root());
        view->SortFilterModel()->SetFilterText(FilterWidget::MakePattern(QStringLiteral("gate"), FilterWidget::FixedString, Qt::CaseSensitive));
        QCOMPARE(source->KeyText(), QStringLiteral("gate"));
        QAbstractItemModel* proxy = view->model();
        QCOMPARE(shown(proxy), (QStringList{"area", "none"}));  // a sibling matches for both
        // Inside the area the devices are still judged one by one: hall is dropped although its
        // neighbour matches.
        QCOMPARE(shown(proxy, proxy->index(0, 0)), QStringList{"gate"});
        QVERIFY(view->IsKeyTextMode());
    }

    void accountsFilterByNameDatesAndType_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("minimumDays");
        QTest::addColumn<int>("typeFilter");
        QTest::addColumn<QStringList>("expected");
        // A minimum of -1 leaves the date range unset, and a type of 0 filters by no type.
        QTest::newRow("all") << "" << -1 << 0 << QStringList{"old-user", "new-user", "new-admin"};
        QTest::newRow("by name") << "admin" << -1 << 0 << QStringList{"new-admin"};
        // The range starts at day 15: old-user was created on day 10 and drops out, new-user on
        // day 20 and stays. new-admin would pass the date but lacks the text.
        QTest::newRow("created before minimum") << "user" << 15 << 0 << QStringList{"new-user"};
        QTest::newRow("by type") << "" << -1 << 1 << QStringList{"new-admin"};
    }
    void accountsFilterByNameDatesAndType() {
        QFETCH(QString, pattern);
        QFETCH(int, minimumDays);
        QFETCH(int, typeFilter);
        QFETCH(QStringList, expected);
        view->SetSortFilterModel(source, false, false);
        auto add = [&](const char* alias, int createdDay, int type) {
            // Zeroed first, because the copies below leave out the terminator and rely on the zero
            // bytes behind them to end the strings.
            ADDNEWACCOUNTINFO info{};
            info.accountType = uint8_t(type);
            std::memcpy(info.accountId, alias, strlen(alias));
            std::memcpy(info.alias, alias, strlen(alias));
            // Days become seconds since the epoch: day 10 is 864000. The expiry on day 400 lies
            // well after the minimum used here, so only the creation time can decide.
            info.createTime = int64_t(createdDay) * 86400;
            info.expireTime = int64_t(400) * 86400;
            auto* p = new CTreeItemAccountData(&info);
            node(p, source->root());
        };
        add("old-user", 10, 2);
        add("new-user", 20, 2);
        add("new-admin", 20, 1);
        MySortFilterProxyModel* proxy = view->SortFilterModel();
        if (minimumDays >= 0)
            proxy->SetDateRange(QDateTime::fromSecsSinceEpoch(int64_t(minimumDays) * 86400), QDateTime());
        proxy->SetTypeFilter(typeFilter);
        proxy->SetFilterText(FilterWidget::MakePattern(pattern, FilterWidget::FixedString, Qt::CaseInsensitive));
        QCOMPARE(shown(proxy), expected);
    }

    void predistributionRowsFilterByTextAndState_data() {
        QTest::addColumn<int>("typeFilter");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("visible");
        QTest::newRow("no type filter") << 0 << 2 << true;
        // The filter value is not the state itself: 2 in the filter lets state 1 through and turns
        // state 2 away.
        QTest::newRow("approved wanted, approved") << 2 << 1 << true;
        QTest::newRow("approved wanted, refused") << 2 << 2 << false;
    }
    void predistributionRowsFilterByTextAndState() {
        QFETCH(int, typeFilter);
        QFETCH(int, state);
        QFETCH(bool, visible);
        view->SetSortFilterModel(source, false, true);
        // A zeroed raw record in which only the text at offset 146 and the state byte at 4001 are
        // set. The offsets must match those the payload's constructor reads.
        QByteArray rec(4224, '\0');
        PutText(rec, 146, "lobby camera");
        PutValue<uint8_t>(rec, 4001, uint8_t(state));
        auto* p = new CTreeItemPredistributionData(rec.constData());
        // With no id in the payload, the match on lobby below has to come from the record's text.
        QVERIFY(p->m_strID.isEmpty());
        node(p, source->root());
        view->SortFilterModel()->SetTypeFilter(typeFilter);
        view->SortFilterModel()->SetFilterText(FilterWidget::MakePattern(QStringLiteral("lobby"), FilterWidget::FixedString, Qt::CaseInsensitive));
        QCOMPARE(view->model()->rowCount(), visible ? 1 : 0);
        view->SortFilterModel()->SetFilterText(FilterWidget::MakePattern(QStringLiteral("garage"), FilterWidget::FixedString, Qt::CaseInsensitive));
        // Text and type must both pass: a row with the wanted state still goes when the text does
        // not match.
        QCOMPARE(view->model()->rowCount(), 0);
    }

    void logRowsAndColours() {
        view->SetSortFilterModel(source, false, false);
        // Four columns are needed because the colour of a log row sits in the last one, index 3.
        source->ResetRoot({"a", "b", "c", "d"}, true, true);
        auto addLog = [&](const char* id, int code) {
            // The id goes to offset 12 and the event code to 408, where the payload's constructor
            // looks for them. Code 221048 is then shown in green and 221049 in red.
            QByteArray rec(464, '\0');
            PutText(rec, 12, id);
            PutValue<int32_t>(rec, 408, code);
            node(new CTreeItemDevOnOfflineLogData(rec.constData()), source->root(), {id, "", "", "kind"});
        };
        addLog("on", 221048);
        addLog("off", 221049);
        view->SortFilterModel()->SetFilterText(FilterWidget::MakePattern(QString(), FilterWidget::FixedString, Qt::CaseInsensitive));
        QAbstractItemModel* proxy = view->model();
        QCOMPARE(proxy->rowCount(), 2);
        QCOMPARE(proxy->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
        QCOMPARE(proxy->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        QVERIFY(!proxy->index(1, 3).data(Qt::BackgroundRole).isValid());  // red on red hid the text
        // The colour belongs to the kind column alone; the other cells of the row keep the
        // default.
        QVERIFY(!proxy->index(0, 1).data(Qt::ForegroundRole).isValid());

        // The account whose id equals the host's account name is marked in blue. Both have to be
        // me for the third row to be coloured.
        host->accountName = QStringLiteral("me");
        ADDNEWACCOUNTINFO info{};
        std::memcpy(info.accountId, "me", 2);
        node(new CTreeItemAccountData(&info), source->root(), {"me", "", "", ""});
        // The filter text is set again, though unchanged, so that the new row goes through a pass
        // before it is read.
        view->SortFilterModel()->SetFilterText(FilterWidget::MakePattern(QString(), FilterWidget::FixedString, Qt::CaseInsensitive));
        QCOMPARE(proxy->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
        QVERIFY(!proxy->index(2, 0).data(Qt::BackgroundRole).isValid());  // readable text
    }

    void sortingByTimeAndByLocale() {
        view->SetSortFilterModel(source, false, false);
        source->ResetRoot({"name", "when"}, true, true);
        const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000000);
        // The times run c, B, a while the names run a, B, c, so each expected order can only come
        // from the column that was asked for.
        node(payload(TreeNodePayLog, "1", "B"), source->root(), {"B", t0.addDays(2)});
        node(payload(TreeNodePayLog, "2", "a"), source->root(), {"a", t0.addDays(10)});
        node(payload(TreeNodePayLog, "3", "c"), source->root(), {"c", t0});
        MySortFilterProxyModel* proxy = view->SortFilterModel();
        proxy->SetFilterText(FilterWidget::MakePattern(QString(), FilterWidget::FixedString, Qt::CaseInsensitive));
        proxy->sort(1, Qt::AscendingOrder);
        QCOMPARE(shown(proxy), (QStringList{"c", "B", "a"}));
        proxy->sort(0, Qt::AscendingOrder);
        // Plain character codes would put B (66) before a (97); the locale's order ignores that
        // and gives a, B, c.
        QCOMPARE(shown(proxy), (QStringList{"a", "B", "c"}));
    }

    void checkingThroughTheFilterReachesOnlyShownRows() {
        view->SetSortFilterModel(source, false, true);
        TreeItem* area = node(payload(TreeNodeArea, {}, QStringLiteral("area"), 1), source->root());
        TreeItem* match = node(payload(TreeNodeDevice, "1", "match"), area);
        TreeItem* hidden = node(payload(TreeNodeDevice, "2", "other"), area);
        view->SortFilterModel()->SetFilterText(FilterWidget::MakePattern(QStringLiteral("match"), FilterWidget::FixedString, Qt::CaseInsensitive));
        QAbstractItemModel* proxy = view->model();
        // The check is set on the area through the proxy and spreads downwards only to the devices
        // the filter shows.
        QVERIFY(proxy->setData(proxy->index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(area->isChecked());
        QVERIFY(match->isChecked());
        // The area counts as checked even though this child is not: a device the user cannot see
        // must not be selected behind the filter.
        QVERIFY(!hidden->isChecked());
        QCOMPARE(proxy->index(0, 0, proxy->index(0, 0)).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(proxy->flags(proxy->index(0, 0)) & Qt::ItemIsUserCheckable);
    }

    void searchLineEnterAndOptions() {
        FilterWidget line;
        QSignalSpy enter(&line, &FilterWidget::PressedEnterKeySignal);
        QSignalSpy changed(&line, &FilterWidget::filterChanged);
        line.setText(QStringLiteral("abc"));
        QTest::keyClick(&line, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(line.text(), QStringLiteral("abc"));
        // These are the settings of a new line, read before anything changes them.
        QCOMPARE(line.caseSensitivity(), Qt::CaseInsensitive);
        QCOMPARE(line.patternSyntax(), FilterWidget::FixedString);
        line.setCaseSensitivity(Qt::CaseSensitive);
        QCOMPARE(line.caseSensitivity(), Qt::CaseSensitive);
        // Exactly one signal so far, from the change of case. Setting the text and pressing Return
        // did not add any.
        QCOMPARE(changed.count(), 1);
        line.setPatternSyntax(FilterWidget::Wildcard);
        QCOMPARE(line.patternSyntax(), FilterWidget::Wildcard);
    }

    void patternSyntaxesMatchAnywhereInTheName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("syntax");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        // Held as int because the data column is an int; the test casts the value back to the
        // enum.
        const int fixed = FilterWidget::FixedString, wild = FilterWidget::Wildcard,
                  regex = FilterWidget::RegularExpression;
        QTest::newRow("fixed inside") << "cam 1" << fixed << false << "门口 CAM 12" << true;
        QTest::newRow("fixed case kept") << "cam" << fixed << true << "CAM 12" << false;
        // Fixed text is escaped, so the dot does not stand for any character here, and the
        // brackets in the next row do not form a group.
        QTest::newRow("fixed dot is a dot") << "a.b" << fixed << false << "axb" << false;
        QTest::newRow("fixed brackets") << "(1)" << fixed << false << "摄像机(1)" << true;
        // The wildcard need not cover the whole name: it is found between "my " and " east".
        QTest::newRow("wildcard star inside") << "cam*2" << wild << false << "my cam 12 east" << true;
        // A wildcard for file paths would stop at the slash, but names are not paths and the star
        // has to run across it.
        QTest::newRow("wildcard star spans slash") << "a*b" << wild << false << "a/x/b" << true;
        QTest::newRow("wildcard question") << "c?m" << wild << false << "CAM" << true;
        QTest::newRow("wildcard set") << "[xy]1" << wild << false << "y1" << true;
        QTest::newRow("wildcard dot literal") << "a.b" << wild << false << "axb" << false;
        QTest::newRow("regex anchored") << "^cam\\d+$" << regex << false << "cam12" << true;
        // A regular expression keeps its own anchors: the trailing x stands between the digits and
        // the end, so nothing matches.
        QTest::newRow("regex anchored miss") << "^cam\\d+$" << regex << false << "cam12x" << false;
        // The name equals the text, which shows that a broken expression is not quietly taken as
        // fixed text.
        QTest::newRow("regex invalid matches nothing") << "(" << regex << false << "(" << false;
        QTest::newRow("empty matches all") << "" << fixed << false << "anything" << true;
    }
    void patternSyntaxesMatchAnywhereInTheName() {
        QFETCH(QString, text);
        QFETCH(int, syntax);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        const QRegularExpression pattern = FilterWidget::MakePattern(
            text, FilterWidget::PatternSyntax(syntax), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        // Qt prints a warning when an invalid expression is used. Announcing it keeps the log
        // quiet, and the test fails if the warning does not come.
        if (!pattern.isValid())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid QRegularExpression")));
        QCOMPARE(name.contains(pattern), matches);
    }

    void droppedDeviceFillsTheLine_data() {
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QString>("expected");
        // The placeholder chooses what is taken from the drop: with this one the text front(DEV7)
        // is cut at the bracket, with the device ID one the id comes from the packed data.
        QTest::newRow("name before bracket") << "名称" << true << "front";
        QTest::newRow("id wanted") << "设备ID" << true << "DEV7";
        // A drag from elsewhere is refused even though its data is well formed, and the line stays
        // empty.
        QTest::newRow("foreign drag") << "名称" << false << "";
    }
    void droppedDeviceFillsTheLine() {
        QFETCH(QString, placeholder);
        QFETCH(bool, ours);
        QFETCH(QString, expected);
        const QByteArray bytes = treedrag::Pack(QStringLiteral("DEV7"), -1);
        QMimeData mime;
        mime.setData(QStringLiteral("DragData_Type_NVR"), bytes);
        mime.setText(QStringLiteral("front(DEV7)"));
        DropLine line;
        line.setPlaceholderText(placeholder);
        QCOMPARE(line.TakeDroppedDevice(&mime, ours), ours);
        QCOMPARE(line.text(), expected);
        QMimeData other;
        other.setData(QStringLiteral("DragData_Type_Camera"), bytes);
        // The same bytes under another format name are refused, although the drag is marked as the
        // tree's own.
        QVERIFY(!line.TakeDroppedDevice(&other, true));
    }

    // A drag carries the device id, never a row address: data holding a number is refused.
    void droppedAddressIsRefused() {
        CtreeitemData device;
        device.m_strID = QStringLiteral("DEV7");
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Writes a number where Pack would have put the id, which is what a row address in a drag
        // would look like.
        out << QVariant(qlonglong(reinterpret_cast<quintptr>(&device)));
        QMimeData mime;
        mime.setData(QStringLiteral("DragData_Type_NVR"), bytes);
        mime.setText(QStringLiteral("front(DEV7)"));
        DropLine line;
        line.setPlaceholderText(QStringLiteral("设备ID"));
        QVERIFY(!line.TakeDroppedDevice(&mime, true));
        QVERIFY(line.text().isEmpty());
        QString id;
        int channel = 0;
        // The counterpart to the refusal: what Pack wrote is read back whole, and since channel
        // starts at 0, the 3 can only come from the data.
        QVERIFY(treedrag::Unpack(treedrag::Pack(QStringLiteral("CAM1"), 3), &id, &channel));
        QCOMPARE(id, QStringLiteral("CAM1"));
        QCOMPARE(channel, 3);
    }

private:
    // Made anew for each test by init and deleted by cleanup; source belongs to the view.
    TestTreeHost* host = nullptr;
    QDevTreeView* view = nullptr;
    QTreeViewModel* source = nullptr;
};

QTEST_MAIN(SortFilterTest)
#include "SortFilterTest.moc"
