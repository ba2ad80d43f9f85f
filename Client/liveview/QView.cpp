/*
 * Ties a pane's two stream states and its device id to what the user sees: the tile's painting,
 * the recording mark, the status word and the frame. SetStreamState and SetP2PState take the
 * reported changes, and both states count when the tile's painting is switched. Presses and double
 * clicks go to the owning live view as focus and layout requests. A drag started here carries the
 * pane's address, which is checked before panes are swapped; a dropped camera goes to PreviewSlot.
 * An advertisement picture stops the stream after storing it, and RestoreStream asks for it again.
 */
#include "QView.h"

#include "LiveViewHost.h"
#include "LiveViewScreenTable.h"
#include "P2PSessionTable.h"
#include "PreviewWidget.h"
#include "QVideoWidget.h"
#include "VoiceState.h"

#include "ClientClock.h"
#include "devicetree/DeviceStatusTable.h"
#include "devicetree/QDevTreeView.h"
#include "devicetree/TreeDragData.h"
#include "devicetree/TreeHost.h"
#include "Ostrel/Ostrel.h"

#include <QApplication>
#include <QBitmap>
#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr const char* ViewFormat = "DragData_Type_View";

QString Tr(const char* text) { return QCoreApplication::translate("QView", text); }

QPoint Rounded(const QPointF& p) { return p.toPoint(); }

} // namespace

QView::QView(QWidget* owner) : QFrame(owner, Qt::WindowFlags()), m_pOwner(owner)
{
    // Has to run first: it creates the tile that the connections below use as receiver.
    setupUi();
    // Queued, so the tile draws from the event loop after the emitting method has returned.
    // ShowAdImage can therefore finish its state changes before the picture appears.
    connect(this, &QView::DrawImageSignal, m_pViewWidget, &QVideoWidget::DrawImageSlot, Qt::QueuedConnection);
    connect(this, &QView::DrawDefImageSignal, m_pViewWidget, &QVideoWidget::DrawDefImageSlot, Qt::QueuedConnection);
    connect(this, &QView::HideViewMsgSignal, this, &QView::HideViewMsgSlot);
    setAcceptDrops(true);

    m_pRecordingButton = new QPushButton(this);
    m_pRecordingButton->setObjectName("RecordingButton");
    const QPixmap mark(QStringLiteral("./images/recordstatus.png"));
    // The mask cuts the button to the opaque shape of the picture, and the style sheet below fills
    // that shape with red. Without the picture the button keeps its default size and a rectangular
    // shape.
    if (!mark.isNull()) {
        m_pRecordingButton->setFixedSize(mark.size());
        m_pRecordingButton->setMask(mark.mask());
    }
    m_pRecordingButton->setStyleSheet("QPushButton#RecordingButton{background-color:rgb(220,0,0);border:none;}");
    // Its own window (made with the window that holds it), so it can be stacked above the tile's
    // video window.
    m_pRecordingButton->setAttribute(Qt::WA_NativeWindow);
    // A native child would otherwise turn the pane and its ancestors into native windows as well.
    m_pRecordingButton->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_pRecordingButton->move(16, 16);
    m_pRecordingButton->hide();
}

QView::~QView() { P2PSessionTable::Instance().ForgetPane(this); }

