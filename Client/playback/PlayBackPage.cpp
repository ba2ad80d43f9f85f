/*
 * Shows one device channel's recordings in a dialog and replays them: the calendar marks recorded
 * days, the ruler shows one day's segments, and buttons start, pause, step and stop. Answers from
 * the library are brought to the GUI thread before they touch the page; date replies are waited
 * for, while replay reports are only queued. m_nReplayId ties the page to its entry in the request
 * table and is 0 when no replay is held. Starts go through IssueReplay, which stops the page's
 * earlier replay first, and WatchStart then limits the wait for the first report. Positions
 * reported later build the played range that stepping and seeking work within.
 */
#include "PlayBackPage.h"

#include "PlaybackRelay.h"
#include "PlaybackResources.h"
#include "QRecordScales.h"
#include "Ui_PlayBackPage.h"

#include "ClientClock.h"
#include "CtreeitemData.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "liveview/QVideoWidget.h"
#include "Ostrel/Ostrel.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMovie>
#include <QSet>
#include <QStatusBar>
#include <QTextCharFormat>
#include <QTimer>

#include <cmath>

namespace {

// The longest wait for the first report of a replay, in milliseconds. WatchStart looks every 100
// ms, so the end of the wait is noticed slightly later than this.
constexpr int kStartLimitMs = 25000;

QString Tr(const char* text) { return QCoreApplication::translate("PlayBackPage", text); }

// The pages alive now; touched on the GUI thread only. A date reply that comes for a page that has
// gone meanwhile is dropped.
QSet<PlayBackPage*>& LivePages()
{
    static QSet<PlayBackPage*> pages;
    return pages;
}

// A local date-time from a reply's day and time of day.
QDateTime LocalDateTime(const _REPLAYDATE& day, const _REPLAY_TIME& time)
{
    // Without a time zone argument QDateTime means local time, so later conversions to epoch
    // seconds use this computer's zone.
    return QDateTime(QDate(day.wYear, day.byMonth, day.byDay), QTime(time.wHour, time.byMinute, time.bySecond));
}

_REPLAYDATE ReplayDateOf(const QDate& date)
{
    return {uint16_t(date.year()), uint8_t(date.month()), uint8_t(date.day())};
}

_REPLAY_TIME ReplayTimeOf(const QTime& time)
{
    return {uint16_t(time.hour()), uint8_t(time.minute()), uint8_t(time.second())};
}

// Passed where nobody needs the outcome of a stop or a rate change. It reads neither argument, so
// a late call cannot reach a deleted page.
void CALLBACK IgnoreResult(int, void*) {}

} // namespace

QString PlayBackPage::PlayStyle()
{
    static const QString style = Ui_PlayBackPage::ButtonStyle(QStringLiteral("play"));
    return style;
}

QString PlayBackPage::PauseStyle()
{
    // Every "play" in the style becomes "pause". IsPauseLook and OnPlaySlot tell the button's
    // state by these words, so both styles must keep them.
    static const QString style = QString(PlayStyle()).replace(QStringLiteral("play"), QStringLiteral("pause"));
    return style;
}

