#pragma once
#include <QDialog>

class Ui_HelpWidget;

// The help panel: a short introduction and nine task buttons, each of which hides the panel and
// starts the guided tour of its administration task. It also keeps the task and step of the tour
// that runs (both 0 when none does).
class HelpWidget : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWidget(QWidget* parent = nullptr);
    ~HelpWidget() override;

    int m_nTask = 0;
    int m_nStep = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void OnAddDevSlot();
    void OnUnDistributionDevSlot();
    void OnModyfyDevInfoSlot();
    void OnBindDevSlot();
    void OnUnBindDevSlot();
    void OnDelDevSlot();
    void OnAddUserSlot();
    void OnModyfyUserSlot();
    void OnDelUserSlot();

private:
    void StartTour(int task);

    Ui_HelpWidget* ui;
};
