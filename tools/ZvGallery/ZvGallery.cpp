// A gallery of the zv toolkit: one 500 x 350 dialog with its title bar and close box, a tab bar
// switching two panes (check boxes, a radio group, a skinned slider, eight switch buttons with
// their check box; a striped check list). It prints the end code of the dialog and exits with it:
// 1 for Enter, 2 for Esc or the close box.
//
// Usage: ZvGallery   (the skin is read from ZVCliProcUI/ZVCliProcUI.xml beside the program)
#include "framework/zv/CSkinButton.h"
#include "framework/zv/CSkinCheck.h"
#include "framework/zv/CUIShowSliderNumber.h"
#include "framework/zv/zvDialog.h"
#include "framework/zv/zvListCtrl.h"
#include "framework/zv/zvSliderCtrl.h"
#include "framework/zv/zvUICheckBox.h"
#include "framework/zv/zvUICtrlAnchor.h"
#include "framework/zv/zvUIGroupBox.h"
#include "framework/zv/zvUIMangr.h"
#include "framework/zv/zvUIRadioBox.h"
#include "framework/zv/zvUIRadioGRP.h"
#include "framework/zv/zvUITab.h"
#include "framework/zv/zvWndPane.h"

#include "platform/ModulePath.h"

#include <QApplication>

#include <cstdio>

namespace {

// All three bytes are equal, so the grey is the same whichever order COLORREF uses. Dialog and
// panes share it, so the panes' edges do not show.
constexpr COLORREF kPageColour = 0xF0F0F0;
constexpr int kTabBar = 900;
constexpr int kControlsTab = 901;
constexpr int kListTab = 902;
// First of eight consecutive ids, 3010 to 3017; OnGang turns an id back into an array index by
// subtracting this one.
constexpr int kFirstGang = 3010;
constexpr int kAutoCheck = 3022;
constexpr int kSlider = 3030;

class GalleryTabBar : public zvUITab {
public:
    GalleryTabBar(const RECT* r, zvUIElem* parent) : zvUITab(kTabBar, -1, nullptr, r, 3, parent) {}
    void LayoutTabs() override {
        // Tabs are 90 wide at a pitch of 92, which leaves a gap of 2: tab 1 spans 92 to 182. Left
        // edges count from 0, not from the bar's own left edge.
        for (int i = 0; i < GetTabCount(); ++i) GetTab(i)->SetRect(RECT{i * 92, 0, i * 92 + 90, 26});
    }
};

// Pairs real child windows with drawn elements. CreateControls makes the slider, buttons and check
// box; BuildUI then adds an anchor for each, using its id and window handle, so the windows must
// exist by then. The rectangles are written out in both methods and have to be changed together.
class ControlsPane : public zvWndPane {
public:
    ControlsPane() { SetBackgroundColor(kPageColour); }

protected:
    int CreateControls() override {
        if (!slider_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_BOTH,
                            CRect(60, 116, 380, 146), this, kSlider))
            return 0;
        slider_.SetRange(0, 100);
        slider_.SetTicFreq(10);
        // Must agree with the text "60" given to number_ in BuildUI, since OnHScroll updates that
        // text only after a scroll message.
        slider_.SetPos(60);
        slider_.SetThumbImage(202);
        for (int i = 0; i < 8; ++i) {
            CString caption;
            caption.Format(L"开关%d", i + 1);
            // Four columns at a pitch of 62 and two rows at a pitch of 58. Button 5 is column 1,
            // row 1, so it starts at 72, 214.
            const int x = 10 + (i % 4) * 62, y = 156 + (i / 4) * 58;
            if (!gangs_[i].Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(x, y, x + 56, y + 54),
                                  this, kFirstGang + i))
                return 0;
            gangs_[i].SetDrawMode(1);
            // Buttons 0, 3 and 6 start switched on, so both states are visible at once.
            gangs_[i].SetOn(i % 3 == 0);
        }
        // BS_AUTOCHECKBOX asks the control to toggle its own check, so this class handles no
        // command for it, unlike the push buttons served by OnGang.
        if (!automatic_.Create(L"自动", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(270, 180, 340, 250),
                               this, kAutoCheck))
            return 0;
        automatic_.SetFontSize(18, 6);
        return 1;
    }

    void BuildUI() override {
        zvWndPane::BuildUI();
        // The size equals that of the dialog's kPane: 490 - 10 by 342 - 66.
        designRect_ = rect_ = RECT{0, 0, 480, 276};
        // Registers an element and hands it back as the base type; callers that need more cast it
        // to the type they have just constructed.
        auto add = [this](zvUIElem* e) { AddChild(e); return e; };
        auto* options = static_cast<zvUIGroupBox*>(add(new zvUIGroupBox(&kOptionsBox, this)));
        options->SetText(L"选项", 0);
        const RECT c1{18, 30, 220, 52}, c2{18, 56, 220, 78}, c3{18, 82, 220, 104};
        static_cast<zvUICheckBox*>(add(new zvUICheckBox(2001, 0, 0, L"自动刷新", &c1, 3, this)))->SetOn(1, 0);
        add(new zvUICheckBox(2002, 0, 0, L"显示网格", &c2, 3, this));
        static_cast<zvUICheckBox*>(add(new zvUICheckBox(2003, 0, 0, L"夜间模式", &c3, 3, this)))->SetTwoCommands(2004, 2005);
        auto* streams = static_cast<zvUIGroupBox*>(add(new zvUIGroupBox(&kStreamBox, this)));
        streams->SetText(L"码流", 0);
        // One group object is passed to all three radio boxes and so ties them together; the first
        // one starts selected.
        auto* group = new zvUIRadioGRP;
        const RECT r1{248, 30, 460, 52}, r2{248, 56, 460, 78}, r3{248, 82, 460, 104};
        static_cast<zvUIRadioBox*>(add(new zvUIRadioBox(2011, 0, 0, L"主码流", &r1, 0, this, group)))->SetOn(1, 0);
        add(new zvUIRadioBox(2012, 0, 0, L"子码流", &r2, 0, this, group));
        add(new zvUIRadioBox(2013, 0, 0, L"第三码流", &r3, 0, this, group));
        const RECT label{10, 116, 58, 146};
        auto* brightness = static_cast<zvUILabel*>(add(new zvUILabel(0, -1, L"亮度", &label, 3, this)));
        brightness->SetTextFormat(DT_VCENTER | DT_LEFT);
        const RECT number{388, 118, 440, 146};
        // Kept in a member because OnHScroll writes to it later; the other elements are not needed
        // again after this method.
        number_ = static_cast<CUIShowSliderNumber*>(add(new CUIShowSliderNumber(-1, nullptr, &number, 3, this)));
        number_->SetText(L"60", 0);
        const RECT sliderBox{60, 116, 380, 146};
        add(new zvUICtrlAnchor(kSlider, slider_.m_hWnd, &sliderBox, 3, this));
        for (int i = 0; i < 8; ++i) {
            // Same arithmetic as in CreateControls, so each anchor gets exactly the rectangle of
            // its button.
            const int x = 10 + (i % 4) * 62, y = 156 + (i / 4) * 58;
            const RECT box{x, y, x + 56, y + 54};
            add(new zvUICtrlAnchor(kFirstGang + i, gangs_[i].m_hWnd, &box, 3, this));
        }
        const RECT check{270, 180, 340, 250};
        add(new zvUICtrlAnchor(kAutoCheck, automatic_.m_hWnd, &check, 3, this));
    }

    void OnHScroll(UINT, UINT, CScrollBar*) {
        CString value;
        // Reads the position from the slider itself, because a trackbar's scroll message carries a
        // valid position only for thumb dragging, not for keys or clicks on the channel.
        value.Format(L"%d", slider_.GetPos());
        number_->SetText(value, 1);
    }

    // The message map passes only ids from kFirstGang to kFirstGang + 7, which keeps the index
    // within the eight buttons. A push button holds no on state of its own, so it is flipped here
    // and a repaint requested.
    void OnGang(UINT id) {
        CSkinButton& gang = gangs_[id - kFirstGang];
        gang.SetOn(!gang.GetOn());
        gang.Invalidate();
    }

    DECLARE_MESSAGE_MAP()