void QView::setupUi()
{
    if (objectName().isEmpty())
        setObjectName("QViewClass");
    setWindowTitle(QStringLiteral("QView"));
    resize(400, 300);
    setEnabled(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    m_pLayout = new QGridLayout(this);
    m_pLayout->setObjectName("gridLayout");
    m_pLayout->setSpacing(0);
    // Two pixels, not one: the video window is opaque, and the focus frame lies in the second
    // pixel of the band around it.
    m_pLayout->setContentsMargins(2, 2, 2, 2);
    m_pViewWidget = new QVideoWidget(this);
    m_pViewWidget->setObjectName("m_pViewWidget");
    m_pViewWidget->setEnabled(true);
    m_pViewWidget->setMouseTracking(true);
    m_pViewWidget->setFocusPolicy(Qt::ClickFocus);
    m_pViewWidget->setAutoFillBackground(false);
    m_pLayout->addWidget(m_pViewWidget, 0, 0, 1, 1);
}

quintptr QView::WndID() const { return m_pViewWidget->WindowHandle(); }

PreviewWidget* QView::OwnerLiveView() const { return qobject_cast<PreviewWidget*>(m_pOwner); }

bool QView::InMainLiveView() const
{
    // The test goes by the object name two levels up, so renaming that widget or putting another
    // container in between changes which panes react to the mouse.
    const QWidget* parent = parentWidget();
    const QWidget* grandparent = parent ? parent->parentWidget() : nullptr;
    return grandparent && grandparent->objectName() == QLatin1String("m_pVideoView");
}

int QView::GetChannel() const
{
    const QStringList parts = m_strStreamKey.split(QLatin1Char('_'));
    // The last part counts, so "A_B_12" gives 12. A key without "_" gives 0, the same result as a
    // real channel 0.
    return parts.size() >= 2 ? parts.last().toInt(nullptr, 10) : 0;
}

void QView::SetStreamState(int state)
{
    UpdateRecordMark();
    // Stored before the search below, so that this pane no longer reports itself as playing when
    // the live view looks for another pane with the same stream.
    m_nStreamState = state;
    DeviceStatusTable& status = treeHost().DeviceStatus();
    const int channel = GetChannel();
    // State 0 without a P2P stream also ends here and clears the id and key, so a caller preparing
    // a start has to set them after this call. With a P2P state of 0 or 1 the pane keeps them.
    if (state <= 0 && m_nP2PState == -1) {
        m_pViewWidget->setUpdatesEnabled(true);
        m_pViewWidget->update();
        PreviewWidget* view = OwnerLiveView();
        // The bits belong to the device channel and not to the pane, so they stay set while
        // another pane of this live view still plays the stream.
        if (view && !m_strDevID.isEmpty() && !view->FindPlayingView(m_strDevID, m_strStreamKey)) {
            const quint64 bits = DeviceStatusTable::PreviewMask(channel) | DeviceStatusTable::ListenMask(channel);
            // Clears just the two bits of this channel: a word 1011 with bits 0010 becomes 1001,
            // and the other channels keep theirs.
            status.ModifyExisting(m_strDevID, [bits](quint64 w) { return w & ~bits; });
        }
        m_strDevID.clear();
        m_strStreamKey.clear();
        return;
    }
    // With updates off, Qt does not paint over the picture that the library draws into the tile's
    // native window.
    m_pViewWidget->setUpdatesEnabled(false);
    m_pViewWidget->update();
    if (!m_strDevID.isEmpty()) {
        const quint64 bit = DeviceStatusTable::PreviewMask(channel);
        const quint64 word = status.Modify(m_strDevID, [bit](quint64 w) { return w | bit; });
        qDebug().noquote() << "添加预览标记" << QString::number(word, 2);
    }
    if (PreviewWidget* view = OwnerLiveView())
        view->UpdateFocusViewButtons();
}

void QView::SetP2PState(int state)
{
    m_nP2PState = state;
    // Painting stops as soon as either stream plays. With a relay state of 0, a P2P state of 1
    // turns it off and a later -1 turns it on again. Ids and status bits are left to
    // SetStreamState.
    m_pViewWidget->setUpdatesEnabled(!(state == 1 || m_nStreamState == 1));
    m_pViewWidget->update();
}

void QView::SetVideoTileEnabled(bool enabled)
{
    m_pViewWidget->setUpdatesEnabled(enabled);
    m_pViewWidget->update();
}

void QView::ShowWaitMsg(const QString& text, int, bool) { m_pViewWidget->ShowWaitMsg(text); }
void QView::HideWaitMsg() { m_pViewWidget->HideWaitMsg(); }
void QView::HideViewMsgSlot(QView*) { HideWaitMsg(); }
void QView::ToggleFullScreen() { m_pViewWidget->FullScreenChanged(); }
void QView::TrimTileMenu(bool keepFullScreen) { m_pViewWidget->TrimMenu(keepFullScreen); }

void QView::UpdateRecordMark()
{
    if (m_strDevID.isEmpty() || (m_nStreamState <= 0 && m_nP2PState <= 0))
        return;
    const int channel = GetChannel();
    const bool recording = DeviceStatusTable::IsRecording(treeHost().DeviceStatus().Word(m_strDevID), channel);
    m_pRecordingButton->setVisible(recording);
    if (recording) {
        if (m_pRecordingButton->parentWidget() != this)
            m_pRecordingButton->setParent(this);
        m_pRecordingButton->move(16, 16);
        if (QWidget* top = window(); top && !top->isActiveWindow())
            top->activateWindow();
        // The tile has a native window of its own, so the mark must be raised above it among its
        // siblings to be seen.
        m_pRecordingButton->raise();
    }
    // Runs for both outcomes, so the device's tree row is refreshed when a recording ends as well
    // as when it starts.
    liveViewHost().RefreshDeviceInTrees(channel, m_strDevID);
}

void QView::SetFocused()
{
    PreviewWidget* owner = OwnerLiveView();
    if (!owner)
        return;
    // Must be read before the next line, which makes this pane the focused one; afterwards the old
    // pane could not be found for its repaint.
    QView* previous = owner->FocusedPane();
    owner->SetFocusedPane(this);
    const int channel = GetChannel();
    qDebug().noquote() << "devid=" << m_strDevID << ",chnid=" << channel;
    emit FocusViewSignal(m_strDevID, channel);

    const VoiceState& voice = CurrentVoiceState();
    // Keeps the UTF-8 bytes alive for the whole loop, since the library call gets a bare pointer
    // into them.
    const QByteArray id = m_strDevID.toUtf8();
    for (PreviewWidget* view : LiveViewScreenTable::LiveViews()) {
        const quint64 word = treeHost().DeviceStatus().Word(m_strDevID);
        view->SetListenTextOnAllScreens(!voice.listening, voice.listening ? Tr("停止侦听") : Tr("开始侦听"),
                                        m_strStreamKey);
        const bool active = IsPlaying();
        view->EnableListenButton(active);
        if (active) {
            view->EnableRecordButton(true);
            view->EnableSnapshotButton(true);
            view->SetRecordTextOnAllScreens(DeviceStatusTable::IsRecording(word, channel) ? Tr("停止本地录像")
                                                                                          : Tr("开始本地录像"));
            // Talking wins over listening: both on gives 0, listening alone 1, neither -1. With -1
            // the library is not asked, and the volume shown is changed only after a call that
            // returned 0.
            const int kind = voice.talking ? 0 : (voice.listening ? 1 : -1);
            unsigned long volume = 0;
            if (kind >= 0 && OSTREL_GetOutVolume(id.constData(), m_nStream, channel, &volume, kind) == 0)
                view->SetVolumeOnAllScreens(int(volume));
            view->SetTalkTextOnAllScreens(!voice.talking, voice.talking ? Tr("停止对讲") : Tr("开始对讲"), m_strDevID);
        } else {
            view->EnableRecordButton(false);
            view->EnableSnapshotButton(false);
        }
    }
    // The frame colour depends on which pane the owner calls focused, so both the pane losing the
    // focus and this one need repainting. Pressing the focused pane again skips this.
    if (previous && previous != this) {
        previous->repaint();
        repaint();
    }
}

void QView::ShowAdImage(const QImage& picture)
{
    // A pane with a requested or playing P2P stream keeps it, and the picture is dropped.
    if (m_nP2PState == 0 || m_nP2PState == 1)
        return;
    if (!m_pRemembered)
        m_pRemembered = std::make_unique<RememberedStream>();
    // Copies the stream's data before SetStreamState clears it. When a second picture follows the
    // first, the device id is already empty, so the stream remembered earlier is kept for
    // RestoreStream.
    if (!m_strDevID.isEmpty() && m_nStreamState != -1) {
        m_pRemembered->deviceId = m_strDevID;
        m_pRemembered->channel = GetChannel();
        m_pRemembered->streamSelector = m_nStream;
        m_pRemembered->pane = this;
        QByteArray id = m_strDevID.toUtf8();
        OSTREL_StopPreView(&PreviewWidget::StopPreViewCallback, id.data(), GetChannel(),
                           reinterpret_cast<void*>(WndID()), this);
        qDebug().noquote() << m_strDevID << "请求停止预览0.";
        HideWaitMsg();
        VoiceState& voice = CurrentVoiceState();
        // The voice state is shared by the panes, so listening is ended here only if it belongs to
        // the device being stopped.
        if (voice.listening && voice.deviceId == m_strDevID) {
            voice.listening = false;
            if (PreviewWidget* main = GetPreviewWidget())
                main->SetListenTextOnAllScreens(true, Tr("开始侦听"), QString());
        }
    }
    UpdateRecordMark();
    // The P2P state is normally -1 here, so this takes the freeing branch, which also removes the
    // preview and listen bits unless another pane still plays the stream.
    SetStreamState(-1);
    m_strDevID.clear();
    m_strStreamKey.clear();
    m_nP2PState = -1;
    SetVideoTileEnabled(true);
    HideWaitMsg();
    emit DrawImageSignal(picture);
}

void QView::RestoreStream()
{
    if (m_pRemembered && !m_pRemembered->deviceId.isEmpty())
        if (PreviewWidget* main = GetPreviewWidget())
            main->PreviewSlot(false, m_pRemembered->deviceId, m_pRemembered->channel, m_pRemembered->streamSelector,
                              m_pRemembered->pane);
    // Emptying the id makes the restore a one-time step: a second call opens nothing and just
    // draws the default image.
    if (m_pRemembered)
        m_pRemembered->deviceId.clear();
    emit DrawDefImageSignal();
}

bool QView::event(QEvent* event)
{
    // Panes of dialogs and pages leave everything to their tile.
    if (m_pOwner && m_pOwner->parentWidget()) {
        const QWidget* parent = parentWidget();
        const QWidget* grandparent = parent ? parent->parentWidget() : nullptr;
        if (!grandparent || grandparent->objectName() != QLatin1String("m_pVideoView"))
            return true;
    }
    return QFrame::event(event);
}

void QView::mousePressEvent(QMouseEvent* event)
{
    if (!InMainLiveView())
        return;
    if (!m_bStandalone)
        SetFocused();
    // The press point is the start from which mouseMoveEvent measures, in the pane's own
    // coordinates.
    if (event->button() == Qt::LeftButton) {
        const QPoint at = Rounded(event->position());
        m_nPressX = at.x();
        m_nPressY = at.y();
    }
    QFrame::mousePressEvent(event);
}

void QView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint at = Rounded(event->position());
        // Horizontal and vertical distance are added: from (10,10) to (16,14) is 6 + 4 = 10, which
        // just reaches Qt's usual start distance of 10. Smaller movements remain a click.
        if (qAbs(at.x() - m_nPressX) + qAbs(at.y() - m_nPressY) >= QApplication::startDragDistance() &&
            InMainLiveView())
            StartDrag();
    }
    QFrame::mouseMoveEvent(event);
}

