#pragma once
#include <QPushButton>

// A push button that tells when the mouse goes down on it and when it comes up, before its own
// handling of either, so a holder can repeat an action while it stays pressed (and the clicked()
// of a click still comes after the release).
class QPushButtonEx : public QPushButton
{
    Q_OBJECT
public:
    explicit QPushButtonEx(QWidget* parent = nullptr);

    bool IsPressed() const { return m_bPressed; }

signals:
    void MousePressEventSignal(bool IsPressed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_bPressed = false;
};
