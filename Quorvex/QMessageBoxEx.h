#pragma once
#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;

// The updater's frameless confirmation box: exec() returns 1 only when "确定" was pressed, 0 after
// "取消" or the close button. The message sits in "widget_note", which the style sheet addresses.
class QMessageBoxEx : public QDialog {
    Q_OBJECT
public:
    explicit QMessageBoxEx(QWidget* parent = nullptr);

    // An empty title keeps "提示".
    void SetMessage(const QString& text, const QString& title = QString());

    QWidget* m_pWidgetTitle = nullptr;
    QLabel* m_pLableTitle = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    QLabel* label_2 = nullptr;
    QPushButton* m_pBtnOk = nullptr;
    QPushButton* m_pBtnCancel = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    bool m_bDragging = false;
    QPoint m_pressOffset;
};