void QView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!InMainLiveView())
        return;
    QFrame::mouseReleaseEvent(event);
    m_rcDropHighlight = QRect();
    update();
}

void QView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_bStandalone) {
        ToggleFullScreen();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const uint32_t now = ClientClock::Tick();
    // The unsigned 32-bit difference stays right when the tick wraps: from 4294967290 to 10 it is
    // 16, so the click is dropped. A stored 0 means there was no earlier double click.
    if (m_nLastDoubleClickTick != 0 && uint32_t(now - uint32_t(m_nLastDoubleClickTick)) <= 50) {
        qDebug() << "太快了...";
        return;
    }
    m_nLastDoubleClickTick = now;
    // Sets the tick again once the event loop runs, so the time spent on a slow layout change does
    // not use up the gap. With the pane as context, the call is dropped if the pane is destroyed
    // first.
    QTimer::singleShot(10, this, [this] { m_nLastDoubleClickTick = ClientClock::Tick(); });
    PreviewWidget* owner = OwnerLiveView();
    if (owner) {
        // MaximizeFocusedPane takes no pane, so this one has to be the focused pane before it is
        // called.
        owner->SetFocusedPane(this);
        setFocus(Qt::OtherFocusReason);
    }
    // Full screen is left first and the maximised flag stays as it is; the next double click
    // changes the layout.
    if (m_bFullScreen) {
        ToggleFullScreen();
        return;
    }
    if (!m_bMaximized) {
        if (owner)
            owner->MaximizeFocusedPane();
        m_bMaximized = true;
    } else {
        m_bMaximized = false;
        if (owner)
            owner->RebuildGrid(0, true);
    }
}

