// PreviewWidget: listening to a channel, talking to a device, the output volume, local recording
// of the focused pane's channel and its snapshots.
#include "PreviewWidget.h"

#include "LiveViewHost.h"
#include "LiveViewScreenTable.h"
#include "alarms/ImageViewer.h"
#include "QView.h"
#include "Ui_PreviewWidget.h"
#include "VoiceState.h"

#include "CNormalSendBuffer.h"
#include "CtreeitemData.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "devicetree/DeviceStatusTable.h"
#include "devicetree/QDevTreeView.h"
#include "devicetree/TreeHost.h"
#include "devicetree/TreeItemRole.h"
#include "Ostrel/Ostrel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("PreviewWidget", text); }

// The library's user pointer carries the id as its value, not the address of the request. An
// answer that arrives late therefore brings a number to look up in the request table, not a
// pointer that may already be freed.
void* UserId(uint32_t id) { return reinterpret_cast<void*>(uintptr_t(id)); }
uint32_t IdOf(const void* user) { return uint32_t(reinterpret_cast<uintptr_t>(user)); }

// The table keeps the request under its base-class pointer, and the request learns its own id.
// When the library refuses a call, the sender has to remove the id first and delete the request
// second, otherwise the table would still point at freed memory.
uint32_t Register(CNormalSendBuffer* request)
{
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    return id;
}

// A row's name as the trees show it, without the "(…)" that follows it.
QString UpToBracket(const QString& text) { return text.section(QLatin1Char('('), 0, 0); }

QString RowText(const QModelIndex& index) { return index.sibling(index.row(), 0).data(Qt::DisplayRole).toString(); }

// The payload is read from column 0, so an index in another column of the same row works too. An
// invalid index gives nullptr, which callers test before they use the row.
CtreeitemData* RowPayload(const QModelIndex& index)
{
    return index.isValid() ? PayloadOf(index.sibling(index.row(), 0).data(RolePayload)) : nullptr;
}

// Both 16-bit halves carry the volume: left and right channel alike.
unsigned long BothHalves(int volume)
{
    // The mask keeps an oversized value from spilling into the other half. A volume of 100 is 0x64
    // and becomes 0x00640064.
    const unsigned long v = unsigned(volume) & 0xFFFFu;
    return (v << 16) | v;
}

// Hands a library answer to the live view that sent the request, on the GUI thread, once the
// request is out of the table; signal runs the view's signal with the request.
void Deliver(const void* user, std::function<void(PreviewWidget*, CNormalSendBuffer*)> signal)
{
    // The handler takes the callable over by move because Deliver may have returned by the time it
    // runs. It does nothing unless the request has the expected type and its owner is a live view.
    DeliverTakenRequest(IdOf(user), [signal = std::move(signal)](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CNormalSendBuffer*>(taken);
        if (auto* owner = request ? qobject_cast<PreviewWidget*>(request->m_pOwner) : nullptr)
            signal(owner, request);
    });
}

} // namespace

// --- listening ---------------------------------------------------------------------------------------

void PreviewWidget::OnListenSlot()
{
    // Listening and talking exclude each other: this slot does nothing while a talk is open, and
    // OnTalkSlot does nothing while a channel is listened to.
    const VoiceState& voice = CurrentVoiceState();
    if (voice.talking)
        return;
    QDevTreeView* list = treeHost().CurrentDeviceList();
    const QModelIndex row = list ? list->currentIndex() : QModelIndex();
    const CtreeitemData* p = RowPayload(row);
    if (!p || p->m_nNodeType != TreeNodeChannel)
        return;
    // Nothing is being listened to, so the selected channel can be requested at once. Wishes left
    // from an earlier stop are dropped first, otherwise they could start something after a later
    // stop.
    if (!voice.listening) {
        m_pendingVoice.Clear();
        m_bTalkAfterListen = false;
        SendListenRequest(p->m_strID, UpToBracket(RowText(row.parent())), p->m_nNumber, RowText(row), true);
        return;
    }
    m_bTalkAfterListen = false;
    // The device alone decides here. With channel 2 of a device listened to, pressing the button
    // on channel 5 of the same device just stops listening, while a channel of another device
    // becomes the pending target.
    if (p->m_strID == voice.deviceId) {
        m_pendingVoice.Clear();
    } else {
        m_pendingVoice.deviceId = p->m_strID;
        m_pendingVoice.deviceName = UpToBracket(RowText(row.parent()));
        m_pendingVoice.channel = p->m_nNumber;
        m_pendingVoice.channelName = UpToBracket(RowText(row));
    }
    // The stop names the channel being listened to, taken from the shared voice state, and not the
    // selected row. The selected row is at most the pending target, which
    // SwitchVoiceStateCallbackSlot starts once this stop has succeeded.
    SendListenRequest(voice.deviceId, voice.deviceName, voice.listenChannel, voice.listenChannelName, false);
}

