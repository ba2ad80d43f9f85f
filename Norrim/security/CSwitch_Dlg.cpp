#include "CSwitch_Dlg.h"

#include "framework/CNorrimApp.h"
#include "framework/zv/CLanguage.h"

#include <mutex>

void CSwitch_Dlg::RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        t.exStyle = 0;
        t.x = t.y = 0;
        t.cx = 349;
        t.cy = 130;
        t.caption = L"Dialog";
        t.fontName = L"MS Shell Dlg";
        t.pointSize = 8;
        t.items.push_back({L"LISTBOX", L"", UINT(kDeviceList),
                           WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 3, 15, 112, 83});
        t.items.push_back({L"BUTTON", L"自动", UINT(kAutoCheck), BS_AUTOCHECKBOX | WS_TABSTOP, 0, 126, 42, 23, 23});
        const short xs[4] = {160, 208, 256, 304};
        for (int k = 0; k < 8; ++k)
            t.items.push_back({L"BUTTON", L"", UINT(kFirstGang + k), BS_PUSHBUTTON | WS_TABSTOP, 0, xs[k % 4],
                               short(k < 4 ? 15 : 62), 37, 36});
        t.items.push_back({L"BUTTON", L"修改开关名称", UINT(kRenameButton), BS_PUSHBUTTON | WS_TABSTOP, 0, 266, 105, 80, 17});
        RegisterDialogTemplate(IDD, t);
    });
}

CSwitch_Dlg::CSwitch_Dlg(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

void CSwitch_Dlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    for (int k = 0; k < 8; ++k) DDX_Control(exchange, kFirstGang + k, gangs_[k]);
    DDX_Control(exchange, kDeviceList, list_);
    DDX_Control(exchange, kAutoCheck, autoCheck_);
}

BOOL CSwitch_Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (GetSkinPictureFolder().IsEmpty()) SetSkinPictureFolder(GetNorrimApp().m_strModuleFolder);
    SetWindowText(GetLangText(kTitleText));
    autoCheck_.SetFontSize(18, 6);
    for (int k = 0; k < 8; ++k) {
        CString caption;
        caption.Format(L"开关%d", k + 1);
        gangs_[k].SetWindowText(caption);
        gangs_[k].SetOn(0);
        gangs_[k].SetDrawMode(1);
        gangs_[k].Invalidate();
    }
    return TRUE;
}
