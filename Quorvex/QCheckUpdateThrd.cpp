/*
 * Runs an update on a thread of its own: it fetches the update list, reports how many installed
 * files differ from it, then waits for m_bDownload before fetching those files into the cache
 * folder. run() uses one event loop for this, in which the download controls deliver their results
 * to the list slot and to FileDone. m_bStop ends run(), while m_bFailed ends one attempt and lets
 * run() wait for the next request.
 */
#include "QCheckUpdateThrd.h"

#include "Download.h"
#include "DownloadControl.h"
#include "FileMd5.h"
#include "UpdateList.h"
#include "UpdatePath.h"
#include "UpdaterPaths.h"
#include "UpdaterSettings.h"

#include <QDebug>
#include <QEventLoop>

namespace {
QString InstalledVersion() {
    return UpdaterSettings::OpenIni(UpdaterPaths::OptionIniPath())->value("LocalBase/version", "6.0.0").toString();
}

bool InstalledCopyDiffers(const UpdateListItem& item) {
    // A missing file gives an empty digest, so it counts as different from a listed one.
    return FileMd5(JoinInside(UpdaterPaths::ProgramFolder(), item.relativePath)) != item.md5;
}
} // namespace

QCheckUpdateThrd::QCheckUpdateThrd(const QString& strUrl, QObject* parent) : QThread(parent), m_strUrl(strUrl) {}

QCheckUpdateThrd::~QCheckUpdateThrd() {
    if (isRunning()) {
        // run() may be in its polling loop or inside an event loop: the flag ends the first,
        // quit() the second, and wait() keeps the members alive until run() has returned.
        m_bStop = true;
        quit();
        wait();
    }
}

void QCheckUpdateThrd::run() {
    qDebug().noquote() << QString::fromUtf8("下载线程启动。");
    m_bDownload = false;
    QEventLoop loop;
    // Made here without a parent, because the control must live on this thread, while the thread
    // object itself belongs to the thread that created it.
    auto* listControl = new DownloadControl;
    // Relayed from this thread, so the window sees it before the count that follows it.
    connect(listControl, &DownloadControl::ErrorSignal, this, &QCheckUpdateThrd::ErrorSignal, Qt::DirectConnection);
    connect(listControl, &DownloadControl::FileDownloadFinished, &loop, &QEventLoop::quit);
    // Direct, so that installed files are hashed here and not on the thread that owns this object.
    // quit() above only marks the loop, so this slot still completes before exec() returns.
    connect(listControl, &DownloadControl::FileDownloadFinished, this,
            &QCheckUpdateThrd::UpdateXmlFileDownloadFinishedSlot, Qt::DirectConnection);
    const qint64 size = listControl->GetFileSize(m_strUrl);
    listControl->StartDownload(m_strUrl, size, true, QString());
    loop.exec();

    while (!m_bStop) {
        if (!m_bDownload) {
            msleep(100);
            continue;
        }
        m_bDownload = false;
        BuildAndFetch(loop);
    }
    delete listControl;
    qDebug().noquote() << QString::fromUtf8("下载线程退出。");
}

void QCheckUpdateThrd::UpdateXmlFileDownloadFinishedSlot(bool bSuccess) {
    int count = 0;
    QString version;
    // A list that did not arrive whole is not read: a part of it would understate the update.
    if (bSuccess) {
        const UpdateList list = ReadUpdateListFile(UpdaterPaths::UpdateListPath(), InstalledVersion());
        if (!list.opened) qDebug() << "Open file hello.xml failure";
        version = list.version;
        for (const UpdateListItem& item : list.items)
            if (InstalledCopyDiffers(item)) ++count;
        if (!list.rejectedPaths.isEmpty()) emit RejectedPathsSignal(list.rejectedPaths);
    }
    emit SetDownloadTotalSignal(count, version);
}