PlayBackPage::PlayBackPage(QWidget* parent) : QDialog(parent), ui(new Ui_PlayBackPage)
{
    InitPlaybackResources();
    ui->setupUi(this);
    setWindowTitle(ui->m_pLabelTitle->text());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Date replies compare their page pointer with this set, so the page has to be in it before
    // its first request goes out.
    LivePages().insert(this);
    ui->m_pView->m_bStandalone = true;

    m_pStatusBar = new QStatusBar(this);
    ui->m_pStatusHL->addWidget(m_pStatusBar);

    m_pScene = new QGraphicsScene(this);
    connect(ui->graphicsView, &QMyGraphicsView::ZoomChangeSignal, this, &PlayBackPage::ZoomChangeSlot);
    ui->graphicsView->setScene(m_pScene);
    ui->graphicsView->centerOn(0, 0);
    m_pScales = new QRecordScales(ui->graphicsView->width(), ui->graphicsView->height(), this);
    m_pScene->addItem(m_pScales);

    QCalendarWidget* calendar = ui->m_pCalendarWidget;
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(true);
    QTextCharFormat today;
    today.setBackground(QColor(255, 153, 0));
    // These day colours last until the page is opened for a device or an alarm, when
    // ClearMarksAndRuler resets the calendar.
    calendar->setDateTextFormat(QDate::currentDate(), today);
    QTextCharFormat earlier;
    earlier.setBackground(QColor(255, 0, 255));
    earlier.setForeground(QColor(255, 255, 255));
    for (int days = 2; days <= 4; ++days)
        calendar->setDateTextFormat(QDate::currentDate().addDays(-days), earlier);

    // A blocking queued connection holds the emitter until the slot has run. These signals must
    // therefore be emitted from another thread; on the GUI thread they would deadlock.
    connect(this, &PlayBackPage::GetRecordDateInfoCallbackSignal, this, &PlayBackPage::GetRecordDateInfoCallbackSlot,
            Qt::BlockingQueuedConnection);
    connect(this, &PlayBackPage::GetRecordDateTimeInfoCallbackSignal, this,
            &PlayBackPage::GetRecordDateTimeInfoCallbackSlot, Qt::BlockingQueuedConnection);
    connect(this, &PlayBackPage::StartRePlayCallbackSignal, this, &PlayBackPage::StartRePlayCallbackSlot,
            Qt::BlockingQueuedConnection);
    connect(this, &PlayBackPage::StopRePlayCallbackSignal, this, &PlayBackPage::StopRePlayCallbackSlot,
            Qt::BlockingQueuedConnection);
    connect(this, &PlayBackPage::ChngPlaySpeedSignal, this, &PlayBackPage::OnChngPlaySpeedSlot, Qt::QueuedConnection);
    connect(ui->m_pBtnPlayPreFrame, &QPushButtonEx::MousePressEventSignal, this,
            &PlayBackPage::FrameBtnMousePressEventSlot);
    connect(ui->m_pBtnPlayNextFrame, &QPushButtonEx::MousePressEventSignal, this,
            &PlayBackPage::FrameBtnMousePressEventSlot);
    connect(calendar, &QCalendarWidget::clicked, this, &PlayBackPage::OnClickedDate);
    connect(calendar, &QCalendarWidget::currentPageChanged, this, &PlayBackPage::OnCalendarPageChangedSlot);
    connect(ui->m_pBtnPlay, &QPushButton::clicked, this, &PlayBackPage::OnPlaySlot);
    connect(ui->m_pBtnClose_2, &QPushButton::clicked, this, &PlayBackPage::OnCloseSlot);
    connect(ui->m_pBtnPlayPreFrame, &QPushButton::clicked, this, &PlayBackPage::OnPlayPreFrameSlot);
    connect(ui->m_pBtnPlayNextFrame, &QPushButton::clicked, this, &PlayBackPage::OnPlayNextFrameSlot);
    connect(ui->m_pBtnPlayBackCtrl, &QPushButton::clicked, this, &PlayBackPage::OnContinutePlaySlot);
    connect(ui->m_pBtnStop, &QPushButton::clicked, this, &PlayBackPage::OnStopSlot);
    connect(ui->m_pCbxSpeed, &QComboBox::currentIndexChanged, this, &PlayBackPage::OnChngPlaySpeedSlot);

    // Entry i carries the rate i - 2, so index 2 is rate 0, which stopping and closing select
    // again.
    const int speeds[] = {-2, -1, 0, 1, 2};
    for (int i = 0; i < 5; ++i)
        ui->m_pCbxSpeed->setItemData(i, speeds[i], Qt::UserRole);
    // The combo box is already connected, so without the block this first selection would send a
    // rate to the library before a device is set.
    ui->m_pCbxSpeed->blockSignals(true);
    ui->m_pCbxSpeed->setCurrentIndex(2);
    ui->m_pCbxSpeed->blockSignals(false);
    ui->m_pBtnPlayBackCtrl->hide();
    ui->m_pRbtDownloadOnly->hide();
    ui->m_pRbtBoth->hide();
    ui->m_pBtnStop->setEnabled(false);
    m_pMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    ui->m_pGif->setMovie(m_pMovie);
    ui->m_pGif->hide();
    ui->m_pLabelNoteMsg->hide();
}

