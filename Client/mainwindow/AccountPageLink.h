#pragma once
#include "AccountHost.h"

class MainWidget;
class QUserMngWidget;

// Joins the account pages to the main window: it is their host (the operator's session, rights,
// areas, operation list and restart) for as long as the window lives, and makes the account list
// page on first use inside the window's page "用户管理".
class AccountPageLink : public AccountHost {
public:
    explicit AccountPageLink(MainWidget* window);
    ~AccountPageLink() override;

    // The account list page; made when create is true and there is none yet, else null.
    QUserMngWidget* Page(bool create);

    int CurrentUserType() override;
    QString CurrentAccountName() override;
    int OwnAreaId() override;
    QString OwnRights() override;
    void SetOwnRights(const QString& rights) override;
    QList<const CtreeitemData*> AreaRows() override;
    bool AreaName(int areaId, QString* name) override;
    QOptResultWidget* OptResultWidget() override;
    QWidget* MessageParent() override;
    void AddNewAccount(CTreeItemAccountData* row) override;
    void RestartForNewLogin() override;
    void SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                       const QString& text4) override;

private:
    MainWidget* m_pWindow;
    QUserMngWidget* m_pPage = nullptr;
};
