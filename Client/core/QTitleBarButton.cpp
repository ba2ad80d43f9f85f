/*
 * Passes the parent through; all behaviour is QPushButton's own.
 */
#include "QTitleBarButton.h"

QTitleBarButton::QTitleBarButton(QWidget* parent) : QPushButton(parent) {}
