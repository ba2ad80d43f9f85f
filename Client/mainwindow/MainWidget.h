#pragma once
#include "DeviceStatusTable.h"
#include "GuideTour.h"
#include "liveview/LiveViewHost.h"
#include "MainWindowLink.h"
#include "PanelHost.h"
#include "TreeHost.h"

#include "Ostrel/OstrelCallbacks.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPersistentModelIndex>
#include <QMutex>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class AccountPageLink;
class AlarmPageLink;
class BatchDeviceDeletion;
class DeviceAdminPageLink;
class CNormalSendBuffer;
class CTreeItemAccountData;
class CtreeitemData;
class DesktopLockPause;
class DeviceListLoader;
class HelpWidget;
class MsgWidget;
class OutsideModules;
class PlayBackPage;
class PlayerHandoff;
class TreePageActions;
class ProcessOfflineDevThread;
class TreeItem;
class QAlarmMsgWidget;
class QQueryLogWidget;
class QAbstractButton;
class QButtonGroup;
class QDevTreeView;
class QDevMapWidget;
class QGetPositionWidget;
class QGuideFrame;
class QLeftPanelCtrlButton;
class QLocalPropertyWidget;
class QNoteMsgWidget;
class QOptResultWidget;
class QPngLineEdit;
class QPropertyAnimation;
class QSendToServerBuffer;
class QSlider;
class QTimer;
class ProcessMemorySampler;
class Ui_MainWidget;

// What the main window takes over from the accepted login: the login dialog hands it these values.
// The password is not among them: the unlock check of the screen lock uses the hash the login kept.
struct LoginSession {
    int userType = 0;
    int areaId = 0;
    QString alias;
    QString userName;
};

// The platform requests the main window sends itself and what it asks of the desktop; the program
// uses Ostrel's and the system's, tests their own.
struct MainWindowPlatform {
    int (*getAreaList)(ResponseCallback<_AREA_NODE>, char listType, void* user) = nullptr;
    int (*getDevList)(ResponseCallback<_DEVICE_NODE>, char listType, char filter, void* user) = nullptr;
    int (*ptzCtl)(ResultCallback, char* devId, unsigned char channel, unsigned char command, unsigned char p1,
                  unsigned char p2, void* user) = nullptr;
    int (*getAlarmEnable)(ConstValueResultCallback, const char* devId, char value, const void* user) = nullptr;
    int (*getJurisdiction)(RightsTextCallback, char* account, void* user) = nullptr;
    int (*getDayAlarms)(ValueResultCallback, int64_t day, void* user) = nullptr;
    int (*getChannelAnalog)(ResponseCallback<_CHANNEL_ANALOG>, char* devId, unsigned char channel,
                            void* user) = nullptr;
    int (*setChannelAna)(ResponseCallback<_CHANNEL_ANALOG>, char* devId, unsigned char channel,
                         void* user) = nullptr;
    int (*setChannelAnalog)(ResultCallback, char* devId, unsigned char channel, _CHANNEL_ANALOG* analog,
                            void* user) = nullptr;
    void (*setRegServerConnStateCallback)(ConnStateCallback, void* user) = nullptr;
    int (*setAlarmInfoReaded)(ConstResultCallback, const char* alarmKey, void* user) = nullptr;
    int (*queryNoReadAlarmInfo)(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE>, char countOnly, const char* idText,
                                const char* nameText, int alarmType, int64_t begin, int64_t end, int firstIndex,
                                int count, void* user) = nullptr;
    bool (*isInputDesktopLocked)() = nullptr;
    // The imported device list's file, picked over the window; empty when cancelled (also when null).
    QString (*pickDeviceListFile)(QWidget* window) = nullptr;

    static MainWindowPlatform Ostrel();
};

// The one top-level window of the program after login: title bar, navigation tiles, device trees,
// centre pages and right panel. Pages and panels reach it through g_pMainWidget, the core (login
// pushes, screen lock, idle show) through g_pMainWindowLink.
class MainWidget : public QWidget, public PanelHost, public TreeHost, public MainWindowLink, public LiveViewHost
{
    Q_OBJECT
public:
    MainWidget(const LoginSession& session, const MainWindowPlatform& platform, QWidget* parent = nullptr);
    ~MainWidget() override;

