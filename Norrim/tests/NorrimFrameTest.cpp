// The frame of the parameter dialogs: the application object's device word and channel rules, the
// view registry and its 66 views, the view container's switching and the tab bar's hosting
// protocol, the parameter menu, the switch dialog, and the start that fails without a skin.
#include "framework/CMainParamDlg.h"
#include "framework/CNorrimApp.h"
#include "framework/CTabViewWnd.h"
#include "framework/CViewContainerWnd.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIBtn.h"
#include "framework/zv/zvUITab.h"
#include "framework/zv/zvUITitleBar.h"
#include "security/CSwitch_Dlg.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/MessageBox.h"

#include "../framework/zv/tests/ZvTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QDeadlineTimer>
#include <QTimer>

#include <set>
#include <typeinfo>

namespace {

// Views of the container tests, counting what the container asks of them.
struct ViewLog {
    // Each count goes up once per call, whichever view object was asked; allowLeave is the answer
    // that CanLeave gives back.
    int canLeave = 0;
    int refresh = 0;
    int made = 0;
    bool allowLeave = true;
};
// One log serves every CountingView, so with views A and B both in use the counts are sums over
// the two. init() replaces it before each test, and a test may replace it again midway to count
// from there.
ViewLog g_log;

// Registered under both kViewA and kViewB, so the two ids give separate objects of one class that
// differ in nothing but their id.
class CountingView : public CViewBaseWnd {
public:
    BOOL CanLeave(int, int) override {
        ++g_log.canLeave;
        return g_log.allowLeave;
    }
    void Refresh() override { ++g_log.refresh; }
    BOOL CreateView(HWND parent, int id, int reserved) override {
        // Counted before the base class makes the window, so made is the number of attempts, not
        // of successes.
        ++g_log.made;
        return CViewBaseWnd::CreateView(parent, id, reserved);
    }
};

// Its factory works but its window is never made, which drives the container down the path where a
// view object exists and CreateView says FALSE.
class UnmakeableView : public CViewBaseWnd {
public:
    BOOL CreateView(HWND, int, int) override { return FALSE; }
};

// Two different failures are kept apart here: kBroken has a factory whose view cannot be made,
// while kUnserved has no factory at all. The ids must stay clear of the 66 real ones, because a
// second registration of an id is refused.
constexpr int kViewA = 9001, kViewB = 9002, kBroken = 9003, kUnserved = 9009;

class RowTabBar : public zvUITab {
public:
    RowTabBar(int id, const RECT* r, zvUIElem* parent) : zvUITab(id, -1, nullptr, r, 3, parent) {}
    void LayoutTabs() override {
        // Tabs are 58 wide and start every 60, leaving a gap of 2: tab 2 spans 120 to 178, so the
        // three tabs of TabHost fit its bar of 300.
        for (int i = 0; i < GetTabCount(); ++i) GetTab(i)->SetRect(RECT{i * 60, 0, i * 60 + 58, 26});
    }
};

// A host window with a tab bar and a container, answering ZVM_SELECTTAB by the protocol.
class TabHost : public RecordingPane {
public:
    // The size matters to the checks: the bar takes the top 26 rows, the container runs from row
    // 30 to 300, and a view filling it is therefore 400 by 270.
    TabHost() : RecordingPane(400, 300) {}
    CViewContainerWnd container;
    zvUITab* bar = nullptr;
    static constexpr int kBarId = 77;

    // The host's own window comes first, since the container is created as its child. False means
    // that either window could not be made, and no test goes on after that.
    bool Build() {
        if (!Make()) return false;
        const RECT r{0, 0, 300, 26};
        bar = new RowTabBar(kBarId, &r, this);
        AddChild(bar);
        bar->CreateChildren();
        // kBroken gets a tab so that its failure can be reached through the bar; kUnserved has
        // none and is reached by calling ShowView directly.
        for (int id : {kViewA, kViewB, kBroken}) bar->AddTab(id, L"tab", -1, 0);
        return container.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 30, 400, 300), this, 100) != FALSE;
    }

