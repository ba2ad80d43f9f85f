/*
 * Runs the detail dialog for one alarm, taken either from the live alarm list or from a record of
 * the alarm log. ShowAlarmInfo and ShowAlarmLogInfo copy the chosen record into the dialog, and
 * the later steps read it through ShownAlarm, so the lists may change underneath. Both fill the
 * same fields. The live path has the account data inside its record, while the log path has to ask
 * the server for it. Server calls go out with a request id, come back through a static callback,
 * and end in a slot that owns the request object. Picking up or processing an alarm updates the
 * dialog's copy, the list or log page it came from, and the operation row.
 */
#include "QPickupAlarmWidget.h"

#include <QDateTime>
#include <QDebug>
#include <QKeyEvent>
#include <QMovie>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <memory>
#include <vector>

#include "AlarmHost.h"
#include "ClientClock.h"
#include "CTreeItemAlarmLogData.h"
#include "DeviceStatusTable.h"
#include "JurisdictionFlags.h"
#include "OptionIni.h"
#include "Ostrel/Ostrel.h"
#include "PreviewWidget.h"
#include "QAlarmMsgWidget.h"
#include "QDevTreeView.h"
#include "QGetDevInfoSendBuffer.h"
#include "QOptResultWidget.h"
#include "QProcessAlarmSendBuffer.h"
#include "QQueryLogWidget.h"
#include "QTreeViewModel.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "ServerResultText.h"
#include "TreeHost.h"
#include "TreeItemRole.h"
#include "Ui_QPickupAlarmWidget.h"
#include "platform/ownedwindow/OwnedWindow.h"

