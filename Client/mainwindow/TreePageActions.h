#pragma once
#include "devicetree/TreePageHost.h"

#include <QHash>
#include <QPointer>

class MainWidget;
class QWidget;

// The pages and dialogs the device trees open, as the main window provides them: the device
// administration forms, remote playback and download, accounts, maps and zones, the local recording
// player, the maintenance module, and the live view's voice and recording state. Lives as long as
// the main window; GUI thread.
class TreePageActions : public TreePageHost
{
public:
    explicit TreePageActions(MainWidget* window);
    ~TreePageActions() override;

    bool Ask(const QString& text) override;
    void ShowWaitNote(const QString& text) override;
    void PlaceNoteMsgWidget() override;
    bool AddOptLog(COptLogData* row) override;
    void SetOptResult(OptRecordId row, int column, const QString& text, int state) override;
    bool LookupDeviceNode(const QString& devId, QString* text1, QString* text2) override;

    void SetRecordTextOnAllScreens(const QString& text) override;
    void UpdateRecordMarksAllScreens() override;
    void UpdateFocusViewButtons() override;
    bool ListenTarget(QString* devId, QString* devName, int* channel, QString* channelName) override;
    void StopListeningThenTalk() override;
    void ToggleTalk() override;

    // Starts "Brisvane" from the program folder without waiting for it and hands the request over
    // once it runs; a player that has ended is started again.
    void StartLocalPlayback(const QString& devId, int channel) override;
    void OpenRemotePlayback(QDevTreeView* view, CtreeitemData* channel) override;
    void OpenRemoteDownload(QDevTreeView* view, const QModelIndex& device) override;
    void OpenPredistributionItem(QDevTreeView* view, CtreeitemData* payload, const QModelIndex& sourceIndex,
                                 TreeItem* node) override;
    void OpenNewAccountForm() override;
    void OpenAccountEditor(QDevTreeView* view, const QModelIndex& index) override;
    void DeleteSelectedAccounts(QDevTreeView* view) override;
    void OpenDeviceInfo(const QString& accountId, int accountType, const QRect& globalRect) override;
    bool OpenDeviceAccountForm(int mode, CtreeitemData* payload, bool submitEnabled) override;
    bool HasDeviceAccountForm() override;
    void ShowDeviceOnMap(const QString& devId) override;
    void OpenLogicAreas(CtreeitemData* device) override;
    std::unique_ptr<TreeRowEditor> CreateRowEditor(QDevTreeView* view, bool channelNames) override;

    // The program's one device account form; made with the main window.
    QWidget* DeviceAccountForm() const;

private:
    MainWidget* m_pWindow;
    // Made at first use, one per view that asks.
    QHash<QDevTreeView*, QPointer<QWidget>> m_playbackPages;
    QHash<QDevTreeView*, QPointer<QWidget>> m_downloadDialogs;
};

// The program folder's local recording player.
QString LocalPlayerProgram();
