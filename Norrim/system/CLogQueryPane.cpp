/*
 * Asks the device for one day's log and turns the fixed-size records of the reply into list rows.
 * The index chosen in the kind list ties the steps together: it picks the columns and the code
 * sent from kKinds, and later the row builder in OnCommandReply. The answer arrives in
 * OnExtParamResult, which hands it to the window by a post, and the rows are built when that
 * message is handled. Because the reply is read against the current day and kind controls, both
 * must stay unchanged from OnQuery until the answer.
 */
#include "CLogQueryPane.h"

#include "PrintListCtrl.h"

#include "framework/PageControls.h"
#include "framework/ParamMessages.h"
#include "framework/ParamRequests.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/TextConversions.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

struct LogColumn {
    int textId;
    int width;
};

// One entry of the kind list: its caption, the code the device expects and the columns in subitem
// order. An initializer_list does not own its elements; here they live as long as the
// namespace-scope table.
struct LogKind {
    int captionId;
    uint8_t code;
    std::initializer_list<LogColumn> columns;
};

// The order is that of the kind list and of the switch in OnCommandReply, so a change here must be
// made there too. The index is not the code: index 1 sends 5 and index 2 sends 2.
const LogKind kKinds[] = {
    {300430, 1, {{300444, 50}, {300445, 160}, {300446, 130}, {300447, 130}, {300448, 90}, {300449, 80}}},
    {300432, 5, {{300454, 50}, {300455, 160}, {300460, 180}, {300457, 100}, {300458, 60}, {300459, 80}}},
    {300431, 2, {{300450, 50}, {300451, 160}, {300452, 210}, {300453, 220}}},
};
constexpr int kKindCount = int(std::size(kKinds));

// Shown until the user changes the kind. The number and widths match entry 0 of kKinds, which is
// selected at the start, so ShowKind1Rows fits both sets.
const std::initializer_list<LogColumn> kInitialColumns = {{300433, 50}, {300434, 160}, {300435, 130},
                                                          {300436, 130}, {300437, 90}, {300438, 80}};

// Searched from the top for an equal text, so the order does not matter, but a code entered twice
// would only give its first text.
const std::pair<const wchar_t*, int> kEventCodes[] = {
    {L"1100", 302377}, {L"1134", 302378}, {L"1131", 302379}, {L"1132", 302380}, {L"1120", 302381},
    {L"1133", 302382}, {L"1110", 302383}, {L"1137", 302384}, {L"1384", 302385}, {L"3384", 302386},
    {L"1381", 302387}, {L"1302", 302388}, {L"1301", 302389}, {L"3301", 302390}, {L"1570", 302391},
    {L"1351", 302392}, {L"1602", 302393}, {L"1370", 302394}, {L"3370", 302395}, {L"3302", 302396},
    {L"1350", 302397}, {L"3570", 302398}, {L"1406", 302399}, {L"1401", 302400}, {L"3441", 302401},
    {L"3401", 302402}, {L"1306", 302403}, {L"1455", 302404}, {L"3351", 302405}, {L"3350", 302406},
    {L"3381", 302407}, {L"1601", 302495}, {L"9996", 302496}, {L"9994", 302497}, {L"9999", 302498},
    {L"9995", 302499}, {L"9988", 302500}, {L"9997", 302501}, {L"9991", 302502}, {L"3994", 302503},
    {L"3995", 302504}, {L"9984", 302505},
};

// The text id of an operation code of log kind 5; 0 for one without a text.
int OperationTextId(uint32_t code) {
    // Each run of codes maps to a run of text ids, and the runs do not join up. For example
    // 0x300000B5 gives 302548 + 3 = 302551, while 0x300000B1 lies between two cases and gives 0.
    if (code == 0x300000B0) return 302547;
    if (code >= 0x300000B2 && code <= 0x300000C6) return 302548 + int(code - 0x300000B2);
    if (code >= 0x300000C7 && code <= 0x300000C9) return 302574 + int(code - 0x300000C7);
    if (code >= 0x300000E0 && code <= 0x300000E5) return 300515 + int(code - 0x300000E0);
    if (code == 0x300000E6) return 302410;
    if (code == 0x300000E7) return 302573;
    return 0;
}

