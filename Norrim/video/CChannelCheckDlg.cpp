/*
 * Fills one or two report lists with a row per channel from copies of the encoding and binding
 * blocks. SetMode and SetBlocks only store their values, and the lists are placed and filled once,
 * from OnCreate, so both calls must come before the window is created. CreateControls has to have
 * made the lists by then. The mode decides which list is shown and which range of channel indexes
 * each fill method gets.
 */
#include "CChannelCheckDlg.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

#include <algorithm>

namespace {

constexpr COLORREF kHeaderTop = 0x808080;
constexpr COLORREF kHeaderBottom = 0x323232;

// Each pair in columns is a language text id and a column width in pixels. A list that cannot be
// created gives false before any column is added.
bool MakeList(zvListCtrl& list, CWnd* parent, UINT id, std::initializer_list<std::pair<int, int>> columns) {
    if (!list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT, CRect(0, 0, 0, 0), parent, id))
        return false;
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.Header().SetColors(kHeaderTop, kHeaderBottom);
    list.ApplyRowHeight();
    // A first column is made and dropped again, so that every real column is centred.
    list.InsertColumn(0, L".");
    // Index 0 is taken by the dummy column, so the real ones start at 1 and move down by one when
    // it is deleted. Five encoding columns go in at 1 to 5 and end as 0 to 4, the indexes the row
    // methods use.
    int column = 1;
    for (const auto& [text, width] : columns) list.InsertColumn(column++, GetLangText(text), LVCFMT_CENTER, width);
    list.DeleteColumn(0);
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CChannelCheckDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND(CChannelCheckDlg::kClose, OnCloseButton)
END_MESSAGE_MAP()

CChannelCheckDlg::CChannelCheckDlg() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 800, 600})) {}

void CChannelCheckDlg::SetBlocks(const IpcBindingBlock& binding, const EncodingBlock& encoding) {
    binding_ = binding;
    encoding_ = encoding;
}

const wchar_t* CChannelCheckDlg::MainResolutionName(int code) {
    // The code is the index into this table, so the order of the names must not change. Code 3
    // gives "960H"; 6 or -1 gives an empty text.
    static const wchar_t* const names[] = {L"D1", L"HD1", L"CIF", L"960H", L"720P", L"1080P"};
    return code >= 0 && code < 6 ? names[code] : L"";
}

const wchar_t* CChannelCheckDlg::SubResolutionName(int code) {
    // These codes are numbered apart from the main stream's: D1 is 2 here but 0 there, so the two
    // tables cannot be merged.
    static const wchar_t* const names[] = {L"QCIF", L"CIF", L"D1"};
    return code >= 0 && code < 3 ? names[code] : L"";
}

int CChannelCheckDlg::CreateControls() {
    // The second list is not tried when the first fails; the result is then 0, otherwise 1.
    return MakeList(m_encodingList, this, kEncodingList, {{302197, 60}, {302198, 200}, {302199, 200}, {302200, 120}, {302201, 120}}) &&
           MakeList(m_bindingList, this, kBindingList, {{302204, 60}, {302205, 320}, {302206, 200}, {302207, 120}});
}

void CChannelCheckDlg::BuildUI() {
    zvDialog::BuildUI();
    page::AddButton(this, kClose, 302209, RECT{700, 560, 780, 585}, 6);
}

int CChannelCheckDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(302208), 0);
    FillByMode();
    return 0;
}

void CChannelCheckDlg::AddCaption(int index, const RECT& rect, int textId) {
    // index must be 0 or 1, the size of m_captions.
    m_captions[index] = new CUIShowSliderNumber(-1, nullptr, &rect, 3, this);
    AddChild(m_captions[index]);
    m_captions[index]->SetText(GetLangText(textId), 1);
}

void CChannelCheckDlg::FillByMode() {
    const int w = clientRect_.right - clientRect_.left, h = clientRect_.bottom - clientRect_.top;
    page::AddFrame(this, RECT{20, 50, w - 20, h - 55});
    const int c = GetNorrimApp().m_nChannelCount;
    auto place = [this](CWnd& list, const RECT& r) {
        page::AddAnchor(this, list, r, 7);
        LayoutChildren();
    };
    // Modes 1 and 2 hide the list they do not use; every other mode value falls to the default and
    // shows both.
    switch (mode_) {
    case 1:
        AddCaption(0, RECT{370, 60, 470, 84}, 302202);
        place(m_encodingList, RECT{50, 90, 750, 530});
        m_bindingList.ShowWindow(SW_HIDE);
        FillEncodingRows(0, c);
        break;
    case 2:
        AddCaption(0, RECT{370, 60, 470, 84}, 302203);
        place(m_bindingList, RECT{50, 90, 750, 530});
        m_encodingList.ShowWindow(SW_HIDE);
        FillBindingRows(0, c);
        break;
    default:
        AddCaption(0, RECT{370, 60, 470, 84}, 302202);
        AddCaption(1, RECT{370, 300, 470, 324}, 302203);
        place(m_encodingList, RECT{50, 90, 750, 290});
        place(m_bindingList, RECT{50, 330, 750, 530});
        // The lower half of the channels has its own encoders, the upper half takes IP cameras.
        FillEncodingRows(0, c / 2);
        FillBindingRows(c / 2, c / 2);
        break;
    }
}

void CChannelCheckDlg::FillEncodingRows(int first, int count) {
    m_encodingList.DeleteAllItems();
    // The range is cut at the block's record count, so a larger channel count cannot read past the
    // array. A range that starts at or past the end leaves the list empty.
    const int last = std::min(first + count, int(EncodingBlock::kChannels));
    for (int i = first; i < last; ++i) {
        const EncodingChannel& r = encoding_.channels[i];
        const int row = m_encodingList.InsertItem(m_encodingList.GetItemCount(), page::Decimal(i + 1));
        m_encodingList.SetItemText(row, 1, AnsiFieldText(r.name, sizeof r.name));
        m_encodingList.SetItemText(row, 2, MainResolutionName(r.mainResolution));
        m_encodingList.SetItemText(row, 3, SubResolutionName(r.subResolution));
        // Bit i of the mask belongs to record i: channel 3 is tested with bit 2.
        m_encodingList.SetItemText(row, 4, GetLangText((encoding_.recordMask >> i) & 1 ? 302212 : 302213));
    }
}

void CChannelCheckDlg::FillBindingRows(int first, int count) {
    // Emptying the list first keeps a repeated fill from adding the same channels twice.
    m_bindingList.DeleteAllItems();
    const int last = std::min(first + count, int(IpcBindingBlock::kChannels));
    for (int i = first; i < last; ++i) {
        // Records are indexed by channel and not by row: when first is 8, row 0 shows record 8 as
        // channel 9.
        const IpcChannelRecord& r = binding_.channels[i];
        const int row = m_bindingList.InsertItem(m_bindingList.GetItemCount(), page::Decimal(i + 1));
        m_bindingList.SetItemText(row, 1, AnsiFieldText(r.address, sizeof r.address));
        const wchar_t* protocol = IpcProtocolName(r.protocol);
        // A protocol code without a name comes back as null, which is shown as an empty cell.
        m_bindingList.SetItemText(row, 2, protocol ? protocol : L"");
        m_bindingList.SetItemText(row, 3, GetLangText(r.enabled ? 302210 : 302211));
    }
}
