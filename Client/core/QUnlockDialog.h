#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTitleBarButton;

// Asks for the login password while the client is locked.
class QUnlockDialog : public QDialog {
    Q_OBJECT
public:
    explicit QUnlockDialog(QWidget* parent = nullptr);

    QWidget* m_pWidgetTitle = nullptr;
    QLabel* label_4 = nullptr;
    QTitleBarButton* m_pBtnClose = nullptr;
    QWidget* widget_3 = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* m_pLePwd = nullptr;
    QWidget* m_pNodeWidget = nullptr;
    QLabel* label = nullptr;
    QPushButton* pushButton_2 = nullptr;

signals:
    void OkSignal();
    void QuitSignal(QObject* object);
    void QuitSignal();

public slots:
    void OnUnlockScreenSlot();
    void OnEditingFinishedSlot();
    void OnCloseSlot();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    // Ends the dialog without unlocking: QuitSignal once, and only when the password did not match.
    void GiveUp();

    // OkSignal or QuitSignal was emitted: the owner's wait is over.
    bool m_bEnded = false;
};
