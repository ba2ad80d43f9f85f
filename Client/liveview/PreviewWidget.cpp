/*
 * Runs one screen's grid of video panes and moves each pane between two transports: a stream
 * relayed by the platform and a P2P session. A preview starts relayed unless its device already
 * has a connected session. Once the relayed start is answered, a P2P stream is requested; if that
 * succeeds, the relayed channel is closed and the pane plays the session. Pending starts are
 * request objects found by id, each with a time limit. Sessions, voice state and recording bits
 * are shared by all screens, so closing a stream also updates buttons and panes elsewhere.
 */
#include "PreviewWidget.h"

#include "LiveViewHost.h"
#include "LiveViewScreenTable.h"
#include "alarms/ImageViewer.h"
#include "P2PSessionTable.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "StopPreViewData.h"
#include "Ui_PreviewWidget.h"
#include "ViewModelTemplate.h"
#include "VoiceState.h"

#include "CNormalSendBuffer.h"
#include "ClientPaths.h"
#include "CtreeitemData.h"
#include "LanguageLoader.h"
#include "OptionIni.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "devicetree/DeviceStatusTable.h"
#include "devicetree/QDevTreeView.h"
#include "devicetree/TreeHost.h"
#include "Ostrel/Ostrel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace {

// Set by the first view built while it is null and cleared by that view's destructor. The static
// callbacks have no this and reach the main view through it, so they must test it for null.
PreviewWidget* g_pFirstLiveView = nullptr;

// The chooser item's "ViewModel/m<k>" key number: items list only templates that lay out, so
// positions and key numbers may differ.
constexpr int TemplateKeyRole = Qt::UserRole + 1;

QString Tr(const char* text) { return QCoreApplication::translate("PreviewWidget", text); }

// Device AB12 with channel 3 gives "AB12_3". The stream selector is not part of this key, so the
// main and the sub stream of a channel share it; the keys of the session table do contain the
// selector.
QString StreamKeyOf(const QString& devId, int channel) { return QStringLiteral("%1_%2").arg(devId).arg(channel); }

QString BrandingValue(const QString& key, const QString& fallback)
{
    const QString path = LanguageLoader::FactoryIniPath();
    if (path.isEmpty())
        return fallback;
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

void* WindowOf(const QView* pane) { return reinterpret_cast<void*>(pane->WndID()); }
// The id travels as a number inside a pointer argument. The callbacks turn it back with uintptr_t,
// and it must not be dereferenced.
void* UserId(uint32_t id) { return reinterpret_cast<void*>(uintptr_t(id)); }

// Must run before the library call that carries the id, as the answer finds its request by it. The
// id is also kept in the request, where PlayP2PStreamCallbackSlot compares it with the pane's
// latest play.
uint32_t Register(CNormalSendBuffer* request)
{
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    return id;
}

} // namespace

PreviewWidget* GetPreviewWidget() { return g_pFirstLiveView; }

void PreviewInMainView(bool bClose, const QString& devId, int channel, int stream)
{
    // The view is looked up when the lambda runs, not when it is posted, so a main view destroyed
    // in between is seen as null and the call is dropped.
    auto open = [=] {
        if (PreviewWidget* view = GetPreviewWidget())
            view->PreviewSlot(bClose, devId, channel, stream, nullptr);
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        open();
    else
        PostToGuiThread(open);
}

// --- construction and the grid -------------------------------------------------------------------

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent), ui(new Ui_PreviewWidget)
{
    ui->setupUi(this);
    connect(ui->m_pBtnQuit, &QPushButton::clicked, this, &PreviewWidget::OnCloseCurrentScreenPreviewWidgetSlot);
    setWindowTitle(BrandingValue(QStringLiteral("LocalBase/aboutTitle"), Tr("Quellin平台客户端")));
    if (!g_pFirstLiveView) {
        g_pFirstLiveView = this;
        g_pMainLiveView = this;
    }

    for (int i = 0; i < PaneCount; ++i) {
        auto* pane = new QView(this);
        // The P2P states set in this code are -1 for none, 0 for requested and 1 for playing. The
        // relayed stream state uses the same numbers: -1 none, 0 starting, 1 running.
        pane->SetP2PState(-1);
        pane->hide();
        m_views[size_t(i)] = pane;
        connect(pane->Tile(), QOverload<bool, QString, int, int, QView*>::of(&QVideoWidget::PreViewSignal), this,
                QOverload<bool, QString, int, int, QView*>::of(&PreviewWidget::PreviewSlot));
        connect(pane, &QView::FocusViewSignal, this, &PreviewWidget::OnFocusViewSlot);
    }
    m_pFocusView = m_views[0];

    // Selecting the stored template may lay out the grid at once, which touches every pane and the
    // focused pane, so both must be set up before this call.
    FillTemplateChooser();
    ui->m_pLeVolume->setText(QString::number(ui->m_pSliderVolume->value()));
    connect(ui->m_pToolButton, &QToolButton::clicked, this, &PreviewWidget::ShowMutilScreenMenuSlot);
    ui->m_pBtnQuit->hide();

    connect(ui->m_pBtnListen, &QPushButton::clicked, this, &PreviewWidget::OnListenSlot);
    connect(ui->m_pBtnTalk, &QPushButton::clicked, this, &PreviewWidget::OnTalkSlot);
    connect(ui->m_pBtnLocalRecord, &QPushButton::clicked, this, &PreviewWidget::OnRecordSlot);
    connect(ui->m_pBtnSnapshot, &QPushButton::clicked, this, &PreviewWidget::OnSnapshotSlot);
    connect(ui->m_pSliderVolume, &QSlider::valueChanged, this, &PreviewWidget::OnVolumeChangedSlot);
    // Clicked, not toggled: showing a volume checks the box without muting anything.
    connect(ui->m_pCbxMuteEnable, &QCheckBox::clicked, this, &PreviewWidget::OnVolumeMuteSlot);
    connect(this, &PreviewWidget::SwitchVoiceStateCallbackSignal, this, &PreviewWidget::SwitchVoiceStateCallbackSlot);
    connect(this, &PreviewWidget::StartTalkCallbackSignal, this, &PreviewWidget::StartTalkCallbackSlot);
    connect(this, &PreviewWidget::StopTalkCallbackSignal, this, &PreviewWidget::StopTalkCallbackSlot);
    connect(this, &PreviewWidget::SnapshotCallbackSignal, this, &PreviewWidget::SnapshotCallbackSlot);
    m_nRestoreVolume = m_nVolumeBeforeMute = ui->m_pSliderVolume->value();
    // Created without a parent, so the destructor has to delete it.
    m_pImageViewer = new ImageViewer();
    m_pImageViewer->hide();
}

PreviewWidget::~PreviewWidget()
{
    // Pending requests go with the view: their ids must not stay for a late answer to find.
    ForgetChildRequests(this);
    if (g_pFirstLiveView == this) {
        g_pFirstLiveView = nullptr;
        g_pMainLiveView = nullptr;
    }
    delete m_pImageViewer;
    delete ui;
}

void PreviewWidget::FillTemplateChooser()
{
    const int count = OptionIni::Value(QStringLiteral("ViewModel/cnt"), 0).toInt();
    for (int k = 0; k < count; ++k) {
        const QString text = OptionIni::TextValue(QStringLiteral("ViewModel/m%1").arg(k));
        // Five fields make a chooser entry; one that does not lay out leaves the frame empty.
        if (!ViewModelTemplate::HasFiveFields(text))
            continue;
        const QString caption = ViewModelTemplate::Caption(text);
        // The caption's number becomes the item's data, which GetPaneCount reads back. A caption
        // that is not a number gives 0, and then the pane searches look at no pane.
        ui->cbxViewMode->addItem(Tr("窗口") + caption, caption.toInt());
        // With m0, m1 and m2 stored and m1 lacking its five fields, position 1 carries key number
        // 2. RebuildGrid reads the template by this number.
        ui->cbxViewMode->setItemData(ui->cbxViewMode->count() - 1, k, TemplateKeyRole);
    }
    // Connected only now: filling the chooser lays out nothing.
    connect(ui->cbxViewMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreviewWidget::OnViewModelChange);
    int last = OptionIni::TextValue(QStringLiteral("ViewModel/lastModelIndex"), QStringLiteral("0")).toInt();
    if (last < 0 || last >= ui->cbxViewMode->count())
        last = 0;  // a stored position the list no longer has falls back to the first template
    ui->cbxViewMode->setCurrentIndex(last);
}