PlayBackPage::~PlayBackPage()
{
    // Leaves the set first, so that a date reply still on its way finds no page and is dropped.
    LivePages().remove(this);
    // A replay left running would report to a page that is gone: end it and forget its request.
    if (m_nReplayId != 0) {
        if (QSendToServerBuffer* request = FindRequest(m_nReplayId, true)) {
            const QByteArray id = m_strDevID.toUtf8();
            OSTREL_StopRePlay(&IgnoreResult, id.constData(), m_nChannel, nullptr);
            delete request;
        }
    }
    delete ui;
}

// The style sheet is the only record of whether the button offers pause or play; there is no
// separate flag to keep in step.
bool PlayBackPage::IsPauseLook() const { return ui->m_pBtnPlay->styleSheet().contains(QStringLiteral("pause")); }

void PlayBackPage::SetPlayLook(bool pause) { ui->m_pBtnPlay->setStyleSheet(pause ? PauseStyle() : PlayStyle()); }

// Locks the ruler and widget_8 while a start is pending. Leaving the waiting state also hides the
// note, so a failure text must be set after this call, as WatchStart does.
void PlayBackPage::ShowWaiting(bool waiting)
{
    if (waiting) {
        ui->m_pGif->show();
        m_pMovie->start();
        ui->m_pLabelNoteMsg->setText(Tr("正在获取视频。。。..."));
        ui->m_pLabelNoteMsg->show();
    } else {
        ui->m_pLabelNoteMsg->hide();
        ui->m_pGif->hide();
        m_pMovie->stop();
    }
    ui->graphicsView->setEnabled(!waiting);
    ui->widget_8->setEnabled(!waiting);
}

void PlayBackPage::ClearMarksAndRuler()
{
    // A null date makes QCalendarWidget drop the formats of all dates at once.
    ui->m_pCalendarWidget->setDateTextFormat(QDate(), QTextCharFormat());
    m_pScales->ClearSegments();
}

// Prepares the page without starting a replay. The reply to the month request marks the days and,
// if today is among them, asks for today's timeline. A null row clears the marks and ruler and
// leaves the device as it was.
void PlayBackPage::OpenForDevice(const CtreeitemData* row)
{
    ClearMarksAndRuler();
    if (!row)
        return;
    m_nMode = ReplayFromTree;
    m_strDevID = row->m_strID;
    m_nChannel = row->m_nNumber;
    ui->m_pBtnPlay->setEnabled(false);
    ui->m_pBtnPlay->hide();
    const QDate today = QDate::currentDate();
    RequestRecordDays(today.year(), today.month());
}

