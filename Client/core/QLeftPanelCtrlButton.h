#pragma once
#include <QPushButton>

// Left-panel button that ignores mouse presses.
class QLeftPanelCtrlButton : public QPushButton {
    Q_OBJECT
public:
    explicit QLeftPanelCtrlButton(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