protected:
    // Hands the message on with this host's bar and container, so the tests exercise the shared
    // HandleSelectTab and not a copy of its rules. wParam carries the id of the bar, lParam the id
    // of the view wanted.
    LRESULT OnSelect(WPARAM wParam, LPARAM lParam) { return HandleSelectTab(bar, container, wParam, lParam); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TabHost, RecordingPane)
    ON_MESSAGE(ZVM_SELECTTAB, OnSelect)
END_MESSAGE_MAP()

void CloseAllWindows() {
    // The close is posted, not sent, so no window goes away while this list is being walked; each
    // closes when the event loop gets to its message.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) ::PostMessage(::HandleFromWidget(w), WM_CLOSE, 0, 0);
}

// Runs f once ready() holds, looking every few milliseconds from the event loop; after ten seconds
// without it, closes every window so that no modal loop is left running.
void When(std::function<bool()> ready, std::function<void()> f) {
    // The timer has no parent, so both ways out of the callback must delete it. When() itself
    // returns at once, and the callback runs later, from whichever event loop is then turning,
    // including that of a DoModal the test enters next.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The ten seconds count from this call, not from the opening of a window, and the callback
    // keeps its own copy of the deadline.
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, f, deadline] {
        if (ready()) {
            // Stopped before f runs, because f may open a dialog with an event loop of its own; a
            // timer still ticking there would find ready() true again and run f a second time.
            timer->stop();
            timer->deleteLater();
            f();
        } else if (deadline.hasExpired()) {
            // On this path f is never run, so whatever the test expected f to record stays at its
            // starting value.
            timer->stop();
            timer->deleteLater();
            CloseAllWindows();
        }
    });
    timer->start();
}

// Runs f on the next modal window to open over the one active now (none, or a given one), then
// closes it; a failed check in f still closes it.
void OnNextModal(std::function<void(QWidget*)> f, QWidget* over = nullptr) {
    // With over left null, any modal window satisfies this. With a window given, that window
    // staying active does not count, so a dialog opened on top of it can be told from the one
    // beneath.
    When([over] { return QApplication::activeModalWidget() && QApplication::activeModalWidget() != over; },
         [f] {
             QWidget* modal = QApplication::activeModalWidget();
             // QVERIFY and QCOMPARE leave a function by returning, and inside f that ends only f;
             // control comes back here and the close is still posted. Without that, DoModal would
             // go on waiting.
             f(modal);
             ::PostMessage(::HandleFromWidget(modal), WM_CLOSE, 0, 0);
         });
}

QString WindowTitle(QWidget* w) { return QString::fromStdWString(::GetWindowTextString(::HandleFromWidget(w)).str()); }

}  // namespace

