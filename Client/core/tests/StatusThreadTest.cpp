// The device-status merge of the login pushes: the word rule, the batching per cycle, the sound of
// a cycle and a stop that never needs terminate().
#include "ClientClock.h"
#include "ClientPaths.h"
#include "FakeMainWindow.h"
#include "LoginPushCallbacks.h"
#include "ProcessOfflineDevThread.h"
#include "TestFolder.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cstring>

// A FakeMainWindow only has to exist for the worker and the callbacks to find it; no test hands it
// to them. The worker tests queue pushes, let one cycle run, and then look at the merged words,
// the signal and the sound. The worker fills the sound list from its own thread, so that list is
// read only after the thread has ended.
class StatusThreadTest : public QObject {
    Q_OBJECT

private:
    // Replaces real playback: the sound function appends file names on the worker's side and the
    // test reads them on its own, hence the mutex.
    struct Sounds {
        QMutex mutex;
        QStringList played;
        // Copies the list under the lock and leaves it filled.
        QStringList Take() {
            QMutexLocker lock(&mutex);
            return played;
        }
    };

    // Writes both switches and both paths. The files need not exist, because the tests replace the
    // function that would play them.
    static void EnableSounds(const TestFolder& folder, bool online, bool offline) {
        QSettings option(folder.file("Option.ini"), QSettings::IniFormat);
        option.setValue("Others/strOnlineSoundEnable", online);
        option.setValue("Others/strOfflineSoundEnable", offline);
        option.setValue("Others/strOnlineSound", "/sounds/on.wav");
        option.setValue("Others/strOfflineSound", "/sounds/off.wav");
    }

    // Room for a loaded machine; the waits end with their event.
    static constexpr int kTimeoutMs = 30000;

    uint32_t m_tick = 0;  // the clock the debounce reads

    // Ends the worker once the cycle it signalled is over: the signal comes before the cycle's
    // sound, and a stopped worker plays none after it.
    static bool FinishCycle(ProcessOfflineDevThread& thread) {
        thread.SetStop();
        return thread.wait(kTimeoutMs);
    }

private slots:
    // Runs after a failed test too, so a clock source that captured the test object is never left
    // installed.
    void cleanup() { ClientClock::SetTickSourceForTesting({}); }

    // The low nine bits are replaced by those of the status and the higher bits are kept. Flags 3
    // then sets bit 1 and flags 2 sets bit 2, while 0 and 1 set neither. Example: 0x403 loses its
    // low bits and becomes 0x400, status 0 adds nothing, and flags 2 adds 4, giving 0x404.
    void mergeRule_data() {
        QTest::addColumn<quint64>("word");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("flags");
        QTest::addColumn<quint64>("expected");
        QTest::newRow("online, armed away, channel 0 previewed") << quint64(0x400) << 1 << 3 << quint64(0x403);
        QTest::newRow("offline, armed at home") << quint64(0x403) << 0 << 2 << quint64(0x404);
        QTest::newRow("flags 1 clear the pair") << quint64(0x407) << 1 << 1 << quint64(0x401);
        QTest::newRow("flags 0 clear the pair") << quint64(0x405) << 1 << 0 << quint64(0x401);
        QTest::newRow("status bits 1-8 pass through") << quint64(0) << 0x1FE << 0 << quint64(0x1FE);
        // Of 0xFFFF only 0x1FF gets through, and bit 42 of the old word survives.
        QTest::newRow("status bits above 8 never leak") << quint64(1ull << 42) << 0xFFFF << 0
                                                        << quint64((1ull << 42) | 0x1FF);
        QTest::newRow("bits 9-63 kept") << ~quint64(0) << 0 << 0 << (~quint64(0) & ~quint64(0x1FF));
    }
    void mergeRule() {
        QFETCH(quint64, word);
        QFETCH(int, status);
        QFETCH(int, flags);
        QFETCH(quint64, expected);
        QCOMPARE(ProcessOfflineDevThread::MergeStatusWord(word, status, flags), expected);
    }

