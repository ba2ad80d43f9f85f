#pragma once
#include <QList>
#include <QString>

class CTreeItemAccountData;
class CtreeitemData;
class QOptResultWidget;
class QWidget;

// What the account pages need of the main window and the logged-in session. The main window
// installs its own host with SetAccountHost; until then a default host answers from the tree
// host (user type, account name, area names) with no rights, no areas and no operation list.
// GUI thread only.
class AccountHost {
public:
    virtual ~AccountHost();

    virtual int CurrentUserType();
    virtual QString CurrentAccountName();
    // The operator's own area (left out of the area pick list of operators other than type 1).
    virtual int OwnAreaId();
    // The operator's rights text, and its replacement after the operator saved its own rights.
    virtual QString OwnRights();
    virtual void SetOwnRights(const QString& rights);
    // The area rows of the main window's area table in ascending id (node type 1: name, numeric
    // id, parent id); rows stay the main window's.
    virtual QList<const CtreeitemData*> AreaRows();
    virtual bool AreaName(int areaId, QString* name);
    // The program's operation-result list; null while there is none.
    virtual QOptResultWidget* OptResultWidget();
    // Parent of the pages' message boxes.
    virtual QWidget* MessageParent();
    // A newly created account's row for the account list, which takes it over.
    virtual void AddNewAccount(CTreeItemAccountData* row);
    // The operator changed its own password: the program closes and starts again, so that the
    // operator logs in with the new one. Nothing is handed to the new run.
    virtual void RestartForNewLogin();
    virtual void SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                               const QString& text4);
    // The frameless message box over MessageParent(), without a title: a question answered with
    // "确定" (true) or "取消", and a notice.
    virtual bool Ask(const QString& text);
    virtual void Tell(const QString& text);
};

AccountHost& accountHost();
// The host stays owned by the caller; null restores the default host.
void SetAccountHost(AccountHost* host);
