/*
 * Runs the updater dialog as a state machine whose state is the text of m_pBtnDoIt: "检查更新" starts
 * a check, "立即升级" lets the waiting thread download. The thread's results arrive as queued signals,
 * and their slots drop those of a stopped or older thread. Once the downloaded count reaches the
 * total, the file list is copied from the thread and RunReplacement verifies and installs it, or
 * hands over to a script if the updater itself is listed. Stopping is asynchronous:
 * StopCheckThread only asks, and CheckUpdateThrdClosedSlot later clears the pointer and does what
 * had to wait.
 */
#include "Quorvex.h"

#include "ClientProcesses.h"
#include "Download.h"
#include "FileMd5.h"
#include "FileReplacement.h"
#include "QCreateUpdateXmlFileThread.h"
#include "QMessageBoxEx.h"
#include "SelfUpdateScript.h"
#include "SettingsMigration.h"
#include "UpdaterLook.h"
#include "UpdaterPaths.h"
#include "UpdaterSettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <unistd.h>

namespace {
// Only the first argument counts: "-c" asks for a quiet check, "-x -c" does not. The size test
// guards at(1).
bool QuietCheckRequested() {
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("-c");
}
} // namespace

Quorvex::Quorvex(QWidget* parent) : Quorvex(QuietCheckRequested(), parent) {}

// setupUi has to come first because the lines after it use its widgets. The last call finds the
// button text "检查更新" and so starts a check right away; its results are queued and reach the slots
// only when the event loop runs, after construction.
Quorvex::Quorvex(bool bQuietCheck, QWidget* parent)
    : QDialog(parent), m_bQuietCheck(bQuietCheck), m_scriptLauncher(&SelfUpdateScript::StartDetached) {
    setupUi();
    setObjectName("Quorvex");
    setWindowTitle("Quorvex");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_pBtnStopDownload->hide();
    m_pBtnCreateUpdateXML->hide();
    m_pLeTotal->hide();
    m_pLeDownloaded->hide();
    label_2->hide();
    label->hide();
    progressBar->hide();
    OnDoUpdateSlot();
}

// Both threads are children of the window and would be deleted with it. Destroying a QThread that
// still runs aborts the program, so each is waited for here, without a time limit.
Quorvex::~Quorvex() {
    if (m_pCheckUpdateThrd) {
        m_pCheckUpdateThrd->m_bStop = true;
        m_pCheckUpdateThrd->quit();
        m_updateFileList.clear();
        m_pCheckUpdateThrd->wait();
    }
    if (m_pCreateXmlThrd) m_pCreateXmlThrd->wait();
}

