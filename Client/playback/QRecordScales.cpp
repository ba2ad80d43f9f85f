/*
 * Maps times to horizontal positions on a ruler that can be dragged and zoomed, and answers which
 * seconds are recorded. The mapping rests on m_dtBase, the pixel offset m_dOffset and the scale
 * for the visible span m_nSpan. Setting a time, changing the day, zooming and dragging all work by
 * changing the offset, and x = 0 is the middle of the ruler. A drag passes the time found there to
 * the page.
 */
#include "QRecordScales.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

#include <cmath>

QRecordScales::QRecordScales(double width, double height, PlayBackPage* page)
    : m_dWidth(width), m_dHeight(height), m_pPage(page)
{
    m_dtBase = QDateTime(QDate::currentDate(), QTime(0, 0, 0, 0));
    m_dtCentre = m_dtBase;
    setZValue(0);
    setFlag(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
    setCacheMode(QGraphicsItem::ItemCoordinateCache);
}

QRecordScales::~QRecordScales() = default;

QRectF QRecordScales::boundingRect() const
{
    const double m = std::max(m_dWidth, m_dHeight);
    return QRectF(-(m + 1) / 2, -(m + 1) / 2, m, m);
}

// Qt tests the mouse against this shape, so the parts of the square bounding box outside the ruler
// do not react.
QPainterPath QRecordScales::shape() const
{
    QPainterPath path;
    path.addRect(-m_dWidth / 2, -m_dHeight / 2, m_dWidth, m_dHeight);
    return path;
}

void QRecordScales::SetSize(double width, double height)
{
    // Has to come before the size changes, while boundingRect() still gives the old area to the
    // scene.
    prepareGeometryChange();
    m_dWidth = width;
    m_dHeight = height;
    update();
}

void QRecordScales::AddSegment(const RecordSection& section) { m_listSections.append(section); }

void QRecordScales::ClearSegments()
{
    m_listSections.clear();
    ClearPlayRange();
    update();
}

void QRecordScales::ClearPlayRange()
{
    m_dtPlayedFrom = QDateTime();
    m_dtPlayedTo = QDateTime();
}

// With b = 0 this tests the single second a, otherwise the range a..b with both ends included. For
// a section 100..200, (200, 0) is false but (200, 260) is true.
bool QRecordScales::HasRecordIn(int32_t a, int32_t b) const
{
    for (const RecordSection& s : m_listSections) {
        const auto start = int32_t(s.start);
        const auto end = int32_t(s.end);
        if (b == 0 ? (start <= a && a < end) : (start <= b && a <= end))
            return true;
    }
    return false;
}

bool QRecordScales::ContainsSecond(uint32_t second) const
{
    for (const RecordSection& s : m_listSections)
        if (s.start <= second && second < s.end)
            return true;
    return false;
}

double QRecordScales::PlayRangeStart() const
{
    return m_dtPlayedFrom.isValid() ? double(m_dtPlayedFrom.toMSecsSinceEpoch()) : 0.0;
}

double QRecordScales::PlayRangeEnd() const
{
    return m_dtPlayedTo.isValid() ? double(m_dtPlayedTo.toMSecsSinceEpoch()) : 0.0;
}

QDateTime QRecordScales::TimeAt(double x) const
{
    // At one pixel per second an offset of -3600 puts 01:00 of the base day at x = 0.
    return m_dtBase.addSecs(qint64(std::trunc((x - m_dOffset) / PixelsPerSecond())));
}

void QRecordScales::SetCurrentTime(const QDateTime& t)
{
    const qint64 seconds = t.toSecsSinceEpoch() - m_dtCentre.toSecsSinceEpoch();
    // A later time moves the ruler left: one hour ahead at one pixel per second adds -3600.
    m_dOffset += std::trunc(-double(seconds) * PixelsPerSecond());
    m_dtCentre = t;
    update();
}

void QRecordScales::SetDate(const QDate& date)
{
    // By the seconds between the two, not by whole days of 86400 s: across a change of daylight
    // saving that would land an hour off, or not move at all for a day ahead.
    const QDateTime moved(date, m_dtCentre.time());
    const qint64 seconds = moved.toSecsSinceEpoch() - m_dtCentre.toSecsSinceEpoch();
    m_dOffset += double(qint64(-double(seconds) * PixelsPerSecond()));
    m_dtCentre.setDate(date);
    update();
}

void QRecordScales::Zoom(int delta)
{
    int span = m_nSpan;
    if (delta > 0) {
        span = m_nSpan == 86400 ? 43200 : m_nSpan == 43200 ? 3600 : m_nSpan == 3600 ? 60 : m_nSpan;
    } else {
        span = m_nSpan == 60 ? 3600 : m_nSpan == 3600 ? 43200 : m_nSpan == 43200 ? 86400 : m_nSpan;
    }
    if (span == m_nSpan)
        return;
    // Halving the span doubles the offset, say from -500 to -1000, which keeps the same time at x
    // = 0.
    m_dOffset = m_dOffset * m_nSpan / span;
    m_nSpan = span;
    update();
}

qint64 QRecordScales::WallSecond(qint64 second)
{
    // Adds the UTC offset valid at that moment, so that ticks fall on round local times.
    return second + QDateTime::fromSecsSinceEpoch(second).offsetFromUtc();
}

// Seconds until the next tick, 0 on a tick itself. Wall time 00:07 is 420 s; with a step of 600
// that gives -420 + 600 = 180, reaching 00:10.
qint64 QRecordScales::SecondsToTick(qint64 second, int step)
{
    // Daylight-saving moves are whole half hours, multiples of every step: a walk that starts on a
    // tick stays on ticks.
    return ((-WallSecond(second) % step) + step) % step;
}

int QRecordScales::TickStep(int span)
{
    return span >= 43200 ? 600 : span == 3600 ? 60 : 1;
}

// Each interval is a multiple of TickStep() for the same span, so a label always falls on a tick.
int QRecordScales::LabelInterval(int span)
{
    return span >= 43200 ? 3600 : span == 3600 ? 600 : 10;
}

void QRecordScales::hoverEnterEvent(QGraphicsSceneHoverEvent*) { m_bHovering = true; }

void QRecordScales::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    m_ptHover = event->pos();
    update();
}

void QRecordScales::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    m_bHovering = false;
    update();
}

void QRecordScales::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_bDragging = true;
    m_ptPress = event->pos();
    event->accept();  // the moves and the release come to the item that took the press
}

void QRecordScales::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_bDragging)
        return;
    const QPointF delta = m_ptPress - event->pos();
    // Both deltas count from the press point, so only the change since the last move is added:
    // dragging right to 10 and then 15 pixels adds 10, then 5.
    m_dOffset += m_ptLastDragDelta.x() - delta.x();
    m_ptDragDelta = delta;
    m_ptLastDragDelta = delta;
    const QDateTime t = TimeAt(0);
    PreviewOnPage(t);
    update();
}