namespace {

// Size handed to the record readers as the bound for alarm offsets. The same layout is read on its
// own for live alarms and from inside a log record.
constexpr size_t kAlarmBytes = CAlarmMsgData::RecordBytes;
// Where the alarm record sits in an alarm-log record, and the log record's own fields.
constexpr size_t kLogAlarmOffset = 8;
// Offsets from here to the longitude count from the start of the log record, not of the alarm
// inside it. An 8-byte head plus 800 + 3744 bytes of alarm and account block gives 4552, which is
// where the state byte sits.
constexpr size_t kLogBytes = 7328;
constexpr size_t kLogState = 4552;
constexpr size_t kLogOpinion = 5290;
constexpr size_t kLogLatitude = 7304;
constexpr size_t kLogLongitude = 7312;
// The device's account block inside the alarm record.
constexpr size_t kAccountBlock = 800;

// Rights this dialog reads.
constexpr int kRightPictures = 19;
// Decides between the play button and a text in the recording row, as the picture right does for
// pictures; the switch right shows or hides the switch-control button.
constexpr int kRightVideo = 53;
constexpr int kRightSwitches = 68;

// Offsets are relative to rec and size is the full length of that same record, so a caller that
// moves the pointer to an inner block must also pass that block's size.
QString Text(const char* rec, size_t size, size_t offset, size_t width) {
    return record::Text(rec, size, offset, width);
}

// The library gets a number as its user value, not a pointer to the request. A late callback then
// finds nothing under the id rather than touching a deleted object. The step through uintptr_t
// matches the pointer width, and RequestIdOf narrows back without loss.
void* UserValue(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
uint32_t RequestIdOf(const void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }

// An empty rights text grants nothing, so every button that depends on a right stays hidden until
// the rights are known.
bool Granted(int right) {
    const QString rights = treeHost().JurisdictionText();
    return !rights.isEmpty() && HasJurisdiction(rights, right);
}

// The GUI thread's copy of an account reply: the library's records are valid only in the callback.
struct AccountReplyCopy {
    // Owns the copied records; view only points into this vector, so the struct has to outlive
    // every use of view.
    std::vector<_ADDNEWACCOUNTINFO> nodes;
    GET_ACCOUNT_INFO_RESPONSE view{0, nullptr};
};

} // namespace

// Builds the window once and wires it up. No alarm is shown yet, so ShownAlarm returns null until
// one of the two show methods has run.
QPickupAlarmWidget::QPickupAlarmWidget(QWidget* parent) : QDialog(parent), ui(new Ui_QPickupAlarmWidget) {
    ui->setupUi(this);
    OwnedWindow::SetWindowFlags(this, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    ui->m_pGif->hide();
    ui->m_pLabelNoteMsg->hide();
    // Set before any stream is asked for, since the pane here stands alone in the dialog.
    ui->m_pView->m_bStandalone = true;
    m_pMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    ui->m_pGif->setMovie(m_pMovie);
    setFixedSize(kWidth, kShownHeight);

    // The static callbacks have no dialog to work on directly, so they emit these signals on the
    // dialog that their request names.
    connect(this, &QPickupAlarmWidget::UpdateAlarmInfoCallbackSignal, this,
            &QPickupAlarmWidget::UpdateAlarmInfoCallbackSlot);
    connect(this, &QPickupAlarmWidget::GetAccountInfoCallbackSignal, this,
            &QPickupAlarmWidget::GetAccountInfoCallbackSlot);
    // The main live view opens and closes the pane's streams; it is looked up when asked, so the
    // dialog works whether it was made before or after the live view.
    auto toLiveView = [](bool close, const QString& devId, int channel, int stream, QView* pane) {
        if (PreviewWidget* view = GetPreviewWidget())
            view->PreviewSlot(close, devId, channel, stream, pane);
    };
    // The dialog's own requests and those raised by the video tile take the same route, so both
    // open and close streams in the same live view.
    connect(this, &QPickupAlarmWidget::PreViewSignal, this, toLiveView);
    connect(ui->m_pView->Tile(), QOverload<bool, QString, int, int, QView*>::of(&QVideoWidget::PreViewSignal), this,
            toLiveView);

    connect(ui->m_pBtnPickupAlarm, &QPushButton::clicked, this, &QPickupAlarmWidget::OnPickupAlarmSlot);
    connect(ui->m_pBtnProcessAlarm, &QPushButton::clicked, this, &QPickupAlarmWidget::OnProcessAlarmSlot);
    // Both page buttons share one slot, which tells them apart by its sender.
    connect(ui->m_pBtnPreItem, &QPushButton::clicked, this, &QPickupAlarmWidget::OnChangePageSlot);
    connect(ui->m_pBtnNextItem, &QPushButton::clicked, this, &QPickupAlarmWidget::OnChangePageSlot);
    connect(ui->pushButton, &QPushButton::clicked, this, &QPickupAlarmWidget::OnPreViewSlot);
    connect(ui->m_pBtnPlayARecord, &QPushButton::clicked, this, &QPickupAlarmWidget::OnPlayARecordSlot);
    connect(ui->pushButton_3, &QPushButton::clicked, this, &QPickupAlarmWidget::OnShowAPicSlot);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &QPickupAlarmWidget::OnAiCtrlSlot);
    connect(ui->m_pBtnClose_2, &QPushButton::clicked, this, &QPickupAlarmWidget::OnCloseSlot);
    connect(ui->label_23, &QLabel::linkActivated, this, &QPickupAlarmWidget::OnDetailInfoSlot);
    // In a QDialog, Enter in a line edit clicks the default button. With the defaults cleared,
    // finishing a remark with Enter cannot pick up or process the alarm. This has to follow
    // setupUi, which creates the buttons.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Polished and laid out now, so that a dialog opened by a burst of alarms shows at once.
    ensurePolished();
    layout()->activate();
}

QPickupAlarmWidget::~QPickupAlarmWidget() {
    // Comes before the ui is deleted, because timeout handlers and reply slots write to its
    // widgets.
    ForgetChildRequests(this);
    delete ui;
}

// Setting a list or a log page is optional: the slots use the one set here while it exists and
// otherwise ask alarmHost() for its own.
void QPickupAlarmWidget::SetAlarmList(QAlarmMsgWidget* list) { m_pAlarmList = list; }
void QPickupAlarmWidget::SetQueryLogPage(QQueryLogWidget* page) { m_pLogPage = page; }

// Single source of the alarm on display. The live copy wins, then the alarm inside the log record,
// 8 bytes in; null means nothing is shown and callers must stop. The pointer leads into the
// dialog's own storage and goes stale as soon as another alarm is shown.
const char* QPickupAlarmWidget::ShownAlarm() const {
    if (m_pAlarmMsgData && m_pAlarmMsgData->m_pAlarmInfo)
        return m_pAlarmMsgData->Record();
    if (m_logRecord.size() >= int(kLogBytes))
        return m_logRecord.constData() + kLogAlarmOffset;
    return nullptr;
}

QString QPickupAlarmWidget::GetDeviceId() const {
    const char* alarm = ShownAlarm();
    return alarm ? Text(alarm, kAlarmBytes, 32, 128) : QString();
}

// Takes all 16 bytes of the alarm id as they are, zero padding included, so two keys can be
// compared byte for byte. Empty when no alarm is shown.
QByteArray QPickupAlarmWidget::AlarmKey() const {
    const char* alarm = ShownAlarm();
    return alarm ? QByteArray(alarm, 16) : QByteArray();
}

// A stream counts as held as soon as either of the pane's two states is 0 or more; only when both
// are negative is there nothing to close.
bool QPickupAlarmWidget::ViewHoldsStream() const {
    return ui->m_pView->StreamState() >= 0 || ui->m_pView->P2PState() >= 0;
}

// State 0 or 3 offers picking up, state 1 offers processing, and any other state, such as 2 after
// processing, offers neither. The button on offer is enabled again, because a request for the
// previous alarm may have left it disabled.
void QPickupAlarmWidget::ShowHandlingButtons(int state) {
    if (state == 0 || state == 3) {
        ui->widget->show();
        ui->m_pBtnPickupAlarm->show();
        ui->m_pBtnPickupAlarm->setEnabled(true);
        ui->m_pBtnProcessAlarm->hide();
    } else if (state == 1) {
        ui->widget->show();
        ui->m_pBtnPickupAlarm->hide();
        ui->m_pBtnProcessAlarm->show();
        ui->m_pBtnProcessAlarm->setEnabled(true);
    } else {
        ui->widget->hide();
        ui->m_pBtnPickupAlarm->hide();
        ui->m_pBtnProcessAlarm->hide();
    }
}

// With unreadAsRead set, state 3 is shown with the text of state 0; live alarms use this, log
// records show their state as stored. A state without a text falls back to the "unknown" wording.
void QPickupAlarmWidget::SetStateText(int state, bool unreadAsRead) {
    bool found = false;
    const int shown = unreadAsRead && state == 3 ? 0 : state;
    QString text = treeHost().AlarmStateText(shown, &found);
    if (!found || text.isEmpty())
        text = tr("未知状态");
    ui->m_pLeAlarmState->setText(text);
}

// Fills the fields that live and log alarms share. It also stores m_strPicture, so it has to run
// before ShowMediaRows, which decides by that string.
void QPickupAlarmWidget::ShowAlarmFields(const char* alarm) {
    ui->m_pLeAlarmContent->setText(Text(alarm, kAlarmBytes, 256, 128));
    // The channel is a signed byte counted from zero: 0 is shown as 1, and the byte 0xFF reads as
    // -1 and is shown as "none". RequestPreview parses this text back, so the two must keep the
    // same offset of one.
    const int channel = record::Value<int8_t>(alarm, kAlarmBytes, 672);
    ui->m_pLeAlarmChnnl->setText(channel == -1 ? tr("无") : QString::number(channel + 1));
    ui->m_pLeAlarmCode->setText(Text(alarm, kAlarmBytes, 224, 32));
    ui->m_pLeAlarmPArea->setText(QString::number(record::Value<uint8_t>(alarm, kAlarmBytes, 673)));
    m_strPicture = Text(alarm, kAlarmBytes, 384, 256);
}

// For pictures and for the recording, exactly one of button and text field is visible. The button
// needs both the right and something to open; otherwise the text gives the reason, and a missing
// right is named ahead of missing media.
void QPickupAlarmWidget::ShowMediaRows(const char* alarm) {
    const bool pictures = Granted(kRightPictures);
    ui->m_pLeAlarmPic->setVisible(!pictures || m_strPicture.isEmpty());
    ui->pushButton_3->setVisible(pictures && !m_strPicture.isEmpty());
    if (!pictures)
        ui->m_pLeAlarmPic->setText(tr("权限不足"));
    else if (m_strPicture.isEmpty())
        ui->m_pLeAlarmPic->setText(tr("无"));

    const bool video = Granted(kRightVideo);
    const bool recorded = record::Value<uint8_t>(alarm, kAlarmBytes, 757) != 0;
    ui->m_pLeAlarmRecord->setVisible(!video || !recorded);
    ui->m_pBtnPlayARecord->setVisible(video && recorded);
    if (!video)
        ui->m_pLeAlarmRecord->setText(tr("权限不足"));
    else if (!recorded)
        ui->m_pLeAlarmRecord->setText(tr("无"));
}

// Takes the start of a 3744-byte account block, whether it lies at offset 800 of a live alarm or
// comes first in a server reply. Owner, area and service type are left to the callers, which
// format them differently.
void QPickupAlarmWidget::FillDeviceAccount(const char* block) {
    constexpr size_t n = 3744;
    auto text = [&](size_t offset, size_t width) { return Text(block, n, offset, width); };
    ui->m_pLeEmail->setText(text(356, 193));
    ui->m_pLeRemarks->setText(text(2409, 769));
    ui->m_pLeLinkPersion1->setText(text(549, 97));
    ui->m_pLeLinkPersion1Phone->setText(text(646, 32));
    ui->m_pLeLinkPersion1Tel->setText(text(678, 32));
    ui->m_pLeLinkPersion1Addr->setText(text(710, 769));
    ui->m_pLeLinkPersion2->setText(text(1479, 97));
    ui->m_pLeLinkPersion2Phone->setText(text(1576, 32));
    ui->m_pLeLinkPersion2Tel->setText(text(1608, 32));
    ui->m_pLeLinkPersion2Addr->setText(text(1640, 769));
    // The block holds whole seconds and Qt wants milliseconds: 1700000000 becomes 1700000000000.
    // The value is read as 64 bits, so the product does not overflow for real dates.
    ui->m_pDataTimeCreate->setDateTime(
        QDateTime::fromMSecsSinceEpoch(record::Value<int64_t>(block, n, 3184) * 1000));
    ui->m_pDataTimeExpired->setDateTime(
        QDateTime::fromMSecsSinceEpoch(record::Value<int64_t>(block, n, 344) * 1000));
}

// Shows a live alarm. A null row or a row without alarm data leaves the dialog as it was.
void QPickupAlarmWidget::ShowAlarmInfo(CAlarmMsgData* row, const QModelIndex& index, bool startPreview) {
    Q_UNUSED(index)
    if (!row || !row->m_pAlarmInfo)
        return;
    // The old stream is closed before the record is replaced, so two alarms never share the pane.
    if (ViewHoldsStream())
        RequestPreview(true);
    ui->pushButton_2->setVisible(Granted(kRightSwitches));
    if (QQueryLogWidget* page = alarmHost().QueryLogWidget()) {
        // This runs for every alarm shown, so the connections are made unique; without that, one
        // click would reach the log page once for each alarm shown so far.
        connect(this, &QPickupAlarmWidget::QueryRemoteRecords, page, &QQueryLogWidget::QueryRemoteRecordsSlot,
                Qt::UniqueConnection);
        connect(this, &QPickupAlarmWidget::ShowAlarmImgSignal, page, &QQueryLogWidget::ShowAlarmImgSlot,
                Qt::UniqueConnection);
    }
    // The detail part is toggled once, on the first live alarm. OnDetailInfoSlot also sets the
    // window height that CenterOnScreen relies on further down.
    if (m_bFirstShow) {
        m_bFirstShow = false;
        OnDetailInfoSlot();
    }
    m_bRealTime = true;
    // Has to come before the user type check, since it may show the very widget that user type 8
    // must not see.
    ShowHandlingButtons(row->m_nState);
    if (treeHost().CurrentUserType() == 8)
        ui->widget->hide();

    const char* source = row->Record();
    const QString alias = Text(source, kAlarmBytes, kAccountBlock + 146, 193);
    ui->m_pLabelTitle->setText(alias + tr(" -> 报警详情"));
    setWindowTitle(ui->m_pLabelTitle->text());

    // The dialog works on its own copy from here on, because handling an alarm can remove its row
    // from the list while the dialog is still open.
    m_alarmCopy.CopyFrom(*row);
    m_pAlarmMsgData = &m_alarmCopy;
    // The log record is dropped so that only one source is set; AlarmKey and the update slot rely
    // on knowing which kind is shown.
    m_logRecord.clear();
    m_logIndex = QPersistentModelIndex();
    // Taken from the copy and only after CopyFrom, so the reads below no longer depend on the
    // caller's row.
    const char* alarm = m_alarmCopy.Record();

    ShowAlarmFields(alarm);
    ShowMediaRows(alarm);
    ui->m_pLeAlarmRemark->setText(m_alarmCopy.m_strAlarmText);
    SetStateText(m_alarmCopy.m_nState, true);
    ui->m_pLeAlarmTime->setText(Text(alarm, kAlarmBytes, 640, 32));

    const char* block = alarm + kAccountBlock;
    // Shown as the bare number here, while the account reply of the log path turns the same field
    // into an industry text.
    ui->m_pLeSeviceType->setText(QString::number(record::Value<int32_t>(block, 3744, 3200)));
    ui->m_pLeDevLocation->setText(Text(block, 3744, 3204, 193));
    // Live records keep the position as two floats with the longitude first; log records keep
    // doubles with the latitude first.
    ui->m_pLeLongitude->setText(QString("%1").arg(double(record::Value<float>(alarm, kAlarmBytes, 740))));
    ui->m_pLeLatitude->setText(QString("%1").arg(double(record::Value<float>(alarm, kAlarmBytes, 744))));
    for (QWidget* shown : {static_cast<QWidget*>(ui->m_pLabelOwner), static_cast<QWidget*>(ui->m_pLeOwner),
                           static_cast<QWidget*>(ui->m_pLabelSeviceType), static_cast<QWidget*>(ui->m_pLeSeviceType),
                           static_cast<QWidget*>(ui->m_pLabelDevLocation), static_cast<QWidget*>(ui->m_pLeDevLocation),
                           static_cast<QWidget*>(ui->m_pLabelLongitude), static_cast<QWidget*>(ui->m_pLeLongitude),
                           static_cast<QWidget*>(ui->m_pLabelLatitude), static_cast<QWidget*>(ui->m_pLeLatitude)})
        shown->show();
    // The account block carries the owner: shown as the log path shows it.
    const QString ownerName = Text(block, 3744, 3544, 193);
    const QString ownerId = Text(block, 3744, 3416, 128);
    // An empty owner id leaves the field blank, where the format alone would give "()".
    ui->m_pLeOwner->setText(ownerId.isEmpty() ? QString() : QStringLiteral("%1(%2)").arg(ownerName, ownerId));

    ui->m_pLeAccountID->setText(Text(block, 3744, 1, 128));
    ui->m_pLeNickName->setText(alias);
    // The area id is looked up by name; an id without a name is still shown, as "unknown area"
    // followed by the number in brackets.
    const int areaId = record::Value<int32_t>(block, 3744, 352);
    QString area = alarmHost().GetDeviceName(areaId);
    if (area.isEmpty())
        area = QStringLiteral("%1(%2)").arg(tr("未知区域")).arg(areaId);
    ui->m_pLeArea->setText(area);
    FillDeviceAccount(block);

    ui->m_pLabelNoteMsg->hide();
    // Stops an animation left running by a request for the alarm shown before.
    EndWait();
    ui->m_pLeAlarmRemark->setFocus();
    // Comes after the fields are filled, because RequestPreview reads the channel from its text
    // field.
    if (startPreview)
        RequestPreview(false);
    CenterOnScreen();
    setFocus();
}

// Shows an alarm from the log. A record shorter than 7328 bytes is refused, since the position
// fields sit close to its end. Everything the alarm itself carries is shown at once, and the
// account fields follow with the server's answer.
void QPickupAlarmWidget::ShowAlarmLogInfo(CTreeItemAlarmLogData* row, const QModelIndex& index, TreeItem* item) {
    Q_UNUSED(item)
    if (!row || row->RecordSize() < kLogBytes)
        return;
    if (ViewHoldsStream())
        RequestPreview(true);
    const bool vessa = OptionIni::Value(QStringLiteral("LocalBase/ForVessa"), false).toBool();
    ui->pushButton_2->setText(vessa ? tr("烟雾器控制") : tr("电器开关控制"));
    ui->pushButton_2->setVisible(Granted(kRightSwitches));
    // Joining the two flags gives a plain int, hence the cast back to a connection type. The
    // signal is queued here, so the log page starts its query after the click has been dealt with.
    if (QQueryLogWidget* page = m_pLogPage ? m_pLogPage.data() : alarmHost().QueryLogWidget())
        connect(this, &QPickupAlarmWidget::QueryRemoteRecords, page, &QQueryLogWidget::QueryRemoteRecordsSlot,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    m_bRealTime = false;
    const QString deviceId = Text(row->Record(), kLogBytes, kLogAlarmOffset + 32, 128);
    // Has to be read before the record is replaced below, because GetDeviceId answers for whatever
    // alarm is stored at that moment.
    const QString shownDevice = GetDeviceId();
    if (!shownDevice.isEmpty() && shownDevice != deviceId) {
        if (ViewHoldsStream())
            RequestPreview(true);
        m_bInUse = false;
    }

    // Clearing the live pointer is what makes ShownAlarm turn to the log record; while it was set,
    // the new record would be ignored.
    m_pAlarmMsgData = nullptr;
    m_logRecord = QByteArray(row->Record(), int(kLogBytes));
    // A persistent index follows its row when the model inserts or removes others.
    m_logIndex = QPersistentModelIndex(index);
    const char* log = m_logRecord.constData();
    const char* alarm = log + kLogAlarmOffset;
    // The state comes from the log record's own byte at 4552, not from the alarm inside it.
    const int state = record::Value<uint8_t>(log, kLogBytes, kLogState);
    ShowHandlingButtons(state);

    const QString name = Text(alarm, kAlarmBytes, 160, 64);
    ui->m_pLabelTitle->setText(QStringLiteral("%1(%2) %3").arg(name, deviceId, tr(" -> 报警详情")));
    setWindowTitle(ui->m_pLabelTitle->text());
    ShowAlarmFields(alarm);
    ShowMediaRows(alarm);
    ui->m_pLeAlarmTime->setText(Text(alarm, kAlarmBytes, 640, 32));
    ui->m_pLeAlarmRemark->setText(Text(log, kLogBytes, kLogOpinion, 385));
    SetStateText(state, false);
    ui->m_pLeLatitude->setText(QString("%1").arg(record::Value<double>(log, kLogBytes, kLogLatitude)));
    ui->m_pLeLongitude->setText(QString("%1").arg(record::Value<double>(log, kLogBytes, kLogLongitude)));
    for (QWidget* shown : {static_cast<QWidget*>(ui->m_pLabelLongitude), static_cast<QWidget*>(ui->m_pLeLongitude),
                           static_cast<QWidget*>(ui->m_pLabelLatitude), static_cast<QWidget*>(ui->m_pLeLatitude)})
        shown->show();
    ui->m_pLeAccountID->setText(deviceId);
    ui->m_pLeNickName->setText(name);
    ui->m_pLabelNoteMsg->hide();
    EndWait();
    setFocus();
    ui->m_pLeAlarmRemark->setFocus();
    // Last, because its reply writes into the fields and then starts the preview. On this path no
    // stream is opened before the account query has been answered.
    RequestDevInfo(deviceId);
}

// --- live preview ----------------------------------------------------------------------------------

void QPickupAlarmWidget::RequestPreview(bool close) {
    // In view mode only user types 1 and 3 may use the pane; for others both opening and closing
    // do nothing.
    const int userType = treeHost().CurrentUserType();
    if (treeHost().ViewModeFlag() && userType != 1 && userType != 3)
        return;
    QView* pane = ui->m_pView;
    if (close) {
        // What the pane holds is closed, whichever alarm asked for it.
        if (!ViewHoldsStream())
            return;
        // Device and channel are the pane's own, not those of the shown alarm, which may have
        // changed or may have been previewed through another camera.
        emit PreViewSignal(true, pane->GetDevId(), pane->GetChannel(), 1, pane);
        return;
    }
    const char* alarm = ShownAlarm();
    if (!alarm)
        return;
    QString deviceId = Text(alarm, kAlarmBytes, 32, 128);
    // "无" reads as 0 and gives -1, as a channel of -1 does; both preview channel 0.
    int channel = ui->m_pLeAlarmChnnl->text().toInt() - 1;
    // The detour through the device tree is taken only for a device with a non-zero status word;
    // otherwise the alarm's own device and channel are used.
    if (treeHost().DeviceStatus().Word(deviceId) != 0) {
        if (QDevTreeView* tree = treeHost().MainDeviceTree()) {
            const QModelIndex row = tree->FindDevIndex(deviceId);
            const CtreeitemData* payload = row.isValid() ? PayloadOf(row.data(RolePayload)) : nullptr;
            // The kind is the top byte of the 32-bit value: 0x60000001 gives 0x60. A device that
            // is not in the tree gives 0 and keeps its own channel.
            const uint8_t kind = payload ? uint8_t(payload->m_nDevKind >> 24) : 0;
            if (kind == 0x60 || kind == 0x62) {
                // An alarm host's zone is watched by a camera: that camera is previewed.
                deviceId = Text(alarm, kAlarmBytes, 759, 33);
                // This channel is used as stored, without the minus one that the displayed channel
                // needs. It lies right behind the 33-byte camera id, 759 + 33 = 792.
                channel = record::Value<int32_t>(alarm, kAlarmBytes, 792);
            }
        }
    }
    if (channel == -1)
        channel = 0;
    emit PreViewSignal(false, deviceId, channel, 1, pane);
}

// One button serves as a switch: it closes when the pane holds a stream and opens otherwise.
void QPickupAlarmWidget::OnPreViewSlot() { RequestPreview(ViewHoldsStream()); }

// --- device account --------------------------------------------------------------------------------

void QPickupAlarmWidget::RequestDevInfo(const QString& deviceId) {
    // Asks the server for the device's account. Its reply arrives in GetAccountInfoCallback, is
    // handed to GetAccountInfoCallbackSlot, and fills the fields cleared here.
    const _GET_ACCOUNT_INFO_REQUEST query = DeviceAccountRequest(deviceId);
    auto* request = new QGetDevInfoSendBuffer(&query, this, this);
    // Registered before the call goes out, since the callback knows the request only by this id
    // and must find it however early the reply comes.
    const uint32_t id = RegisterRequest(QVariantFromGetDevInfoSendBuffer(request));
    request->m_nRequestID = id;
    // Cleared at once so that the previous device's contacts do not stand under the new one while
    // the query runs.
    for (QLineEdit* edit : {ui->m_pLeSeviceType, ui->m_pLeDevLocation, ui->m_pLeArea, ui->m_pLeEmail, ui->m_pLeRemarks,
                            ui->m_pLeLinkPersion1, ui->m_pLeLinkPersion1Tel, ui->m_pLeLinkPersion1Phone,
                            ui->m_pLeLinkPersion1Addr, ui->m_pLeLinkPersion2, ui->m_pLeLinkPersion2Tel,
                            ui->m_pLeLinkPersion2Phone, ui->m_pLeLinkPersion2Addr})
        edit->clear();
    ui->m_pDataTimeCreate->setDateTime(QDateTime::fromMSecsSinceEpoch(0));
    ui->m_pDataTimeExpired->setDateTime(QDateTime::fromMSecsSinceEpoch(0));
    // The library takes a pointer it may write through, so it gets a copy and the query stays
    // const.
    _GET_ACCOUNT_INFO_REQUEST sent = query;
    // Only 1 means the query was accepted. Otherwise no reply is awaited, so the request is taken
    // out of the table and deleted here.
    if (OSTREL_GetAccountInfo(&GetAccountInfoCallback, &sent, UserValue(id)) != 1) {
        RemoveRequest(id);
        delete request;
        return;
    }
    WatchRequestTimeout(request, kTimeLimitMs, [this] { OnDevInfoTimedOut(); });
    ui->m_pLabelNoteMsg->setText(tr("正在获取设备资料"));
    ui->m_pLabelNoteMsg->show();
    ui->m_pGif->show();
    m_pMovie->start();
}

void CALLBACK QPickupAlarmWidget::GetAccountInfoCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* reply, void* user) {
    // Only the first reply of the query counts: taking the request drops any further call.
    auto copy = std::make_shared<AccountReplyCopy>();
    // Copied before the callback returns, as the library's array does not last longer. A null or
    // empty reply leaves the vector empty and is still delivered, so the wait can end.
    if (reply && reply->nodes && reply->count > 0)
        copy->nodes.assign(reply->nodes, reply->nodes + reply->count);
    // The lambda holds the shared copy, which keeps the records alive until the delivery has run.
    DeliverTakenRequest(RequestIdOf(user), [result, copy](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QGetDevInfoSendBuffer*>(taken);
        auto* dialog = request ? qobject_cast<QPickupAlarmWidget*>(request->m_pOwner.data()) : nullptr;
        // The dialog may have gone while the query was under way. No slot will then take the
        // request over, so it is deleted here.
        if (!dialog) {
            delete taken;
            return;
        }
        // The view is pointed at the vector only now, when its storage is final; an empty vector
        // gives count 0 and a null pointer.
        copy->view.count = int32_t(copy->nodes.size());
        copy->view.nodes = copy->nodes.empty() ? nullptr : copy->nodes.data();
        // The slot receives a pointer into the copy, so it must finish before this lambda lets go
        // of it and must not keep the pointer.
        emit dialog->GetAccountInfoCallbackSignal(result, &copy->view, request);
    });
}

void QPickupAlarmWidget::GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList,
                                                    QGetDevInfoSendBuffer* pData) {
    // The slot owns pData from here and deletes it near the end. The timer is stopped first so
    // that no timeout is reported for an answered query.
    pData->m_nStartTick = ClientClock::Tick();
    pData->m_pTimer->stop();
    QString status;
    // Any result but 0 is an error. A result of 0 with no records is not: the fields stay cleared
    // and the note is emptied.
    if (nResult != 0) {
        status = tr("获取设备资料异常");
    } else if (pList && pList->nodes && pList->count > 0) {
        // Only the first record is used, read by byte offsets like the block inside a live alarm,
        // so FillDeviceAccount serves both.
        const char* block = reinterpret_cast<const char*>(&pList->nodes[0]);
        constexpr size_t n = 3744;
        const QString industry = treeHost().IndustryText(record::Value<int32_t>(block, n, 3200));
        ui->m_pLeSeviceType->setText(industry);
        ui->m_pLeDevLocation->setText(Text(block, n, 3204, 193));
        const int areaId = record::Value<int32_t>(block, n, 352);
        QString area;
        if (!treeHost().AreaName(areaId, &area))
            area = QStringLiteral("%1(%2)").arg(tr("未知区域")).arg(areaId);
        ui->m_pLeArea->setText(area);
        FillDeviceAccount(block);
        ui->m_pLeOwner->setText(QStringLiteral("%1(%2)").arg(Text(block, n, 3544, 193), Text(block, n, 3416, 128)));
        for (QWidget* shown : {static_cast<QWidget*>(ui->m_pLabelOwner), static_cast<QWidget*>(ui->m_pLeOwner),
                               static_cast<QWidget*>(ui->m_pLabelSeviceType),
                               static_cast<QWidget*>(ui->m_pLeSeviceType),
                               static_cast<QWidget*>(ui->m_pLabelDevLocation),
                               static_cast<QWidget*>(ui->m_pLeDevLocation)})
            shown->show();
    }
    ui->m_pLabelNoteMsg->setText(status);
    ui->m_pLabelNoteMsg->show();
    EndWait();
    ui->m_pBtnPickupAlarm->setEnabled(true);
    delete pData;
    // The preview starts even when the account query failed, because it needs only the alarm
    // record and the channel text.
    RequestPreview(false);
}

