/*
 * Collects device states pushed from other threads, merges them into the main window's status
 * words on a worker, and debounces the tree header refresh with a timer. PushDevStatus keeps the
 * last state per device in m_pending; run swaps that map out, merges it entry by entry, then emits
 * one signal and may play one sound per batch. SetDevStatusCallbackSlot restarts the timer, whose
 * slot asks for the refresh once those calls have paused.
 */
#include "ProcessOfflineDevThread.h"

#include "MainWindowLink.h"
#include "OptionIni.h"
#include "SoundPlayer.h"

#include "ClientClock.h"

#include <QDebug>
#include <QTimer>

#include <chrono>

namespace {
std::atomic<ProcessOfflineDevThread*> g_loginThread{nullptr};
} // namespace

ProcessOfflineDevThread* ProcessOfflineDevThread::LoginThread() { return g_loginThread.load(); }

void ProcessOfflineDevThread::SetLoginThread(ProcessOfflineDevThread* thread) { g_loginThread = thread; }

ProcessOfflineDevThread::ProcessOfflineDevThread(QObject* parent)
    : QThread(parent), m_pDebounceTimer(new QTimer(this)), m_playSound(&SoundPlayer::PlayAsync) {
    connect(m_pDebounceTimer, &QTimer::timeout, this, &ProcessOfflineDevThread::UpdateDevTreeDataSlot);
}

ProcessOfflineDevThread::~ProcessOfflineDevThread() {
    ProcessOfflineDevThread* self = this;
    // Clears the published pointer only if it still names this object, so another thread's
    // registration survives.
    g_loginThread.compare_exchange_strong(self, nullptr);
    if (isRunning()) StopAndWait();
}

void ProcessOfflineDevThread::PushDevStatus(const QString& devId, int status, int flags) {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    if (devId.isEmpty()) {
        qDebug() << "strDevID is empty!!!!!!!";
        return;
    }
    m_pending[devId] = qMakePair(status, flags);
}

int ProcessOfflineDevThread::PendingCount() const {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    return m_pending.size();
}

void ProcessOfflineDevThread::SetStop() {
    {
        // Setting the flag under the sleep mutex keeps the wake from falling between the worker's
        // test and its wait, which would cost a full sleep.
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_bStop = true;
    }
    m_wake.notify_all();
}

void ProcessOfflineDevThread::StopAndWait() {
    SetStop();
    quit();
    if (!wait(500)) {
        // The worker only ever blocks in its interruptible sleeps or for one device's merge, so
        // this is reached only when the main window's status mutex is stuck elsewhere.
        terminate();
        wait();
    }
}

// Flags 3 give the pair value 2, flags 2 give 4, and flags with bit 1 clear add nothing. For
// example, word 0x200 with status 1 and flags 3 merges to 3 and returns 0x203.
quint64 ProcessOfflineDevThread::MergeStatusWord(quint64 word, int status, int flags) {
    quint64 pair = 0;
    if ((flags & 3) == 3)
        pair = 1u << 1;
    else if (flags & 2)
        pair = 1u << 2;
    const quint64 merged = static_cast<quint32>(status) | pair;
    constexpr quint64 kLowBits = 0x1FF;  // bit 0 online, bits 1-8 arm pairs
    return (word & ~kLowBits) | (merged & kLowBits);
}

bool ProcessOfflineDevThread::SleepUnlessStopped(int ms) {
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    // The predicate ignores spurious wakes and returns true at once when the flag is already set.
    return m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bStop.load(); });
}

void ProcessOfflineDevThread::run() {
    while (!m_bStop) {
        QMap<QString, QPair<int, int>> batch;
        {
            std::lock_guard<std::mutex> lock(m_pendingLock);
            // The swap keeps the lock short; pushes that arrive during the merge go into the next
            // batch.
            batch.swap(m_pending);
        }
        QString lastId;
        int lastStatus = 0;
        for (auto it = batch.cbegin(); it != batch.cend(); ++it) {
            lastId = it.key();
            lastStatus = it.value().first;
            const int status = it.value().first;
            const int flags = it.value().second;
            MainWindowLink* link = g_pMainWindowLink;
            const bool known = link && link->MergeDeviceStatus(it.key(), [status, flags](quint64 word) {
                return MergeStatusWord(word, status, flags);
            });
            if (!known) qDebug() << "i.key() = " << it.key();
            // A stop drops the rest of the batch, but the signal and sound below still go out for
            // the last device handled.
            if (m_bStop || SleepUnlessStopped(kPerDeviceMs)) break;
        }
        if (!batch.isEmpty()) {
            // QMap iterates in key order, so after a full pass this is the device with the
            // greatest id, not the latest push.
            emit SetDevStatusCallbackSignal(lastId, lastStatus);
            PlayCycleSound(lastStatus);
        }
        if (SleepUnlessStopped(kCycleMs)) return;
    }
}

void ProcessOfflineDevThread::PlayCycleSound(int status) {
    const bool online = status != 0;
    const QString enableKey = online ? "Others/strOnlineSoundEnable" : "Others/strOfflineSoundEnable";
    if (!OptionIni::Value(enableKey, false).toBool()) return;
    const QString file = OptionIni::Value(online ? "Others/strOnlineSound" : "Others/strOfflineSound").toString();
    if (m_playSound) m_playSound(file);
}

void ProcessOfflineDevThread::SetDevStatusCallbackSlot(QString, int) {
    m_pDebounceTimer->start(500);
    m_nLastSignalTick = ClientClock::Tick();
}

void ProcessOfflineDevThread::UpdateDevTreeDataSlot() {
    const uint32_t now = ClientClock::Tick();
    // With millisecond ticks and the last signal at 0, the timeout at 500 returns here and the one
    // at about 1000 goes on to emit and stop the repeating timer. The unsigned difference stays
    // right when the tick wraps past zero.
    if (now - m_nLastSignalTick < 1000) return;
    m_nLastSignalTick = now;
    emit UpdateTreeHeaderTextSignal();
    m_pDebounceTimer->stop();
}
