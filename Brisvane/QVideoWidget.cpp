#include "QVideoWidget.h"

#include "QView.h"

#include "platform/fullscreen/FullScreen.h"
#include "platform/ownedwindow/OwnedWindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("QVideoWidget", text); }

int IntOf(const QVariant& value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : 0;
}

} // namespace

QVideoWidget::QVideoWidget(QWidget* parent) : QWidget(parent), m_pOwnerView(qobject_cast<QView*>(parent))
{
    setupUi();
    // The replay is drawn into this window; it is made with the window that holds it.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Opaque rather than see-through: on X11 a see-through native child gets a 32-bit visual, into
    // which the toolkit cannot copy its own painting, so an idle tile would show stale screen.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    m_pGif->setMovie(m_pMovie);
    m_pFullScreenAction = new QAction(Tr("全屏显示(&F)"), this);
    m_pFullScreenAction->setShortcut(QKeySequence());
    connect(m_pFullScreenAction, &QAction::triggered, this, &QVideoWidget::FullScreenChanged);
    m_pMenu = new QMenu(this);
    m_pMenu->addAction(m_pFullScreenAction);
}

QVideoWidget::~QVideoWidget() = default;

void QVideoWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName("QVideoWidget");
    resize(279, 211);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->addItem(new QSpacerItem(20, 66, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    gridLayout->addItem(new QSpacerItem(95, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_pWidgetMsg = new QWidget(this);
    m_pWidgetMsg->setObjectName("m_pWidgetMsg");
    m_pWidgetMsg->setMinimumSize(100, 0);
    auto* gridLayout_2 = new QGridLayout(m_pWidgetMsg);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    m_pGif = new QLabel(m_pWidgetMsg);
    m_pGif->setObjectName("m_pGif");
    m_pGif->setMinimumSize(32, 32);
    gridLayout_2->addWidget(m_pGif, 1, 0, Qt::AlignHCenter);
    m_pLabelMsg = new QLabel(m_pWidgetMsg);
    m_pLabelMsg->setObjectName("m_pLabelMsg");
    m_pLabelMsg->setStyleSheet(QStringLiteral("color:white;"));
    gridLayout_2->addWidget(m_pLabelMsg, 2, 0, Qt::AlignHCenter);
    gridLayout->addWidget(m_pWidgetMsg, 1, 1);
    gridLayout->addItem(new QSpacerItem(94, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 65, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    m_pWidgetMsg->hide();
    retranslateUi();
}

void QVideoWidget::retranslateUi()
{
    setWindowTitle(Tr("Form"));
    m_pGif->setText(QString());
    m_pLabelMsg->setText(Tr("TextLabel"));
}

void QVideoWidget::FullScreenAnimation(const QString& iniPath, int* style, int* duration)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    *style = IntOf(ini.value(QStringLiteral("Fullscreen/style")));
    *duration = IntOf(ini.value(QStringLiteral("Fullscreen/duration")));
}

void QVideoWidget::FullScreenChanged()
{
    // While the window manager lets the hidden full-screen window go, the tile is on its way back.
    if (!m_pOwnerView || m_pReleaseWatch)
        return;
    if (m_pOwnerView->m_bFullScreen) {
        m_pReleaseWatch = FullScreen::LeaveOnceReleased(this, [this] {
            m_pReleaseWatch = nullptr;
            LeaveFullScreen();
        });
        return;
    }
    const quintptr before = internalWinId();
    const QRect start(mapToGlobal(QPoint(0, 0)), size());
    // Full screen is the window manager's to keep, wherever the animation ends. Where none does,
    // the window grows to the screen the tile is on and covers it by itself.
    const bool coverScreenItself = !FullScreen::IsManaged(quintptr(winId()));
    const QRect screenArea = FullScreen::ScreenUnder(this);
    OwnedWindow::SetWindowFlags(this, coverScreenItself ? FullScreen::CoveringItself(Qt::Window) : Qt::Window);
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setStartValue(start);
    const QScreen* screen = QGuiApplication::primaryScreen();
    animation->setEndValue(coverScreenItself ? screenArea
                                             : QRect(QPoint(0, 0), screen ? screen->virtualSize() : QSize(1024, 768)));
    int style = 0;
    int duration = 0;
    FullScreenAnimation(QCoreApplication::applicationDirPath() + QStringLiteral("/Option.ini"), &style, &duration);
    if (style < 0 || style >= QEasingCurve::Custom)
        style = 0;
    animation->setEasingCurve(QEasingCurve(QEasingCurve::Type(style)));
    animation->setDuration(std::max(0, duration));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    showFullScreen();
    if (coverScreenItself)
        FullScreen::TakeFront(this);
    m_pOwnerView->m_bFullScreen = true;
    m_pFullScreenAction->setIcon(QIcon(QStringLiteral(":/Resources/fullscreen.png")));
    FollowNewWindow(before);
}

void QVideoWidget::LeaveFullScreen()
{
    const quintptr before = internalWinId();
    const bool coveredScreenItself = FullScreen::CoversItself(this);
    setWindowFlags(Qt::Widget);
    showNormal();
    // No window manager hands the keyboard back to the player's window.
    if (coveredScreenItself)
        window()->activateWindow();
    m_pOwnerView->m_bFullScreen = false;
    m_pFullScreenAction->setIcon(QIcon(QStringLiteral(":/Resources/empty.png")));
    FollowNewWindow(before);
}

void QVideoWidget::FollowNewWindow(quintptr before)
{
    const quintptr after = quintptr(winId());
    if (before && after != before)
        emit NativeWindowChangedSignal(before, after);
}

void QVideoWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (const quintptr window = internalWinId())
        emit NativeWindowResizedSignal(window);
}

void QVideoWidget::SetDrawnByPlayer(bool drawn)
{
    m_bDrawnByPlayer = drawn;
    update();
}

void QVideoWidget::paintEvent(QPaintEvent* event)
{
    // The tile has no background of its own: left unpainted, an idle tile would show whatever the
    // screen held there before, other programs' windows among them.
    if (m_bDrawnByPlayer)
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), QColor(37, 42, 51));
}

void QVideoWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    m_pMenu->popup(QCursor::pos());
}

void QVideoWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Left to the pane while the tile sits in it.
    QWidget::mousePressEvent(event);
}
