/*
 * Edits a device settings block through drop-down lists. FillControls copies the bytes of m_block
 * into the lists and notes five of them; ApplyControls asks about changes to those five, then
 * writes the selections back into m_block. The split list is handled apart from the rest, because
 * its entries stand for values in a table while the other lists store their own index. A
 * one-second timer feeds the clock fields through g_clock until StopClock ends it.
 */
#include "CBasicSetPane.h"

#include "CNetworkTimeDlg.h"

#include "framework/CNorrimApp.h"
#include "framework/ExtRequest.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

namespace {

// The lists in the order of the pane's members.
constexpr UINT kListIds[9] = {1014, 1009, 1013, 1010, 1011, 1007, 1008, 1012, 1016};

// Split-mode values by list entry.
constexpr int kSplitValues[6] = {0, 1, 4, 8, 9, 16};
// Text i belongs to kSplitValues[i]. FillControls pairs the two arrays by index, so they must
// change together.
constexpr int kSplitTexts[6] = {302515, 302516, 302517, 302518, 302519, 302520};

// One pointer for all panes. It is never null, since the setter turns a null source back into
// GetLocalTime.
CBasicSetPane::ClockSource g_clock = &GetLocalTime;

// Gives the index of a split value, so 8 gives 3, or -1 for a value not in the table. The result
// also serves as the list entry, because each list from SplitModes is a leading part of
// kSplitValues.
int SplitEntryOf(int value) {
    for (int i = 0; i < 6; ++i)
        if (kSplitValues[i] == value) return i;
    return -1;
}

// Asks a Yes/No question.
bool Confirmed(int textId) { return AfxMessageBox(GetLangText(textId), MB_YESNO) == IDYES; }

}  // namespace

BEGIN_MESSAGE_MAP(CBasicSetPane, CParamPage)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_EN_SETFOCUS(1001, StopClock)
    ON_EN_SETFOCUS(1002, StopClock)
    ON_EN_SETFOCUS(1003, StopClock)
    ON_EN_SETFOCUS(1004, StopClock)
    ON_EN_SETFOCUS(1005, StopClock)
    ON_EN_SETFOCUS(1006, StopClock)
    ON_COMMAND(CBasicSetPane::kDefaults, OnDefaults)
    ON_COMMAND(CBasicSetPane::kApply, OnApplyCommand)
    ON_COMMAND(CBasicSetPane::kSave, OnSaveCommand)
    ON_COMMAND(CBasicSetPane::kNetworkTime, OnNetworkTime)
    ON_COMMAND(CBasicSetPane::kDeviceCommand, OnDeviceCommand)
END_MESSAGE_MAP()

void CBasicSetPane::SetClockSourceForTesting(ClockSource source) { g_clock = source ? source : &GetLocalTime; }

// The position of a name is the byte stored as channelMode, so the order of the steps matters.
// Type 0x58 with 4 channels and capabilities 3 gives 4X960H, 2X960H_2XIPC, 4XIPC, 4XAHD,
// 2XAHD_2XIPC, and choosing 4XAHD stores 3.
std::vector<CString> CBasicSetPane::ChannelModes(int typeByte, int channelCount, uint8_t capabilities) {
    std::vector<CString> modes;
    if (typeByte == 0x5C) modes.push_back(L"IPC");
    // Bit 0 gates everything below, so capabilities 2 adds no AHD names: the list is empty, or
    // just IPC for type 0x5C.
    if (!(capabilities & 1)) return modes;
    // The entries stay null for a type or channel count without names of its own, and the loop
    // below skips them.
    const wchar_t* kind[3] = {};
    if (typeByte == 0x58 && channelCount == 4) {
        kind[0] = L"4X960H", kind[1] = L"2X960H_2XIPC", kind[2] = L"4XIPC";
    } else if (typeByte == 0x58 && channelCount == 8) {
        kind[0] = L"8XD1", kind[1] = L"4XD1_4XIPC", kind[2] = L"8XIPC";
    } else if (typeByte == 0x56) {
        // Types 0x56 and 0x57 choose by type alone; only 0x58 also looks at the channel count.
        kind[0] = L"16XD1", kind[1] = L"8XD1_8X720P", kind[2] = L"16XIPC";
    } else if (typeByte == 0x57) {
        kind[0] = L"8X960H", kind[1] = L"4X960H_4XIPC", kind[2] = L"8XIPC";
    }
    for (const wchar_t* mode : kind)
        if (mode) modes.push_back(mode);
    // These names depend on the channel count and not on the type, so a type that got no names
    // above can still receive them.
    if (capabilities & 2) {
        switch (channelCount) {
        case 4: modes.insert(modes.end(), {L"4XAHD", L"2XAHD_2XIPC"}); break;
        case 8: modes.insert(modes.end(), {L"8XAHD", L"4XAHD_4XIPC"}); break;
        case 16: modes.insert(modes.end(), {L"16XAHD", L"8XAHD_8XIPC"}); break;
        default: break;
        }
    }
    return modes;
}