QView* PreviewWidget::FocusedPane() const { return m_pFocusView; }
void PreviewWidget::SetFocusedPane(QView* pane) { m_pFocusView = pane; }

// Gives 0 when the chooser has no current item. The number comes from the settings and may exceed
// the pane array, which is why the loops cap it with PaneCount.
int PreviewWidget::GetPaneCount() const { return ui->cbxViewMode->currentData().toInt(); }

bool PreviewWidget::FirstTemplateCurrent() const { return ui->cbxViewMode->currentIndex() == 0; }

// Compares addresses only and does not touch the pane, so it also tells whether a pane belongs to
// this screen. Panes of other screens and the spare pane give -1.
int PreviewWidget::IndexOfPane(const QView* pane) const
{
    for (int i = 0; i < PaneCount; ++i)
        if (m_views[size_t(i)] == pane)
            return i;
    return -1;
}

// Looks for a pane that already holds the stream before it considers a free one, so asking twice
// for the same channel lands on the same pane. Panes beyond the current template are not searched,
// even if they still hold a stream.
QView* PreviewWidget::FindView(const QString& devId, const QString& streamKey, bool takeFree) const
{
    const int n = qMin(GetPaneCount(), int(PaneCount));
    for (int i = 0; i < n; ++i) {
        QView* pane = m_views[size_t(i)];
        if (pane->GetDevId() == devId && pane->GetStreamKey() == streamKey)
            return pane;
    }
    if (takeFree)
        for (int i = 0; i < n; ++i)
            if (m_views[size_t(i)]->IsFree())
                return m_views[size_t(i)];
    return nullptr;
}

QView* PreviewWidget::FindPlayingView(const QString& devId, const QString& streamKey) const
{
    const int n = qMin(GetPaneCount(), int(PaneCount));
    for (int i = 0; i < n; ++i) {
        QView* pane = m_views[size_t(i)];
        if (pane->IsPlaying() && pane->GetDevId() == devId && pane->GetStreamKey() == streamKey)
            return pane;
    }
    return nullptr;
}

void PreviewWidget::SetSubWidgetVisible(bool visible) { ui->widgetTools->setVisible(visible); }

void PreviewWidget::SetViewModel(int nIndex) { ui->cbxViewMode->setCurrentIndex(nIndex); }

void PreviewWidget::OnViewModelChange(int nIndex)
{
    RebuildGrid(0, true);
    OptionIni::SetValue(QStringLiteral("ViewModel/lastModelIndex"), nIndex);
}

// Lays out the current template from scratch; both parameters are ignored. Placement i receives
// m_views[i], so the order of the array decides which pane stands where. With no template that
// parses, the panes stay hidden and the frame is empty.
void PreviewWidget::RebuildGrid(int, bool)
{
    for (QView* pane : m_views)
        pane->hide();
    hide();
    // setLayout does nothing on a widget that already has a layout, so the old one has to go
    // first. Deleting a layout leaves its widgets alive.
    delete m_pPaneLayout;
    m_pPaneLayout = new QGridLayout();
    m_pPaneLayout->setSpacing(1);
    m_pPaneLayout->setContentsMargins(0, 0, 0, 0);

    const QVariant key = ui->cbxViewMode->currentData(TemplateKeyRole);
    const std::optional<ViewModelTemplate> layout =
        key.isValid() ? ViewModelTemplate::Parse(OptionIni::TextValue(QStringLiteral("ViewModel/m%1").arg(key.toInt())))
                      : std::nullopt;
    ui->frameView->setLayout(m_pPaneLayout);
    if (layout) {
        const int placed = int(layout->placements.size());
        for (int i = 0; i < placed; ++i) {
            const ViewModelTemplate::Placement& p = layout->placements[i];
            m_pPaneLayout->addWidget(m_views[size_t(i)], p.row, p.column, p.rowSpan, p.columnSpan);
        }
        for (int r = 0; r < layout->rows; ++r)
            m_pPaneLayout->setRowStretch(r, layout->rowStretch[r]);
        for (int c = 0; c < layout->columns; ++c)
            m_pPaneLayout->setColumnStretch(c, layout->columnStretch[c]);
        for (int i = placed - 1; i >= 0; --i)
            m_views[size_t(i)]->show();
    }
    show();
    if (m_pFocusView)
        m_pFocusView->m_bMaximized = false;
    // Back in the grid, the focused pane shows the sub stream again.
    QView* focused = m_pFocusView;
    // A pane enlarged on selector 0 is switched to 1 here. One that is idle, has no device or is
    // already on 1 is left alone.
    if (focused && (focused->StreamState() >= 0 || focused->P2PState() != -1) && focused->m_nStream != 1 &&
        !focused->GetDevId().isEmpty())
        PreviewSlot(false, focused->GetDevId(), focused->GetChannel(), 1, focused);
}

// Hides every pane and gives the frame a new layout that holds just the focused one. The stream is
// not changed here, and RebuildGrid brings the template back and clears m_bMaximized.
void PreviewWidget::MaximizeFocusedPane()
{
    QView* focused = m_pFocusView;
    if (!focused)
        return;
    for (QView* pane : m_views)
        pane->hide();
    delete m_pPaneLayout;
    m_pPaneLayout = new QGridLayout();
    m_pPaneLayout->setSpacing(0);
    m_pPaneLayout->setContentsMargins(0, 0, 0, 0);
    m_pPaneLayout->addWidget(focused, 0, 0);
    ui->frameView->setLayout(m_pPaneLayout);
    // Gives the pane its full size at once; the layout alone would do so only when it is next
    // activated.
    focused->setGeometry(ui->frameView->rect());
    focused->show();
    focused->setFocus();
    focused->m_bMaximized = true;
}

// A placeholder for SwapPanes, made on first use and kept as a child of the view. It is not in
// m_views, so no search hands it out for a stream.
QView* PreviewWidget::SparePane()
{
    if (!m_pSparePane) {
        m_pSparePane = new QView(this);
        m_pSparePane->SetP2PState(-1);
        m_pSparePane->hide();
    }
    return m_pSparePane;
}

void PreviewWidget::SwapPanes(QView* target, QView* source)
{
    if (!target || !source || target->parentWidget() != source->parentWidget()) {
        qDebug() << "待实现";
        return;
    }
    const int t = IndexOfPane(target), s = IndexOfPane(source);
    if (t < 0 || s < 0)
        return;
    // The array has to follow the cells: RebuildGrid places m_views[i] in placement i, so without
    // this the next rebuild would undo the swap.
    std::swap(m_views[size_t(t)], m_views[size_t(s)]);
    if (!m_pPaneLayout)
        return;
    // The swap takes three steps so that no pane sits in two cells at once. Cells [target, source]
    // become [target, spare], then [source, spare], then [source, target].
    QView* spare = SparePane();
    // The replaced layout items are ours to delete.
    delete m_pPaneLayout->replaceWidget(source, spare, Qt::FindChildrenRecursively);
    delete m_pPaneLayout->replaceWidget(target, source, Qt::FindChildrenRecursively);
    delete m_pPaneLayout->replaceWidget(spare, target, Qt::FindChildrenRecursively);
    spare->hide();
    m_pPaneLayout->invalidate();
}

void PreviewWidget::HideViewMsgSlot(QView* pView)
{
    if (pView)
        pView->HideWaitMsg();
}

// --- starting and stopping relayed streams -------------------------------------------------------

void PreviewWidget::PreviewSlot(bool bClose, QString strDevID, int nChannelID, int nStream)
{
    PreviewSlot(bClose, strDevID, nChannelID, nStream, nullptr);
}

