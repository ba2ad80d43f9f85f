/*
 * Turns one pay-log record into export cells, in the order of m_listColumnNo. The amount is
 * printed as stored, without unit or scaling, and a time of 0 leaves its cell empty but in place.
 */
#include "ExportPayLogThread.h"

#include "ExportFields.h"

using namespace exportfield;

void ExportPayLogThread::FormatRecord(QStringList& cells, const _GET_CLUBUSER_PAY_LOG_RESPONSE& r) const {
    for (const int column : m_listColumnNo) {
        switch (column) {
        case 0: cells << Text(r.szUserId); break;
        case 1: cells << Text(r.szUserName); break;
        case 2: cells << QString::number(r.nAmount); break;
        case 3: cells << Time(r.llPayTime); break;
        case 4: cells << Time(r.llStartTime); break;
        case 5: cells << Time(r.llEndTime); break;
        case 6: cells << Text(r.szOperatorId); break;
        case 7: cells << Text(r.szOperatorName); break;
        default: break;
        }
    }
}
