#pragma once
#include <QModelIndex>
#include <QRect>
#include <QString>

#include <memory>

#include "COptLogData.h"

class CtreeitemData;
class QDevTreeView;
class QWidget;
class TreeItem;

// An in-place editor of a tree row (the area and channel-name editor of the device
// administration): the view places it over a row, fills it and starts or lets it send its request.
// The editor widget is a child of its view and goes with it.
class TreeRowEditor {
public:
    virtual ~TreeRowEditor();
    virtual QWidget* Widget() const = 0;
    virtual void InitEdit(const QString& name, int numericId) = 0;
    virtual void SetModelIndex(const QModelIndex& index) = 0;
    virtual void SetActionText(const QString& text) = 0;
    virtual void SetEditable(bool editable) = 0;
    // Sends the add-area request for the new row at once.
    virtual void AddArea(const QModelIndex& index, CtreeitemData* payload) = 0;
    // Sends the delete-area request for the row set with SetModelIndex at once.
    virtual void DeleteArea() = 0;
    virtual void HideIfIdle() = 0;
    // A request of the editor is pending.
    virtual bool IsBusy() const = 0;
};

// What the tree's actions open above it: pages and dialogs of other parts of the program, the live
// view's voice and recording state, and the main window's operation list and banner. The main
// window installs its own host; until then the default host opens nothing, answers every question
// with "取消" and calls the maintenance module directly. GUI thread only.
class TreePageHost {
public:
    virtual ~TreePageHost();

    // --- the main window ---
    // The frameless question box over the main window; true for "确定".
    virtual bool Ask(const QString& text);
    // The banner with the wait animation, until replaced.
    virtual void ShowWaitNote(const QString& text);
    // The banner over the lower part of the device lists.
    virtual void PlaceNoteMsgWidget();
    // Adds a row at the top level of the operation list, which takes it; false (the row stays the
    // caller's) when there is no list.
    virtual bool AddOptLog(COptLogData* row);
    virtual void SetOptResult(OptRecordId row, int column, const QString& text, int state);
    // The two connection texts of a device's record; false, texts untouched, when absent.
    virtual bool LookupDeviceNode(const QString& devId, QString* text1, QString* text2);

    // --- the live view ---
    virtual void SetRecordTextOnAllScreens(const QString& text);
    virtual void UpdateRecordMarksAllScreens();
    virtual void UpdateFocusViewButtons();
    // The channel the live view listens to; false when it listens to none.
    virtual bool ListenTarget(QString* devId, QString* devName, int* channel, QString* channelName);
    // Stops listening, then starts the talk with the device selected in the trees.
    virtual void StopListeningThenTalk();
    // The live view's talk button: starts a talk with the selected device or stops the open talk.
    virtual void ToggleTalk();

    // --- pages and dialogs ---
    virtual void StartLocalPlayback(const QString& devId, int channel);
    virtual void OpenRemotePlayback(QDevTreeView* view, CtreeitemData* channel);
    virtual void OpenRemoteDownload(QDevTreeView* view, const QModelIndex& device);
    virtual void OpenPredistributionItem(QDevTreeView* view, CtreeitemData* payload, const QModelIndex& sourceIndex,
                                         TreeItem* node);
    virtual void OpenNewAccountForm();
    virtual void OpenAccountEditor(QDevTreeView* view, const QModelIndex& index);
    virtual void DeleteSelectedAccounts(QDevTreeView* view);
    // Runs the device information of an account modally over globalRect.
    virtual void OpenDeviceInfo(const QString& accountId, int accountType, const QRect& globalRect);
    // The main window's device account form for adding (mode 1, an area row) or modifying (mode 0,
    // a device row); false when the form does not exist.
    virtual bool OpenDeviceAccountForm(int mode, CtreeitemData* payload, bool submitEnabled);
    virtual bool HasDeviceAccountForm();
    // Page 2 with the device map, centred on the device.
    virtual void ShowDeviceOnMap(const QString& devId);
    // The logic-area dialog of the device, modal; one at a time.
    virtual void OpenLogicAreas(CtreeitemData* device);
    virtual void OpenMaintenanceList(const QString& devId);
    virtual void OpenAccessControlList(const QString& account, int userType);
    // The view's editor of areas (channelNames false) or channel names; null when there is none.
    virtual std::unique_ptr<TreeRowEditor> CreateRowEditor(QDevTreeView* view, bool channelNames);
};

TreePageHost& treePageHost();
// The host stays owned by the caller; null restores the default host.
void SetTreePageHost(TreePageHost* host);
