#pragma once
// CLogQueryPane (pane 5002): one day's log of the device, of one of three kinds, asked with device
// command 0x9700 and shown one row per record (at most 12). Nothing is read when the pane is made;
// while a query is out the day, the kind and Query are disabled, and every answer (rows, a failure,
// a reply of the wrong size) enables them again. Command 1005 prints the rows; its button stays
// hidden.
#include "framework/CParamPage.h"
#include "framework/zv/zvListCtrl.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CDateTimeCtrl.h"

#include <cstddef>
#include <cstdint>

class zvUIBtn;

#pragma pack(push, 1)
// The body of command 0x9700.
struct DeviceLogQuery {
    uint8_t year;   // minus 2000, modulo 256
    uint8_t month;  // 1-12
    uint8_t day;    // 1-31
    uint8_t kind;   // log kind code: 1, 5 or 2
    uint8_t zero[4];
};

// One record. The bytes from offset 8 on mean what the log kind says (DeviceLogField).
struct DeviceLogRecord {
    uint8_t eventClass;  // kind 1: 'A', 'B', 'L', 'M' or 'X'
    uint8_t reserved1;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t state;  // kind 5: 0, 1 or 2
    uint8_t reserved6[2];
    uint8_t fields[40];
};

// The reply after its 8-byte header.
struct DeviceLogReply {
    static constexpr int kRecords = 12;
    uint8_t count;
    uint8_t reserved[3];
    DeviceLogRecord records[kRecords];
};
#pragma pack(pop)

static_assert(sizeof(DeviceLogQuery) == 8, "the query body is 8 bytes");
static_assert(sizeof(DeviceLogRecord) == 48, "a log record is 48 bytes");
static_assert(sizeof(DeviceLogReply) == 580, "the log reply body is 580 bytes");
static_assert(offsetof(DeviceLogRecord, hour) == 2 && offsetof(DeviceLogRecord, state) == 5 &&
                  offsetof(DeviceLogRecord, fields) == 8,
              "log record offsets");
static_assert(offsetof(DeviceLogReply, records) == 4, "records follow the count");

// Offsets in a DeviceLogRecord of the fields that depend on the kind; integers little-endian.
namespace DeviceLogField {
constexpr size_t kSubCode = 8;        // kind 1, class 'A': uint8 1-3
constexpr size_t kValue = 8;          // kind 1, other classes: int32
constexpr size_t kDecimalDetail = 11; // kind 1, class 'A': uint8
constexpr size_t kEventCode = 12;     // kind 1, class 'A': char[8], ANSI
constexpr size_t kEventCodeSize = 8;
constexpr size_t kHexDetail = 20;     // kind 1, class 'A': uint8
constexpr size_t kOperation = 8;      // kind 5: uint32
constexpr size_t kFlag = 14;          // kind 5: uint8
constexpr size_t kText = 32;          // kind 5: char[16], ANSI
constexpr size_t kTextSize = 16;
constexpr size_t kCode = 8;           // kind 2: uint32
}  // namespace DeviceLogField

// The text of an event code of class 'A' ("1131"), by whole, case-sensitive text; empty when the
// code is not known.
CString LogEventCodeText(const CString& code);

class CLogQueryPane : public CParamPage {
public:
    enum ControlId : UINT { kResultList = 1001, kDayField = 1002, kKindList = 1003 };
    static constexpr int kQuery = 1004;
    static constexpr int kPrint = 1005;
    static constexpr size_t kReplySize = 8 + sizeof(DeviceLogReply);  // 588

    // Kind list entry -> the kind code sent.
    static uint8_t KindCode(int index);

    CLogQueryPane() : CParamPage(0, nullptr, 0) {}

    zvListCtrl& Results() { return m_results; }
    CDateTimeCtrl& DayField() { return m_day; }
    CComboBox& KindList() { return m_kind; }
    zvUIBtn* QueryButton() const { return m_query; }
    zvUIBtn* PrintButton() const { return m_print; }

    // The callback of command 0x9700 (Ostrel's thread; user: the pane window): the whole reply,
    // header included, goes to the pane; a failure shows 300731 there.
    static void CALLBACK OnExtParamResult(int error, char* data, int length, void* user);

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnCommandReply(const uint8_t* data, size_t length) override;

    void OnKindChanged();
    void OnQuery();
    void OnPrint();
    LRESULT OnQueryFailed(WPARAM kind, LPARAM error);

    void ShowColumns(int index);
    void ShowKind1Rows(const DeviceLogReply& reply);
    void ShowKind5Rows(const DeviceLogReply& reply);
    void ShowKind2Rows(const DeviceLogReply& reply);
    // Appends a record's row (number and time); the row's index.
    int AppendRow(const DeviceLogRecord& record);
    void EnableQuery(bool enable);

    zvListCtrl m_results;
    CDateTimeCtrl m_day;
    CComboBox m_kind;
    zvUIBtn* m_query = nullptr;
    zvUIBtn* m_print = nullptr;

    DECLARE_MESSAGE_MAP()
};
