#include "QVideoWidget.h"

#include "LiveViewHost.h"
#include "PreviewWidget.h"
#include "QLensEffectsDialog.h"
#include "QView.h"
#include "Ui_PreviewWidget.h"

#include "devicetree/DeviceStatusTable.h"
#include "devicetree/QDevTreeView.h"
#include "devicetree/TreeHost.h"
#include "devicetree/TreeItemRole.h"
#include "CtreeitemData.h"
#include "MainWindowLink.h"
#include "Ostrel/Ostrel.h"
#include "platform/fullscreen/FullScreen.h"
#include "platform/message/WindowMessages.h"
#include "platform/ownedwindow/OwnedWindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPainter>
#include <QPixmapCache>
#include <QSpacerItem>

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("QVideoWidget", text); }

// Loaded once by the first tile; relative to the working folder, as the program's pictures are.
const QImage& DefaultPicture()
{
    static const QImage picture(QStringLiteral("./images/viewDefBk.png"));
    return picture;
}

} // namespace

QVideoWidget::QVideoWidget(QWidget* pane) : QWidget(pane), m_pView(qobject_cast<QView*>(pane))
{
    setupUi();
    // Its own window, made with the window that holds it: the stream is drawn there. Made now, the
    // window would belong to a top-level window that is replaced once the form is complete.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // The window is the video's: nothing behind it shows through, and the tile paints all of it.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pWidgetMsg->hide();

    m_pMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    m_pGif->setMovie(m_pMovie);
    m_pFullScreenAction = new QAction(Tr("全屏显示") + QStringLiteral("(&F)"), this);
    connect(m_pFullScreenAction, SIGNAL(triggered()), this, SLOT(FullScreenChanged()));

    m_pMenu = new QMenu(this);
    m_pStreamMenu = new QMenu(m_pMenu);
    m_pMainStreamAction = m_pStreamMenu->addAction(Tr("主码流"));
    m_pSubStreamAction = m_pStreamMenu->addAction(Tr("子码流"));
    m_pMenu->addMenu(m_pStreamMenu);
    m_pRecordAction = m_pMenu->addAction(Tr("开始录像(设备所有通道)"));
    m_pCloseAction = m_pMenu->addAction(Tr("关闭设备流(所有)"));
    m_pMenu->addAction(m_pFullScreenAction);
    m_pMenu->addSeparator();
    m_pLensEffectsAction = m_pMenu->addAction(Tr("鱼眼镜头特效"));
    connect(m_pMainStreamAction, SIGNAL(triggered()), this, SLOT(MainStreamActionSlot()));
    connect(m_pSubStreamAction, SIGNAL(triggered()), this, SLOT(SubStreamActionSlot()));
    connect(m_pRecordAction, SIGNAL(triggered()), this, SLOT(RecordActionSlot()));
    connect(m_pCloseAction, SIGNAL(triggered()), this, SLOT(CloseStreamActionSlot()));
    connect(m_pLensEffectsAction, SIGNAL(triggered()), this, SLOT(LensEffectsActionSlot()));

    m_savedWindowFlags = windowFlags();
    if (!DefaultPicture().isNull()) {
        m_currentPicture = DefaultPicture();
        m_bPictureShown = true;
        update();
    }
}

QVideoWidget::~QVideoWidget() = default;

void QVideoWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName("QVideoWidget");
    resize(279, 211);
    setWindowTitle(Tr("Form"));
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    m_pWidgetMsg = new QWidget(this);
    m_pWidgetMsg->setObjectName("m_pWidgetMsg");
    m_pWidgetMsg->setMinimumWidth(100);
    auto* gridLayout_2 = new QGridLayout(m_pWidgetMsg);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    gridLayout_2->setVerticalSpacing(9);
    m_pGif = new QLabel(m_pWidgetMsg);
    m_pGif->setObjectName("m_pGif");
    m_pGif->setMinimumSize(32, 32);
    gridLayout_2->addWidget(m_pGif, 1, 0, Qt::AlignHCenter);
    m_pLabelMsg = new QLabel(m_pWidgetMsg);
    m_pLabelMsg->setObjectName("m_pLabelMsg");
    m_pLabelMsg->setStyleSheet("color:white;");
    gridLayout_2->addWidget(m_pLabelMsg, 2, 0, Qt::AlignHCenter);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    gridLayout->addWidget(m_pWidgetMsg, 1, 1);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
}

