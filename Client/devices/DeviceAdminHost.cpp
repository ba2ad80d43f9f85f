/*
 * Answers the device administration pages from the account host and the tree host until the main
 * window installs its own host. Session, question and message calls go to the account host, trees,
 * device status and the banner to the tree host. Changes to areas act on the main device tree
 * directly, and each of them returns false when that tree is missing. Both hosts are asked anew on
 * every call, so nothing is cached here and the only state is the pointer to the installed host.
 */
#include "DeviceAdminHost.h"

#include <QCoreApplication>

#include "AccountHost.h"
#include "CtreeitemData.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "TreeHost.h"

namespace {
// Built on the first call, so it does not depend on the order in which other files' static objects
// are set up.
DeviceAdminHost& defaultHost() {
    static DeviceAdminHost host;
    return host;
}
// Not owned: whoever installed the host has to set null before destroying it, or the next
// deviceAdminHost() call uses a dead object.
DeviceAdminHost* installedHost = nullptr;
}  // namespace

DeviceAdminHost::~DeviceAdminHost() = default;

int DeviceAdminHost::CurrentUserType() { return accountHost().CurrentUserType(); }
QString DeviceAdminHost::CurrentAccountName() { return accountHost().CurrentAccountName(); }
int DeviceAdminHost::OwnAreaId() { return accountHost().OwnAreaId(); }
QList<const CtreeitemData*> DeviceAdminHost::AreaRows() { return accountHost().AreaRows(); }
bool DeviceAdminHost::AreaName(int areaId, QString* name) { return accountHost().AreaName(areaId, name); }

// Takes the row over on every path: the tree keeps it on success, otherwise it is deleted here, so
// the caller must not touch it after false. A null row also ends in false, as deleting null does
// nothing.
bool DeviceAdminHost::AddArea(CtreeitemData* row) {
    QDevTreeView* tree = MainDeviceTree();
    if (!row || !tree || !tree->AddAreaItem(row, static_cast<uint>(row->m_nParentID))) {
        delete row;
        return false;
    }
    return true;
}

bool DeviceAdminHost::RenameArea(int areaId, const QString& name) {
    QDevTreeView* tree = MainDeviceTree();
    if (!tree || !tree->TreeModel())
        return false;
    tree->TreeModel()->UpdateAreaName(areaId, name);
    return true;
}

bool DeviceAdminHost::RemoveArea(int areaId) {
    QDevTreeView* tree = MainDeviceTree();
    QTreeViewModel* model = tree ? tree->TreeModel() : nullptr;
    // Without a tree the index stays invalid and the chain below stops before the model is used.
    // removeRows wants a position under a parent, hence row.row() together with row.parent().
    const QModelIndex row = tree ? tree->FindIndexById(static_cast<uint>(areaId)) : QModelIndex();
    return model && row.isValid() && model->removeRows(row.row(), 1, row.parent());
}

QMap<int, QString> DeviceAdminHost::IndustryTexts() {
    // The class is no QObject and has no tr() of its own. Translations are looked up under the
    // context "MainWidget"; another context name would miss them and show the source text.
    auto tr = [](const char* text) { return QCoreApplication::translate("MainWidget", text); };
    return {{1, tr("企业类")}, {2, tr("教育类")}, {3, tr("医院类")}};
}

QMap<int, QString> DeviceAdminHost::PredistributionStateTexts() {
    auto tr = [](const char* text) { return QCoreApplication::translate("MainWidget", text); };
    return {{0, tr("待处理")}, {1, tr("已通过")}, {2, tr("已拒绝")}, {3, tr("处理失败")}};
}

QDevTreeView* DeviceAdminHost::MainDeviceTree() { return treeHost().MainDeviceTree(); }
QDevTreeView* DeviceAdminHost::DeviceTreeByListType(int listType) { return treeHost().DeviceTreeByListType(listType); }
QDevTreeView* DeviceAdminHost::CurrentDeviceList() { return treeHost().CurrentDeviceList(); }
DeviceStatusTable& DeviceAdminHost::DeviceStatus() { return treeHost().DeviceStatus(); }
QOptResultWidget* DeviceAdminHost::OptResultWidget() { return accountHost().OptResultWidget(); }
QWidget* DeviceAdminHost::MessageParent() { return accountHost().MessageParent(); }
// The busy flag is dropped: the default host shows the text without a wait animation.
void DeviceAdminHost::ShowBanner(const QString& richText, int seconds, bool) { treeHost().ShowNoteMsg(richText, seconds); }
void DeviceAdminHost::RepaintCurrentTreeItem() {}
void DeviceAdminHost::RefreshDeviceLists() {}
void DeviceAdminHost::RefreshDevicePositions() {}
void DeviceAdminHost::SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                                    const QString& text4) {
    accountHost().SetGuideLabel(text1, text2, text3, text4);
}
void DeviceAdminHost::AdvanceGuidedTour() {}
bool DeviceAdminHost::Ask(const QString& text) { return accountHost().Ask(text); }
void DeviceAdminHost::Tell(const QString& text) { accountHost().Tell(text); }

DeviceAdminHost& deviceAdminHost() { return installedHost ? *installedHost : defaultHost(); }

void SetDeviceAdminHost(DeviceAdminHost* host) { installedHost = host; }
