#pragma once
// CDeviceSetPane (pane 4061): starts a device upgrade, with a chosen file (mode 0) or without one
// (modes 1 and 6), and shows the progress and the outcome that Ostrel reports in two status lines;
// one upgrade at a time. Commands 4098 and 4097 export the device's parameters into a parameter
// file (two reads of 0x7FFA) and import one (0x7FFB); no control of the pane issues them. The pane
// reads nothing when it is made.
#include "framework/CParamPage.h"

#include "platform/mfc/CEdit.h"

#include <cstdint>
#include <vector>

class CUIShowSliderNumber;
class zvUIBtn;

class CDeviceSetPane : public CParamPage {
public:
    static constexpr UINT kFileField = 1002;
    static constexpr int kBrowse = 4087;
    static constexpr int kUpgrade = 4086;
    static constexpr int kUpgradeMode1 = 4110;
    static constexpr int kUpgradeMode6 = 4111;
    static constexpr int kUpgradeWithFile = 4112;  // as 4086
    static constexpr int kImportParamFile = 4097;
    static constexpr int kExportParamFile = 4098;
    static constexpr UINT_PTR kBusyTimer = 1;
    static constexpr int kProgressCode = -10;

    static constexpr int kTextNoFile = 300825;
    static constexpr int kTextBusy = 300826;
    static constexpr int kTextWaitForDevice = 300835;
    static constexpr int kTextUpgrading = 300834;
    static constexpr int kTextExported = 302433;
    static constexpr int kTextNotParamFile = 302434;
    static constexpr int kTextImported = 302435;
    static constexpr int kTextExportNotWritten = 302436;

    CDeviceSetPane();

    int IsBusy() const { return m_busy; }
    int IsRunning() const { return m_running; }
    // The texts of status lines 1 and 2.
    CString StatusLine(int line) const;
    // The text status line 1 shows for an outcome code (not -10).
    static int OutcomeTextId(int code);
    const std::vector<uint8_t>& SystemPart() const { return m_systemPart; }
    const std::vector<uint8_t>& SmartHomePart() const { return m_smartHomePart; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    // The two export parts (by their lengths, as their callbacks post them).
    void OnCommandReply(const uint8_t* data, size_t length) override;
    // The import was taken.
    void OnCommandCompleted() override;

    void OnBrowse();
    void StartUpgrade(uint8_t mode);
    void OnUpgradeWithFile() { StartUpgrade(0); }
    void OnUpgradeMode1() { StartUpgrade(1); }
    void OnUpgradeMode6() { StartUpgrade(6); }
    void ShowUpgradeProgress(int code, int value);
    LRESULT OnUpgradeProgressMessage(WPARAM code, LPARAM value);
    void OnTimer(UINT_PTR id);
    void OnExportParamFile();
    void OnImportParamFile();
    void EnableFileButtons(bool enable);

    // Ostrel's threads: each hands its result to the pane window (the user value) by a post.
    static void CALLBACK OnUpgradeProgress(int code, int value, void* user);
    static void CALLBACK OnSystemPartResult(int error, char* data, int length, void* user);
    static void CALLBACK OnSmartHomePartResult(int error, char* data, int length, void* user);

    CEdit m_file;
    CUIShowSliderNumber* m_status[2] = {};
    int m_busy = 0;
    int m_running = 0;
    bool m_busyCursor = false;
    // The buttons both file operations disable; the layout has none, so both stay null.
    zvUIBtn* m_importButton = nullptr;
    zvUIBtn* m_exportButton = nullptr;
    CString m_exportPath;
    std::vector<uint8_t> m_systemPart;
    std::vector<uint8_t> m_smartHomePart;

    DECLARE_MESSAGE_MAP()
};