void QVideoWidget::retranslateUi() { setWindowTitle(Tr("Form")); }

PreviewWidget* QVideoWidget::LiveView() const
{
    // tile → pane → "frameView" → live view
    QWidget* frame = m_pView ? m_pView->parentWidget() : nullptr;
    return frame ? qobject_cast<PreviewWidget*>(frame->parentWidget()) : nullptr;
}

QRect QVideoWidget::PaintedRect(const QSize& tileSize, const QSize& pictureSize)
{
    const int W = tileSize.width(), H = tileSize.height();
    const int w = pictureSize.width(), h = pictureSize.height();
    if (w <= 0 || h <= 0)
        return QRect();
    int tw = w, th = h;
    if (W < w && H >= h) {
        tw = W;
        th = W * h / w;
    } else if (W >= w && H < h) {
        th = H;
        tw = H * w / h;
    } else if (W < w && H < h) {
        // The largest width whose height still fits: h * tw / w <= H.
        tw = qMin(W, (H * w + w - 1) / h);
        while (tw > 0 && h * tw / w > H)
            --tw;
        th = h * tw / w;
    }
    return QRect(W / 2 - tw / 2, H / 2 - th / 2, tw, th);
}

void QVideoWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Around a picture that does not fill the tile, its own edge colour continues it.
    const bool picture = m_bPictureShown && !m_currentPicture.isNull();
    painter.fillRect(rect(), picture ? m_currentPicture.pixelColor(0, 0) : QColor(Qt::black));
    if (!picture)
        return;
    const QRect target = PaintedRect(size(), m_currentPicture.size());
    if (target.isEmpty())
        return;
    if (target.size() == m_currentPicture.size()) {
        painter.drawImage(target.topLeft(), m_currentPicture);
        return;
    }
    // Scaling a large picture for each of 36 panes on every repaint is what a layout pass costs;
    // the scaled copy is kept until the picture or the tile's size changes.
    const QString key = QStringLiteral("tile:%1:%2x%3").arg(m_currentPicture.cacheKey()).arg(target.width()).arg(target.height());
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        scaled = QPixmap::fromImage(m_currentPicture.scaledToWidth(target.width(), Qt::SmoothTransformation));
        QPixmapCache::insert(key, scaled);
    }
    painter.drawPixmap(target, scaled);
}

void QVideoWidget::DrawImageSlot(QImage image)
{
    if (image.isNull())
        return;
    m_currentPicture = image;
    m_bPictureShown = true;
    update();
}

void QVideoWidget::DrawDefImageSlot()
{
    if (m_currentPicture.cacheKey() == DefaultPicture().cacheKey())
        return;
    m_currentPicture = DefaultPicture();
    m_bPictureShown = true;
    update();
}

void QVideoWidget::ShowWaitMsg(const QString& text)
{
    m_pWidgetMsg->show();
    m_pMovie->start();
    m_pLabelMsg->setText(text);
    if (m_pView && m_pView->m_bStandalone)
        m_pLabelMsg->setStyleSheet("color:black;");
}

void QVideoWidget::HideWaitMsg()
{
    m_currentPicture = DefaultPicture();
    m_pMovie->stop();
    m_pWidgetMsg->hide();
}

bool QVideoWidget::IsWaitMsgShown() const { return !m_pWidgetMsg->isHidden(); }
QString QVideoWidget::WaitMsgText() const { return m_pLabelMsg->text(); }