void Quorvex::setupUi() {
    resize(448, 344);
    setMinimumSize(0, 0);
    setMaximumSize(448, 344);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    auto* frame = new QWidget(this);
    frame->setObjectName("widget");
    outer->addWidget(frame, 0, 0);
    auto* column = new QVBoxLayout(frame);
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);

    m_pWidgetTitle = new QWidget(frame);
    m_pWidgetTitle->setObjectName("m_pWidgetTitle");
    m_pWidgetTitle->setMinimumSize(250, 20);
    auto* titleLayout = new QGridLayout(m_pWidgetTitle);
    titleLayout->setContentsMargins(6, 0, 2, 0);
    m_pLableTitle = new QLabel(m_pWidgetTitle);
    m_pLableTitle->setObjectName("m_pLableTitle");
    m_pLableTitle->setStyleSheet("color:white;");
    titleLayout->addWidget(m_pLableTitle, 0, 0);
    m_pBtnClose = new QPushButton(m_pWidgetTitle);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setFixedSize(31, 18);
    m_pBtnClose->setIcon(UpdaterLook::CloseGlyph());
    titleLayout->addWidget(m_pBtnClose, 0, 1);
    column->addWidget(m_pWidgetTitle);

    auto* body = new QWidget(frame);
    body->setObjectName("widget_body");
    column->addWidget(body, 1);
    label_3 = new QLabel(body);
    label_3->setObjectName("label_3");
    label_3->setGeometry(30, 21, 221, 41);
    label_3->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label_4 = new QLabel(body);
    label_4->setObjectName("label_4");
    label_4->setGeometry(30, 66, 171, 21);
    label_4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    widget_2 = new QWidget(body);
    widget_2->setObjectName("widget_2");
    widget_2->setGeometry(0, 130, 446, 181);
    m_pLaNote = new QLabel(widget_2);
    m_pLaNote->setObjectName("m_pLaNote");
    // The note covers y 10 to 90 and so shares its space with the counters at y 50 and y 90. Those
    // are created later and lie on top, and they stay hidden until there is something to count.
    m_pLaNote->setGeometry(26, 10, 401, 81);
    m_pLaNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Notes name versions and files; a long one wraps instead of being cut at the panel's edge.
    m_pLaNote->setWordWrap(true);
    label = new QLabel(widget_2);
    label->setObjectName("label");
    label->setGeometry(25, 50, 231, 21);
    m_pLeTotal = new QLineEdit(widget_2);
    m_pLeTotal->setObjectName("m_pLeTotal");
    m_pLeTotal->setGeometry(135, 50, 113, 20);
    m_pLeTotal->setReadOnly(true);
    label_2 = new QLabel(widget_2);
    label_2->setObjectName("label_2");
    label_2->setGeometry(25, 90, 231, 21);
    m_pLeDownloaded = new QLineEdit(widget_2);
    m_pLeDownloaded->setObjectName("m_pLeDownloaded");
    m_pLeDownloaded->setGeometry(135, 90, 113, 20);
    m_pLeDownloaded->setReadOnly(true);
    progressBar = new QProgressBar(widget_2);
    progressBar->setObjectName("progressBar");
    progressBar->setGeometry(312, 60, 101, 41);
    progressBar->setValue(0);
    label_5 = new QLabel(widget_2);
    label_5->setObjectName("label_5");
    label_5->setGeometry(334, 107, 54, 12);
    progressBar_2 = new QProgressBar(widget_2);
    progressBar_2->setObjectName("progressBar_2");
    progressBar_2->setGeometry(0, 122, 451, 2);
    progressBar_2->setValue(46);
    progressBar_2->setTextVisible(false);

    widget_3 = new QWidget(widget_2);
    widget_3->setObjectName("widget_3");
    widget_3->setGeometry(120, 124, 321, 43);
    auto* buttons = new QHBoxLayout(widget_3);
    buttons->setSpacing(9);
    buttons->setContentsMargins(11, 11, 11, 11);
    // The expanding spacer pushes the buttons to the right. Hidden buttons take no room in the
    // layout, so the visible ones close up.
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnStopDownload = new QPushButton(widget_3);
    m_pBtnStopDownload->setObjectName("m_pBtnStopDownload");
    buttons->addWidget(m_pBtnStopDownload);
    m_pBtnCreateUpdateXML = new QPushButton(widget_3);
    m_pBtnCreateUpdateXML->setObjectName("m_pBtnCreateUpdateXML");
    buttons->addWidget(m_pBtnCreateUpdateXML);
    m_pBtnDoIt = new QPushButton(widget_3);
    m_pBtnDoIt->setObjectName("m_pBtnDoIt");
    buttons->addWidget(m_pBtnDoIt);
    m_pBtnCancel = new QPushButton(widget_3);
    m_pBtnCancel->setObjectName("m_pBtnCancel");
    buttons->addWidget(m_pBtnCancel);

    retranslateUi();
    connect(m_pBtnDoIt, &QPushButton::clicked, this, &Quorvex::OnDoUpdateSlot);
    connect(m_pBtnClose, &QPushButton::clicked, this, &Quorvex::OnCloseSlot);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &Quorvex::OnCloseSlot);
    connect(m_pBtnStopDownload, &QPushButton::clicked, this, &Quorvex::OnStopDownloadSlot);
    connect(m_pBtnCreateUpdateXML, &QPushButton::clicked, this, &Quorvex::OnCreateXmlSlot);
}

// The text of m_pBtnDoIt is more than a caption: OnDoUpdateSlot compares it to choose its action.
// A new wording has to be changed there and wherever the text is set, or the click does nothing.
void Quorvex::retranslateUi() {
    m_pLableTitle->setText(QString());
    m_pBtnClose->setToolTip(tr("关闭"));
    label_3->setText(tr("在线升级"));
    label_4->setText(tr("Online upgrade"));
    label->setText(tr("需要更新文件个数："));
    label_2->setText(tr("已下载文件个数："));
    label_5->setText(tr("下载进度"));
    m_pBtnStopDownload->setText(tr("停止下载"));
    m_pBtnCreateUpdateXML->setText(tr("生成Update.xml"));
    m_pBtnDoIt->setText(tr("检查更新"));
    m_pBtnCancel->setText(tr("以后再说"));
}

