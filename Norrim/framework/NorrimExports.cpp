// The two entry points of Norrim.
#include "Norrim/Norrim.h"

#include "CMainParamDlg.h"
#include "CNorrimApp.h"
#include "ParamMessages.h"

#include "framework/zv/CLanguage.h"
#include "security/CSwitch_Dlg.h"
#include "Zeltara/Zeltara.h"

#include "platform/mfc/CWnd.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool OnGuiThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Norrim's dialogs of the call running; a call made meanwhile (the caller's windows are blocked,
// but a timer or a pushed message might still call) would retarget their pages to another device.
bool g_dialogsOpen = false;

bool Start() {
    CNorrimApp& app = GetNorrimApp();
    if (app.EnsureInitialised()) {
        ParamResultNotifier::Create();
        return true;
    }
    CString text;
    text.Format(L"无法读取参数配置界面文件:\n%s", app.SkinFile().GetString());
    ::MessageBox(0, text, L"Norrim", MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace

extern "C" {

NORRIM_API void NORRIM_CALL INIT_SetLangFile(int language) {
    CNorrimApp& app = GetNorrimApp();
    if (!app.EnsureInitialised() && app.m_strModuleFolder.IsEmpty()) return;
    app.m_nLanguage = language == 1 ? 1 : 0;
    CLanguage::Instance()->SetFile((app.m_strModuleFolder + (language == 1 ? L"langs/rz_english" : L"langs/rz_chinese")).str());
}

NORRIM_API void NORRIM_CALL INIT_VelmarDialog(char* devId, int mode, int devInfo) {
    if (!OnGuiThread() || g_dialogsOpen) return;
    if (!Start()) return;
    CNorrimApp& app = GetNorrimApp();
    app.m_strDeviceId = devId ? CString(AnsiCodePageToWide(devId)) : CString();
    app.SetDeviceInfo(devInfo);
    g_dialogsOpen = true;
    if (CNorrimApp::IsAlarmHostType(devInfo)) {
        INIT_SetAlarmLangFile(app.m_nLanguage == 1 ? 1 : 0);
        INIT_NewOldVelmar(devId, nullptr, 0, 1, devInfo);
    } else if (mode == -1) {
        CSwitch_Dlg dialog;
        dialog.DoModal();
    } else {
        const RECT client{0, 0, 500, 350};
        CMainParamDlg menu(&client, nullptr);
        menu.DoModal();
    }
    g_dialogsOpen = false;
}

}  // extern "C"
