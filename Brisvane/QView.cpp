/*
 * Holds one video tile in a pane and turns mouse and drag input into shared state: the focus
 * pointer, a drag carrying the pane's own address, and the highlight rectangle. paintEvent draws
 * the border and highlight from what those handlers leave behind. The tile's window signals are
 * passed on to the pane's listeners, with the cached window handle updated on the way. setupUi has
 * to run first in the constructor, because it creates the tile whose signals are connected
 * afterwards.
 */
#include "QView.h"

#include "PlayerClock.h"
#include "QVideoWidget.h"

#include <QApplication>
#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QIODevice>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

QView* g_pFocusView = nullptr;

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("QView", text); }

// Press and move positions are rounded alike, so drag distances are in whole pixels: (10.6, 20.4)
// becomes (11, 20).
QPoint Rounded(const QPointF& p) { return p.toPoint(); }

} // namespace

QView::QView(QWidget* parent) : QFrame(parent)
{
    setupUi();
    m_index = QModelIndex();
    m_bFullScreen = false;
    m_rectDropHighlight = QRect();
    m_nLastDblClickTick = 0;
    setAcceptDrops(true);
    m_pDblClickTimer = new QTimer(this);
    m_pDblClickTimer->setSingleShot(true);
    m_pDblClickTimer->setTimerType(Qt::PreciseTimer);
    m_pDblClickTimer->setInterval(int(kDoubleClickGapMs));
    connect(m_pDblClickTimer, &QTimer::timeout, this, [this] { m_nLastDblClickTick = PlayerClock::Tick(); });
    // The handle is replaced before the signal goes on, so a listener that calls VideoWindow() in
    // its slot already gets the new window.
    connect(m_pViewWidget, &QVideoWidget::NativeWindowChangedSignal, this,
            [this](quintptr oldWindow, quintptr newWindow) {
                m_hVideoWnd = newWindow;
                emit NativeWindowChangedSignal(oldWindow, newWindow);
            });
    connect(m_pViewWidget, &QVideoWidget::NativeWindowResizedSignal, this, &QView::NativeWindowResizedSignal);
}

QView::~QView()
{
    // mousePressEvent of any pane dereferences this pointer, so it must not outlive the pane it
    // names.
    if (g_pFocusView == this)
        g_pFocusView = nullptr;
}

void QView::setupUi()
{
    if (objectName().isEmpty())
        setObjectName("QViewClass");
    resize(400, 300);
    setWindowTitle(QCoreApplication::translate("QViewClass", "QView"));
    setWindowModality(Qt::NonModal);
    setEnabled(true);
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    setAutoFillBackground(false);
    setStyleSheet(QString());
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The tile finds its pane by casting the parent it is constructed with. Under any other kind
    // of parent its FullScreenChanged would return at once.
    m_pViewWidget = new QVideoWidget(this);
    m_pViewWidget->setObjectName("m_pViewWidget");
    m_pViewWidget->setEnabled(true);
    m_pViewWidget->setFocusPolicy(Qt::NoFocus);
    m_pViewWidget->setAutoFillBackground(false);
    m_pViewWidget->setStyleSheet(QString());
    gridLayout->addWidget(m_pViewWidget, 0, 0, 1, 1);
}

// The handle is cached, and the constructor's handler replaces it when the tile's window changes,
// so a caller must not keep the result across a switch to or from full screen.
quintptr QView::VideoWindow()
{
    // Made when first asked for, once the form stands: made earlier, the window would belong to a
    // top-level window that is replaced when the form is complete.
    if (!m_hVideoWnd)
        m_hVideoWnd = quintptr(m_pViewWidget->winId());
    return m_hVideoWnd;
}

QRect QView::FrameArea() const { return rect(); }

void QView::mousePressEvent(QMouseEvent* event)
{
    if (g_pFocusView)
        g_pFocusView->update(QRegion(g_pFocusView->rect()).subtracted(g_pFocusView->rect().adjusted(1, 1, -1, -1)));
    if (event->button() == Qt::LeftButton)
        m_ptPress = Rounded(event->position());
    QFrame::mousePressEvent(event);
}

// The caller owns the result until it gives it to a drag. The payload is the pane's address as a
// number, which has meaning only inside this process.
QMimeData* QView::PaneMime(const QView* pane)
{
    auto* mime = new QMimeData;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QVariant(qlonglong(quintptr(pane)));
    mime->setData(QString::fromLatin1(kViewFormat), bytes);
    return mime;
}