// Reports the timeout and ends the animation; unlike a reply, it does not go on to the preview.
void QPickupAlarmWidget::OnDevInfoTimedOut() {
    ui->m_pLabelNoteMsg->setText(tr("获取设备资料超时. "));
    ui->m_pLabelNoteMsg->show();
    EndWait();
}

// Leaves the note text alone, so the outcome stays readable. Calling it with no wait under way
// changes nothing.
void QPickupAlarmWidget::EndWait() {
    ui->m_pGif->hide();
    m_pMovie->stop();
}

// --- picking up and processing ---------------------------------------------------------------------

void QPickupAlarmWidget::OnPickupAlarmSlot() { SendUpdateAlarmInfo(1); }
// The kind passed here is also the state the alarm has once the server agrees: 1 for picked up, 2
// for processed.
void QPickupAlarmWidget::OnProcessAlarmSlot() { SendUpdateAlarmInfo(2); }

// Sends the step for the shown alarm and adds an operation row first, so that even a request that
// cannot be sent leaves a trace.
void QPickupAlarmWidget::SendUpdateAlarmInfo(int kind) {
    const char* alarm = ShownAlarm();
    if (!alarm)
        return;
    const QString operation = kind == 1 ? tr("接警") : tr("处理报警");
    QString deviceName, deviceId;
    // A live alarm is named from its account block, at 800 + 146 and 800 + 1; a log alarm from the
    // alarm's own name and device id.
    if (m_pAlarmMsgData) {
        deviceName = Text(alarm, kAlarmBytes, kAccountBlock + 146, 193);
        deviceId = Text(alarm, kAlarmBytes, kAccountBlock + 1, 128);
    } else {
        deviceName = Text(alarm, kAlarmBytes, 160, 64);
        deviceId = Text(alarm, kAlarmBytes, 32, 128);
    }
    QOptResultWidget* results = alarmHost().OptResultWidget();
    COptLogData* row =
        QOptResultWidget::MakeSubmitted(QString(), QStringLiteral("%1(%2):%3").arg(deviceName, deviceId, operation));
    // The id is taken before the row is handed over, because the row may be deleted just below.
    // Later results find the row by this id, not by pointer.
    const OptRecordId rowId = row->m_recordId;
    if (!results || !results->AddOptLog(row, nullptr))
        delete row;

    const _UPDATE_DEV_ALARMINFO_REQUEST update = BuildUpdateAlarmRequest(alarm, kind, ui->m_pLeAlarmRemark->text());
    auto* request = new QProcessAlarmSendBuffer(rowId, update, this, this);
    // Remembered at sending time: when the answer arrives the dialog may show an alarm of the
    // other kind, and the outcome must still reach the list it came from.
    request->m_bLiveAlarm = m_pAlarmMsgData != nullptr;
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    _UPDATE_DEV_ALARMINFO_REQUEST sent = update;
    if (OSTREL_UpdateAlarmInfo(&UpdateAlarmInfoCallback, &sent, UserValue(id)) != 1) {
        // Nothing is under way after a refused send, so paging and picking up are opened again and
        // the request is dropped before the row is marked as failed.
        ui->m_pBtnPreItem->setEnabled(true);
        ui->m_pBtnNextItem->setEnabled(true);
        ui->m_pBtnPickupAlarm->setEnabled(true);
        RemoveRequest(id);
        delete request;
        // Not sent: the row says so instead of waiting for an answer that never comes.
        const QString failure = tr("%1失败,无法连接服务器.").arg(operation);
        if (results)
            results->SetOptResult(rowId, 2, failure, 0);
        ui->m_pLabelNoteMsg->setText(failure);
        ui->m_pLabelNoteMsg->show();
        return;
    }
    (kind == 1 ? ui->m_pBtnPickupAlarm : ui->m_pBtnProcessAlarm)->setEnabled(false);
    // Paging is locked until the answer or the timeout, so the buttons cannot move the dialog on
    // while its alarm is being changed.
    ui->m_pBtnPreItem->setEnabled(false);
    ui->m_pBtnNextItem->setEnabled(false);
    WatchRequestTimeout(request, kTimeLimitMs, [this, request] { OnUpdateAlarmTimedOut(request); });
    ui->m_pLabelNoteMsg->setText(tr("正在") + operation);
    ui->m_pLabelNoteMsg->show();
    ui->m_pGif->show();
    m_pMovie->start();
}