// Used for the pending target after a successful stop. It sends the request without looking at the
// voice state, so the caller must make sure that no other listening or talk is open.
void PreviewWidget::StartListen(const QString& devId, const QString& devName, int channel, const QString& channelName)
{
    SendListenRequest(devId, devName, channel, channelName, true);
}

// Sets the wish and sends the stop. SwitchVoiceStateCallbackSlot later sees the wish and calls
// OnTalkSlot, which reads the selected row at that moment, so the talk goes to whatever is
// selected then.
void PreviewWidget::StopListeningThenTalk()
{
    const VoiceState& voice = CurrentVoiceState();
    if (!voice.listening)
        return;
    m_pendingVoice.Clear();
    // A refused or timed-out stop drops the wish: the talk then waits for the operator again.
    m_bTalkAfterListen = true;
    SendListenRequest(voice.deviceId, voice.deviceName, voice.listenChannel, voice.listenChannelName, false);
}

// Both directions share this path. The request carries the channel in m_nA, the direction in m_nB
// (1 on, 0 off) and the two names in its text fields. The answer slot fills the voice state from
// these, because the selection may have changed by then.
void PreviewWidget::SendListenRequest(const QString& devId, const QString& devName, int channel,
                                      const QString& channelName, bool on)
{
    auto* request = new CNormalSendBuffer(devId, this, channel, on ? 1 : 0, 0, this);
    request->m_strText2 = devName;
    request->m_strText4 = channelName;
    const uint32_t id = Register(request);
    qDebug().noquote() << "对讲:" << (on ? "true" : "false") << ", strDevID=" << devId << ", nListenChnnl=" << channel;
    const QByteArray id8 = devId.toUtf8();
    // A return of 1 means the library took the request and the result follows through the
    // callback. The button stays disabled until the answer or the timeout, so a second press
    // cannot send a competing request.
    if (OSTREL_SwitchVoiceState(&SwitchVoiceStateCallback, id8.constData(), channel, on ? 1 : 0, UserId(id)) == 1) {
        EnableListenButton(false);
        WatchRequestTimeout(request, VoiceLimitMs, [this] {
            EnableListenButton(true);
            m_pendingVoice.Clear();
            m_bTalkAfterListen = false;
        });
        return;
    }
    // The call was refused, so no answer will come to consume the pending target or the talk wish.
    // Both are dropped here, and the request leaves the table before it is deleted.
    m_pendingVoice.Clear();
    m_bTalkAfterListen = false;
    RemoveRequest(id);
    delete request;
}

// This touches no widget and no voice state. It just passes the result on, and Deliver moves the
// work to the GUI thread, where SwitchVoiceStateCallbackSlot applies it.
void CALLBACK PreviewWidget::SwitchVoiceStateCallback(int result, void* user)
{
    Deliver(user, [result](PreviewWidget* owner, CNormalSendBuffer* request) {
        emit owner->SwitchVoiceStateCallbackSignal(result, request);
    });
}

