/*
 * Draws a check box into one header section and toggles it on a click. Painting and clicking are
 * linked through m_rectCheckBox: paintSection records where the box was drawn, and mousePressEvent
 * tests the click against it, so no click hits the box before the first paint.
 */
#include "QCheckBoxHeader.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

QCheckBoxHeader::QCheckBoxHeader(Qt::Orientation orientation, QWidget* parent, int checkColumn)
    : QHeaderView(orientation, parent), m_nCheckColumn(checkColumn) {}

void QCheckBoxHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    // Undoes painter changes of the base class before the box is drawn.
    painter->restore();
    if (logicalIndex != m_nCheckColumn) return;

    const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString()
                                 : QString();
    const int textWidth = QLabel().fontMetrics().horizontalAdvance(text);
    // A section at x 100 and 30 high with a 40-pixel title gets its box at (145, 5).
    m_rectCheckBox = QRect(rect.left() + textWidth + 5, rect.height() / 2 - 10, 20, 20);

    QStyleOptionButton option;
    option.rect = m_rectCheckBox;
    option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Off;
    if (m_bChecked) option.state |= QStyle::State_On;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter);
}

void QCheckBoxHeader::mousePressEvent(QMouseEvent* event) {
    const int logicalIndex = logicalIndexAt(orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y());
    if (logicalIndex == m_nCheckColumn && m_rectCheckBox.contains(event->pos())) {
        m_bChecked = !m_bChecked;
        viewport()->update();
        emit checkBoxClicked(m_bChecked);
        // Skipping the base class keeps this click from also pressing the section.
        return;
    }
    QHeaderView::mousePressEvent(event);
}
