#pragma once
// What the alarm-host tests share: the skin and texts of the program folder, the message-box seam,
// the simulated platform with its alarm hosts on both roads, and the module state of a transport.
#include "framework/CAlarmHostPage.h"
#include "framework/CZeltaraApp.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIMangr.h"
#include "framework/zv/zvUIStyleInstance.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WindowApi.h"

#include <QCoreApplication>
#include <QString>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace zeltara_test {

inline std::vector<QString>& Boxes() {
    static std::vector<QString> boxes;
    return boxes;
}

inline QString Lang(int id) { return QString::fromStdWString(GetLangText(id).str()); }

inline const char* const kWorld = R"({
  "accounts": [ { "name": "admin", "password": "123456", "userType": 1 } ],
  "areas": [ { "id": 1, "name": "总部" } ],
  "devices": [
    { "id": "ABC123", "name": "仓库报警主机", "type": "0x60000008", "area": 1,
      "alarmHost": { "Gprs": { "Apn": "STR,45|移动网", "User": "STR,45|用户甲" } } },
    { "id": "HOST62", "name": "门店报警主机", "type": "0x62000008", "area": 1 },
    { "id": "NVR0001", "name": "录像机", "type": "0x01000004", "area": 1 }
  ]
})";

// The skin, the Chinese texts, the seam, the world, the platform and the loopback alarm server.
inline int StartWorld() {
    auto* style = new zvUIStyleInstance;
    if (!style->LoadStyle(QString(TARSEL_BIN_DIR "/ZVArmCliProcUI/ZVCliProcUI.xml").toStdWString().c_str())) return 0;
    GetUIManager()->SetStyle(style);
    CLanguage::Instance()->SetFile(QString(TARSEL_BIN_DIR "/langs/rz_alarmChinese").toStdWString());
    mfc::SetMessageBoxHookForTesting([](const CString&, const CString& text, UINT) {
        Boxes().push_back(QString::fromStdWString(text.str()));
        return IDOK;
    });
    std::string error;
    if (!pembrook::LoadWorldText(kWorld, "zeltara.json", &error)) return 0;
    if (OSTREL_Init() != 1) return 0;
    return pembrook::StartAlarmServer(0);
}

// The module state of INIT_NewOldVelmar for a device on a transport.
inline void UseTransport(int transport, int alarmServerPort, const wchar_t* deviceId = L"ABC123") {
    ZeltaraModuleState& state = GetZeltaraApp().m_state;
    state.deviceId = deviceId;
    state.serverHost = transport == kTransportIOParam ? L"127.0.0.1" : L"";
    state.serverPort = transport == kTransportIOParam ? alarmServerPort : 0;
    state.transportMode = transport;
}

// The alarm-host requests received since the last clear, by command name.
inline std::vector<std::string> Requests(const std::string& command) {
    std::vector<std::string> texts;
    for (const pembrook::AlarmHostRequest& r : pembrook::AlarmHostRequests())
        if (r.command == command) texts.push_back(r.text);
    return texts;
}

// Lets replies arrive for a while: to show that nothing (more) comes.
inline void Settle(int ms = 300) {
    QTest::qWait(ms);
}

// A page window open as the main window opens it, without its modal loop.
struct OpenPage {
    std::unique_ptr<CAlarmHostPage> page;
    explicit OpenPage(CAlarmHostPage* p) : page(p) { page->CreateModal(nullptr); }
    ~OpenPage() {
        if (page->m_hWnd) page->DestroyWindow();
    }
    HWND Control(int id) const { return ::GetDlgItem(page->m_hWnd, id); }
    QString Text(int id) const { return QString::fromStdWString(::GetWindowTextString(Control(id)).str()); }
    void SetText(int id, const QString& text) const { ::SetWindowText(Control(id), text.toStdWString().c_str()); }
    int Selection(int id) const { return int(::SendMessage(Control(id), CB_GETCURSEL, 0, 0)); }
    void Pick(int id, int index) const {
        ::SendMessage(Control(id), CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Control(id)));
    }
    void Command(int id) const { ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // Waits until every request the page sent has its reply (a held one aside) and the page has read
    // it; a reply that sends the next request of a list is waited for too. What the page shows then
    // changes no more unless the test acts. False after twenty seconds (a read of twenty pages), as
    // when a request on transport 0 gets no reply (its client stays open).
    bool AnswersRead() const {
        const auto quiet = [this] { return pembrook::PendingAnswers() == 0 && page->OpenIOParamClients() == 0; };
        return QTest::qWaitFor([&] {
            if (!quiet()) return false;
            for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents();  // and what they post
            return quiet();
        }, 20000);
    }
    template <class Probe>
    Probe* As() const { return static_cast<Probe*>(page.get()); }
};

}  // namespace zeltara_test