void CALLBACK QPickupAlarmWidget::UpdateAlarmInfoCallback(int result, void* user) {
    // The answer is a single number, so no data has to be copied; the request carries all the slot
    // needs. If the dialog is gone, the request is deleted here.
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QProcessAlarmSendBuffer*>(taken);
        if (!request || !request->m_pDialog) {
            delete taken;
            return;
        }
        emit request->m_pDialog->UpdateAlarmInfoCallbackSignal(result, request);
    });
}

// Marks the operation row as failed and unlocks the buttons, so the same step can be tried again.
// Kind picks the button that the sending had disabled.
void QPickupAlarmWidget::OnUpdateAlarmTimedOut(QProcessAlarmSendBuffer* request) {
    const QString text = tr("失败: 执行超时. ");
    if (QOptResultWidget* results = alarmHost().OptResultWidget())
        results->SetOptResult(request->m_optLog, 2, text, 0);
    ui->m_pLabelNoteMsg->setText(text);
    ui->m_pLabelNoteMsg->show();
    EndWait();
    (request->Kind() == 1 ? ui->m_pBtnPickupAlarm : ui->m_pBtnProcessAlarm)->setEnabled(true);
    ui->m_pBtnPreItem->setEnabled(true);
    ui->m_pBtnNextItem->setEnabled(true);
}

