#pragma once
#include <QMap>
#include <QString>

#include <cstdint>

#include "Ostrel/OstrelRecords.h"

// What the log page asks the platform for: the page and sub-kind chosen, the query kind, the
// filters; and the request records built from it. Pure functions, so that every kind's bytes can
// be checked without the page.
namespace LogQuery {

// The page's own numbering of its queries (LogQueryKind).
enum Kind : int {
    NotProcessed = 0,
    Processing = 1,
    Processed = 2,
    Unread = 3,
    ArmingLog = 4,
    DisarmingLog = 5,
    AlarmLog = 6,
    DeviceOnOffline = 7,
    ExpiredDevices = 8,
    Payments = 9,
    TerminalUsers = 10,
    AlarmUsers = 11,
    OperationsUsers = 12,
};

enum class Page { AlarmInfo, Operations, UserLogs };
// The sub-kind buttons of "运营统计" and "用户日志".
enum class OperationsLog { Arming, Disarming, Alarms, DeviceOnOffline, Expired, Payments };
enum class UserLog { AlarmUsers, OperationsUsers, TerminalUsers };

// Which platform call a query goes to, which rows it answers with.
enum class Request { AlarmList, UnreadAlarms, DeviceLog, ExpiredDevices, Payments };
// The export kinds of the export dialog (ExportKind), by the rows they write.
enum ExportKind : int { ExportAlarms = 0, ExportDeviceLog = 3, ExportExpired = 4, ExportPayments = 5 };

constexpr int kRowsPerPage = 32;

struct Query {
    Page page = Page::AlarmInfo;
    OperationsLog operationsLog = OperationsLog::Arming;
    UserLog userLog = UserLog::AlarmUsers;
    int kind = NotProcessed;
    int typeIndex = 0;  // the alarm-type filter: 0 all, 1..16
    int64_t begin = 0;  // seconds since 1970
    int64_t end = 0;
    QString idText;
    QString nameText;
    int userType = 1;  // the logged-in account's type
};

Request RequestOf(const Query& query);
ExportKind ExportKindOf(const Query& query);

// The rows asked for: a count (first and count -1), a page of 32 from page (1-based), or all.
struct Rows {
    bool countOnly = false;
    int32_t first = -1;
    int32_t count = -1;
    static Rows Count() { return {true, -1, -1}; }
    static Rows Page(int page) { return {false, (page - 1) * kRowsPerPage, kRowsPerPage}; }
    static Rows All() { return {false, -1, -1}; }
};

// The alarm query (AlarmList and UnreadAlarms): state the kind on "报警信息", 0xFF on "运营统计";
// type the filter index, 0xFFFF for "报警日记" with "全部".
_GET_DEV_ALARMLIST_REQUEST AlarmRequest(const Query& query, const Rows& rows);
// The device-log, expired-device and payment queries.
_LOG_LIST_REQUEST ListRequest(const Query& query, const Rows& rows);

// The column sets (column number to header), by the rows they describe.
QMap<int, QString> AlarmColumns();
QMap<int, QString> DeviceLogColumns();
QMap<int, QString> ExpiredColumns();
QMap<int, QString> PaymentColumns();
QMap<int, QString> ColumnsOf(Request request);

// Pages of a total: a started page counts whole.
int PageCount(int total);

}  // namespace LogQuery