// ReplaceSelf calls this launcher with the script path and takes a false result as a failed start.
void Quorvex::SetScriptLauncherForTesting(std::function<bool(const QString&)> launcher) {
    m_scriptLauncher = std::move(launcher);
}

// The error flag, the self-update flag and the rejected paths are reset after the start, yet
// before any result is handled: the signals are queued and wait until this call has returned to
// the event loop.
bool Quorvex::StartCheck() {
    StartCheckThread(UpdaterSettings::UpdateListUrl());
    m_pLaNote->setText(tr("正在读取最新版本信息。。。"));
    m_pBtnDoIt->hide();
    g_bStopDownload = false;
    m_bListFetchFailed = false;
    m_bContinuingSelfUpdate = false;
    m_rejectedPaths.clear();
    return true;
}

// Leaves one of two situations behind: a running check, or one held back until the stopped thread
// has ended. A thread that is already running is kept, as start() has no effect on it. The return
// value is true in each case.
bool Quorvex::StartCheckThread(const QString& url) {
    // Happens when the user stops a download and at once asks for a new check: the pointer stays
    // set until finished has been handled. A second request in that time just replaces the URL.
    if (m_pCheckUpdateThrd && m_bCheckStopped) {
        // The last thread is still on its way out; the new check follows it.
        m_bCheckPending = true;
        m_strPendingUrl = url;
        m_pBtnDoIt->setEnabled(false);
        return true;
    }
    if (!m_pCheckUpdateThrd) {
        m_pCheckUpdateThrd = new QCheckUpdateThrd(url, this);
        m_bCheckStopped = false;
        connect(m_pCheckUpdateThrd, &QCheckUpdateThrd::UpdateDownloadProgress, this,
                &Quorvex::UpdateDownloadProgressSlot, Qt::QueuedConnection);
        connect(m_pCheckUpdateThrd, &QCheckUpdateThrd::SetDownloadTotalSignal, this, &Quorvex::SetDownloadTotalSlot,
                Qt::QueuedConnection);
        connect(m_pCheckUpdateThrd, &QCheckUpdateThrd::ErrorSignal, this, &Quorvex::DownloadUpdateXmlErrorSlot,
                Qt::QueuedConnection);
        connect(m_pCheckUpdateThrd, &QCheckUpdateThrd::DownloadFailedSignal, this, &Quorvex::DownloadFailedSlot,
                Qt::QueuedConnection);
        connect(m_pCheckUpdateThrd, &QCheckUpdateThrd::RejectedPathsSignal, this, &Quorvex::RejectedPathsSlot,
                Qt::QueuedConnection);
        // Connected before deleteLater, so the slot clears m_pCheckUpdateThrd before the thread
        // object is deleted.
        connect(m_pCheckUpdateThrd, &QThread::finished, this, &Quorvex::CheckUpdateThrdClosedSlot,
                Qt::QueuedConnection);
        connect(m_pCheckUpdateThrd, &QThread::finished, m_pCheckUpdateThrd, &QObject::deleteLater);
    }
    m_pCheckUpdateThrd->start();
    m_pBtnDoIt->setEnabled(false);
    return true;
}

// Asks the thread to end and returns without waiting. m_bCheckStopped makes FromCurrentCheck
// refuse signals already in the queue; m_bStop reaches code that is busy, while quit() ends an
// event loop. The pointer stays valid until CheckUpdateThrdClosedSlot, and a repeated call does no
// harm.
void Quorvex::StopCheckThread() {
    if (!m_pCheckUpdateThrd) return;
    m_bCheckStopped = true;
    m_pCheckUpdateThrd->m_bStop = true;
    m_pCheckUpdateThrd->quit();
}

// A signal can still be queued when its thread is stopped or replaced, and would then change the
// state of the next check. A null sender means a direct call, which is let through.
bool Quorvex::FromCurrentCheck() const {
    const QObject* origin = sender();
    return !origin || (origin == m_pCheckUpdateThrd && !m_bCheckStopped);
}

