// The row workers: the list filler that drains a page's queue and the delayed delete thread.
#include <QAbstractItemModelTester>
#include <QMutex>
#include <QQueue>
#include <QtTest>

#include <atomic>
#include <functional>
#include <mutex>

#include "CTreeItemAccountData.h"
#include "FetchDevListCacheThread.h"
#include "Ostrel/OstrelRecords.h"
#include "PendingRowSource.h"
#include "QDelayDeleteItemThread.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "ServerResultText.h"
#include "TestTreeHost.h"
#include "TreeItemRole.h"

namespace {

// Atomic because rows can be destroyed on a worker thread while the test polls the count on the
// GUI thread. A test that checks it sets it to 0 first.
std::atomic<int> payloadsDestroyed{0};
// Runs on the destroying thread just before the count goes up, while set.
std::mutex hookMutex;
// Read, called and replaced under hookMutex. That mutex is not recursive, so a hook must not
// destroy a CountedAccount itself.
std::function<void()> onPayloadDestroyed;

// Sets the hook while it lives; declared after what the hook reads, it goes first.
struct DestroyedHook {
    explicit DestroyedHook(std::function<void()> hook) {
        std::lock_guard<std::mutex> lock(hookMutex);
        onPayloadDestroyed = std::move(hook);
    }
    ~DestroyedHook() {
        // Taking the mutex waits for a hook call still running, so once this returns no thread can
        // be using the locals the hook captured.
        std::lock_guard<std::mutex> lock(hookMutex);
        onPayloadDestroyed = nullptr;
    }
};

class CountedAccount : public CTreeItemAccountData {
public:
    explicit CountedAccount(const QByteArray& id) : CTreeItemAccountData(make(id)) {}
    ~CountedAccount() override {
        {
            std::lock_guard<std::mutex> lock(hookMutex);
            if (onPayloadDestroyed)
                onPayloadDestroyed();
        }
        // Counted outside the lock and after the hook, so a hook that still reads 0 knows it runs
        // for the first payload.
        ++payloadsDestroyed;
    }

private:
    static const ADDNEWACCOUNTINFO* make(const QByteArray& id) {
        // The base constructor needs a finished record before this object has members of its own,
        // hence a static buffer. It is per thread because rows are made on the GUI thread and, for
        // endlessRows, in TakePendingRow. The next call on the same thread overwrites it.
        static thread_local ADDNEWACCOUNTINFO info;
        info = ADDNEWACCOUNTINFO{};
        // The record was zeroed just before, so an id shorter than the field stays NUL-terminated.
        // The length is not checked here: an id must fit in accountId.
        std::memcpy(info.accountId, id.constData(), size_t(id.size()));
        return &info;
    }
};

// A list page with a queue of prepared rows.
class ListPage : public QObject, public PendingRowSource {
    Q_OBJECT
public:
    explicit ListPage(QDevTreeView* view) : m_view(view) {}
    CtreeitemData* TakePendingRow(int) override {
        QMutexLocker lock(&m_lock);
        // The counter gives every made-up row an id of its own, more1, more2 and so on, so that
        // none is dropped as a duplicate. In this mode null is not returned.
        if (endlessRows) {
            QThread::msleep(1);
            // The rows never run out: only its owner's going ends the worker's pass.
            if (m_queue.isEmpty())
                return new CountedAccount("more" + QByteArray::number(++m_made));
        }
        // Null means that the queue has run dry. A row handed out is no longer in m_queue, so the
        // destructor does not delete it.
        return m_queue.isEmpty() ? nullptr : m_queue.dequeue();
    }
    QDevTreeView* PendingRowView(int) override { return m_view; }
    void Queue(CtreeitemData* p) {
        QMutexLocker lock(&m_lock);
        m_queue.enqueue(p);
    }
    ~ListPage() override {
        // The worker is a child; it must be gone before the queue it reads.
        qDeleteAll(findChildren<FetchDevListCacheThread*>());
        // Rows that no worker took still belong to the page.
        qDeleteAll(m_queue);
    }

public slots:
    void FetchDevListCacheCompletedSlot() { ++completions; }

public:
    int completions = 0;
    // A plain bool, so it is set before the worker starts and left alone afterwards.
    bool endlessRows = false;

private:
    QDevTreeView* m_view;
    // Guards m_queue and m_made between the thread that queues rows and the one that takes them.
    QMutex m_lock;
    int m_made = 0;
    QQueue<CtreeitemData*> m_queue;
};

QStringList seventeenHeaders() {
    QStringList h;
    for (int i = 0; i < 17; ++i)
        h << QString::number(i);
    return h;
}

}  // namespace

class WorkersTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so every one of
    // them gets a fresh host.
    void init() { host = new TestTreeHost; }
    void cleanup() { delete host; }

    void workerRowsAreInsertedOnTheGuiThreadInBatches() {
        QDevTreeView view;
        view.InitModel(false);
        view.ResetModel(seventeenHeaders(), true, true);
        // Checks the model's consistency at every change and reports a violation as a test
        // failure.
        QAbstractItemModelTester tester(view.TreeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        bool offGuiThread = false;
        int insertions = 0;
        // A direct connection runs the lambda on the emitting thread, which is what the check
        // needs. A queued one would run on this object's thread and find nothing wrong even if the
        // worker inserted rows itself.
        connect(view.TreeModel(), &QAbstractItemModel::rowsAboutToBeInserted, this,
                [&] {
                    ++insertions;
                    offGuiThread |= QThread::currentThread() != qApp->thread();
                },
                Qt::DirectConnection);
        // Declared after the view, so the page and its worker go first, while the view they fill
        // still exists.
        ListPage page(&view);
        payloadsDestroyed = 0;
        // Three full batches and a short one, which makes the 4 insertions checked below. The
        // extra 10 and the duplicate must fit in one batch, so this holds while BatchSize is above
        // 10.
        const int rows = 3 * FetchDevListCacheThread::BatchSize + 10;
        for (int i = 0; i < rows; ++i)
            page.Queue(new CountedAccount("user" + QByteArray::number(i)));
        // Ids are matched without regard to case, so USER7 repeats user7. The row count therefore
        // stays at rows and one payload is destroyed.
        page.Queue(new CountedAccount("USER7"));  // a duplicate, payloadsDestroyed on insertion
        auto* worker = new FetchDevListCacheThread(&page, 0);
        // Connected before start(), or a worker that finishes quickly could report before anyone
        // listens.
        ConnectFetchDevListCacheThreadDone(worker, &page, &ListPage::FetchDevListCacheCompletedSlot);
        worker->start();
        QTRY_COMPARE_WITH_TIMEOUT(page.completions, 1, 20000);
        // done() comes after the last batch: every row is there when the page hears of it.
        QCOMPARE(view.TreeModel()->rowCount(), rows);
        QVERIFY(!offGuiThread);
        QCOMPARE(insertions, 4);
        QCOMPARE(payloadsDestroyed.load(), 1);
        // The last row shows the last distinct id queued, so the short batch went in at the end
        // and the duplicate left no row behind.
        QCOMPARE(view.TreeModel()->index(rows - 1, 1).data().toString(), QStringLiteral("user%1").arg(rows - 1));
    }

    void emptyQueueAndForeignOwnersOnlyReportDone() {
        QDevTreeView view;
        view.InitModel(false);
        ListPage page(&view);
        auto* worker = new FetchDevListCacheThread(&page, 1);
        ConnectFetchDevListCacheThreadDone(worker, &page, &ListPage::FetchDevListCacheCompletedSlot);
        worker->start();
        QTRY_COMPARE_WITH_TIMEOUT(page.completions, 1, 20000);
        QCOMPARE(view.TreeModel()->rowCount(), 0);

        // A plain QObject is not a PendingRowSource, so this worker has nowhere to take rows from.
        // It must still emit done, or whoever waits for it would wait forever.
        QObject stranger;
        auto* other = new FetchDevListCacheThread(&stranger);
        QSignalSpy done(other, &FetchDevListCacheThread::done);
        other->start();
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
    }

    void ownerGoingAwayStopsTheWorkerFirst() {
        auto* view = new QDevTreeView;
        view->InitModel(false);
        view->ResetModel(seventeenHeaders(), true, true);
        auto* page = new ListPage(view);
        page->endlessRows = true;
        // Together with endlessRows this keeps the worker busy, so that the page is deleted in the
        // middle of a pass and not after it.
        for (int i = 0; i < 2000; ++i)
            page->Queue(new CountedAccount("u" + QByteArray::number(i)));
        auto* worker = new FetchDevListCacheThread(page, 0);
        worker->start();
        // Without this wait the page could be deleted before the thread has begun, and the test
        // would show nothing about stopping it.
        QTRY_VERIFY(worker->isRunning());
        delete page;  // waits for the worker; queued batches go with it
        delete view;
        // Runs the event loop with page and view gone: a batch still on its way to either of them
        // would be delivered here.
        QCoreApplication::processEvents();
    }

    void delayedDeleteCountsDown() {
        QTreeViewModel model(false);
        model.StartDelayDeleteThread();
        QDelayDeleteItemThread* thread = model.DelayDeleteThread();
        QVERIFY(thread);
        // A second start must keep the running thread and not replace it, as the next line checks.
        model.StartDelayDeleteThread();
        QCOMPARE(model.DelayDeleteThread(), thread);
        QTRY_VERIFY(thread->isRunning());

        payloadsDestroyed = 0;
        auto* soon = new TreeItem({}, QVariant::fromValue<CtreeitemData*>(new CountedAccount("a")), nullptr);
        auto* later = new TreeItem({}, QVariant::fromValue<CtreeitemData*>(new CountedAccount("b")), nullptr);
        // Read as the first node goes, on the thread's own pass: the other has passes to wait yet.
        std::atomic<int> pendingAsTheFirstWent{-1};
        const DestroyedHook hook([&pendingAsTheFirstWent, thread] {
            if (payloadsDestroyed == 0)
                pendingAsTheFirstWent = thread->PendingCount();
        });
        // The second argument is the number of passes to wait. The node with 0 goes first while
        // the one with 3 is still listed, so the hook reads a count of 1: the node being destroyed
        // has already left the list.
        thread->Add(soon, 0);
        thread->Add(later, 3);
        QTRY_COMPARE_WITH_TIMEOUT(payloadsDestroyed.load(), 1, 10000);
        QCOMPARE(pendingAsTheFirstWent.load(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(payloadsDestroyed.load(), 2, 30000);
        QCOMPARE(thread->PendingCount(), 0);
    }

    void destroyingTheModelStopsItsSleepingThread() {
        payloadsDestroyed = 0;
        auto* model = new QTreeViewModel(false);
        model->StartDelayDeleteThread();
        // A QPointer turns null when its object is deleted, which shows below that the thread went
        // with the model.
        QPointer<QDelayDeleteItemThread> thread = model->DelayDeleteThread();
        QTRY_VERIFY(thread->isRunning());
        // A wait of 100 passes keeps the node pending, so its payload can be destroyed in time
        // only by the model's end.
        thread->Add(new TreeItem({}, QVariant::fromValue<CtreeitemData*>(new CountedAccount("w")), nullptr), 100);
        delete model;
        QVERIFY(thread.isNull());
        QCOMPARE(payloadsDestroyed.load(), 1);  // the waiting node is not lost
    }

    void resultTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << 0 << "执行成功.";
        QTest::newRow("no such user") << 3 << "执行失败,用户不存在.";
        QTest::newRow("no right") << 14 << "操作失败, 权限不足.";
        QTest::newRow("distributed") << 15 << "执行失败,设备已经被分配.";
        QTest::newRow("no such device") << 17 << "执行失败,设备ID不存在.";
        QTest::newRow("not the owner") << 18 << "执行失败,用户不是这个设备的拥有者.";
        // A code without a text of its own gives the general failure text and the number; -1 and 6
        // both take this path.
        QTest::newRow("network") << -1 << "执行失败,errCode=-1";
        QTest::newRow("wrong password") << 6 << "执行失败,errCode=6";
    }
    void resultTexts() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(GetResultText(code), text);
    }

    void resultTextKeepsTheCodePartUntranslated() {
        class Upper : public QTranslator {
        public:
            // A QTranslator that has loaded no file counts as empty unless this says otherwise.
            bool isEmpty() const override { return false; }
            QString translate(const char* context, const char* source, const char*, int) const override {
                // The "!" marks each text that went through translation in the QUtilTool context.
                // A null string tells Qt that there is no translation here, so other contexts keep
                // their source text.
                return QLatin1String(context) == QLatin1String("QUtilTool") ? QString::fromUtf8(source) + "!" : QString();
            }
        } translator;
        QCoreApplication::installTranslator(&translator);
        // One "!" before ",errCode=6" shows that the code part is added after translation. Code 3
        // has two marks, since its prefix and its reason are translated separately; the comma
        // belongs to that prefix.
        QCOMPARE(GetResultText(6), QStringLiteral("执行失败!,errCode=6"));
        QCOMPARE(GetResultText(3), QStringLiteral("执行失败,!用户不存在.!"));
        QCoreApplication::removeTranslator(&translator);
    }

private:
    TestTreeHost* host = nullptr;
};

QTEST_MAIN(WorkersTest)
#include "WorkersTest.moc"