    // A cycle plays at most one sound, that of the device it reports. This is B, which went
    // offline, so enabling only the online sound gives silence even though A came online in the
    // same cycle.
    void cycleMergesLastPushPerDeviceAndPlaysItsSound_data() {
        QTest::addColumn<bool>("onlineEnabled");
        QTest::addColumn<bool>("offlineEnabled");
        QTest::addColumn<QStringList>("expectedSounds");
        QTest::newRow("both enabled: the last device is offline") << true << true << QStringList{"/sounds/off.wav"};
        QTest::newRow("only the online sound enabled") << true << false << QStringList();
        QTest::newRow("no enable keys") << false << false << QStringList();
    }
    void cycleMergesLastPushPerDeviceAndPlaysItsSound() {
        QFETCH(bool, onlineEnabled);
        QFETCH(bool, offlineEnabled);
        QFETCH(QStringList, expectedSounds);
        TestFolder folder;
        // The last row writes no Option.ini at all, so it also checks that sounds are off by
        // default.
        if (onlineEnabled || offlineEnabled) EnableSounds(folder, onlineEnabled, offlineEnabled);
        FakeMainWindow main;
        // The words must exist beforehand, because the merge updates known devices and creates
        // none.
        main.SetWord("A", 0x400);
        main.SetWord("B", 0x403);
        Sounds sounds;
        ProcessOfflineDevThread thread;
        thread.SetSoundFunction([&sounds](const QString& file) {
            QMutexLocker lock(&sounds.mutex);
            sounds.played << file;
        });
        QSignalSpy signalled(&thread, &ProcessOfflineDevThread::SetDevStatusCallbackSignal);
        // Queued before the worker starts, so all four land in one cycle.
        thread.PushDevStatus("B", 1, 3);
        thread.PushDevStatus("A", 1, 3);
        thread.PushDevStatus("B", 0, 2);  // replaces the first push for B
        thread.PushDevStatus("", 1, 1);   // not queued
        // Four pushes leave two entries: the second push for B replaced the first, and the empty
        // id was refused.
        QCOMPARE(thread.PendingCount(), 2);
        thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(signalled.count(), 1, kTimeoutMs);
        // The signal follows the merging, so the words are final here. A goes from 0x400 to 0x403,
        // and B from 0x403 to 0x404 by its second push alone.
        QCOMPARE(main.Word("A"), quint64(0x403));
        QCOMPARE(main.Word("B"), quint64(0x404));
        QCOMPARE(signalled.at(0).at(0).toString(), QString("B"));
        QCOMPARE(signalled.at(0).at(1).toInt(), 0);
        QVERIFY(FinishCycle(thread));
        // Counted again after the worker has ended: two merged devices still gave one signal.
        QCOMPARE(signalled.count(), 1);
        QCOMPARE(sounds.Take(), expectedSounds);
        thread.StopAndWait();
        QVERIFY(thread.isFinished());
    }

    // A device missing from the main window has no word to change, but its push is still announced
    // and heard. The worker is started before the push, so this also covers a push to a worker
    // already running.
    void unknownDeviceStillCountsForSignalAndSound() {
        TestFolder folder;
        EnableSounds(folder, true, true);
        FakeMainWindow main;
        Sounds sounds;
        ProcessOfflineDevThread thread;
        thread.SetSoundFunction([&sounds](const QString& file) {
            QMutexLocker lock(&sounds.mutex);
            sounds.played << file;
        });
        QSignalSpy signalled(&thread, &ProcessOfflineDevThread::SetDevStatusCallbackSignal);
        thread.start();
        thread.PushDevStatus("NOPE", 1, 0);
        QTRY_COMPARE_WITH_TIMEOUT(signalled.count(), 1, kTimeoutMs);
        QVERIFY(main.words.isEmpty());  // no word is ever created by the merge
        QVERIFY(FinishCycle(thread));
        QCOMPARE(sounds.Take(), QStringList{"/sounds/on.wav"});
        thread.StopAndWait();
    }

    void stopEndsTheWorkerWithoutTerminate() {
        FakeMainWindow main;
        ProcessOfflineDevThread thread;
        thread.SetSoundFunction([](const QString&) {});
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(thread.isRunning(), kTimeoutMs);
        // The worker sleeps 300 ms per cycle; a stop wakes it at once.
        QElapsedTimer clock;
        clock.start();
        thread.SetStop();
        // The five seconds only bound a failing test; wait() returns false if the worker has not
        // ended by then.
        QVERIFY(thread.wait(5000));
        QVERIFY(thread.isFinished());
    }

