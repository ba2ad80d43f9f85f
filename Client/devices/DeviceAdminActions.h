#pragma once
#include <QModelIndex>
#include <QString>

class PredistributionDevItemWidget;
class QDevTreeView;
class QDiyEditWidget;
class QTermimalUseMngDevWidget;

// What the tree views' device administration actions run: the area and channel editors ("添加区域",
// "删除区域", "修改区域", "修改通道名称"), the device account form ("添加设备", "修改设备资料", the map's
// device action), the device information window ("查看用户关联设备资料") and the pre-distribution
// detail form (a double click on a request row). Each takes the view the action came from.
// GUI thread only.
namespace DeviceAdminActions {

// The view's two editors, children of the view, made on first use.
QDiyEditWidget* AreaEditor(QDevTreeView* view);
QDiyEditWidget* ChannelNameEditor(QDevTreeView* view);
// The editors as they are, null before their first use.
QDiyEditWidget* ExistingAreaEditor(QDevTreeView* view);
QDiyEditWidget* ExistingChannelNameEditor(QDevTreeView* view);
// Lays the editor over the row (index of the view's model) with the row's name and id.
void PlaceEditor(QDiyEditWidget* editor, const QModelIndex& index);

// A new area "新区域" under the current row, sent at once; false when nothing was sent.
bool AddAreaAction(QDevTreeView* view);
bool DeleteAreaAction(QDevTreeView* view);
bool ModifyAreaAction(QDevTreeView* view);
bool ChangeChannelNameAction(QDevTreeView* view);

// The program's one device account form; the main window makes it with its first device tree.
QTermimalUseMngDevWidget* TerminalDeviceForm();
void SetTerminalDeviceForm(QTermimalUseMngDevWidget* form);
// Opens the form for adding a device under the current area row, or for modifying the current
// device row; false when there is no form or no such row.
bool OpenTerminalDeviceForm(QDevTreeView* view, bool add);
// Opens the form for the device row with that id; false when the view has none.
bool DevActionFromMap(QDevTreeView* view, const QString& devId);

// Runs the device information window of the account row modally over the view; false for
// another row.
bool ShowDeviceInfo(QDevTreeView* view, const QModelIndex& index);

// The one pre-distribution detail form, made on first use, filled from the request row and
// shown; null for another row.
PredistributionDevItemWidget* OpenPredistributionDetail(QDevTreeView* view, const QModelIndex& index);
PredistributionDevItemWidget* PredistributionDetailForm();

}  // namespace DeviceAdminActions
