/*
 * Turns left-button presses, moves and releases into a drag of the button itself. A press records
 * the grab point, moves shift the button, and the release signals a copy of the record carrying
 * the new position. Whether m_pZoneInfo is set decides which record and which signals are used.
 */
#include "CLogicButton.h"

#include <QMetaMethod>
#include <QMouseEvent>

CLogicButton::CLogicButton(PRE_POINT* lpPrePoint, QWidget* parent) : QPushButton(parent), m_pPrePoint(lpPrePoint) {}

CLogicButton::CLogicButton(QModelIndex index, RELATEIPC* lpLogicZoneInfo, QWidget* parent)
    : QPushButton(parent), m_pZoneInfo(lpLogicZoneInfo), m_index(index) {}

QPoint CLogicButton::KeepInside(QPoint pos, QSize size, QSize parentSize) {
    if (pos.x() < 0)
        pos.setX(0);
    if (pos.y() < 0)
        pos.setY(0);
    // In a parent 100 wide, a marker 30 wide at x 90 would reach 120, so x becomes 70; a marker
    // 120 wide ends at -20.
    if (pos.x() + size.width() > parentSize.width())
        pos.setX(parentSize.width() - size.width());
    if (pos.y() + size.height() > parentSize.height())
        pos.setY(parentSize.height() - size.height());
    return pos;
}

void CLogicButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bPressed = true;
        m_ptGrab = event->position().toPoint();
    }
    QPushButton::mousePressEvent(event);
}

// Subtracting the grab point keeps the grabbed spot under the cursor; without it the top-left
// corner would jump there.
void CLogicButton::mouseMoveEvent(QMouseEvent* event) {
    // The parent clips the marker; it may be dragged partly or wholly out of the parent's area.
    if (m_bPressed && (event->buttons() & Qt::LeftButton))
        move(mapToParent(event->position().toPoint()) - m_ptGrab);
    QPushButton::mouseMoveEvent(event);
}

void CLogicButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool drop = event->button() == Qt::LeftButton && m_bPressed;
    QPushButton::mouseReleaseEvent(event);
    if (!drop)
        return;
    m_bPressed = false;
    // A zone is reported where it was dropped, even outside the parent; only a preset point is
    // pulled back inside.
    if (m_pZoneInfo) {
        auto* copy = new RELATEIPC(*m_pZoneInfo);
        copy->nPosX = x();
        copy->nPosY = y();
        if (parentWidget())
            parentWidget()->update();
        // The receiver owns the copy; with none it would be lost.
        if (isSignalConnected(QMetaMethod::fromSignal(&CLogicButton::OperateLogicZoneInfoSignal)))
            emit OperateLogicZoneInfoSignal(m_index, copy);
        else
            delete copy;
        return;
    }
    // With no source record the receiver still gets a new one, with just x and y filled in here.
    auto* copy = new PRE_POINT();
    if (m_pPrePoint)
        *copy = *m_pPrePoint;
    if (parentWidget())
        move(KeepInside(pos(), size(), parentWidget()->size()));
    copy->x = x();
    copy->y = y();
    if (parentWidget())
        parentWidget()->update();
    if (isSignalConnected(QMetaMethod::fromSignal(&CLogicButton::MovePrePointSignal)))
        emit MovePrePointSignal(copy);
    else
        delete copy;
}

void CLogicButton::mouseDoubleClickEvent(QMouseEvent*) {
    if (m_pZoneInfo)
        emit OnMouseDoubleClickEventSignal(m_pZoneInfo);
    else
        emit OnMouseDbClickEventSignal(m_pPrePoint);
}