// Starts replaying at the alarm time at once and locks the calendar. The time must read like
// "2024-05-02 00:05:00"; other text gives an invalid date-time. The mode is kept because
// ReportedTime treats alarm replays differently.
void PlayBackPage::OpenForAlarm(QString id, int mode, int channel, QString alarmTime)
{
    ClearMarksAndRuler();
    m_nMode = mode;
    m_strDevID = id;
    m_nChannel = channel;
    m_dtAlarmTime = QDateTime::fromString(alarmTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    ui->m_pCalendarWidget->setEnabled(false);
    ui->m_pBtnPlay->setEnabled(true);
    ui->m_pBtnPlay->show();
    ui->widget_6->hide();
    ui->widget_9->hide();
    StartRePlay(m_dtAlarmTime);
}

void PlayBackPage::HideRestrictedControl() { ui->m_pWidgetTitle->hide(); }

void PlayBackPage::RequestRecordDays(int year, int month)
{
    // The UTF-8 bytes need a named variable, since constData points into it and must stay valid
    // during the call.
    const QByteArray id = m_strDevID.toUtf8();
    OSTREL_GetRecordDateInfo(&PlayBackPage::RecordDateInfoCallback, id.constData(), m_nChannel, year, month, 0, this);
}

// True means that the library accepted the request, not that segments have arrived; those come
// through RecordDateTimeInfoCallback.
bool PlayBackPage::RequestDayTimeline(int year, int month, int day)
{
    const QByteArray id = m_strDevID.toUtf8();
    _REPLAYDATE date{uint16_t(year), uint8_t(month), uint8_t(day)};
    return OSTREL_GetRecordDateTimeInfo(&PlayBackPage::RecordDateTimeInfoCallback, id.constData(), m_nChannel, &date,
                                        0, this) != 0;
}

void PlayBackPage::RecordDateInfoCallback(int nResult, _REPLAYDATEINFORES* res, void* pUserData)
{
    // The pointer is only compared with LivePages until it is found there, so a deleted page is
    // never dereferenced. Waiting for the GUI thread keeps this callback from returning while the
    // slot still reads res.
    auto* page = static_cast<PlayBackPage*>(pUserData);
    RunOnGuiThreadAndWait([=] {
        if (LivePages().contains(page))
            page->GetRecordDateInfoCallbackSlot(nResult, res, pUserData);
    });
}

void PlayBackPage::RecordDateTimeInfoCallback(int nResult, _REPLAY_TIMELINE_RES* res, void* pUserData)
{
    auto* page = static_cast<PlayBackPage*>(pUserData);
    RunOnGuiThreadAndWait([=] {
        if (LivePages().contains(page))
            page->GetRecordDateTimeInfoCallbackSlot(nResult, res, pUserData);
    });
}

void PlayBackPage::StartRePlayCallback(int nResult, unsigned int nCurTimes, void* pUserData)
{
    // The user data is the request's number, not an address, so a report that arrives after the
    // request was deleted simply fails the lookup.
    const auto id = uint64_t(reinterpret_cast<uintptr_t>(pUserData));
    if (!FindRequest(id, false))
        return;  // stopped or timed out: the report is dropped
    // Reports come from inside the stream's delivery, which a stop on the GUI thread waits for: a
    // report that waited for the GUI thread in turn would never return. They carry only numbers,
    // so they are queued, and looked up again on the GUI thread in case a stop came first.
    PostToGuiThread([=] {
        // This second lookup is the one that counts, because the request can be stopped between
        // queuing and running. The cast leaves out other kinds of request in the same table.
        auto* request = qobject_cast<QPlaybackSendBuffer*>(FindRequest(id, false));
        if (!request)
            return;
        if (auto* page = qobject_cast<PlayBackPage*>(request->m_pOwner); page && LivePages().contains(page))
            page->StartRePlayCallbackSlot(nResult, nCurTimes, request);
    });
}

void PlayBackPage::GetRecordDateInfoCallbackSlot(int nResult, REPLAYDATEINFORES* res, void*)
{
    if (nResult != 0 || !res || res->nCount <= 0)
        return;
    QTextCharFormat marked;
    marked.setBackground(QColor(255, 0, 255));
    marked.setForeground(QColor(255, 255, 255));
    const QDate today = QDate::currentDate();
    const QDate rulerDay = m_pScales->m_dtCentre.date();
    const _REPLAYDATE* days = ReplayDays(res);
    for (int i = 0; i < res->nCount; ++i) {
        // Entries with year 0 hold no day and are passed over, while the entries after them are
        // still read.
        if (days[i].wYear == 0)
            continue;
        const QDate date(days[i].wYear, days[i].byMonth, days[i].byDay);
        ui->m_pCalendarWidget->setDateTextFormat(date, marked);
        // Only today and the ruler's own day need segments at this point; other days are fetched
        // when they are clicked or selected.
        if (date == today || date == rulerDay)
            RequestDayTimeline(date.year(), date.month(), date.day());
    }
}

void PlayBackPage::GetRecordDateTimeInfoCallbackSlot(int nResult, REPLAY_TIMELINE_RES* res, void*)
{
    if (nResult != 0 || !res || !m_pScales)
        return;
    // Segments are replaced, not added, so the ruler holds those of the latest reply only.
    m_pScales->ClearSegments();
    const _REPLAY_SEGMENT* segments = ReplaySegments(res);
    for (int i = 0; i < res->nCount; ++i) {
        const QDateTime start = LocalDateTime(res->date, segments[i].start);
        const QDateTime end = LocalDateTime(res->date, segments[i].end);
        // The ruler counts in whole epoch seconds: a segment from 10:00:00 to 10:05:00 becomes two
        // values 300 apart.
        m_pScales->AddSegment({uint32_t(start.toMSecsSinceEpoch() / 1000), uint32_t(end.toMSecsSinceEpoch() / 1000)});
    }
    // An empty day leaves the ruler without segments and the play button in its previous state.
    // Otherwise the button follows whether the ruler's centre lies in a recording.
    if (res->nCount > 0) {
        m_pScales->update();
        const auto now = int32_t(m_pScales->m_dtCentre.toMSecsSinceEpoch() / 1000);
        ui->m_pBtnPlay->setEnabled(m_pScales->HasRecordIn(now, 0));
    }
}

void PlayBackPage::OnClickedDate(QDate date)
{
    RequestDayTimeline(date.year(), date.month(), date.day());
    m_pScales->SetDate(date);
}

void PlayBackPage::SelectDay(const QDateTime& t)
{
    // setSelectedDate does not emit clicked, so OnClickedDate will not run and the timeline has to
    // be requested here.
    RequestDayTimeline(t.date().year(), t.date().month(), t.date().day());
    ui->m_pCalendarWidget->setSelectedDate(t.date());
}

void PlayBackPage::OnCalendarPageChangedSlot(int nYear, int nMonth) { RequestRecordDays(nYear, nMonth); }

// Stops the page's replay, registers a new request and starts it. On success the request stays in
// the table until a stop, the start timeout or the destructor frees it, so callers must not delete
// it. A refusal returns null with the page idle.
QPlaybackSendBuffer* PlayBackPage::IssueReplay(const QDateTime& t)
{
    OnStopSlot();
    _REPLAYDATE date = ReplayDateOf(t.date());
    _REPLAY_TIME time = ReplayTimeOf(t.time());
    auto* request = new QPlaybackSendBuffer(this, &t);
    // Registered before the start because its number is the callback's user data, and a report may
    // come before the start call returns.
    m_nReplayId = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = m_nReplayId;
    const QByteArray id = m_strDevID.toUtf8();
    const quintptr window = ui->m_pView->WndID();
    const int issued = OSTREL_StartRePlay(&PlayBackPage::StartRePlayCallback, id.constData(), m_nChannel, &date,
                                          &time, 0, m_nMode, reinterpret_cast<void*>(window), nullptr,
                                          reinterpret_cast<void*>(uintptr_t(m_nReplayId)));
    if (issued == 0) {
        // Undoes the registration, otherwise the table would keep a deleted request and the page
        // would believe a replay is running.
        RemoveRequest(m_nReplayId);
        m_nReplayId = 0;
        delete request;
        return nullptr;
    }
    request->m_strFileName.clear();
    request->m_hWnd = window;
    return request;
}

bool PlayBackPage::StartRePlay(const QDateTime& t)
{
    QPlaybackSendBuffer* request = IssueReplay(t);
    if (!request)
        return false;
    WatchStart(request, false);
    return true;
}

void PlayBackPage::OnTestPlaySlot()
{
    QPlaybackSendBuffer* request = IssueReplay(m_pScales->m_dtCentre);
    if (!request)
        return;
    // Must follow IssueReplay, whose stop of an earlier replay switches the waiting picture off.
    ShowWaiting(true);
    WatchStart(request, true);
}

// Gives up on a replay that sends no report in time. Reports are handled by the GUI thread's event
// loop, so none can be processed before the timer started here is running.
void PlayBackPage::WatchStart(QPlaybackSendBuffer* request, bool fromRuler)
{
    const uint64_t id = request->m_nRequestID;
    connect(request->m_pTimer, &QTimer::timeout, request, [this, request, id, fromRuler] {
        // The limit itself still counts as waiting: at 25000 ms nothing happens, at 25001 ms the
        // request is dropped.
        if (!FindRequest(id, false) || ClientClock::Tick() - request->m_nStartTick <= uint32_t(kStartLimitMs))
            return;
        request->m_nStartTick = ClientClock::Tick();
        request->m_pTimer->stop();
        // Once out of the table, a report that comes after all is ignored by StartRePlayCallback.
        RemoveRequest(id);
        // The page may hold a newer replay by now, and its number must survive.
        if (m_nReplayId == id)
            m_nReplayId = 0;
        // No stop: the library keeps one replay per device channel, whoever started it, and a
        // stop here would end a download of the same channel.
        if (fromRuler) {
            ShowWaiting(false);
            ui->m_pLabelNoteMsg->setText(Tr("失败: 执行超时. "));
            ui->m_pLabelNoteMsg->show();
        }
        // This handler runs with the request as its context object, so deletion waits until
        // control is back in the event loop.
        request->deleteLater();
    });
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
}

// Turns seconds since the start day's midnight into a date-time. An alarm replay can begin before
// midnight: with a start at 00:05:00 on 2 May, 86100 seconds gives 23:55:00 on 2 May, over 600
// seconds past the start, so it becomes 1 May. With a start at 10:00:00, 36300 gives 10:05:00 and
// stays.
QDateTime PlayBackPage::ReportedTime(const QDateTime& start, unsigned seconds, int mode)
{
    QDateTime d = QDateTime(start.date(), QTime(0, 0)).addSecs(seconds);
    if (mode == ReplayOfAlarm && d > start.addSecs(600))
        d = d.addDays(-1);
    return d;
}

// Handles a replay's reports: result 0 with time 0 means started, result 0 with a time is a
// position, and a negative result or 60 ends the replay. Other results only end the waiting state.
void PlayBackPage::StartRePlayCallbackSlot(int nResult, UINT nCurTimes, QPlaybackSendBuffer* request)
{
    if (!request)
        return;
    // Whatever the report says, the start was answered, so the timeout no longer applies.
    request->m_pTimer->stop();
    ShowWaiting(false);
    qDebug().noquote() << QStringLiteral("StartRePlayCallbackSlot(%1,%2)").arg(nResult).arg(nCurTimes);
    if (nResult == 0 && nCurTimes == 0) {
        ui->m_pBtnStop->setEnabled(true);
        SetPlayLook(true);
    } else if (nResult == 0) {
        const QDateTime d = ReportedTime(request->m_dtStartTime, nCurTimes, m_nMode);
        // The first position opens the played range and each later one moves its end. This goes on
        // while the user drags the ruler, though the ruler itself is not moved then.
        if (!m_pScales->m_dtPlayedFrom.isValid())
            m_pScales->m_dtPlayedFrom = d;
        else
            m_pScales->m_dtPlayedTo = d;
        if (!m_pScales->m_bDragging) {
            // Only the time of day is replaced: reports go on counting from the start date, past
            // midnight too (86400 and more).
            const QDateTime shown = QDateTime(request->m_dtStartTime.date(), QTime(0, 0)).addSecs(nCurTimes);
            // With a start at 23:59:50, report 86410 shows 00:00:10 of the next day. The stored
            // start becomes 00:00:10 on the old date, so 86411 still counts from the same
            // midnight.
            request->m_dtStartTime.setTime(shown.time());
            m_pScales->SetCurrentTime(shown);
        }
    } else if (nResult < 0 || nResult == 60) {
        // This deletes the request, so it must not be used afterwards.
        OnStopSlot();
    }
}

void PlayBackPage::StopRePlayCallbackSlot(int, void*) {}

// Ends the page's replay and returns the controls to idle; does nothing when none is held.
void PlayBackPage::OnStopSlot()
{
    if (m_nReplayId == 0)
        return;
    // The request leaves the table before the library is told to stop, so reports delivered during
    // the stop no longer find it.
    QSendToServerBuffer* request = FindRequest(m_nReplayId, true);
    if (!request)
        return;
    qDebug().noquote() << "停止回放" << m_strDevID << m_nChannel;
    const QByteArray id = m_strDevID.toUtf8();
    OSTREL_StopRePlay(&IgnoreResult, id.constData(), m_nChannel, this);
    m_pScales->ClearPlayRange();
    m_pScales->update();
    SetPlayLook(false);
    delete request;
    m_nReplayId = 0;
    // If another speed was selected, this change also runs OnChngPlaySpeedSlot and sends rate 0.
    ui->m_pCbxSpeed->setCurrentIndex(2);
    ui->m_pBtnStop->setEnabled(false);
    ShowWaiting(false);
}

// One button with three uses: start at the ruler's centre when no replay is held, otherwise pause
// or resume depending on its look. The look changes only when the library accepts the call.
void PlayBackPage::OnPlaySlot()
{
    if (m_nReplayId == 0) {
        StartRePlay(m_pScales->m_dtCentre);
        return;
    }
    const QByteArray id = m_strDevID.toUtf8();
    if (IsPauseLook()) {
        // Pausing uses the same call and argument as the step back in OnPlayPreFrameSlot.
        if (OSTREL_OneFrameRePlay(id.constData(), m_nChannel, 2) != 0)
            SetPlayLook(false);
    } else if (ui->m_pBtnPlay->styleSheet().contains(QStringLiteral("play"))) {
        // Position -1 resumes; SeekToTime gives the same function a percentage instead.
        if (OSTREL_PosOneFrameRePlay(id.constData(), m_nChannel, -1) != 0)
            SetPlayLook(true);
    }
}

void PlayBackPage::OnContinutePlaySlot()
{
    const QByteArray id = m_strDevID.toUtf8();
    if (OSTREL_PosOneFrameRePlay(id.constData(), m_nChannel, -1) != 0)
        SetPlayLook(true);
}

// Places r percent of the way from S to E, in epoch milliseconds: S = 1000000, E = 1200000 and r =
// 25 give 1050000. 0 gives S and 100 gives E.
QDateTime PlayBackPage::FrameStepTime(int r, double S, double E)
{
    const double P = double(r) * (E - S) / 100.0 + S;
    return QDateTime::fromMSecsSinceEpoch(qint64(P));
}

// The reverse of FrameStepTime, with the fraction cut off: 1050999 in the range 1000000 to 1200000
// is 25.4995 and gives 25. E must be greater than S, which the caller checks.
int PlayBackPage::SeekPercent(double t, double S, double E) { return int((t - S) * 100.0 / (E - S)); }

void PlayBackPage::OnPlayNextFrameSlot()
{
    const double S = m_pScales->PlayRangeStart();
    const double E = m_pScales->PlayRangeEnd();
    const double C = double(m_pScales->m_dtCentre.toMSecsSinceEpoch());
    // Stepping needs a played range that is not empty and a ruler centre inside it, both ends
    // included.
    if (!(E - S > 0 && S <= C && C <= E))
        return;
    const QByteArray id = m_strDevID.toUtf8();
    // The result is taken as a percentage of the played range, which FrameStepTime turns into the
    // ruler's new time.
    const int r = OSTREL_OneFrameRePlay(id.constData(), m_nChannel, 1);
    qDebug() << "OnPlayNextFrameSlot";
    if (m_pScales->PlayRangeEnd() - m_pScales->PlayRangeStart() > 0)
        m_pScales->SetCurrentTime(FrameStepTime(r, m_pScales->PlayRangeStart(), m_pScales->PlayRangeEnd()));
}

void PlayBackPage::OnPlayPreFrameSlot()
{
    const double S = m_pScales->PlayRangeStart();
    const double E = m_pScales->PlayRangeEnd();
    const double C = double(m_pScales->m_dtCentre.toMSecsSinceEpoch());
    // The centre may lie up to 1000 ms past the end: at E + 800 a step back is allowed while a
    // step forward is refused.
    if (!(E - S > 0 && S <= C && C - 1000 <= E))
        return;
    const QByteArray id = m_strDevID.toUtf8();
    const int r = OSTREL_OneFrameRePlay(id.constData(), m_nChannel, 2);
    if (m_pScales->PlayRangeEnd() - m_pScales->PlayRangeStart() > 0)
        m_pScales->SetCurrentTime(FrameStepTime(r, m_pScales->PlayRangeStart(), m_pScales->PlayRangeEnd()));
}

// Repeats a step every 200 ms while a frame button is held. Pressing one button releases the
// other, so only one direction runs. The button is found through sender(), so this has to be
// called by a signal.
void PlayBackPage::FrameBtnMousePressEventSlot(bool bIsPressed)
{
    QObject* from = sender();
    if (from == ui->m_pBtnPlayPreFrame) {
        m_bBackHeld = bIsPressed;
        m_bForwardHeld = false;
    } else if (from == ui->m_pBtnPlayNextFrame) {
        m_bForwardHeld = bIsPressed;
        m_bBackHeld = false;
    } else if (!bIsPressed) {
        m_bBackHeld = false;
        m_bForwardHeld = false;
    }
    // Created and connected once; connecting on every press would multiply the steps per tick.
    // After a release the timer goes on ticking, but with both flags false it does nothing.
    if (!m_pRepeatTimer) {
        m_pRepeatTimer = new QTimer(this);
        connect(m_pRepeatTimer, &QTimer::timeout, this, [this] {
            if (m_bBackHeld)
                OnPlayPreFrameSlot();
            else if (m_bForwardHeld)
                OnPlayNextFrameSlot();
        });
    }
    m_pRepeatTimer->start(200);
}

// The argument is ignored and the rate is read from the selected entry, so any signal can trigger
// it. The rate is sent whether or not a replay is running.
void PlayBackPage::OnChngPlaySpeedSlot(int)
{
    const QByteArray id = m_strDevID.toUtf8();
    OSTREL_SetRePlayRate(&IgnoreResult, id.constData(), m_nChannel, ui->m_pCbxSpeed->currentData(Qt::UserRole).toInt(),
                         this);
}

void PlayBackPage::OnChngScaleSlot(bool) {}

void PlayBackPage::SeekToTime(const QDateTime& t)
{
    if (m_nReplayId == 0)
        return;
    const double S = m_pScales->PlayRangeStart();
    const double E = m_pScales->PlayRangeEnd();
    const auto ms = double(t.toMSecsSinceEpoch());
    // The end of the range is excluded, so the percentage stays between 0 and 99: one millisecond
    // before the end of a 200000 ms range gives 99.
    if (E - S <= 0 || ms < S || ms >= E)
        return;
    const int p = SeekPercent(ms, S, E);
    qDebug() << "seek" << p;
    const QByteArray id = m_strDevID.toUtf8();
    // After an accepted seek the button offers play, so the next press resumes with position -1.
    if (OSTREL_PosOneFrameRePlay(id.constData(), m_nChannel, p) != 0)
        SetPlayLook(false);
}

void PlayBackPage::ZoomChangeSlot(int nDelta) { m_pScales->Zoom(nDelta); }

// Hides the page instead of destroying it, ready to be opened again. OnStopSlot returns early when
// the table no longer has the request, so the number, look and speed are reset here as well.
void PlayBackPage::CloseAndReset()
{
    OnStopSlot();
    m_nReplayId = 0;
    SetPlayLook(false);
    ui->m_pCbxSpeed->setCurrentIndex(2);
    hide();
}

void PlayBackPage::OnCloseSlot() { CloseAndReset(); }

void PlayBackPage::closeEvent(QCloseEvent* event)
{
    CloseAndReset();
    event->accept();
}

void PlayBackPage::keyPressEvent(QKeyEvent* event)
{
    // Other keys end here and do not reach QDialog, so Enter does not press a default button.
    if (event->key() != Qt::Key_Escape)
        return;
    // In full screen, Escape only leaves that mode; it takes another Escape to close the page.
    if (ui->m_pView->m_bFullScreen) {
        ui->m_pView->setFocus();
        ui->m_pView->ToggleFullScreen();
        return;
    }
    CloseAndReset();
}

void PlayBackPage::mousePressEvent(QMouseEvent* event)
{
    // The window has no frame and so no system title bar to drag; the three mouse handlers feed
    // m_drag before the base class.
    m_drag.Press(this, event);
    QDialog::mousePressEvent(event);
}

void PlayBackPage::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.Move(this, event);
    QDialog::mouseMoveEvent(event);
}

void PlayBackPage::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.Release(event);
    QDialog::mouseReleaseEvent(event);
}

void PlayBackPage::showEvent(QShowEvent* event)
{
    // The view's size in the constructor predates the layout, so the ruler is fitted again
    // whenever the page is shown.
    m_pScales->SetSize(ui->graphicsView->width(), ui->graphicsView->height());
    QDialog::showEvent(event);
}
