#pragma once
#include <QSplitter>

// The main window's three-panel splitter; a type of its own so the style sheet can select it.
class QMySplitter : public QSplitter {
    Q_OBJECT
public:
    QMySplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
};