// The recording mark stays at the tile's corner, above the picture, in and out of full screen.
void QVideoWidget::RaiseRecordingMark()
{
    if (QPushButton* mark = m_pView->RecordingButton(); mark && mark->isVisible()) {
        mark->move(16, 16);
        mark->activateWindow();
        mark->raise();
    }
}

void QVideoWidget::FullScreenChanged()
{
    // While the window manager lets the hidden full-screen window go, the tile is on its way back.
    if (!m_pView || m_pReleaseWatch)
        return;
    if (!m_pView->m_bFullScreen) {
        // Full screen is the window manager's to keep. Where none does, the window covers the
        // screen the tile is on by itself.
        const bool coverScreenItself = !FullScreen::IsManaged(WindowHandle());
        const QRect screenArea = FullScreen::ScreenUnder(this);
        Qt::WindowFlags flags = m_pView->m_bStandalone ? (Qt::Window | Qt::FramelessWindowHint) : Qt::Window;
        if (coverScreenItself)
            flags = FullScreen::CoveringItself(flags);
        OwnedWindow::SetWindowFlags(this, flags);
        if (coverScreenItself)
            setGeometry(screenArea);
        showFullScreen();
        m_pView->m_bFullScreen = true;
        m_pFullScreenAction->setIcon(QIcon(":/Resources/fullscreen.png"));
        RaiseRecordingMark();
        // Above the window that holds the pane, and the keyboard's, for Escape.
        if (coverScreenItself)
            FullScreen::TakeFront(this);
        setFocus();
        FollowNewWindow();
        return;
    }
    // The same window goes back into the pane once the window manager has let it go, so the
    // stream of every host of the pane stays where it is drawn.
    m_pReleaseWatch = FullScreen::LeaveOnceReleased(this, [this] {
        m_pReleaseWatch = nullptr;
        LeaveFullScreen();
    });
}

void QVideoWidget::LeaveFullScreen()
{
    const bool coveredScreenItself = FullScreen::CoversItself(this);
    setWindowFlags(m_pView->m_bStandalone ? m_savedWindowFlags : Qt::WindowFlags());
    showNormal();
    // No window manager hands the keyboard back to the window that holds the pane.
    if (coveredScreenItself)
        window()->activateWindow();
    if (PreviewWidget* view = LiveView())
        view->RebuildGrid(0, true);
    m_pView->m_bFullScreen = false;
    m_pFullScreenAction->setIcon(QIcon(":/Resources/empty.png"));
    RaiseRecordingMark();
    FollowNewWindow();
}

void QVideoWidget::FollowNewWindow()
{
    const quintptr old = m_hWnd;
    if (WindowHandle() != old && old)
        if (PreviewWidget* view = m_pView->OwnerLiveView())
            view->RebindPaneWindow(m_pView, old);
}

quintptr QVideoWidget::WindowHandle() const
{
    m_hWnd = quintptr(const_cast<QVideoWidget*>(this)->winId());
    return m_hWnd;
}

void QVideoWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_pView && m_pView->m_bFullScreen)
        FullScreenChanged();
    event->accept();
}

void QVideoWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_pView && m_pView->m_bStandalone) {
        FullScreenChanged();
        return;
    }
    // In full screen the tile is a window of its own, where a double click would end: it goes on
    // to the pane, whose double click leaves full screen.
    if (m_pView && isWindow()) {
        QMouseEvent forwarded(event->type(), m_pView->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                              event->globalPosition(), event->button(), event->buttons(), event->modifiers());
        QCoreApplication::sendEvent(m_pView, &forwarded);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

bool QVideoWidget::event(QEvent* event)
{
    // The pointer input a native window would get from the system goes to the tile's window too,
    // for the display library's views drawn there (a window without them ignores it); the release
    // reaches them as 1126 below.
    namespace message = platform::message;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // No window manager gives the keyboard back to a full-screen window that covers the screen
        // by itself; a click into it does, so that Escape works again.
        if (FullScreen::CoversItself(this) && !isActiveWindow())
            activateWindow();
        [[fallthrough]];
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        UINT input = 0;
        if (event->type() == QEvent::MouseMove)
            input = message::kMouseMove;
        else if (mouse->button() == Qt::LeftButton)
            input = event->type() == QEvent::MouseButtonPress ? message::kLButtonDown : message::kLButtonDoubleClick;
        if (input && m_hWnd)
            message::PostMessage(HWND(m_hWnd), input, 0, message::PointParam(at.x(), at.y()));
        break;
    }
    default:
        break;
    }
    if (event->type() == QEvent::Close && m_pView && m_pView->m_bFullScreen && isWindow()) {
        // The window manager's close of the full-screen window: the tile is part of its pane and
        // goes back into it rather than leaving an empty cell. Not from inside the window's own
        // event, as leaving full screen hides the window and takes it back into the pane.
        event->ignore();
        QMetaObject::invokeMethod(this, [this] {
            if (m_pView->m_bFullScreen)
                FullScreenChanged();
        }, Qt::QueuedConnection);
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        const bool ok = platform::message::PostMessage(HWND(WindowHandle()), WheelMessage, 0, LPARAM(delta));
        qDebug().noquote() << QString::asprintf("(%llx)转发滚轮消息: ret=%d, msgid=%u, hwnd=%lu",
                                                (unsigned long long)quintptr(this), int(ok), WheelMessage,
                                                (unsigned long)m_hWnd);
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const bool ok = platform::message::PostMessage(HWND(WindowHandle()), ButtonReleaseMessage, WPARAM(at.x()), LPARAM(at.y()));
        qDebug().noquote() << QString::asprintf("(%llx)转发MouseButtonRelease消息: ret=%d, msgid=%u, hwnd=%lu",
                                                (unsigned long long)quintptr(this), int(ok), ButtonReleaseMessage,
                                                (unsigned long)m_hWnd);
    }
    return QWidget::event(event);
}

void QVideoWidget::TrimMenu(bool keepFullScreen)
{
    m_bFishEyeEntryRemoved = true;
    m_bKeepFullScreenEntry = keepFullScreen;
}

bool QVideoWidget::FisheyeDevice(const QString& devId) const
{
    QDevTreeView* tree = treeHost().MainDeviceTree();
    if (!tree)
        return false;
    const QModelIndex row = tree->FindDevIndex(devId);
    const CtreeitemData* p = row.isValid() ? PayloadOf(row.data(RolePayload)) : nullptr;
    const uint32_t kind = p ? p->m_nDevKind >> 24 : 0;
    return kind == 0x5F || kind == 0x40;
}

QMenu* QVideoWidget::PrepareContextMenu()
{
    if (m_bMenuUntrimmed) {
        m_bMenuUntrimmed = false;
        if (m_bFishEyeEntryRemoved) {
            m_pMenu->removeAction(m_pLensEffectsAction);
            if (!m_bKeepFullScreenEntry)
                m_pMenu->removeAction(m_pFullScreenAction);
        }
    }
    const QString devId = m_pView ? m_pView->GetDevId() : QString();
    if (devId.isEmpty()) {
        m_pStreamMenu->menuAction()->setEnabled(false);
        m_pRecordAction->setEnabled(false);
        m_pCloseAction->setEnabled(false);
        m_pLensEffectsAction->setEnabled(false);
        return m_pMenu;
    }
    DeviceStatusTable& status = treeHost().DeviceStatus();
    if (status.Contains(devId)) {
        m_pMainStreamAction->setIcon(QIcon(":/Resources/empty.png"));
        m_pSubStreamAction->setIcon(QIcon(":/Resources/empty.png"));
        (m_pView->m_nStream == 0 ? m_pMainStreamAction : m_pSubStreamAction)->setIcon(QIcon(":/Resources/fullscreen.png"));
        if (PreviewWidget* view = LiveView()) {
            const QView* focused = view->FocusedPane();
            m_pMainStreamAction->setEnabled(view->FirstTemplateCurrent() || (focused && focused->m_bMaximized) ||
                                            m_pView->m_bFullScreen);
        }
        m_pStreamMenu->setTitle(Tr("预览通道"));
        const bool recording = DeviceStatusTable::IsRecording(status.Word(devId), m_pView->GetChannel());
        m_pRecordAction->setText(recording ? Tr("停止通道本地录像") : Tr("开始通道本地录像"));
        m_pLensEffectsAction->setEnabled(FisheyeDevice(devId));
    } else {
        m_pLensEffectsAction->setEnabled(false);
    }
    m_pCloseAction->setText(Tr("停止预览"));
    m_pStreamMenu->menuAction()->setEnabled(true);
    m_pRecordAction->setEnabled(true);
    m_pCloseAction->setEnabled(true);
    return m_pMenu;
}

