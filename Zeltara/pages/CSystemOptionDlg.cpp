/*
 * Presents twelve options as numbered rows, six edits followed by six two-entry boxes, all driven
 * by one table. OnPageStart asks for every option in one request and OnReply spreads the answer
 * over the controls. OnSave collects them again in table order, so a save sends all twelve,
 * changed or not. Code that walks the table relies on the numbers coming before the switches.
 */
#include "CSystemOptionDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

namespace {

struct Option {
    const char* element;
    const char* tag;
    int labelText;
};

// Rows 1 to 12, top to bottom: the numbers, then the switches.
constexpr Option kOptions[] = {
    {"InDelay", "S32,0,255", 30100}, {"OutDelay", "S32,0,255", 30101}, {"AlarmTime", "S32,0,30", 30102},
    {"WlLoss", "S32,0,30", 30103},   {"AcLoss", "S32,0,30", 30104},    {"ComLoss", "S32,0,30", 30105},
    {"ArmVoice", "BOL", 30106},      {"ArmReport", "BOL", 30107},      {"ForceArm", "BOL", 30108},
    {"DoorCheck", "BOL", 30109},     {"BreakCheck", "BOL", 30110},     {"AlarmLimit", "BOL", 30111},
};
// Entry 0 of a switch is "T" (on), entry 1 "F".
constexpr int kFirstSwitchEntryText = 30112;

// Rows count from 1. Row 1 starts at 205 and each next row 30 lower; rows 10 and 11 are one unit
// shorter, and row 12 has its own rectangle, starting at 536 where the formula would give 535.
RECT ControlRect(int row) {
    if (row == 12) return RECT{330, 536, 520, 559};
    const int top = 175 + 30 * row;
    return RECT{330, top, 520, top + (row == 10 || row == 11 ? 23 : 24)};
}

}  // namespace

BEGIN_MESSAGE_MAP(CSystemOptionDlg, CAlarmHostPage)
    ON_COMMAND(CSystemOptionDlg::kSave, OnSave)
END_MESSAGE_MAP()

int CSystemOptionDlg::CreateControls() {
    for (int i = 0; i < kNumbers; ++i)
        if (!MakeEdit(m_numbers[i], kFirstEdit + UINT(i))) return 0;
    for (int i = 0; i < kSwitches; ++i) {
        if (!page::MakeComboBox(m_switches[i], this, kFirstCombo + UINT(i))) return 0;
        // Each switch has its own pair of texts, the one for on first: the third switch uses 30116
        // and 30117.
        page::FillComboTexts(m_switches[i], {kFirstSwitchEntryText + 2 * i, kFirstSwitchEntryText + 2 * i + 1});
    }
    return 1;
}

void CSystemOptionDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{65, 50, 540, 180}, 7, 30125);
    for (int k = 0; k < 4; ++k) page::AddTextLabel(this, 30126 + k, RECT{70, 60 + 30 * k, 550, 84 + 30 * k});
    page::AddFrame(this, RECT{65, 200, 540, 565});
    page::AddFrame(this, RECT{65, 200, 270, 565});
    // Frames with equal top and bottom serve as lines: eleven of them, from 230 to 530, separate
    // the twelve rows.
    for (int k = 0; k <= 10; ++k) page::AddFrame(this, RECT{65, 230 + 30 * k, 539, 230 + 30 * k});
    for (int row = 1; row <= 12; ++row) {
        const Option& option = kOptions[row - 1];
        page::AddTextLabel(this, option.labelText, RECT{95, 175 + 30 * row, 245, 199 + 30 * row});
        // Rows 1 to 6 take the edits and row 7 takes m_switches[0]. The cast gives both branches
        // the type CWnd&, since an edit and a combo box have no direct conversion to each other.
        CWnd& control = row <= kNumbers ? static_cast<CWnd&>(m_numbers[row - 1]) : m_switches[row - 1 - kNumbers];
        page::AddAnchor(this, control, ControlRect(row), 7);
    }
    AddSaveButton(kSave, 30124, RECT{235, 590, 315, 615});
}

void CSystemOptionDlg::OnPageStart() {
    if (!CanSend()) return;
    TypedXmlRequest request = NewRequest("GetSys");
    for (const Option& option : kOptions) request.Placeholder(option.element);
    Send(request);
}

void CSystemOptionDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetSys" && command != "SetSys") return;
    const FieldMap fields = ReadFields(root);
    if (!IsSuccessReply(fields)) return;
    if (command == "SetSys") {
        ShowSaved();
        return;
    }
    // The value passes through a number, so the edit shows plain decimal digits whatever form the
    // reply used.
    for (int i = 0; i < kNumbers; ++i) m_numbers[i].SetWindowText(page::Decimal(fields.IntValue(kOptions[i].element)));
    // Only an exact "T" selects on; any other text selects entry 1.
    for (int i = 0; i < kSwitches; ++i)
        m_switches[i].SetCurSel(fields.Value(kOptions[kNumbers + i].element) == "T" ? 0 : 1);
}

void CSystemOptionDlg::OnSave() {
    TypedXmlRequest request = NewRequest("SetSys");
    for (int i = 0; i < kNumbers; ++i) {
        // An empty number goes out as 0, and the edit shows what went out.
        CString value = TrimmedText(m_numbers[i]);
        // The 0 is put into the edit while the request is being built, so it shows even when
        // CanSend then refuses the request.
        if (value.IsEmpty()) {
            value = L"0";
            m_numbers[i].SetWindowText(value);
        }
        request.Typed(kOptions[i].element, kOptions[i].tag, value);
    }
    // The switches write out their tag here because the value is part of it. A box with no
    // selection gives -1 and so goes out as F.
    for (int i = 0; i < kSwitches; ++i)
        request.Typed(kOptions[kNumbers + i].element, m_switches[i].GetCurSel() == 0 ? "BOL|T" : "BOL|F");
    if (CanSend()) Send(request);
}