void QView::StartDrag()
{
    auto* mime = new QMimeData;
    mime->setText(m_strDevID);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Written as a 64-bit integer variant; DraggedPane rejects any other type, so both sides must
    // change together.
    out << QVariant(qlonglong(quintptr(this)));
    mime->setData(QString::fromLatin1(ViewFormat), bytes);
    auto* drag = new QDrag(this);
    const QPixmap cursor(QStringLiteral(":/cursor.png"));
    drag->setDragCursor(cursor, Qt::CopyAction);
    drag->setDragCursor(cursor, Qt::MoveAction);
    // The drag takes ownership of the mime data, so it is not deleted here.
    drag->setMimeData(mime);
    const QPixmap logo(QStringLiteral("./images/logo.png"));
    if (!logo.isNull())
        drag->setPixmap(logo.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Blocks until the drop or the cancel, while the drag and drop handlers of the panes run
    // inside this call.
    drag->exec(Qt::MoveAction);
}

QView* QView::DraggedPane(const QMimeData* mime, QObject* source)
{
    if (!mime || !mime->hasFormat(QString::fromLatin1(ViewFormat)))
        return nullptr;
    QDataStream in(mime->data(QString::fromLatin1(ViewFormat)));
    QVariant value;
    in >> value;
    if (in.status() != QDataStream::Ok || value.typeId() != QMetaType::LongLong)
        return nullptr;
    // The address is only a name: it counts when the drag started from that very pane and the
    // pane sits in a live view of this process.
    auto* pane = qobject_cast<QView*>(source);
    if (!pane || qlonglong(quintptr(pane)) != value.toLongLong())
        return nullptr;
    QList<PreviewWidget*> views = LiveViewScreenTable::LiveViews();
    // The main view is added when the screen table does not list it, so its panes can be dragged
    // too.
    if (PreviewWidget* main = GetPreviewWidget(); main && !views.contains(main))
        views.append(main);
    for (PreviewWidget* view : views)
        if (view->IndexOfPane(pane) >= 0)
            return pane;
    return nullptr;
}

QView* QView::DraggedPane(const QDropEvent* event) { return DraggedPane(event->mimeData(), event->source()); }

bool QView::AcceptsCamera() const
{
    if (m_strDevID.isEmpty())
        return true;
    // A playing pane refuses a camera. A pane that still has an id but plays nothing takes one if
    // its device is in the table with a non-zero word.
    if (m_nStreamState > 0 || m_nP2PState > 0)
        return false;
    DeviceStatusTable& status = treeHost().DeviceStatus();
    return status.Contains(m_strDevID) && status.Word(m_strDevID) != 0;
}

namespace {

// A camera row dragged out of a device tree of this process: its device id and channel.
bool DroppedCamera(const QDropEvent* event, QString* devId, int* channel)
{
    // Qt gives a null source for drags from another process, so the cast turns those away even if
    // their format name matches.
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasFormat(QLatin1String(treedrag::CameraFormat)) ||
        !qobject_cast<QDevTreeView*>(event->source()))
        return false;
    return treedrag::Unpack(mime->data(QLatin1String(treedrag::CameraFormat)), devId, channel) && *channel >= 0;
}

} // namespace

