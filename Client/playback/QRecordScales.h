#pragma once
#include <QDateTime>
#include <QGraphicsItem>
#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>

class PlayBackPage;

// One recorded section of a day: seconds since 1970-01-01 00:00 UTC, the end not included.
struct RecordSection {
    uint32_t start = 0;
    uint32_t end = 0;
};

// The day time ruler of a play-back page: a window of time around a centre line, with the recorded
// sections in magenta, the stretch already replayed in green, ticks with labels, the time under the
// centre and, while hovered, the time under the mouse. Dragging scrolls through time; the wheel
// over its view zooms between four spans. Scrolling, date changes and zooming all move one pixel
// offset from a base time that never changes, so they can be mixed freely.
//
// The operator program and the local player share this item; each builds its own drawing, its own
// end of a drag and its own call to the page while dragging (QRecordScalesDrawing.cpp beside each
// program's page). GUI thread.
class QRecordScales : public QGraphicsItem
{
public:
    static constexpr int kSpans[4] = {60, 3600, 43200, 86400};

    QRecordScales(double width, double height, PlayBackPage* page);
    ~QRecordScales() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Appends a copy; no repaint.
    void AddSegment(const RecordSection& section);
    // Forgets every section and the played range, and repaints.
    void ClearSegments();
    // Forgets the played range; no repaint.
    void ClearPlayRange();
    // b == 0: whether a section holds the second a (start <= a < end). Otherwise whether a section
    // meets the range a..b, both ends included.
    bool HasRecordIn(int32_t a, int32_t b) const;
    // Whether a section holds the second (start <= second < end).
    bool ContainsSecond(uint32_t second) const;
    // The played range in milliseconds since 1970-01-01 00:00 UTC; 0 while unset.
    double PlayRangeStart() const;
    double PlayRangeEnd() const;
    // Scrolls so that t lies under the centre line.
    void SetCurrentTime(const QDateTime& t);
    // Moves to the same time of day on date.
    void SetDate(const QDate& date);
    // delta > 0 narrows the span one step (86400, 43200, 3600, 60), delta <= 0 widens it; the time
    // under the centre stays.
    void Zoom(int delta);

    // Seconds between two ticks and between two labelled ticks for a span.
    static int TickStep(int span);
    static int LabelInterval(int span);
    // The label of the tick at second (since 1970 UTC) for a span, read on the machine's wall clock.
    static QString TickLabel(int span, qint64 second);
    // The machine's wall clock at second (since 1970 UTC), counted as seconds since its own 1970:
    // second plus the zone's offset at that instant, daylight saving included. Ticks and labels
    // stand on its whole minutes and hours, as the centre and hover times do.
    static qint64 WallSecond(qint64 second);
    // The seconds from second to the next second at which a tick every step falls; 0 on a tick.
    static qint64 SecondsToTick(qint64 second, int step);
    // Fits the ruler to its view; repaints.
    void SetSize(double width, double height);
    // The time at item x: base time plus trunc((x - offset) / pps) seconds.
    QDateTime TimeAt(double x) const;

    double m_dWidth;
    double m_dHeight;
    QDateTime m_dtCentre;     // the time under the centre line, brought up to date by every paint
    bool m_bDragging = false;  // pressed on the ruler and not yet released
    QDateTime m_dtPlayedFrom;  // first replay time reported; null while unset
    QDateTime m_dtPlayedTo;    // latest replay time reported; null while unset
    QPointF m_ptPress;
    QPointF m_ptDragDelta;      // press position minus pointer, as of the last move
    QPointF m_ptLastDragDelta;  // the same as of the move before
    QPointF m_ptHover;
    QDateTime m_dtBase;  // today 00:00:00 when built; offset 0 stands for it
    double m_dOffset = 0;  // pixels
    bool m_bHovering = false;
    int m_nSpan = 60;  // seconds across the width
    QList<RecordSection> m_listSections;
    PlayBackPage* m_pPage;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    double PixelsPerSecond() const { return m_dWidth / m_nSpan; }
    // The page's preview of the time under the centre while the ruler is dragged.
    void PreviewOnPage(const QDateTime& t);
};
