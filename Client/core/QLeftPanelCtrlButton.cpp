/*
 * Swallows mouse presses in an empty handler, so a mouse click never emits clicked().
 */
#include "QLeftPanelCtrlButton.h"

QLeftPanelCtrlButton::QLeftPanelCtrlButton(QWidget* parent) : QPushButton(parent) {
    setObjectName("QLeftPanelCtrlButton");
    resize(400, 300);
    setWindowTitle(tr("QLeftPanelCtrlButton"));
}

void QLeftPanelCtrlButton::mousePressEvent(QMouseEvent*) {}
