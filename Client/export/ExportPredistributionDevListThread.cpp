/*
 * Turns one predistribution record into export cells, in the order of m_listColumnNo. The
 * request's fields come from the record itself and the device's from the account nested in it.
 * treeHost() turns the area, right, state and industry codes into texts, on the worker thread.
 */
#include "ExportPredistributionDevListThread.h"

#include "ExportFields.h"
#include "TreeHost.h"

using namespace exportfield;

void ExportPredistributionDevListThread::FormatRecord(QStringList& cells, const _PREDISTRIBUTIONDEV& r) const {
    const _ADDNEWACCOUNTINFO& device = r.account;
    for (const int column : m_listColumnNo) {
        switch (column) {
        // Printed as an unsigned 32-bit number, so a stored -1 shows as 4294967295.
        case 0: cells << QString::number(static_cast<uint32_t>(r.requestId)); break;
        case 1: cells << Text(r.submitter); break;
        case 2: cells << Time(r.submitTime); break;
        case 3: {
            QString area;
            // An area the host cannot name gets the fallback text, so the cell is still filled.
            cells << (treeHost().AreaName(device.areaId, &area) ? area : tr("其他"));
            break;
        }
        case 4: cells << Text(device.accountId); break;
        case 5: cells << Text(device.alias); break;
        case 6: cells << Text(device.ownerId); break;
        // Narrowed to a signed byte before the lookup: a value of 255 is looked up as -1.
        case 7: cells << treeHost().OperateRightText(static_cast<int8_t>(r.operationRight)); break;
        case 8: cells << Text(r.processor); break;
        case 9: cells << treeHost().PredistributionStateText(r.state); break;
        case 10: cells << Text(r.processRemark); break;
        case 11: cells << Time(r.processTime); break;
        // The password is never written to the file. The empty cell must stay, though: without it
        // every later cell would move one heading to the left.
        case kPasswordColumn: cells << QString(); break;
        case 13: cells << Time(device.createTime); break;
        case 14: cells << Time(device.expireTime); break;
        case 15: cells << Text(device.email); break;
        case 16: cells << Text(device.contact1.name); break;
        case 17: cells << Text(device.contact1.phone); break;
        case 18: cells << Text(device.contact1.mobile); break;
        case 19: cells << Text(device.contact1.address); break;
        case 20: cells << Text(device.contact2.name); break;
        case 21: cells << Text(device.contact2.phone); break;
        case 22: cells << Text(device.contact2.mobile); break;
        case 23: cells << Text(device.contact2.address); break;
        case 24: cells << Text(device.remarks); break;
        case 25: cells << treeHost().IndustryText(device.serviceType); break;
        case 26: cells << Text(device.location); break;
        case 27: cells << Number(device.longitude); break;
        case 28: cells << Number(device.latitude); break;
        default: break;
        }
    }
}