    // Shapes the window for the user type and screen; once, before the lists are loaded.
    bool InitAfterLogin();
    // Requests the area and device lists of the user type; the splash follows the progress.
    void LoadDeviceLists();
    void FinishListLoading();

    QDevTreeView* GetMainDeviceTree() const;
    QDevTreeView* GetDeviceTreeByListType(int listType) const;
    // The two connection texts of a device of the main list; false (texts untouched) when absent.
    bool LookupDeviceNode(const QString& deviceId, QString& text1, QString& text2) const override;
    // Name of the main tree's row with that numeric id, else of its first top-level row.
    QString GetDeviceName(int id) const;
    // Puts the busy banner over the lower 100 pixels of the trees' holder.
    void PlaceNoteMsgWidget();
    void SetTreeHeaderText(QDevTreeView* tree);
    void SetStatusText(const QString& text) override;
    bool CallPlayer(const QString& deviceId, int channel);
    bool SendPtzCommand(const QString& deviceId, int channel, int command, int parameter1, int parameter2);
    void CloseAll();
    // Shows at most 16 devices of the current list that match the search text, with their areas.
    void SearchDevices();
    // Writes arm bits into the device's rows in the trees of the user type (and the search tree).
    void SetHostStatusInTrees(const QString& deviceId, quint64 armBits);
    void SetHostStatusInTree(QDevTreeView* tree, const QString& deviceId, quint64 status);
    // Repaints the device's channel row in the trees of the user type (and the search tree).
    void RefreshDeviceInTrees(const QString& channel, const QString& deviceId);
    void RefreshDeviceInTrees(int channel, const QString& deviceId) override
    {
        RefreshDeviceInTrees(QString::number(channel), deviceId);
    }
    void RepaintDeviceRowsInTree(QDevTreeView* tree, int channel, const QString& deviceId);
    // Repaints the current row of the shown tree (a device row: its channel rows).
    void RepaintCurrentTreeItem() override;
    // The live view reports its listen, talk and record states and its volume; the buttons of the
    // preview bar follow.
    void SetListenButtonState(bool idle, const QString& caption, const QString& unused) override;
    void SetTalkButtonState(bool idle, const QString& caption, const QString& unused) override;
    void SetRecordButtonState(const QString& caption) override;
    void SetVolumeSliderValue(int value) override;
    void EnableListenButton(bool enabled) override;
    void EnableTalkButton(bool enabled) override;
    void EnableRecordButton(bool enabled) override;
    void EnableSnapshotButton(bool enabled) override;
    void SetUnreadAlarmCount(int count);
    // Brings the window to the front over every other window (after the lists are loaded, on alarms).
    void ShowOnTop();
    // The operator's rights; asked again every 15 s until an answer comes.
    void RequestJurisdiction();
    // Marks an alarm read: at once for user type 1, else once the platform confirms it. row and index
    // name the alarm's row (a live alarm when liveRow, else a log row), payload its data.
    void SetAlarmInfoReaded(const QString& alarmKey, TreeItem* row, const QModelIndex& index,
                            CtreeitemData* payload, bool liveRow);
    // Today's alarm count for the alarm gauge.
    void RequestDayAlarmCount();
    // The unread alarm count for the alarm gauge (the log page's query).
    void QueryUnreadAlarmCount();
    void SetRightsRequestTimeLimit(int milliseconds) { m_nRightsTimeLimitMs = milliseconds; }
    // Replaces what a confirmed logout runs after hiding the window: end the event loop and start a
    // new copy of the program (tests).
    void SetRestartProgram(std::function<void()> restart) { m_restartProgram = std::move(restart); }

    // The login's device-status merging thread: its header refresh requests reach the trees, and the
    // exit path stops it.
    void SetStatusThread(ProcessOfflineDevThread* thread);
    // Starts "<program folder>/Quorvex -c" once; a program that does not start is not reported.
    void StartUpdater();
    QProcess* UpdaterProcess() const { return m_pUpdaterProcess; }
    // Removes every marker of the alarm map (the alarm list empties itself).
    void RemoveMapOverlay();
    // The screen the message panel was moved to; -1 while it is docked in the window.
    int MsgListScreen() const { return m_nMsgListScreen; }

