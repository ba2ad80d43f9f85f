/*
 * Stands in for the client's main window so that the device forms and trees can run without it.
 * Construction registers two hosts, the nested Trees for what tree rows ask and the object itself
 * for what the forms ask, and both answer from the same fields, which a test may set directly.
 * Area payloads sit in the table and in the main tree at once, so the area methods change the two
 * together. Banners, refreshes and questions are only recorded or counted for later comparison.
 * One instance may exist at a time, because destruction clears both registrations.
 */
#pragma once
#include <QStringList>

#include <memory>
#include <vector>

#include "AccountHost.h"
#include "CtreeitemData.h"
#include "DeviceAdminHost.h"
#include "DeviceStatusTable.h"
#include "QDevTreeView.h"
#include "QOptResultWidget.h"
#include "QTreeViewModel.h"
#include "TreeHost.h"
#include "TreeItemRole.h"

// A main window stand-in for the device administration tests: the operator's session, an area
// table whose rows are the payloads of a main device tree, a device tree of list type 1, the
// operation list, and a record of the banner, the reloads and the questions asked.
class DeviceAdminTestHost : public DeviceAdminHost {
public:
    // Members are constructed before this body runs, so the Trees host is already registered when
    // the two models are reset.
    DeviceAdminTestHost() : trees(this) {
        SetDeviceAdminHost(this);
        mainTree.InitModel(false);
        mainTree.ResetModel({"所有设备[0/0]"}, true, true);
        privateTree.InitModel(false);
        privateTree.ResetModel({"私有设备[0/0]"}, true, true);
    }
    // Runs before the members are destroyed, so nothing triggered by the teardown of the views can
    // reach a half-destroyed host.
    ~DeviceAdminTestHost() override { SetDeviceAdminHost(nullptr); }

    // The rows read area names and code texts through the tree host, as in the main window.
    struct Trees : TreeHost {
        // Only stores the pointer: the owner's other members do not exist yet at this point.
        explicit Trees(DeviceAdminTestHost* owner) : owner(owner) { SetTreeHost(this); }
        ~Trees() override { SetTreeHost(nullptr); }
        bool AreaName(int areaId, QString* name) override { return owner->AreaName(areaId, name); }
        int CurrentUserType() override { return owner->userType; }
        QString CurrentAccountName() override { return owner->account; }
        // Levels 0 and 1 have a text, any other level gives a null string.
        QString OperateRightText(int level) override { return level == 0 ? "高级" : level == 1 ? "普通" : QString(); }
        QString PredistributionStateText(int state) override { return owner->PredistributionStateTexts().value(state); }
        QString IndustryText(int code) override { return owner->IndustryTexts().value(code); }
        QString PredistributionResultText(int code) override { return QString("result %1").arg(code); }
        DeviceStatusTable& DeviceStatus() override { return owner->status; }
        DeviceAdminTestHost* owner;
    };

