/*
 * Answers the account pages from the main window: session values, rights and areas are read
 * through the window at each call, so nothing but the page pointer is kept here. The constructor
 * registers the object as the account host and the destructor clears that registration. The window
 * pointer is used without a check, so the window must outlive this object.
 */
#include "AccountPageLink.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QProcess>

#include <algorithm>

#include "CTreeItemAccountData.h"
#include "DeviceAdminPageLink.h"
#include "DeviceListLoader.h"
#include "MainWidget.h"
#include "ProgramWindows.h"
#include "QUserMngWidget.h"
#include "Ui_MainWidget.h"

AccountPageLink::AccountPageLink(MainWidget* window) : m_pWindow(window) { SetAccountHost(this); }

// Clears the host without looking at who is registered, so two links must not overlap in time.
AccountPageLink::~AccountPageLink() { SetAccountHost(nullptr); }

QUserMngWidget* AccountPageLink::Page(bool create) {
    if (!m_pPage && create) {
        QWidget* holder = m_pWindow->ui->m_pUserMngWidget;
        // A widget can have only one layout, so one that the holder already has is reused; a new
        // one installs itself on the holder.
        auto* layout = holder->layout() ? holder->layout() : new QGridLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // The holder is the parent and deletes the page, so this class does not.
        m_pPage = new QUserMngWidget(holder);
        layout->addWidget(m_pPage);
        // Done only when the page is made, so later calls of Page do not connect the lists a
        // second time.
        DeviceAdminPageLink::ConnectTreeActions(m_pPage->VisibleList());
        DeviceAdminPageLink::ConnectTreeActions(m_pPage->SourceList());
    }
    return m_pPage;
}

int AccountPageLink::CurrentUserType() { return m_pWindow->Session().userType; }
QString AccountPageLink::CurrentAccountName() { return m_pWindow->Session().userName; }
int AccountPageLink::OwnAreaId() { return m_pWindow->Session().areaId; }
QString AccountPageLink::OwnRights() { return m_pWindow->m_strJurisdiction; }
void AccountPageLink::SetOwnRights(const QString& rights) { m_pWindow->m_strJurisdiction = rights; }

// Gives the areas of the list that belongs to the operator's user type, in ascending id order, and
// an empty list while there is no loader. An id without an item is skipped: 7, 3, 5 with no item
// for 5 gives the rows of 3 and 7. The rows are the loader's pointers, not copies.
QList<const CtreeitemData*> AccountPageLink::AreaRows() {
    QList<const CtreeitemData*> rows;
    DeviceListLoader* loader = m_pWindow->m_pListLoader;
    if (!loader)
        return rows;
    QList<int> ids = loader->AreaIds(DeviceListLoader::MainListType(CurrentUserType()));
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        if (const CtreeitemData* row = loader->AreaItem(id))
            rows << row;
    }
    return rows;
}

bool AccountPageLink::AreaName(int areaId, QString* name) { return m_pWindow->AreaName(areaId, name); }
QOptResultWidget* AccountPageLink::OptResultWidget() { return m_pWindow->m_pOptResultWidget; }
QWidget* AccountPageLink::MessageParent() { return m_pWindow; }

void AccountPageLink::AddNewAccount(CTreeItemAccountData* row) { m_pWindow->AddNewAccountSlot(row); }

void AccountPageLink::RestartForNewLogin() {
    // The new run starts without arguments: the operator types the new password at its login.
    m_pWindow->CloseAll();
    WithdrawProgramWindows();
    // Detached, so the new process does not end with this one. It is started last, after the
    // window has been told to close and the program windows are withdrawn.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

void AccountPageLink::SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                                    const QString& text4) {
    m_pWindow->SetGuideLabel(text1, text2, text3, text4);
}
