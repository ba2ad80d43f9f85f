/*
 * Turns the log page's query into the request that answers it, with the matching export kind,
 * column titles and page count. RequestOf makes the central choice; ExportKindOf and ListRequest
 * build on it, and ColumnsOf takes its result, so a new kind of request has to be added in each of
 * them. The functions keep no state.
 */
#include "LogQuery.h"

#include <QCoreApplication>

#include <cstring>

#include "RecordField.h"

namespace LogQuery {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("QQueryLogWidget", text); }

}  // namespace

// The page decides first, and only the operations page looks at its sub-log. Device on/off-line
// records and user logs share one request and are told apart by the subject that ListRequest fills
// in.
Request RequestOf(const Query& query) {
    switch (query.page) {
    case Page::Operations:
        switch (query.operationsLog) {
        case OperationsLog::DeviceOnOffline: return Request::DeviceLog;
        case OperationsLog::Expired: return Request::ExpiredDevices;
        case OperationsLog::Payments: return Request::Payments;
        default: return Request::AlarmList;
        }
    case Page::UserLogs:
        return Request::DeviceLog;
    case Page::AlarmInfo:
    default:
        return query.kind == Unread ? Request::UnreadAlarms : Request::AlarmList;
    }
}

ExportKind ExportKindOf(const Query& query) {
    switch (RequestOf(query)) {
    case Request::DeviceLog: return ExportDeviceLog;
    case Request::ExpiredDevices: return ExportExpired;
    case Request::Payments: return ExportPayments;
    default: return ExportAlarms;
    }
}

_GET_DEV_ALARMLIST_REQUEST AlarmRequest(const Query& query, const Rows& rows) {
    _GET_DEV_ALARMLIST_REQUEST request;
    // Clearing comes first so that fields not set below, and the padding, are sent as zero.
    std::memset(&request, 0, sizeof request);
    request.byCountOnly = rows.countOnly ? 1 : 0;
    // The read state filters only on the alarm page; the other pages send 0xFF whatever kind the
    // query holds.
    request.byState = query.page == Page::AlarmInfo ? static_cast<uint8_t>(query.kind) : 0xFF;
    request.wAlarmType = static_cast<uint16_t>(query.typeIndex);
    // Type index 0 becomes 0xFFFF only for the alarms of the operations page. On the alarm page 0
    // is sent as 0, and other indexes go out unchanged on both.
    if (query.page == Page::Operations && query.operationsLog == OperationsLog::Alarms && query.typeIndex == 0)
        request.wAlarmType = 0xFFFF;
    request.nFirstIndex = rows.first;
    request.nCount = rows.count;
    request.llBegin = query.begin;
    request.llEnd = query.end;
    record::WriteText(request.szDevId, query.idText);
    record::WriteText(request.szDevName, query.nameText);
    return request;
}

_LOG_LIST_REQUEST ListRequest(const Query& query, const Rows& rows) {
    _LOG_LIST_REQUEST request;
    std::memset(&request, 0, sizeof request);
    request.byCountOnly = rows.countOnly ? 1 : 0;
    if (query.page == Page::UserLogs) {
        static const int subjects[] = {4, 3, 5};  // alarm-receiving, operations, terminal users
        // User type 9 overrides the sub-log. Otherwise userLog indexes the table and must be 0 to
        // 2: value 1, for example, sends subject 3.
        request.bySubject = query.userType == 9 ? 9 : static_cast<uint8_t>(subjects[int(query.userLog)]);
        request.byRecordType = 0xFF;
    } else if (RequestOf(query) == Request::DeviceLog) {
        request.bySubject = 6;
        request.byRecordType = 3;
    }
    request.nFirstIndex = rows.first;
    request.nCount = rows.count;
    request.llBegin = query.begin;
    request.llEnd = query.end;
    record::WriteText(request.szId, query.idText);
    record::WriteText(request.szName, query.nameText);
    return request;
}

// The keys are column positions and the map iterates in ascending order, so a title's key, not its
// place in this list, decides its column.
QMap<int, QString> AlarmColumns() {
    return {{0, tr("设备ID")},       {1, tr("设备名称")},     {2, tr("报警时间")},    {3, tr("警情内容")},
            {4, tr("警情分区:防区")}, {5, tr("警情防区名称")}, {6, tr("报警录像文件")}, {7, tr("报警图片文件")},
            {8, tr("警情状态")},     {9, tr("处理意见")},     {10, tr("警情ID")},     {11, tr("报警详情")},
            {12, tr("报警通道")},     {13, tr("警情代码")},     {14, tr("报警码流")},   {15, tr("经度")},
            {16, tr("纬度")},        {17, tr("高度")},        {18, tr("接警人")},     {19, tr("接警时间")},
            {20, tr("处理人")},       {21, tr("处理时间")}};
}

QMap<int, QString> DeviceLogColumns() {
    return {{0, tr("ID")},       {1, tr("名称")},         {2, tr("记录时间")},
            {3, tr("记录类型")}, {4, tr("登录网络类型")}, {5, tr("登录IP地址")}};
}

QMap<int, QString> ExpiredColumns() {
    return {{0, tr("设备ID")}, {1, tr("设备名称")}, {2, tr("设备所属区域")}, {3, tr("开始时间")}, {4, tr("结束时间")}};
}

QMap<int, QString> PaymentColumns() {
    return {{0, tr("用户ID")},   {1, tr("用户名称")}, {2, tr("缴费金额")},     {3, tr("缴费时间")},
            {4, tr("开始时间")}, {5, tr("结束时间")}, {6, tr("缴费操作人ID")}, {7, tr("缴费操作人名称")}};
}

QMap<int, QString> ColumnsOf(Request request) {
    switch (request) {
    case Request::DeviceLog: return DeviceLogColumns();
    case Request::ExpiredDevices: return ExpiredColumns();
    case Request::Payments: return PaymentColumns();
    default: return AlarmColumns();
    }
}

// Rounds up without adding to total, which avoids overflow near the largest int. Exactly one full
// page of rows gives 1, one row more gives 2, and zero or a negative total gives 0.
int PageCount(int total) { return total <= 0 ? 0 : total / kRowsPerPage + (total % kRowsPerPage ? 1 : 0); }

}  // namespace LogQuery