// Built byte by byte, so neither alignment nor the byte order of the host matters: F0 00 00 10
// gives 0x100000F0. The offset is not checked and must be at most 44 in the 48-byte record.
uint32_t Le32(const DeviceLogRecord& r, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint8_t Byte(const DeviceLogRecord& r, size_t at) { return reinterpret_cast<const uint8_t*>(&r)[at]; }
// The offset plus the size must stay within the record; kText with its 16 bytes ends exactly at
// 48.
CString Field(const DeviceLogRecord& r, size_t at, size_t size) {
    return AnsiFieldText(reinterpret_cast<const uint8_t*>(&r) + at, size);
}
// The text of the id, or empty for id 0.
CString TextOrEmpty(int id) { return id ? GetLangText(id) : CString(); }
// The text of ids[value - first]; empty for a value outside them.
CString OneOf(int value, int first, std::initializer_list<int> ids) {
    // With first 1, value 2 picks the second id. The lower bound is tested first, so the index
    // cannot be negative.
    return value >= first && value - first < int(ids.size()) ? GetLangText(ids.begin()[value - first]) : CString();
}

}  // namespace

CString LogEventCodeText(const CString& code) {
    for (const auto& [text, id] : kEventCodes)
        if (code == text) return GetLangText(id);
    return CString();
}

uint8_t CLogQueryPane::KindCode(int index) { return index >= 0 && index < kKindCount ? kKinds[index].code : 0; }

BEGIN_MESSAGE_MAP(CLogQueryPane, CParamPage)
    ON_CBN_SELCHANGE(CLogQueryPane::kKindList, OnKindChanged)
    ON_COMMAND(CLogQueryPane::kQuery, OnQuery)
    ON_COMMAND(CLogQueryPane::kPrint, OnPrint)
    ON_REGISTERED_MESSAGE(WM_PARAM_FAILED, OnQueryFailed)
END_MESSAGE_MAP()

int CLogQueryPane::CreateControls() {
    if (!page::MakeComboBox(m_kind, this, kKindList) ||
        !m_day.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT, CRect(0, 0, 0, 0), this, kDayField) ||
        !m_results.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT, CRect(0, 0, 0, 0), this,
                          kResultList))
        return 0;
    for (const LogKind& kind : kKinds) m_kind.AddString(GetLangText(kind.captionId));
    // Selecting from code sends no change notification, so OnKindChanged does not run and the
    // initial columns stay.
    m_kind.SetCurSel(0);
    m_day.SetTime(CTime::GetCurrentTime());
    m_results.SetExtendedStyle(m_results.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_results.ApplyRowHeight();
    int at = 0;
    for (const LogColumn& c : kInitialColumns) m_results.InsertColumn(at++, GetLangText(c.textId), LVCFMT_CENTER, c.width);
    return 1;
}

void CLogQueryPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    page::AddFrame(this, RECT{5, 10, 643, 397});
    page::AddTextLabel(this, 300439, RECT{15, 15, 75, 39});
    page::AddAnchor(this, m_day, RECT{85, 15, 185, 39}, 7);
    page::AddTextLabel(this, 300440, RECT{210, 15, 290, 39});
    page::AddAnchor(this, m_kind, RECT{300, 15, 400, 39}, 7);
    m_query = page::AddButton(this, kQuery, 300441, RECT{430, 15, 510, 40}, 7);
    m_print = page::AddButton(this, kPrint, 300442, RECT{560, 15, 640, 40}, 7);
    m_print->SetVisible(false, false);
    page::AddAnchor(this, m_results, RECT{15, 45, 625, 395}, 7);
}

