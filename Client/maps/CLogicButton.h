#pragma once
#include <QModelIndex>
#include <QPoint>
#include <QPushButton>

#include "Ostrel/OstrelRecords.h"
#include "PrePoint.h"

// A marker the operator drags over a picture: a zone of a logic area (its _RELATEIPC record) or a
// fisheye preset point (its PRE_POINT). It saves nothing: when a drag ends it hands its owner a new
// copy of its record at the new place, which the owner then owns; a double-click hands over the
// record itself. It never owns its record. The marker follows the mouse while the left button is
// held.
class CLogicButton : public QPushButton {
    Q_OBJECT
public:
    CLogicButton(PRE_POINT* lpPrePoint, QWidget* parent);
    CLogicButton(QModelIndex index, RELATEIPC* lpLogicZoneInfo, QWidget* parent);

    PRE_POINT* m_pPrePoint = nullptr;
    RELATEIPC* m_pZoneInfo = nullptr;
    bool m_bPressed = false;
    QModelIndex m_index;

    // Where a preset-point marker of size at pos ends inside a parent of parentSize: left and top
    // edges to 0, then right and bottom edges flush with the parent, each step on the last one's
    // result (a marker larger than its parent may end at a negative position).
    static QPoint KeepInside(QPoint pos, QSize size, QSize parentSize);

signals:
    bool OperateLogicZoneInfoSignal(QModelIndex index, RELATEIPC* lpLogicZoneInfo);
    bool MovePrePointSignal(PRE_POINT* lpPrePoint);
    void OnMouseDoubleClickEventSignal(RELATEIPC* pData);
    void OnMouseDbClickEventSignal(PRE_POINT* pData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint m_ptGrab;  // where the marker was grabbed, in its own coordinates
};
