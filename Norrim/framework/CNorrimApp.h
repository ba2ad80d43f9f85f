#pragma once
// CNorrimApp: Norrim's application object. It loads the skin and fills the view registry when the
// library starts (InitInstance, run by the first export), and keeps, for the dialog that is open,
// the device id and the parts of the device's 32-bit information word that every page reads, and
// the window handles through which pages find one another. Everything runs on the caller's GUI
// thread; the fields are set by INIT_VelmarDialog and stay until the next call.
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CWinApp.h"

class CNorrimApp : public CWinApp {
public:
    CNorrimApp();

    // Loads "ZVCliProcUI/ZVCliProcUI.xml" under the module folder into the UI manager and fills the
    // view registry. FALSE when the skin cannot be read (nothing of Norrim opens then).
    BOOL InitInstance() override;
    // Runs the exit cleanups (UI manager, language texts) and takes down the result notifier; runs
    // once, as the caller's application object ends.
    int ExitInstance() override;

    // Splits an information word: type byte in bits 24-31, feature byte 2 in 16-23, feature byte 1
    // in 8-15 (its upper nibble also the disk count), channel count in 0-7.
    void SetDeviceInfo(int devInfo);
    // Whether a page may offer a 0-based channel index (only its low byte counts).
    int IsChannelAvailable(int channel) const;
    // Fills a combo box with 1-based channel numbers: mode 0 the unavailable channels, 1 the
    // available ones, any other mode all of them, inserted at the next position.
    void FillChannelCombo(CComboBox* combo, int mode) const;
    // The device type text rule: true for an alarm host (the type value in upper-case hex begins
    // "60", "62" or "82"; so does type byte 0x06, whose value prints as 6000000).
    static bool IsAlarmHostType(int devInfo);

    CString m_strModuleFolder;      // Norrim's folder with a trailing separator
    CString m_strDeviceId;          // the open dialog's device
    HWND m_hCameraPaneWnd = 0;      // camera tree pane
    HWND m_hSetupDlgWnd = 0;        // IP-camera set-up dialog
    HWND m_hBindingPaneWnd = 0;     // IP-camera binding pane
    HWND m_hLoginDlgWnd = 0;        // IP-camera login dialog
    CString ZoneDialogNumber;       // the zone number text the zone tree leaves for the zone dialog
    int ZoneDialogAddMode = 0;      // 1 add, 0 edit
    CString m_strCameraChannel;     // the channel text the camera pane leaves for the IPC dialogs
    int m_nLanguage = 0;            // 1 English, 0 Chinese
    int m_nChannelCount = 0;        // bits 0-7
    int m_nDiskCount = -1;          // bits 12-15, shifted down
    int m_nDeviceType = 0;          // bits 24-31 kept in place
    int m_nFeatureByte2 = 0;        // bits 16-23 kept in place
    int m_nFeatureByte1 = 0;        // bits 8-15 kept in place
    int m_nDeviceInfo = 0;          // the whole word

    bool IsInitialised() const { return initialised_; }
    bool InitialisationFailed() const { return failed_; }
    // Runs InitInstance once; later calls answer its result.
    bool EnsureInitialised();
    CString SkinFile() const;

private:
    bool initialised_ = false;
    bool failed_ = false;
};

CNorrimApp& GetNorrimApp();
