#pragma once
#include "DownloadJob.h"
#include "platform/WinTypes.h"

#include <QDateTime>
#include <QList>
#include <QModelIndex>
#include <QMutex>
#include <QWidget>

#include <cstdint>

class DownloadWidget;
class QTimer;

// Runs the downloads planned in its own dialog: every 500 ms it takes the next waiting plan row
// whose device has no running download, asks the platform library for a replay of the row's span
// into the row's file (mode 2, no window), follows the replay's reports and hands start, progress,
// end and failure back to the dialog as status texts of the row. At most three downloads run at a
// time, and one per device. A widget that is never shown; its dialog owns it. GUI thread, except
// the platform callback.
class QDownloadMng : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxRunning = 3;
    static constexpr int kTickMs = 500;
    static constexpr int kStartLimitMs = 25000;

    explicit QDownloadMng(DownloadWidget* dialog);
    ~QDownloadMng() override;

    bool HasJob(QString devId);
    // Removes the jobs of that device, channel (from 1) and path; the index takes no part.
    void RemoveJob(QModelIndex index, QString path, QString devId, int channel);
    bool StartJob(const DownloadJob& job);
    int JobCount();
    QTimer* ScheduleTimer() const { return m_pTimer; }

    // The share of a download done when it writes the second nCurTimes of its start date's day:
    // within the first segment holding that time, (t - b) x floor(len x 100 / total) / len. -1
    // when no segment holds it. A segment or total of no length gives 0.
    static int64_t ProgressPercent(const QDateTime& start, unsigned nCurTimes, const DownloadSegments& segments,
                                   int64_t totalSeconds);
    // Seconds since 1970 of a "yyyy-MM-dd hh:mm:ss" text read as local time.
    static int64_t Seconds(const QString& text);

    static void CALLBACK StartRePlayCallback(int nResult, unsigned int nCurTimes, void* pUserData);

signals:
    void DownloadErrorSignal(QModelIndex index, QString strText);
    void StartRePlayCallbackSignal(int nResult, UINT nCurTimes, void* pUserData);
    void DownloadFinishedSignal(QModelIndex index);

public slots:
    void ScheduleTick();
    void CheckStartTimeout(uint64_t id);
    void StartRePlayCallbackSlot(int nResult, unsigned nCurTimes, void* pUserData);

private:
    void RemoveJobsOf(const QString& devId);

    DownloadWidget* m_pDialog;
    QMutex m_lock;  // guards m_jobs
    QTimer* m_pTimer = nullptr;
    QList<DownloadJob> m_jobs;
};
