/*
 * Runs reading, showing and saving of device codes for three kinds through one table, kInfo, with
 * a text map per kind. OnPageStart asks for the first page of remotes; after that the replies
 * drive the chain, FillCache storing a page and either asking for the next or letting OnReply go
 * on to the next kind. ShowCode and SaveCode work on the number picked in a kind's list, and
 * OnDestroy empties the maps.
 */
#include "CWireLessDevDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "typedxml/TextConversions.h"

#include <algorithm>
#include <cwchar>

BEGIN_MESSAGE_MAP(CWireLessDevDlg, CAlarmHostPage)
    ON_WM_DESTROY()
    ON_COMMAND(CWireLessDevDlg::kFirstSave, OnSaveRemote)
    ON_COMMAND(CWireLessDevDlg::kFirstSave + 1, OnSaveSensor)
    ON_COMMAND(CWireLessDevDlg::kFirstSave + 2, OnSaveSwitch)
    ON_CBN_SELCHANGE(CWireLessDevDlg::kFirstList, OnRemotePicked)
    ON_CBN_SELCHANGE(CWireLessDevDlg::kFirstList + 2, OnSensorPicked)
    ON_CBN_SELCHANGE(CWireLessDevDlg::kFirstList + 4, OnSwitchPicked)
END_MESSAGE_MAP()

namespace {

struct KindInfo {
    const char* read;
    const char* write;
    int devices;
    int groupText, numberText, codeText;
    int top;
};
// Rows stand in the order of Kind, which indexes them: kSensor picks GetSensor with 32 devices.
// Reordering one without the other would send requests of the wrong kind.
constexpr KindInfo kInfo[CWireLessDevDlg::kKinds] = {
    {"GetRemote", "SetRemote", 8, 30230, 30231, 30232, 130},
    {"GetSensor", "SetSensor", 32, 30233, 30234, 30235, 300},
    {"GetSwitch", "SetSwitch", 16, 30236, 30237, 30238, 480},
};

// A group of three digits read as atol reads it (blanks and a sign allowed, stops at the first
// other character, 0 without a digit).
long GroupValue(const std::wstring& group) { return std::wcstol(group.c_str(), nullptr, 10); }

}  // namespace

int CWireLessDevDlg::CreateControls() {
    for (int k = 0; k < kKinds; ++k) {
        // The message map spells these list ids as kFirstList, + 2 and + 4, so the step of 2 must
        // stay in line with it.
        page::MakeComboBox(m_numbers[k], this, kFirstList + UINT(2 * k));
        // The blank entry 0 makes the selected index equal to the device number.
        m_numbers[k].AddString(L"");
        for (int n = 1; n <= kInfo[k].devices; ++n) m_numbers[k].AddString(page::Decimal(n));
        m_numbers[k].SetCurSel(0);
        MakeEdit(m_codes[k], kFirstList + UINT(2 * k + 1));
    }
    return 1;
}

void CWireLessDevDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{45, 50, 560, 110}, 7, 30170);
    page::AddTextLabel(this, 30239, RECT{50, 70, 590, 94});
    for (int k = 0; k < kKinds; ++k) {
        const int t = kInfo[k].top;
        page::AddFrame(this, RECT{45, t, 560, t + 150}, 7, kInfo[k].groupText);
        page::AddTextLabel(this, kInfo[k].numberText, RECT{70, t + 30, 220, t + 54});
        page::AddAnchor(this, m_numbers[k], RECT{270, t + 30, 520, t + 54}, 7);
        page::AddTextLabel(this, kInfo[k].codeText, RECT{70, t + 70, 220, t + 94});
        page::AddAnchor(this, m_codes[k], RECT{270, t + 70, 520, t + 94}, 7);
        // SaveCode checks nine characters, and this limit keeps the user from typing more.
        m_codes[k].SetLimitText(9);
        AddSaveButton(kFirstSave + k, 30124, RECT{235, t + 110, 315, t + 135});
    }
}

std::wstring CWireLessDevDlg::Cached(Kind kind, uint32_t number) {
    // The section stays locked until the text has been copied into the return value.
    CSectionLock lock(m_caches[kind].Section());
    const auto it = m_caches[kind].Find(number);
    return it == m_caches[kind].End() ? std::wstring() : it->second;
}

void CWireLessDevDlg::OnPageStart() {
    m_guard.Restart();
    SendRead(kRemote, 0);
}

void CWireLessDevDlg::SendRead(Kind kind, int offset) {
    if (!CanSend()) return;
    Send(NewRequest(kInfo[kind].read).Placeholder("Total").S32("Offset", offset, offset, offset).Placeholder("Ln"));
}