    // MainWindowLink
    bool IsClosing() const override { return m_bClosing; }
    bool AcceptsAlarms() const override { return m_bListsLoaded && m_bRightsKnown; }
    void PostAlarmInfo(_ALARM_INFO* copy) override { emit AlarmInfoCallbackSignal(copy); }
    void PostAlarmHostStatus(_ALARMHOST_STATUS_INFO* copy) override { emit AlarmHostStatusChangeCallbackSignal(copy); }
    bool MergeDeviceStatus(const QString& devId, const std::function<quint64(quint64)>& merge) override
    {
        return m_deviceStatus.ModifyExisting(devId, merge);
    }
    QWidget* Window() override { return this; }
    bool IsLocked() const override { return m_bLocked; }
    // A locked screen pauses the live view's streams until it is unlocked.
    void SetLocked(bool locked) override;
    bool IsViewMode() const override { return m_bViewMode; }
    QString AccountName() const override { return m_session.userName; }
    // The preview grid joins the window with the live view; until then there is no pane to fill.
    void ShowAdImage(const QImage& picture) override;
    void RestoreAfterAd() override;

    // PanelHost
    void ToggleMsgPanel() override;
    void ShowGuideStep(int task, int step) override;
    int CurrentUserType() const override { return m_session.userType; }

    // TreeHost
    DeviceStatusTable& DeviceStatus() override { return m_deviceStatus; }
    QDevTreeView* MainDeviceTree() override { return GetMainDeviceTree(); }
    QDevTreeView* DeviceTreeByListType(int listType) override { return GetDeviceTreeByListType(listType); }
    QDevTreeView* CurrentDeviceList() override { return m_pCurrentListTree; }
    QDevTreeView* LiveViewDeviceTree() override { return m_pSearchTree; }
    QString JurisdictionText() override { return m_strJurisdiction; }
    int LiveViewPaneCount() override;
    bool LiveViewHasPane(const QString& devId, int channel, bool takeFree) override;
    void StopAllLiveViewPreviews() override;
    bool IsTalkingTo(const QString& devId) override;
    // The header counts follow: the device leaves the lists' records.
    void DeviceDeleted(const QString& devId) override;
    void PreviewInMainView(bool close, const QString& devId, int channel, int stream) override;
    int CurrentUserType() override { return m_session.userType; }
    bool ViewModeFlag() override { return m_bViewMode; }
    QString CurrentAccountName() override { return m_session.userName; }
    const LoginSession& Session() const { return m_session; }
    bool AreaName(int areaId, QString* name) override;
    QString OperateRightText(int level) override { return OperateRightTextMap.value(level); }
    QString PredistributionStateText(int state) override { return PredistributionStateTextMap.value(state); }
    QString IndustryText(int industry) override { return IndustryTextMap.value(industry); }
    QString PredistributionResultText(int code) override;
    bool IsAreaPageShown() override;
    QString AlarmStateText(int state, bool* found) override;
    void ShowNoteMsg(const QString& richText, int seconds) override;

    Ui_MainWidget* ui;
    MsgWidget* m_pMsgWidget = nullptr;
    QOptResultWidget* m_pOptResultWidget = nullptr;
    QAlarmMsgWidget* m_pAlarmMsgWidget = nullptr;
    // Page 4 (the log page), in the place the form keeps for it.
    QQueryLogWidget* m_pQueryLogWidget = nullptr;
    QNoteMsgWidget* m_pNoteMsgWidget = nullptr;
    QDevTreeView* m_pSearchTree = nullptr;
    QDevTreeView* m_pCurrentListTree = nullptr;
    // The list tree whose row the operator chose last: a user type may show several trees at once.
    QDevTreeView* m_pFocusListTree = nullptr;
    QWidget* m_pCurrentPage = nullptr;
    QGuideFrame* m_pGuideFrame = nullptr;
    HelpWidget* m_pHelpWidget = nullptr;
    QSlider* m_pMainSlider = nullptr;
    QPngLineEdit* m_pSearchEdit = nullptr;
    QTimer* m_pClockTimer = nullptr;
    ProcessMemorySampler* m_pMemorySampler = nullptr;  // the clock's memory figure, measured aside
    QLeftPanelCtrlButton* m_pLeftPanelCtrlButton = nullptr;
    // Page 2 (the maps) and the position picker, which lives as long as the window.
    QDevMapWidget* m_pDevMapWidget = nullptr;
    QGetPositionWidget* m_pGetPositionWidget = nullptr;
    // Page 1: remote playback, without its own title bar.
    PlayBackPage* m_pPlayBackPage = nullptr;
    // The local recording player, once started; its end is handled by ExternalProcessQuitSlot.
    QProcess* m_pPlayerProcess = nullptr;
    DeviceListLoader* m_pListLoader = nullptr;
    // The super user's imported device list and the timer that deletes it device by device.
    std::unique_ptr<BatchDeviceDeletion> m_pBatchDeletion;
    // Read by the platform's threads (pushes) as well.
    std::atomic<bool> m_bListsLoaded{false};
    std::atomic<bool> m_bClosing{false};
    std::atomic<bool> m_bRightsKnown{false};
    bool m_bViewMode = false;
    bool m_bLocked = false;
    QDateTime m_dtCountDay;
    QString m_strJurisdiction;
    int m_nTreeFilterFlags = 0;
    QMap<int, QString> IndustryTextMap;
    QMap<int, QString> OperateRightTextMap;
    QMap<int, QString> PredistributionStateTextMap;
    QMap<int, QString> AlarmStateTextMap;

