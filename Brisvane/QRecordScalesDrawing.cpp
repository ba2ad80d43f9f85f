// The player's own parts of the time ruler: its drawing, the end of a drag (the page loads the day
// reached, without starting replay) and the preview while dragging.
#include "QRecordScales.h"

#include "PlayBackPage.h"

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

QString TwoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

// Only these exact spans have their own form. At 08:05:30 local time, 86400 gives "08", 43200
// "08时", 3600 "08时:05分", and any other span "05分:30秒".
QString QRecordScales::TickLabel(int span, qint64 second)
{
    const QTime wall = QDateTime::fromSecsSinceEpoch(second).time();
    const int hour = wall.hour();
    const int minutes = wall.minute();
    const int seconds = wall.second();
    switch (span) {
    case 86400:
        return QCoreApplication::translate("QObject", "%1").arg(TwoDigits(hour));
    case 43200:
        return QCoreApplication::translate("QObject", "%1时").arg(TwoDigits(hour));
    case 3600:
        return QCoreApplication::translate("QObject", "%1时:%2分").arg(TwoDigits(hour), TwoDigits(minutes));
    default:
        return QCoreApplication::translate("QObject", "%1分:%2秒").arg(TwoDigits(minutes), TwoDigits(seconds));
    }
}

// Draws around an origin in the middle of the item: x = 0 is the centre time, with ticks and
// labels below the line and the time texts above it.
void QRecordScales::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double pps = PixelsPerSecond();
    const QRectF outline(-m_dWidth / 2, -m_dHeight / 2, m_dWidth, m_dHeight);
    painter->drawRect(outline);
    const QFontMetrics metrics = painter->fontMetrics();
    const int fh = metrics.ascent() + metrics.descent();
    painter->drawLine(QPointF(std::trunc(-m_dWidth / 2), 0), QPointF(std::trunc(m_dWidth), 0));
    painter->drawLine(QPointF(0, 0), QPointF(0, -16));

    // Painting also brings the stored centre up to date, which the page reads when it starts a
    // replay.
    m_dtCentre = TimeAt(0);
    const qint64 c = m_dtCentre.toMSecsSinceEpoch() / 1000;
    const int step = TickStep(m_nSpan);
    const int major = LabelInterval(m_nSpan);
    // A missing time becomes 0. Until both ends are known the range is therefore empty and no
    // played band appears.
    const qint64 playedFrom = m_dtPlayedFrom.isValid() ? m_dtPlayedFrom.toMSecsSinceEpoch() / 1000 : 0;
    const qint64 playedTo = m_dtPlayedTo.isValid() ? m_dtPlayedTo.toMSecsSinceEpoch() / 1000 : 0;
    for (qint64 s = c - m_nSpan / 2; s < c + m_nSpan / 2; ++s) {
        // Jumps from tick to tick instead of testing each second: with 25 seconds to go, s grows
        // by 24 here and by 1 in the loop header.
        if (const qint64 toTick = SecondsToTick(s, step); toTick != 0) {
            s += toTick - 1;  // the loop's ++ lands on the tick
            continue;
        }
        const double x = pps * double(s - c);
        const QRectF band(x, 0, step * pps, 4);
        // One recorded second is enough to colour the whole band up to the next tick, so short
        // recordings stay visible at wide spans.
        for (int i = 0; i < step; ++i) {
            if (ContainsSecond(uint32_t(s + i))) {
                painter->save();
                painter->setBrush(QColor(255, 0, 255, 130));
                painter->drawRect(band);
                painter->restore();
                break;
            }
        }
        // Drawn after the recording colour and so on top of it, but only for bands that fit wholly
        // inside the outline.
        if (outline.contains(band)) {
            for (int i = 0; i < step; ++i) {
                if (playedFrom <= s + i && s + i < playedTo) {
                    painter->save();
                    painter->setBrush(QColor(0, 255, 0, 255));
                    painter->drawRect(band);
                    painter->restore();
                    break;
                }
            }
        }
        const double tickX = std::trunc(x);
        painter->drawLine(QPointF(tickX, 0), QPointF(tickX, -4));
        // Counted in wall-clock seconds rather than epoch seconds, so labels fall on round local
        // times.
        if (WallSecond(s) % major == 0) {
            painter->drawLine(QPointF(tickX, 0), QPointF(tickX, -8));
            const QString label = TickLabel(m_nSpan, s);
            painter->drawText(QPointF(std::trunc(x - metrics.horizontalAdvance(label) / 2), fh + 4), label);
        }
    }

    const QString centre = m_dtCentre.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    painter->save();
    painter->setPen(Qt::blue);
    painter->drawText(QPointF(-(metrics.horizontalAdvance(centre) / 2), -18), centre);
    painter->restore();

    if (m_bHovering && !m_bDragging) {
        const double hx = m_ptHover.x();
        const QString text = TimeAt(hx).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const int tw = metrics.horizontalAdvance(text);
        painter->drawLine(QPointF(std::trunc(hx), 0), QPointF(std::trunc(hx), -16));
        // Centres the text on the mouse but keeps it inside the ruler. With a width of 800 and a
        // text of 120, a mouse at 380 would need 440, beyond 400, so the text starts at 278; at
        // -380 it starts at -398.
        double left;
        if (hx + tw / 2.0 > m_dWidth / 2)
            left = m_dWidth / 2 - tw - 2;
        else if (tw / 2 - m_dWidth / 2 > hx)
            left = 2 - m_dWidth / 2;
        else
            left = hx - tw / 2.0;
        painter->save();
        painter->setPen(Qt::magenta);
        painter->drawText(QPointF(std::trunc(left), -18), text);
        painter->restore();
    }
}

void QRecordScales::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    // The centre as the last move left it: a release may come before the paint that would bring
    // it up to date, and the page decides its play button by the centre.
    const QDateTime t = TimeAt(0);
    m_dtCentre = t;
    // The page decides on its play button inside this call, so the centre has to be stored before
    // it.
    if (m_pPage)
        m_pPage->ReloadDay(t);
    m_ptDragDelta = QPointF(0, 0);
    m_ptLastDragDelta = QPointF(0, 0);
    update();
    // update() only schedules a paint, so that paint already finds the drag ended and can show the
    // hover time again.
    m_bDragging = false;
}

// Does nothing for a ruler without a page; the page itself ignores times outside the played
// stretch.
void QRecordScales::PreviewOnPage(const QDateTime& t)
{
    if (m_pPage)
        m_pPage->ScrubPreview(t);
}
