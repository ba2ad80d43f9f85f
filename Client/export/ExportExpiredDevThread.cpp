/*
 * Turns one expired-device record into export cells, in the order of m_listColumnNo. A number
 * outside 0 to 4 adds no cell, so later cells move left.
 */
#include "ExportExpiredDevThread.h"

#include "ExportFields.h"

using namespace exportfield;

void ExportExpiredDevThread::FormatRecord(QStringList& cells, const _GET_EXPIRED_DEVLIST_RESPONSE& r) const {
    for (const int column : m_listColumnNo) {
        switch (column) {
        case 0: cells << Text(r.szDevId); break;
        case 1: cells << Text(r.szDevName); break;
        case 2: cells << Text(r.szAreaName); break;
        case 3: cells << Time(r.llStartTime); break;
        case 4: cells << Time(r.llEndTime); break;
        default: break;
        }
    }
}