    // A stop in the middle of a cycle skips the devices not yet merged, but the part already done
    // is still signalled and sounded. Otherwise A's word would have changed without anyone being
    // told.
    void stopDuringACycleStillSignalsAndSoundsThatCycle() {
        TestFolder folder;
        EnableSounds(folder, true, true);
        // The stop arrives while the first device of the cycle is being merged.
        struct StoppingMainWindow : FakeMainWindow {
            ProcessOfflineDevThread* thread = nullptr;
            // Called by the worker during its cycle. The base class merges first, so A's new word
            // is stored before the stop is set.
            bool MergeDeviceStatus(const QString& devId, const std::function<quint64(quint64)>& merge) override {
                const bool known = FakeMainWindow::MergeDeviceStatus(devId, merge);
                if (devId == "A") thread->SetStop();
                return known;
            }
        } main;
        main.SetWord("A", 0x400);
        main.SetWord("B", 0x400);
        main.SetWord("C", 0x400);
        Sounds sounds;
        ProcessOfflineDevThread thread;
        // Must be set before start(), since the worker's first merge already uses the pointer.
        main.thread = &thread;
        thread.SetSoundFunction([&sounds](const QString& file) {
            QMutexLocker lock(&sounds.mutex);
            sounds.played << file;
        });
        QSignalSpy signalled(&thread, &ProcessOfflineDevThread::SetDevStatusCallbackSignal);
        // Pushed in reverse: A comes last here yet is merged first, which is why B and C are the
        // ones left untouched.
        thread.PushDevStatus("C", 0, 0);
        thread.PushDevStatus("B", 0, 0);
        thread.PushDevStatus("A", 1, 3);
        thread.start();
        // The test never calls SetStop itself; the worker ends through the stop set during its own
        // merge.
        QVERIFY(thread.wait(kTimeoutMs));
        QCOMPARE(main.Word("A"), quint64(0x403));
        QCOMPARE(main.Word("B"), quint64(0x400));  // the cycle ended after A
        QCOMPARE(main.Word("C"), quint64(0x400));
        QTRY_COMPARE_WITH_TIMEOUT(signalled.count(), 1, kTimeoutMs);
        QCOMPARE(signalled.at(0).at(0).toString(), QString("A"));
        QCOMPARE(signalled.at(0).at(1).toInt(), 1);
        QCOMPARE(sounds.Take(), QStringList{"/sounds/on.wav"});
    }

    // A push is queued only if a main window exists, it is not closing, and a login thread is set.
    // Each of the three failing rows breaks just one of these conditions.
    void devStatusPushesReachTheThreadOnlyWhileTheMainWindowIsOpen_data() {
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("loginThread");
        QTest::addColumn<int>("queued");
        QTest::newRow("main window open") << true << false << true << 1;
        QTest::newRow("main window closing") << true << true << true << 0;
        QTest::newRow("no main window yet") << false << false << true << 0;
        QTest::newRow("no status thread") << true << false << false << 0;
    }
    void devStatusPushesReachTheThreadOnlyWhileTheMainWindowIsOpen() {
        QFETCH(bool, mainWindow);
        QFETCH(bool, closing);
        QFETCH(bool, loginThread);
        QFETCH(int, queued);
        std::unique_ptr<FakeMainWindow> main;
        if (mainWindow) {
            main = std::make_unique<FakeMainWindow>();
            main->closing = closing;
        }
        ProcessOfflineDevThread thread;  // not started: what is queued stays queued
        ProcessOfflineDevThread::SetLoginThread(loginThread ? &thread : nullptr);
        char id[] = "NVR0001";
        OnDevStatusCallback(id, nullptr, 1, 3);
        QCOMPARE(thread.PendingCount(), queued);
        // The pointer is static and the thread lives on this test's stack, so it is cleared before
        // the thread goes away.
        ProcessOfflineDevThread::SetLoginThread(nullptr);
    }

