#include "CMainParamDlg.h"

#include "pages/AlarmHostPages.h"

#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIBtn.h"

namespace {

struct PageButton {
    int command;  // also the button's element id and skin image id
    POINT button;
    int captionText;
    RECT caption;
};

// Four columns by four rows, filled row by row. The wireless devices' caption has a text of its
// own (30010): with the window's title text (30007) it would name the window, not the page.
constexpr PageButton kButtons[] = {
    {120, {50, 70}, 30001, {41, 134, 123, 160}},   {121, {175, 70}, 30017, {166, 134, 248, 160}},
    {122, {300, 70}, 30003, {291, 134, 373, 160}}, {123, {425, 70}, 30004, {412, 134, 504, 160}},
    {124, {50, 205}, 30005, {38, 269, 126, 295}},  {125, {175, 205}, 30006, {166, 269, 248, 295}},
    {126, {300, 205}, 30010, {285, 269, 380, 295}}, {127, {425, 205}, 30008, {416, 269, 498, 295}},
    {128, {50, 340}, 30009, {41, 404, 123, 430}},  {129, {175, 340}, 30019, {166, 404, 248, 430}},
    {130, {300, 340}, 30018, {281, 404, 384, 430}}, {135, {425, 340}, 30016, {413, 404, 504, 430}},
    {132, {50, 475}, 30013, {41, 539, 123, 565}},  {133, {175, 475}, 30014, {166, 539, 248, 565}},
    {134, {300, 475}, 30015, {291, 539, 373, 565}}, {131, {425, 475}, 30020, {407, 539, 510, 565}},
};
constexpr int kButtonSize = 64;

}  // namespace

BEGIN_MESSAGE_MAP(CMainParamDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(CMainParamDlg::kFirstCommand, CMainParamDlg::kLastCommand, OnOpenPage)
END_MESSAGE_MAP()

namespace {
constexpr RECT kClient{0, 0, CMainParamDlg::kWidth, CMainParamDlg::kHeight};
}

CMainParamDlg::CMainParamDlg() : zvDialog(&kClient) {}

void CMainParamDlg::BuildUI() {
    zvDialog::BuildUI();
    for (const PageButton& entry : kButtons) {
        const RECT button{entry.button.x, entry.button.y, entry.button.x + kButtonSize, entry.button.y + kButtonSize};
        AddChild(new zvUIBtn(entry.command, entry.command, nullptr, &button, 6, this));
        auto* caption = new zvUILabel(0, -1, GetLangText(entry.captionText), &entry.caption, 7, this);
        caption->SetTextColor(RGB(0, 0, 0));
        caption->SetTextFormat(DT_CENTER | DT_VCENTER);
        AddChild(caption);
    }
}

int CMainParamDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(kBackground);
    SetTitleText(GetLangText(kTitleText), 0);
    return 0;
}

int CMainParamDlg::OpenPage(int command) { return RunAlarmHostPage(command); }

void CMainParamDlg::OnOpenPage(UINT command) {
    // The page's end code means nothing to the window, which stays open under it.
    OpenPage(int(command));
}