void CLogQueryPane::ShowColumns(int index) {
    m_results.DeleteAllItems();
    // Each removal moves the other columns left, so column 0 is deleted as many times as there
    // were columns at the start.
    for (int n = m_results.GetHeaderCtrl()->GetItemCount(); n > 0; --n) m_results.DeleteColumn(0);
    // Without a selection the index is -1, and the list is left with no columns.
    if (index < 0 || index >= kKindCount) return;
    int at = 0;
    for (const LogColumn& c : kKinds[index].columns)
        m_results.InsertColumn(at++, GetLangText(c.textId), LVCFMT_CENTER, c.width);
}

void CLogQueryPane::OnKindChanged() { ShowColumns(m_kind.GetCurSel()); }

void CLogQueryPane::EnableQuery(bool enable) {
    m_day.EnableWindow(enable);
    m_kind.EnableWindow(enable);
    page::EnableButton(m_query, enable);
}

void CLogQueryPane::OnQuery() {
    const int index = m_kind.GetCurSel();
    if (index < 0 || index >= kKindCount) return;
    // The old rows go before the request, so a failed query leaves an empty list.
    m_results.DeleteAllItems();
    SYSTEMTIME day{};
    m_day.GetTime(&day);
    DeviceLogQuery query{};
    // 2024 is sent as 24. The trailing zero bytes of the query come from its initialiser.
    query.year = uint8_t(day.wYear - 2000);
    query.month = uint8_t(day.wMonth);
    query.day = uint8_t(day.wDay);
    query.kind = KindCode(index);
    // Disabled before the send, since OnCommandReply reads the kind and AppendRow the day from
    // these controls again when the answer comes.
    EnableQuery(false);
    // When Ostrel does not take the request no answer will come to enable the controls again.
    if (!SendCommandReadWith(&OnExtParamResult, m_hWnd, ExtRequest(ExtCommand::LogSearch, &query, sizeof query)))
        EnableQuery(true);
}

void CALLBACK CLogQueryPane::OnExtParamResult(int error, char* data, int length, void* user) {
    const HWND page = HWND(user);
    // The pane may have been closed while the query was out.
    if (!::IsWindow(page)) return;
    // Null data with length 0 passes as an empty reply, which shows no rows but still enables the
    // controls. A negative length, or null data with a positive length, goes out as a failure even
    // when error is 0.
    if (error == 0 && length >= 0 && (data || length == 0))
        PostCommandReply(page, data, size_t(length));
    else
        PostParamFailure(page, kCommandRead, error);
}

void CLogQueryPane::OnCommandReply(const uint8_t* data, size_t length) {
    // A reply of another size carries no rows; the next query may be asked all the same.
    if (length == kReplySize) {
        DeviceLogReply reply;
        std::memcpy(&reply, data + 8, sizeof reply);
        // The cases are list indexes, not kind codes. No kind is read from the reply, so the
        // selection alone decides how the record bytes are understood.
        switch (m_kind.GetCurSel()) {
        case 0: ShowKind1Rows(reply); break;
        case 1: ShowKind5Rows(reply); break;
        case 2: ShowKind2Rows(reply); break;
        default: break;
        }
    }
    EnableQuery(true);
}

LRESULT CLogQueryPane::OnQueryFailed(WPARAM kind, LPARAM error) {
    // This class's message map entry is found before one of the base class, so the base handling
    // has to be called from here.
    CParamPage::OnParamFailed(kind, error);
    EnableQuery(true);
    return 0;
}

int CLogQueryPane::AppendRow(const DeviceLogRecord& record) {
    // The count is read before the insertion, so with three rows present the new one has index 3
    // and number 4.
    const int row = m_results.InsertItem(m_results.GetItemCount(), page::Decimal(m_results.GetItemCount() + 1));
    SYSTEMTIME day{};
    // A record holds only the time of day; the date comes from the day control.
    m_day.GetTime(&day);
    CString time;
    time.Format(L"%04d-%02d-%02d %02d:%02d:%02d", int(day.wYear), int(day.wMonth), int(day.wDay), int(record.hour),
                int(record.minute), int(record.second));
    m_results.SetItemText(row, 1, time);
    return row;
}

