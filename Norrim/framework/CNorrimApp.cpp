/*
 * Starts the library once, then holds the current device's properties for the pages.
 * EnsureInitialised runs InitInstance and arranges for ExitInstance to follow the end of the Qt
 * application. SetDeviceInfo must run before the channel methods, which work from the fields it
 * splits out of the information word.
 */
#include "CNorrimApp.h"

#include "ParamMessages.h"
#include "ViewRegistry.h"

#include "framework/zv/CLanguage.h"
#include "framework/zv/zvModalWnd.h"
#include "framework/zv/zvUIMangr.h"

#include "platform/ModulePath.h"
#include "platform/mfc/CDialog.h"

#include <QCoreApplication>

#include <cwctype>

CNorrimApp& GetNorrimApp() {
    // Allocated once and never deleted, so the object is still there when the exit routine calls
    // it.
    static auto* app = new CNorrimApp;
    return *app;
}

CNorrimApp::CNorrimApp() : CWinApp(L"Norrim") {}

CString CNorrimApp::SkinFile() const { return m_strModuleFolder + L"ZVCliProcUI/ZVCliProcUI.xml"; }

BOOL CNorrimApp::InitInstance() {
    m_nDiskCount = -1;
    m_nDeviceType = m_nFeatureByte1 = m_nFeatureByte2 = m_nLanguage = 0;
    // The address of a function in this library identifies the module whose folder is wanted.
    m_strModuleFolder = CString(Utf8ToWideText(platform::ModuleFolder(reinterpret_cast<const void*>(&GetNorrimApp)) + "/"));
    auto* style = new zvUIStyleInstance;
    if (!style->LoadStyle(SkinFile())) {
        // The style has not been handed to the UI manager yet, so it is deleted here.
        delete style;
        return FALSE;
    }
    GetUIManager()->SetStyle(style);
    RegisterAllViews();
    // The dialogs run modally over the caller's windows and block their input: the caller must not
    // open another device's dialogs meanwhile.
    zvModalWnd::SetBlocksOtherWindows(true);
    CDialog::SetModalBlocksOtherWindows(true);
    return TRUE;
}

int CNorrimApp::ExitInstance() {
    ParamResultNotifier::Destroy();
    zvRunExitCleanups();
    return CWinApp::ExitInstance();
}

bool CNorrimApp::EnsureInitialised() {
    if (initialised_) return !failed_;
    // Set before the attempt, so a failed start is not retried and the exit routine is registered
    // at most once.
    initialised_ = true;
    failed_ = !InitInstance();
    // The library's singletons go with the caller's application object, while the GUI they own
    // can still be taken down (at the library's unload it would be gone already).
    if (QCoreApplication::instance()) qAddPostRoutine([] { GetNorrimApp().ExitInstance(); });
    return !failed_;
}

// For 0x56002408 this gives 8 channels, feature byte 1 as 0x2400, type 0x56000000 and 2 disks. The
// type and feature bytes keep their bit positions, and the tests on them rely on that.
void CNorrimApp::SetDeviceInfo(int devInfo) {
    const uint32_t word = uint32_t(devInfo);
    m_nDeviceInfo = devInfo;
    m_nChannelCount = int(word & 0xFF);
    m_nFeatureByte1 = int(word & 0x0000FF00u);
    m_nFeatureByte2 = int(word & 0x00FF0000u);
    m_nDeviceType = int(word & 0xFF000000u);
    m_nDiskCount = int((word >> 12) & 0xF);
}

bool CNorrimApp::IsAlarmHostType(int devInfo) {
    CString text;
    text.Format(L"%X", uint32_t(devInfo) & 0xFF000000u);
    text.Trim();
    const CString head = text.Left(2);
    return head == L"60" || head == L"62" || head == L"82";
}

int CNorrimApp::IsChannelAvailable(int channel) const {
    const int index = channel & 0xFF;
    if (index >= m_nChannelCount) return 0;
    const uint32_t type = uint32_t(m_nDeviceType);
    if (type == 0x56000000u || type == 0x57000000u || type == 0x58000000u) {
        // This bit is tested before 0x800 and limits the choice to the upper half: with 8
        // channels, indexes 4 to 7 are available.
        if (m_nFeatureByte1 & 0x400) return index >= m_nChannelCount / 2;
        return (m_nFeatureByte1 & 0x800) ? 1 : 0;
    }
    if (type == 0x40000000u || type == 0x5A000000u || type == 0x5B000000u || type == 0x5C000000u) return 1;
    return 0;
}

void CNorrimApp::FillChannelCombo(CComboBox* combo, int mode) const {
    if (!combo) return;
    combo->SendMessage(CB_RESETCONTENT);
    int position = 0;
    for (int i = 0; i < m_nChannelCount; ++i) {
        const bool available = IsChannelAvailable(i);
        if ((mode == 0 && available) || (mode == 1 && !available)) continue;
        CString text;
        text.Format(L"%d", i + 1);
        // The position advances only for inserted channels while the text keeps the real number:
        // if only indexes 4 to 7 are available, mode 1 puts "5" at position 0.
        combo->SendMessage(CB_INSERTSTRING, WPARAM(position++), reinterpret_cast<LPARAM>(text.GetString()));
    }
}