// The one entry for opening, switching and closing. A close is handled first; then a device with a
// connected session goes to P2P; the rest is a relayed stream on the given pane, on the pane that
// already shows the channel, or on a free one. On a running relayed pane nStream -1 closes as
// well, and the selector it already shows changes nothing.
void PreviewWidget::PreviewSlot(bool bClose, QString strDevID, int nChannelID, int nStream, QView* pView)
{
    if (bClose) {
        // A pane whose P2P request is still pending may still show its relayed stream, which the
        // close of the P2P sessions leaves attached to its window.
        const bool relayed = pView && pView->StreamState() != -1;
        // Channel and window are read before the P2P close, because a successful close frees the
        // pane and clears its device and stream key.
        const int relayedChannel = pView ? pView->GetChannel() : -1;
        const quintptr relayedWindow = pView ? pView->WndID() : 0;
        if (CloseViewP2PStream(pView, strDevID, nChannelID, nStream)) {
            if (relayed) {
                QByteArray id = strDevID.toUtf8();
                OSTREL_StopPreView(&StopPreViewCallback, id.data(), relayedChannel,
                                   reinterpret_cast<void*>(relayedWindow), pView);
            }
            return;
        }
        if (pView) {
            QByteArray id = strDevID.toUtf8();
            OSTREL_StopPreView(&StopPreViewCallback, id.data(), nChannelID, WindowOf(pView), pView);
            pView->HideWaitMsg();
            EndListeningFor(strDevID);
        } else if (nChannelID != -1) {
            // With no pane given, the relayed channel is closed for all its windows. Channel -1
            // stands for the whole device and concerns just the P2P sessions tried above.
            CloseChannel(strDevID, nChannelID, false);
        }
        return;
    }
    // One connected session on any channel of the device is enough: its other channels then ask
    // for P2P directly, without a relayed start.
    if (P2PSessionTable::Instance().HasConnectedSession(strDevID)) {
        PreviewByP2P(strDevID, nChannelID, nStream, pView);
        return;
    }
    const QString key = StreamKeyOf(strDevID, nChannelID);
    QView* pane = pView ? pView : FindView(strDevID, key, true);
    if (!pane)
        return;
    if (pane->StreamState() == -1 && nStream != -1) {
        // State 0 marks the start as pending, and a second call that finds it falls through to the
        // end. Device and key must be set before the start, since the answer is matched against
        // them.
        pane->m_nStream = nStream;
        pane->SetStreamState(0);
        pane->SetDevId(strDevID);
        pane->SetStreamKey(key);
        pane->ShowWaitMsg(Tr("正在连接设备..."), 5, true);
        StartRelayedStream(pane, strDevID, nChannelID, nStream);
        return;
    }
    if (!pane->GetDevId().isEmpty() && pane->StreamState() > 0) {
        if (nStream == -1) {
            // A close that comes from the device tree ends the channel for every window; any other
            // caller stops just this pane. sender() is null when the slot is called directly.
            if (sender() && sender()->inherits("QDevTreeView")) {
                CloseChannel(strDevID, nChannelID, false);
                qDebug() << "请求停止预览 OSTREL_ClosePreView" << pane->GetDevId();
            } else {
                QByteArray id = pane->GetDevId().toUtf8();
                OSTREL_StopPreView(&StopPreViewCallback, id.data(), pane->GetChannel(), WindowOf(pane), pane);
                pane->HideWaitMsg();
                qDebug() << "请求停止预览 OSTREL_StopPreView";
            }
            return;
        }
        if (nStream == pane->m_nStream)
            return;
        pane->m_nStream = nStream;
        // Switching selectors leaves the stream state as it is, so if the new stream does not
        // answer in time, the timeout does not stop a pane that is still at state 1.
        StartRelayedStream(pane, strDevID, nChannelID, nStream);
    }
    // A start already pending on the pane, or nothing to close: dropped.
}

// Returns true when the library accepts the start; the outcome comes later through
// StartPreViewCallback. The request remembers the pane and the window, because by then the pane
// may be gone or show something else. When the start is refused no answer slot will delete the
// request, so it ends here.
bool PreviewWidget::StartRelayedStream(QView* pane, const QString& devId, int channel, int stream)
{
    // Both texts stay empty for a device the host does not know, and the start is made with empty
    // strings.
    QString text1, text2;
    liveViewHost().LookupDeviceNode(devId, text1, text2);
    pane->SetVideoTileEnabled(true);
    auto* request = new CNormalSendBuffer(devId, this, channel, 0, 0, this);
    request->m_pTarget = pane;
    request->m_hSession = WindowOf(pane);  // the window the stream is asked for
    const uint32_t id = Register(request);
    QByteArray id8 = devId.toUtf8(), t1 = text1.toUtf8(), t2 = text2.toUtf8();
    if (OSTREL_StartPreView(&StartPreViewCallback, id8.data(), stream, channel, WindowOf(pane), t1.data(), t2.data(),
                            UserId(id)) == 1) {
        // The pane is held weakly because its dialog may be destroyed before the limit runs out.
        // The window handle is copied, since it could not be read from a destroyed pane.
        QPointer<QView> target(pane);
        void* window = WindowOf(pane);
        WatchRequestTimeout(request, RelayStartLimitMs, [target, devId, channel, window] {
            if (!target) {
                // The pane went with its dialog: its window leaves the stream all the same.
                QByteArray dev = devId.toUtf8();
                OSTREL_StopPreView(nullptr, dev.data(), channel, window, nullptr);
                return;
            }
            // A pane still waiting at state 0 gives up its stream, and StopPreViewCallback frees
            // it. A pane already at 1 just loses its waiting message.
            if (target->StreamState() != 1) {
                QByteArray dev = target->GetDevId().toUtf8();
                OSTREL_StopPreView(&StopPreViewCallback, dev.data(), target->GetChannel(), WindowOf(target), target);
            }
            target->HideWaitMsg();
        });
        return true;
    }
    // The stop callback is called by hand to reset the pane exactly as a finished stop does; its
    // first argument is only logged.
    StopPreViewCallback(0, pane);
    pane->HideWaitMsg();
    RemoveRequest(id);
    delete request;
    return false;
}

void CALLBACK PreviewWidget::StartPreViewCallback(int result, void* session, void* user)
{
    // The request is found by the id in user, and its owner runs the slot that settles it. A
    // request of another type, or one without a PreviewWidget as owner, is ignored.
    DeliverTakenRequest(uintptr_t(user), [result, session](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CNormalSendBuffer*>(taken);
        if (auto* owner = request ? qobject_cast<PreviewWidget*>(request->m_pOwner) : nullptr)
            owner->StartPreViewCallbackSlot(result, session, request);
    });
}

// Settles a relayed start; result 0 means success. The timer is stopped first, so the time limit
// cannot act on an answered request. The answer changes the pane only if device and stream key
// still match the request. The slot owns the request and deletes it on both ways out.
void PreviewWidget::StartPreViewCallbackSlot(int nResult, void*, CNormalSendBuffer* request)
{
    request->m_pTimer->stop();
    QView* pane = qobject_cast<QView*>(request->m_pTarget.data());
    const QString devId = request->m_strDevID;
    const int channel = request->m_nA;
    // A pane freed and given another stream meanwhile keeps that stream; a failed start still
    // closes its own channel.
    const bool sameStream =
        pane && pane->GetDevId() == devId && pane->GetStreamKey() == StreamKeyOf(devId, channel);
    if (!sameStream) {
        if (nResult != 0) {
            CloseChannel(devId, channel, false);
        } else {
            // The pane went on (or went) while the stream opened: its window leaves the stream it
            // no longer shows, or the stream would play on with nobody to close it.
            QByteArray id = devId.toUtf8();
            OSTREL_StopPreView(nullptr, id.data(), channel, request->m_hSession, nullptr);
        }
        delete request;
        return;
    }
    const int stream = pane->m_nStream;
    QString text1, text2;
    liveViewHost().LookupDeviceNode(devId, text1, text2);
    if (nResult == 0) {
        pane->SetStreamState(1);
    } else {
        CloseChannel(devId, channel, false);
        FreePane(pane);
        pane->update();
    }
    emit pane->HideViewMsgSignal(pane);
    // This follows a failed relayed start too, so P2P gets its chance without the relay. The pane
    // was freed just above in that case, and RequestP2PStream claims it again for the same
    // channel.
    RequestP2PStream(pane, devId, channel, stream, text1, text2);
    delete request;
}

