/*
 * Turns one account record into the cells of one spreadsheet row, one cell for each known number
 * in m_listColumnNo and in that order, so {7, 0} gives the email and then the alias.
 */
#include "ExportUserThread.h"

#include "ExportFields.h"
#include "TreeHost.h"

using namespace exportfield;

void ExportUserThread::FormatRecord(QStringList& cells, const _ADDNEWACCOUNTINFO& r) const {
    for (const int column : m_listColumnNo) {
        switch (column) {
        case 0: cells << Text(r.alias); break;
        case 1: cells << Text(r.accountId); break;
        case 2: cells << Time(r.createTime); break;
        case 3: cells << TimeWithEpoch(r.expireTime); break;
        case 4: cells << QString::number(r.score); break;
        case 5: cells << QString::number(r.smsCount); break;
        case 6: {
            // An area for which AreaName returns false is written as the fallback text, so the row
            // keeps its cell.
            QString area;
            cells << (treeHost().AreaName(r.areaId, &area) ? area : tr("其他"));
            break;
        }
        case 7: cells << Text(r.email); break;
        case 8: cells << Text(r.contact1.name); break;
        case 9: cells << Text(r.contact1.phone); break;
        case 10: cells << Text(r.contact1.mobile); break;
        case 11: cells << Text(r.contact1.address); break;
        case 12: cells << Text(r.contact2.name); break;
        case 13: cells << Text(r.contact2.phone); break;
        case 14: cells << Text(r.contact2.mobile); break;
        case 15: cells << Text(r.contact2.address); break;
        case 16: cells << Text(r.remarks); break;
        // An unknown number adds no cell, and the cells after it move one place to the left.
        default: break;
        }
    }
}
