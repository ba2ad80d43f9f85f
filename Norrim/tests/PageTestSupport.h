// What the page tests share: texts, the simulated devices, dialog controls, message boxes answered
// by the test, waits that run inside modal loops, and Ostrel started over a small world.
#pragma once

#include "framework/CNorrimApp.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvModalWnd.h"
#include "framework/zv/zvUICheckBox.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WindowApi.h"

#include "../framework/zv/tests/ZvTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace pagetest {

// --- Texts -------------------------------------------------------------------------------------

inline QString Lang(int id) { return QString::fromStdWString(GetLangText(id).str()); }
inline QString Text(HWND w) { return QString::fromStdWString(::GetWindowTextString(w).str()); }
inline QString Wide(const CString& text) { return QString::fromStdWString(text.str()); }

// --- The simulated devices ---------------------------------------------------------------------

struct Device {
    const wchar_t* id;
    int word;
};

inline void UseDevice(const wchar_t* id, int word) {
    GetNorrimApp().m_strDeviceId = id;
    GetNorrimApp().SetDeviceInfo(word);
}
inline void UseDevice(const Device& d) { UseDevice(d.id, d.word); }
inline std::string Id(const Device& d) { return QString::fromWCharArray(d.id).toStdString(); }

inline std::vector<uint8_t> BlockOf(const Device& d, int type) { return pembrook::ParamBlock(Id(d), type); }
template <class T>
T BlockAs(const Device& d, int type) {
    const std::vector<uint8_t> bytes = BlockOf(d, type);
    T out{};
    if (bytes.size() == sizeof out) std::memcpy(&out, bytes.data(), sizeof out);
    return out;
}
template <class T>
std::vector<uint8_t> BytesOf(const T& block) {
    std::vector<uint8_t> bytes(sizeof block);
    std::memcpy(bytes.data(), &block, sizeof block);
    return bytes;
}
template <class T>
QByteArray Bytes(const T& block) {
    return QByteArray(reinterpret_cast<const char*>(&block), int(sizeof block));
}
template <class T>
void Store(const Device& d, int type, const T& block) {
    std::string error;
    QVERIFY2(pembrook::SetParamBlock(Id(d), type, BytesOf(block), &error), error.c_str());
}
// The byte offsets where two blocks differ.
template <class T>
std::vector<int> Differences(const T& a, const T& b) {
    std::vector<int> out;
    const auto* x = reinterpret_cast<const uint8_t*>(&a);
    const auto* y = reinterpret_cast<const uint8_t*>(&b);
    for (size_t i = 0; i < sizeof(T); ++i)
        if (x[i] != y[i]) out.push_back(int(i));
    return out;
}

// Waits until the platform has answered every request issued so far (held ones aside) and the
// pages have taken what the answers posted, a box a failure shows included; a reply that asks again
// is waited for too. What a test reads then no longer changes unless it acts.
inline bool AnswersDelivered() {
    return QTest::qWaitFor([] {
        if (pembrook::PendingAnswers() != 0) return false;
        DeliverPosted();  // the replies
        DeliverPosted();  // what they posted in turn (the box of a failure)
        return pembrook::PendingAnswers() == 0;
    }, 10000);
}

inline int CallsNamed(const char* name) {
    int n = 0;
    for (const pembrook::CallRecord& call : pembrook::CallLog()) n += call.name == name ? 1 : 0;
    return n;
}

// --- Dialog controls ---------------------------------------------------------------------------

inline HWND Item(CWnd* page, UINT id) { return ::GetDlgItem(page->m_hWnd, int(id)); }
inline void Command(CWnd* page, int id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
inline void Notify(CWnd* page, UINT id, int code) {
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(Item(page, id)));
}
// Picks the entry without telling the page, as a program does.
inline void SetSelection(CWnd* page, UINT id, int entry) {
    ::SendMessage(Item(page, id), CB_SETCURSEL, WPARAM(entry), 0);
}
// Picks the entry and tells the page, as the operator does.
inline void Select(CWnd* page, UINT id, int entry) {
    SetSelection(page, id, entry);
    Notify(page, id, CBN_SELCHANGE);
}
inline int Selection(CWnd* page, UINT id) { return int(::SendMessage(Item(page, id), CB_GETCURSEL, 0, 0)); }
inline int EntryCount(CWnd* page, UINT id) { return int(::SendMessage(Item(page, id), CB_GETCOUNT, 0, 0)); }
inline void SetText(CWnd* page, UINT id, const QString& text) {
    ::SetWindowText(Item(page, id), text.toStdWString().c_str());
}
inline QString TextOf(CWnd* page, UINT id) { return Text(Item(page, id)); }

inline zvUICheckBox* Check(zvWnd* page, int id) { return dynamic_cast<zvUICheckBox*>(page->FindElement(id)); }
// A click on a box: it toggles and tells its page.
inline void Click(zvWnd* page, int id) {
    zvUICheckBox* box = Check(page, id);
    box->SetCheck(!box->IsChecked(), 0);
    Command(page, id);
}
inline void Tick(zvWnd* page, int id, bool on) { Check(page, id)->SetCheck(on ? 1 : 0, 0); }