// Applies the answer to a listen request and then deletes the request. A failed start or stop
// leaves the voice state, the button text and the status bits unchanged, and only the button is
// enabled again.
void PreviewWidget::SwitchVoiceStateCallbackSlot(int nResult, void* pData)
{
    auto* request = static_cast<CNormalSendBuffer*>(pData);
    if (!request)
        return;
    // The answer is here, so the timeout handler must not run as well: it would clear the pending
    // target and the wish to talk.
    request->m_pTimer->stop();
    qDebug().noquote() << "侦听结果：" << nResult << ", pUserData->m_strDevID=" << request->m_strDevID;
    VoiceState& voice = CurrentVoiceState();
    DeviceStatusTable& status = treeHost().DeviceStatus();
    const bool on = request->m_nB == 1;
    const int channel = request->m_nA;
    // Channels 16 and above have no listen bit: the mask is 0 for them.
    const quint64 listenBit = DeviceStatusTable::ListenMask(channel);
    bool talkNext = false;
    PendingVoiceTarget next;
    // The follow-up is copied into locals here and started at the very end. By then the voice
    // state is cleared, which OnTalkSlot requires because it returns at once while listening is
    // set.
    if (nResult == 0 && !on) {
        next = m_pendingVoice;
        m_pendingVoice.Clear();
        // A pending listen target takes precedence over the wish to talk, so at most one follow-up
        // starts.
        talkNext = m_bTalkAfterListen && !next.IsSet();
        voice.listening = false;
        voice.deviceId.clear();
        voice.deviceName.clear();
        voice.listenChannelName.clear();
        voice.listenChannel = -1;
        SetListenTextOnAllScreens(true, Tr("开始侦听"), QString());
        status.ModifyExisting(request->m_strDevID, [listenBit](quint64 w) { return w & ~listenBit; });
        if (QView* focused = m_pFocusView)
            focused->SetFocused();
        liveViewHost().EnableTalkButton(true);
    } else if (nResult == 0 && on) {
        // The state comes from the request and not from the selected row, because the operator may
        // have selected something else since the button was pressed.
        voice.deviceId = request->m_strDevID;
        voice.deviceName = request->m_strText2;
        voice.listenChannel = channel;
        voice.listenChannelName = request->m_strText4;
        SetListenTextOnAllScreens(false, Tr("停止侦听"), QStringLiteral("%1_%2").arg(request->m_strDevID).arg(channel));
        voice.listening = true;
        liveViewHost().EnableTalkButton(false);
        status.ModifyExisting(request->m_strDevID, [listenBit](quint64 w) { return w | listenBit; });
        if (QView* focused = m_pFocusView)
            focused->SetFocused();
        // The sliders take over the volume the library reports for the listened stream. If the
        // query fails they keep their position, and listening goes on regardless.
        unsigned long volume = 0;
        const QByteArray id8 = request->m_strDevID.toUtf8();
        if (OSTREL_GetOutVolume(id8.constData(), SelectorOfChannel(request->m_strDevID, channel), channel, &volume, 1) == 0)
            SetVolumeOnAllScreens(int(volume));
    }
    m_bTalkAfterListen = false;
    // Must come before the follow-up: StartListen disables the button again while its own request
    // is open, and enabling it afterwards would allow a second press during that request.
    EnableListenButton(true);
    delete request;
    if (next.IsSet())
        StartListen(next.deviceId, next.deviceName, next.channel, next.channelName);
    else if (talkNext)
        OnTalkSlot();
}

// --- talking -------------------------------------------------------------------------------------------