void CWireLessDevDlg::OnReply(const std::string& command, pugi::xml_node root) {
    for (int k = 0; k < kKinds; ++k) {
        const Kind kind = Kind(k);
        if (command == kInfo[k].read) {
            // False means another page of this kind was asked for, so the next kind has to wait. A
            // failed reply counts as finished: a refused GetRemote still leads on to GetSensor.
            if (!FillCache(kind, ReadFields(root))) return;
            if (kind + 1 < kKinds) {
                // One guard serves all kinds, and each kind's offsets begin at 0 again.
                m_guard.Restart();
                SendRead(Kind(kind + 1), 0);
            }
            return;
        }
        if (command == kInfo[k].write) {
            if (IsSuccessReply(ReadFields(root))) ShowSaved();
            return;
        }
    }
}

// Line i is device number Offset + i + 1; only numbers the kind has are stored (a missing line as
// an empty code), so a count up to 2^31 - 1 costs nothing.
bool CWireLessDevDlg::FillCache(Kind kind, const FieldMap& fields) {
    if (!IsSuccessReply(fields)) return true;
    const int total = fields.IntValue("Total"), lines = fields.IntValue("Ln"), offset = fields.IntValue("Offset");
    const int devices = kInfo[kind].devices;
    // Keeps device numbers at 1 or more: with Offset -2 the loop starts at i = 2, which is number
    // 1.
    const int64_t first = std::max<int64_t>(0, -int64_t(offset));
    // With Offset 30, Ln 10 and 32 devices, last is 2, so only numbers 31 and 32 are stored. The
    // subtraction is done in 64 bits because a very negative offset would overflow an int.
    const int64_t last = std::min<int64_t>(lines, int64_t(devices) - offset);
    CLockedTextMap& cache = m_caches[kind];
    for (int64_t i = first; i < last; ++i) {
        const std::string value = fields.Value("L" + std::to_string(i));
        CSectionLock lock(cache.Section());
        const uint32_t number = uint32_t(offset + i + 1);
        // A code already held wins over a later line for the same number, even when the held one
        // is empty.
        if (cache.Find(number) == cache.End()) cache.GetOrAdd(number) = AnsiToWide(value.c_str()).str();
    }
    // Offset 16 with 16 lines gives 32, which ends a read whose Total is 32; a refusal by the
    // guard ends it as well.
    const int next = SaturatingAdd(offset, lines);
    if (next >= total || !m_guard.Advance(next)) return true;
    SendRead(kind, next);
    return false;
}

void CWireLessDevDlg::ShowCode(Kind kind) {
    const int k = m_numbers[kind].GetCurSel();
    if (k <= 0) {
        m_codes[kind].SetWindowText(L"");
        return;
    }
    CSectionLock lock(m_caches[kind].Section());
    const auto it = m_caches[kind].Find(uint32_t(k));
    if (it != m_caches[kind].End()) m_codes[kind].SetWindowText(CString(it->second));
}

void CWireLessDevDlg::SaveCode(Kind kind) {
    std::wstring code = TrimmedText(m_codes[kind]).str();
    // An empty edit is not padded to zeros: it skips the check and is sent as an empty code.
    if (!code.empty()) {
        // Padding on the left fills three groups: 1002003 becomes 001002003, read as 1, 2 and 3.
        if (code.size() < 9) code.insert(0, 9 - code.size(), L'0');
        for (size_t g = 0; g < 9; g += 3) {
            // One group above 255 rejects the whole code before anything is sent or cached:
            // 001256003 fails on its second group.
            if (GroupValue(code.substr(g, 3)) <= 255) continue;
            ShowMessage(kWrongCodeText);
            return;
        }
    }
    const int k = m_numbers[kind].GetCurSel();
    if (k <= 0) return;
    if (CanSend())
        Send(NewRequest(kInfo[kind].write).Typed("Pos", "S32,0,255|" + std::to_string(k - 1)).Typed("Code", "STR,9", CString(code)));
    // The cache takes the code whatever the host answers, but a number not read yet gets no entry
    // here.
    const auto it = m_caches[kind].Find(uint32_t(k));
    if (it != m_caches[kind].End()) it->second = code;
}

void CWireLessDevDlg::OnDestroy() {
    CSectionLock remoteLock(m_caches[kRemote].Section());
    m_caches[kRemote].Clear();
    CSectionLock sensorLock(m_caches[kSensor].Section());
    m_caches[kSensor].Clear();
    CSectionLock switchLock(m_caches[kSwitch].Section());
    m_caches[kSwitch].Clear();
    CAlarmHostPage::OnDestroy();
}
