#pragma once
#include <QFrame>

class QPainter;
class Ui_AlarmStatusWidget;

// The alarm gauge of the main window: the unread count and the count of the day, a pointer whose
// angle follows the unread count, and the buttons "实时警情" and "全部警情". The counters are the
// texts of two labels; the main window pushes every change into them.
class AlarmStatusWidget : public QFrame
{
    Q_OBJECT
public:
    explicit AlarmStatusWidget(QWidget* parent = nullptr);
    ~AlarmStatusWidget() override;

    // +1 unread and +1 of the day for a new alarm; -1 unread (not below 0) for one marked read.
    void UpdateAlarmCount(bool newAlarm);
    void SetUnreadCount(int count);
    void SetTodayCount(int count);
    void ResetTodayCount();
    // Fixes the panel and its lower block to the primary screen; called once after login.
    void AdjustSizeToScreen();

    // Pointer angle in degrees for an unread count: 42 at 0 through 318 at 100 and above.
    static int PointerAngle(int unreadCount);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void OnQueryRealTimeMsgSlot();
    void OnQueryHistoryMsgSlot();

private:
    void DrawPointer(QPainter* painter, int angle, int width, int height, const QColor& color, int x, int y);

    Ui_AlarmStatusWidget* ui;
};
