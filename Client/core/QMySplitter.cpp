/*
 * Passes orientation and parent straight to QSplitter and adds no behaviour.
 */
#include "QMySplitter.h"

QMySplitter::QMySplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}