void PreviewWidget::OnTalkSlot()
{
    // Both the first press and the press that ends a talk come here. While a talk is open the
    // selected row decides what follows: the same device just ends the talk, another one becomes
    // the pending target that StopTalkCallbackSlot starts.
    VoiceState& voice = CurrentVoiceState();
    if (voice.listening)
        return;
    QDevTreeView* list = treeHost().CurrentDeviceList();
    // The selection comes from the current device list as long as it is visible, otherwise from
    // the live view's own device tree.
    QDevTreeView* tree = list && list->isVisible() ? list : treeHost().LiveViewDeviceTree();
    const QModelIndex row = tree ? tree->currentIndex() : QModelIndex();
    const CtreeitemData* p = RowPayload(row);
    if (!p)
        return;
    const bool deviceRow = p->m_nNodeType == TreeNodeDevice;
    const bool channelRow = p->m_nNodeType == TreeNodeChannel;
    // A channel row stands for its device.
    const QString deviceName = UpToBracket(RowText(channelRow ? row.parent() : row));
    if (!voice.talking) {
        // No talk is open, so there is nothing to wait for and the talk starts directly. Rows that
        // are neither a device nor a channel start nothing.
        m_pendingVoice.Clear();
        if (deviceRow || channelRow)
            StartTalk(p->m_strID, deviceName);
        return;
    }
    // Devices are compared by id, so selecting a channel of the device being talked to counts as
    // the same device and simply ends the talk.
    if (p->m_strID == voice.deviceId) {
        m_pendingVoice.Clear();
    } else {
        m_pendingVoice.Clear();
        m_pendingVoice.deviceId = p->m_strID;
        m_pendingVoice.deviceName = deviceName;
    }
    // The stop goes to the device in the voice state, the one actually being talked to, whatever
    // row is selected.
    auto* request = new CNormalSendBuffer(voice.deviceId, this, 0, 0, 0, this);
    request->m_strText2 = voice.deviceName;
    const uint32_t id = Register(request);
    const QByteArray id8 = voice.deviceId.toUtf8();
    if (OSTREL_StopTalk(&StopTalkCallback, id8.constData(), UserId(id)) == 1) {
        // The voice state stays as it is until the answer arrives. If none comes in time, just the
        // pending target is dropped and the talk still counts as open.
        WatchRequestTimeout(request, VoiceLimitMs, [this] { m_pendingVoice.Clear(); });
        return;
    }
    // The library forgets its talk even when the stop fails, so it would refuse every later stop
    // as well: the talk is over here too.
    RemoveRequest(id);
    delete request;
    m_pendingVoice.Clear();
    // Copied before the state is cleared, because the talk bit of this device still has to be
    // removed from the status table further down.
    const QString ended = voice.deviceId;
    voice.talking = false;
    voice.deviceId.clear();
    voice.deviceName.clear();
    SetTalkTextOnAllScreens(true, Tr("开始对讲"), QString());
    SetListenButtonsEnabled(true);
    treeHost().DeviceStatus().ModifyExisting(ended, [](quint64 w) { return w & ~DeviceStatusTable::TalkBit; });
}

// Nothing in the voice state or on the buttons changes until StartTalkCallbackSlot has the result.
// That is why the timeout handler is empty and a refused call just discards the request.
void PreviewWidget::StartTalk(const QString& devId, const QString& devName)
{
    auto* request = new CNormalSendBuffer(devId, this, 0, 0, 0, this);
    request->m_strText2 = devName;
    const uint32_t id = Register(request);
    const QByteArray id8 = devId.toUtf8();
    if (OSTREL_StartTalk(&StartTalkCallback, id8.constData(), UserId(id)) == 1) {
        WatchRequestTimeout(request, VoiceLimitMs, {});
        return;
    }
    RemoveRequest(id);
    delete request;
}

void CALLBACK PreviewWidget::StartTalkCallback(int result, void* user)
{
    Deliver(user, [result](PreviewWidget* owner, CNormalSendBuffer* request) {
        emit owner->StartTalkCallbackSignal(result, request);
    });
}

void CALLBACK PreviewWidget::StopTalkCallback(int result, void* user)
{
    Deliver(user, [result](PreviewWidget* owner, CNormalSendBuffer* request) {
        emit owner->StopTalkCallbackSignal(result, request);
    });
}

