#pragma once
#include <QWidget>

class QAlarmMsgWidget;
class QOptResultWidget;
class Ui_MsgWidget;

// The message panel of the main window: the live alarm list and the operation-result list on a
// page stack, with a bar of four buttons (close, switch screen, "报警", "操作") on its left edge.
// The main window shows, hides, animates and moves it.
class MsgWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MsgWidget(QWidget* parent = nullptr);
    ~MsgWidget() override;

    QAlarmMsgWidget* AlarmMsgWidget() const;
    QOptResultWidget* OptResultWidget() const;

signals:
    void SwitchScreenMsgListSignal();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OnChangeLogPage();
    void SwitchScreenMsgListSlot();

private:
    Ui_MsgWidget* ui;
};
