/*
 * Declares the dialog whose texts are set with SetMessage before exec(); the child widgets are
 * public, so a caller can also adjust a label or button directly.
 */
#pragma once
#include "FramelessWindow.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTitleBarButton;

// The frameless confirmation box: exec() returns 1 only when "确定" was pressed.
class QMessageBoxEx : public QDialog {
    Q_OBJECT
public:
    explicit QMessageBoxEx(QWidget* parent = nullptr);
    ~QMessageBoxEx() override;

    // An empty title keeps "提示".
    void SetMessage(const QString& text, const QString& title = QString());

    // Created in setupUi and deleted by Qt together with the dialog; callers must not delete them.
    QWidget* m_pWidgetTitle = nullptr;
    QLabel* m_pLableTitle = nullptr;
    QTitleBarButton* m_pBtnClose = nullptr;
    QLabel* label_2 = nullptr;
    QPushButton* m_pBtnOk = nullptr;
    QPushButton* m_pBtnCancel = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    FramelessWindow::ClampedDrag m_drag;
};
