#pragma once
#include <QPushButton>

// Title-bar button of the frameless windows; a type of its own for the style sheet.
class QTitleBarButton : public QPushButton {
    Q_OBJECT
public:
    explicit QTitleBarButton(QWidget* parent = nullptr);
};