// Resets the pane given as user. Stops made for a window whose pane is gone or has moved on pass
// no pane, so there is nothing to reset. StartRelayedStream also calls it directly.
void CALLBACK PreviewWidget::StopPreViewCallback(int result, void* user)
{
    qDebug() << "StopPreViewCallback:" << result;
    auto* pane = static_cast<QView*>(user);
    if (!pane)
        return;
    // Has to come before the device id is cleared below, as listening is ended by that id.
    if (PreviewWidget* main = GetPreviewWidget())
        main->EndListeningFor(pane->GetDevId());
    pane->SetStreamState(-1);
    pane->SetDevId(QString());
    pane->SetStreamKey(QString());
    pane->RecordingButton()->hide();
}

// Ends a relayed channel for all windows that show it. keepPanes matters only if the close fails:
// the hand-over to P2P passes true, so its pane keeps device and key for the session it is about
// to play.
void PreviewWidget::CloseChannel(const QString& devId, int channel, bool keepPanes)
{
    // The callback runs inside the call; the record lives for its duration.
    StopPreViewData record(devId, channel, keepPanes);
    QByteArray id = devId.toUtf8();
    OSTREL_ClosePreView(&CloseAllPreViewChnlCallback, id.data(), channel, &record);
}

void CALLBACK PreviewWidget::CloseAllPreViewChnlCallback(int result, void* user)
{
    auto* record = static_cast<StopPreViewData*>(user);
    if (!record || liveViewHost().IsClosing())
        return;
    qDebug() << ">>  CloseAllPreViewChnlCallback:" << result;
    PreviewWidget* main = GetPreviewWidget();
    if (main)
        main->EndListeningFor(record->m_strDevID);
    if (result == 0) {
        // The mask selects this channel's recording bit and the others stay: with mask 0b010 the
        // word 0b110 becomes 0b100.
        const quint64 bit = DeviceStatusTable::RecordMask(record->m_nChannel);
        treeHost().DeviceStatus().ModifyExisting(record->m_strDevID, [bit](quint64 w) { return w & ~bit; });
        // The channel is closed for every window: panes of every screen let it go.
        QList<PreviewWidget*> views = LiveViewScreenTable::LiveViews();
        // The main view may not be in the screen table yet. It is added so that its panes are
        // reset too, and the contains test keeps it from being handled twice.
        if (main && !views.contains(main))
            views.prepend(main);
        for (PreviewWidget* view : views)
            view->ResetPanesOfChannel(record->m_strDevID, record->m_nChannel);
        if (main)
            main->SetRecordTextOnAllScreens(Tr("开始本地录像"));
        return;
    }
    if (!main)
        return;
    // The close failed: the main view's panes drop their waiting message, and those of this
    // channel are freed unless the caller wants to keep them.
    const int n = qMin(main->GetPaneCount(), int(PaneCount));
    for (int i = 0; i < n; ++i) {
        QView* pane = main->Pane(i);
        pane->HideWaitMsg();
        if (!record->m_bKeepPanes && pane->GetDevId() == record->m_strDevID && pane->GetChannel() == record->m_nChannel &&
            !pane->GetStreamKey().isEmpty())
            FreePane(pane);
    }
}

// Leaves the P2P state alone, so code that ends a P2P stream must also set it to -1.
// FirstFreeP2PPane takes a pane only when it has no device and its P2P state is -1.
void PreviewWidget::FreePane(QView* pane)
{
    pane->SetStreamState(-1);
    pane->SetDevId(QString());
    pane->SetStreamKey(QString());
}

// Stops this screen's streams in two passes, first the P2P sessions under the table mutex, then
// the relayed streams pane by pane. The panes are collected and reset at the end, after the mutex
// is released.
void PreviewWidget::StopAllPreviews()
{
    QList<QView*> collected;
    {
        P2PSessionTable& table = P2PSessionTable::Instance();
        QMutexLocker lock(&table.mutex);
        const bool isMain = this == GetPreviewWidget();
        // The loop advances by hand: a session that stays moves the iterator on, while erase
        // already returns the next entry.
        for (auto it = table.sessions.begin(); it != table.sessions.end();) {
            P2PSession& entry = it.value();
            QList<QView*> mine, others;
            // With panes A and B here and C on another screen, A and B go to mine and C to others,
            // and the session lives on for C. A session without panes is closed by the main view
            // only.
            for (QView* pane : entry.panes.keys())
                (IndexOfPane(pane) >= 0 ? mine : others).append(pane);
            // Streams that also play on another screen only lose this screen's panes.
            if (!others.isEmpty() || (mine.isEmpty() && !isMain)) {
                for (QView* pane : mine) {
                    if (OSTREL_StopP2PPlay(entry.session, WindowOf(pane)) == 1) {
                        entry.panes.remove(pane);
                        collected.append(pane);
                    }
                }
                ++it;
                continue;
            }
            if (OSTREL_CloseP2PStream(entry.session) == 1) {
                const quint64 bit = DeviceStatusTable::RecordMask(entry.channel);
                // The status word is changed while the table mutex is held. Code that already
                // holds the status mutex must therefore not lock the table, or the two could wait
                // for each other.
                treeHost().DeviceStatus().ModifyExisting(entry.deviceId, [bit](quint64 w) { return w & ~bit; });
                collected.append(mine);
                for (QView* pane : mine)
                    pane->UpdateRecordMark();
                qDebug() << ">>  OSTREL_CloseP2PStream:" << entry.session;
                SetRecordTextOnAllScreens(Tr("开始本地录像"));
                EndListeningFor(entry.deviceId);
            }
            it = table.sessions.erase(it);
        }
    }
    const int n = qMin(GetPaneCount(), int(PaneCount));
    for (int i = 0; i < n; ++i) {
        QView* pane = m_views[size_t(i)];
        if (pane->GetDevId().isEmpty() || pane->StreamState() == -1)
            continue;
        QByteArray id = pane->GetDevId().toUtf8();
        OSTREL_StopPreView(&StopPreViewCallback, id.data(), pane->GetChannel(), WindowOf(pane), pane);
        qDebug() << pane->GetDevId() << "请求停止预览0.";
        pane->HideWaitMsg();
        EndListeningFor(pane->GetDevId());
        collected.append(pane);
    }
    // A pane may have been collected in both passes, for example when its P2P request was pending
    // over a relayed picture. Resetting it twice changes nothing.
    for (QView* pane : collected) {
        pane->UpdateRecordMark();
        pane->SetP2PState(-1);
        FreePane(pane);
        pane->HideWaitMsg();
    }
}

// Pauses or resumes relayed previews by device. The library is called with channel -1, once per
// device, and the first pane found with a relayed stream of that device carries m_bSuspended for
// it. Panes that play P2P have stream state -1 and are not included.
void PreviewWidget::SuspendAll(bool bPause)
{
    QMap<QString, QView*> byDevice;
    for (QView* pane : m_views)
        if (!pane->GetDevId().isEmpty() && pane->StreamState() != -1 && !byDevice.contains(pane->GetDevId()))
            byDevice.insert(pane->GetDevId(), pane);
    for (auto it = byDevice.cbegin(); it != byDevice.cend(); ++it) {
        QView* pane = it.value();
        const QByteArray id = it.key().toUtf8();
        if (bPause && !pane->m_bSuspended) {
            // The flag is set only if the library agrees, and it keeps a second pause from being
            // sent. A failed resume leaves it set, so the next resume tries again.
            pane->m_bSuspended = OSTREL_SuspendPreView(id.constData(), -1, 1) != 0;
            if (pane->m_bSuspended)
                qDebug() << "暂停预览." << it.key();
        } else if (!bPause && pane->m_bSuspended) {
            if (OSTREL_SuspendPreView(id.constData(), -1, 0) == 1) {
                pane->m_bSuspended = false;
                qDebug() << "恢复预览." << it.key();
            }
        }
    }
}

