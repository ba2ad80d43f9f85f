#pragma once
#include <QModelIndex>

class QDevTreeView;
class SetAccountInfoWidget;

// The account actions of the list views: "添加新用户", opening an account row (double click,
// "修改") and "删除选中用户". The views' menus and the account list page run these.
namespace AccountActions {

constexpr uint32_t kDeleteTimeLimitMs = 5000;

// A new add-mode form, frameless and modal, centred on the screen and shown; its new accounts go
// to the main window (AccountHost::AddNewAccount).
SetAccountInfoWidget* OpenAddAccountForm();
// Shows the account of an account row (node type 4) of opener in the one modify-mode form, made
// on first use; index may be of the view's proxy or of its source model. Null for other rows.
SetAccountInfoWidget* OpenAccountEditor(QDevTreeView* opener, const QModelIndex& index);
// The modify-mode form, or null before its first use.
SetAccountInfoWidget* AccountEditor();
// Asks "您确定要删除选中的用户吗?" and deletes the selected accounts, one request and one
// operation row each; returns the number of requests issued.
int DeleteSelectedAccounts(QDevTreeView* view);
// Enables or disables the view's "添加新用户" action, in the menus it has now and in those it
// builds later (the view's property "addUserActionEnabled").
void SetAddUserActionEnabled(QDevTreeView* view, bool enabled);

}  // namespace AccountActions