    // Replaces the sound player (tests).
    void SetSoundFunction(std::function<void(const QString&)> play) { m_playSound = std::move(play); }

signals:
    void AlarmInfoCallbackSignal(_ALARM_INFO* pAlarmInfo);
    void AlarmHostStatusChangeCallbackSignal(_ALARMHOST_STATUS_INFO* pAlarmInfo);
    void SetSplashDlgMsgSignal(QString strMsg);
    void CloseSplashDlgSignal();
    void AddDevListFinishedSignal();
    void HideNoteMsgWidgetSignal();
    void RepaintTreeRectSignal();
    void SetTreeHeaderTextSignal(QDevTreeView* pTree, int section, Qt::Orientation orientation, QVariant value,
                                 int role);

public slots:
    void OnChangePageSlot(int nIndex);
    void OnChangePageSlot();
    void OnShowLeftPanelSlot(int nIndex, bool bShow);
    void AlarmInfoCallbackSlot(_ALARM_INFO* pAlarmInfo);
    void AlarmHostStatusChangeCallbackSlot(_ALARMHOST_STATUS_INFO* pAlarmInfo);
    void OnPtzMousePressEventSlot();
    void OnPtzMouseReleaseEventSlot();
    void UpdateTreeHeaderTextSlot();
    void SwitchScreenMsgList();
    void SetGuideLabel(const QString& text1, const QString& text2, const QString& text3, const QString& text4);
    void SetGuideLabel(const QString& text1, const QString& text2, const QString& text3);
    void OnShowUnReadMsgSlot() override;
    void OnLogoutSlot();
    void OnRefreshDevListSlot();
    void OnCloseSlot();
    void OnUpdateTimeSlot();
    void OnHideNoteMsgWidgetSlot();
    void OnHelpSlot();
    void OnShowSysMenuSlot();
    void OnShowTreeViewModeSlot();
    void OnChgListSlot();
    void OnStopSearchSlot();
    void SetFocusViewSlot(CtreeitemData* pData);
    void SearchDevTextFilterChanged();
    void OnClubAddDevSlot();
    void OnVideoColorResetSlot();
    void OnVideoColorSaveSlot();
    void OnVideoColorRefreshSlot();
    void OnPresetOptSlot();
    void ExportSlot();
    void OnShowLocalCfgSlot();
    void LeftWidgetBtnActionSlot();
    void SearchDevTextChanged(const QString& text);
    void OnSearchDevSlot();
    void ExternalProcessQuitSlot(int exitCode, QProcess::ExitStatus exitStatus);
    // Hands an account created in the account form to the account list page, which takes it over.
    void AddNewAccountSlot(CTreeItemAccountData* pData);
    // A device administration page asks for a picked position (its GetPositionSignal).
    void GetPositionSlot(QString strDevID, double dbLongitude, double dbLatitude, QString strLocation);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* GuideTarget(GuideScope scope, const char* objectName) const;
    void InitDeviceTree(QDevTreeView* tree, const QString& header);
    void ApplyUserType();
    void ApplyScreenSizes();
    // The preview page's breadcrumb: the current tree row's area, device and channel.
    void ShowPreviewGuideLabel();
    // The search tree while it shows, else the list tree the operator chose a row in last.
    QDevTreeView* FocusTree() const;
    void ShowOnlyTree(QDevTreeView* tree);
    QList<QDevTreeView*> HeaderRefreshTrees() const;
    QList<QDevTreeView*> RowRepaintTrees() const;
    // Writes the arm bits into the device's row of one tree and repaints it.
    void WriteHostStatusRow(QDevTreeView* tree, const QString& deviceId, quint64 status);
    static void AnnounceRowChanged(const QModelIndex& row);
    void StartUpdaterProcess(const QStringList& arguments);
    static void CALLBACK OnConnStateCallback(char value1, char value2, void* user);
    static void CALLBACK SetAlarmInfoReadedCallback(int result, const void* user);
    void SetAlarmInfoReadedCallbackSlot(int nResult, CNormalSendBuffer* pData);
    // The read mark on the alarm's row: state 0, and for a log row the state text in column 8.
    static void MarkAlarmRowRead(TreeItem* row, const QModelIndex& index, CtreeitemData* payload, bool liveRow,
                                 const QString& stateText);
    int ListTypeOfTree(QDevTreeView* tree) const;
    void SendPtzFromSender(bool press);
    void OnRightPanelTabSlot(QAbstractButton* button);
    void OnDayCheck();
    void RequestAlarmEnable(const QString& deviceId);
    void GetAlarmEnableCallbackSlot(int nFlag, int nState, uint32_t requestId);
    static void CALLBACK OnGetAlarmEnableCallback(int flag, int state, const void* user);
    static void CALLBACK OnGetJurisdictionCallback(int result, char* const rights, void* user);
    static void CALLBACK OnGetDayAlarmsCallback(int result, int count, void* user);
    void GetJurisdictionCallbackSlot(int nResult, const QString& strJurisdiction, uint32_t requestId);
    void GetAlarmCountCallbackSlot(int nResult, int nCount, uint32_t requestId);
    static void CALLBACK OnGetChannelAnalogCallback(int result, _CHANNEL_ANALOG* analog, void* user);
    void GetChannelAnalogCallbackSlot(int nResult, const _CHANNEL_ANALOG& analog, uint32_t requestId);
    void QueryChannelAnalog(const QPersistentModelIndex& index);
    // Sends a read (query) or reset of the colour values of the channel row at index.
    void SendChannelAnalogRequest(const QModelIndex& index, bool reset);
    void EnableColourButtons(bool enabled);
    // Registers the request and polls it every 100 ms; after limitMs without an answer it is
    // dropped and onTimeout runs.
    void StartRequestTimeout(QSendToServerBuffer* request, int limitMs, std::function<void()> onTimeout);