// Returns the window to its starting state with a closing note. Clearing m_pLeTotal matters beyond
// the display: SetDownloadTotalSlot reads an empty field as 0 and so recognises the first total of
// the next check.
void Quorvex::ShowReady(const QString& note) {
    progressBar->hide();
    m_pBtnDoIt->setText(tr("检查更新"));
    m_pBtnDoIt->show();
    m_pBtnDoIt->setEnabled(true);
    m_pBtnStopDownload->hide();
    progressBar->setValue(0);
    progressBar_2->setValue(0);
    m_pLeTotal->clear();
    m_pLeDownloaded->clear();
    m_pLeTotal->hide();
    m_pLeDownloaded->hide();
    label->hide();
    label_2->hide();
    m_updateFileList.clear();
    m_pLaNote->setText(note);
}

// Leaves the thread running. The flag makes the zero-total branch of SetDownloadTotalSlot keep
// this note, and that branch also stops the thread and enables the button.
void Quorvex::DownloadUpdateXmlErrorSlot(QNetworkReply::NetworkError code) {
    if (!FromCurrentCheck()) return;
    m_bListFetchFailed = true;
    m_pLaNote->setText(tr("下载配置文件失败: ") + QString::number(static_cast<int>(code)));
    m_pBtnDoIt->setText(tr("检查更新"));
    m_pBtnDoIt->show();
    progressBar->hide();
    m_pBtnStopDownload->hide();
    m_updateFileList.clear();
}

// The paths are kept until the next StartCheck: they add a warning to the offer of an update and
// stop RunReplacement from recording the version.
void Quorvex::RejectedPathsSlot(QStringList paths) {
    if (!FromCurrentCheck()) return;
    for (const QString& path : paths) qWarning().noquote() << "refused update path:" << path;
    m_rejectedPaths += paths;
}

// Serves both totals of a check. The first one offers the update or ends the check; the second,
// after the go-ahead, just resets the counters and the bars.
void Quorvex::SetDownloadTotalSlot(int nTotal, QString strVersion) {
    if (!FromCurrentCheck()) return;
    // Read before the field is overwritten, because it tells the two totals apart. With a first
    // total of 5 it is 0 and the offer is shown; at the second total it is 5 and the offer is
    // skipped.
    const int previous = m_pLeTotal->text().toInt();
    m_pLeTotal->setText(QString::number(nTotal));
    m_pLeDownloaded->setText("0");
    for (QProgressBar* bar : {progressBar, progressBar_2}) {
        bar->setRange(0, nTotal);
        bar->setValue(0);
    }
    if (m_bQuietCheck) {
        const QString installed =
            UpdaterSettings::OpenIni(UpdaterPaths::OptionIniPath())->value("LocalBase/version", "6.0.0.0").toString();
        if (strVersion == installed) {
            StopCheckThread();
            m_updateFileList.clear();
            close();
            return;
        }
    }
    if (nTotal == 0) {
        // A range of 0 to 0 turns a progress bar into a busy indicator, so a normal range is
        // restored.
        for (QProgressBar* bar : {progressBar, progressBar_2}) bar->setRange(0, 100);
        const QString version =
            UpdaterSettings::OpenIni(UpdaterPaths::OptionIniPath())->value("LocalBase/version", "").toString();
        // Saved now because ShowReady overwrites the label.
        const QString failureNote = m_pLaNote->text();
        ShowReady(QString("<p style='margin:10px'>%1%2</p><p style='margin:10px'>%3</p>")
                      .arg(tr("您当前使用Quellin"), version, tr("已是最新版本！")));
        // A list that did not arrive says nothing about being up to date: its error note stays.
        if (m_bListFetchFailed) m_pLaNote->setText(failureNote);
        StopCheckThread();
        if (m_bQuietCheck) close();
        return;
    }
    if (previous == 0) {
        // A quiet check that has found files brings up the window here.
        show();
        m_pLeTotal->show();
        m_pLeDownloaded->show();
        label_2->show();
        label->show();
        m_pBtnDoIt->show();
        m_pBtnDoIt->setText(tr("立即升级"));
        QString note = QString("%1V%2, %3").arg(tr("检查到新版本"), strVersion, tr("请点击[立即升级]按钮进行版本更新。"));
        if (!m_rejectedPaths.isEmpty())
            note += "\n" + tr("更新列表中有%1个文件路径不安全, 已跳过。").arg(m_rejectedPaths.size());
        m_pLaNote->setText(note);
        bool autoUpdate = false;
        {
            auto config = UpdaterSettings::OpenIni(UpdaterPaths::ConfigInfoIniPath());
            // ReplaceSelf leaves this value at 1 for the next start. It is cleared as it is read,
            // so it continues one update only and later checks wait for a click again.
            if (config->value("UPDATE/AUTOUPDATE", 0).toInt() == 1) {
                config->setValue("UPDATE/AUTOUPDATE", 0);
                autoUpdate = true;
            }
        }
        if (autoUpdate) {
            // The flag must be set before the download begins, as RunReplacement uses it to refuse
            // a second hand-over. The call works like a click because the button already reads
            // "立即升级".
            m_bContinuingSelfUpdate = true;
            OnDoUpdateSlot();
        }
    }
    m_pBtnDoIt->setEnabled(true);
}