private:
    // The two boxes leave 8 pixels between them, 230 to 238; the check and radio rows lie inside
    // at a pitch of 26.
    static constexpr RECT kOptionsBox{8, 6, 230, 110};
    static constexpr RECT kStreamBox{238, 6, 470, 110};
    zvSliderCtrl slider_;
    CSkinButton gangs_[8];
    CSkinCheck automatic_;
    CUIShowSliderNumber* number_ = nullptr;
};

// The 7 is the last index of gangs_. A different number of buttons has to be changed here, in the
// array and in both loops.
BEGIN_MESSAGE_MAP(ControlsPane, zvWndPane)
    ON_WM_HSCROLL()
    ON_COMMAND_RANGE(kFirstGang, kFirstGang + 7, OnGang)
END_MESSAGE_MAP()

class ListPane : public zvWndPane {
public:
    ListPane() { SetBackgroundColor(kPageColour); }

protected:
    int CreateControls() override {
        if (!list_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                          CRect(8, 8, 472, 268), this, 4001))
            return 0;
        // Check boxes are switched on before the rows are filled, because a list view keeps its
        // check marks as state images that this style brings in.
        list_.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        list_.Header().SetColors(RGB(0, 150, 176), RGB(0, 104, 124));
        // Columns come before the rows, whose second and third texts need them. The widths add up
        // to 440 of the control's 464, leaving room for border and scroll bar.
        list_.InsertColumn(0, L"通道", LVCFMT_LEFT, 110);
        list_.InsertColumn(1, L"名称", LVCFMT_LEFT, 200);
        list_.InsertColumn(2, L"状态", LVCFMT_CENTER, 130);
        list_.ApplyRowHeight();
        const wchar_t* names[] = {L"大门", L"停车场", L"前台", L"走廊东", L"走廊西", L"仓库", L"机房", L"后门", L"电梯厅"};
        for (int i = 0; i < 9; ++i) {
            CString channel;
            channel.Format(L"%d", i + 1);
            list_.InsertItem(i, channel);
            list_.SetItemText(i, 1, names[i]);
            // Rows 3 and 7 are shown offline, while rows 1, 4 and 7 below stay unchecked, so row 7
            // combines both.
            list_.SetItemText(i, 2, i % 4 == 3 ? L"离线" : L"在线");
            list_.SetCheck(i, i % 3 != 1);
        }
        return 1;
    }

    void BuildUI() override {
        zvWndPane::BuildUI();
        designRect_ = rect_ = RECT{0, 0, 480, 276};
        const RECT box{8, 8, 472, 268};
        AddChild(new zvUICtrlAnchor(4001, list_.m_hWnd, &box, 15, this));
    }

