/*
 * Builds the menu from one table and turns a button's command into a modal dialog. BuildUI makes a
 * button and a caption for each table row; a click arrives through the command range of the
 * message map at OnOpenDialog, which passes it to OpenParamDialog. A new entry therefore needs a
 * table row, a case in that switch and a command inside the mapped range.
 */
#include "CMainParamDlg.h"

#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIBtn.h"

#include "security/SecurityPages.h"
#include "system/SystemPages.h"
#include "video/VideoPages.h"

namespace {

struct MenuEntry {
    int command;  // also the button's element id and skin image id
    RECT button;
    int captionText;
    RECT caption;
};

// Each caption starts at its button's lower edge and reaches 9 units past it on both sides: the
// button from 50 to 140 has its caption from 41 to 149.
constexpr MenuEntry kMenu[] = {
    {120, {50, 70, 140, 135}, 30001, {41, 135, 149, 161}},
    {121, {200, 70, 290, 135}, 30002, {191, 135, 299, 161}},
    {122, {350, 70, 440, 135}, 30003, {341, 135, 449, 161}},
    {123, {50, 230, 140, 295}, 30004, {41, 295, 149, 321}},
    {124, {200, 230, 290, 295}, 30005, {191, 295, 299, 321}},
    {125, {350, 230, 440, 295}, 30006, {341, 295, 449, 321}},
};

// Each dialog is made anew on the stack for one run.
template <class Dialog>
int RunDialog() {
    // The dialog is destroyed as soon as its run ends, so no state carries over to the next
    // opening.
    Dialog dialog;
    return dialog.DoModal();
}

}  // namespace

BEGIN_MESSAGE_MAP(CMainParamDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(CMainParamDlg::kFirstCommand, CMainParamDlg::kLastCommand, OnOpenDialog)
END_MESSAGE_MAP()

CMainParamDlg::CMainParamDlg(const RECT* clientRect, CWnd* parent) : zvDialog(clientRect, parent) {}

void CMainParamDlg::BuildUI() {
    zvDialog::BuildUI();
    // The table's rectangles are laid out inside this area; the lowest, rightmost caption ends at
    // (449, 321).
    designRect_ = rect_ = RECT{0, 0, 500, 350};
    for (const MenuEntry& entry : kMenu) {
        AddChild(new zvUIBtn(entry.command, entry.command, nullptr, &entry.button, 6, this));
        auto* caption = new zvUILabel(0, -1, GetLangText(entry.captionText), &entry.caption, 7, this);
        caption->SetTextColor(RGB(0, 0, 0));
        caption->SetTextFormat(DT_CENTER | DT_VCENTER);
        AddChild(caption);
    }
}

int CMainParamDlg::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 from the create handler makes the window's creation fail, so nothing further is
    // set up.
    if (zvDialog::OnCreate(cs) == -1) return -1;
    if (GetBackgroundColor() != kBackground) SetBackgroundColor(kBackground);
    SetTitleText(GetLangText(kTitleText), 0);
    return 0;
}

int CMainParamDlg::OpenParamDialog(int command) {
    switch (command) {
    case 120: return RunDialog<CVideoSetDlg>();
    case 121: return RunDialog<CSecuritySetDlg>();
    case 122: return RunDialog<CSmartHomeSetDlg>();
    case 123: return RunDialog<CSystemSetDlg>();
    case 124: return RunDialog<CNetworkSetDlg>();
    case 125: return RunDialog<CVersionInfoDlg>();
    default: return -1;
    }
}

void CMainParamDlg::OnOpenDialog(UINT command) {
    // The dialog's end code means nothing to the menu, which stays open.
    OpenParamDialog(int(command));
}