void QPickupAlarmWidget::UpdateAlarmInfoCallbackSlot(int nResult, QProcessAlarmSendBuffer* pData) {
    // Owning the request here frees it on every way out, after its last use for the operation row.
    std::unique_ptr<QProcessAlarmSendBuffer> request(pData);
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->stop();
    const int kind = request->Kind();
    // The key is copied from the request and identifies the alarm that was sent, whatever the
    // dialog shows now.
    const QByteArray key = request->AlarmKey();
    // The dialog may show another alarm by now (a double click in the list); then only the lists
    // and the operation row learn the outcome.
    const bool stillShown = AlarmKey() == key;
    if (nResult == 0) {
        const QString opinion = request->Opinion();
        if (stillShown) {
            // The dialog's own copy is changed too, since a following step builds its request from
            // it and the fields must agree with the list.
            if (m_pAlarmMsgData) {
                m_pAlarmMsgData->m_nState = kind;
                m_pAlarmMsgData->m_strAlarmText = opinion;
            } else if (m_logRecord.size() >= int(kLogBytes)) {
                // The state is one byte at 4552. The opinion is written with the same width of 385
                // that ShowAlarmLogInfo reads, so it stays inside its field.
                m_logRecord[int(kLogState)] = char(kind);
                record::WriteText(m_logRecord.data() + kLogOpinion, 385, opinion);
            }
            SetStateText(kind, false);
            if (kind == 1) {
                ui->widget->show();
                ui->m_pBtnPickupAlarm->hide();
                ui->m_pBtnProcessAlarm->show();
                ui->m_pBtnProcessAlarm->setEnabled(true);
            } else {
                ui->widget->hide();
                ui->m_pBtnPickupAlarm->hide();
                ui->m_pBtnProcessAlarm->hide();
            }
        }
        if (request->m_bLiveAlarm) {
            // Picking up leaves the marker in place; only processing, kind 2, removes it.
            if (kind == 2)
                alarmHost().RemoveAlarmMarker(ui->m_pLeAccountID->text(), key.constData());
            if (QAlarmMsgWidget* list = m_pAlarmList ? m_pAlarmList.data() : alarmHost().AlarmMsgWidget()) {
                // ApplyHandling tells whether the alarm left the list. If it did and was the one
                // on display, its stream is closed before the list shows its current alarm, so the
                // old picture does not stay with the new one.
                const bool removed = list->ApplyHandling(record::FieldText(key.constData(), 16), kind);
                if (removed && stillShown) {
                    if (ViewHoldsStream())
                        RequestPreview(true);
                    list->ShowCurrentAlarm();
                }
            }
        } else if (QQueryLogWidget* page = m_pLogPage ? m_pLogPage.data() : alarmHost().QueryLogWidget()) {
            // A log alarm goes to the log page together with the opinion, so the page matches what
            // was stored on the server.
            page->ApplyAlarmHandling(key, kind, opinion);
        }
    }
    // The operation row gets the server's text for success and failure alike.
    const QString text = GetResultText(nResult);
    if (QOptResultWidget* results = alarmHost().OptResultWidget())
        results->SetOptResult(request->m_optLog, 2, text, 0);
    // A handled alarm leaves the list and the dialog moves on: its outcome stays in the operation
    // list, not under the next alarm.
    if (AlarmKey() == key) {
        // The key is compared afresh for this note: stillShown was worked out before
        // ShowCurrentAlarm, which may have put another alarm into the dialog.
        ui->m_pLabelNoteMsg->setText(text);
        ui->m_pLabelNoteMsg->show();
    }
    EndWait();
    ui->m_pBtnPickupAlarm->setEnabled(true);
    ui->m_pBtnPreItem->setEnabled(true);
    ui->m_pBtnNextItem->setEnabled(true);
    // After a failed processing the button is given back for another try. After success it is not
    // touched, as it is either hidden or belongs to the next alarm.
    if (nResult != 0 && kind == 2)
        ui->m_pBtnProcessAlarm->setEnabled(true);
}

