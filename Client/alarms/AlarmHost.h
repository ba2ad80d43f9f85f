#pragma once
#include <QModelIndex>
#include <QRect>
#include <QString>

#include <cstdint>

class CtreeitemData;
class QAlarmMsgWidget;
class QOptResultWidget;
class QQueryLogWidget;
class QWidget;
class TreeItem;

// What the alarm pages need of the main window that the tree host does not offer. The main
// window installs its own host with SetAlarmHost; until then a default host answers from the
// main-window link (closing flag, the window) and does nothing else. GUI thread only.
class AlarmHost {
public:
    virtual ~AlarmHost();

    // The main window: parent of the live list's dialogs and of the log page's message boxes.
    virtual QWidget* MainWindow();
    // The main window's close-all has begun: no alarm is listed any more.
    virtual bool IsClosing();
    // Brings the main window to the front over every other window.
    virtual void ShowOnTop();
    // The alarm map: every marker away, centred on an alarm, one alarm's marker away.
    virtual void RemoveMapOverlay();
    virtual void SetMapCenter(const QString& deviceId, const char* alarmRecord, double longitude, double latitude,
                              int zoom);
    virtual void RemoveAlarmMarker(const QString& deviceId, const char* alarmRecord);
    // Marks an alarm read (row and index name its row in a live or log list, payload its data).
    virtual void SetAlarmInfoReaded(const QString& alarmKey, TreeItem* row, const QModelIndex& index,
                                    CtreeitemData* payload, bool liveRow);
    // Name of the main tree's row with that numeric id, else of its first top-level row.
    virtual QString GetDeviceName(int id);
    virtual QString CurrentAlias();
    virtual void SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                               const QString& text4);
    virtual void SetUnreadAlarmCount(int count);
    // The operation-result list; null while there is none.
    virtual QOptResultWidget* OptResultWidget();
    virtual QAlarmMsgWidget* AlarmMsgWidget();
    virtual QQueryLogWidget* QueryLogWidget();
    // Where the pick-up dialogs are centred: the primary screen while the message panel is docked
    // in the main window, the panel's own screen once it was moved there.
    virtual QRect PickupDialogScreen();
    // The switch-control dialog of the parameter library for a device (id, device kind word);
    // returns when it closes.
    virtual void OpenSwitchControl(const QString& deviceId, uint32_t deviceKind);
};

AlarmHost& alarmHost();
// The host stays owned by the caller; null restores the default host.
void SetAlarmHost(AlarmHost* host);