void QVideoWidget::contextMenuEvent(QContextMenuEvent*)
{
    // No menu for panes of the pages whose form names its holder "widgetMain".
    QWidget* above = m_pView ? m_pView->parentWidget() : nullptr;
    for (int i = 0; i < 2 && above; ++i)
        above = above->parentWidget();
    if (above && above->objectName() == QLatin1String("widgetMain"))
        return;
    PrepareContextMenu()->exec(QCursor::pos());
    update();
}

void QVideoWidget::MainStreamActionSlot()
{
    if (m_pView)
        emit PreViewSignal(false, m_pView->GetDevId(), m_pView->GetChannel(), 0, m_pView);
}

void QVideoWidget::SubStreamActionSlot()
{
    if (m_pView)
        emit PreViewSignal(false, m_pView->GetDevId(), m_pView->GetChannel(), 1, m_pView);
}

void QVideoWidget::CloseStreamActionSlot()
{
    if (m_pView)
        emit PreViewSignal(true, m_pView->GetDevId(), m_pView->GetChannel(), m_pView->m_nStream, m_pView);
}

void QVideoWidget::RecordActionSlot()
{
    if (!m_pView)
        return;
    const QString devId = m_pView->GetDevId();
    const int channel = m_pView->GetChannel();
    const quint64 mask = DeviceStatusTable::RecordMask(channel);
    DeviceStatusTable& status = treeHost().DeviceStatus();
    const QByteArray id = devId.toUtf8();
    PreviewWidget* view = GetPreviewWidget();
    if (mask && (status.Word(devId) & mask)) {
        // Cleared whatever the library answers: a mark it no longer knows of would stay for good.
        OSTREL_StopRecord(id.constData(), channel, 1);
        status.ModifyExisting(devId, [mask](quint64 w) { return w & ~mask; });
        if (view) {
            view->SetRecordTextOnAllScreens(Tr("开始本地录像"));
            view->UpdateRecordMarksAllScreens();
        }
        return;
    }
    QString text1, text2;
    liveViewHost().LookupDeviceNode(devId, text1, text2);
    const QByteArray t1 = text1.toUtf8(), t2 = text2.toUtf8();
    if (OSTREL_StartRecord(id.constData(), channel, 1, t1.constData(), t2.constData()) == 0)
        return;
    status.ModifyExisting(devId, [mask](quint64 w) { return w | mask; });
    if (view) {
        view->SetRecordTextOnAllScreens(Tr("停止本地录像"));
        view->UpdateRecordMarksAllScreens();
    }
}

void QVideoWidget::LensEffectsActionSlot()
{
    if (!m_pView)
        return;
    if (CurrentFishEyeDialog && CurrentFishEyeDialog->isVisible())
        CurrentFishEyeDialog->OnCloseSlot();
    QWidget* mainWindow = g_pMainWindowLink ? g_pMainWindowLink->Window() : window();
    auto* dialog = new QLensEffectsDialog(mainWindow);
    dialog->show();
    dialog->ShowFishEye(m_pView, m_pView->GetDevId(), m_pView->m_nStream, m_pView->GetChannel(), WindowHandle());
}