// --- Message boxes -----------------------------------------------------------------------------

// The texts of the message boxes shown, in order, and the answer each gets.
inline std::vector<QString> g_boxes;
inline int g_answer = IDOK;

inline QStringList Boxes() { return QStringList(g_boxes.begin(), g_boxes.end()); }

inline void CaptureMessageBoxes(int answer) {
    g_answer = answer;
    mfc::SetMessageBoxHookForTesting([](const CString&, const CString& text, UINT) {
        g_boxes.push_back(Wide(text));
        return g_answer;
    });
}

// Waits for a box after the first boxesBefore: whether it tells of a successful save.
inline bool SavedWithSuccess(size_t boxesBefore = 0) {
    if (!QTest::qWaitFor([boxesBefore] { return g_boxes.size() > boxesBefore; }, 10000)) return false;
    return g_boxes.back() == Lang(kTextSaveSucceeded);
}

// --- Modal loops -------------------------------------------------------------------------------

// Runs f once ready() holds, polling the event loop (the modal loops of the dialogs run it).
inline void When(std::function<bool()> ready, std::function<void()> f) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer deadline(15000);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, f, deadline] {
        if (!ready() && !deadline.hasExpired()) return;
        timer->stop();
        timer->deleteLater();
        if (!deadline.hasExpired()) {
            f();
            return;
        }
        QWARN("gave up waiting; closing the open dialogs");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal()) ::PostMessage(::HandleFromWidget(w), WM_CLOSE, 0, 0);
    });
    timer->start();
}

inline bool ActiveModal(CWnd& w) {
    return w.m_hWnd && QApplication::activeModalWidget() == ::WidgetFromHandle(w.m_hWnd);
}

// The dialog of the class that runs the active modal loop, or null.
template <class D>
D* ActiveModalDialog() {
    QWidget* w = QApplication::activeModalWidget();
    return w ? dynamic_cast<D*>(CWnd::FromHandlePermanent(::HandleFromWidget(w))) : nullptr;
}
// A shown top-level dialog of the class, or null.
template <class D>
D* OpenDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* d = dynamic_cast<D*>(CWnd::FromHandlePermanent(::HandleFromWidget(w)))) return d;
    return nullptr;
}

// --- Ostrel over a small world -----------------------------------------------------------------

// A world of the admin account and one area that holds the devices (a JSON array).
inline std::string SmallWorld(const char* devices) {
    return std::string(R"({
  "accounts": [ { "name": "admin", "password": "123456", "userType": 1 } ],
  "areas": [ { "id": 1, "name": "总部" } ],
  "devices": )") + devices + "\n}";
}

inline void UseChineseTexts() {
    CLanguage::Instance()->SetFile(QString(TARSEL_BIN_DIR "/langs/rz_chinese").toStdWString());
}

// Chinese texts, boxes answered with answer, dialogs modal as the library runs them, every view
// registered, a host pane of the size, the world loaded from its text and Ostrel started on it.
inline void StartPages(RecordingPane*& host, const std::string& world, const char* worldName, int answer, int width,
                       int height) {
    UseChineseTexts();
    CaptureMessageBoxes(answer);
    QVERIFY(ParamResultNotifier::Create());
    zvModalWnd::SetBlocksOtherWindows(true);
    RegisterAllViews();
    host = new RecordingPane(width, height);
    QVERIFY(host->Make());
    std::string error;
    QVERIFY2(pembrook::LoadWorldText(world, worldName, &error), error.c_str());
    pembrook::ResetShaping();
    QCOMPARE(OSTREL_Init(), 1);
}
inline void StopPages(RecordingPane* host) {
    OSTREL_UnInit();
    host->DestroyWindow();
    delete host;
    ParamResultNotifier::Destroy();
}

template <class P>
P* MakePage(RecordingPane* host, int viewId) {
    auto* page = new P;
    if (!page->CreateView(host->m_hWnd, viewId, 0)) {
        delete page;
        return nullptr;
    }
    return page;
}
template <class P>
void Destroy(P* page) {
    page->DestroyWindow();
    delete page;
}
// The page once loaded() holds for it, or null when it does not within ten seconds.
template <class P, class Loaded>
P* WhenLoaded(P* page, Loaded loaded) {
    if (page && !QTest::qWaitFor([page, loaded] { return loaded(page); }, 10000)) {
        Destroy(page);
        return nullptr;
    }
    return page;
}
// A page whose block has arrived.
template <class P>
P* LoadedPage(RecordingPane* host, int viewId) {
    return WhenLoaded(MakePage<P>(host, viewId), [](P* page) { return page->IsLoaded() != 0; });
}

// The class name of the view the registry makes for the id, made and destroyed again; empty when
// it makes none.
inline QString RegisteredViewClass(RecordingPane* host, int id) {
    CViewBaseWnd* view = CreateRegisteredView(host->m_hWnd, id);
    if (!view) return {};
    const QString name = typeid(*view).name();
    DeliverPosted();
    view->DestroyWindow();
    delete view;
    return name;
}

}  // namespace pagetest