// Qt Test runs initTestCase once, then init before each test function and each data row. A slot
// named with _data supplies the rows that QFETCH reads in the slot of the same name without it.
class NorrimFrameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The static flag outlives the test object, so running the class again in the same process
        // does not try to register ids that are already taken.
        static bool once = false;
        if (!once) {
            // The real views must go in before the three test views: the order test compares the
            // first 66 registered ids with its list.
            RegisterAllViews();
            RegisterViewFactory(kViewA, &MakeView<CountingView>);
            RegisterViewFactory(kViewB, &MakeView<CountingView>);
            RegisterViewFactory(kBroken, &MakeView<UnmakeableView>);
            once = true;
        }
        // The captions and titles checked below are the Chinese ones, so this language file has to
        // be in place before any dialog is built.
        CLanguage::Instance()->SetFile(QString(TARSEL_BIN_DIR "/langs/rz_chinese").toStdWString());
        // As Norrim runs its dialogs: each blocks every other window while it runs.
        zvModalWnd::SetBlocksOtherWindows(true);
        CDialog::SetModalBlocksOtherWindows(true);
    }

    void init() { g_log = ViewLog(); }

    // For 0x5C12A409 the low byte 09 is the channel count. The bytes A4 and 12 keep their place in
    // the word, giving 0xA400 and 0x120000, as does the type, 0x5C000000. The disk count is the
    // upper half of A4, shifted down to 0xA.
    void theInformationWordSplitsIntoItsFields() {
        CNorrimApp app;
        app.SetDeviceInfo(int(0x5C12A409u));
        QCOMPARE(app.m_nChannelCount, 9);
        QCOMPARE(app.m_nFeatureByte1, 0xA400);
        QCOMPARE(app.m_nFeatureByte2, 0x120000);
        QCOMPARE(uint32_t(app.m_nDeviceType), 0x5C000000u);
        QCOMPARE(app.m_nDiskCount, 0xA);
        QCOMPARE(app.m_nDeviceInfo, int(0x5C12A409u));
    }

    // The type is judged by its hexadecimal text, which drops leading zeros. 0x60000000 and
    // 0x06000000 both give a text that starts with 60, and both count as alarm hosts; 0x08000000
    // starts with 80 and does not.
    void alarmHostsByTheTypeTextRule_data() {
        QTest::addColumn<uint>("word");
        QTest::addColumn<bool>("alarmHost");
        QTest::newRow("0x62 with 4 channels") << 0x62000004u << true;
        QTest::newRow("0x60") << 0x60000000u << true;
        QTest::newRow("0x82") << 0x82000010u << true;
        QTest::newRow("0x06 prints as 6000000") << 0x06000000u << true;
        QTest::newRow("0x00 prints as 0") << 0x00000004u << false;
        QTest::newRow("0x61") << 0x61000000u << false;
        QTest::newRow("0x57") << 0x57000409u << false;
        QTest::newRow("0x08 prints as 8000000") << 0x08000000u << false;
    }
    void alarmHostsByTheTypeTextRule() {
        QFETCH(uint, word);
        QFETCH(bool, alarmHost);
        QCOMPARE(CNorrimApp::IsAlarmHostType(int(word)), alarmHost);
    }

    // In the 0x400 rows the available half starts at the count divided by two, rounded down: 9
    // channels give 4, so indexes 4 to 8 are available, five of the nine. The bits 0x400 and 0x800
    // matter for types 0x56 to 0x58 here, while 0x40 and 0x5C need neither.
    void channelAvailability_data() {
        QTest::addColumn<uint>("word");
        QTest::addColumn<QString>("available");  // the indexes 0..9 that are available
        QTest::newRow("0x57, 9 channels, 0x400: upper half") << 0x57000409u << "0000111110";
        QTest::newRow("0x58, 0x400 beats 0x800") << 0x58000C09u << "0000111110";
        QTest::newRow("0x56, 0x800 alone: all") << 0x56000805u << "1111100000";
        QTest::newRow("0x56 without either bit: none") << 0x56000005u << "0000000000";
        QTest::newRow("0x40: all below the count") << 0x40000004u << "1111000000";
        QTest::newRow("0x5C: all below the count") << 0x5C000003u << "1110000000";
        QTest::newRow("0x01: none") << 0x01000008u << "0000000000";
    }
    void channelAvailability() {
        QFETCH(uint, word);
        QFETCH(QString, available);
        CNorrimApp app;
        app.SetDeviceInfo(int(word));
        QString seen;
        // Ten indexes are tried whatever the channel count, so the string also shows that an index
        // at or past the count is unavailable, such as 9 with nine channels.
        for (int i = 0; i < 10; ++i) seen += app.IsChannelAvailable(i) ? '1' : '0';
        QCOMPARE(seen, available);
    }

    void onlyTheLowByteOfAChannelCounts() {
        CNorrimApp app;
        app.SetDeviceInfo(int(0x57000409u));
        QCOMPARE(app.IsChannelAvailable(260), 1);  // 260 is index 4
        // 259 has the low byte 3, which lies below the upper half that begins at 4, so it is
        // refused just as index 3 would be.
        QCOMPARE(app.IsChannelAvailable(256 + 3), 0);
    }

    // Mode 0 lists the unavailable channels, mode 1 the available ones, and mode 7 stands for the
    // rest, listing all. Entries count from one: with six channels and 0x400 the available indexes
    // are 3 to 5, shown as 4, 5 and 6.
    void fillChannelComboByMode_data() {
        QTest::addColumn<uint>("word");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("0x40, mode 0: none unavailable") << 0x40000004u << 0 << QStringList{};
        QTest::newRow("0x40, mode 1") << 0x40000004u << 1 << QStringList{"1", "2", "3", "4"};
        QTest::newRow("0x57 0x400, mode 0") << 0x57000406u << 0 << QStringList{"1", "2", "3"};
        QTest::newRow("0x57 0x400, mode 1") << 0x57000406u << 1 << QStringList{"4", "5", "6"};
        QTest::newRow("any other mode: all") << 0x57000403u << 7 << QStringList{"1", "2", "3"};
    }
    void fillChannelComboByMode() {
        QFETCH(uint, word);
        QFETCH(int, mode);
        QFETCH(QStringList, entries);
        RecordingPane host;
        QVERIFY(host.Make());
        CComboBox combo;
        QVERIFY(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &host, 5));
        // A leftover entry shows that filling clears the list first; it would otherwise turn up in
        // every row, even the one that expects no entries.
        combo.AddString(L"old");
        CNorrimApp app;
        app.SetDeviceInfo(int(word));
        app.FillChannelCombo(&combo, mode);
        QStringList seen;
        for (int i = 0; i < combo.GetCount(); ++i) seen << QString::fromStdWString(combo.GetLBText(i).str());
        QCOMPARE(seen, entries);
        host.DestroyWindow();
    }

    void theRegistryHoldsTheSixtySixViewsInOrder() {
        const std::vector<int> expected = {
            1301, 1302, 1341, 1342, 1343, 4001, 4041, 4003, 4021, 4005, 4061, 4007, 5002, 4008, 5012, 4006, 4066,
            4004, 4031, 4002, 4011, 4401, 4411, 4412, 4413, 4414, 4415, 4416, 4417, 4402, 4421, 4404, 4441, 4442,
            4443, 4606, 4608, 4601, 4611, 4602, 4621, 4603, 4631, 4604, 4641, 4201, 4211, 4212, 4214, 4202, 4221,
            4222, 4223, 4205, 4251, 4203, 4231, 4232, 4403, 4991, 4671, 4431, 4405, 1328, 1602, 1661};
        QCOMPARE(int(expected.size()), 66);
        std::vector<int> ids = RegisteredViewIds();
        // Drops the test views registered after the real ones. The minimum keeps a registry that
        // is too short from being padded with zeros, so it fails by its true length.
        ids.resize(std::min<size_t>(ids.size(), 66));
        QCOMPARE(ids, expected);
        // A set drops duplicates, so a size of 66 proves that no id occurs twice.
        QCOMPARE(int(std::set<int>(ids.begin(), ids.end()).size()), 66);
    }

    void eachRegisteredViewIsMadeUnderItsHost_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("4008") << 4008 << "CDiskHddSet";
        QTest::newRow("4061") << 4061 << "CDeviceSetPane";
        QTest::newRow("4066") << 4066 << "CDevSetupPane";
        QTest::newRow("1602") << 1602 << "CSmartHomeAreaViewWnd";
        QTest::newRow("4011") << 4011 << "CUserManagerPane";
    }
    void eachRegisteredViewIsMadeUnderItsHost() {
        QFETCH(int, id);
        QFETCH(QString, name);
        RecordingPane host;
        QVERIFY(host.Make());
        CViewBaseWnd* view = CreateRegisteredView(host.m_hWnd, id);
        QVERIFY(view);
        // typeid on the dereferenced pointer gives the class of the actual object. GCC and Clang
        // put the length before the name, as in 11CDiskHddSet, so only the end is compared.
        QVERIFY2(QString(typeid(*view).name()).endsWith(name), typeid(*view).name());
        QCOMPARE(::GetParent(view->m_hWnd), host.m_hWnd);
        QCOMPARE(::GetDlgCtrlID(view->m_hWnd), 0);  // views carry no control id
        // The bits are WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS and WS_CLIPCHILDREN, 0x40000000 +
        // 0x10000000 + 0x04000000 + 0x02000000. The mask lets a view carry further styles.
        QCOMPARE(DWORD(::GetWindowLong(view->m_hWnd, GWL_STYLE)) & 0x56000000u, 0x56000000u);
        // The view was made outside a container, so the test owns it: first its window is
        // destroyed, then the object is deleted, both while the host still exists.
        view->DestroyWindow();
        delete view;
        host.DestroyWindow();
    }

    void aSecondRegistrationOfAnIdIsRefused() {
        QVERIFY(!RegisterViewFactory(4001, &MakeView<CountingView>));
        RecordingPane host;
        QVERIFY(host.Make());
        CViewBaseWnd* view = CreateRegisteredView(host.m_hWnd, 4001);
        QVERIFY(dynamic_cast<CTabViewWnd*>(view));  // the first factory stays
        QVERIFY(!dynamic_cast<CountingView*>(view));
        view->DestroyWindow();
        delete view;
        // An id without a factory yields a null pointer, which callers must test before use.
        QVERIFY(!CreateRegisteredView(host.m_hWnd, kUnserved));
        host.DestroyWindow();
    }

    void theFirstShowAsksNoViewToLeaveAndRefreshesTheNewOne() {
        TabHost host;
        QVERIFY(host.Build());
        // -1 means that no view is shown yet, which is why the first ShowView has nobody to ask
        // for leave.
        QCOMPARE(host.container.GetCurrentViewId(), -1);
        QCOMPARE(host.container.ShowView(kViewA), S_OK);
        QCOMPARE(g_log.canLeave, 0);
        QCOMPARE(g_log.refresh, 1);
        QCOMPARE(host.container.GetCurrentViewId(), kViewA);
        CViewBaseWnd* a = host.container.GetCurrentView();
        QVERIFY(::IsWindowVisible(a->m_hWnd));
        RECT r;
        ::GetClientRect(a->m_hWnd, &r);
        QCOMPARE(int(r.right), 400);
        // The container is 300 - 30 = 270 high, and the view fills it.
        QCOMPARE(int(r.bottom), 270);
        host.DestroyWindow();
    }

    void showingTheViewShownDoesNothing() {
        TabHost host;
        QVERIFY(host.Build());
        QCOMPARE(host.container.ShowView(kViewA), S_OK);
        // Cleared after the first show, so the zeros below speak for the second call alone.
        g_log = ViewLog();
        QCOMPARE(host.container.ShowView(kViewA), S_OK);
        QCOMPARE(g_log.canLeave, 0);
        QCOMPARE(g_log.refresh, 0);
        QCOMPARE(g_log.made, 0);
        host.DestroyWindow();
    }

    // Views are hidden when left, not destroyed. Showing A, B and A again makes two views, asks
    // for leave twice (A, then B) and refreshes three times, once per show; a third creation would
    // mean that A had been thrown away.
    void switchingBackShowsTheSameObjectAgain() {
        TabHost host;
        QVERIFY(host.Build());
        host.container.ShowView(kViewA);
        CViewBaseWnd* a = host.container.GetCurrentView();
        QCOMPARE(host.container.ShowView(kViewB), S_OK);
        QVERIFY(!::IsWindowVisible(a->m_hWnd));
        QCOMPARE(host.container.ShowView(kViewA), S_OK);
        QCOMPARE(host.container.GetCurrentView(), a);
        QCOMPARE(g_log.made, 2);
        QCOMPARE(g_log.canLeave, 2);
        QCOMPARE(g_log.refresh, 3);
        host.DestroyWindow();
    }

    void aRefusalKeepsTheViewAndPutsTheTabBack() {
        TabHost host;
        QVERIFY(host.Build());
        host.bar->SelectTabById(kViewA);
        // Choosing a tab does not by itself settle the container: what the bar has posted must be
        // delivered before the result can be checked.
        DeliverPosted();
        QCOMPARE(host.container.GetCurrentViewId(), kViewA);
        // From here the view being left, A, answers no.
        g_log.allowLeave = false;
        host.bar->SelectTabById(kViewB);
        DeliverPosted();
        QCOMPARE(host.container.GetCurrentViewId(), kViewA);
        QCOMPARE(host.bar->GetSelectedTab()->GetId(), kViewA);
        // The current view is asked before the new one is created, so a refusal costs nothing and
        // leaves no unused view behind.
        QCOMPARE(g_log.made, 1);  // B is not made while A refuses
        host.DestroyWindow();
    }

    void aViewThatCannotBeMadeKeepsTheOldViewAndTab() {
        TabHost host;
        QVERIFY(host.Build());
        host.bar->SelectTabById(kViewB);
        DeliverPosted();
        CViewBaseWnd* b = host.container.GetCurrentView();
        // View B allows the change here, so the switch gets as far as creating the new view and
        // fails there. B must still be visible afterwards, which means that it may not be hidden
        // before its successor exists.
        host.bar->SelectTabById(kBroken);
        DeliverPosted();
        QCOMPARE(host.container.GetCurrentViewId(), kViewB);
        QCOMPARE(host.container.GetCurrentView(), b);
        QVERIFY(::IsWindowVisible(b->m_hWnd));
        QCOMPARE(host.bar->GetSelectedTab()->GetId(), kViewB);
        // A failed view is not kept under its id, so the container never hands out a view without
        // a window.
        QVERIFY(!host.container.FindView(kBroken));
        QCOMPARE(host.container.ShowView(kUnserved), E_FAIL);
        QCOMPARE(host.container.GetCurrentViewId(), kViewB);
        host.DestroyWindow();
    }

    void theHostIgnoresOtherTabBars() {
        TabHost host;
        QVERIFY(host.Build());
        // Sent directly under bar id 78 while the host's own bar is 77. The view id is a valid
        // one, so the bar id is the sole reason for the container to stay at -1.
        host.SendMessage(ZVM_SELECTTAB, TabHost::kBarId + 1, kViewA);
        QCOMPARE(host.container.GetCurrentViewId(), -1);
        host.DestroyWindow();
    }

    void destroyingTheContainerDestroysItsViews() {
        TabHost host;
        QVERIFY(host.Build());
        host.container.ShowView(kViewA);
        host.container.ShowView(kViewB);
        // The handles are taken beforehand, since FindView no longer knows the views once the
        // container's window is gone. The container object itself is a member of host and can
        // still be asked afterwards.
        const HWND a = host.container.FindView(kViewA)->m_hWnd, b = host.container.FindView(kViewB)->m_hWnd;
        host.DestroyWindow();
        QVERIFY(!::IsWindow(a));
        QVERIFY(!::IsWindow(b));
        QVERIFY(!host.container.FindView(kViewA));
    }

    void theMenuHasSixCaptionedPictureButtons() {
        const RECT client{0, 0, 500, 350};
        CMainParamDlg menu(&client);
        // Set up before DoModal, which does not return until the menu has closed; the checks run
        // from inside its loop.
        OnNextModal([&](QWidget* modal) {
            QVERIFY(modal);
            QCOMPARE(::HandleFromWidget(modal), menu.m_hWnd);
            RECT r;
            ::GetClientRect(menu.m_hWnd, &r);
            QCOMPARE(int(r.right), 500);
            QCOMPARE(int(r.bottom), 350);
            QCOMPARE(QString::fromStdWString(::GetWindowTextString(menu.m_hWnd).str()), QString("参数配置"));
            QCOMPARE(QString::fromWCharArray(menu.GetTitleBar()->GetText()), QString("参数配置"));
            QCOMPARE(menu.GetBackgroundColor(), COLORREF(0xF0F0F0));
            const struct {
                int id;
                RECT button;
                const char* caption;
            } expected[] = {
                {120, {50, 70, 140, 135}, "视频设置"}, {121, {200, 70, 290, 135}, "安全设置"},
                {122, {350, 70, 440, 135}, "智能家居"}, {123, {50, 230, 140, 295}, "系统设置"},
                {124, {200, 230, 290, 295}, "网络设置"}, {125, {350, 230, 440, 295}, "版本信息"},
            };
            std::vector<QString> captions;
            // Gathers the captions by exclusion: labels with id 0 that are neither the title bar
            // nor a button.
            for (int i = 0; i < menu.GetChildCount(); ++i)
                if (auto* label = dynamic_cast<zvUILabel*>(menu.GetChild(i));
                    label && label != menu.GetTitleBar() && !dynamic_cast<zvUIBtn*>(label) && label->GetId() == 0) {
                    QCOMPARE(label->GetTextColor(), COLORREF(0));
                    QCOMPARE(label->GetTextFormat(), UINT(DT_CENTER | DT_VCENTER));
                    QCOMPARE(label->GetAnchorFlags(), 7);
                    captions.push_back(QString::fromWCharArray(label->GetText()));
                }
            for (const auto& e : expected) {
                // One number serves as both the element id and the picture id. A missing element,
                // or one that is not a button, gives null and fails the next check.
                auto* button = dynamic_cast<zvUIBtn*>(menu.FindElement(e.id));
                QVERIFY(button);
                QCOMPARE(button->GetImageId(), e.id);
                QCOMPARE(button->GetDesignRect().left, e.button.left);
                QCOMPARE(button->GetDesignRect().bottom, e.button.bottom);
                QCOMPARE(button->GetAnchorFlags(), 6);
                QVERIFY(std::find(captions.begin(), captions.end(), QString(e.caption)) != captions.end());
            }
        });
        // Closing the window counts as cancelling, and 2 is the value of IDCANCEL.
        QCOMPARE(menu.DoModal(), 2);
    }

    void eachMenuButtonOpensItsDialogAndTheMenuStays_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("120") << 120 << "视频设置";
        QTest::newRow("121") << 121 << "安全设置";
        QTest::newRow("122") << 122 << "智能家居设置";
        QTest::newRow("123") << 123 << "系统设置";
        QTest::newRow("124") << 124 << "网络设置";
        QTest::newRow("125") << 125 << "版本信息";
    }
    void eachMenuButtonOpensItsDialogAndTheMenuStays() {
        QFETCH(int, command);
        QFETCH(QString, dialog);
        const RECT client{0, 0, 500, 350};
        CMainParamDlg menu(&client);
        QStringList opened;
        int rounds = 0;
        // Each press opens a new dialog over the menu; closing it returns to the menu, which stays.
        std::function<void()> press = [&] {
            // Looked up at each press and not before DoModal, because the menu has no window until
            // then.
            QWidget* menuWidget = ::WidgetFromHandle(menu.m_hWnd);
            OnNextModal([&](QWidget* d) { opened << WindowTitle(d); }, menuWidget);
            // The wait has two stages. The menu is still the active window when press begins, so
            // waiting straight away for it to be active would succeed before the dialog had
            // opened. First the menu must lose its place, then regain it.
            When([menuWidget] { return QApplication::activeModalWidget() != menuWidget; },
                 [&, menuWidget] {
                     When([menuWidget] { return QApplication::activeModalWidget() == menuWidget; }, [&] {
                         QVERIFY(::IsWindowVisible(menu.m_hWnd));
                         // After the first return rounds is 1 and the button is pressed again;
                         // after the second it is 2 and the menu is cancelled, leaving two titles
                         // in opened.
                         if (++rounds < 2)
                             press();
                         else
                             menu.OnCancel();
                     });
                 });
            auto* button = menu.FindElement(command);
            QVERIFY(button);
            const RECT r = button->GetRect();
            // The middle of the button: edges 50, 70, 140 and 135 give the point 95, 102, halves
            // being dropped.
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            // A click needs both messages at the same point. The waits above are already in place,
            // because the dialog's loop may run before the second SendMessage returns.
            menu.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            menu.SendMessage(WM_LBUTTONUP, 0, at);
        };
        // press refers to itself and to the locals by reference, which holds because DoModal keeps
        // this function alive until the last round is over.
        When([] { return QApplication::activeModalWidget() != nullptr; }, press);
        QCOMPARE(menu.DoModal(), 2);
        QCOMPARE(opened, QStringList({dialog, dialog}));
    }

    void theMenuCannotBeResized() {
        const RECT client{0, 0, 500, 350};
        CMainParamDlg menu(&client);
        OnNextModal([&](QWidget*) {
            // Zeroed first, so the four sizes read below can only have been filled in by the menu.
            // Equal minimum and maximum leave no room for resizing.
            MINMAXINFO info{};
            menu.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            QCOMPARE(int(info.ptMinTrackSize.x), 500);
            QCOMPARE(int(info.ptMaxTrackSize.x), 500);
            QCOMPARE(int(info.ptMinTrackSize.y), 350);
            QCOMPARE(int(info.ptMaxTrackSize.y), 350);
        });
        menu.DoModal();
    }

    void theSwitchDialogShowsItsGangsAndCheckBox() {
        // Set on the shared application object, not on a local one, because GetSkinPictureFolder
        // takes no argument and is expected to answer with this folder.
        GetNorrimApp().m_strModuleFolder = CString(TARSEL_BIN_DIR "/");
        CSwitch_Dlg dialog;
        OnNextModal([&](QWidget* modal) {
            QVERIFY(modal);
            QCOMPARE(::HandleFromWidget(modal), dialog.m_hWnd);
            QCOMPARE(QString::fromStdWString(::GetWindowTextString(dialog.m_hWnd).str()), QString("智能开关"));
            for (int k = 0; k < 8; ++k) {
                const HWND gang = ::GetDlgItem(dialog.m_hWnd, 2010 + k);
                QVERIFY(gang);
                // FromHandlePermanent finds the C++ object attached to a window and gives null if
                // there is none, so this proves that the control with id 2010 + k is driven by
                // Gang(k) itself. Captions count from one: k = 0 is 开关1.
                QCOMPARE(CWnd::FromHandlePermanent(gang), static_cast<CWnd*>(&dialog.Gang(k)));
                QCOMPARE(QString::fromStdWString(::GetWindowTextString(gang).str()), QString("开关%1").arg(k + 1));
            }
            QCOMPARE(CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_hWnd, 2022)), static_cast<CWnd*>(&dialog.AutoCheck()));
            QCOMPARE(dialog.AutoCheck().GetFontHeight(), 18);
            QVERIFY(::GetDlgItem(dialog.m_hWnd, 2019));
            QCOMPARE(QString::fromStdWString(::GetWindowTextString(::GetDlgItem(dialog.m_hWnd, 2018)).str()),
                     QString("修改开关名称"));
            QCOMPARE(GetSkinPictureFolder(), CString(TARSEL_BIN_DIR "/"));
        });
        QCOMPARE(int(dialog.DoModal()), IDCANCEL);
    }

    void withoutItsSkinNothingStarts() {
        // The test program's folder holds no skin description.
        CNorrimApp app;
        QVERIFY(!app.InitInstance());
        // Find gives a position from zero, or -1 if the text is absent. Above zero means that a
        // folder stands before the relative path, and the zero in the next check means that the
        // program's own folder is what the path starts with.
        QVERIFY(app.SkinFile().Find(L"ZVCliProcUI/ZVCliProcUI.xml") > 0);
        QVERIFY(app.SkinFile().Find(CString(QCoreApplication::applicationDirPath().toStdWString())) == 0);
    }
};

int main(int argc, char** argv) {
    // The application object must exist before any widget is made, and it outlives the test object
    // because it is declared first.
    QApplication app(argc, argv);
    NorrimFrameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "NorrimFrameTest.moc"
