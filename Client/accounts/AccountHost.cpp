/*
 * Gives the account pages a working host before the main window installs one. accountHost() picks
 * the installed host or the default at each call, so a switch takes effect with the next call.
 */
#include "AccountHost.h"

#include "CTreeItemAccountData.h"
#include "QMessageBoxEx.h"
#include "TreeHost.h"

namespace {
AccountHost& defaultHost() {
    static AccountHost host;
    return host;
}
// Not owned: whoever installs a host must reset this to null before destroying it.
AccountHost* installedHost = nullptr;
}  // namespace

AccountHost::~AccountHost() = default;

int AccountHost::CurrentUserType() { return treeHost().CurrentUserType(); }
QString AccountHost::CurrentAccountName() { return treeHost().CurrentAccountName(); }
int AccountHost::OwnAreaId() { return 0; }
QString AccountHost::OwnRights() { return QString(); }
void AccountHost::SetOwnRights(const QString&) {}
QList<const CtreeitemData*> AccountHost::AreaRows() { return {}; }
bool AccountHost::AreaName(int areaId, QString* name) { return treeHost().AreaName(areaId, name); }
QOptResultWidget* AccountHost::OptResultWidget() { return nullptr; }
QWidget* AccountHost::MessageParent() { return nullptr; }
// The callee takes the row over, so with no list to put it in, it is deleted here.
void AccountHost::AddNewAccount(CTreeItemAccountData* row) { delete row; }
void AccountHost::RestartForNewLogin() {}
void AccountHost::SetGuideLabel(const QString&, const QString&, const QString&, const QString&) {}

// Only a dialog result of 1 counts as consent. exec() runs a nested event loop, so other GUI work
// can happen before this returns.
bool AccountHost::Ask(const QString& text) {
    QMessageBoxEx box(MessageParent());
    box.SetMessage(text);
    return box.exec() == 1;
}

void AccountHost::Tell(const QString& text) {
    QMessageBoxEx box(MessageParent());
    box.SetMessage(text);
    box.exec();
}

AccountHost& accountHost() { return installedHost ? *installedHost : defaultHost(); }

void SetAccountHost(AccountHost* host) { installedHost = host; }
