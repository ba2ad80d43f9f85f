/*
 * Turns raw area and device records into heap-allocated payloads and hands them to the tree view
 * for insertion. Areas have to go in before devices, because AddDevices looks up the row of each
 * area number in an index it reads once. The two Make methods touch no tree state; the Add methods
 * do the sorting and the insertion.
 */
#include "DeviceTreeFiller.h"

#include <QMap>
#include <QStringBuilder>

#include <algorithm>

#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "TreeItemRole.h"

CtreeitemData* DeviceTreeFiller::MakeAreaPayload(const _AREA_NODE& area) {
    auto* p = new CtreeitemData;
    p->m_nNodeType = TreeNodeArea;
    p->m_strName = record::FieldText(area.szAreaName, sizeof area.szAreaName);
    p->m_nID = area.nAreaId;
    p->m_nParentID = area.nParentId;
    p->m_bAreaFlag = area.nParentId == 0;
    return p;
}

CtreeitemData* DeviceTreeFiller::MakeDevicePayload(const _DEVICE_NODE& device) {
    auto* p = new CtreeitemData;
    p->m_nNodeType = TreeNodeDevice;
    p->m_strID = record::FieldText(device.szDevId, sizeof device.szDevId);
    // "name(id)", built in one allocation.
    p->m_strName = record::FieldText(device.szDevName, sizeof device.szDevName) % QLatin1Char('(') %
                   p->m_strID % QLatin1Char(')');
    // A device row carries its area's number in both numeric ids, so devices of one area differ
    // only by m_strID.
    p->m_nID = device.nAreaId;
    p->m_nParentID = device.nAreaId;
    p->m_bFlag = false;
    p->m_nDevKind = static_cast<uint32_t>(device.nDevInfo);
    if (device.byHasChannelNames != 0)
        p->m_listExtra = record::SplitChannelNames(
            record::FieldText(device.szChannelNames, sizeof device.szChannelNames));
    return p;
}

QList<CtreeitemData*> DeviceTreeFiller::AddAreas(std::vector<_AREA_NODE> areas) {
    QList<CtreeitemData*> added;
    QTreeViewModel* model = m_pTree ? m_pTree->TreeModel() : nullptr;
    if (!model || !model->root())
        return added;
    // The vector is this method's own copy, so it can be sorted in place. Sorting also decides
    // which area sets the root number: with areas 7 (parent 3) and 5 (parent 0), 5 comes first and
    // the root takes 0.
    std::stable_sort(areas.begin(), areas.end(),
                     [](const _AREA_NODE& a, const _AREA_NODE& b) { return a.nAreaId < b.nAreaId; });
    for (const _AREA_NODE& area : areas) {
        if (model->rowCount() == 0)
            model->SetRootNumber(area.nParentId);
        CtreeitemData* p = MakeAreaPayload(area);
        // A refused payload still belongs to this method, hence the delete.
        if (m_pTree->AddGroupItem(p, static_cast<uint>(area.nParentId)))
            added.append(p);
        else
            delete p;
    }
    return added;
}

int DeviceTreeFiller::AddDevices(const std::vector<_DEVICE_NODE>& devices) {
    if (!m_pTree || !m_pTree->TreeModel())
        return 0;
    std::vector<const _DEVICE_NODE*> sorted;
    sorted.reserve(devices.size());
    for (const _DEVICE_NODE& d : devices)
        sorted.push_back(&d);
    // The length bound stops the comparison at the end of the id array when no terminator is
    // stored. Order is by bytes, so "10" comes before "9".
    const auto byId = [](const _DEVICE_NODE* a, const _DEVICE_NODE* b) {
        return strncmp(a->szDevId, b->szDevId, sizeof a->szDevId) < 0;
    };
    // The platform usually lists devices in id order already.
    if (!std::is_sorted(sorted.begin(), sorted.end(), byId))
        std::stable_sort(sorted.begin(), sorted.end(), byId);
    // Devices of one area go in together, in ascending id.
    QMap<int, std::vector<CtreeitemData*>> byArea;
    for (const _DEVICE_NODE* d : sorted)
        byArea[d->nAreaId].push_back(MakeDevicePayload(*d));
    const QHash<int, TreeItem*> areaNodes = m_pTree->NumericIdIndex();
    int added = 0;
    for (auto it = byArea.begin(); it != byArea.end(); ++it)
        added += m_pTree->AddDeviceItems(it.value(), areaNodes.value(it.key(), nullptr));
    return added;
}
