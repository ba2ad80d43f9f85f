/*
 * Supplies the default answers the trees get from the application: fixed texts for small codes,
 * table lookups for events and network types, and neutral results such as null, 0 or an empty
 * string elsewhere. Callers go through treeHost(), which picks the installed host or falls back to
 * a built-in one. A derived host overrides what it can answer and inherits the rest.
 */
#include "TreeHost.h"

#include <QCoreApplication>

#include <atomic>

#include "TextTables.h"
#ifdef TARSEL_HAVE_OSTREL
#include "Ostrel/Ostrel.h"
#endif
#include "platform/ModulePath.h"

namespace {
// Built on first use; C++ makes that initialisation thread-safe, which matters because
// row-building workers may be the first to ask.
TreeHost& defaultHost() {
    static TreeHost host;
    return host;
}
std::atomic<TreeHost*> installedHost{nullptr};

QString tr(const char* text) { return QCoreApplication::translate("MainWidget", text); }
}  // namespace

TreeHost::~TreeHost() = default;

// The table belongs to the host object, so statuses gathered in one host are not carried over when
// another is installed.
DeviceStatusTable& TreeHost::DeviceStatus() { return m_status; }
QDevTreeView* TreeHost::MainDeviceTree() { return nullptr; }
QDevTreeView* TreeHost::DeviceTreeByListType(int) { return nullptr; }
QDevTreeView* TreeHost::CurrentDeviceList() { return nullptr; }
QDevTreeView* TreeHost::LiveViewDeviceTree() { return nullptr; }
int TreeHost::CurrentUserType() { return 0; }
bool TreeHost::ViewModeFlag() { return false; }
QString TreeHost::CurrentAccountName() { return QString(); }
bool TreeHost::AreaName(int, QString*) { return false; }

QString TreeHost::OperateRightText(int level) {
    switch (level) {
    case 0: return tr("高级");
    case 1: return tr("普通");
    default: return QString();
    }
}

QString TreeHost::PredistributionStateText(int state) {
    switch (state) {
    case 0: return tr("待处理");
    case 1: return tr("已通过");
    case 2: return tr("已拒绝");
    case 3: return tr("处理失败");
    default: return QString();
    }
}

// Codes start at 1 here, so 0 gives an empty text, unlike the two lookups above where 0 is a real
// value.
QString TreeHost::IndustryText(int industry) {
    switch (industry) {
    case 1: return tr("企业类");
    case 2: return tr("教育类");
    case 3: return tr("医院类");
    default: return QString();
    }
}

// found separates an unknown state from a known one: 3 picks the last text, while 4 or -1 gives an
// empty string and false. found may be null.
QString TreeHost::AlarmStateText(int state, bool* found) {
    static const char* const texts[] = {"未处理", "处理中", "已处理", "未读"};
    const bool known = state >= 0 && state < 4;
    if (found)
        *found = known;
    return known ? tr(texts[state]) : QString();
}

// The code-to-text tables are filled once at start-up and only read afterwards.
QString TreeHost::LogEventText(int code) { return LogEventTextTable.value(code); }
QString TreeHost::NetworkTypeText(int code) { return NetworkTypeTextTable.value(code); }
QString TreeHost::AlarmEventText(const QString& eventCode) { return AlarmEventTextTable.value(eventCode); }
QString TreeHost::PredistributionResultText(int) { return QString(); }
void TreeHost::ShowNoteMsg(const QString&, int) {}
QString TreeHost::JurisdictionText() { return QString(); }
bool TreeHost::IsAreaPageShown() { return false; }
int TreeHost::LiveViewPaneCount() { return 0; }
bool TreeHost::LiveViewHasPane(const QString&, int, bool) { return false; }
void TreeHost::StopAllLiveViewPreviews() {}
bool TreeHost::IsTalkingTo(const QString&) { return false; }
void TreeHost::DeviceDeleted(const QString&) {}
void TreeHost::PreviewInMainView(bool, const QString&, int, int) {}
int TreeHost::GetDevChnnlInfo(ChannelInfoCallback cb, const char* devId, void* user) {
#ifdef TARSEL_HAVE_OSTREL
    return OSTREL_GetDevChnnlInfo(cb, devId, user);
#else
    // Without the library no request is issued: the 0 says so and cb is never called.
    Q_UNUSED(cb) Q_UNUSED(devId) Q_UNUSED(user)
    return 0;
#endif
}

QString TreeHost::ProgramFolder() { return QString::fromStdString(platform::ProgramFolder()); }
// ProgramFolder is virtual, so a host that overrides only the folder moves the settings path with
// it.
QString TreeHost::OptionIniPath() { return ProgramFolder() + QStringLiteral("/Option.ini"); }

TreeHost& treeHost() {
    // The acquire load pairs with the release store in SetTreeHost, so a worker that sees the new
    // pointer also sees the host fully built.
    TreeHost* host = installedHost.load(std::memory_order_acquire);
    return host ? *host : defaultHost();
}

void SetTreeHost(TreeHost* host) { installedHost.store(host, std::memory_order_release); }
