#pragma once
#include <QString>

#include "DeviceStatusTable.h"

class QDevTreeView;
struct _DEVICE_NODE;

// What the trees need of the main window and the application core. The main window installs its
// own host with SetTreeHost; until then a default host answers with empty tables, an own status
// table and the settings beside the program.
//
// Row building may run on worker threads: the text lookups (AreaName and the *Text functions) and
// PreviewInMainView must be safe to call from any thread.
class TreeHost {
public:
    using ChannelInfoCallback = void (*)(int result, const _DEVICE_NODE* node, void* user);

    virtual ~TreeHost();

    virtual DeviceStatusTable& DeviceStatus();

    // Main device tree of the operator's user type; the device trees by list type (0-3, 5, 6);
    // the current device list; the live-view device tree. Null when there is none.
    virtual QDevTreeView* MainDeviceTree();
    virtual QDevTreeView* DeviceTreeByListType(int listType);
    virtual QDevTreeView* CurrentDeviceList();
    virtual QDevTreeView* LiveViewDeviceTree();

    virtual int CurrentUserType();
    virtual bool ViewModeFlag();
    virtual QString CurrentAccountName();

    // Area table of the main device tree: false, name untouched, for an unknown area.
    virtual bool AreaName(int areaId, QString* name);
    virtual QString OperateRightText(int level);
    virtual QString PredistributionStateText(int state);
    virtual QString IndustryText(int industry);
    virtual QString AlarmStateText(int state, bool* found);
    virtual QString LogEventText(int code);
    virtual QString NetworkTypeText(int code);
    virtual QString AlarmEventText(const QString& eventCode);
    virtual QString PredistributionResultText(int code);

    // The main window's message banner.
    virtual void ShowNoteMsg(const QString& richText, int seconds);
    // Asks the main live view to open or close (close = true) a channel's stream.
    virtual void PreviewInMainView(bool close, const QString& devId, int channel, int stream);

    // The operator's rights (JurisdictionFlags); empty until they are known.
    virtual QString JurisdictionText();
    // Whether the main window shows its area administration page.
    virtual bool IsAreaPageShown();
    // The main live view for the tree's live actions: the current template's pane count, whether
    // a pane shows the channel (or, with takeFree, a free pane could take it), closing every pane.
    virtual int LiveViewPaneCount();
    virtual bool LiveViewHasPane(const QString& devId, int channel, bool takeFree);
    virtual void StopAllLiveViewPreviews();
    // Whether a talk with the device is open.
    virtual bool IsTalkingTo(const QString& devId);
    // The platform deleted the device (or account) of that id at the tree's request; its row is
    // gone from the tree.
    virtual void DeviceDeleted(const QString& devId);

    // Issues the platform's channel-information request (OSTREL_GetDevChnnlInfo); 1 when issued.
    virtual int GetDevChnnlInfo(ChannelInfoCallback cb, const char* devId, void* user);

    // Folder of the program's own files ("images/...") and the local settings file.
    virtual QString ProgramFolder();
    virtual QString OptionIniPath();

private:
    DeviceStatusTable m_status;
};

TreeHost& treeHost();
// The host stays owned by the caller; null restores the default host.
void SetTreeHost(TreeHost* host);
