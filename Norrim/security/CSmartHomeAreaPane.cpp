/*
 * Requests the device's smart-home areas whenever the pane is refreshed and lists them by number,
 * name and type. Refresh empties the list and counts the request in pending_; replies and failures
 * both count it down through AnswerArrived. Only a reply that brings the count to 0 is parsed and
 * passed to FillAreaList. Names are converted as UTF-8 if their bytes are valid UTF-8, otherwise
 * as ANSI.
 */
#include "CSmartHomeAreaPane.h"

#include "SmartHomeRequests.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/ReplyFields.h"
#include "typedxml/TextConversions.h"
#include "typedxml/TypedXml.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Indexed by type - 1, so the order matters: type 10 is index 9, text 302020. The IDs are not
// consecutive after the ninth.
constexpr int kAreaTypeTexts[] = {301552, 301553, 301554, 301555, 301556, 301557, 301558,
                                  301559, 301560, 302020, 302021, 302022, 302023};

// Checks the byte pattern of lead and continuation bytes. Plain ASCII passes; a stray continuation
// byte or a sequence cut off at the end fails.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) continue;
        // The lead byte tells how many bytes follow: 0xC3 >> 5 is 6, so one more is expected. 0
        // means it is no lead byte.
        const size_t extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
        // With 0xC3 as the last of 4 bytes, 3 + 1 >= 4 fails here, before the inner loop could
        // read past the end.
        if (!extra || i + extra >= text.size()) return false;
        for (size_t k = 0; k < extra; ++k)
            if ((static_cast<unsigned char>(text[++i]) & 0xC0) != 0x80) return false;
    }
    return true;
}

// Smart-home devices send their names in UTF-8; older ones in the ANSI code page.
CString AreaNameText(const std::string& value) {
    // ANSI text whose bytes happen to form valid UTF-8 is read as UTF-8.
    return IsUtf8(value) ? CString(Utf8ToWideText(value)) : AnsiToWide(value.c_str());
}

// A missing key gives an empty string, so callers that must tell missing from empty check the map
// themselves.
std::string TypedText(const std::map<std::string, std::string>& fields, const std::string& key) {
    const auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}
std::string ValueOf(const std::map<std::string, std::string>& fields, const std::string& key) {
    return GetTypedValueText(TypedText(fields, key));
}

}  // namespace

BEGIN_MESSAGE_MAP(CSmartHomeAreaPane, CParamPage)
    ON_REGISTERED_MESSAGE(WM_PARAM_FAILED, OnAnswerFailed)
    ON_COMMAND_RANGE(1663, 1664, OnAreaButton)
END_MESSAGE_MAP()

CString CSmartHomeAreaPane::AreaTypeText(int type) {
    if (type < 1 || type > int(std::size(kAreaTypeTexts))) return CString();
    return GetLangText(kAreaTypeTexts[type - 1]);
}

int CSmartHomeAreaPane::CreateControls() {
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT, CRect(0, 0, 180, 220), this, kList))
        return 0;
    m_list.Header().SetColors(0x808080, 0x323232);
    m_list.Header().Invalidate();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.ApplyRowHeight();
    // A first column cannot be centred: a placeholder takes its place and goes.
    m_list.InsertColumn(0, L".");
    m_list.InsertColumn(1, GetLangText(301540), LVCFMT_CENTER, 40);
    m_list.InsertColumn(2, GetLangText(301541), LVCFMT_CENTER, 215);
    m_list.InsertColumn(3, GetLangText(301542), LVCFMT_CENTER, 215);
    // The remaining columns move down by one: number is 0, name 1 and type 2, the indexes
    // FillAreaList uses.
    m_list.DeleteColumn(0);
    return 1;
}

void CSmartHomeAreaPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 2, 640, 456});
    page::AddAnchor(this, m_list, RECT{35, 20, 505, 438}, 7);
    const struct {
        int id;
        int text;
        RECT rect;
        bool enabled;
    } buttons[] = {{1662, 301543, {530, 50, 610, 74}, false},
                   {1663, 301544, {530, 85, 610, 109}, true},
                   {1664, 301545, {530, 120, 610, 144}, true},
                   {1665, 301546, {530, 155, 610, 179}, false}};
    for (const auto& b : buttons) {
        auto* button = new zvUIBtn(b.id, b.id, GetLangText(b.text), &b.rect, 7, this);
        AddChild(button);
        if (!b.enabled) page::EnableButton(button, false);
    }
}

void CSmartHomeAreaPane::Refresh() {
    CParamPage::Refresh();
    if (!m_list.m_hWnd) return;
    m_list.DeleteAllItems();
    // Counted only if the request was sent; otherwise no answer would ever bring the count back
    // down.
    if (SendTypedXmlWith(&OnSmartControlAnswer, m_hWnd, *AreaListRequest())) ++pending_;
}

void CSmartHomeAreaPane::AnswerArrived() {
    // Stops at 0, so an answer nobody waits for cannot make the count negative.
    if (pending_ > 0) --pending_;
}

LRESULT CSmartHomeAreaPane::OnAnswerFailed(WPARAM kind, LPARAM) {
    // A failure must be counted too, or pending_ would stay above 0 and the replies to later
    // requests would be dropped.
    if (kind == kSmartControl) AnswerArrived();
    return 0;
}

void CSmartHomeAreaPane::OnTypedXmlReply(const char* text) {
    // Counted before any check, so a reply that is too long or outdated still settles its request.
    // After two quick refreshes the first reply leaves 1 and is skipped, the second leaves 0 and
    // is read.
    AnswerArrived();
    // An older request's answer: the latest one is still to come.
    if (pending_ > 0 || std::strlen(text) >= kMaxReplyBytes) return;
    ParseReply(text, [this](const std::string& command, pugi::xml_node root) {
        if (command == "AreaList") FillAreaList(root);
    });
}

void CSmartHomeAreaPane::FillAreaList(pugi::xml_node root) {
    // Emptied before the result is checked, so an error reply leaves no old rows.
    m_list.DeleteAllItems();
    const std::map<std::string, std::string> fields = ParseAreaList(root);
    // A reply without an Err field is treated as a failure, like any code other than 00.
    if (!fields.count("Err") || ValueOf(fields, "Err") != "00") return;
    const int count = ListLineCount(CommandElement(root), GetIntValue(TypedText(fields, "Ln")));
    char key[32];
    for (int i = 0; i < count; ++i) {
        const int row = m_list.InsertItem(i, page::Decimal(i + 1));
        // Keys count from 0 while the shown number counts from 1: row 1 reads L0Name and L0Type.
        std::snprintf(key, sizeof key, "L%dName", i);
        m_list.SetItemText(row, 1, AreaNameText(ValueOf(fields, key)));
        std::snprintf(key, sizeof key, "L%dType", i);
        // A type outside the table leaves the cell empty, but the row stays.
        m_list.SetItemText(row, 2, AreaTypeText(GetIntValue(TypedText(fields, key))));
    }
}

void CSmartHomeAreaPane::OnAreaButton(UINT) {
    // The buttons have no action yet: they only find the selected row.
    m_list.GetNextItem(-1, LVNI_SELECTED);
}