// Counts the ticks itself and ignores the position sent along. Both fields hold plain numbers, so
// comparing their texts is enough: with a total of 3, the third tick turns "2" into "3" and goes
// on to the replacement.
void Quorvex::UpdateDownloadProgressSlot(int) {
    if (!FromCurrentCheck() || !m_pCheckUpdateThrd) return;
    progressBar->show();
    const int count = m_pLeDownloaded->text().toInt() + 1;
    m_pLeDownloaded->setText(QString::number(count));
    progressBar->setValue(count);
    progressBar_2->setValue(count);
    if (m_pLeDownloaded->text() != m_pLeTotal->text()) return;

    // The list is copied while the thread still exists; from here on the replacement works on the
    // window's own copy.
    m_updateFileList = m_pCheckUpdateThrd->m_updateFiles;
    m_pCheckUpdateThrd->m_bDownload = false;
    m_pCheckUpdateThrd->m_nDoneCount = 0;
    StopCheckThread();
    m_pLeTotal->clear();
    m_pLeDownloaded->clear();
    m_pLaNote->setText(tr("下载完成，正在更新客户端版本。。。"));
    m_pBtnDoIt->hide();
    m_pBtnStopDownload->hide();
    RunReplacement();
}

// One failed file ends the whole update. Stopping first means that further failures of the same
// thread are ignored and the first message stays.
void Quorvex::DownloadFailedSlot(QString strRelativePath, int nReason) {
    if (!FromCurrentCheck()) return;
    StopCheckThread();
    ShowReady(nReason == QCheckUpdateThrd::ChecksumMismatch ? tr("文件校验失败: ") + strRelativePath
                                                             : tr("下载文件失败: ") + strRelativePath);
}

// Runs once the thread has really ended. The pointer has to be cleared before StartCheckThread,
// which would otherwise hold the pending check back again. Closing goes before a pending check.
void Quorvex::CheckUpdateThrdClosedSlot() {
    m_pBtnDoIt->setEnabled(true);
    m_pCheckUpdateThrd = nullptr;
    if (m_bClosing) {
        close();
        return;
    }
    if (m_bCheckPending) {
        m_bCheckPending = false;
        StartCheckThread(m_strPendingUrl);
    }
}

void Quorvex::OnDoUpdateSlot() {
    const QString text = m_pBtnDoIt->text();
    if (text == tr("检查更新")) {
        StartCheck();
    } else if (text == tr("立即升级")) {
        // This is the go-ahead the thread waits for; the files then arrive as progress ticks.
        if (m_pCheckUpdateThrd) m_pCheckUpdateThrd->m_bDownload = true;
        m_pBtnStopDownload->show();
        m_pLaNote->setText(tr("正在下载文件，请稍侯。。。"));
        m_pBtnDoIt->hide();
    }
}

// With a thread still there, the window stays open until CheckUpdateThrdClosedSlot sees m_bClosing
// and closes it, so the interface does not block in the destructor's wait.
void Quorvex::OnCloseSlot() {
    m_bClosing = true;
    if (!m_pCheckUpdateThrd) {
        close();
        return;
    }
    StopCheckThread();
    m_updateFileList.clear();
}

// g_bStopDownload is set besides the thread's own flag and stays set until the next StartCheck.
// The thread may still be ending when the window already looks ready.
void Quorvex::OnStopDownloadSlot() {
    g_bStopDownload = true;
    StopCheckThread();
    ShowReady(QString());
}

