/*
 * Turns one on/off-line log record into export cells, in the order of m_listColumnNo. treeHost()
 * supplies the event and network texts and is called on the worker thread; an unlisted number adds
 * no cell.
 */
#include "ExportOnOfflineLogThread.h"

#include "ExportFields.h"
#include "TreeHost.h"

using namespace exportfield;

void ExportOnOfflineLogThread::FormatRecord(QStringList& cells, const _GET_DEV_ONOFFLINE_LOG_RESPONSE& r) const {
    for (const int column : m_listColumnNo) {
        switch (column) {
        case 0: cells << Text(r.szId); break;
        case 1: cells << Text(r.szName); break;
        case 2: cells << Time(r.llRecordTime); break;
        case 3: cells << treeHost().LogEventText(r.nEvent); break;
        case 4: cells << treeHost().NetworkTypeText(r.nNetworkType); break;
        case 5: cells << Text(r.szIp); break;
        default: break;
        }
    }
}
