// The play-request channel between the operator program and the player: the operator program's
// handoff writes a request into the shared memory, the player's thread takes it once and clears
// the segment.
#include "PlayerHandoff.h"
#include "QPICThread.h"
#include "testing/ChildProcessLifetime.h"

#include <QDir>
#include <QFile>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long a wait for something that must come may take; a wait ends as soon as it is there.
constexpr int kWaitMs = 30000;

// A key of its own per test process, so that parallel tests never share a segment.
QString Key(const char* what) { return QStringLiteral("BrisvaneRequestTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(what); }

// The times this process's thread of that name has given up the processor of its own accord, -1
// when there is no such thread. The request thread does so once a poll, in its sleep.
long Sleeps(const QString& threadName)
{
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || QString::fromLatin1(comm.readAll()).trimmed() != threadName)
            continue;
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                return line.mid(int(sizeof "voluntary_ctxt_switches:") - 1).trimmed().toLong();
    }
    return -1;
}

bool SegmentIsZero(const QString& key)
{
    QSharedMemory segment(key);
    if (!segment.attach(QSharedMemory::ReadOnly))
        return false;
    segment.lock();
    const auto* bytes = static_cast<const char*>(segment.constData());
    bool zero = true;
    for (qsizetype i = 0; i < segment.size(); ++i)
        zero = zero && bytes[i] == 0;
    segment.unlock();
    segment.detach();
    return zero;
}

// A child process makes the segment (leaving a request in it when given one), then is killed
// before it can detach: the segment stays, as after a crash of the operator program.
bool LeaveSegmentOfKilledProcess(const QString& key, const QByteArray& request)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    const pid_t starter = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        testing_support::EndWithStarter(starter);
        ::close(ready[0]);
        QSharedMemory segment(key);
        char made = 0;
        if (segment.create(PlayerHandoff::kSegmentSize, QSharedMemory::ReadWrite)) {
            std::memcpy(segment.data(), request.constData(), size_t(request.size()) + 1);
            made = 1;
        }
        (void)!::write(ready[1], &made, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char made = 0;
    const bool reported = ::read(ready[0], &made, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return reported && made == 1 && WIFSIGNALED(status);
}

} // namespace

class PlayRequestTest : public QObject
{
    Q_OBJECT
private slots:
    void aRequestIsTakenOnceAndTheSegmentCleared()
    {
        const QString key = Key("taken");
        PlayerHandoff handoff(key);
        QVERIFY(handoff.IsAttached());
        QPICThread thread(nullptr, key);
        QSignalSpy taken(&thread, &QPICThread::RecvMsgSignal);
        thread.start();
        QVERIFY(handoff.CallPlayer(QStringLiteral("NVR0001"), 3));
        QVERIFY(taken.wait(kWaitMs));
        QCOMPARE(taken.count(), 1);
        QCOMPARE(taken.first().first().toString(), QStringLiteral("NVR0001_3"));
        QVERIFY(SegmentIsZero(key));
        // The cleared segment gives nothing more: the thread has slept three more times, so a whole
        // poll has found it cleared.
        const long sleeps = Sleeps(QStringLiteral("QPICThread"));
        QVERIFY(sleeps >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(Sleeps(QStringLiteral("QPICThread")) >= sleeps + 3, kWaitMs);
        QCOMPARE(taken.count(), 1);
        QVERIFY(handoff.CallPlayer(QString::fromUtf8("设备_7"), 12));  // UTF-8 both ways; the parts are the page's
        QVERIFY(taken.wait(kWaitMs));
        QCOMPARE(taken.count(), 2);
        QCOMPARE(taken.last().first().toString(), QString::fromUtf8("设备_7_12"));
        thread.m_bStop = true;
        QVERIFY(thread.wait(kWaitMs));
    }

    void aRequestWrittenBeforeTheThreadAttachesIsTaken()
    {
        const QString key = Key("early");
        PlayerHandoff handoff(key);
        QVERIFY(handoff.CallPlayer(QStringLiteral("abc"), 1));
        QPICThread thread(nullptr, key);
        QSignalSpy taken(&thread, &QPICThread::RecvMsgSignal);
        thread.start();
        QVERIFY(taken.wait(kWaitMs));
        QCOMPARE(taken.first().first().toString(), QStringLiteral("abc_1"));
        thread.m_bStop = true;
        QVERIFY(thread.wait(kWaitMs));
    }

    void aSegmentLeftByAKilledProgramIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("leftOver");
        QTest::newRow("left empty") << QByteArray();
        QTest::newRow("left with a request") << QByteArray("OLD0001_5");
    }

    void aSegmentLeftByAKilledProgramIsTakenOver()
    {
        QFETCH(QByteArray, leftOver);
        const QString key = Key(leftOver.isEmpty() ? "killed-empty" : "killed-request");
        QVERIFY(LeaveSegmentOfKilledProcess(key, leftOver));
        PlayerHandoff handoff(key);
        QVERIFY(handoff.IsAttached());
        QVERIFY(SegmentIsZero(key));  // the dead program's request is not this run's
        QPICThread thread(nullptr, key);
        QSignalSpy taken(&thread, &QPICThread::RecvMsgSignal);
        thread.start();
        QVERIFY(handoff.CallPlayer(QStringLiteral("NVR0002"), 4));
        QVERIFY(taken.wait(kWaitMs));
        QCOMPARE(taken.count(), 1);
        QCOMPARE(taken.first().first().toString(), QStringLiteral("NVR0002_4"));
        thread.m_bStop = true;
        QVERIFY(thread.wait(kWaitMs));
    }

    void withoutASegmentTheThreadEndsAtOnce()
    {
        QPICThread thread(nullptr, Key("none"));
        thread.start();
        QVERIFY(thread.wait(kWaitMs));
    }
};

QTEST_MAIN(PlayRequestTest)
#include "PlayRequestTest.moc"
