/*
 * Turns the calendar, the time ruler and the playback buttons into calls on the display library
 * and the record-file library, for one device channel at a time. A request or a refresh marks the
 * recorded days and loads the sections of today and of the ruler's day; play then starts at the
 * ruler's centre, after stopping what ran before. Packets go from the record-file library straight
 * into the play handle, while time reports cross to the GUI thread and move the ruler. A stop
 * clears m_bReplayActive and raises m_nGeneration, which makes late reports void.
 */
#include "PlayBackPage.h"

#include "PlayRequest.h"
#include "QPICThread.h"
#include "QRecordScales.h"
#include "QVideoWidget.h"
#include "Ui_PlayBackPage.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTextCharFormat>
#include <QThread>
#include <QTimer>

#include <algorithm>

// The word "play" may stand here only where "pause" can replace it: PauseButtonStyle() derives the
// other look by text replacement, and OnPlaySlot() reads the button's state back from these words.
const QString PlayButtonStyle = QStringLiteral(
    "QPushButton{ border-image: url(:/Resources/play.png); border-radius:1px; } QPushButton:hover{  border-image: "
    "url(:/Resources/play-hover.png); border-radius:1px; border: 1px solid #3C80B1;   } QPushButton:pressed{   "
    "border-image: url(:/Resources/play-pressed.png); border-radius:1px; border: 1px solid #5F92B2;   }");
bool PausedByButton = false;
bool FrameStepped = false;

// The player's pictures are compiled into its static library, which the linker would otherwise
// leave out.
static void InitPlayerResources() { Q_INIT_RESOURCE(Brisvane); }

namespace {

constexpr int kFrameRepeatMs = 200;
// Three of the request thread's 10 ms polling periods.
constexpr int kStopWaitMs = 30;

// The one page of the process; the replay callbacks reach it through this.
std::atomic<PlayBackPage*> g_pPage{nullptr};

DVL_DATE DateOf(const QDate& date) { return {uint16_t(date.year()), uint8_t(date.month()), uint8_t(date.day())}; }

// The pointer leads into the string's own buffer, so callers keep the QString in a local variable
// until the library call has returned.
const char16_t* Key(const QString& key) { return reinterpret_cast<const char16_t*>(key.utf16()); }

} // namespace

// Each picture name changes along: ":/Resources/play-hover.png" becomes
// ":/Resources/pause-hover.png". No "play" is left in the result, so the two looks can be told
// apart by searching for either word.
QString PlayBackPage::PauseButtonStyle()
{
    return QString(PlayButtonStyle).replace(QStringLiteral("play"), QStringLiteral("pause"));
}

// A count of -1, as LoadDaySections() presets it, becomes 0, and a count above the capacity is cut
// to it, so loops over the fixed arrays stay inside them.
int PlayBackPage::ClampedCount(int32_t count) { return std::clamp<int32_t>(count, 0, kDvlListCapacity); }

bool PlayBackPage::ParsePlayRequest(const QString& text, QString* deviceId, int* channel)
{
    return play_request::Parse(text, deviceId, channel);
}

