/*
 * Offers a prompt that its owner drives from outside: the owner waits for one of two signals and
 * sets the visible state through the public methods.
 */
#pragma once
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;

// The WeChat check-code prompt laid over the login dialog when the platform asks for a second
// factor (login result 98).
class QCheckCodeWidget : public QWidget {
    Q_OBJECT
public:
    explicit QCheckCodeWidget(QWidget* parent = nullptr);

    QString GetValue() const;
    void SetValue(const QString& value);
    void SetPlaceholder(const QString& text);
    void SetInputEnabled(bool enabled);
    void ShowBusy(const QString& text);
    void ShowNote(const QString& text);
    void ResetInput(const QString& placeholder);

    // Filled by setupUi and owned through Qt's parent chain, so callers must not delete them.
    QFrame* m_pBodyFrame = nullptr;
    QLabel* m_pLaTitle = nullptr;
    QLineEdit* m_pLeValue = nullptr;
    QWidget* widget_4 = nullptr;
    QLabel* m_pGif = nullptr;
    QLabel* m_pLabelNoteMsg = nullptr;
    QWidget* widget = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
    QPushButton* pushButton = nullptr;

signals:
    // Carries no text; the receiver fetches it with GetValue.
    void OkSignal();
    void CancelSignal();

public slots:
    void OnUpdateSlot();
    void OnCancelSlot();

private:
    void setupUi();
    void retranslateUi();

    // Set in the constructor's initializer list and parented to the widget.
    QMovie* m_pMovie;
};