// Called wherever a device's stream ends, so it must be harmless for the others: it acts only if
// this very device is being listened to. It updates the shared state and the buttons; it does not
// itself ask the library to stop the sound.
void PreviewWidget::EndListeningFor(const QString& devId)
{
    VoiceState& voice = CurrentVoiceState();
    if (!voice.listening || devId.isEmpty() || voice.deviceId != devId)
        return;
    voice.listening = false;
    SetListenTextOnAllScreens(true, Tr("开始侦听"), QString());
}

// Moves a running stream to the pane's new native window after the handle has changed. A P2P pane
// rejoins its session, and a relayed pane starts its stream again. Without a device or an old
// handle there is nothing to move.
void PreviewWidget::RebindPaneWindow(QView* pane, quintptr oldWindow)
{
    const QString devId = pane->GetDevId();
    if (devId.isEmpty() || !oldWindow)
        return;
    QByteArray id = devId.toUtf8();
    const int channel = pane->GetChannel();
    if (pane->P2PState() == 1) {
        void* session = nullptr;
        {
            P2PSessionTable& table = P2PSessionTable::Instance();
            QMutexLocker lock(&table.mutex);
            // The handle is copied out under the lock and used after it is released. The mutex is
            // not recursive, and the answer slots lock it as well.
            const auto it = table.sessions.constFind(P2PSessionTable::Key(devId, channel, pane->m_nStream));
            if (it != table.sessions.cend())
                session = it->session;
        }
        if (session) {
            // The new window joins first, so the session never runs without one.
            OSTREL_PlayP2PStream(&PlayP2PStreamCallback, session, WindowOf(pane), nullptr);
            OSTREL_StopP2PPlay(session, reinterpret_cast<void*>(oldWindow));
        }
    } else if (pane->StreamState() >= 0) {
        QString text1, text2;
        liveViewHost().LookupDeviceNode(devId, text1, text2);
        QByteArray t1 = text1.toUtf8(), t2 = text2.toUtf8();
        // No request is registered for this start, so no time limit runs and the pane's state
        // stays as it was. The old window is stopped after the new one has been asked for.
        OSTREL_StartPreView(&StartPreViewCallback, id.data(), pane->m_nStream, channel, WindowOf(pane), t1.data(),
                            t2.data(), nullptr);
        OSTREL_StopPreView(nullptr, id.data(), channel, reinterpret_cast<void*>(oldWindow), nullptr);
    }
}

// --- P2P streams ---------------------------------------------------------------------------------

QView* PreviewWidget::FirstFreeP2PPane() const
{
    const int n = qMin(GetPaneCount(), int(PaneCount));
    for (int i = 0; i < n; ++i)
        if (m_views[size_t(i)]->GetDevId().isEmpty() && m_views[size_t(i)]->P2PState() == -1)
            return m_views[size_t(i)];
    return nullptr;
}

// Shows a channel of a device that already has a connected session. If the table holds this exact
// stream, the pane joins its session; otherwise a new stream is requested. Without a pane the
// first free one is used, and if there is none the call does nothing.
void PreviewWidget::PreviewByP2P(const QString& devId, int channel, int stream, QView* pane)
{
    P2PSessionTable& table = P2PSessionTable::Instance();
    const QString key = P2PSessionTable::Key(devId, channel, stream);
    bool known;
    {
        QMutexLocker lock(&table.mutex);
        known = table.sessions.contains(key);
    }
    if (!known) {
        if (pane) {
            int otherSelector = -1;
            {
                QMutexLocker lock(&table.mutex);
                // Finds the other selector that this pane plays on the same channel. If it plays
                // AB12-3-1 and selector 0 is wanted, the prefix "AB12-3-" finds 1; that stream is
                // closed for the pane before 0 is requested.
                const QString prefix = P2PSessionTable::ChannelPrefix(devId, channel);
                for (auto it = table.sessions.cbegin(); it != table.sessions.cend(); ++it)
                    if (it.key().startsWith(prefix) && it->panes.contains(pane)) {
                        otherSelector = it->streamSelector;
                        break;
                    }
            }
            if (otherSelector != -1) {
                qDebug().noquote() << QStringLiteral("@@@@@@@@@@@将要切换码流=%1，停止当前窗口的码流：strDevID=%2, nChannelID=%3, nStopStreamType=%4")
                                          .arg(stream).arg(devId).arg(channel).arg(otherSelector);
                CloseViewP2PStream(pane, devId, channel, otherSelector);
                if (devId.isEmpty())
                    qDebug() << "!!!!!!!!!!!";
                // A successful close has freed the pane, so device, key and selector are set
                // again, or the pane would count as free while its new stream is requested.
                pane->SetDevId(devId);
                pane->SetStreamKey(StreamKeyOf(devId, channel));
                pane->m_nStream = stream;
            }
        } else {
            pane = FirstFreeP2PPane();
            if (!pane)
                return;
        }
        QString text1, text2;
        liveViewHost().LookupDeviceNode(devId, text1, text2);
        RequestP2PStream(pane, devId, channel, stream, text1, text2);
        return;
    }
    if (!pane) {
        pane = FirstFreeP2PPane();
        if (!pane)
            return;
    } else if (pane->P2PState() >= 1) {
        CloseViewP2PStream(pane, devId, channel, pane->m_nStream);
        if (devId.isEmpty())
            qDebug() << "!!!!!!!!!!!";
        pane->SetDevId(devId);
        pane->SetStreamKey(StreamKeyOf(devId, channel));
        pane->m_nStream = stream;
    }
    // Looked up only now, because closing the pane's former stream may have erased an entry. If
    // the session is gone, nothing is played.
    void* session = nullptr;
    {
        QMutexLocker lock(&table.mutex);
        const auto it = table.sessions.constFind(key);
        if (it != table.sessions.cend())
            session = it->session;
    }
    if (!session) {
        qDebug() << "m_hP2P=NULL";
        return;
    }
    pane->SetDevId(devId);
    pane->SetStreamKey(StreamKeyOf(devId, channel));
    pane->m_nStream = stream;
    PlayP2PStream(session, pane);
}

// Asks for a P2P stream for the pane. A relayed picture may go on meanwhile; it is given up only
// when the session is delivered. If the request fails, a pane with a relayed stream keeps it, and
// a pane without one is freed.
void PreviewWidget::RequestP2PStream(QView* pane, const QString& devId, int channel, int stream,
                                     const QString& text1, const QString& text2)
{
    // The main view owns the request even when an extra screen asks, so closing that screen does
    // not take the pending request with it.
    PreviewWidget* owner = GetPreviewWidget() ? GetPreviewWidget() : this;
    // The pane takes the request's channel first, so it is not handed out again while the P2P
    // stream is being requested.
    pane->SetDevId(devId);
    pane->SetStreamKey(StreamKeyOf(devId, channel));
    pane->m_nStream = stream;
    auto* request = new CNormalSendBuffer(devId, owner, channel, stream, 0, owner);
    request->m_pTarget = pane;
    const uint32_t id = Register(request);
    QByteArray id8 = devId.toUtf8(), t1 = text1.toUtf8(), t2 = text2.toUtf8();
    void* session = OSTREL_RequestP2PStream(&RequestP2PStreamCallback, id8.data(), channel, stream, t1.data(),
                                            t2.data(), UserId(id));
    if (session) {
        // A handle only means that the request is on its way. The entry stays unconnected until
        // RequestP2PStreamCallbackSlot runs, so HasConnectedSession does not count it yet.
        pane->SetP2PState(0);
        {
            P2PSessionTable& table = P2PSessionTable::Instance();
            QMutexLocker lock(&table.mutex);
            const QString key = P2PSessionTable::Key(devId, channel, stream);
            if (!table.sessions.contains(key)) {
                P2PSession entry;
                entry.session = session;
                entry.deviceId = devId;
                entry.channel = channel;
                entry.streamSelector = stream;
                entry.panes.insert(pane, 0);
                table.sessions.insert(key, entry);
            }
        }
        QPointer<QView> target(pane);
        WatchRequestTimeout(request, P2PRequestLimitMs, [target] {
            if (!target)
                return;
            target->SetP2PState(-1);
            target->HideWaitMsg();
            // Stream state -1 means there is no relayed picture to fall back on, so the pane is
            // given back. Otherwise it keeps its device and goes on showing the relayed stream.
            if (target->StreamState() == -1)
                FreePane(target);
            qDebug() << "预览超时计时器已停止  1.";
        });
        return;
    }
    qDebug() << "请求p2p视频失败！";
    pane->SetP2PState(-1);
    pane->HideWaitMsg();
    if (pane->StreamState() == -1)
        FreePane(pane);
    RemoveRequest(id);
    delete request;
}