PlayBackPage::PlayBackPage(QWidget* parent, const PlayerLibraries& libraries, const QString& requestKey)
    : QDialog(parent), m_libs(libraries)
{
    InitPlayerResources();
    // Published before the libraries are opened: the user values given to the callbacks are a play
    // handle and a generation number, so this pointer is their way to the page.
    g_pPage = this;
    ui = new Ui_PlayBackPage;
    ui->setupUi(this);
    setWindowTitle(ui->m_pLabelTitle->text());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::Window);

    m_pStatusBar = new QStatusBar(this);
    ui->m_pStatusHL->addWidget(m_pStatusBar, 0);

    m_pScene = new QGraphicsScene(this);
    connect(ui->graphicsView, &QMyGraphicsView::ZoomChangeSignal, this, &PlayBackPage::ZoomChangeSlot);
    ui->graphicsView->setScene(m_pScene);
    ui->graphicsView->centerOn(0, 0);
    ui->graphicsView->setAlignment(Qt::AlignLeft);
    const QRect view = ui->graphicsView->geometry();
    // QRect::right() is left + width - 1, hence the + 1: edges 0 and 799 make a width of 800.
    m_pScales = new QRecordScales(view.right() - view.left() + 1, view.bottom() - view.top() + 1, this);
    m_pScene->addItem(m_pScales);

    ui->m_pCalendarWidget->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    ui->m_pCalendarWidget->setGridVisible(true);
    QTextCharFormat today;
    today.setForeground(QColor(255, 153, 0));
    ui->m_pCalendarWidget->setDateTextFormat(QDate::currentDate(), today);

    connect(ui->m_pBtnPlayPreFrame, &QPushButtonEx::MousePressEventSignal, this,
            &PlayBackPage::FrameBtnMousePressEventSlot, Qt::DirectConnection);
    connect(ui->m_pBtnPlayNextFrame, &QPushButtonEx::MousePressEventSignal, this,
            &PlayBackPage::FrameBtnMousePressEventSlot, Qt::DirectConnection);
    // Blocking, so the library's thread waits until the slot has run on the GUI thread. Emitting
    // this signal on the GUI thread itself would deadlock.
    connect(this, &PlayBackPage::StartRePlayCallbackSignal, this, &PlayBackPage::StartRePlayCallbackSlot,
            Qt::BlockingQueuedConnection);
    connect(ui->m_pView, &QView::NativeWindowChangedSignal, this, &PlayBackPage::OnNativeWindowChanged);
    connect(ui->m_pView, &QView::NativeWindowResizedSignal, this, &PlayBackPage::OnNativeWindowResized);

    ui->m_pBtnPlayBackCtrl->hide();
    ui->m_pBtnStop->setEnabled(false);

    m_libs.initialize();
    // This one handle serves each replay of the page until the destructor closes it.
    m_libs.openPlayHandle(&m_hPlayHandle);
    m_libs.initDiskRecordInfo();

    m_pRequestThread = new QPICThread(this, requestKey);
    connect(m_pRequestThread, &QPICThread::RecvMsgSignal, this, &PlayBackPage::RecvIPCMsgSlot, Qt::QueuedConnection);
    // The thread object may thus go before the page does, for instance when there is no segment to
    // attach to. m_pRequestThread is a QPointer and turns null then, which is why its users test
    // it.
    connect(m_pRequestThread, &QThread::finished, m_pRequestThread, &QObject::deleteLater);
    m_pRequestThread->start(QThread::InheritPriority);

    // Any device id does until the first request names one.
    m_strDevID = QStringLiteral("00000000");
    m_nChannel = 2;
}

// The replay is stopped while its play handle is still open, and the request thread is waited for
// before it is deleted, because destroying a running QThread aborts the program.
PlayBackPage::~PlayBackPage()
{
    if (m_bReplayActive)
        OnStopSlot();
    if (m_pRequestThread) {
        m_pRequestThread->m_bStop = true;
        m_pRequestThread->wait();
        delete m_pRequestThread.data();
    }
    m_libs.closePlayHandle(m_hPlayHandle);
    m_libs.unInitDiskRecordInfo();
    g_pPage = nullptr;
    delete ui;
}

bool PlayBackPage::IsPauseLook() const { return ui->m_pBtnPlay->styleSheet().contains(QStringLiteral("pause")); }

QString PlayBackPage::RecordKey() const { return QStringLiteral("%1_%2").arg(m_strDevID).arg(m_nChannel); }

void PlayBackPage::SetPauseLook(bool pause) { ui->m_pBtnPlay->setStyleSheet(pause ? PauseButtonStyle() : PlayButtonStyle); }

// Asks for all recorded days of the channel at once and colours them. Sections are loaded only for
// today and the day at the ruler's centre; if both have recordings, the section list keeps the one
// that comes later in the library's list.
void PlayBackPage::MarkRecordDays(QString deviceId, int channel)
{
    const QString key = QStringLiteral("%1_%2").arg(deviceId).arg(channel);
    RecordDayList list{};
    m_libs.getRecordDateInfo(Key(key), &list);
    const int count = ClampedCount(list.nCount);
    if (count == 0)
        return;
    QTextCharFormat marked;
    marked.setForeground(QColor(255, 0, 255));
    marked.setBackground(QColor(255, 255, 255));
    const QDate today = QDateTime::currentDateTime().date();
    for (int i = 0; i < count; ++i) {
        const DVL_DATE& day = list.days[i];
        if (day.wYear == 0)
            continue;
        const QDate date(day.wYear, day.byMonth, day.byDay);
        ui->m_pCalendarWidget->setDateTextFormat(date, marked);
        if (date == today || (m_pScales && date == m_pScales->m_dtCentre.date()))
            LoadDaySections(deviceId, channel, day.wYear, day.byMonth, day.byDay);
    }
}

