/*
 * Turns a payload into a tree node that belongs to no model yet. Build sends a device to
 * BuildDevice, which also makes its channel rows; other types go through Columns, which picks a
 * column function by m_nNodeType. Account, log and similar rows are cut out of a raw record at
 * fixed byte offsets, so offsets, widths and column order must stay in step with the record layout
 * and the page headers. Codes such as area or state ids become text through treeHost().
 */
#include "TreeRowBuilder.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "CRecordRowData.h"
#include "RecordField.h"
#include "TreeHost.h"
#include "TreeItem.h"
#include "TreeItemRole.h"

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QDevTreeView", text); }

// Reads fields of one record by byte offset. It only borrows the bytes, so it must not outlive the
// payload that holds them.
struct Reader {
    const char* rec;
    size_t size;
    QString text(size_t off, size_t width) const { return record::Text(rec, size, off, width); }
    // For phone numbers: "+8613800000000" is shown as "8613800000000".
    QString unsignedText(size_t off, size_t width) const { return record::WithoutSign(text(off, width)); }
    template <typename T>
    T value(size_t off) const { return record::Value<T>(rec, size, off); }
    QString date(size_t off) const { return record::DateText(value<int64_t>(off)); }
};

}  // namespace

QString TreeRowBuilder::AreaText(int areaId) {
    QString name;
    if (treeHost().AreaName(areaId, &name))
        return name;
    // The cast matters for negative ids: -1 is shown as 4294967295.
    return QString::number(static_cast<uint32_t>(areaId));
}

QVector<QVariant> TreeRowBuilder::DeviceOrChannelColumns(const CtreeitemData* p) {
    return {p->m_strName};
}

// Gives 17 columns, or 15 with WithoutPointsAndSms. The two optional ones sit in the middle, so
// the area text is column 6 in the long form and column 4 in the short one. Column numbers used
// elsewhere must allow for this shift.
QVector<QVariant> TreeRowBuilder::AccountColumnsOf(const char* rec, size_t size, AccountColumns which) {
    const Reader r{rec, size};
    QVector<QVariant> c;
    c << r.text(146, 193) << r.text(1, 128) << r.date(3184) << r.date(344);
    if (which == AllAccountColumns)
        c << QString::number(r.value<int32_t>(3200)) << QString::number(r.value<int32_t>(3204));
    // The number fields are not in record order: offset 678 comes before 646, and 1608 before
    // 1576.
    c << AreaText(r.value<int32_t>(352)) << r.text(356, 193)
      << r.text(549, 97) << r.unsignedText(678, 32) << r.unsignedText(646, 32) << r.text(710, 769)
      << r.text(1479, 97) << r.unsignedText(1608, 32) << r.unsignedText(1576, 32) << r.text(1640, 769)
      << r.text(2409, 769);
    return c;
}

// Gives 29 columns. Column 12 is a fixed row of asterisks, so nothing from the record reaches the
// screen there.
QVector<QVariant> TreeRowBuilder::PredistributionColumns(const CtreeitemData* p, const char* rec,
                                                          size_t size) {
    const Reader r{rec, size};
    const int state = r.value<uint8_t>(4001);
    QString remark = r.text(4002, 198);
    // Only state 3 has its remark translated: "oops [errno=17] more" becomes the host's text for
    // 17, dropping the words around the marker. A missing marker, code 0 or a number too large for
    // int keeps the remark as it was received.
    if (state == 3) {
        static const QRegularExpression marker(QStringLiteral("\\[errno=(\\d+)\\]"));
        const QRegularExpressionMatch m = marker.match(remark);
        bool ok = false;
        const int code = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
        if (ok && code != 0)
            remark = treeHost().PredistributionResultText(code);
    }
    QVector<QVariant> c;
    c << QString::number(p->m_nID) << r.text(3745, 128) << r.date(4208) << AreaText(r.value<int32_t>(352))
      << r.text(1, 128) << r.text(146, 193) << r.text(3416, 128)
      << treeHost().OperateRightText(r.value<int8_t>(3744)) << r.text(3873, 128)
      << treeHost().PredistributionStateText(state) << remark << r.date(4200)
      << QStringLiteral("******") << r.date(3184) << r.date(344) << r.text(356, 193)
      << r.text(549, 97) << r.unsignedText(678, 32) << r.unsignedText(646, 32) << r.text(710, 769)
      << r.text(1479, 97) << r.unsignedText(1608, 32) << r.unsignedText(1576, 32) << r.text(1640, 769)
      << r.text(2409, 769) << treeHost().IndustryText(r.value<int32_t>(3200)) << r.text(3204, 193)
      << r.value<double>(3408) << r.value<double>(3400);
    return c;
}

