#pragma once
#include <QString>
#include <QWidget>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CAlarmMsgData;
class MapBrowser;
class QTimer;
class Ui_QDevMapWidget;

// Page 2 of the main window: the alarm map (a marker per alarm) and the device distribution map
// (the positions of the operator's devices), each a local page in a browser, with a switch bar
// and a search bar. The pages call back through CallFromJsSlot; every program-to-page call goes
// through RunJavaScript. GUI thread only, but for the position callback.
class QDevMapWidget : public QWidget {
    Q_OBJECT
public:
    explicit QDevMapWidget(QWidget* parent = nullptr);
    ~QDevMapWidget() override;

    // 0 alarm map, 1 device distribution map.
    void SetCurrentMap(int index);
    static void RunJavaScript(MapBrowser* browser, const QString& script);
    void LoadAlarmMap();
    // Loads the device distribution map and asks for the positions; only the first call acts.
    void LoadDevMap();
    void FocusCurrentMap();
    void CloseMaps();

    void AddAlarmMarker(CAlarmMsgData* alarm);
    void RemoveAlarmMarker(QString deviceId, const char* alarmRecord);
    void RemoveOverlay();
    void SetMapCenter(QString deviceId, const char* alarmRecord, double longitude, double latitude, int zoom);
    void ReloadDevMap();
    void LocateDevice(QString deviceId);

    MapBrowser* AlarmMap() const;
    MapBrowser* DeviceMap() const;

    Ui_QDevMapWidget* ui;
    // Entries "[lon,lat,1,'id','name']," of the devices received so far, and their number.
    QString m_strDevPos;
    int m_nDevPosCount = 0;
    QTimer* m_pMarkerTimer = nullptr;

signals:
    void GetDevPosCallbackSignal(int nResult, GETDEVPOSINFO* pGetDevPosInfo, void* pUserData);

public slots:
    void CallFromJsSlot(const QString& address, bool* cancel);
    void OnChangePageSlot();
    void OnChgFilterSlot(bool checked);
    void OnRefreshDevPosSlot();
    void OnGotoPositionSlot();
    void GetDevPosCallbackSlot(int nResult, GETDEVPOSINFO* pGetDevPosInfo, void* pData);
    void InsertMarkerSlot();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static void CALLBACK GetDevPosCallback(int result, _GETDEVPOSINFO* data, void* user);
    MapBrowser* CurrentBrowser() const;
    bool m_bMarkerTimerMade = false;
};

// The map page of the running program; null before it is built and after it is gone.
extern QDevMapWidget* g_pDevMapWidget;