    int CurrentUserType() override { return userType; }
    QString CurrentAccountName() override { return account; }
    int OwnAreaId() override { return ownArea; }
    // Sorted by id whatever the order of insertion: areas added as 3, 1, 2 come out as 1, 2, 3.
    // The list is new on each call, but its payloads are those of the table.
    QList<const CtreeitemData*> AreaRows() override {
        QList<const CtreeitemData*> rows;
        for (CtreeitemData* area : areas)
            rows << area;
        std::sort(rows.begin(), rows.end(), [](const CtreeitemData* a, const CtreeitemData* b) { return a->m_nID < b->m_nID; });
        return rows;
    }
    // An unknown id returns false and leaves *name as it was, so the result has to be checked
    // before the name is used.
    bool AreaName(int areaId, QString* name) override {
        for (CtreeitemData* area : areas)
            if (area->m_nID == areaId) {
                *name = area->m_strName;
                return true;
            }
        return false;
    }
    // Takes over row in both cases. If the tree refuses it, it is deleted here and the caller must
    // not touch it again; otherwise the tree and the table share it.
    bool AddArea(CtreeitemData* row) override {
        if (!mainTree.AddAreaItem(row, static_cast<uint>(row->m_nParentID))) {
            delete row;
            return false;
        }
        areas.push_back(row);
        return true;
    }
    bool RenameArea(int areaId, const QString& name) override {
        for (CtreeitemData* area : areas)
            if (area->m_nID == areaId) {
                mainTree.TreeModel()->UpdateAreaName(areaId, name);
                area->m_strName = name;
                return true;
            }
        return false;
    }
    // The tree is searched first, so an unknown id leaves the table alone. The table entry goes
    // before the tree row because the predicate reads m_nID through the payload, which must still
    // be alive then.
    bool RemoveArea(int areaId) override {
        const QModelIndex row = mainTree.FindIndexById(static_cast<uint>(areaId));
        if (!row.isValid())
            return false;
        areas.erase(std::remove_if(areas.begin(), areas.end(), [&](CtreeitemData* a) { return a->m_nID == areaId; }),
                    areas.end());
        return mainTree.TreeModel()->removeRows(row.row(), 1, row.parent());
    }
    QDevTreeView* MainDeviceTree() override { return &mainTree; }
    QDevTreeView* DeviceTreeByListType(int listType) override { return listType == 1 ? &privateTree : nullptr; }
    QDevTreeView* CurrentDeviceList() override { return &mainTree; }
    DeviceStatusTable& DeviceStatus() override { return status; }
    QOptResultWidget* OptResultWidget() override { return &list; }
    // Kept as text|seconds|busy with busy as 1 or 0, so a busy banner of five seconds reads
    // "Wait|5|1".
    void ShowBanner(const QString& text, int seconds, bool busy) override {
        banners << QString("%1|%2|%3").arg(text).arg(seconds).arg(busy);
    }
    void RefreshDeviceLists() override { ++refreshes; }
    void RefreshDevicePositions() override { ++positionRefreshes; }
    void SetGuideLabel(const QString& a, const QString& b, const QString& c, const QString& d) override {
        guide = QStringList{a, b, c, d};
    }
    void AdvanceGuidedTour() override { ++tourSteps; }
    // Returns at once with the preset answer; a test plays a refusal by setting answer to false
    // beforehand.
    bool Ask(const QString& text) override {
        asked << text;
        return answer;
    }
    void Tell(const QString& text) override { told << text; }

    // An area row of the main tree and the table (node type 1).
    void AddTableArea(int id, int parent, const QString& name) {
        auto* area = new CtreeitemData;
        area->m_nNodeType = TreeNodeArea;
        area->m_nID = id;
        area->m_nParentID = parent;
        area->m_strName = name;
        // A refused payload is deleted without a report, so a missing area shows only in later
        // checks. Accepted ones keep their order of insertion in areas, which lets tests pick them
        // by index.
        if (!mainTree.AddItemToParent(area, static_cast<uint>(parent))) {
            delete area;
            return;
        }
        areas.push_back(area);
    }

    // Texts of one column of the top-level operation rows, newest first.
    QStringList Operations(int column = 2) const {
        QStringList out;
        QAbstractItemModel* m = list.TreeView()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + " => " + m->index(r, column).data().toString();
        return out;
    }
    // The sub-rows of the operation row at top-level row r: "key => result".
    QStringList SubRows(int r) const {
        // r must be an existing row: an invalid index stands for the root of the model, and the
        // loop would then walk the top-level rows.
        QStringList out;
        QAbstractItemModel* m = list.TreeView()->model();
        const QModelIndex row = m->index(r, 0);
        for (int c = 0; c < m->rowCount(row); ++c)
            out << m->index(c, 0, row).data(RoleOptKey).toString() + " => " + m->index(c, 2, row).data().toString();
        return out;
    }

    // Has to stay the first member: it is then constructed before the trees and destroyed after
    // them, so their rows have a registered tree host for their whole life.
    Trees trees;
    DeviceStatusTable status;
    QDevTreeView mainTree;
    QDevTreeView privateTree;
    int userType = 1;
    QString account = "admin";
    int ownArea = 0;
    std::vector<CtreeitemData*> areas;  // payloads of mainTree's rows
    QOptResultWidget list;
    QStringList banners;
    int refreshes = 0;
    int positionRefreshes = 0;
    int tourSteps = 0;
    QStringList guide;
    QStringList asked;
    QStringList told;
    bool answer = true;
};
