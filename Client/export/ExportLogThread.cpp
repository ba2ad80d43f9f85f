/*
 * Turns one alarm-log record into export cells, in the order of m_listColumnNo. Some fields are
 * read by name and others by byte offset and width, so a change to the record's layout must be
 * followed here by hand. A missing person, state or channel still adds a cell, empty or with a
 * fallback text, so that the cells after it stay under their headings.
 */
#include "ExportLogThread.h"

#include "ExportFields.h"
#include "TreeHost.h"

using namespace exportfield;

namespace {

// "%1(%2)": the name, then the id; empty when nobody is named.
QString Person(const QString& id, const QString& name) {
    // Id "u1" and name "Ann" give "Ann(u1)"; a name without an id is dropped. The two-argument
    // arg() fills both places in one pass, so a "%2" inside a name is left as it is.
    return id.isEmpty() ? QString() : QStringLiteral("%1(%2)").arg(name, id);
}

}  // namespace

void ExportLogThread::FormatRecord(QStringList& cells, const _GET_DEV_ALARMLIST_RESPONSE& r) const {
    for (const int column : m_listColumnNo) {
        switch (column) {
        case 0: cells << Text(r, 40, 128); break;
        case 1: cells << Text(r, 168, 64); break;
        case 2: cells << Text(r, 648, 32); break;
        case 3: cells << Text(r, 264, 128); break;
        case 4:
            // The byte at 681 is read as signed, so 0xFF prints as -1 and not 255.
            cells << QStringLiteral("%1:%2").arg(int(r.nPartition)).arg(int(record::Value<int8_t>(
                         reinterpret_cast<const char*>(&r), sizeof r, 681)));
            break;
        case 5: cells << Text(r, 682, 66); break;
        case 6: cells << Text(r.szVideoFile); break;
        case 7: cells << Text(r.szPictureFile); break;
        case 8: {
            bool known = false;
            const QString state = treeHost().AlarmStateText(r.byState, &known);
            cells << (known && !state.isEmpty() ? state : tr("其他"));
            break;
        }
        case 9: cells << Text(r.szOpinion); break;
        case 10: cells << Text(r, 8, 32); break;
        case 11: cells << Text(r.szDetails); break;
        case 12: {
            const int channel = r.alarmInfo.nChannel;
            // Channels are stored from 0 and shown from 1: 0 prints as "1", while -1 means no
            // channel.
            cells << (channel == -1 ? tr("无") : QString::number(channel + 1));
            break;
        }
        case 13: cells << Text(r, 232, 32); break;
        case 14:
            cells << QString::number(record::Value<int32_t>(reinterpret_cast<const char*>(&r), sizeof r, 760));
            break;
        case 15: cells << Number(r.dLongitude); break;
        case 16: cells << Number(r.dLatitude); break;
        case 17: cells << Number(r.dAltitude); break;
        case 18: cells << Person(Text(r.szTakerId), Text(r.szTakerName)); break;
        case 19: cells << Time(r.llTakeTime); break;
        case 20: cells << Person(Text(r.szHandlerId), Text(r.szHandlerName)); break;
        case 21: cells << Time(r.llHandleTime); break;
        default: break;  // a column this kind does not know adds no cell
        }
    }
}