// Success records the device and locks the listen buttons. A failure resets the voice state,
// button text and listen buttons to idle, so both outcomes leave them consistent. The request is
// deleted either way.
void PreviewWidget::StartTalkCallbackSlot(int nResult, void* pUserData)
{
    auto* request = static_cast<CNormalSendBuffer*>(pUserData);
    if (!request)
        return;
    request->m_pTimer->stop();
    VoiceState& voice = CurrentVoiceState();
    if (nResult == 0) {
        voice.deviceId = request->m_strDevID;
        voice.deviceName = request->m_strText2;
        voice.talking = true;
        SetTalkTextOnAllScreens(false, Tr("停止对讲"), request->m_strDevID);
        SetListenButtonsEnabled(false);
        // Copied because the timer's function runs after the request has been deleted. With this
        // as the timer's context, the function is dropped if the live view is destroyed before the
        // delay is over.
        const QString devId = request->m_strDevID;
        QTimer::singleShot(TalkVolumeDelayMs, this, [devId] {
            unsigned long volume = 0;
            const QByteArray id8 = devId.toUtf8();
            // The talk is queried with selector 0, channel 0 and a last argument of 0, whereas a
            // listened stream passes its own selector and channel and a 1.
            if (OSTREL_GetOutVolume(id8.constData(), 0, 0, &volume, 0) == 0)
                if (PreviewWidget* main = GetPreviewWidget())
                    main->SetVolumeOnAllScreens(int(volume));
        });
        treeHost().DeviceStatus().ModifyExisting(devId, [](quint64 w) { return w | DeviceStatusTable::TalkBit; });
    } else {
        voice.talking = false;
        SetListenButtonsEnabled(true);
        SetTalkTextOnAllScreens(true, Tr("开始对讲"), QString());
        voice.deviceId.clear();
        voice.deviceName.clear();
    }
    delete request;
}

// Finishes a talk and, if the operator had chosen another device meanwhile, starts the next one.
// The next talk may start only after the voice state has been cleared and the talk bit of the old
// device removed.
void PreviewWidget::StopTalkCallbackSlot(int nResult, void* pData)
{
    auto* request = static_cast<CNormalSendBuffer*>(pData);
    if (!request)
        return;
    request->m_pTimer->stop();
    // Taken out before the result is examined, so a failed stop also drops the target and a later
    // stop cannot start it by surprise.
    const PendingVoiceTarget next = m_pendingVoice;
    m_pendingVoice.Clear();
    VoiceState& voice = CurrentVoiceState();
    // The stop failed, so the talk is still open: the button keeps offering to stop it and
    // listening stays locked.
    if (nResult != 0) {
        SetTalkTextOnAllScreens(false, Tr("停止对讲"), voice.deviceId);
        SetListenButtonsEnabled(false);
    } else {
        voice.talking = false;
        voice.deviceId.clear();
        voice.deviceName.clear();
        SetTalkTextOnAllScreens(true, Tr("开始对讲"), QString());
        SetListenButtonsEnabled(true);
        treeHost().DeviceStatus().ModifyExisting(request->m_strDevID,
                                                 [](quint64 w) { return w & ~DeviceStatusTable::TalkBit; });
        if (next.IsSet())
            StartTalk(next.deviceId, next.deviceName);
    }
    delete request;
}

void PreviewWidget::SetListenButtonsEnabled(bool enabled)
{
    // While a talk is open no live view offers listening.
    QList<PreviewWidget*> views = LiveViewScreenTable::LiveViews();
    // This live view may not be in the screen table, and its button has to follow as well. The
    // check keeps it from being handled twice when it is listed.
    if (!views.contains(this))
        views.prepend(this);
    for (PreviewWidget* view : views)
        view->ui->m_pBtnListen->setEnabled(enabled);
    liveViewHost().EnableListenButton(enabled);
}

// --- volume --------------------------------------------------------------------------------------------

bool PreviewWidget::VoiceActive() const
{
    // The button texts serve as the state here, so they must match the strings set by the answer
    // slots exactly. A disabled button does not count: while a listen request is open, its button
    // gives no reason to change the volume.
    return (ui->m_pBtnTalk->isEnabled() && ui->m_pBtnTalk->text() == Tr("停止对讲")) ||
           (ui->m_pBtnListen->isEnabled() && ui->m_pBtnListen->text() == Tr("停止侦听"));
}

