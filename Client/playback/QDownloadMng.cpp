/*
 * Turns waiting plan rows into downloads that the platform library runs, and turns the library's
 * reports into status texts for those rows. A timer tick takes one job from the dialog; StartJob
 * registers a request and passes its id to the library as the user value. Each report brings that
 * id back through the static callback, which posts to the GUI thread, where the slot looks the
 * request up and emits the text. The request table decides whether a download is still alive, so a
 * late report for a removed id is dropped. m_jobs only counts what is running, and its entry has
 * to go whenever a request ends.
 */
#include "QDownloadMng.h"

#include "DownloadWidget.h"
#include "PlayBackPage.h"

#include "ClientClock.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "Ostrel/Ostrel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMessageBox>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("QDownloadMng", text); }

// For the stop calls of the destructor: their result must not reach an object that is being
// destroyed.
void CALLBACK IgnoreResult(int, void*) {}

} // namespace

QDownloadMng::QDownloadMng(DownloadWidget* dialog) : QWidget(nullptr), m_pDialog(dialog)
{
    connect(this, &QDownloadMng::StartRePlayCallbackSignal, this, &QDownloadMng::StartRePlayCallbackSlot,
            Qt::QueuedConnection);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &QDownloadMng::ScheduleTick);
    m_pTimer->start(kTickMs);
}

QDownloadMng::~QDownloadMng()
{
    // Downloads still running report to nobody from here on.
    QList<DownloadJob> jobs;
    {
        // The list is emptied under the lock but worked through outside it, so the lock is not
        // held during calls into the library.
        QMutexLocker locker(&m_lock);
        jobs.swap(m_jobs);
    }
    for (const DownloadJob& job : jobs) {
        const QModelIndex row = job.row;
        const uint64_t id = row.isValid() ? row.data(DownloadRoleRequest).toULongLong() : 0;
        if (auto* request = qobject_cast<QPlaybackSendBuffer*>(FindRequest(id, true))) {
            // A named array, because the pointer from constData() has to stay valid during the
            // call.
            const QByteArray devId = request->m_strDevID.toUtf8();
            OSTREL_StopRePlay(&IgnoreResult, devId.constData(), request->m_nChannel, nullptr);
            delete request;
        }
    }
}

int64_t QDownloadMng::Seconds(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).toMSecsSinceEpoch() / 1000;
}

// Compares the device alone: a job on one channel also counts for the other channels of that
// device.
bool QDownloadMng::HasJob(QString devId)
{
    QMutexLocker locker(&m_lock);
    for (const DownloadJob& job : m_jobs)
        if (job.devId == devId)
            return true;
    return false;
}

int QDownloadMng::JobCount()
{
    QMutexLocker locker(&m_lock);
    return m_jobs.size();
}

void QDownloadMng::RemoveJob(QModelIndex, QString path, QString devId, int channel)
{
    QMutexLocker locker(&m_lock);
    m_jobs.removeIf([&](const DownloadJob& job) {
        return job.devId == devId && job.channel == channel && job.path == path;
    });
}

void QDownloadMng::RemoveJobsOf(const QString& devId)
{
    QMutexLocker locker(&m_lock);
    m_jobs.removeIf([&](const DownloadJob& job) { return job.devId == devId; });
}

void QDownloadMng::ScheduleTick()
{
    // JobCount() takes m_lock itself and has released it by the time the lock is taken below;
    // QMutex is not recursive, so the two must not be nested.
    if (JobCount() >= kMaxRunning || !m_pDialog)
        return;
    DownloadJob job;
    // One job per tick, so three free places take three ticks, about 1.5 s, to fill.
    if (m_pDialog->TakePendingJobs(&job, 1) != 1)
        return;
    // A job is counted only once its replay was issued; a failed start takes up no place.
    if (StartJob(job)) {
        QMutexLocker locker(&m_lock);
        m_jobs.append(job);
    }
}