// --- the other buttons -------------------------------------------------------------------------------

void QPickupAlarmWidget::OnChangePageSlot() {
    // Anything but the next button counts as a step back, which works because only the two page
    // buttons are connected here.
    const bool next = sender() == ui->m_pBtnNextItem;
    // The kind of alarm shown last decides where paging goes: live alarms move through the alarm
    // list, log alarms through the visible log page.
    if (m_bRealTime) {
        QAlarmMsgWidget* list = m_pAlarmList ? m_pAlarmList.data() : alarmHost().AlarmMsgWidget();
        if (!list)
            return;
        if (next)
            list->SelectAdjacentAlarm(list->CurrentIndex(), true);
        else
            list->SelectPreviousAlarm();
        return;
    }
    if (QQueryLogWidget* page = m_pLogPage ? m_pLogPage.data() : alarmHost().QueryLogWidget())
        page->ShowAdjacentAlarm(page->VisibleCurrentIndex(), next);
}

// Flips the detail part on each call, whether from the link or from the first live alarm; the text
// passed by the link is not used.
void QPickupAlarmWidget::OnDetailInfoSlot(const QString&) {
    m_bDetailShown = !m_bDetailShown;
    ui->groupBox_2->setVisible(m_bDetailShown);
    if (m_bDetailShown) {
        // The detail widget joins the layout only while it is shown, so the folded window keeps no
        // room for it.
        ui->groupBox_2Layout->addWidget(ui->m_pDevDetailWidget);
        ui->m_pDevDetailWidget->show();
    } else {
        ui->groupBox_2Layout->removeWidget(ui->m_pDevDetailWidget);
        ui->m_pDevDetailWidget->hide();
    }
    // The size is fixed, so folding must set the new height itself; the dialog is then centred
    // again for that height.
    setFixedSize(kWidth, m_bDetailShown ? kShownHeight : kHiddenHeight);
    ui->label_24->setText(m_bDetailShown ? QStringLiteral("︽") : QStringLiteral("︾"));
    CenterOnScreen();
    adjustSize();
}