int PreviewWidget::SelectorOfChannel(const QString& devId, int channel) const
{
    // Panes are looked up by a key of device id and channel, for instance "ABC_3" for channel 3 of
    // device ABC. Without a playing pane, or with a stream of -1, the selector falls back to 0.
    const QView* pane = FindPlayingView(devId, QStringLiteral("%1_%2").arg(devId).arg(channel));
    return pane && pane->m_nStream >= 0 ? pane->m_nStream : 0;
}

// Slider movements without an open talk or listening stop here and do not reach the library.
void PreviewWidget::OnVolumeChangedSlot(int value)
{
    if (VoiceActive())
        SetVolumeOfSelected(value);
}

// A device or channel row must be selected, otherwise the change is ignored. The row's device
// matters just for a talk, because SetDeviceVolume goes to the listened device whenever a channel
// is listened to.
void PreviewWidget::SetVolumeOfSelected(int volume)
{
    QDevTreeView* list = treeHost().CurrentDeviceList();
    const CtreeitemData* p = RowPayload(list ? list->currentIndex() : QModelIndex());
    if (!p || (p->m_nNodeType != TreeNodeDevice && p->m_nNodeType != TreeNodeChannel))
        return;
    SetDeviceVolume(p->m_strID, volume);
}

bool PreviewWidget::SetDeviceVolume(const QString& devId, int volume)
{
    qDebug() << "设置音量：" << volume;
    const VoiceState& voice = CurrentVoiceState();
    int result;
    if (voice.listening) {
        // What is heard while listening is the listened stream; the talk kind would reach none.
        const QByteArray id8 = voice.deviceId.toUtf8();
        result = OSTREL_SetOutVolume(id8.constData(), SelectorOfChannel(voice.deviceId, voice.listenChannel),
                                     voice.listenChannel, BothHalves(volume), 1);
    } else {
        const QByteArray id8 = devId.toUtf8();
        result = OSTREL_SetOutVolume(id8.constData(), 0, 0, BothHalves(volume), 0);
    }
    // The library refused the volume, so the percentage and the remembered volume keep their old
    // values.
    if (result != 0)
        return false;
    // The text shows the slider position as a whole percentage, not the volume argument. With a
    // maximum of 200, position 45 gives 4500 / 200 = 22, the fraction being cut off.
    ui->m_pLeVolume->setText(QStringLiteral("%1").arg(ui->m_pSliderVolume->value() * 100 / ui->m_pSliderVolume->maximum()));
    // With the box unchecked the sound is off, and the volume saved by OnVolumeMuteSlot becomes
    // the one to restore. Since this runs after the library's consent, a refused mute leaves the
    // earlier restore value in place.
    if (!ui->m_pCbxMuteEnable->isChecked())
        m_nRestoreVolume = m_nVolumeBeforeMute;
    return true;
}

void PreviewWidget::OnVolumeMuteSlot()
{
    if (!VoiceActive())
        return;
    QDevTreeView* list = treeHost().CurrentDeviceList();
    const CtreeitemData* p = RowPayload(list ? list->currentIndex() : QModelIndex());
    if (!p || (p->m_nNodeType != TreeNodeDevice && p->m_nNodeType != TreeNodeChannel))
        return;
    // A checked box means sound on. Unchecking at slider position 40 saves 40 and moves the slider
    // to its minimum; checking it again moves the slider back to the restore volume.
    if (ui->m_pCbxMuteEnable->isChecked()) {
        ui->m_pSliderVolume->setValue(m_nRestoreVolume);
    } else {
        // Must be read before the slider moves, otherwise the minimum itself would be saved as the
        // volume to return to.
        m_nVolumeBeforeMute = ui->m_pSliderVolume->value();
        ui->m_pSliderVolume->setValue(ui->m_pSliderVolume->minimum());
    }
}

// --- local recording and snapshots ---------------------------------------------------------------------