void CALLBACK PreviewWidget::RequestP2PStreamCallback(void* session, void* user)
{
    DeliverTakenRequest(uintptr_t(user), [session](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CNormalSendBuffer*>(taken);
        if (auto* owner = request ? qobject_cast<PreviewWidget*>(request->m_pOwner) : nullptr)
            owner->RequestP2PStreamCallbackSlot(session, request);
    });
}

// Settles a P2P request; a null handle means failure. On success the session is marked connected
// first, then the relayed channel is closed, then the pane starts to play. The table mutex is
// released before the last two steps, since playing can lead back to slots that lock it.
void PreviewWidget::RequestP2PStreamCallbackSlot(void* hP2PStreamHandle, CNormalSendBuffer* request)
{
    request->m_pTimer->stop();
    const QString devId = request->m_strDevID;
    const int channel = request->m_nA;
    const int stream = request->m_nB;
    const QString key = P2PSessionTable::Key(devId, channel, stream);
    QView* pane = qobject_cast<QView*>(request->m_pTarget.data());
    // A pane that went on to another stream is not taken over.
    if (pane && (pane->GetDevId() != devId || pane->GetStreamKey() != StreamKeyOf(devId, channel)))
        pane = nullptr;
    P2PSessionTable& table = P2PSessionTable::Instance();
    if (hP2PStreamHandle) {
        qDebug() << "p2p句柄=" << hP2PStreamHandle;
        {
            QMutexLocker lock(&table.mutex);
            auto it = table.sessions.find(key);
            if (it != table.sessions.end()) {
                qDebug().noquote() << "@@@@@@@@@@@add view: " << key;
            } else {
                // The entry may have been removed while the request was pending, for instance by a
                // close. The delivered session is recorded again, so it can be played or, if no
                // pane wants it, closed below.
                P2PSession entry;
                entry.session = hP2PStreamHandle;
                entry.deviceId = devId;
                entry.channel = channel;
                entry.streamSelector = stream;
                it = table.sessions.insert(key, entry);
            }
            it->connected = true;
            if (pane) {
                it->panes.insert(pane, 0);
            } else {
                // The pane it was asked for has gone on; a stream that no pane plays is closed.
                it->panes.remove(static_cast<QView*>(request->m_pTarget.data()));
                if (it->panes.isEmpty()) {
                    OSTREL_CloseP2PStream(it->session);
                    table.sessions.erase(it);
                }
            }
        }
        if (pane) {
            if (pane->StreamState() != -1) {
                qDebug() << "切换p2p,停掉平台转发";
                CloseChannel(pane->GetDevId(), pane->GetChannel(), true);
            }
            pane->SetStreamState(-1);
            pane->update();
            PlayP2PStream(hP2PStreamHandle, pane);
        }
    } else {
        qDebug() << "切换p2p, 失败，句柄为空！";
        {
            QMutexLocker lock(&table.mutex);
            table.sessions.remove(key);
        }
        if (pane) {
            pane->SetP2PState(-1);
            // If the relay is still running, the pane goes on with it; with neither transport left
            // it becomes free.
            if (pane->StreamState() == -1)
                FreePane(pane);
        }
    }
    delete request;
}

// Attaches the pane's window to a session. m_nP2PPlayRequest holds the id of the latest play, and
// the answer slot changes the pane only if its request has that id. A late answer to a replaced
// play therefore has no effect on the pane.
void PreviewWidget::PlayP2PStream(void* session, QView* pane)
{
    auto* request = new CNormalSendBuffer(pane->GetDevId(), this, pane->GetChannel(), 0, 0, this);
    request->m_pTarget = pane;
    const uint32_t id = Register(request);
    if (pane->m_nP2PPlayRequest) {
        // The pane's earlier play is replaced: it is detached and ends here.
        if (auto* previous = qobject_cast<CNormalSendBuffer*>(FindRequest(pane->m_nP2PPlayRequest, true))) {
            OSTREL_StopP2PPlay(previous->m_hSession, WindowOf(pane));
            previous->m_pTimer->stop();
            previous->deleteLater();
        }
    }
    // Stored before the library call, because an answer that arrived during the call would not
    // match otherwise.
    pane->m_nP2PPlayRequest = id;
    if (OSTREL_PlayP2PStream(&PlayP2PStreamCallback, session, WindowOf(pane), UserId(id)) == 1) {
        request->m_hSession = session;
        QPointer<QView> target(pane);
        WatchRequestTimeout(request, P2PPlayLimitMs, [target, session] {
            if (!target)
                return;
            // The id is cleared so that a later answer no longer matches. The pane is freed
            // outright, and its window is taken off the session, which may still play in other
            // panes.
            target->m_nP2PPlayRequest = 0;
            target->SetP2PState(-1);
            target->HideWaitMsg();
            FreePane(target);
            target->SetVideoTileEnabled(true);
            OSTREL_StopP2PPlay(session, WindowOf(target));
            qDebug() << "预览超时计时器已停止  0.";
        });
        return;
    }
    pane->m_nP2PPlayRequest = 0;
    pane->SetP2PState(-1);
    FreePane(pane);
    pane->HideWaitMsg();
    RemoveRequest(id);
    delete request;
}

void CALLBACK PreviewWidget::PlayP2PStreamCallback(int result, long handle, void* user)
{
    DeliverTakenRequest(uintptr_t(user), [result, handle](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CNormalSendBuffer*>(taken);
        if (auto* owner = request ? qobject_cast<PreviewWidget*>(request->m_pOwner) : nullptr)
            owner->PlayP2PStreamCallbackSlot(result, handle, request);
    });
}

// Settles a play, where result 0 means success. The pane is entered in the session's list again,
// because that list decides whether a session is still in use and which panes are reset when it
// closes. On failure the pane is freed unless a relayed stream still runs on it.
void PreviewWidget::PlayP2PStreamCallbackSlot(int nResult, long, CNormalSendBuffer* request)
{
    request->m_pTimer->stop();
    QView* pane = qobject_cast<QView*>(request->m_pTarget.data());
    if (pane && pane->m_nP2PPlayRequest == request->m_nRequestID) {
        pane->m_nP2PPlayRequest = 0;
        if (nResult == 0 && !pane->GetDevId().isEmpty()) {
            {
                P2PSessionTable& table = P2PSessionTable::Instance();
                QMutexLocker lock(&table.mutex);
                auto it = table.sessions.find(P2PSessionTable::Key(pane->GetDevId(), pane->GetChannel(), pane->m_nStream));
                if (it != table.sessions.end())
                    it->panes.insert(pane, 0);
            }
            pane->SetP2PState(1);
            // The relayed state was released for the hand-over: the pane plays P2P now.
            pane->SetStreamState(-1);
        } else {
            pane->SetP2PState(-1);
            if (pane->StreamState() == -1)
                FreePane(pane);
        }
        pane->HideWaitMsg();
        qDebug().noquote() << QStringLiteral("切换p2p,PlayP2PStreamCallback(ret=%1)...return ok(%2 %3 %4)")
                                  .arg(nResult).arg(pane->GetDevId(), pane->GetStreamKey()).arg(pane->m_nStream);
    }
    delete request;
}

