// The operator program's own parts of the time ruler: its drawing, the end of a drag (the page asks
// for the day reached and starts replay there) and the seek while dragging.
#include "QRecordScales.h"

#include "PlayBackPage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

// Looks the text up in the QRecordScales context; without a translation Qt returns the Chinese
// source text itself.
QString Tr(const char* text) { return QCoreApplication::translate("QRecordScales", text); }

QString TwoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

// The span picks the parts of the wall time worth showing: 08:05:10 becomes "08" for 86400, "08时"
// for 43200, "08时:05分" for 3600 and "05分:10秒" for 60, which is the default case and drops the
// hour.
QString QRecordScales::TickLabel(int span, qint64 second)
{
    const QTime wall = QDateTime::fromSecsSinceEpoch(second).time();
    const int hour = wall.hour();
    const int minute = wall.minute();
    const int sec = wall.second();
    switch (span) {
    case 86400:
        return QStringLiteral("%1").arg(TwoDigits(hour));
    case 43200:
        return QStringLiteral("%1%2").arg(TwoDigits(hour), Tr("时"));
    case 3600:
        return QStringLiteral("%1%2:%3%4").arg(TwoDigits(hour), Tr("时"), TwoDigits(minute), Tr("分"));
    default:
        return QStringLiteral("%1%2:%3%4").arg(TwoDigits(minute), Tr("分"), TwoDigits(sec), Tr("秒"));
    }
}

void QRecordScales::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double pps = PixelsPerSecond();
    const QRectF frame(-m_dWidth / 2, -m_dHeight / 2, m_dWidth, m_dHeight);
    painter->drawRect(frame);
    const QFontMetrics metrics = painter->fontMetrics();
    const int th = metrics.ascent() + metrics.descent();
    painter->drawLine(QPointF(std::trunc(-m_dWidth / 2), 0), QPointF(std::trunc(m_dWidth), 0));
    painter->drawLine(QPointF(0, 0), QPointF(0, -16));

    m_dtCentre = TimeAt(0);
    const qint64 c = m_dtCentre.toSecsSinceEpoch();
    const int step = TickStep(m_nSpan);
    const int labelEvery = LabelInterval(m_nSpan);
    const qint64 playFrom = m_dtPlayedFrom.isValid() ? m_dtPlayedFrom.toSecsSinceEpoch() : 0;
    const qint64 playTo = m_dtPlayedTo.isValid() ? m_dtPlayedTo.toSecsSinceEpoch() : 0;
    const bool played = m_dtPlayedFrom.isValid() && m_dtPlayedTo.isValid();
    // Starts at the left edge, half a span before the centre, and moves on to the first tick.
    // SecondsToTick gives 0 on a tick, so a tick exactly on the left edge is kept, while the loop
    // leaves out one on the right edge.
    qint64 t = c - m_nSpan / 2;
    t += SecondsToTick(t, step);
    for (; t < c + m_nSpan / 2; t += step) {
        // A width of 600 and a span of 60 give 10 pixels per second, so a tick 5 seconds after the
        // centre lies at x 50.
        const double x = double(t - c) * pps;
        const QRectF cell(x, 0, step * pps, 4);
        // HasRecordIn includes both ends, so the range stops one second short of the next tick; a
        // section starting there must not colour this cell.
        if (HasRecordIn(int32_t(t), int32_t(t + step - 1)))
            painter->fillRect(cell, QColor(255, 0, 255, 130));
        if (played) {
            // One played second turns the whole cell green. Seconds outside the played range are
            // passed one by one, so with a step of 10 and a range starting at t + 7 the eighth
            // second still finds it. playTo itself does not count.
            for (qint64 s = t; s < t + step;) {
                if (s >= playFrom && s < playTo) {
                    if (cell.intersects(frame)) {
                        painter->fillRect(cell, QColor(0, 255, 0));
                        break;
                    }
                    s += std::max(1, step / 2);
                } else {
                    ++s;
                }
            }
        }
        const double tickX = std::trunc(x);
        painter->drawLine(QPointF(tickX, 0), QPointF(tickX, -4));
        if (WallSecond(t) % labelEvery == 0) {
            painter->drawLine(QPointF(tickX, 0), QPointF(tickX, -8));
            const QString label = TickLabel(m_nSpan, t);
            const int tw = metrics.horizontalAdvance(label);
            painter->drawText(QPointF(std::trunc(x - tw / 2), th + 4), label);
        }
    }

    const QLocale english(QLocale::English);
    const QString centre = english.toString(m_dtCentre, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    painter->save();
    painter->setPen(Qt::blue);
    painter->drawText(QPointF(-(metrics.horizontalAdvance(centre) / 2), -18), centre);
    painter->restore();

    if (m_bHovering && !m_bDragging) {
        const double hx = m_ptHover.x();
        const QString text = english.toString(TimeAt(hx), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const int tw = metrics.horizontalAdvance(text);
        painter->drawLine(QPointF(std::trunc(hx), 0), QPointF(std::trunc(hx), -16));
        double left = hx - tw / 2;
        // Keeps the text inside the frame: at width 600, a text 120 wide hovered at x 280 would
        // end at 340, so it starts at 300 - 120 - 2 = 178.
        if (hx + tw / 2 > m_dWidth / 2)
            left = m_dWidth / 2 - tw - 2;
        else if (hx - tw / 2 < -m_dWidth / 2)
            left = 2 - m_dWidth / 2;
        painter->save();
        painter->setPen(Qt::magenta);
        painter->drawText(QPointF(std::trunc(left), -18), text);
        painter->restore();
    }
}

// The page gets the day before it is asked to play. m_bDragging is still true during SelectDay and
// already false when OnTestPlaySlot runs, and the drag distances are back to zero by then.
void QRecordScales::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    // The centre as the last move left it: a release may come before the paint that would bring
    // it up to date, and replay starts at the centre.
    const QDateTime t = TimeAt(0);
    m_dtCentre = t;
    if (m_pPage)
        m_pPage->SelectDay(t);
    m_ptDragDelta = QPointF(0, 0);
    m_ptLastDragDelta = QPointF(0, 0);
    update();
    m_bDragging = false;
    qDebug() << "QRecordScales::mouseReleaseEvent";
    if (m_pPage)
        m_pPage->OnTestPlaySlot();
}

void QRecordScales::PreviewOnPage(const QDateTime& t)
{
    if (m_pPage)
        m_pPage->SeekToTime(t);
}
