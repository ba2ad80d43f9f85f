#pragma once
// CWireLessDevDlg (button 126): the codes of the host's 8 remote controls, 32 wireless sensors and
// 16 wireless switches. Opening reads them in one chain, kind after kind and each page by page
// (GetRemote, GetSensor, GetSwitch), into a cache per kind keyed by device number; picking a number
// shows its cached code and a kind's Save writes one code (SetRemote, SetSensor, SetSwitch), padded
// to nine digits of three groups up to 255. Number n is entry n of its list and position n - 1.
#include "framework/CAlarmHostPage.h"
#include "framework/CLockedTextMap.h"
#include "framework/ListReadGuard.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CWireLessDevDlg : public CAlarmHostPage {
public:
    enum Kind { kRemote, kSensor, kSwitch, kKinds };
    // Save commands 1006 to 1008; number lists 1001, 1003, 1005; code edits 1002, 1004, 1006.
    static constexpr int kFirstSave = 1006;
    static constexpr UINT kFirstList = 1001;
    static constexpr int kWrongCodeText = 30240;

    CWireLessDevDlg() : CAlarmHostPage(600, 650, 30007) {}

    // The cached code of a device number, empty when absent; for tests.
    std::wstring Cached(Kind kind, uint32_t number);

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnDestroy();
    void OnSaveRemote() { SaveCode(kRemote); }
    void OnSaveSensor() { SaveCode(kSensor); }
    void OnSaveSwitch() { SaveCode(kSwitch); }
    void OnRemotePicked() { ShowCode(kRemote); }
    void OnSensorPicked() { ShowCode(kSensor); }
    void OnSwitchPicked() { ShowCode(kSwitch); }
    void SaveCode(Kind kind);
    void ShowCode(Kind kind);
    void SendRead(Kind kind, int offset);
    // Stores a read reply's lines; true when the kind is finished (no further page asked for).
    bool FillCache(Kind kind, const FieldMap& fields);

    CComboBox m_numbers[kKinds];
    CEdit m_codes[kKinds];
    CLockedTextMap m_caches[kKinds];
    ListReadGuard m_guard;

    DECLARE_MESSAGE_MAP()
};
