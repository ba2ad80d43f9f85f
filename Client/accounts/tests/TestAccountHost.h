/*
 * Implements the account host and the tree host in memory, so account pages can run without a main
 * window. Constructing the object registers both hosts and destroying it registers null for both.
 * A test sets the public fields and adds areas first, then drives a page and reads back what was
 * recorded. Both hosts answer from the same fields, so a change to the user type, account or areas
 * shows through either one at once.
 */
#pragma once
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

#include "AccountHost.h"
#include "CTreeItemAccountData.h"
#include "QOptResultWidget.h"
#include "TreeHost.h"

// A main window stand-in for the account tests: the operator's session and rights, an area
// table, the operation list, and a record of what the pages asked.
class TestAccountHost : public AccountHost {
public:
    TestAccountHost() : trees(this) { SetAccountHost(this); }
    // The added rows belong to this host and are deleted here. A row must therefore be passed to
    // AddNewAccount only once and must not be deleted by the test. Null is registered rather than
    // an earlier host being put back.
    ~TestAccountHost() override {
        SetAccountHost(nullptr);
        qDeleteAll(added);
    }

    // The list rows read area names through the tree host, as they do in the main window.
    struct Trees : TreeHost {
        explicit Trees(TestAccountHost* owner) : owner(owner) { SetTreeHost(this); }
        ~Trees() override { SetTreeHost(nullptr); }
        bool AreaName(int areaId, QString* name) override { return owner->AreaName(areaId, name); }
        int CurrentUserType() override { return owner->userType; }
        QString CurrentAccountName() override { return owner->account; }
        TestAccountHost* owner;
    };

    int CurrentUserType() override { return userType; }
    QString CurrentAccountName() override { return account; }
    int OwnAreaId() override { return ownArea; }
    QString OwnRights() override { return rights; }
    void SetOwnRights(const QString& text) override { rights = text; }
    // The pointers stay owned by this host and follow the order of the AddArea calls. Each area
    // has its own allocation, so pointers handed out earlier stay valid when the vector grows.
    QList<const CtreeitemData*> AreaRows() override {
        QList<const CtreeitemData*> rows;
        for (const auto& area : areas)
            rows << area.get();
        return rows;
    }
    // The first area with the id wins, so a second AddArea with the same id is never found here.
    // Without a match *name keeps its old value, and callers must test the result.
    bool AreaName(int areaId, QString* name) override {
        for (const auto& area : areas)
            if (area->m_nID == areaId) {
                *name = area->m_strName;
                return true;
            }
        return false;
    }
    QOptResultWidget* OptResultWidget() override { return &list; }
    void AddNewAccount(CTreeItemAccountData* row) override { added << row; }
    void RestartForNewLogin() override { ++restarts; }
    void SetGuideLabel(const QString& a, const QString& b, const QString& c, const QString& d) override {
        guide = QStringList{a, b, c, d};
    }
    // Returns at once with the preset answer, so a test sets it before the action that asks.
    bool Ask(const QString& text) override {
        asked << text;
        return answer;
    }
    void Tell(const QString& text) override { told << text; }

    void AddArea(int id, int parent, const QString& name) {
        auto area = std::make_unique<CtreeitemData>();
        area->m_nNodeType = TreeNodeArea;
        area->m_nID = id;
        area->m_nParentID = parent;
        area->m_strName = name;
        areas.push_back(std::move(area));
    }

    // Column 2 of the top-level operation rows, newest first.
    QStringList OperationResults() const {
        // An entry reads "column 0 => column 2". The indexes have no parent, which limits the list
        // to top-level rows.
        QStringList out;
        QAbstractItemModel* m = list.TreeView()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + " => " + m->index(r, 2).data().toString();
        return out;
    }

    // Declared first, so the tree host is registered before the list is built and is unregistered
    // only after the list is destroyed.
    Trees trees;
    int userType = 1;
    QString account = "admin";
    int ownArea = 0;
    QString rights = QString(69, '1');
    std::vector<std::unique_ptr<CtreeitemData>> areas;
    QOptResultWidget list;
    QList<CTreeItemAccountData*> added;
    int restarts = 0;
    QStringList guide;
    QStringList asked;
    QStringList told;
    bool answer = true;
};