// Returns true only when the library accepted the replay. On each failure after registration the
// request is taken out of the table and deleted again, so nothing is left for a report to find.
bool QDownloadMng::StartJob(const DownloadJob& job)
{
    const QModelIndex row = job.row;
    if (!row.isValid())
        return false;
    const DownloadSegmentsPtr segments = row.data(DownloadRoleSegments).value<DownloadSegmentsPtr>();
    if (!segments || segments->empty())
        return false;
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime begin = QDateTime::fromString(segments->front().first, format);
    const QDateTime end = QDateTime::fromString(segments->back().second, format);
    _REPLAYDATE date{uint16_t(begin.date().year()), uint8_t(begin.date().month()), uint8_t(begin.date().day())};
    _REPLAY_TIME time{uint16_t(begin.time().hour()), uint8_t(begin.time().minute()), uint8_t(begin.time().second())};

    auto* request = new QPlaybackSendBuffer(this, &begin);
    // Registered before the library is called, since the id is the user value and a report that
    // finds no request is ignored.
    const uint64_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    request->m_index = row;
    request->m_pSegments = segments;
    request->m_strDevID = job.devId;
    // Jobs count channels from 1, the library from 0.
    request->m_nChannel = job.channel - 1;
    int64_t total = 0;
    // Gaps between segments are left out here, but not from the duration below. Segments
    // 10:00-10:10 and 10:20-10:30 give a total of 1200 s and a duration of 1800 s.
    for (const auto& pair : *segments)
        total += Seconds(pair.second) - Seconds(pair.first);
    request->m_nTotalSeconds = total;

    if (!job.path.isEmpty()) {
        const QString folder = job.path.left(job.path.lastIndexOf(QLatin1Char('/')));
        if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
            QMessageBox::warning(nullptr, Tr("警告"), QStringLiteral("%1: %2").arg(Tr("创建目录失败"), folder),
                                 QMessageBox::Ok);
            RemoveRequest(id);
            delete request;
            return false;
        }
    }
    const int duration = int(Seconds(segments->back().second) - Seconds(segments->front().first));
    const QByteArray devId = job.devId.toUtf8();
    // Not const, because the library takes the file path through a writable pointer.
    QByteArray path = job.path.toLocal8Bit();
    const int issued = OSTREL_StartRePlay(&QDownloadMng::StartRePlayCallback, devId.constData(), job.channel - 1,
                                          &date, &time, duration, ReplayDownload, nullptr, path.data(),
                                          reinterpret_cast<void*>(uintptr_t(id)));
    if (issued == 0) {
        RemoveRequest(id);
        delete request;
        return false;
    }
    // The destructor finds a running request through this id in the row. The cast is needed
    // because an index hands out its model as const.
    if (auto* model = const_cast<QAbstractItemModel*>(row.model()))
        model->setData(row, QVariant::fromValue<qulonglong>(id), DownloadRoleRequest);
    request->m_strFileName = job.path;
    // Captures the id, not the pointer, so the check can tell that the request has already ended.
    connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { CheckStartTimeout(id); });
    request->m_nStartTick = ClientClock::Tick();
    // Looks every 100 ms for a start that is overdue; the first report of whatever kind stops this
    // timer.
    request->m_pTimer->start(100);
    qDebug().noquote() << "threadid: " << QThread::currentThreadId() << "时长:" << duration;
    return true;
}

void QDownloadMng::CheckStartTimeout(uint64_t id)
{
    auto* request = qobject_cast<QPlaybackSendBuffer*>(FindRequest(id, false));
    if (!request || ClientClock::Tick() - request->m_nStartTick <= uint32_t(kStartLimitMs))
        return;
    // This runs inside the timeout signal of the request's own timer, which is why the request is
    // deleted later and not here. Taking it out of the table first makes later reports for the id
    // go nowhere.
    request->m_pTimer->stop();
    RemoveRequest(id);
    RemoveJobsOf(request->m_strDevID);
    // No stop and no change to the row: the library keeps one replay per device channel, whoever
    // started it, so a stop here would end the playback page's replay of that channel.
    request->deleteLater();
}