    // Signals in a row ask for one refresh, at the first turn of the debounce timer a second or
    // more after the last of them; the timer then stops until the next signal.
    void headerRefreshComesOnceAfterTheQuietPeriod() {
        // The signals come at ticks 5000 and 5400. At 6399 the first is 1399 ms old but the second
        // only 999 ms, so nothing may happen yet, which shows that the last signal counts. At 6400
        // the full second has passed.
        m_tick = 5000;
        ClientClock::SetTickSourceForTesting([this] { return m_tick; });
        ProcessOfflineDevThread thread;
        // The timer is a child of the thread object and is found by its type. It turns in real
        // time in the test's event loop, while the quiet period is measured on the fake clock; the
        // worker itself is never started.
        auto* debounce = thread.findChild<QTimer*>();
        QVERIFY(debounce);
        QSignalSpy refreshed(&thread, &ProcessOfflineDevThread::UpdateTreeHeaderTextSignal);
        QSignalSpy turns(debounce, &QTimer::timeout);  // counted after the thread's own slot ran
        thread.SetDevStatusCallbackSlot("A", 1);
        m_tick += 400;
        thread.SetDevStatusCallbackSlot("B", 0);
        m_tick += 999;
        // Waits for a real turn of the timer, as a refresh count of 0 would prove nothing if the
        // timer had not fired yet.
        QTRY_VERIFY_WITH_TIMEOUT(turns.count() >= 1, kTimeoutMs);
        QCOMPARE(refreshed.count(), 0);  // 999 ms after the last signal: still too soon
        QVERIFY(debounce->isActive());
        m_tick += 1;
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, kTimeoutMs);
        QVERIFY(!debounce->isActive());  // no second refresh without a new signal
    }

    // The first two alarms must be dropped, one because the window does not accept alarms yet and
    // one for its device id. The third must arrive as a copy, since the caller's struct belongs to
    // the caller.
    void pushCallbacksFilterAndCopy() {
        FakeMainWindow main;
        main.acceptsAlarms = false;
        _ALARM_INFO alarm;
        // Clears the padding between the fields as well, so that the memcmp over the whole struct
        // below compares defined bytes.
        std::memset(&alarm, 0, sizeof alarm);
        std::strcpy(alarm.szDevId, "NVR0001");
        OnAlarmInfoCallback(&alarm);
        QCOMPARE(main.AlarmCount(), 0);  // before rights and lists: dropped
        main.acceptsAlarms = true;
        std::strcpy(alarm.szDevId, kCheckerDeviceId);
        OnAlarmInfoCallback(&alarm);
        QCOMPARE(main.AlarmCount(), 0);  // the platform's line check
        std::strcpy(alarm.szDevId, "NVR0001");
        alarm.szEventText[0] = 'x';
        OnAlarmInfoCallback(&alarm);
        QCOMPARE(main.AlarmCount(), 1);
        // A different address shows that the window holds its own copy, and the comparison after
        // it shows that the copy is complete.
        QVERIFY(main.alarms[0].get() != &alarm);
        QCOMPARE(std::memcmp(main.alarms[0].get(), &alarm, sizeof alarm), 0);

        _ALARMHOST_STATUS_INFO status;
        std::memset(&status, 0, sizeof status);
        // A value other than zero, so that a freshly zeroed struct could not pass for a copy.
        status.nSubSystem1State = 3;
        OnAlarmHostStatusCallback(&status);
        QCOMPARE(main.HostStatusCount(), 1);
        QCOMPARE(std::memcmp(main.hostStatuses[0].get(), &status, sizeof status), 0);
    }

    void pushesBeforeTheMainWindowAreDropped() {
        // States the precondition: no FakeMainWindow exists here, and those of earlier tests must
        // have cleared the link when they were destroyed.
        QVERIFY(g_pMainWindowLink == nullptr);
        _ALARMHOST_STATUS_INFO status{};
        OnAlarmHostStatusCallback(&status);  // no main window: nothing to hand it to, and no crash
        char id[] = "NVR0001";
        OnDevStatusCallback(id, nullptr, 1, 3);
    }
};

QTEST_MAIN(StatusThreadTest)
#include "StatusThreadTest.moc"