// Closes P2P streams and tells whether one was closed. With a pane, just its window leaves the
// session, and the entry goes when its last pane does. Without one, whole sessions are closed:
// channel -1 means every channel of the device, stream -1 every selector of the channel.
bool PreviewWidget::CloseViewP2PStream(QView* pane, const QString& devId, int channel, int stream)
{
    P2PSessionTable& table = P2PSessionTable::Instance();
    if (pane) {
        const QString key = P2PSessionTable::Key(devId, channel, stream);
        // A copy, so the library can be called after the mutex is released. The entry is looked up
        // again afterwards, as the iterator may no longer be valid.
        P2PSession entry;
        bool found;
        {
            QMutexLocker lock(&table.mutex);
            const auto it = table.sessions.constFind(key);
            found = it != table.sessions.cend();
            if (found)
                entry = *it;
        }
        if (!found)
            return false;
        bool closed = false;
        if (entry.connected) {
            if (OSTREL_StopP2PPlay(entry.session, WindowOf(pane)) == 1) {
                {
                    QMutexLocker lock(&table.mutex);
                    auto it = table.sessions.find(key);
                    if (it != table.sessions.end()) {
                        it->panes.remove(pane);
                        if (it->panes.isEmpty())
                            table.sessions.erase(it);
                    }
                }
                pane->SetP2PState(-1);
                FreePane(pane);
                pane->RecordingButton()->hide();
                pane->HideWaitMsg();
                pane->SetVideoTileEnabled(true);
                qDebug() << "关闭窗口流：" << key << pane << pane->WndID() << channel << stream;
                closed = true;
            }
        } else {
            // A session that was not delivered yet has no window to detach. The channel's sessions
            // are closed as a whole instead, whatever their selector.
            closed = CloseViewP2PStream(nullptr, devId, channel, -1);
        }
        EndListeningFor(devId);
        return closed;
    }
    if (devId.isEmpty())
        return false;
    const QString exactKey = P2PSessionTable::Key(devId, channel, stream);
    // For channel 3 of AB12 with stream -1 the prefix is "AB12-3-". It matches AB12-3-0 and
    // AB12-3-1 but not AB12-30-1, thanks to the closing separator.
    const QString prefix = channel == -1  ? P2PSessionTable::DevicePrefix(devId)
                           : stream == -1 ? P2PSessionTable::ChannelPrefix(devId, channel)
                                          : exactKey;
    const bool exact = channel != -1 && stream != -1;
    // Keys are collected first and removed after the loop, because removing an entry while
    // iterating would invalidate the iterator.
    QStringList removed;
    {
        QMutexLocker lock(&table.mutex);
        for (auto it = table.sessions.cbegin(); it != table.sessions.cend(); ++it) {
            const bool matches = exact ? it.key() == exactKey : it.key().startsWith(prefix);
            if (matches && CloseP2PSession(it.value(), devId, channel))
                removed.append(it.key());
        }
        for (const QString& key : removed) {
            qDebug().noquote() << "@@@@@@@remove : " << key;
            table.sessions.remove(key);
        }
    }
    if (removed.isEmpty())
        return false;
    liveViewHost().RepaintCurrentTreeItem();
    return true;
}

// Called with the table mutex held, so nothing here may lock it again. True tells the caller to
// remove the entry. Panes are taken from the entry and not from this view's grid, so those on
// other screens are reset as well.
bool PreviewWidget::CloseP2PSession(const P2PSession& entry, const QString&, int)
{
    if (OSTREL_CloseP2PStream(entry.session) != 1)
        return false;
    // While the program is exiting, the session is closed but no pane or button is touched.
    if (liveViewHost().IsClosing())
        return false;
    const quint64 bit = DeviceStatusTable::RecordMask(entry.channel);
    treeHost().DeviceStatus().ModifyExisting(entry.deviceId, [bit](quint64 w) { return w & ~bit; });
    for (QView* pane : entry.panes.keys()) {
        pane->UpdateRecordMark();
        pane->SetP2PState(-1);
        FreePane(pane);
        pane->HideWaitMsg();
        pane->SetVideoTileEnabled(true);
    }
    qDebug() << ">>  OSTREL_CloseP2PStream:" << entry.session;
    SetRecordTextOnAllScreens(Tr("开始本地录像"));
    EndListeningFor(entry.deviceId);
    return true;
}

// --- focus pane and the buttons of every screen --------------------------------------------------

void PreviewWidget::SetFocusViewSlot(CtreeitemData* pData)
{
    // Follows the selection in the device tree. A channel moves the focus to the pane that shows
    // it; a device updates the talk button and, during a talk, the volume. Anything else just
    // disables listening.
    if (!pData || (pData->m_nNodeType != TreeNodeDevice && pData->m_nNodeType != TreeNodeChannel)) {
        EnableListenButton(false);
        return;
    }
    const VoiceState& voice = CurrentVoiceState();
    QView* pane = FindView(pData->m_strID, StreamKeyOf(pData->m_strID, pData->m_nNumber), false);
    const bool isChannel = pData->m_nNodeType == TreeNodeChannel;
    // Listening needs a channel that is playing in this view and is not allowed during a talk.
    EnableListenButton(isChannel && !voice.talking && pane && pane->IsPlaying());
    if (isChannel) {
        if (pane)
            pane->SetFocused();
        return;
    }
    if (voice.talking) {
        SetTalkTextOnAllScreens(false, Tr("停止对讲"), pData->m_strID);
        unsigned long volume = 0;
        const QByteArray id = pData->m_strID.toUtf8();
        // Only the low 16 bits are used: 0x00120034 & 0xFFFF gives 0x34. The sliders are left
        // alone if the call does not return 0.
        if (OSTREL_GetOutVolume(id.constData(), 0, pData->m_nNumber, &volume, 0) == 0)
            SetVolumeOnAllScreens(int(volume & 0xFFFF));
    } else {
        SetTalkTextOnAllScreens(true, Tr("开始对讲"), pData->m_strID);
    }
}

void PreviewWidget::OnFocusViewSlot(QString strDevID, int nChnnlIndex) { emit FocusViewSignal(strDevID, nChnnlIndex); }

void PreviewWidget::SetNVRMenuStateSlot(QModelIndex index, qulonglong nState, bool bAdd)
{
    emit SetNVRMenuStateSignal(index, nState, bAdd);
}

// Brings the buttons of all screens in line with the focused pane. If no pane is focused or it
// does not play, they stay as they are.
void PreviewWidget::UpdateFocusViewButtons()
{
    QView* focused = m_pFocusView;
    if (!focused || !focused->IsPlaying())
        return;
    EnableSnapshotButton(true);
    // The buttons follow the focused pane: its channel's recording and the voice state.
    const VoiceState& voice = CurrentVoiceState();
    const bool recording =
        DeviceStatusTable::IsRecording(treeHost().DeviceStatus().Word(focused->GetDevId()), focused->GetChannel());
    EnableRecordButton(true);
    EnableListenButton(true);
    SetRecordTextOnAllScreens(recording ? Tr("停止本地录像") : Tr("开始本地录像"));
    SetListenTextOnAllScreens(!voice.listening, voice.listening ? Tr("停止侦听") : Tr("开始侦听"),
                              focused->GetStreamKey());
    UpdateRecordMarksAllScreens();
    // Talking takes precedence over listening when both are set. With neither, no volume is asked
    // for and the sliders keep their values.
    const int kind = voice.talking ? 0 : (voice.listening ? 1 : -1);
    if (kind < 0)
        return;
    unsigned long volume = 0;
    const QByteArray id = focused->GetDevId().toUtf8();
    if (OSTREL_GetOutVolume(id.constData(), focused->m_nStream, focused->GetChannel(), &volume, kind) == 0)
        SetVolumeOnAllScreens(int(volume));
}

// The listen button is also held back during a talk, while the talk button follows enabled alone.
// The host receives the plain value without the talk condition.
void PreviewWidget::EnableListenButton(bool enabled)
{
    const bool talking = CurrentVoiceState().talking;
    ui->m_pBtnTalk->setEnabled(enabled);
    ui->m_pBtnListen->setEnabled(enabled && !talking);
    for (PreviewWidget* view : LiveViewScreenTable::LiveViews())
        view->ui->m_pBtnListen->setEnabled(enabled && !talking);
    liveViewHost().EnableListenButton(enabled);
}