void CLogQueryPane::ShowKind1Rows(const DeviceLogReply& reply) {
    using namespace DeviceLogField;
    // The count is a byte and could say up to 255, but the reply holds 12 records.
    const int count = std::min<int>(reply.count, DeviceLogReply::kRecords);
    for (int i = 0; i < count; ++i) {
        const DeviceLogRecord& r = reply.records[i];
        // The row is added before the class is looked at, so a record of an unknown class still
        // shows its number and time.
        const int row = AppendRow(r);
        const int value = int(Le32(r, kValue));
        CString what, detail;
        switch (r.eventClass) {
        case 'A': {
            what = OneOf(Byte(r, kSubCode), 1, {300461, 300462, 300463});
            // The lookup compares whole texts, so blanks around the code would make it miss.
            detail = LogEventCodeText(Field(r, kEventCode, kEventCodeSize).Trim());
            m_results.SetItemText(row, 2, what);
            m_results.SetItemText(row, 3, detail);
            // Compares the texts as displayed, not the codes, so the outcome depends on the loaded
            // language. When one of them matches, columns 4 and 5 stay empty.
            if (detail != GetLangText(300464) && what != GetLangText(300465) && what != GetLangText(300466)) {
                CString hex;
                hex.Format(L"%x", unsigned(Byte(r, kHexDetail)));
                m_results.SetItemText(row, 4, hex);
                m_results.SetItemText(row, 5, page::Decimal(Byte(r, kDecimalDetail)));
            }
            // Class 'A' has written its own cells; this goes to the next record and skips the
            // shared writes below the switch.
            continue;
        }
        case 'M':
            what = GetLangText(300467);
            detail.Format(L"%s %d", GetLangText(300468).GetString(), value);
            break;
        case 'B':
        case 'L':
            what = GetLangText(r.eventClass == 'B' ? 302539 : 302540);
            detail.Format(L"%s %d", GetLangText(302541).GetString(), value);
            break;
        case 'X':
            what = GetLangText(302542);
            // Values 1 to 3 have a text; another value leaves the detail empty.
            detail = OneOf(value, 1, {302544, 302545, 302546});
            break;
        default: continue;
        }
        m_results.SetItemText(row, 2, what);
        m_results.SetItemText(row, 3, detail);
    }
}

void CLogQueryPane::ShowKind5Rows(const DeviceLogReply& reply) {
    using namespace DeviceLogField;
    const int count = std::min<int>(reply.count, DeviceLogReply::kRecords);
    for (int i = 0; i < count; ++i) {
        const DeviceLogRecord& r = reply.records[i];
        const int row = AppendRow(r);
        // An operation code without a text leaves the cell empty, but the rest of the row is still
        // filled.
        m_results.SetItemText(row, 2, TextOrEmpty(OperationTextId(Le32(r, kOperation))));
        m_results.SetItemText(row, 3, OneOf(r.state, 0, {300510, 300511, 300512}));
        m_results.SetItemText(row, 4, GetLangText(Byte(r, kFlag) ? 300513 : 300514));
        m_results.SetItemText(row, 5, Field(r, kText, kTextSize));
    }
}

void CLogQueryPane::ShowKind2Rows(const DeviceLogReply& reply) {
    using namespace DeviceLogField;
    const int count = std::min<int>(reply.count, DeviceLogReply::kRecords);
    for (int i = 0; i < count; ++i) {
        const DeviceLogRecord& r = reply.records[i];
        const int row = AppendRow(r);
        const uint32_t code = Le32(r, kCode);
        // Both codes share one text. Records with another code keep only their number and time,
        // and column 3 is not filled for this kind.
        if (code == 0x100000F0 || code == 0x100000FF) m_results.SetItemText(row, 2, GetLangText(302412));
    }
}

void CLogQueryPane::OnPrint() {
    if (m_results.GetItemCount() > 0) PrintListCtrl(m_results);
}
