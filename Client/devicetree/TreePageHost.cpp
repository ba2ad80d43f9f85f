/*
 * Supplies the fallback behaviour for what the device tree opens outside itself, and holds the
 * pointer to the host in use. Tree code calls treePageHost(), which returns the host last passed
 * to SetTreePageHost or, while that pointer is null, a default host built on first use. In the
 * default host most actions do nothing and the queries return false or null, so callers must cope
 * with both; only the question box and the two maintenance dialogs do real work.
 */
#include "TreePageHost.h"

#include <QByteArray>

#include <atomic>

#include "QMessageBoxEx.h"
#include "Quillon.h"

namespace {
TreePageHost& defaultHost() {
    static TreePageHost host;
    return host;
}
std::atomic<TreePageHost*> installedHost{nullptr};
}  // namespace

TreeRowEditor::~TreeRowEditor() = default;
TreePageHost::~TreePageHost() = default;

// Result 1 counts as consent; every other way of ending the box returns false.
bool TreePageHost::Ask(const QString& text) {
    QMessageBoxEx box(nullptr);
    box.SetMessage(text);
    return box.exec() == 1;
}

void TreePageHost::ShowWaitNote(const QString&) {}
void TreePageHost::PlaceNoteMsgWidget() {}
bool TreePageHost::AddOptLog(COptLogData*) { return false; }
void TreePageHost::SetOptResult(OptRecordId, int, const QString&, int) {}
bool TreePageHost::LookupDeviceNode(const QString&, QString*, QString*) { return false; }
void TreePageHost::SetRecordTextOnAllScreens(const QString&) {}
void TreePageHost::UpdateRecordMarksAllScreens() {}
void TreePageHost::UpdateFocusViewButtons() {}
bool TreePageHost::ListenTarget(QString*, QString*, int*, QString*) { return false; }
void TreePageHost::StopListeningThenTalk() {}
void TreePageHost::ToggleTalk() {}
void TreePageHost::StartLocalPlayback(const QString&, int) {}
void TreePageHost::OpenRemotePlayback(QDevTreeView*, CtreeitemData*) {}
void TreePageHost::OpenRemoteDownload(QDevTreeView*, const QModelIndex&) {}
void TreePageHost::OpenPredistributionItem(QDevTreeView*, CtreeitemData*, const QModelIndex&, TreeItem*) {}
void TreePageHost::OpenNewAccountForm() {}
void TreePageHost::OpenAccountEditor(QDevTreeView*, const QModelIndex&) {}
void TreePageHost::DeleteSelectedAccounts(QDevTreeView*) {}
void TreePageHost::OpenDeviceInfo(const QString&, int, const QRect&) {}
bool TreePageHost::OpenDeviceAccountForm(int, CtreeitemData*, bool) { return false; }
bool TreePageHost::HasDeviceAccountForm() { return false; }
void TreePageHost::ShowDeviceOnMap(const QString&) {}
void TreePageHost::OpenLogicAreas(CtreeitemData*) {}

// The maintenance module's results are not used.
void TreePageHost::OpenMaintenanceList(const QString& devId) {
    // The local array owns the UTF-8 bytes that the C interface reads, so it must live until the
    // call returns.
    const QByteArray id = devId.toUtf8();
    QLAPI_MaintenaceListDialog(id.constData());
}

void TreePageHost::OpenAccessControlList(const QString& account, int userType) {
    const QByteArray name = account.toUtf8();
    QLAPI_AccessControlListDialog(name.constData(), userType);
}

std::unique_ptr<TreeRowEditor> TreePageHost::CreateRowEditor(QDevTreeView*, bool) { return nullptr; }

TreePageHost& treePageHost() {
    // Acquire pairs with the release store in SetTreePageHost: whoever sees the pointer also sees
    // the host's finished construction.
    TreePageHost* host = installedHost.load(std::memory_order_acquire);
    return host ? *host : defaultHost();
}

void SetTreePageHost(TreePageHost* host) { installedHost.store(host, std::memory_order_release); }
