#pragma once
#include <QWidget>

class QPushButton;

// Thin strip beside the device tree with a button that hides or shows it.
class QCoolSpliterWidget : public QWidget {
    Q_OBJECT
public:
    explicit QCoolSpliterWidget(QWidget* parent = nullptr);

    bool IsPanelShown() const { return m_bShown; }

    QPushButton* m_pBtnSpliter = nullptr;

signals:
    void ShowLeftPanelSignal(int nIndex, bool bShow);

public slots:
    void OnHideSlot();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    bool m_bShown = true;
    bool m_bUnused = true;
};
