#pragma once
// CZoneSettingDlg (button 127): type, voice and name (on the wire as hex of its ANSI bytes) of the
// host's 40 zones. Opening reads them with exactly 20 GetZone requests at offsets 0, 2 ... 38, one
// after each reply, into three caches keyed by zone number (the count of lines stored so far + 1,
// not the reply's offset); picking a zone shows its cached values and Save writes it with SetZone.
// Zone n is entry n of the zone box and position n - 1 on the wire.
#include "framework/CAlarmHostPage.h"
#include "framework/CLockedTextMap.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CZoneSettingDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1009;
    enum ControlId : UINT { kZoneBox = 1001, kTypeBox = 1002, kVoiceBox = 1003, kNameEdit = 1004 };
    static constexpr int kZones = 40;
    static constexpr int kReads = 20;

    CZoneSettingDlg() : CAlarmHostPage(600, 400, 30008) {}

    // The cached texts of a zone (type, voice, name), empty when absent; for tests.
    std::wstring Cached(int which, uint32_t zone);

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnDestroy();
    void OnZoneChange();
    void OnSave();
    void SendRead(int offset);
    void StoreLines(const FieldMap& fields);

    CComboBox m_zone, m_type, m_voice;
    CEdit m_name;
    int m_stored = 0;
    int m_replies = 0;
    CLockedTextMap m_types, m_voices, m_names;

    DECLARE_MESSAGE_MAP()
};