void Quorvex::OnCreateXmlSlot() {
    // One list at a time: the pointer is set from the click until OnCreateUpdateXmlOkSlot clears
    // it.
    if (m_pCreateXmlThrd) return;
    m_pCreateXmlThrd = new QCreateUpdateXmlFileThread("6.0.0", this);
    connect(m_pCreateXmlThrd, &QThread::finished, this, &Quorvex::OnCreateUpdateXmlOkSlot, Qt::QueuedConnection);
    connect(m_pCreateXmlThrd, &QThread::finished, m_pCreateXmlThrd, &QObject::deleteLater);
    m_pCreateXmlThrd->start();
    m_pBtnCreateUpdateXML->setEnabled(false);
}

void Quorvex::OnCreateUpdateXmlOkSlot() {
    m_pLaNote->setText(tr("生成Update.xml完毕。"));
    m_pBtnCreateUpdateXML->setEnabled(true);
    // The thread object is about to be deleted, so the destructor must not find it here.
    m_pCreateXmlThrd = nullptr;
}

// Shortens a cache path for messages: "<cache folder>/bin/a" becomes "bin/a".
QString Quorvex::RelativeToCache(const QString& cachePath) const {
    return QDir(UpdaterPaths::CacheFolder()).relativeFilePath(cachePath);
}

// Installs the downloaded files in a fixed order: no client running, checksums confirmed, the
// updater itself first, then all other files, the settings and last the version. An early return
// leaves the version unrecorded.
void Quorvex::RunReplacement() {
    if (StopRunningClient() != 1) return;
    qDebug().noquote() << tr("开始替换文件");
    SaveCustomerId();
    // The cache may have changed since the files were counted: every file is checked once more.
    for (auto it = m_updateFileList.constBegin(); it != m_updateFileList.constEnd(); ++it) {
        if (FileMd5(it.key()) != it.value()) {
            ShowReady(tr("文件校验失败: ") + RelativeToCache(it.key()));
            return;
        }
    }
    const QString newUpdater = UpdaterPaths::CacheFolder() + "/" + UpdaterPaths::UpdaterProgramName();
    // With the updater listed, this run copies nothing itself; the remaining files are left to the
    // run that continues after the hand-over.
    if (m_updateFileList.contains(newUpdater)) {
        // After a self-update the updater in place must be the listed one; if the hand-over did not
        // put it there, doing it again would only start the same loop.
        if (m_bContinuingSelfUpdate) {
            ShowReady(tr("升级程序更新失败, 请重新检查更新。"));
            return;
        }
        m_pLaNote->setText(tr("升级程序需要先更新，2秒后将自动关闭升级程序"));
        // The window is the timer's context, so the call is dropped if the window is destroyed
        // during the delay.
        QTimer::singleShot(m_nSelfUpdateDelayMs, this, [this, newUpdater] { ReplaceSelf(newUpdater); });
        return;
    }
    if (CopyFolder(UpdaterPaths::CacheFolder(), UpdaterPaths::ProgramFolder(), true)) {
        progressBar->hide();
        // CollectCopies leaves ConfigInfo.ini out of the copy, so the settings are dealt with
        // separately once the files are in place.
        MergeConfigInfo();
        // The version stands for every listed file: with one left out, the next check must still
        // find the update to do.
        if (!m_rejectedPaths.isEmpty()) {
            qWarning().noquote() << "update incomplete:" << m_rejectedPaths.size() << "listed files refused";
            ShowReady(tr("更新失败: 更新列表中有%1个文件路径不安全, 未能安装。").arg(m_rejectedPaths.size()));
            return;
        }
        WriteInstalledVersion();
        qDebug().noquote() << tr("升级成功");
        ShowReady(tr("更新完毕。"));
    } else {
        progressBar->hide();
        m_pBtnDoIt->setText(tr("检查更新"));
        m_pLaNote->setText(tr("替换文件失败, 请关闭客户端所有文件后再重试。"));
        m_pBtnDoIt->show();
        m_pBtnDoIt->setEnabled(true);
        m_pBtnStopDownload->hide();
    }
}