// Keep each list a leading part of kSplitValues, or entry and value no longer match: with 8
// channels entry 3 is value 8, as in the table. An unlisted count gives an empty list.
std::vector<int> CBasicSetPane::SplitModes(int channelCount) {
    switch (channelCount) {
    case 1: return {0};
    case 4: return {0, 1, 4};
    case 8: return {0, 1, 4, 8, 9};
    case 16: return {0, 1, 4, 8, 9, 16};
    default: return {};
    }
}

// Looks the id up in kListIds, whose order is that of m_lists. An id outside the table yields the
// first list, 1014, so pass only ids from it.
CComboBox& CBasicSetPane::List(UINT id) {
    for (int i = 0; i < 9; ++i)
        if (kListIds[i] == id) return m_lists[i];
    return m_lists[0];
}

// Returns 0 at the first control that can't be made. The channel-mode and split lists stay empty
// here, because their entries depend on the device and are added by FillControls.
int CBasicSetPane::CreateControls() {
    for (int i = 0; i < 9; ++i)
        if (!page::MakeComboBox(m_lists[i], this, kListIds[i])) return 0;
    for (int i = 0; i < 6; ++i) {
        if (!page::MakeEdit(m_clock[i], this, UINT(kFirstClockField + i), ES_AUTOHSCROLL)) return 0;
        m_clock[i].EnableWindow(FALSE);  // display only
    }
    page::FillComboTexts(List(kList1007), {300760, 300761});
    page::FillComboStrings(List(kHourFormatList), {L"24", L"12"});
    page::FillComboStrings(List(kVideoStandardList), {L"PAL", L"NTSC"});
    page::FillComboTexts(List(kList1010), {300754, 300755, 300756, 300757});
    page::FillComboTexts(List(kList1011), {300758, 300759});
    page::FillComboStrings(List(kResolutionList),
                           {L"VGA(1024x768)", L"VGA(1280x1024)", L"VGA(1440*900)", L"HDMI(1920x1080)"});
    page::FillComboTexts(List(kList1014), {300750, 300751});
    // Only list 1014 starts on an entry.
    for (UINT id : {kList1007, kHourFormatList, kVideoStandardList, kList1010, kList1011, kResolutionList})
        List(id).SetCurSel(-1);
    return 1;
}

void CBasicSetPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    page::AddFrame(this, RECT{5, 10, 640, 397});
    page::AddTextLabel(this, 302238, RECT{100, 30, 190, 55});
    const RECT fields[6] = {{230, 30, 280, 50}, {300, 30, 330, 50}, {350, 30, 380, 50},
                            {420, 30, 450, 50}, {470, 30, 500, 50}, {520, 30, 550, 50}};
    for (int i = 0; i < 6; ++i) page::AddAnchor(this, m_clock[i], fields[i], 7);
    page::AddLabel(this, L"-", RECT{285, 30, 295, 55});
    page::AddLabel(this, L"-", RECT{335, 30, 345, 55});
    page::AddLabel(this, L":", RECT{455, 30, 465, 55});
    page::AddLabel(this, L":", RECT{505, 30, 515, 55});
    page::AddButton(this, kDeviceCommand, 302239, RECT{230, 65, 310, 90}, 7);
    page::AddButton(this, kNetworkTime, 302240, RECT{470, 65, 550, 90}, 7);
    const struct {
        UINT list;
        int label;
    } rows[9] = {{kList1007, 300772},         {kHourFormatList, 300773}, {kVideoStandardList, 300765},
                 {kList1010, 300769},         {kList1011, 300770},       {kChannelModeList, 300775},
                 {kResolutionList, 300764},   {kList1014, 300763},       {kSplitModeList, 302514}};
    // Rows are 28 apart and 25 high, so the last one, r = 8, spans 334 to 359 and ends just above
    // the buttons at 365.
    for (int r = 0; r < 9; ++r) {
        const int top = 110 + 28 * r;
        page::AddTextLabel(this, rows[r].label, RECT{100, top, 200, top + 25});
        page::AddAnchor(this, List(rows[r].list), RECT{320, top, 520, top + 25}, 7);
    }
    page::AddButton(this, kDefaults, 302242, RECT{120, 365, 200, 390}, 7);
    page::AddButton(this, kApply, 300777, RECT{285, 365, 365, 390}, 7);
    page::AddButton(this, kSave, 300776, RECT{450, 365, 530, 390}, 7);
}

int CBasicSetPane::OnCreate(LPCREATESTRUCT cs) {
    if (CParamPage::OnCreate(cs) == -1) return -1;
    m_clockTimer = SetTimer(kClockTimer, 1000);
    return 0;
}

void CBasicSetPane::OnTimer(UINT_PTR id) {
    if (id == kClockTimer) ShowClock();
}

void CBasicSetPane::OnDestroy() {
    // The timer is killed while the window still exists, before the base class handles its
    // destruction.
    StopClock();
    CParamPage::OnDestroy();
}

// May be called repeatedly, since a zero m_clockTimer marks a stopped clock. OnCreate is the one
// place here that starts it.
void CBasicSetPane::StopClock() {
    if (m_clockTimer) KillTimer(kClockTimer);
    m_clockTimer = 0;
}

