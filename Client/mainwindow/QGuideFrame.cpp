/*
 * Covers its area with a translucent veil and masks out a hole at the focus rectangle, so the
 * mouse reaches what lies beneath. ShowStep lays out one step and asks for a repaint; paintEvent
 * then draws from VeilRegion and sets the same region as the mask. The toggle button, or a click
 * on the animation, shrinks the animation into the control bar or grows it back, using one
 * QPropertyAnimation shared by the process. The button's caption tells the slot that ends the
 * toggle which way it went.
 */
#include "QGuideFrame.h"

#include "Ui_QGuideFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMovie>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>

namespace {
// One animation serves every toggle for the life of the process.
QPropertyAnimation* g_gifAnimation = nullptr;

QSize PrimaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1680, 1050);
}

QString CollapsedText()
{
    return QCoreApplication::translate("QGuideFrame", "查看向导动画");
}
}  // namespace

QGuideFrame::QGuideFrame(QWidget* parent) : QFrame(parent), ui(new Ui_QGuideFrame)
{
    ui->setupUi(this);
    connect(ui->m_pBtnQuit, &QPushButton::clicked, this, &QGuideFrame::CancelSignal);
    connect(ui->m_pBtnQuitGif, &QPushButton::clicked, this, &QGuideFrame::OnToggleGifSlot);
    m_pMovie = new QMovie(":/Resources/wait.gif");
    ui->m_pGif->setMovie(m_pMovie);
    ui->m_pGif->hide();
    ui->m_pGif->installEventFilter(this);
}

QGuideFrame::~QGuideFrame()
{
    if (g_gifAnimation && g_gifAnimation->targetObject() == ui->m_pGif) {
        // The animation outlives this frame; it must not drive a deleted label.
        g_gifAnimation->stop();
        g_gifAnimation->setTargetObject(nullptr);
    }
    delete ui;
    delete m_pMovie;
}

void QGuideFrame::ShowStep(const QString& text, const QRect& focus, const QString& gifPath)
{
    const QSize screen = PrimaryScreenSize();
    ui->m_pLaMsg->setText(text);
    ui->m_pFocusFrame->setGeometry(focus);

    // The strip keeps the form's height unless a long step text needs more lines at the tour's font.
    static const int formStripHeight = ui->m_pMsgFrame->height();
    const QMargins margins = ui->m_pMsgFrame->layout()->contentsMargins();
    const int frameBorders = 2 * ui->m_pMsgFrame->frameWidth();
    const int textHeight =
        ui->m_pLaMsg->heightForWidth(screen.width() - margins.left() - margins.right() - frameBorders);
    // The text height lacks the margins and both frame borders, so they are added before the
    // comparison. formStripHeight is read at the first call only, since the next line changes the
    // strip's height. On a screen 1050 high, a 60 pixel strip starts at 930 and the control bar at
    // 990.
    const int stripHeight = qMax(formStripHeight, textHeight + margins.top() + margins.bottom() + frameBorders);
    ui->m_pMsgFrame->setGeometry(0, screen.height() - 2 * stripHeight, screen.width(), stripHeight);
    ui->m_pCtrlWidget->move((screen.width() - ui->m_pCtrlWidget->width()) / 2, screen.height() - stripHeight);

    m_pMovie->stop();
    m_pMovie->setFileName(gifPath);
    if (gifPath.isEmpty()) {
        ui->m_pGif->hide();
        ui->m_pBtnQuitGif->hide();
    } else {
        ui->m_pBtnQuitGif->show();
        ui->m_pGif->show();
        m_pMovie->start();
    }
    // QLabel takes its size from the movie's current frame, so start() has to come before this;
    // the label is then placed directly above the strip.
    ui->m_pGif->adjustSize();
    ui->m_pGif->move((screen.width() - ui->m_pGif->width()) / 2, ui->m_pMsgFrame->y() - ui->m_pGif->height());
    update();
}

bool QGuideFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->m_pGif && event->type() == QEvent::MouseButtonRelease)
        emit ui->m_pBtnQuitGif->clicked();
    return QFrame::eventFilter(watched, event);
}

QRegion QGuideFrame::VeilRegion() const
{
    // The hole is cut first and the child areas are added after it, so a strip, bar or animation
    // overlapping the focus stays visible and clickable.
    QRegion region = QRegion(rect()).subtracted(ui->m_pFocusFrame->geometry());
    if (ui->m_pGif->isVisible())
        region += ui->m_pGif->geometry();
    region += ui->m_pCtrlWidget->geometry();
    region += ui->m_pMsgFrame->geometry();
    return region;
}

void QGuideFrame::paintEvent(QPaintEvent*)
{
    const QRegion veil = VeilRegion();
    QPainter painter(this);
    painter.setClipRegion(veil);
    painter.setBrush(QColor(0, 0, 0, 130));
    painter.drawRect(rect());

    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::red, 2.0, Qt::DashDotLine, Qt::RoundCap, Qt::RoundJoin));
    // The line runs two pixels outside the hole, where the mask keeps it: a focus at 100,100 of
    // 50x30 gives a rectangle at 98,98 of 54x34.
    painter.drawRect(ui->m_pFocusFrame->geometry().adjusted(-2, -2, 2, 2));
    painter.end();

    setMask(veil);
}

void QGuideFrame::OnToggleGifSlot()
{
    ui->m_pBtnQuitGif->setEnabled(false);
    m_rcGifGeometry = ui->m_pGif->geometry();
    if (!g_gifAnimation) {
        g_gifAnimation = new QPropertyAnimation(nullptr, "geometry");
        g_gifAnimation->setDuration(500);
    }
    // stop() comes before the new target because Qt refuses to retarget a running animation.
    // disconnect() drops the connection of earlier toggles, which would otherwise add up and call
    // the slot several times per change.
    g_gifAnimation->stop();
    g_gifAnimation->disconnect();
    g_gifAnimation->setTargetObject(ui->m_pGif);
    connect(g_gifAnimation, &QAbstractAnimation::stateChanged, this,
            &QGuideFrame::OnGifAnimationStateChangedSlot);

    if (ui->m_pGif->isVisible()) {
        g_gifAnimation->setKeyValueAt(0, ui->m_pGif->geometry());
        g_gifAnimation->setKeyValueAt(1.0, ui->m_pCtrlWidget->geometry());
        ui->m_pBtnQuitGif->setText(CollapsedText());
    } else {
        g_gifAnimation->setKeyValueAt(0, ui->m_pCtrlWidget->geometry());
        g_gifAnimation->setKeyValueAt(1.0, ui->m_pGif->geometry());
        ui->m_pBtnQuitGif->setText(QCoreApplication::translate("QGuideFrame", "退出向导动画"));
        m_pMovie->start();
        ui->m_pGif->show();
    }
    g_gifAnimation->start(QAbstractAnimation::KeepWhenStopped);
}

void QGuideFrame::OnGifAnimationStateChangedSlot()
{
    if (g_gifAnimation->state() != QAbstractAnimation::Stopped)
        return;
    // A collapse leaves the label with the control bar's geometry; restoring the saved one gives
    // the next expansion its end point.
    if (ui->m_pBtnQuitGif->text() == CollapsedText()) {
        m_pMovie->stop();
        ui->m_pGif->hide();
        ui->m_pGif->setGeometry(m_rcGifGeometry);
    }
    ui->m_pBtnQuitGif->setEnabled(true);
}