void PlayBackPage::RefreshRecordDays(QString deviceId, int channel)
{
    // A null date clears the formats of all dates in the calendar, so marks of the channel shown
    // before disappear, and so does the colour given to today.
    ui->m_pCalendarWidget->setDateTextFormat(QDate(), QTextCharFormat());
    m_pScales->ClearSegments();
    // Play stays disabled unless LoadDaySections(), reached through MarkRecordDays(), finds the
    // ruler's centre inside a recorded section.
    ui->m_pBtnPlay->setEnabled(false);
    MarkRecordDays(deviceId, channel);
}

// Fills the section list anew but adds to the ruler's segments without clearing them;
// RefreshRecordDays() does the clearing. A day without sections leaves the play button as it was.
void PlayBackPage::LoadDaySections(QString deviceId, int channel, int year, int month, int day)
{
    const QString key = QStringLiteral("%1_%2").arg(deviceId).arg(channel);
    const DVL_DATE date{uint16_t(year), uint8_t(month), uint8_t(day)};
    RecordSectionList list{};
    list.nReserved = -1;
    // If the call leaves the list untouched, -1 is clamped to 0 and the day counts as empty.
    list.nCount = -1;
    m_libs.getRecordDateTimeInfo(Key(key), &date, &list);
    const int count = ClampedCount(list.nCount);
    qDebug().noquote() << QStringLiteral("时间段个数： ") << count;
    ui->m_pLeTimeCount->setText(QStringLiteral("%1").arg(count));
    ui->m_pListWidgetTimeSection->clear();
    QDateTime start(QDate(year, month, day), QTime(0, 0, 0, 0));
    QDateTime end = start;
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const DVL_SECTION& s = list.sections[i];
        // Both ends take the date asked for and only their times from the library, so a section is
        // placed within that one day.
        start.setTime(QTime(s.start.wHour, s.start.byMinute, s.start.bySecond, 0));
        end.setTime(QTime(s.end.wHour, s.end.byMinute, s.end.bySecond, 0));
        // The ruler works in whole seconds since the epoch, so the milliseconds are divided away.
        m_pScales->AddSegment(
            {uint32_t(start.toMSecsSinceEpoch() / 1000), uint32_t(end.toMSecsSinceEpoch() / 1000)});
        lines << QStringLiteral("%1 -> %2").arg(start.toString(QStringLiteral("yy-MM-dd hh:mm:ss")),
                                                end.toString(QStringLiteral("yy-MM-dd hh:mm:ss")));
    }
    ui->m_pListWidgetTimeSection->addItems(lines);
    if (count != 0) {
        m_pScales->update();
        // Play starts at the centre, so it is offered only when a recording covers that second.
        ui->m_pBtnPlay->setEnabled(
            m_pScales->ContainsSecond(uint32_t(m_pScales->m_dtCentre.toMSecsSinceEpoch() / 1000)));
    }
}

void PlayBackPage::ReloadDay(const QDateTime& t)
{
    LoadDaySections(m_strDevID, m_nChannel, t.date().year(), t.date().month(), t.date().day());
    ui->m_pCalendarWidget->setSelectedDate(t.date());
}

// The page's year and month are not needed, as the day list is asked for by channel key alone.
void PlayBackPage::OnCalendarPageChangedSlot(int, int) { MarkRecordDays(m_strDevID, m_nChannel); }

void PlayBackPage::OnRefreshSlot() { RefreshRecordDays(m_strDevID, m_nChannel); }

void PlayBackPage::ZoomChangeSlot(int nDelta) { m_pScales->Zoom(nDelta); }

void PlayBackPage::OnClickedDate(QDate date)
{
    LoadDaySections(m_strDevID, m_nChannel, date.year(), date.month(), date.day());
    OnStopSlot();
    m_pScales->SetDate(date);
}