// Gives 22 columns. Numeric cells such as columns 14 to 17 stay numbers in the QVariant instead of
// being turned into text.
QVector<QVariant> TreeRowBuilder::AlarmLogColumns(const char* rec, size_t size) {
    const Reader r{rec, size};
    // Signed and zero-based: -1 means no channel and shows "无", while 7 shows "8".
    const int channel = r.value<int8_t>(680);
    bool stateKnown = false;
    const int state = r.value<uint8_t>(4552);
    QString stateText = treeHost().AlarmStateText(state, &stateKnown);
    // A state the host has no text for is shown as its number, so the cell still tells states
    // apart.
    if (!stateKnown)
        stateText = QString::number(state);
    // An empty id leaves its "name(id)" cell empty, and time 0 leaves the time cell empty instead
    // of showing a date for zero. The two-argument arg() fills both places in one pass, so a "%2"
    // inside a name is not replaced.
    const QString pickupId = r.text(4553, 128);
    const QString processId = r.text(4728, 128);
    const int64_t pickupTime = r.value<int64_t>(4720);
    const int64_t processTime = r.value<int64_t>(4896);
    QVector<QVariant> c;
    c << r.text(40, 128) << r.text(168, 64) << r.text(648, 32) << r.text(264, 128)
      << QStringLiteral("%1:%2").arg(r.value<int8_t>(5289)).arg(r.value<int8_t>(681))
      << r.text(682, 66) << r.text(7039, 265) << r.text(5675, 1364) << stateText
      << r.text(5290, 385) << r.text(8, 16) << r.text(4904, 385)
      << (channel == -1 ? tr("无") : QString::number(channel + 1)) << r.text(232, 32)
      << r.value<int32_t>(760) << r.value<double>(7312) << r.value<double>(7304) << r.value<double>(7320)
      << (pickupId.isEmpty() ? QString() : QStringLiteral("%1(%2)").arg(r.text(4681, 39), pickupId))
      << (pickupTime == 0 ? QString() : record::DateText(pickupTime))
      << (processId.isEmpty() ? QString() : QStringLiteral("%1(%2)").arg(r.text(4856, 40), processId))
      << (processTime == 0 ? QString() : record::DateText(processTime));
    return c;
}

QVector<QVariant> TreeRowBuilder::DeviceLogColumns(const char* rec, size_t size) {
    const Reader r{rec, size};
    return {r.text(12, 193), r.text(205, 195), r.date(400),
            treeHost().LogEventText(r.value<int32_t>(408)),
            treeHost().NetworkTypeText(r.value<int32_t>(412)), r.text(416, 48)};
}

QVector<QVariant> TreeRowBuilder::ExpiredDeviceColumns(const char* rec, size_t size) {
    const Reader r{rec, size};
    return {r.text(12, 193), r.text(205, 193), r.text(398, 194), r.date(592), r.date(600)};
}

QVector<QVariant> TreeRowBuilder::PayLogColumns(const char* rec, size_t size) {
    const Reader r{rec, size};
    return {r.text(12, 193), r.text(205, 195), r.value<int32_t>(400), r.date(408),
            r.date(416), r.date(424), r.text(432, 193), r.text(625, 199)};
}

// On false *out is left as it was.
bool TreeRowBuilder::Columns(const CtreeitemData* p, AccountColumns accountColumns, QVector<QVariant>* out) {
    if (!p)
        return false;
    // Null when the payload carries no record. The record types below then return false, even if
    // m_nNodeType names them.
    auto* rec = dynamic_cast<const CRecordRowData*>(p);
    switch (p->m_nNodeType) {
    case TreeNodeDevice:
    case TreeNodeChannel:
    case TreeNodeUserListSub:
        *out = DeviceOrChannelColumns(p);
        return true;
    case TreeNodeAccount:
        if (!rec) return false;
        *out = AccountColumnsOf(rec->Record(), rec->RecordSize(), accountColumns);
        return true;
    case TreeNodePreDistribution:
        if (!rec) return false;
        *out = PredistributionColumns(p, rec->Record(), rec->RecordSize());
        return true;
    case TreeNodeAlarmLog:
        if (!rec) return false;
        *out = AlarmLogColumns(rec->Record(), rec->RecordSize());
        return true;
    case TreeNodeDeviceLog:
        if (!rec) return false;
        *out = DeviceLogColumns(rec->Record(), rec->RecordSize());
        return true;
    case TreeNodeExpiredDevice:
        if (!rec) return false;
        *out = ExpiredDeviceColumns(rec->Record(), rec->RecordSize());
        return true;
    case TreeNodePayLog:
        if (!rec) return false;
        *out = PayLogColumns(rec->Record(), rec->RecordSize());
        return true;
    default:
        return false;
    }
}

TreeItem* TreeRowBuilder::Build(CtreeitemData* p, AccountColumns accountColumns) {
    // Devices branch off here because Columns yields only the name cell and would lose the channel
    // rows.
    if (p && p->m_nNodeType == TreeNodeDevice)
        return BuildDevice(p);
    QVector<QVariant> columns;
    if (!Columns(p, accountColumns, &columns))
        return nullptr;
    // The node starts without a parent; whoever inserts it sets one.
    return new TreeItem(columns, QVariant::fromValue(p), nullptr);
}

// A fill builds tens of thousands of these: each row goes straight into its one column, and the
// channel rows into a child list of their exact size.
TreeItem* TreeRowBuilder::BuildDevice(CtreeitemData* p) {
    auto* item = new TreeItem(p->m_strName, p, nullptr);
    const int channels = p->m_listExtra.size();
    item->m_children.reserve(channels);
    for (int i = 0; i < channels; ++i) {
        auto* channel = new CtreeitemData;
        channel->m_nNodeType = TreeNodeChannel;
        channel->m_strName = p->m_listExtra.at(i);
        // A channel has no id of its own. It carries the device's id, and m_nNumber, equal to its
        // row here, tells it from its siblings: the third name gets number 2.
        channel->m_strID = p->m_strID;
        channel->m_bFlag = false;
        channel->m_nNumber = i;
        channel->m_bAreaFlag = p->m_bAreaFlag;
        item->appendChild(new TreeItem(channel->m_strName, channel, item));
    }
    return item;
}
