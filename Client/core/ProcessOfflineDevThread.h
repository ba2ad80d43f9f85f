#pragma once
#include <QMap>
#include <QPair>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class QTimer;

// Merges pushed device states into the main window's status words every 300 ms, plays the online
// or offline sound of each cycle and, once the pushes calm down, asks for the tree headers to be
// refreshed. The object and its timer live on the GUI thread; run() is the worker.
class ProcessOfflineDevThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kCycleMs = 300;
    static constexpr int kPerDeviceMs = 10;

    explicit ProcessOfflineDevThread(QObject* parent = nullptr);
    ~ProcessOfflineDevThread() override;

    // Any thread. A later push for the same device replaces the earlier one.
    void PushDevStatus(const QString& devId, int status, int flags);

    // The stop flag; the worker's sleeps wake at once when it is set.
    void SetStop();
    bool IsStopping() const { return m_bStop.load(); }
    // The owner's stop protocol: flag, quit(), wait(500), and terminate() only as a last resort.
    void StopAndWait();

    // New word from the old word and one push: bit 0 from the status, bits 1-8 from the status with
    // the sub-system 1 arm pair from the flags, bits 9-63 kept.
    static quint64 MergeStatusWord(quint64 word, int status, int flags);

    // Plays a sound file; the sound player by default, replaced by tests.
    void SetSoundFunction(std::function<void(const QString&)> play) { m_playSound = std::move(play); }
    int PendingCount() const;

    // The thread of the login dialog, which the device-status push feeds; null when none.
    static ProcessOfflineDevThread* LoginThread();
    static void SetLoginThread(ProcessOfflineDevThread* thread);

signals:
    void SetDevStatusCallbackSignal(QString strDevID, int nResult);
    void UpdateTreeHeaderTextSignal();

public slots:
    void SetDevStatusCallbackSlot(QString strDevID, int nResult);
    void UpdateDevTreeDataSlot();

protected:
    void run() override;

private:
    // Sleeps up to ms, less when the stop flag is set meanwhile; true when stopping.
    bool SleepUnlessStopped(int ms);
    void PlayCycleSound(int status);

    std::atomic<bool> m_bStop{false};
    QTimer* m_pDebounceTimer;
    uint32_t m_nLastSignalTick = 0;
    mutable std::mutex m_pendingLock;
    QMap<QString, QPair<int, int>> m_pending;
    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
    std::function<void(const QString&)> m_playSound;
};
