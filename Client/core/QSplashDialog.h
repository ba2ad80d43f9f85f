#pragma once
#include <QDialog>
#include <QPixmap>

class QLabel;

// The loading picture with a progress text between a successful login and the loaded lists.
class QSplashDialog : public QDialog {
    Q_OBJECT
public:
    explicit QSplashDialog(QWidget* parent = nullptr);

    QLabel* label = nullptr;

public slots:
    void SetMsgSlot(QString strText);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();

    QPixmap m_background;
};