void CBasicSetPane::ShowClock() {
    SYSTEMTIME now{};
    g_clock(&now);
    CString year;
    year.Format(L"%04d", int(now.wYear));
    m_clock[0].SetWindowText(year);
    const int parts[5] = {now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    // Shifted by one because field 0 holds the year, which has four digits.
    for (int i = 0; i < 5; ++i) m_clock[i + 1].SetWindowText(page::TwoDigits(parts[i]));
}

void CBasicSetPane::FillControls() {
    // The type is the top byte of the information word: 0x58000004 gives 0x58.
    const int typeByte = (GetNorrimApp().m_nDeviceType >> 24) & 0xFF;
    const int channels = GetNorrimApp().m_nChannelCount;
    CComboBox& modes = List(kChannelModeList);
    // Both variable lists are emptied first, as a second fill would otherwise append the entries
    // again.
    modes.ResetContent();
    for (const CString& mode : ChannelModes(typeByte, channels, m_block.capabilities)) modes.AddString(mode);
    if (typeByte == 0x5C) modes.EnableWindow(FALSE);
    CComboBox& split = List(kSplitModeList);
    split.ResetContent();
    // Each value from SplitModes must be in kSplitValues; otherwise SplitEntryOf returns -1 and
    // indexes before the array.
    for (int value : SplitModes(channels)) split.AddString(GetLangText(kSplitTexts[SplitEntryOf(value)]));

    List(kList1014).SetCurSel(m_block.choice1014);
    List(kVideoStandardList).SetCurSel(m_block.videoStandard);
    List(kResolutionList).SetCurSel(m_block.outputResolution);
    List(kList1007).SetCurSel(m_block.choice1007);
    List(kHourFormatList).SetCurSel(m_block.hourFormat);
    List(kList1010).SetCurSel(m_block.choice1010);
    List(kList1011).SetCurSel(m_block.choice1011);
    modes.SetCurSel(m_block.channelMode);
    const int splitEntry = SplitEntryOf(m_block.splitMode);
    // An unknown split value leaves the list without a selection, and ApplyControls then keeps the
    // byte as read.
    if (splitEntry >= 0) split.SetCurSel(splitEntry);
    // Kept apart from m_block because StoreLists overwrites those bytes, and ApplyControls has to
    // compare with what was read.
    m_read1014 = m_block.choice1014;
    m_readChannelMode = m_block.channelMode;
    m_readResolution = m_block.outputResolution;
    m_readVideoStandard = m_block.videoStandard;
    m_read1011 = m_block.choice1011;
    ShowClock();
}

// Each byte becomes the index of the selected entry. The split list is left out, since its index
// is not its value: entry 5 means 16.
void CBasicSetPane::StoreLists() {
    auto store = [this](UINT id, uint8_t& field) {
        const int entry = List(id).GetCurSel();
        if (entry >= 0) field = uint8_t(entry);
    };
    store(kList1014, m_block.choice1014);
    store(kVideoStandardList, m_block.videoStandard);
    store(kResolutionList, m_block.outputResolution);
    store(kList1007, m_block.choice1007);
    store(kHourFormatList, m_block.hourFormat);
    store(kList1010, m_block.choice1010);
    store(kList1011, m_block.choice1011);
    store(kChannelModeList, m_block.channelMode);
}

bool CBasicSetPane::ApplyControls() {
    // A list without an entry keeps the byte read, so only a chosen entry can differ from it.
    const struct {
        UINT list;
        int read;
        int question;
    } asks[5] = {{kList1014, m_read1014, 300778},
                 {kResolutionList, m_readResolution, 300780},
                 {kChannelModeList, m_readChannelMode, 300782},
                 {kVideoStandardList, m_readVideoStandard, 302373},
                 {kList1011, m_read1011, 302374}};
    for (const auto& ask : asks) {
        CComboBox& list = List(ask.list);
        const int entry = list.GetCurSel();
        if (entry < 0 || entry == ask.read) continue;
        // With 1 read and entry 2 chosen, No puts the list back on 1, so StoreLists stores 1
        // again. A refusal drops just that change and the apply goes on.
        if (!Confirmed(ask.question)) list.SetCurSel(ask.read);
    }
    const int split = List(kSplitModeList).GetCurSel();
    // Translates the entry into its value, for example 4 into 9; the range check keeps the index
    // inside the table.
    if (split >= 0 && split < 6) m_block.splitMode = uint8_t(kSplitValues[split]);
    // Must follow the questions, or a refused choice would reach the block.
    StoreLists();
    m_block.applyMark = 1;
    return true;
}

// Writes fixed entries straight into the block without the questions of ApplyControls. Nothing is
// sent here.
void CBasicSetPane::OnDefaults() {
    for (UINT id : {kList1007, kHourFormatList, kVideoStandardList, kList1014, kSplitModeList}) List(id).SetCurSel(0);
    for (UINT id : {kList1010, kList1011, kChannelModeList, kResolutionList}) List(id).SetCurSel(1);
    StoreLists();
    // Set by hand because StoreLists skips the split list; its entry 0 is value 0 for each channel
    // count.
    m_block.splitMode = 0;
    m_block.applyMark = 1;
}

void CBasicSetPane::OnNetworkTime() {
    CNetworkTimeDlg dialog;
    dialog.DoModal();
}

void CBasicSetPane::OnDeviceCommand() {
    if (!Confirmed(302372)) return;
    SendCommandSet(ExtRequest(ExtCommand::ApplyBasic));
}

void CBasicSetPane::OnCommandCompleted() { AfxMessageBox(GetLangText(kTextSaveSucceeded), MB_OK); }