    LoginSession m_session;
    MainWindowPlatform m_platform;
    DeviceStatusTable m_deviceStatus;
    std::unique_ptr<OutsideModules> m_pOutsideModules;
    std::unique_ptr<PlayerHandoff> m_pPlayerHandoff;
    QButtonGroup* m_pRightPanelTabs = nullptr;
    QPropertyAnimation* m_pMsgPanelAnimation = nullptr;
    QRect m_rcMsgListGeometry;
    int m_nMsgListScreen = -1;
    bool m_bDragging = false;
    QPoint m_ptPress;
    std::function<void()> m_restartProgram;
    std::function<void(const QString&)> m_playSound;
    int m_nRightsTimeLimitMs = 15000;
    QHash<uint32_t, QPersistentModelIndex> m_colourRequestRows;
    struct AlarmReadRow {
        TreeItem* row;
        QPersistentModelIndex index;
        CtreeitemData* payload;
        bool liveRow;
    };
    QHash<uint32_t, AlarmReadRow> m_alarmReadRows;
    QProcess* m_pUpdaterProcess = nullptr;
    ProcessOfflineDevThread* m_pStatusThread = nullptr;
    std::unique_ptr<AccountPageLink> m_pAccountPageLink;
    std::unique_ptr<AlarmPageLink> m_pAlarmPageLink;
    std::unique_ptr<DeviceAdminPageLink> m_pDeviceAdminLink;
    std::unique_ptr<DesktopLockPause> m_pDesktopLockPause;
    QLocalPropertyWidget* m_pLocalCfgDlg = nullptr;
    std::unique_ptr<TreePageActions> m_pTreePageActions;
};

// The main window of the running program; null before it is built and once it is being torn down.
extern MainWidget* g_pMainWidget;