// Stops first in any case, which also gives this replay a new generation, then adds the window,
// opens the stream, registers the time callback and starts the data last, so that everything
// receiving it is ready.
void PlayBackPage::StartRePlay(const QDateTime& at)
{
    const QDateTime t = at;  // the ruler's centre itself, which the stop may repaint
    OnStopSlot();
    const DVL_DATE date = DateOf(t.date());
    const DVL_TIME time{uint16_t(t.time().hour()), uint8_t(t.time().minute()), uint8_t(t.time().second())};
    const QString key = RecordKey();
    // On failure the page stays in the stopped state that OnStopSlot() has just set up.
    if (m_libs.addPlayWnd(m_hPlayHandle, HWND(ui->m_pView->VideoWindow()), nullptr, nullptr, nullptr) != 0)
        return;
    m_libs.openStream(m_hPlayHandle);
    // Set before the start because StartRePlayCallbackSlot() drops reports while this is false.
    m_bReplayActive = true;
    ui->m_pView->Tile()->SetDrawnByPlayer(true);
    // The generation travels as the user value. The first replay of a page stopped just once gets
    // 2; its stop raises the counter to 3, and a report still carrying 2 is then ignored.
    m_libs.setReplayMark(m_hPlayHandle, &PlayBackPage::OnReplayTime, 1,
                         reinterpret_cast<void*>(uintptr_t(m_nGeneration.load())));
    m_libs.startRePlay(Key(key), &date, &time, 0, 0, &PlayBackPage::OnReplayData, m_hPlayHandle);
}

// Feeds a packet into the play handle, which StartRePlay() passed as the user value, without going
// through the GUI thread. Without a page it answers -1.
int PlayBackPage::OnReplayData(long, long, long, unsigned char* packet, long, long, unsigned long length, void* user,
                               long, long)
{
    PlayBackPage* page = g_pPage.load();
    if (!page)
        return -1;
    return page->m_libs.inputStreamData(user, packet, static_cast<unsigned int>(length));
}

// Only forwards the report; widgets and the ruler may be touched on the GUI thread alone, where
// the connected slot runs.
void PlayBackPage::OnReplayTime(int nResult, unsigned int nCurTimes, void* pUserData)
{
    if (PlayBackPage* page = g_pPage.load())
        emit page->StartRePlayCallbackSignal(nResult, nCurTimes, pUserData);
}

void PlayBackPage::StartRePlayCallbackSlot(int nResult, UINT nCurTimes, void* pUserData)
{
    // A report of a replay that has ended since (it waited while the stop ran) changes nothing.
    if (!m_bReplayActive || uint32_t(reinterpret_cast<uintptr_t>(pUserData)) != m_nGeneration.load())
        return;
    const QDateTime base = m_pScales->m_dtCentre;
    qDebug().noquote() << QStringLiteral("StartRePlayCallbackSlot(%1,%2)").arg(nResult).arg(nCurTimes);
    if (nResult != 0) {
        OnStopSlot();
        return;
    }
    // Time 0 without an error marks the start: only now do the stop button and the pause look
    // appear.
    if (nCurTimes == 0) {
        ui->m_pBtnStop->setEnabled(true);
        SetPauseLook(true);
        return;
    }
    // The report counts seconds from midnight of the day at the ruler's centre: 3661 gives
    // 01:01:01 on that day.
    const QDateTime t = QDateTime(base.date(), QTime(0, 0, 0, 0)).addSecs(nCurTimes);
    // The first time reported opens the played stretch and later ones move its end. StepFrame()
    // and ScrubPreview() work only within this stretch.
    if (m_pScales->m_dtPlayedFrom.isValid())
        m_pScales->m_dtPlayedTo = t;
    else
        m_pScales->m_dtPlayedFrom = t;
    // While the user drags, the ruler follows the mouse and the replay must not pull it back; the
    // played stretch still grows.
    if (!m_pScales->m_bDragging) {
        qDebug().noquote() << t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        m_pScales->SetCurrentTime(t);
    }
}