// Gives a number for comparison, not a pointer to follow. A missing format, a broken stream or a
// value of another type yields 0 with *ok false; *ok matters because data made for a null pane
// also reads as 0, but with *ok true.
qlonglong QView::PaneIdentity(const QMimeData* mime, bool* ok)
{
    *ok = false;
    if (!mime || !mime->hasFormat(QString::fromLatin1(kViewFormat)))
        return 0;
    QDataStream in(mime->data(QString::fromLatin1(kViewFormat)));
    QVariant value;
    in >> value;
    if (in.status() != QDataStream::Ok || value.typeId() != QMetaType::LongLong)
        return 0;
    *ok = true;
    return value.toLongLong();
}

void QView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = Rounded(event->position());
    // The distance is the sum of both axes: with a start distance of 10, a press at (100, 100)
    // becomes a drag at (106, 104), since 6 + 4 = 10.
    if ((event->buttons() & Qt::LeftButton) &&
        qAbs(at.x() - m_ptPress.x()) + qAbs(at.y() - m_ptPress.y()) >= QApplication::startDragDistance()) {
        auto* drag = new QDrag(this);
        drag->setMimeData(PaneMime(this));
        const QPixmap cursor(QStringLiteral(":/cursor.png"));
        drag->setDragCursor(cursor, Qt::CopyAction);
        drag->setDragCursor(cursor, Qt::MoveAction);
        const QPixmap logo(QStringLiteral(":/Resources/logo.png"));
        if (!logo.isNull())
            drag->setPixmap(logo.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Returns only once the drag has ended; until then events are handled inside this call.
        drag->exec(Qt::MoveAction);
    }
    QFrame::mouseMoveEvent(event);
}

void QView::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    m_rectDropHighlight = QRect();
    update();
}

// An accepted double click blocks others for about a second, not just for the gap. Accepted at
// tick 10000, it starts the timer, which moves the stored tick to about 10500; one at 10900 is
// then refused (400 <= 500), and one at 11001 passes (501).
void QView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const uint64_t now = PlayerClock::Tick();
    if (now - m_nLastDblClickTick <= kDoubleClickGapMs) {
        qDebug().noquote() << Tr("太快了...");
        return;
    }
    m_nLastDblClickTick = now;
    m_pDblClickTimer->start();
    g_pFocusView = this;
    setFocus(Qt::OtherFocusReason);
    update();
    if (m_bFullScreen)
        m_pViewWidget->FullScreenChanged();
}

bool QView::AcceptsDrag(const QMimeData* mime) const
{
    if (mime->hasFormat(QString::fromLatin1(kCameraFormat)))
        return true;
    bool ok = false;
    const qlonglong identity = PaneIdentity(mime, &ok);
    // Panes are told apart by address, so a pane refuses its own drag.
    return ok && identity != qlonglong(quintptr(this));
}

void QView::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptsDrag(event->mimeData())) {
        m_rectDropHighlight = QRect(0, 0, width() - 1, height() - 1);
        event->accept();
    } else {
        m_rectDropHighlight = QRect();
        event->ignore();
    }
}

void QView::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(QString::fromLatin1(kCameraFormat)) || mime->hasFormat(QString::fromLatin1(kViewFormat))) {
        m_rectDropHighlight = QRect(0, 0, width() - 1, height() - 1);
        // The answer is a move whatever the source proposed; accept() keeps this choice, where
        // acceptProposedAction() would overwrite it.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        m_rectDropHighlight = QRect();
        event->ignore();
    }
    update(m_rectDropHighlight);
}

void QView::dragLeaveEvent(QDragLeaveEvent* event)
{
    const QRect old = m_rectDropHighlight;
    m_rectDropHighlight = QRect();
    update(old);
    update();
    event->accept();
}

void QView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight has to be cleared here as well.
    m_rectDropHighlight = QRect();
    update();
    event->ignore();
}

void QView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(rect().adjusted(1, 1, -1, -1)));
    painter.setPen(QPen(g_pFocusView == this ? QColor(240, 72, 230) : QColor(54, 78, 100, 100), 1));
    // A one-pixel outline reaches one pixel past the rectangle's size, hence the 2: in a 400 by
    // 300 pane the corner (398, 298) puts the outer lines on x = 399 and y = 299, inside the clip.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
    painter.restore();
    if (m_rectDropHighlight.isValid()) {
        painter.save();
        // Filled before the opacity is lowered, so the grey keeps its own alpha and only the green
        // rectangle is drawn at a tenth.
        painter.fillRect(event->rect(), QColor(64, 64, 64, 55));
        painter.setBrush(QColor(0, 255, 0, 255));
        painter.setOpacity(0.1);
        painter.drawRect(QRect(m_rectDropHighlight.topLeft(), m_rectDropHighlight.bottomRight() - QPoint(1, 1)));
        painter.restore();
    }
}
