// Channel rows of online devices that were listed without them, fetched from the platform.
#include <QAbstractItemModelTester>
#include <QtTest>

#include <thread>

#include "DeviceTreeFiller.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "RequestTable.h"
#include "TestTreeHost.h"
#include "TreeItemRole.h"

namespace {

// The platform's answer: the names and, in the count byte, how many channels it reports (by
// default as many as there are names).
_DEVICE_NODE reply(const QByteArray& id, const QByteArray& channels, int count = -1) {
    // The struct starts zeroed and only the text bytes are copied, so an id shorter than its field
    // stays terminated. Nothing clips the input; the texts must fit their fields.
    _DEVICE_NODE d{};
    std::memcpy(d.szDevId, id.constData(), size_t(id.size()));
    std::memcpy(d.szChannelNames, channels.constData(), size_t(channels.size()));
    // Each name ends with the four characters `'~0, so counting them counts names:
    // "c0`'~0c1`'~0c2`'~0" gives 3. A count of 0 or more overrides this and lets a test make the
    // byte disagree with the names.
    d.byHasChannelNames = uint8_t(count >= 0 ? count : channels.count("`'~0"));
    return d;
}

// Answers like the platform library: on a thread of its own.
void answerFromLibraryThread(TreeHost::ChannelInfoCallback cb, int result, const _DEVICE_NODE* node,
                             void* user) {
    // The node handed to the callback lives on this thread's stack and is gone once the callback
    // returns, so the receiver has to take what it needs during the call. The join means the
    // callback has finished on return, but its effect on the tree may still be waiting for the
    // event loop; the tests poll for it with QTRY macros.
    std::thread([=] {
        _DEVICE_NODE copy{};
        if (node)
            copy = *node;
        cb(result, node ? &copy : nullptr, user);
    }).join();
}

}  // namespace

class ChannelRefreshTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        host = new TestTreeHost;
        view = new QDevTreeView;
        view->InitModel(false);
        host->mainTree = view;
        tester = new QAbstractItemModelTester(view->TreeModel(),
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        DeviceTreeFiller filler(view);
        // Three top-level devices: BARE without channels, TWO with channels "a" and "b", and ZSIB
        // as a neighbour that the updates must leave alone.
        _DEVICE_NODE bare{}, two{}, sibling{};
        std::memcpy(bare.szDevId, "BARE", 4);
        std::memcpy(two.szDevId, "TWO", 3);
        // Ten bytes: two one-letter names, each followed by the four-character end mark.
        std::memcpy(two.szChannelNames, "a`'~0b`'~0", 10);
        two.byHasChannelNames = 2;
        std::memcpy(sibling.szDevId, "ZSIB", 4);
        QCOMPARE(filler.AddDevices({bare, two, sibling}), 3);
        // Only BARE is marked online, so painting it can trigger a channel request.
        host->DeviceStatus().SetWord(QStringLiteral("BARE"), 1);
    }
    void cleanup() {
        // The tester watches the view's model and the view uses the host, so they go in this
        // order. Pointers that a test has already set to null are harmless to delete.
        delete tester;
        delete view;
        delete host;
    }

    void onlineDeviceGetsItsChannelsFromTheAnswer() {
        const _DEVICE_NODE answer = reply("BARE", "c0`'~0c1`'~0c2`'~0");
        // Returning 1 reports the request as issued. The answer arrives inside this call, before
        // the view gets that return value, so the view must already have noted the request.
        host->channelInfo = [&](TreeHost::ChannelInfoCallback cb, const char*, void* user) {
            answerFromLibraryThread(cb, 0, &answer, user);
            return 1;
        };
        const QModelIndex bare = view->FindDevIndex(QStringLiteral("BARE"));
        // Reading the decoration is what starts the request; no update is called for explicitly.
        bare.data(Qt::DecorationRole);  // painted online
        QCOMPARE(host->channelRequests, 1);
        QTRY_COMPARE(view->TreeModel()->rowCount(bare), 3);
        for (int i = 0; i < 3; ++i) {
            CtreeitemData* ch = PayloadOf(view->TreeModel()->index(i, 0, bare).data(RolePayload));
            QCOMPARE(ch->m_nNumber, i);
            // Rows made from an answer have the flag set, unlike those from
            // TreeRowBuilder::BuildDevice, which start with false.
            QVERIFY(ch->m_bFlag);
            QCOMPARE(ch->m_strName, QStringLiteral("c%1").arg(i));
            QCOMPARE(ch->m_strID, QStringLiteral("BARE"));
        }
        QVERIFY(!view->HasPendingChannelRequest(QStringLiteral("BARE")));
        bare.data(Qt::DecorationRole);
        QCOMPARE(host->channelRequests, 1);  // rows exist now: no further request
    }

    void answerWithTheSameCountLeavesTheRows() {
        const QModelIndex two = view->FindDevIndex(QStringLiteral("TWO"));
        // The node's address is kept to show that the row itself survives and is not rebuilt with
        // equal content.
        TreeItem* first = view->TreeModel()->getItem(view->TreeModel()->index(0, 0, two));
        const _DEVICE_NODE answer = reply("TWO", "x`'~0y`'~0");
        host->channelInfo = [&](TreeHost::ChannelInfoCallback cb, const char*, void* user) {
            answerFromLibraryThread(cb, 0, &answer, user);
            return 1;
        };
        view->UpdateDevChnnlInfo(QStringLiteral("TWO"));
        QTRY_VERIFY(!view->HasPendingChannelRequest(QStringLiteral("TWO")));
        QCOMPARE(view->TreeModel()->getItem(view->TreeModel()->index(0, 0, two)), first);
        // Still "a", not "x": with an equal count the new names are ignored as well.
        QCOMPARE(view->TreeModel()->index(0, 0, two).data().toString(), QStringLiteral("a"));
    }

    // Whether the two rows of TWO stay is decided by the channel count of the answer.
    void channelCountDecidesWhetherTheRowsStay_data() {
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("rows");
        // TWO has two rows and the answer reports two channels, so the third name is not even
        // looked at.
        QTest::newRow("count equals rows, three names") << QByteArray("x`'~0y`'~0z`'~0") << 2
                                                        << QStringList{"a", "b"};
        // The reported count 3 differs from the two rows and forces a rebuild, but the rows come
        // from the names: two, not three.
        QTest::newRow("count differs, two names") << QByteArray("x`'~0y`'~0") << 3
                                                  << QStringList{"x", "y"};
        // A differing count without names has nothing to build from, so the old rows stay.
        QTest::newRow("count without names") << QByteArray() << 3 << QStringList{"a", "b"};
    }
    void channelCountDecidesWhetherTheRowsStay() {
        QFETCH(QByteArray, names);
        QFETCH(int, count);
        QFETCH(QStringList, rows);
        const _DEVICE_NODE answer = reply("TWO", names, count);
        host->channelInfo = [&](TreeHost::ChannelInfoCallback cb, const char*, void* user) {
            answerFromLibraryThread(cb, 0, &answer, user);
            return 1;
        };
        view->UpdateDevChnnlInfo(QStringLiteral("TWO"));
        QTRY_VERIFY(!view->HasPendingChannelRequest(QStringLiteral("TWO")));
        const QModelIndex two = view->FindDevIndex(QStringLiteral("TWO"));
        QStringList shown;
        for (int r = 0; r < view->TreeModel()->rowCount(two); ++r)
            shown << view->TreeModel()->index(r, 0, two).data().toString();
        QCOMPARE(shown, rows);
    }

    void moreChannelsReplaceTheOldRowsAfterClosingTheirPreviews() {
        const _DEVICE_NODE answer = reply("TWO", "n0`'~0n1`'~0n2`'~0n3`'~0");
        host->channelInfo = [&](TreeHost::ChannelInfoCallback cb, const char*, void* user) {
            answerFromLibraryThread(cb, 0, &answer, user);
            return 1;
        };
        // Empties the list of recorded closings, so that the check below sees only those of this
        // update.
        host->takePreviews();
        view->UpdateDevChnnlInfo(QStringLiteral("TWO"));
        const QModelIndex two = view->FindDevIndex(QStringLiteral("TWO"));
        QTRY_COMPARE(view->TreeModel()->rowCount(two), 4);
        // Two closings for each of the two old rows. The two additional channels of the answer
        // cause none.
        QCOMPARE(host->takePreviews(), (QStringList{"1:TWO:0:0", "1:TWO:0:1", "1:TWO:1:0", "1:TWO:1:1"}));
        QCOMPARE(view->TreeModel()->index(3, 0, two).data().toString(), QStringLiteral("n3"));
        // The payload's name list follows the new rows; BuildDevice would otherwise make the old
        // rows from it again.
        QCOMPARE(PayloadOf(two.data(RolePayload))->m_listExtra.size(), 4);
        QVERIFY(view->FindDevIndex(QStringLiteral("ZSIB")).isValid());
        // The device's siblings and its place at the top level are unaffected by the exchange of
        // its children.
        QCOMPARE(view->TreeModel()->rowCount(), 3);
    }

    void refusedRequestShowsTheBanner() {
        // The host refuses to issue the request. The table must end with as many entries as
        // before, as no answer will ever come to remove one.
        host->issueResult = 0;
        const int before = RequestTable::Instance().Count();
        view->UpdateDevChnnlInfo(QStringLiteral("BARE"));
        QCOMPARE(RequestTable::Instance().Count(), before);
        QCOMPARE(host->notes.size(), 1);
        QVERIFY(host->notes.first().startsWith(QLatin1String("<font color='#ff0000' size='+1'>")));
        QVERIFY(host->notes.first().endsWith(QLatin1String("|2")));
        QVERIFY(!view->HasPendingChannelRequest(QStringLiteral("BARE")));
    }

    void failedAnswerChangesNothingAndTheNextPaintAsksAgain_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("withNames");
        // A failure result outweighs the names that come with it; in the second case success
        // without names is equally useless.
        QTest::newRow("failure") << -1 << true;
        QTest::newRow("no names") << 0 << false;
    }
    void failedAnswerChangesNothingAndTheNextPaintAsksAgain() {
        QFETCH(int, result);
        QFETCH(bool, withNames);
        const _DEVICE_NODE answer = reply("BARE", withNames ? "c0`'~0" : "");
        host->channelInfo = [&](TreeHost::ChannelInfoCallback cb, const char*, void* user) {
            answerFromLibraryThread(cb, result, &answer, user);
            return 1;
        };
        const QModelIndex bare = view->FindDevIndex(QStringLiteral("BARE"));
        bare.data(Qt::DecorationRole);
        QTRY_VERIFY(!view->HasPendingChannelRequest(QStringLiteral("BARE")));
        QCOMPARE(view->TreeModel()->rowCount(bare), 0);
        // The device still has no rows and no request is pending, so this second paint must ask
        // again, making two requests in all.
        bare.data(Qt::DecorationRole);
        QCOMPARE(host->channelRequests, 2);
        QTRY_VERIFY(!view->HasPendingChannelRequest(QStringLiteral("BARE")));
    }

    // The answer comes after the time-out: the banner says so and the late answer is dropped.
    void lateAnswerAfterTheTimeoutIsDropped() {
        const _DEVICE_NODE answer = reply("BARE", "late`'~0");
        // No answer function is installed, so the request stays open and the host keeps its
        // callback and user value for later.
        view->UpdateDevChnnlInfo(QStringLiteral("BARE"));
        QVERIFY(host->lastCallback);
        // The request times out after 5 s of real time.
        QTRY_VERIFY_WITH_TIMEOUT(host->notes.contains(QStringLiteral("更新超时|2")), 30000);
        QVERIFY(!view->HasPendingChannelRequest(QStringLiteral("BARE")));
        answerFromLibraryThread(host->lastCallback, 0, &answer, host->lastUser);
        // That nothing happens cannot be polled for. Running the event loop by hand gives a queued
        // delivery the chance to add rows before the count is checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(view->TreeModel()->rowCount(view->FindDevIndex(QStringLiteral("BARE"))), 0);
    }

    void answerForAViewThatIsGoneIsDropped() {
        view->UpdateDevChnnlInfo(QStringLiteral("BARE"));
        auto cb = host->lastCallback;
        void* user = host->lastUser;
        // Deleting the view has to withdraw its one open request, which is why the count falls by
        // exactly one below.
        const int pending = RequestTable::Instance().Count();
        delete tester;
        tester = nullptr;
        delete view;
        view = nullptr;
        host->mainTree = nullptr;
        QCOMPARE(RequestTable::Instance().Count(), pending - 1);
        const _DEVICE_NODE answer = reply("BARE", "c0`'~0");
        // The callback still arrives with its old user value. There is no view left to inspect;
        // the test passes if handling the answer does not touch the deleted one.
        answerFromLibraryThread(cb, 0, &answer, user);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private:
    TestTreeHost* host = nullptr;
    QDevTreeView* view = nullptr;
    // Checks the model's signals and indexes during every change and reports a violation as a
    // failure of the running test.
    QAbstractItemModelTester* tester = nullptr;
};

QTEST_MAIN(ChannelRefreshTest)
#include "ChannelRefreshTest.moc"
