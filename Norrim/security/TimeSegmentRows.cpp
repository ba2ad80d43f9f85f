/*
 * Turns the four time segments of a day into rows of edits and enable boxes and back. Create makes
 * the edit windows and Build places them and makes the enable boxes; showing, reading and clearing
 * rows work on both, so those two steps come first. A control id is its column's base plus the
 * row, which lets OnKillFocus find the edit from the id alone. Ranges are checked there and not
 * when a row is read.
 */
#include "TimeSegmentRows.h"

#include "framework/PageControls.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

namespace {

constexpr DWORD kTimeEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;

// Hours, minutes and seconds of a time, as the edits read them: the leading decimal number,
// counted in 16 bits as the device's field is.
uint16_t Minutes(const CEdit& hours, const CEdit& minutes) {
    // 08 and 30 give 8 * 60 + 30 = 510. The outer cast keeps the low 16 bits, so 1100 hours would
    // give 66000 - 65536 = 464.
    return uint16_t(uint16_t(page::NumberOf(hours)) * 60u + uint16_t(page::NumberOf(minutes)));
}

// The range checks on leaving an edit: the value the text becomes, or null to leave it.
const wchar_t* Corrected(int value, int maximum, const wchar_t* replacement) {
    if (value == 0) return nullptr;
    // Too large and negative values get the same replacement: with a maximum of 23, both 24 and -1
    // become 23.
    return value > maximum || value < 0 ? replacement : nullptr;
}

}  // namespace

int TimeSegmentRows::IdOf(int row, int column) const {
    switch (column) {
    case kStartHours: return ids_.startHours + row;
    case kStartMinutes: return ids_.startMinutes + row;
    case kStartSeconds: return ids_.startSeconds + row;
    case kEndHours: return ids_.endHours + row;
    case kEndMinutes: return ids_.endMinutes + row;
    default: return ids_.endSeconds + row;
    }
}

int TimeSegmentRows::Column(UINT id) const {
    for (int column = 0; column < kColumns; ++column) {
        const int first = IdOf(0, column);
        // A column owns kRows consecutive ids: a base of 100 takes 100 to 103. The pane's bases
        // must keep these ranges apart, because the first column that matches wins.
        if (int(id) >= first && int(id) < first + kRows) return column;
    }
    return -1;
}

bool TimeSegmentRows::Create(CWnd* pane) {
    // The edits start with an empty rectangle, as Build anchors them to their places. The first
    // failure ends the loops, and the edits made before it stay.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (!edits_[row][column].Create(kTimeEditStyle, CRect(0, 0, 0, 0), pane, UINT(IdOf(row, column))))
                return false;
    return true;
}

void TimeSegmentRows::Build(zvUIElem* root, const Layout& layout) {
    // Edits' left and right edges, start then end; the ":" labels sit in the gaps.
    static constexpr int kLeft[kColumns] = {160, 210, 260, 370, 420, 470};
    for (int row = 0; row < kRows; ++row) {
        const int y = layout.tops[row];
        page::AddTextLabel(root, layout.captions[row], RECT{50, y, 150, y + 25});
        for (int column = 0; column < kColumns; ++column) {
            // For x = 160 the edit spans 160 to 190 and its colon 195 to 205, just short of the
            // next edit at 210.
            const int x = kLeft[column];
            page::AddAnchor(root, edits_[row][column], RECT{x, y, x + 30, y + 20}, 7);
            if (column != kStartSeconds && column != kEndSeconds)
                page::AddLabel(root, L":", RECT{x + 35, y - 2, x + 45, y + 23});
        }
        const int e = layout.enableTops[row];
        enable_[row] = page::AddCheckBox(root, ids_.enable + row, GetLangText(layout.enableCaptions[row]),
                                         RECT{530, e, 590, e + 24}, 3);
    }
}

// Needs the windows that Create makes. The limit binds what the user types, not what SetWindowText
// stores.
void TimeSegmentRows::LimitEdits() {
    for (auto& row : edits_)
        for (CEdit& edit : row) edit.LimitText(2);
}

void TimeSegmentRows::ShowSegment(int row, uint16_t start, uint16_t end, bool enabled) {
    page::SetChecked(enable_[row], enabled);
    CEdit* e = edits_[row];
    // 510 minutes are split into 8 hours and 30 minutes. The seconds are fixed texts because a
    // segment holds whole minutes.
    e[kStartHours].SetWindowText(page::TwoDigits(start / 60));
    e[kStartMinutes].SetWindowText(page::TwoDigits(start % 60));
    e[kStartSeconds].SetWindowText(L"00");
    e[kEndHours].SetWindowText(page::TwoDigits(end / 60));
    e[kEndMinutes].SetWindowText(page::TwoDigits(end % 60));
    e[kEndSeconds].SetWindowText(L"00");
}

TimeSegmentRows::Segment TimeSegmentRows::ReadSegment(int row) const {
    Segment s;
    s.enabled = page::Checked(enable_[row]) != 0;
    if (!s.enabled) return s;
    const CEdit* e = edits_[row];
    s.start = Minutes(e[kStartHours], e[kStartMinutes]);
    s.end = Minutes(e[kEndHours], e[kEndMinutes]);
    return s;
}

void TimeSegmentRows::ShowDay(const TimeSegmentDay& day) {
    for (int i = 0; i < kRows; ++i) ShowSegment(i, day.start[i], day.end[i], (day.enableMask >> i) & 1);
}

void TimeSegmentRows::WriteDay(TimeSegmentDay& day) const {
    for (int i = 0; i < kRows; ++i) {
        const Segment s = ReadSegment(i);
        // A disabled row reads as 0 to 0, so the times the record held for it are overwritten with
        // 0.
        day.start[i] = s.start;
        day.end[i] = s.end;
        // With rows 0 and 1 enabled and the others not, a mask of 0xF5 becomes 0xF3.
        if (s.enabled)
            day.enableMask = uint8_t(day.enableMask | (1u << i));
        else
            day.enableMask = uint8_t(day.enableMask & ~(1u << i));
    }
}

bool TimeSegmentRows::OnKillFocus(UINT id) {
    const int column = Column(id);
    if (column < 0) return false;
    // The distance of the id from its column's base is the row.
    CEdit& edit = edits_[int(id) - IdOf(0, column)][column];
    CString text;
    edit.GetWindowText(text);
    const int value = LeadingNumber(text);
    const wchar_t* corrected = nullptr;
    switch (column) {
    case kStartHours: case kEndHours: corrected = Corrected(value, 23, L"23"); break;
    case kStartMinutes: case kEndMinutes: corrected = Corrected(value, 59, L"59"); break;
    default: corrected = Corrected(value, 59, L"00"); break;
    }
    if (corrected) edit.SetWindowText(corrected);
    // True also when the text was left alone: the result tells that the id belongs to these rows,
    // not that something changed.
    return true;
}

void TimeSegmentRows::Clear() {
    for (int row = 0; row < kRows; ++row) {
        page::SetChecked(enable_[row], false);
        for (CEdit& edit : edits_[row]) edit.SetWindowText(L"00");
    }
}