// Also called when nothing plays, by StartRePlay() and RecvIPCMsgSlot() among others, so only the
// closing of the stream depends on an active replay. The key is built from the current device and
// channel, which must still be those of the running replay.
void PlayBackPage::OnStopSlot()
{
    const QString key = RecordKey();
    m_libs.stopRePlay(Key(key));
    m_libs.removePlayWnd(m_hPlayHandle, HWND(ui->m_pView->m_hVideoWnd));
    if (m_bReplayActive)
        m_libs.closeStream(m_hPlayHandle);
    m_pScales->ClearPlayRange();
    m_pScales->update();
    ui->m_pBtnPlay->setStyleSheet(PlayButtonStyle);
    m_bReplayActive = false;
    ui->m_pView->Tile()->SetDrawnByPlayer(false);
    // From here on, reports of the replay just ended no longer match.
    ++m_nGeneration;
    ui->m_pCbxSpeed->setCurrentIndex(2);
    ui->m_pBtnStop->setEnabled(false);
}

// Starts, pauses or resumes. With a replay active, the button's style sheet is the state: the
// pause look means running, the play look means halted.
void PlayBackPage::OnPlaySlot()
{
    if (!m_bReplayActive) {
        StartRePlay(m_pScales->m_dtCentre);
        return;
    }
    const QString style = ui->m_pBtnPlay->styleSheet();
    const QString key = RecordKey();
    if (style.contains(QStringLiteral("pause"))) {
        m_libs.singleFrame(Key(key), -1);
        ui->m_pBtnPlay->setStyleSheet(PlayButtonStyle);
        PausedByButton = true;
    } else if (style.contains(QStringLiteral("play"))) {
        m_libs.singleFrame(Key(key), 0);
        // After a pause by button, the display library needs its own resume, position -1, only if
        // frames were stepped meanwhile. Without such a pause a drag preview halted the replay,
        // and the pause look returns only if that resume succeeds.
        if (PausedByButton) {
            if (FrameStepped)
                m_libs.posOneFrameReplay(m_hPlayHandle, -1);
            SetPauseLook(true);
            PausedByButton = false;
        } else if (m_libs.posOneFrameReplay(m_hPlayHandle, -1) == 0) {
            SetPauseLook(true);
        }
        FrameStepped = false;
    }
}

void PlayBackPage::OnContinutePlaySlot()
{
    if (m_libs.oneFrameReplay(m_hPlayHandle, -1) != -1)
        SetPauseLook(true);
}

void PlayBackPage::OnChngPlaySpeedSlot(int nSpeed)
{
    const QString key = RecordKey();
    m_libs.setSpeed(Key(key), nSpeed);
}

// Direction 1 steps forward and 2 back. Nothing happens until a stretch has been played and unless
// the ruler's centre lies in it.
void PlayBackPage::StepFrame(int direction)
{
    double to = m_pScales->PlayRangeEnd();
    double from = m_pScales->PlayRangeStart();
    if (to - from <= 0)
        return;
    const auto c = double(m_pScales->m_dtCentre.toMSecsSinceEpoch());
    // Stepping back tolerates a centre up to 1000 ms past the end of the stretch; stepping forward
    // does not.
    const bool inside = direction == 1 ? (from <= c && c <= to) : (from <= c && c - 1000 <= to);
    if (!inside)
        return;
    const int p = m_libs.oneFrameReplay(m_hPlayHandle, direction);
    FrameStepped = true;
    if (direction == 1)
        qDebug() << "OnPlayNextFrameSlot";
    if (p == -1)
        return;
    to = m_pScales->PlayRangeEnd();
    from = m_pScales->PlayRangeStart();
    if (to - from <= 0)
        return;
    // The library answers with a percentage of the played stretch: 50 in a stretch of 60000 ms
    // puts the ruler 30000 ms after its start.
    const double m = double(p) * (to - from) / 100.0 + from;
    m_pScales->SetCurrentTime(QDateTime::fromMSecsSinceEpoch(qint64(m)));
}

void PlayBackPage::OnPlayNextFrameSlot() { StepFrame(1); }

void PlayBackPage::OnPlayPreFrameSlot() { StepFrame(2); }