void PreviewWidget::EnableRecordButton(bool enabled)
{
    // Set outside the loop because this view may not be in the screen table. If it is, the loop
    // just sets the same value again.
    ui->m_pBtnLocalRecord->setEnabled(enabled);
    for (PreviewWidget* view : LiveViewScreenTable::LiveViews())
        view->ui->m_pBtnLocalRecord->setEnabled(enabled);
    liveViewHost().EnableRecordButton(enabled);
}

void PreviewWidget::EnableSnapshotButton(bool enabled)
{
    ui->m_pBtnSnapshot->setEnabled(enabled);
    for (PreviewWidget* view : LiveViewScreenTable::LiveViews())
        view->ui->m_pBtnSnapshot->setEnabled(enabled);
    liveViewHost().EnableSnapshotButton(enabled);
}

void PreviewWidget::SetListenTextOnAllScreens(bool idle, const QString& text, const QString& detail)
{
    ui->m_pBtnListen->setText(text);
    // While active, the tooltip names its subject: text "停止侦听" with detail "AB12_3" gives
    // "停止侦听[AB12_3]". Other screens get the text alone.
    ui->m_pBtnListen->setToolTip(idle ? text : QStringLiteral("%1[%2]").arg(text, detail));
    for (PreviewWidget* view : LiveViewScreenTable::LiveViews())
        view->ui->m_pBtnListen->setText(text);
    liveViewHost().SetListenButtonState(idle, text, detail);
}

void PreviewWidget::SetTalkTextOnAllScreens(bool idle, const QString& text, const QString& detail)
{
    ui->m_pBtnTalk->setText(text);
    ui->m_pBtnTalk->setToolTip(idle ? text : QStringLiteral("%1[%2]").arg(text, detail));
    for (PreviewWidget* view : LiveViewScreenTable::LiveViews())
        view->ui->m_pBtnTalk->setText(text);
    liveViewHost().SetTalkButtonState(idle, text, detail);
}

void PreviewWidget::SetRecordTextOnAllScreens(const QString& text)
{
    ui->m_pBtnLocalRecord->setText(text);
    for (PreviewWidget* view : LiveViewScreenTable::LiveViews())
        view->ui->m_pBtnLocalRecord->setText(text);
    liveViewHost().SetRecordButtonState(text);
}

void PreviewWidget::SetVolumeOnAllScreens(int volume)
{
    QList<PreviewWidget*> views = LiveViewScreenTable::LiveViews();
    if (!views.contains(this))
        views.prepend(this);
    for (PreviewWidget* view : views) {
        Ui_PreviewWidget* form = view->ui;
        // A checked box means that sound is on, so volume 0 clears it.
        form->m_pCbxMuteEnable->setChecked(volume != 0);
        // Without the blocker, moving the slider would call OnVolumeChangedSlot as if the operator
        // had moved it. The block ends with each turn of the loop.
        const QSignalBlocker block(form->m_pSliderVolume);
        form->m_pSliderVolume->setValue(volume & 0xFFFF);
        // A percentage, rounded down: with a maximum of 65535, the value 16384 shows 25. The value
        // is read back because the slider clamps it to its range.
        form->m_pLeVolume->setText(
            QString::number(form->m_pSliderVolume->value() * 100 / form->m_pSliderVolume->maximum()));
    }
    liveViewHost().SetVolumeSliderValue(volume);
}

void PreviewWidget::UpdateRecordMarksAllScreens()
{
    QList<PreviewWidget*> views = LiveViewScreenTable::LiveViews();
    if (!views.contains(this))
        views.prepend(this);
    for (PreviewWidget* view : views)
        for (QView* pane : view->m_views)
            if (!pane->GetDevId().isEmpty() && (pane->StreamState() > 0 || pane->P2PState() == 1))
                pane->UpdateRecordMark();
}

// Only the stream state is reset. Device and key stay, because in the hand-over to P2P,
// PlayP2PStream reads them from the pane right after the channel was closed.
void PreviewWidget::ResetPanesOfChannel(const QString& devId, int channel)
{
    for (int i = 0; i < GetPaneCount() && i < PaneCount; ++i) {
        QView* pane = m_views[size_t(i)];
        if (pane->GetDevId() == devId && pane->GetChannel() == channel) {
            pane->UpdateRecordMark();
            pane->SetStreamState(-1);
        }
    }
}

// --- extra screens and advertisement pictures ----------------------------------------------------

void PreviewWidget::ShowMutilScreenMenuSlot()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    auto& entries = LiveViewScreenTable::Entries();
    for (int i = 0; i < screens.size() && i < LiveViewScreenTable::MaxScreens; ++i) {
        LiveViewScreenEntry& e = entries[size_t(i)];
        const QRect r = screens[i]->geometry();
        e.index = i;
        e.left = r.left();
        e.top = r.top();
        e.right = r.right();
        e.bottom = r.bottom();
        if (screens[i] == primary) {
            e.used = true;
            e.window = GetPreviewWidget();
        } else if (e.window != this) {
            // Does nothing for a screen already in use, so using the button again opens live views
            // only on screens that are still free.
            OpenScreen(i);
        }
    }
    if (!screens.isEmpty())
        LanguageLoader::LoadSkin(ClientPaths::ProgramFolder() + QStringLiteral("/skin.qss"));
}

void PreviewWidget::OpenScreen(int screenIndex)
{
    if (screenIndex < 0 || screenIndex >= LiveViewScreenTable::MaxScreens)
        return;
    LiveViewScreenEntry& e = LiveViewScreenTable::Entries()[size_t(screenIndex)];
    if (e.used)
        return;
    e.used = true;
    auto* view = new PreviewWidget(nullptr);
    QDevTreeView* tree = treeHost().MainDeviceTree();
    if (!tree) {
        delete view;
        return;
    }
    connect(view, &PreviewWidget::SetNVRMenuStateSignal, tree, &QDevTreeView::SetNVRMenuStateSlot,
            Qt::UniqueConnection);
    connect(view, &PreviewWidget::FocusViewSignal, tree, &QDevTreeView::OnFocusViewTreeItemSlot, Qt::UniqueConnection);
    view->setWindowTitle(Tr("平台客户端 - 分屏") + QString::number(screenIndex + 1));
    // Closing the window destroys the view, and the weak pointer in the screen entry then becomes
    // null by itself.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowFlags(view->windowFlags() | Qt::FramelessWindowHint);
    // Screens of their own (separate X screens) do not share one desktop: the window is put on its
    // screen first, then placed there.
    if (QScreen* screen = QGuiApplication::screens().value(screenIndex))
        view->setScreen(screen);
    // The stored corners are inclusive: a screen 1920 wide at left 0 has right 1919, and a
    // rectangle built from two points gives the width 1920 again.
    view->setGeometry(QRect(QPoint(e.left, e.top), QPoint(e.right, e.bottom)));
    view->show();
    e.window = view;
    view->ui->m_pBtnQuit->show();
    // If the stored template is the first one, it is already current when the chooser is
    // connected, and no change signal lays out the grid. This call does it in either case.
    view->RebuildGrid(0, true);
}

void PreviewWidget::OnCloseCurrentScreenPreviewWidgetSlot()
{
    // The streams are stopped while the panes and their windows still exist. Only then is the
    // screen's entry released, so the screen can be opened again, and the window closed. A view
    // that has no entry stops its streams and stays open.
    StopAllPreviews();
    LiveViewScreenEntry* e = LiveViewScreenTable::EntryOf(this);
    if (!e)
        return;
    e->window = nullptr;
    e->used = false;
    close();
}

void PreviewWidget::ShowAdImage(const QImage& picture)
{
    for (QView* pane : m_views)
        pane->ShowAdImage(picture);
}

void PreviewWidget::RestoreAfterAd()
{
    // Includes the hidden panes, as ShowAdImage gave the picture to every pane of the array.
    for (QView* pane : m_views) {
        pane->RestoreStream();
        pane->update();
    }
}