void PreviewWidget::OnRecordSlot()
{
    // Recording follows the focused pane, which must be playing and belong to a device. The
    // pointer may be null, as the focused pane is held weakly.
    QView* pane = m_pFocusView;
    if (!pane || !pane->IsPlaying() || pane->GetDevId().isEmpty())
        return;
    const QString devId = pane->GetDevId();
    const int channel = pane->GetChannel();
    const quint64 mask = DeviceStatusTable::RecordMask(channel);
    DeviceStatusTable& status = treeHost().DeviceStatus();
    const QByteArray id8 = devId.toUtf8();
    QString text;
    // The status word of the device decides between start and stop, so the button works as a
    // toggle for this channel and its text need not be consulted.
    if (DeviceStatusTable::IsRecording(status.Word(devId), channel)) {
        // A stop the library refuses leaves the recording and its mark as they are.
        if (OSTREL_StopRecord(id8.constData(), channel, 1) == 0)
            return;
        // Clears this channel's recording bits and leaves the rest of the device's word alone, so
        // the marks of other channels survive.
        status.ModifyExisting(devId, [mask](quint64 w) { return w & ~mask; });
        text = Tr("开始本地录像");
    } else {
        QString text1, text2;
        liveViewHost().LookupDeviceNode(devId, text1, text2);
        const QByteArray t1 = text1.toUtf8(), t2 = text2.toUtf8();
        // The channel's sub stream is recorded, whatever the pane shows.
        if (OSTREL_StartRecord(id8.constData(), channel, 1, t1.constData(), t2.constData()) == 0)
            return;
        status.ModifyExisting(devId, [mask](quint64 w) { return w | mask; });
        text = Tr("停止本地录像");
    }
    qDebug().noquote() << "设备状态:" << QString::number(status.Word(devId), 2);
    // Reached only after the library accepted the start or stop, so button text, pane marks and
    // tree row change together or not at all.
    SetRecordTextOnAllScreens(text);
    UpdateRecordMarksAllScreens();
    liveViewHost().RepaintCurrentTreeItem();
}

void PreviewWidget::OnSnapshotSlot()
{
    QView* pane = m_pFocusView;
    if (!pane || !pane->IsPlaying())
        return;
    // The snapshot is requested by the pane's native window, and the value is also kept in the
    // request.
    const quintptr window = pane->WndID();
    auto* request = new CNormalSendBuffer(pane->GetDevId(), this, 0, 0, 0, this);
    request->m_hSession = reinterpret_cast<void*>(window);
    const uint32_t id = Register(request);
    if (OSTREL_Snapshot(&SnapshotCallback, reinterpret_cast<void*>(window), UserId(id)) == 1) {
        // Disabled until the picture arrives or the time limit passes, so one live view has one
        // snapshot request open at a time.
        EnableSnapshotButton(false);
        WatchRequestTimeout(request, SnapshotLimitMs, [this] { EnableSnapshotButton(true); });
        return;
    }
    RemoveRequest(id);
    delete request;
}

void CALLBACK PreviewWidget::SnapshotCallback(int flag, const char* fileName, const void* user)
{
    // The name is valid only during this call: the copy goes to the GUI thread, which this thread
    // never waits for.
    const QString name = fileName ? QString::fromUtf8(fileName) : QString();
    Deliver(user, [flag, name](PreviewWidget* owner, CNormalSendBuffer* request) {
        emit owner->SnapshotCallbackSignal(flag, name, request);
    });
}

// A flag of 0 brings a picture file, which the viewer loads before it is shown and raised to the
// front. With another flag no picture is shown, but the button is enabled and the request deleted
// all the same.
void PreviewWidget::SnapshotCallbackSlot(int nFlag, QString strPicFileName, CNormalSendBuffer* pUserData)
{
    if (!pUserData)
        return;
    pUserData->m_pTimer->stop();
    if (nFlag == 0) {
        qDebug().noquote() << strPicFileName;
        m_pImageViewer->loadFile(strPicFileName);
        m_pImageViewer->show();
        m_pImageViewer->raise();
        m_pImageViewer->activateWindow();
    }
    EnableSnapshotButton(true);
    delete pUserData;
}