// Gives 1 once a scan finds no client and 0 when the user declines. After ending the processes it
// scans again instead of assuming success, so a client that survives or restarts brings the
// question back.
int Quorvex::StopRunningClient() {
    const QString client = UpdaterPaths::ProgramFolder() + "/Client";
    for (;;) {
        const ClientProcesses::Scan scan = ClientProcesses::FindRunning(client);
        if (!scan.Running()) return 1;
        QMessageBoxEx box;
        box.SetMessage(tr("检测到客户端程序正在运行中\n是否强制结束掉然后升级?"), QString());
        if (box.exec() != QDialog::Accepted) return 0;
        ClientProcesses::End(scan.pids);
    }
}

// Only plans the copies and writes nothing. The folder structure is mirrored: "<from>/bin/a" is
// planned as "<to>/bin/a".
bool Quorvex::CollectCopies(const QString& from, const QString& to, FileReplacement& replacement) {
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // Tested before isDir(), which follows links and would lead the walk out of the cache
        // folder.
        if (entry.isSymLink()) continue;
        if (entry.isDir()) {
            CollectCopies(entry.absoluteFilePath(), to + "/" + entry.fileName(), replacement);
            continue;
        }
        if (entry.fileName() == QLatin1String("ConfigInfo.ini") || entry.fileName() == QLatin1String("Option.ini"))
            continue;
        // Leftovers of an earlier download may lie in the cache; only files of the current list
        // are installed. The keys are full paths, so they must be spelled like absoluteFilePath().
        if (!m_updateFileList.contains(entry.absoluteFilePath())) continue;
        replacement.Add(entry.absoluteFilePath(), to + "/" + entry.fileName());
    }
    return true;
}

// All copies are collected before Apply() starts, and its result decides whether the update counts
// as installed.
bool Quorvex::CopyFolder(const QString& from, const QString& to, bool overwrite) {
    FileReplacement replacement(overwrite);
    CollectCopies(from, to, replacement);
    return replacement.Apply();
}

// Hands the exchange of the updater over to a script, which is given this process's id, and closes
// the window. If the script cannot be written or started, the window stays open and offers a new
// check.
void Quorvex::ReplaceSelf(const QString& newProgram) {
    const QString folder = UpdaterPaths::ProgramFolder();
    const QString script = folder + "/tmp/tmp.sh";
    const QString text =
        SelfUpdateScript::Text(folder, newProgram, UpdaterPaths::UpdaterProgramPath(), script, ::getpid());
    if (!SelfUpdateScript::Write(script, text)) {
        m_pBtnDoIt->setText(tr("检查更新"));
        m_pLaNote->setText(tr("自删除批处理文件创建失败."));
        m_pBtnDoIt->show();
        m_pBtnStopDownload->hide();
        return;
    }
    // Set before the launch, so that the value is in place however soon the updater starts again.
    UpdaterSettings::OpenIni(UpdaterPaths::ConfigInfoIniPath())->setValue("UPDATE/AUTOUPDATE", 1);
    if (!m_scriptLauncher(script)) {
        // Without a hand-over the value must not remain, or the next check that finds files would
        // download them without being asked.
        UpdaterSettings::OpenIni(UpdaterPaths::ConfigInfoIniPath())->setValue("UPDATE/AUTOUPDATE", 0);
        QFile::remove(script);
        m_pBtnDoIt->setText(tr("检查更新"));
        m_pLaNote->setText(tr("自删除批处理文件启动失败."));
        m_pBtnDoIt->show();
        m_pBtnStopDownload->hide();
        return;
    }
    close();
}

// Ties the three settings steps to the program folder. RunReplacement calls this one before the
// files are copied and the other two afterwards.
void Quorvex::SaveCustomerId() { SettingsMigration::SaveCustomerId(UpdaterPaths::ProgramFolder()); }
void Quorvex::WriteInstalledVersion() { SettingsMigration::WriteInstalledVersion(UpdaterPaths::ProgramFolder()); }
void Quorvex::MergeConfigInfo() { SettingsMigration::MergeConfigInfo(UpdaterPaths::ProgramFolder()); }

void Quorvex::mousePressEvent(QMouseEvent* event) {
    // The window system moves the frameless window from here until the button is released.
    if (QWindow* window = windowHandle()) window->startSystemMove();
    event->ignore();
}

void Quorvex::paintEvent(QPaintEvent*) { UpdaterLook::PaintPanel(this); }

// The base class goes first because it may refuse the close; ClosedSignal is sent only for one
// that was accepted.
void Quorvex::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    if (event->isAccepted()) emit ClosedSignal();
}