void QPickupAlarmWidget::OnPlayARecordSlot() {
    // ShowMediaRows hides the button when the right or the recording is missing, so this one test
    // covers both. isHidden looks at the button's own flag and not at whether its parents are on
    // screen.
    if (ui->m_pBtnPlayARecord->isHidden())
        return;
    const char* alarm = ShownAlarm();
    if (!alarm)
        return;
    const QString alarmId = Text(alarm, kAlarmBytes, 0, 16);
    if (alarmId.isEmpty())
        return;
    // The log page searches by alarm id and also gets the alarm's time text from offset 640.
    emit QueryRemoteRecords(alarmId, 1, 0, Text(alarm, kAlarmBytes, 640, 32));
}

void QPickupAlarmWidget::OnShowAPicSlot() {
    // The right is checked again at the click, since it may have changed after the row was filled.
    if (!Granted(kRightPictures))
        return;
    // The reference may name several pictures: the first is shown, as the log list's button does.
    emit ShowAlarmImgSignal(m_strPicture.split(QLatin1Char(';')).value(0));
}

void QPickupAlarmWidget::OnAiCtrlSlot() {
    QDevTreeView* tree = treeHost().MainDeviceTree();
    if (!tree)
        return;
    // Device id and kind come from the tree entry, not from the alarm; a device that is not in the
    // tree opens nothing.
    const QModelIndex row = tree->FindDevIndex(GetDeviceId());
    const CtreeitemData* payload = row.isValid() ? PayloadOf(row.data(RolePayload)) : nullptr;
    if (!payload)
        return;
    alarmHost().OpenSwitchControl(payload->m_strID, payload->m_nDevKind);
}

