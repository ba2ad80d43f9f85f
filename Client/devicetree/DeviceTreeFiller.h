#pragma once
#include <QList>

#include <vector>

#include "Ostrel/OstrelRecords.h"

class CtreeitemData;
class QDevTreeView;

// Turns the platform's area and device lists into the area, device and channel rows of one device
// tree: areas in ascending id under their parents, then devices in ascending id under their area
// (the root when the area is not in the tree), each with its channel rows. Rows are inserted on
// the GUI thread with one notification per area.
class DeviceTreeFiller {
public:
    explicit DeviceTreeFiller(QDevTreeView* tree) : m_pTree(tree) {}

    static CtreeitemData* MakeAreaPayload(const _AREA_NODE& area);
    static CtreeitemData* MakeDevicePayload(const _DEVICE_NODE& device);

    // Adds one area row per record; before the first area of an empty tree the root takes that
    // area's parent id. Returns the payloads added, in order.
    QList<CtreeitemData*> AddAreas(std::vector<_AREA_NODE> areas);
    // Adds one device row (with its channel rows) per record; returns the number of devices added.
    int AddDevices(const std::vector<_DEVICE_NODE>& devices);

private:
    QDevTreeView* m_pTree;
};