// Records which frame button is held; the timer then steps for as long as a flag is set. The
// button is known only through sender(), so this must be reached by a signal, not by a plain call.
void PlayBackPage::FrameBtnMousePressEventSlot(bool bIsPressed)
{
    QObject* from = sender();
    if (bIsPressed && from == ui->m_pBtnPlayPreFrame) {
        m_bPreFramePressed = true;
        m_bNextFramePressed = false;
    } else if (bIsPressed && from == ui->m_pBtnPlayNextFrame) {
        m_bNextFramePressed = true;
        m_bPreFramePressed = false;
    } else if (!bIsPressed) {
        m_bPreFramePressed = false;
        m_bNextFramePressed = false;
    }
    if (!m_pFrameStepTimer) {
        m_pFrameStepTimer = new QTimer(this);
        connect(m_pFrameStepTimer, &QTimer::timeout, this, [this] {
            if (m_bPreFramePressed)
                OnPlayPreFrameSlot();
            else if (m_bNextFramePressed)
                OnPlayNextFrameSlot();
        });
    }
    // Starting a running timer restarts its interval, so the first repeat comes a full 200 ms
    // after the press. With both flags clear a tick does nothing.
    m_pFrameStepTimer->start(kFrameRepeatMs);
}

void PlayBackPage::ScrubPreview(const QDateTime& t)
{
    if (!m_bReplayActive)
        return;
    const double to = m_pScales->PlayRangeEnd();
    const double from = m_pScales->PlayRangeStart();
    const double span = to - from;
    if (span <= 0)
        return;
    const auto ms = double(t.toMSecsSinceEpoch());
    // The end is excluded, which keeps the percentage below within 0 to 99.
    if (!(from <= ms && ms < to))
        return;
    // Truncated to a whole percentage: 45500 ms into a stretch of 60000 ms gives 75.
    const auto p = qint64((ms - from) * 100 / span);
    qDebug() << p;
    FrameStepped = true;
    const QString key = RecordKey();
    // Halts the replay as the pause branch of OnPlaySlot() does, but leaves PausedByButton alone,
    // so the next play click takes the other resume branch.
    m_libs.singleFrame(Key(key), -1);
    if (m_libs.posOneFrameReplay(m_hPlayHandle, int(p)) == 0)
        ui->m_pBtnPlay->setStyleSheet(PlayButtonStyle);
}

void PlayBackPage::OnNativeWindowChanged(quintptr oldWindow, quintptr newWindow)
{
    // A change of the tile's window flags (full screen and back) gives it a new native window:
    // the replay goes on drawing into the one the tile has now.
    if (!m_bReplayActive)
        return;
    m_libs.removePlayWnd(m_hPlayHandle, HWND(oldWindow));
    m_libs.addPlayWnd(m_hPlayHandle, HWND(newWindow), nullptr, nullptr, nullptr);
}

void PlayBackPage::OnNativeWindowResized(quintptr window)
{
    // The display library sets its drawing up for the window's size when the window is added: a
    // tile grown to full screen (or back) is added again, so the picture fills it.
    if (!m_bReplayActive || window != ui->m_pView->m_hVideoWnd)
        return;
    m_libs.removePlayWnd(m_hPlayHandle, HWND(window));
    m_libs.addPlayWnd(m_hPlayHandle, HWND(window), nullptr, nullptr, nullptr);
}

void PlayBackPage::RecvIPCMsgSlot(QString strMsg)
{
    QString deviceId;
    int channel = 0;
    if (!ParsePlayRequest(strMsg, &deviceId, &channel))
        return;
    // Must come before the device and channel change, since the stop builds its key from them and
    // would otherwise name the new channel instead of the one playing.
    OnStopSlot();
    m_strDevID = deviceId;
    m_nChannel = channel;
    RefreshRecordDays(m_strDevID, m_nChannel);
    activateWindow();
}

void PlayBackPage::CloseSequence()
{
    if (m_pRequestThread) {
        m_pRequestThread->m_bStop = true;
        // Gives the polling loop time to see the flag; the destructor's wait() is what makes sure
        // that the thread has ended.
        QThread::msleep(kStopWaitMs);
    }
    OnStopSlot();
    close();
}

void PlayBackPage::OnCloseSlot() { CloseSequence(); }

// Escape runs the full close sequence instead of QDialog's own reject(). Other keys are not passed
// on either, so Enter does not press a default button.
void PlayBackPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        CloseSequence();
}

void PlayBackPage::mousePressEvent(QMouseEvent* event)
{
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

void PlayBackPage::showEvent(QShowEvent*)
{
    // Measured again because the layout can resize the view after the constructor took its size.
    const QRect view = ui->graphicsView->geometry();
    m_pScales->SetSize(view.right() - view.left() + 1, view.bottom() - view.top() + 1);
}