void QPickupAlarmWidget::OnCloseSlot() {
    // The stream is closed first, then the dialog is marked free and hidden. It is not deleted, so
    // it can be shown again for another alarm.
    RequestPreview(true);
    m_bInUse = false;
    hide();
}

// QDialog calls this when the window is closed by other means, so those ways out release the
// stream too.
void QPickupAlarmWidget::reject() { OnCloseSlot(); }

void QPickupAlarmWidget::CenterOnScreen() {
    const QRect screen = alarmHost().PickupDialogScreen();
    // The screen's own origin is added, so this works on a second monitor: x 1920, width 1920 and
    // a dialog 800 wide give 1920 + 560 = 2480. An invalid rectangle leaves the dialog where it
    // is.
    if (screen.isValid())
        move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
    // A dialog that is still hidden is only moved; it is not activated before it is shown.
    if (isVisible())
        activateWindow();
}

// --- keys, mouse and showing -------------------------------------------------------------------------

void QPickupAlarmWidget::keyPressEvent(QKeyEvent* event) {
    // Escape takes the same way out as the close button, so the stream is closed as well.
    if (event->key() == Qt::Key_Escape) {
        OnCloseSlot();
        event->accept();
        return;
    }
    // Enter does not accept the dialog; no other key is handled.
    event->ignore();
}

void QPickupAlarmWidget::mousePressEvent(QMouseEvent* event) {
    // Dragged by any point: the window system moves it where it can, by hand elsewhere.
    QWindow* handle = windowHandle();
    // The drag by hand starts only if there is no window handle or the system refuses the move;
    // otherwise both would move the window.
    if (event->button() == Qt::LeftButton && !(handle && handle->startSystemMove()))
        m_drag.Press(this, event);
    QDialog::mousePressEvent(event);
}

void QPickupAlarmWidget::mouseMoveEvent(QMouseEvent* event) {
    // Called for every move; the drag helper was given a starting point only if the press fell
    // back to moving by hand.
    m_drag.Move(this, event);
    QDialog::mouseMoveEvent(event);
}

void QPickupAlarmWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.Release(event);
    QDialog::mouseReleaseEvent(event);
}

void QPickupAlarmWidget::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is made ahead of its first showing, so it sits below windows made since; mapping
    // alone does not bring it up where no window manager stacks new windows on top.
    raise();
    const int userType = treeHost().CurrentUserType();
    // The same test that makes RequestPreview do nothing, so users who may not use the preview do
    // not see this part either.
    if (treeHost().ViewModeFlag() && userType != 1 && userType != 3)
        ui->widget_7->hide();
}