void QDownloadMng::StartRePlayCallback(int nResult, unsigned int nCurTimes, void* pUserData)
{
    qDebug() << "nResult:" << nResult << "nCurTimes:" << nCurTimes << "pUserData:" << pUserData;
    const auto id = uint64_t(reinterpret_cast<uintptr_t>(pUserData));
    // Spares the GUI thread reports for requests that have already ended.
    if (!FindRequest(id, false))
        return;
    // Only numbers cross; the request is looked up again on the GUI thread, where it may have
    // ended meanwhile.
    PostToGuiThread([=] {
        auto* request = qobject_cast<QPlaybackSendBuffer*>(FindRequest(id, false));
        if (auto* owner = request ? qobject_cast<QDownloadMng*>(request->m_pOwner) : nullptr)
            owner->StartRePlayCallbackSlot(nResult, nCurTimes, pUserData);
    });
}

int64_t QDownloadMng::ProgressPercent(const QDateTime& start, unsigned nCurTimes, const DownloadSegments& segments,
                                      int64_t totalSeconds)
{
    // Reports count seconds from midnight of the start date: 36300 stands for 10:05:00.
    const int64_t t = QDateTime(start.date(), QTime(0, 0)).addSecs(nCurTimes).toMSecsSinceEpoch() / 1000;
    for (const auto& pair : segments) {
        const int64_t b = Seconds(pair.first);
        const int64_t e = Seconds(pair.second);
        // Both ends belong to the segment, so its last second yields the segment's full share.
        if (b <= t && t <= e) {
            const int64_t len = e - b;
            if (len <= 0 || totalSeconds <= 0)
                return 0;
            // With a segment 10:00-10:10 and a total of 1200 s the share is 600 x 100 / 1200 = 50,
            // so 10:05 gives 300 x 50 / 600 = 25. Both divisions round down.
            return ((t - b) * (len * 100 / totalSeconds)) / len;
        }
    }
    return -1;
}

void QDownloadMng::StartRePlayCallbackSlot(int nResult, unsigned nCurTimes, void* pUserData)
{
    const auto id = uint64_t(reinterpret_cast<uintptr_t>(pUserData));
    auto* request = qobject_cast<QPlaybackSendBuffer*>(FindRequest(id, false));
    if (!request)
        return;
    qDebug() << "Callback threadid: " << QThread::currentThreadId();
    // Any report proves that the library has answered, so the start limit no longer applies.
    request->m_pTimer->stop();
    const QModelIndex row = request->m_index;
    // Result 1 at second 0 is the end of the download. Result 0 is the start at second 0 and
    // progress at any other; all remaining combinations are treated as failures.
    if (nResult == 1 && nCurTimes == 0) {
        RemoveJobsOf(request->m_strDevID);
        emit DownloadErrorSignal(row, QStringLiteral("100"));
        request->m_pSegments.reset();
        qDebug().noquote() << "下载完成:" << request->m_strFileName;
        RemoveRequest(id);
        delete request;
        return;
    }
    if (nResult == 0) {
        qDebug().noquote() << QStringLiteral("StartRePlayCallbackSlot(%1,%2)").arg(nResult).arg(nCurTimes);
        if (nCurTimes == 0) {
            qDebug().noquote() << "开始下载:" << request->m_strFileName;
            emit DownloadErrorSignal(row, QStringLiteral("0"));
        } else if (request->m_pSegments) {
            const int64_t percent =
                ProgressPercent(request->m_dtStartTime, nCurTimes, *request->m_pSegments, request->m_nTotalSeconds);
            // Neither 0 nor the -1 of a time between segments is sent, so the row keeps its
            // previous text.
            if (percent > 0)
                emit DownloadErrorSignal(row, QString::number(percent));
        }
        return;
    }
    const QString text = Tr("下载失败") + QStringLiteral(": errorCode=%1").arg(nResult);
    qDebug().noquote() << text;
    // The row receives the translated text with the error code instead of a number.
    emit DownloadErrorSignal(row, text);
    RemoveJobsOf(request->m_strDevID);
    RemoveRequest(id);
    delete request;
}