void QCheckUpdateThrd::BuildAndFetch(QEventLoop& loop) {
    m_updateFiles.clear();
    m_bFailed = false;
    const UpdateList list = ReadUpdateListFile(UpdaterPaths::UpdateListPath(), InstalledVersion());
    if (!list.opened) qDebug() << "Open file hello.xml failure";
    const QString host = UpdaterSettings::UpdateHost();
    const int port = UpdaterSettings::UpdatePort();
    const QString cacheFolder = UpdaterPaths::CacheFolder();

    QMap<QString, Fetch> downloadList;
    int cached = 0;
    for (const UpdateListItem& item : list.items) {
        if (!InstalledCopyDiffers(item)) continue;
        const QString cachePath = JoinInside(cacheFolder, item.relativePath);
        m_updateFiles[cachePath] = item.md5;
        // A partial file from a failed attempt does not match and is fetched again; files that
        // arrived whole are reused.
        if (FileMd5(cachePath) == item.md5) {
            ++cached;
            qDebug().noquote() << QString::fromUtf8("[%1]缓存中有更新的文件， 从缓存取。").arg(cachePath);
            continue;
        }
        QUrl url;
        url.setScheme("http");
        url.setHost(host);
        url.setPort(port);
        // Each character of the path reaches the server as itself ("#", "?" and "%" included).
        url.setPath("/" + item.decodedPath, QUrl::DecodedMode);
        downloadList[url.toString()] = Fetch{url, item.md5, cachePath, item.relativePath};
    }

    m_nTotal = m_updateFiles.size();
    emit SetDownloadTotalSignal(m_nTotal, list.version);
    // With 10 files differing and 3 of them cached, the total is 10, the count starts at 3 with
    // three progress signals, and 7 downloads follow.
    m_nDoneCount = cached;
    for (int i = 0; i < cached; ++i) emit UpdateDownloadProgress(0);
    if (m_updateFiles.isEmpty()) {
        m_bStop = true;
        return;
    }

    g_bStopDownload = false;
    for (const Fetch& fetch : downloadList) {
        if (m_bStop || m_bFailed) break;
        auto* control = new DownloadControl;
        m_fileControls.push_back(control);
        connect(control, &DownloadControl::FileDownloadFinished, control,
                [this, fetch](bool bSuccess) { FileDone(fetch, bSuccess); }, Qt::DirectConnection);
        // The probe runs an event loop: downloads started before it go on meanwhile.
        const qint64 size = control->GetFileSize(fetch.url.toString());
        control->StartDownload(fetch.url, size, fetch.cachePath);
    }
    // Controls are deleted only after this loop, not in FileDone, which runs inside a control's
    // own signal.
    loop.exec();

    // The window ended the loop: whatever still transfers is not wanted any more.
    for (DownloadControl* control : m_fileControls) delete control;
    m_fileControls.clear();
    if (m_nDoneCount == m_nTotal) m_bStop = true;
}

void QCheckUpdateThrd::FileDone(const Fetch& fetch, bool bSuccess) {
    if (m_bStop || m_bFailed) return;
    int reason = 0;
    if (!bSuccess)
        reason = DownloadFailure;
    else if (FileMd5(fetch.cachePath) != fetch.md5)
        reason = ChecksumMismatch;
    if (reason) {
        qWarning().noquote() << "update file failed:" << fetch.relativePath << reason;
        // Set before Abort(), whose finish signals arrive later and are dropped by the check at
        // the top, so one failure is reported per attempt.
        m_bFailed = true;
        for (DownloadControl* control : m_fileControls) control->Abort();
        emit DownloadFailedSignal(fetch.relativePath, reason);
        return;
    }
    emit UpdateDownloadProgress(0);
    ++m_nDoneCount;
    qDebug().noquote() << QString("%1:%2").arg(m_nDoneCount.load()).arg(m_nTotal);
    // Ends run() only once loop.exec() in BuildAndFetch has returned; the loop does not look at
    // this flag.
    if (m_nDoneCount == m_nTotal) m_bStop = true;
}
