#pragma once
#include "AlarmHost.h"

class MainWidget;

// Joins the alarm pages (the live alarm list, its pick-up dialogs and the log page) to the main
// window: the window, its maps, its operation list, the read marks and the alarm counters, for
// as long as the window lives.
class AlarmPageLink : public AlarmHost {
public:
    explicit AlarmPageLink(MainWidget* window);
    ~AlarmPageLink() override;

    QWidget* MainWindow() override;
    bool IsClosing() override;
    void ShowOnTop() override;
    void RemoveMapOverlay() override;
    void SetMapCenter(const QString& deviceId, const char* alarmRecord, double longitude, double latitude,
                      int zoom) override;
    void RemoveAlarmMarker(const QString& deviceId, const char* alarmRecord) override;
    void SetAlarmInfoReaded(const QString& alarmKey, TreeItem* row, const QModelIndex& index,
                            CtreeitemData* payload, bool liveRow) override;
    QString GetDeviceName(int id) override;
    QString CurrentAlias() override;
    void SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                       const QString& text4) override;
    void SetUnreadAlarmCount(int count) override;
    QOptResultWidget* OptResultWidget() override;
    QAlarmMsgWidget* AlarmMsgWidget() override;
    QQueryLogWidget* QueryLogWidget() override;
    QRect PickupDialogScreen() override;

private:
    MainWidget* m_pWindow;
};
