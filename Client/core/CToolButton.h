#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

// Square navigation button with its caption under the icon. The buttons of all pages but 12, 13
// and 14 form one exclusive group; the checked one has a white caption.
class CToolButton : public QWidget {
    Q_OBJECT
public:
    explicit CToolButton(QWidget* parent = nullptr);
    ~CToolButton() override;

    void SetButtonInfo(const QString& text, int page);
    QPushButton* GetButton() const { return pushButton; }
    void SetChecked(bool checked);

    QLabel* Caption() const { return m_pCaption; }
    int Page() const { return m_nPage; }

signals:
    void ChangePageSignal(int nType);

private:
    void setupUi();
    static void OnGroupButtonClicked(QPushButton* button);

    QPushButton* pushButton = nullptr;
    QLabel* m_pCaption = nullptr;
    int m_nPage = 0;
};