void QView::dragEnterEvent(QDragEnterEvent* event)
{
    QString devId;
    int channel = -1;
    if (DroppedCamera(event, &devId, &channel)) {
        if (!AcceptsCamera()) {
            event->ignore();
            return;
        }
        m_rcDropHighlight = QRect(0, 0, width(), height());
        event->accept();
        return;
    }
    if (QView* dragged = DraggedPane(event)) {
        // A pane dropped on itself would have nothing to swap, so it is refused here and in
        // dropEvent.
        if (dragged == this) {
            m_rcDropHighlight = QRect();
            event->ignore();
            return;
        }
        m_rcDropHighlight = QRect(0, 0, width(), height());
        event->accept();
        return;
    }
    event->ignore();
}

void QView::dragMoveEvent(QDragMoveEvent* event)
{
    QString devId;
    int channel = -1;
    if (DroppedCamera(event, &devId, &channel) || DraggedPane(event)) {
        m_rcDropHighlight = QRect(0, 0, width(), height());
        // accept() keeps the action set here, while acceptProposedAction() would replace it with
        // the proposed one.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        m_rcDropHighlight = QRect();
        event->ignore();
    }
    update(m_rcDropHighlight);
}

void QView::dragLeaveEvent(QDragLeaveEvent* event)
{
    const QRect was = m_rcDropHighlight;
    m_rcDropHighlight = QRect();
    update(was);
    update();
    event->accept();
}