private:
    zvListCtrl list_;
};

// Both panes occupy the same rectangle, and the tab bar decides which one is visible: selecting a
// tab arrives as ZVM_SELECTTAB, and OnSelectTab shows one pane and hides the other.
class GalleryDialog : public zvDialog {
public:
    GalleryDialog() : zvDialog(&kClient) { SetBackgroundColor(kPageColour); }

protected:
    int CreateControls() override {
        const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        // Only the first pane gets WS_VISIBLE, matching the tab selected in BuildUI. If it cannot
        // be created, the second is not tried and the result is 0.
        return controls_.CreateEx(0, nullptr, L"", style | WS_VISIBLE, kPane, this, 1001) &&
               list_.CreateEx(0, nullptr, L"", style, kPane, this, 1002);
    }

    void BuildUI() override {
        zvDialog::BuildUI();
        SetTitleText(L"zv 控件示例", 0);
        const RECT bar{10, 38, 490, 64};
        tabs_ = new GalleryTabBar(&bar, this);
        AddChild(tabs_);
        tabs_->CreateChildren();
        tabs_->AddTab(kControlsTab, L"控件", 200, 0);
        tabs_->AddTab(kListTab, L"列表", 200, 0);
        AddChild(new zvUICtrlAnchor(1001, controls_.m_hWnd, &kPane, 3, this));
        AddChild(new zvUICtrlAnchor(1002, list_.m_hWnd, &kPane, 3, this));
        // Selected last, when both tabs have been added and both panes are anchored.
        tabs_->SelectTabById(kControlsTab);
    }

    // Takes the bar's id in the first parameter and the tab's in the second; messages from another
    // bar are ignored. A tab id matching neither constant would hide both panes.
    LRESULT OnSelectTab(WPARAM bar, LPARAM tab) {
        if (int(bar) != kTabBar) return 0;
        controls_.ShowWindow(tab == kControlsTab ? SW_SHOW : SW_HIDE);
        list_.ShowWindow(tab == kListTab ? SW_SHOW : SW_HIDE);
        return 0;
    }

    DECLARE_MESSAGE_MAP()

private:
    static constexpr RECT kClient{0, 0, 500, 350};
    // Starts 2 pixels below the tab bar, which ends at 64, and leaves 8 pixels to the dialog's
    // lower edge.
    static constexpr RECT kPane{10, 66, 490, 342};
    ControlsPane controls_;
    ListPane list_;
    GalleryTabBar* tabs_ = nullptr;
};

BEGIN_MESSAGE_MAP(GalleryDialog, zvDialog)
    ON_MESSAGE(ZVM_SELECTTAB, OnSelectTab)
END_MESSAGE_MAP()

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string folder = platform::ProgramFolder();
    // Deleted here only when loading fails; after SetStyle it stays in use and this function no
    // longer frees it.
    auto* style = new zvUIStyleInstance;
    const std::wstring skin = Utf8ToWideText(folder + "/ZVCliProcUI/ZVCliProcUI.xml");
    if (!style->LoadStyle(skin.c_str())) {
        std::fprintf(stderr, "ZvGallery: cannot read the skin %s/ZVCliProcUI/ZVCliProcUI.xml\n", folder.c_str());
        delete style;
        return 4;
    }
    GetUIManager()->SetStyle(style);
    // Style and picture folder are both set before the dialog is constructed, so they are in place
    // when its elements are built.
    SetSkinPictureFolder(CString(Utf8ToWideText(folder + "/").c_str()));
    int code = -1;
    {
        // The inner block destroys the dialog and its panes before zvRunExitCleanups runs.
        GalleryDialog dialog;
        code = dialog.DoModal();
    }
    std::printf("ZvGallery: end code %d\n", code);
    // Flushed before the cleanups, so the end code is already out when they start, even if the
    // output is a buffered pipe.
    std::fflush(stdout);
    zvRunExitCleanups();
    // A negative code means that the dialog gave no proper result. It becomes 3, apart from the
    // dialog's own 1 and 2 and from 4 for an unreadable skin.
    return code < 0 ? 3 : code;
}
