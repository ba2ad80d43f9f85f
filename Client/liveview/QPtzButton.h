#pragma once
#include <QPushButton>

class QMouseEvent;

// A direction button of the main window's PTZ pad: press and release are announced before the
// button handles them, so the pad can start a motion on press and stop it on release.
class QPtzButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QPtzButton(QWidget* parent = nullptr);

signals:
    void MousePressEventSignal(QMouseEvent* event);
    void MouseReleaseEventSignal(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
