#pragma once
#include <QList>
#include <QMap>
#include <QString>

class CtreeitemData;
class DeviceStatusTable;
class QDevTreeView;
class QOptResultWidget;
class QWidget;

// What the device administration pages need of the main window: the operator's session, the area
// table and the device trees, the operation list, the banner, the reloads and the guided tour.
// The main window installs its own host with SetDeviceAdminHost; until then a default host
// answers from the account and tree hosts, with no area table of its own.
// GUI thread only.
class DeviceAdminHost {
public:
    virtual ~DeviceAdminHost();

    virtual int CurrentUserType();
    virtual QString CurrentAccountName();
    virtual int OwnAreaId();
    // The area table in ascending area id (node type 1: name, numeric id, parent id); the rows stay
    // the main window's and are valid until the next change of the table.
    virtual QList<const CtreeitemData*> AreaRows();
    // False, name untouched, for an area the table does not hold.
    virtual bool AreaName(int areaId, QString* name);
    // A new area created on the platform: its row (node type 1, taken over) joins the main device
    // tree under its parent area and the area table. False when the tree has no row for its
    // parent; the row is then deleted.
    virtual bool AddArea(CtreeitemData* row);
    // The area's rows in the main device tree and the table get the name. False when the table
    // does not hold the area.
    virtual bool RenameArea(int areaId, const QString& name);
    // Removes the area's row from the main device tree and, when that succeeded, from the table.
    virtual bool RemoveArea(int areaId);

    // The device categories by code: 1 "企业类", 2 "教育类", 3 "医院类".
    virtual QMap<int, QString> IndustryTexts();
    // The states of a pre-distribution request: 0 "待处理", 1 "已通过", 2 "已拒绝", 3 "处理失败".
    virtual QMap<int, QString> PredistributionStateTexts();

    virtual QDevTreeView* MainDeviceTree();
    virtual QDevTreeView* DeviceTreeByListType(int listType);
    virtual QDevTreeView* CurrentDeviceList();
    virtual DeviceStatusTable& DeviceStatus();
    virtual QOptResultWidget* OptResultWidget();
    // Parent of the pages' message boxes.
    virtual QWidget* MessageParent();

    // The main window's banner: a rich text shown for seconds (-1: until replaced), busy with the
    // wait animation.
    virtual void ShowBanner(const QString& richText, int seconds, bool busy);
    virtual void RepaintCurrentTreeItem();
    // Empties the area table and the device lists and loads them again, as after login.
    virtual void RefreshDeviceLists();
    // The map page asks the platform for the device positions again.
    virtual void RefreshDevicePositions();
    virtual void SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                               const QString& text4);
    // Moves the guided tour one step on while it is shown.
    virtual void AdvanceGuidedTour();
    // The frameless message box over MessageParent(): a question answered with "确定" (true).
    virtual bool Ask(const QString& text);
    virtual void Tell(const QString& text);
};

DeviceAdminHost& deviceAdminHost();
// The host stays owned by the caller; null restores the default host.
void SetDeviceAdminHost(DeviceAdminHost* host);