void QView::dropEvent(QDropEvent* event)
{
    QString devId;
    int channel = -1;
    if (DroppedCamera(event, &devId, &channel)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        m_rcDropHighlight = QRect();
        if (PreviewWidget* owner = OwnerLiveView())
            owner->PreviewSlot(false, devId, channel, 1, this);
        return;
    }
    if (QView* dragged = DraggedPane(event)) {
        if (dragged == this) {
            event->ignore();
            m_rcDropHighlight = QRect();
            update();
            return;
        }
        if (PreviewWidget* owner = OwnerLiveView())
            owner->SwapPanes(this, dragged);
        m_rcDropHighlight = QRect();
        event->accept();
        return;
    }
    m_rcDropHighlight = QRect();
    event->ignore();
}

void QView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.save();
    QRegion band(rect());
    // Leaves a ring two pixels wide. At 400 x 300 the removed part runs from 2 to 397 across and 2
    // to 297 down, so the frame cannot touch the tile's area.
    band -= QRegion(QRect(QPoint(2, 2), QPoint(width() - 3, height() - 3)));
    painter.setClipRegion(band);
    PreviewWidget* owner = OwnerLiveView();
    if (owner && owner->FocusedPane() == this) {
        painter.setPen(QPen(QColor(248, 5, 251), 1));
        // A one-pixel pen draws the far edge at left plus width: at 400 wide that is 1 + 397 =
        // 398, the second pixel from the right. The unfocused frame below uses the outermost
        // pixels, 0 and 399.
        painter.drawRect(QRect(1, 1, width() - 3, height() - 3));
    } else {
        painter.setPen(QPen(QColor(177, 187, 195), 1));
        painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
    }
    painter.restore();
    // A default QRect is invalid, which is how the handlers switch the highlight off. The restore
    // above has removed the ring clip, so the fill can cover the inside.
    if (m_rcDropHighlight.isValid()) {
        painter.save();
        painter.fillRect(event->rect(), QColor(64, 64, 64, 55));
        painter.setBrush(QColor(0, 255, 0));
        painter.setOpacity(0.1);
        painter.drawRect(m_rcDropHighlight.adjusted(2, 2, -2, -2));
        painter.restore();
    }
}
