// The security pages through the real Ostrel over the simulated platform, judged on the bytes the
// device keeps: the security dialog and its views, the alarm-host panes over the alarm-host block,
// the siren command, and the detection, video-loss, disk and scheduled-arming panes with their
// schedules.
#include "security/AlarmHostBlock.h"
#include "security/ArmingBlocks.h"
#include "security/CAlarmHostCenterPane.h"
#include "security/CAlarmHostDialPane.h"
#include "security/CAlarmHostGSMPane.h"
#include "security/CAlarmHostSirenPane.h"
#include "security/CAlarmHostSystemPane.h"
#include "security/CAlarmHostTabBar.h"
#include "security/CAlarmHostUserPwdPane.h"
#include "security/CAlarmHostZonePane.h"
#include "security/CDevArmDetectionPane.h"
#include "security/CDevArmHddAbnormalPane.h"
#include "security/CDevArmVideoLossPane.h"
#include "security/CSecuritySetDlg.h"
#include "security/CTimerArmPane.h"
#include "security/SecurityViews.h"

#include "framework/CNorrimApp.h"
#include "framework/ExtRequest.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/CIPAddressCtrl.h"
#include "platform/mfc/MessageBox.h"

#include "PageTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>

using namespace pagetest;

namespace {

// A recorder of four channels, one of 64, and one that is offline.
const std::string kWorld = SmallWorld(R"([
  { "id": "DVR0004", "name": "录像机", "type": "0x54000004", "area": 1,
    "params": [ { "type": 19, "at": 12, "bytes": "3C 1E 0A 03 01" } ] },
  { "id": "NVR0064", "name": "大录像机", "type": "0x5A000040", "area": 1 },
  { "id": "DVR0000", "name": "离线", "type": "0x54000004", "area": 1, "online": false }
])");

// Each constant repeats the id and type of an entry in kWorld, so the two must be changed
// together.
constexpr Device kFour{L"DVR0004", 0x54000004};
constexpr Device kSixtyFour{L"NVR0064", 0x5A000040};
constexpr Device kOffline{L"DVR0000", 0x54000004};

// Types into an edit and leaves it, as the operator does.
void TypeAndLeave(CWnd* page, UINT id, const QString& text) {
    // The text goes in before the focus notice, so the page's handler for leaving the edit already
    // sees the new value.
    SetText(page, id, text);
    Notify(page, id, EN_KILLFOCUS);
}

// Builds a dial number whose unset bytes hold 0xEE, a value that is neither a digit, a pause nor
// the end mark. A byte still at 0xEE after a store was therefore not written. Dial({}) gives a
// field of 0xEE throughout. The list must not be longer than the field.
DialNumber Dial(std::initializer_list<uint8_t> bytes) {
    DialNumber n{};
    std::memset(n.bytes, 0xEE, sizeof n.bytes);
    std::copy(bytes.begin(), bytes.end(), n.bytes);
    return n;
}

}  // namespace

// The tests share one host window and one simulated platform, and a block saved to a device stays
// there for the tests that follow. A test that changes a block therefore reads it first, judges
// the result by byte offset, and stores the first copy back at its end. Pages are children of
// host_, made by Make or MakeLoaded and destroyed by the test itself.
class NorrimSecurityTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;

    // Returns without waiting for the page's read to be answered, so a test can act while the
    // reply is still under way. Tests that need the outcome then wait with DeliverPosted or
    // AnswersDelivered.
    template <class P>
    P* Make(int viewId) {
        return MakePage<P>(host_, viewId);
    }
    // A page whose block has arrived.
    template <class P>
    P* MakeLoaded(int viewId) {
        // The result can be null, which is why the callers check it with QVERIFY before they use
        // it.
        return LoadedPage<P>(host_, viewId);
    }

private slots:
    // Runs once before all tests and gives host_ its window. No page can be made before this.
    void initTestCase() { StartPages(host_, kWorld, "security.json", IDOK, 800, 600); }
    void cleanupTestCase() { StopPages(host_); }
    // Qt Test calls this before each test function and again before each data row. The box list
    // therefore starts empty, and a test that chose another device does not have to choose kFour
    // again.
    void init() {
        g_boxes.clear();
        pembrook::ResetShaping();
        UseDevice(kFour);
    }

    // --- Encodings of the alarm-host block ----------------------------------------------------

    void dialNumbersReadAsTheDeviceWritesThem_data() {
        // The rows give the length beside each literal, because a byte array made from the literal
        // alone would end at a zero byte.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits and a pause") << QByteArray("\x01\x02\x03\x70\x04\x05\xFF", 7) << "123p45";
        // 0x70 and 0x50 are the character codes of p and P, and both read as a lower-case p.
        QTest::newRow("0x50 is a pause too") << QByteArray("\x09\x50\x01\xFF", 4) << "9p1";
        QTest::newRow("a first 0xFF is empty") << QByteArray("\xFF\x01", 2) << "";
        // One byte that is no digit, pause or end mark drops the whole text, including the valid 1
        // ahead of it, so no half number is shown.
        QTest::newRow("another value empties it") << QByteArray("\x01\x0A\x02\xFF", 4) << "";
        // All 18 bytes are digits and there is no 0xFF to stop at, so the reader has to stop at
        // the end of the field by itself.
        QTest::newRow("18 digits, no end") << QByteArray(18, '\x07') << QString(18, '7');
    }
    void dialNumbersReadAsTheDeviceWritesThem() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        DialNumber n{};
        // The rows must fit the field. The longest has 18 bytes, and shorter ones leave the rest
        // of n at zero, which the reader must not reach once it has met 0xFF.
        std::memcpy(n.bytes, bytes.constData(), size_t(bytes.size()));
        QCOMPARE(QString::fromStdWString(DialNumberText(n).str()), text);
    }

    // An expected 0xEE after the 0xFF shows that the store stops at its end mark and does not
    // clear the rest of the field. For 123p45 that is six bytes of text, the mark, then an
    // untouched byte.
    void typedDialNumbersAreStoredWithTheirEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");  // the field's first bytes; the rest keep 0xEE
        QTest::newRow("123p45") << "123p45" << QByteArray("\x01\x02\x03\x70\x04\x05\xFF\xEE", 8);
        // An upper-case P is stored as 0x70, the same byte as for p, so the case that was typed is
        // lost on reading back.
        QTest::newRow("upper-case P") << "1P2" << QByteArray("\x01\x70\x02\xFF\xEE", 5);
        QTest::newRow("empty") << "" << QByteArray("\xFF\xEE", 2);
        // 17 digits and the mark use exactly the 18 bytes. One digit more takes the mark's place,
        // as the next row shows.
        QTest::newRow("17 digits end at byte 17") << QString(17, '3') << QByteArray(17, '\x03') + QByteArray("\xFF", 1);
        QTest::newRow("18 digits fill it") << QString(18, '4') << QByteArray(18, '\x04');
        QTest::newRow("20 digits keep 18") << QString(20, '5') << QByteArray(18, '\x05');
    }
    void typedDialNumbersAreStoredWithTheirEnd() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        DialNumber n = Dial({});
        // The length is not part of this check: an empty text and one of 20 digits both pass, and
        // the cut to 18 is left to StoreDialText.
        QVERIFY(IsDialText(CString(text.toStdWString())));
        StoreDialText(n, CString(text.toStdWString()));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(n.bytes), bytes.size()), bytes);
        // And it reads back as typed (p in lower case).
        QCOMPARE(QString::fromStdWString(DialNumberText(n).str()), text.left(18).replace('P', 'p'));
    }

    // These codes have no end mark. The number of typed digits alone decides how many bytes
    // change, so an empty text changes none and a shorter text leaves the tail of the old code.
    void digitCodesReadAndStoreOneDigitPerByte_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("four digits") << QByteArray("\x01\x02\x03\x04", 4) << "1234" << "9876" << QByteArray("\x09\x08\x07\x06", 4);
        QTest::newRow("two typed change two") << QByteArray("\x01\x02\x03\x04", 4) << "1234" << "55" << QByteArray("\x05\x05\x03\x04", 4);
        // A byte above 9 hides the whole code, not only its own place. With nothing typed, the odd
        // byte is also kept as it was.
        QTest::newRow("a byte of 10 shows nothing") << QByteArray("\x01\x0A\x03\x04", 4) << "" << "" << QByteArray("\x01\x0A\x03\x04", 4);
        QTest::newRow("longer text keeps the field's") << QByteArray("\x00\x00\x00\x00", 4) << "0000" << "123456" << QByteArray("\x01\x02\x03\x04", 4);
    }
    void digitCodesReadAndStoreOneDigitPerByte() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QByteArray, after);
        uint8_t code[4];
        // Four bytes are read from each row whatever its length, so a row must supply at least
        // four.
        std::memcpy(code, stored.constData(), 4);
        QCOMPARE(QString::fromStdWString(DigitCodeText(code, 4).str()), shown);
        StoreDigitText(code, 4, CString(typed.toStdWString()));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(code), 4), after);
    }

    // Fixes the starting values that later tests count on, such as the 60 shown by the system pane
    // and the number 0755p8668 shown by the dial pane. If the defaults change, this test points to
    // the cause first.
    void theSimulatedRecorderStartsWithItsAlarmPart() {
        const auto b = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        // kWorld places five bytes at offset 12. The first, 0x3C or 60, is systemValues[0], and
        // the fifth falls on offset 16, which is systemChoice with the value 1.
        QCOMPARE(int(b.systemValues[0]), 0x3C);  // the world file's bytes over the defaults
        QCOMPARE(int(b.systemChoice), 1);
        // Zones are numbered from 1 and the array from 0, so zone 33 is zones[32], and zones[1] in
        // the next check is zone 2.
        for (int zone : {1, 33, 97}) QCOMPARE(int(b.zones[zone - 1].inUse), 1);
        QCOMPARE(int(b.zones[1].inUse), 0);
        QCOMPARE(QString::fromStdWString(DialNumberText(b.dialNumbers[0]).str()), QString("13800138000"));
        QCOMPARE(QString::fromStdWString(DialNumberText(b.dialNumbers[1]).str()), QString("0755p8668"));
        // The address is kept with its first part first: C0 A8 01 0A is 192.168.1.10.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(b.server1Address), 4), QByteArray("\xC0\xA8\x01\x0A", 4));
        QCOMPARE(int(b.users[1].rights), 0x03);
        // Index 3 is the last channel of a four-channel recorder. Index 4 is in the block as well,
        // but has no channel behind it and stays at 0.
        QCOMPARE(int(BlockAs<DetectionBlock>(kFour, ParamType::MotionDetection).channels[3].level), 4);
        QCOMPARE(int(BlockAs<DetectionBlock>(kFour, ParamType::MotionDetection).channels[4].level), 0);  // four channels
        // Schedule times are minutes since midnight, so an end at 18:00 is 1080.
        QCOMPARE(int(BlockAs<ArmScheduleBlock>(kFour, ParamType::TimerArming).days[0][0].end), 18 * 60);
    }

    // --- The alarm-host bar and the one-row layout -------------------------------------------

    void theAlarmHostBarPlacesItsTabsInOneRow_data() {
        // The bar begins at x = 10 and the sixth tab ends 536 pixels into it (86 + 90 * 5), so a
        // right edge of 546 just holds all six and 545 holds five. At 190 the bar is 180 wide: the
        // second tab ends at 176, and the third would end at 266.
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("placed");
        QTest::newRow("the view's width") << 790 << 6;
        QTest::newRow("ends at the sixth tab") << 546 << 6;
        QTest::newRow("one pixel short of the sixth") << 545 << 5;
        QTest::newRow("room for two") << 190 << 2;
    }
    void theAlarmHostBarPlacesItsTabsInOneRow() {
        QFETCH(int, right);
        QFETCH(int, placed);
        // The tab positions checked below count from the bar's own corner, so the 10 and 20 given
        // here do not appear in them.
        const RECT r{10, 20, right, 52};
        auto bar = std::make_unique<CAlarmHostTabBar>(&r, 7, nullptr);
        QCOMPARE(bar->CreateChildren(), 1);
        QCOMPARE(bar->GetId(), 4410);
        QCOMPARE(bar->GetImageId(), 4410);
        QCOMPARE(bar->GetTabCount(), 6);
        // Each tab's id is also its image id and the id of the pane it opens.
        const int ids[6] = {4411, 4412, 4413, 4414, 4415, 4416};
        const int texts[6] = {300150, 300151, 300152, 300153, 300154, 302338};
        for (int i = 0; i < 6; ++i) {
            zvUIBtn* tab = bar->GetTab(i);
            QCOMPARE(tab->GetId(), ids[i]);
            QCOMPARE(tab->GetImageId(), ids[i]);
            QCOMPARE(QString::fromWCharArray(tab->GetText()), Lang(texts[i]));  // no leading blanks
            const RECT& t = tab->GetRect();
            if (i < placed) {
                QCOMPARE(int(t.left), 1 + 90 * i);
                QCOMPARE(int(t.top), 5);
                QCOMPARE(int(t.right), 86 + 90 * i);
                QCOMPARE(int(t.bottom), 28);
            } else {
                QVERIFY(t.left != 1 + 90 * i);  // kept where it was
            }
        }
        QVERIFY(!bar->FindTab(4417));  // the siren pane has no tab
    }

    // Ties each view id to the class the registry makes for it. The ids are what the tab bars
    // send, so a class registered under the wrong id would open the wrong page.
    void theRegistryMakesTheSecurityPages_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("4401") << 4401 << "CAlarmHostWnd";
        QTest::newRow("4402") << 4402 << "CTimerSetViewWnd";
        QTest::newRow("4404") << 4404 << "CDevArmSetViewWnd";
        QTest::newRow("4411") << 4411 << "CAlarmHostSystemPane";
        QTest::newRow("4412") << 4412 << "CAlarmHostCenterPane";
        QTest::newRow("4413") << 4413 << "CAlarmHostDialPane";
        QTest::newRow("4414") << 4414 << "CAlarmHostUserPwdPane";
        QTest::newRow("4415") << 4415 << "CAlarmHostGSMPane";
        QTest::newRow("4416") << 4416 << "CAlarmHostZonePane";
        QTest::newRow("4417") << 4417 << "CAlarmHostSirenPane";
        QTest::newRow("4421") << 4421 << "CTimerArmPane";
        QTest::newRow("4441") << 4441 << "CDevArmDetectionPane";
        QTest::newRow("4442") << 4442 << "CDevArmVideoLossPane";
        QTest::newRow("4443") << 4443 << "CDevArmHddAbnormalPane";
    }
    void theRegistryMakesTheSecurityPages() {
        QFETCH(int, id);
        QFETCH(QString, name);
        const QString made = RegisteredViewClass(host_, id);
        QVERIFY(!made.isEmpty());
        // Only the end of the name is compared, so whatever stands ahead of the class name does
        // not matter.
        QVERIFY(made.endsWith(name));
    }

    void theAlarmHostViewMakesEachPaneOnce() {
        auto* view = Make<CAlarmHostWnd>(4401);
        QVERIFY(view);
        // Posted messages are run before the container is looked at, here and after each choice of
        // a tab. Without this the checks could see the state from before the choice.
        DeliverPosted();
        CViewContainerWnd& container = view->GetContainer();
        QCOMPARE(container.GetCurrentViewId(), 4411);  // the system pane at once
        CViewBaseWnd* system = container.FindView(4411);
        QVERIFY(dynamic_cast<CAlarmHostSystemPane*>(system));
        view->GetTabBar()->SelectTabById(4415);
        DeliverPosted();
        QVERIFY(dynamic_cast<CAlarmHostGSMPane*>(container.FindView(4415)));
        view->GetTabBar()->SelectTabById(4411);
        DeliverPosted();
        // The same pointer as before proves that the first pane was kept while another was shown,
        // so values typed into it are not lost by changing tabs.
        QCOMPARE(container.FindView(4411), system);  // shown again, not made again
        // Another bar's id is not the view's business.
        view->SendMessage(ZVM_SELECTTAB, 4440, 4412);
        // The message named bar 4440, while this view's own bar is 4410. Pane 4412 would be a
        // valid choice here, so only the bar's id can be the reason that it is neither shown nor
        // made.
        QCOMPARE(container.GetCurrentViewId(), 4411);
        QVERIFY(!container.FindView(4412));
        Destroy(view);
    }

    // DoModal returns only when the dialog has closed, so the look inside is set up beforehand and
    // runs from within the modal loop. It copies what it finds into locals, which are checked
    // afterwards. A failed QCOMPARE inside the lambda would leave only the lambda, and the dialog
    // would stay open.
    void theSecurityDialogOpensOnTheAlarmHostSystemPane() {
        CSecuritySetDlg dialog;
        QStringList tabs;
        std::vector<int> ids;
        int shownPane = 0;
        // Gives null until the alarm-host view exists, so the condition below tests it before
        // asking for its current pane.
        auto shownView = [&dialog] { return dynamic_cast<CAlarmHostWnd*>(dialog.GetContainer().FindView(4401)); };
        // The tests run from left to right: first the dialog's window, then the view, then the
        // pane. Each one guards the next from being asked too early.
        When([&] { return dialog.m_hWnd && shownView() && shownView()->GetContainer().GetCurrentViewId() == 4411; },
             [&] {
                 CLayoutTabBar* bar = dialog.GetTabBar();
                 for (int i = 0; i < bar->GetTabCount(); ++i) {
                     ids.push_back(bar->GetTab(i)->GetId());
                     tabs << QString::fromWCharArray(bar->GetTab(i)->GetText());
                 }
                 shownPane = shownView()->GetContainer().GetCurrentViewId();
                 // Ends the modal loop. Without this call DoModal below would not return.
                 dialog.OnOK();
             });
        QCOMPARE(dialog.DoModal(), IDOK);
        // The tabs follow their place in the dialog and not their numbers: 4405 stands before
        // 4404.
        QCOMPARE(ids, (std::vector<int>{4401, 4402, 4403, 4405, 4404}));
        QCOMPARE(tabs[0], "  " + Lang(300140));
        QCOMPARE(tabs[1], Lang(300141));  // the second without blanks
        QCOMPARE(tabs[4], "  " + Lang(300143));
        QCOMPARE(shownPane, 4411);
    }

    // --- The page cycle ------------------------------------------------------------------------

    void thePageCycleFollowsTheReply_data() {
        // The block has 5068 bytes, so 5067 and 5069 are one off on either side. A reply of the
        // wrong length is dropped without a box and the page stays unloaded.
        QTest::addColumn<int>("replyLength");  // planted; 0: the device's block
        QTest::addColumn<bool>("readFails");
        // Counts the presses of Save. A page that is not loaded sends nothing, however often it is
        // pressed.
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("boxes");
        const QString read = Lang(kTextReadFailed), ok = Lang(kTextSaveSucceeded), failed = Lang(kTextSaveFailed);
        QTest::newRow("one byte short") << 5067 << false << 1 << false << false << QStringList{};
        QTest::newRow("the block's size") << 0 << false << 1 << false << true << QStringList{ok};
        QTest::newRow("one byte more") << 5069 << false << 1 << false << false << QStringList{};
        // The box comes from the failed read. The press of Save that follows adds no second one,
        // because the page has no block to send.
        QTest::newRow("read error: one box") << 0 << true << 1 << false << false << QStringList{read};
        QTest::newRow("saved twice: two boxes") << 0 << false << 2 << false << true << QStringList{ok, ok};
        QTest::newRow("set error") << 0 << false << 1 << true << true << QStringList{failed};
    }
    void thePageCycleFollowsTheReply() {
        QFETCH(int, replyLength);
        QFETCH(bool, readFails);
        QFETCH(int, saves);
        QFETCH(bool, saveFails);
        QFETCH(bool, loaded);
        QFETCH(QStringList, boxes);
        // The raw bytes are kept, because a planted block has another length and has to be
        // replaced by the whole original at the end.
        const std::vector<uint8_t> before = BlockOf(kFour, ParamType::AlarmHost);
        std::string error;
        if (replyLength) QVERIFY(pembrook::PlantParamBlock(Id(kFour), ParamType::AlarmHost, std::vector<uint8_t>(size_t(replyLength), 7), &error));
        // The failure has to be set before the page is made, because the page sends its read while
        // it is being created.
        if (readFails) pembrook::FailNextAnswer(-1);
        // The log is emptied here, so the count that follows covers this page's read alone.
        pembrook::ClearCallLog();
        auto* page = Make<CAlarmHostSystemPane>(4411);
        QCOMPARE(CallsNamed("IPNC_GetDevParam"), 1);
        QVERIFY(AnswersDelivered());
        QCOMPARE(page->IsLoaded() != 0, loaded);
        // Set only after the read has been answered, so that the failure falls on the first save
        // and not on the read.
        if (saveFails) pembrook::FailNextAnswer(-1);
        for (int k = 0; k < saves; ++k) Command(page, CAlarmHostSystemPane::kSave);
        // The presses are not held back while an answer is awaited: two presses in a row send two
        // requests, and each brings its own box.
        QCOMPARE(CallsNamed("IPNC_SetDevParam"), loaded ? saves : 0);
        QVERIFY(AnswersDelivered());
        QCOMPARE(QStringList(g_boxes.begin(), g_boxes.end()), boxes);
        Destroy(page);
        // The device gets its block back only after the page is gone, so the page takes no part in
        // the restore.
        QVERIFY(pembrook::SetParamBlock(Id(kFour), ParamType::AlarmHost, before, &error));
    }

    void saveBeforeTheReplySendsNothing() {
        // The answer has to be held before the page is made, since the read goes out on creation.
        // The page then stays in the state between request and reply for as long as the test
        // needs.
        pembrook::HoldNextAnswer();
        pembrook::ClearCallLog();
        auto* page = Make<CAlarmHostSystemPane>(4411);
        Command(page, CAlarmHostSystemPane::kSave);
        Command(page, CAlarmHostSystemPane::kApply);
        QCOMPARE(CallsNamed("IPNC_SetDevParam"), 0);
        // One released answer is the read's own. A save sent too early would have left a request
        // in the log checked above.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        QVERIFY(g_boxes.empty());
        Destroy(page);
    }

    void aPageClosedBeforeItsReplyShowsNothing() {
        // An answer that arrives for a page already destroyed must find nobody to report to. The
        // release after Destroy brings about just that order, and AnswersDelivered makes sure the
        // answer has passed before the boxes are checked.
        UseDevice(kOffline);
        pembrook::HoldNextAnswer();
        auto* page = Make<CAlarmHostSystemPane>(4411);
        Destroy(page);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());
        QVERIFY(g_boxes.empty());
    }

    // --- Alarm-host panes: each save changes its own fields and mask bits only ---------------

    void theSystemPaneSavesItsFieldsAndBits() {
        // The copy taken before the page opens serves three times: for the expected mask, for the
        // byte comparison, and to put the device back at the end.
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto* page = MakeLoaded<CAlarmHostSystemPane>(4411);
        QVERIFY(page);
        QCOMPARE(TextOf(page, 1001), QString("60"));
        QCOMPARE(Selection(page, 1004), 1);
        SetText(page, 1001, "200");
        SetText(page, 1007, "45");
        Select(page, 1004, 2);
        Click(page, 2003);  // byte 4677
        // Apply copies the controls into the page's block and Save sends that block to the device.
        // In the other order the old values would be sent.
        Command(page, CAlarmHostSystemPane::kApply);
        Command(page, CAlarmHostSystemPane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        QCOMPARE(int(after.systemValues[0]), 200);
        QCOMPARE(int(after.systemValue18), 45);
        QCOMPARE(int(after.systemChoice), 2);
        QCOMPARE(int(after.moreSwitches[1]), before.moreSwitches[1] ? 0 : 1);
        // Saving adds bits to the mask and clears none. 0xE002 is bits 1, 13, 14 and 15.
        QCOMPARE(after.sectionMask, before.sectionMask | 0xE002u);
        // Lists each byte that may differ: 12, 16 and 18 are the two values and the choice between
        // them, 4677 is the switch, and 5048 to 5051 are the mask. The value at 18 has 16 bits,
        // but 45 needs only its low byte. Any other offset means that the pane touched a field
        // that is not its own.
        for (int at : Differences(before, after))
            QVERIFY2(at == 12 || at == 16 || at == 18 || at == 4677 || (at >= 5048 && at < 5052), qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
        Destroy(page);
    }

    // A stored value longer than its edit's two typed characters is shown whole, so its range rule
    // sees it: out of range it is corrected with the rule's message, in range it is saved as stored.
    void aStoredValueLongerThanItsEditMeetsItsRange_data() {
        // Each row puts 120 into one field by its offset. A message of 0 means that no box is
        // expected: the test interval has no rule that 120 breaks, so it is kept, while the siren
        // time falls back to 30.
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        QTest::newRow("siren time 120") << 1003 << 14 << 300190 << "30" << 30;
        QTest::newRow("wireless check 120") << 1006 << 15 << 300192 << "15" << 15;
        QTest::newRow("test interval 120") << 1007 << 18 << 0 << "120" << 120;
    }
    void aStoredValueLongerThanItsEditMeetsItsRange() {
        QFETCH(int, edit);
        QFETCH(int, offset);
        QFETCH(int, message);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        // The rows name their fields by offset, so the block is changed through a byte pointer.
        auto* bytes = reinterpret_cast<uint8_t*>(&stored);
        bytes[offset] = 120;
        // The high byte is cleared so that the field holds exactly 120. A value left there would
        // add 256 or more.
        if (offset == 18) bytes[offset + 1] = 0;  // the one 16-bit value
        Store(kFour, ParamType::AlarmHost, stored);
        auto* page = MakeLoaded<CAlarmHostSystemPane>(4411);
        QVERIFY(page);
        // The limit stays at two characters although three are shown. It binds what the operator
        // enters, not what the page puts in.
        QCOMPARE(int(::SendMessage(Item(page, UINT(edit)), EM_GETLIMITTEXT, 0, 0)), 2);
        // The correction and its box come while the page loads, before anything is typed or
        // applied.
        QCOMPARE(Boxes(), message ? QStringList{Lang(message)} : QStringList{});
        QCOMPARE(TextOf(page, UINT(edit)), shown);
        Command(page, CAlarmHostSystemPane::kApply);
        Command(page, CAlarmHostSystemPane::kSave);
        // The boxes already shown are passed in as a count, so the message about the range is not
        // taken for the result of the save.
        QVERIFY(SavedWithSuccess(g_boxes.size()));
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        const auto* read = reinterpret_cast<const uint8_t*>(&after);
        // Only offset 18 is read as two bytes, low byte first. The other fields are single bytes,
        // and what follows them belongs to a neighbour.
        QCOMPARE(int(read[offset]) | (offset == 18 ? int(read[offset + 1]) << 8 : 0), saved);
        // The comparison is with the block that holds the planted 120, not with the original, so
        // only what the page itself changed is listed.
        for (int at : Differences(stored, after))
            QVERIFY2(at == offset || (at >= 5048 && at < 5052), qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
        Destroy(page);
    }

    // A paste over the whole of a longer stored value leaves the edit's two characters, and those
    // are saved.
    void aPasteOverALongerStoredValueStopsAtTheLimit() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        stored.systemValue18 = 120;
        Store(kFour, ParamType::AlarmHost, stored);
        auto* page = MakeLoaded<CAlarmHostSystemPane>(4411);
        QVERIFY(page);
        QCOMPARE(TextOf(page, 1007), QString("120"));
        // The keys go to the edit's own widget, because the paste has to pass through the edit's
        // limit as an operator's would.
        QWidget* interval = ::WidgetFromHandle(Item(page, 1007));
        QGuiApplication::clipboard()->setText("98765");
        // Selecting everything first makes the paste replace the stored 120. The limit then cuts
        // 98765 to 98.
        QTest::keyClick(interval, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(interval, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(TextOf(page, 1007), QString("98"));
        Command(page, CAlarmHostSystemPane::kApply);
        Command(page, CAlarmHostSystemPane::kSave);
        QVERIFY(SavedWithSuccess(g_boxes.size()));
        QCOMPARE(int(BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost).systemValue18), 98);
        Store(kFour, ParamType::AlarmHost, before);
        Destroy(page);
    }

    // A text of 0 means that no box is expected. A value past its range is set to the upper limit:
    // 300 becomes 255 and 31 becomes 30.
    void typedValuesAreHeldToTheirRanges_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("text");
        QTest::addColumn<QString>("left");
        QTest::newRow("300 in 1001") << 1001 << "300" << 300188 << "255";
        QTest::newRow("31 in 1003") << 1003 << "31" << 300190 << "30";
        QTest::newRow("16 in 1006") << 1006 << "16" << 300192 << "15";
        QTest::newRow("in range") << 1005 << "99" << 0 << "99";
    }
    void typedValuesAreHeldToTheirRanges() {
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(int, text);
        QFETCH(QString, left);
        auto* page = MakeLoaded<CAlarmHostSystemPane>(4411);
        QVERIFY(page);
        // Changing the text is enough to set off the check. No focus notice is sent here, unlike
        // with the time edits of the schedules.
        SetText(page, UINT(edit), typed);
        QCOMPARE(QStringList(g_boxes.begin(), g_boxes.end()), text ? QStringList{Lang(text)} : QStringList{});
        QCOMPARE(TextOf(page, UINT(edit)), left);
        Destroy(page);
    }

    void aChoiceOutsideTheListKeepsItsByte() {
        auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        // 5 has no entry in the list, so the list shows no selection, which reads as -1. Written
        // to a byte, that -1 would become 255.
        stored.systemChoice = 5;
        Store(kFour, ParamType::AlarmHost, stored);
        auto* page = MakeLoaded<CAlarmHostSystemPane>(4411);
        QVERIFY(page);
        QCOMPARE(Selection(page, 1004), -1);
        Command(page, CAlarmHostSystemPane::kApply);
        QCOMPARE(int(page->Block().systemChoice), 5);  // never 255
        // The section is marked as changed even though the choice kept its old byte.
        QVERIFY(page->Block().sectionMask & 0x2u);
        Store(kFour, ParamType::AlarmHost, before);
        Destroy(page);
    }

    // The centre pane owns bytes 24 to 67 and bit 2 of the mask. Its fields are of several kinds,
    // and the test changes one of each: a dial number, a digit code, a 16-bit value and a choice.
    void theCentrePaneSavesItsNumbersCodeAndValues() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto* page = MakeLoaded<CAlarmHostCenterPane>(4412);
        QVERIFY(page);
        QCOMPARE(TextOf(page, 1003), QString("1234"));
        QCOMPARE(Selection(page, 1006), 0);
        SetText(page, 1001, "123p45");
        SetText(page, 1003, "98");  // two digits change two bytes
        SetText(page, 1005, "500");
        Select(page, 1006, 1);
        Command(page, CAlarmHostCenterPane::kApply);
        Command(page, CAlarmHostCenterPane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.centreNumbers[0].bytes), 7), QByteArray("\x01\x02\x03\x70\x04\x05\xFF", 7));
        // Typing 98 over the stored 1234 leaves 9, 8, 3, 4, since a code has no end mark and the
        // old tail stays.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.centreCode), 4), QByteArray("\x09\x08\x03\x04", 4));
        // 500 does not fit in one byte, so this also shows that both bytes of the value are
        // written.
        QCOMPARE(int(after.centreValue2), 500);
        // The choice is stored counting from 1: the second entry, index 1, is kept as 2.
        QCOMPARE(int(after.centreChoice), 2);
        QCOMPARE(after.sectionMask, before.sectionMask | 0x4u);
        for (int at : Differences(before, after)) QVERIFY2((at >= 24 && at < 68) || (at >= 5048 && at < 5052), qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
        Destroy(page);
    }

    void theDialPaneSavesItsNumbers() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto* page = MakeLoaded<CAlarmHostDialPane>(4413);
        QVERIFY(page);
        QCOMPARE(TextOf(page, 1002), QString("0755p8668"));
        // Edit 1004 is the fourth number, dialNumbers[3]. The upper-case P comes back as p, since
        // both are stored as the same byte.
        SetText(page, 1004, "5P5");
        SetText(page, 1005, "9");
        Command(page, CAlarmHostDialPane::kApply);
        Command(page, CAlarmHostDialPane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        QCOMPARE(QString::fromStdWString(DialNumberText(after.dialNumbers[3]).str()), QString("5p5"));
        QCOMPARE(int(after.dialValue), 9);
        QCOMPARE(after.sectionMask, before.sectionMask | 0x8u);
        // The dial pane's own bytes are 68 to 141. The centre pane's range ends just before them,
        // so a write that ran over the edge of either would show here.
        for (int at : Differences(before, after)) QVERIFY2((at >= 68 && at < 142) || (at >= 5048 && at < 5052), qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
        Destroy(page);
    }

    void theUserPaneSavesTheCodesAndTheChosenUser() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto* page = MakeLoaded<CAlarmHostUserPwdPane>(4414);
        QVERIFY(page);
        QCOMPARE(TextOf(page, 1001), QString("123456"));
        QCOMPARE(TextOf(page, 1004), QString("1234"));
        Select(page, 1003, 4);  // user 5: rights changed, then user 6 chosen without apply
        Click(page, 1006);
        // Choosing another user fills the boxes from the block again, so the tick made for user 5
        // is dropped because it was not applied.
        Select(page, 1003, 5);
        // The page before :: names a namespace although a local variable has the same name,
        // because C++ ignores variables when it looks up a name in front of ::.
        QCOMPARE(page::Checked(Check(page, 1006)), 0);
        SetText(page, 1001, "7654321");  // seven digits: the first six
        SetText(page, 1004, "42");
        Click(page, 1008);
        Command(page, CAlarmHostUserPwdPane::kApply);
        Command(page, CAlarmHostUserPwdPane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.code1), 6), QByteArray("\x07\x06\x05\x04\x03\x02", 6));
        // Only the first two bytes of the password are checked for the typed 42. As with the other
        // digit codes, two digits change two bytes.
        QCOMPARE(int(after.users[5].password[0]), 4);
        QCOMPARE(int(after.users[5].password[1]), 2);
        // Box 1008 stands for bit 3, and user 6 had no other right, so the whole byte is 0x08.
        QCOMPARE(int(after.users[5].rights), 0x08);
        QCOMPARE(int(after.users[4].rights), int(before.users[4].rights));
        QCOMPARE(after.sectionMask, before.sectionMask | 0x1u);
        // Three ranges are allowed: the codes below offset 11, the user records from 4711 to 4838,
        // and the mask.
        for (int at : Differences(before, after))
            QVERIFY2(at < 11 || (at >= 4711 && at < 4839) || (at >= 5048 && at < 5052), qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
        Destroy(page);
    }

    void theGsmPaneSavesItsTextsAddressesAndPorts() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto* page = MakeLoaded<CAlarmHostGSMPane>(4415);
        QVERIFY(page);
        QCOMPARE(TextOf(page, 1001), QString("CMNET"));
        // The option needs GSM; clearing GSM clears the option.
        Click(page, CAlarmHostGSMPane::kGsmCheck);
        // Ticking the option while GSM is on leaves GSM ticked. The two clicks that follow test
        // the other direction, and GSM is then ticked again for the save.
        Click(page, CAlarmHostGSMPane::kOptionCheck);
        QCOMPARE(page::Checked(Check(page, CAlarmHostGSMPane::kGsmCheck)), 1);
        Click(page, CAlarmHostGSMPane::kGsmCheck);
        QCOMPARE(page::Checked(Check(page, CAlarmHostGSMPane::kOptionCheck)), 0);
        Click(page, CAlarmHostGSMPane::kGsmCheck);
        SetText(page, 1001, QString(60, 'A'));
        // The control takes its address through its own class and not as text, so the window
        // object that belongs to the handle is fetched. The cast is right only because edit 1008
        // is an address control.
        static_cast<CIPAddressCtrl*>(CWnd::FromHandlePermanent(Item(page, 1008)))->SetAddress(192, 168, 1, 20);
        SetText(page, 1009, "65535");
        Command(page, CAlarmHostGSMPane::kApply);
        Command(page, CAlarmHostGSMPane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        // The field has 48 bytes and the typed text 60. With no NUL at the end the length has to
        // be given here, or the read would run on into the next field.
        QCOMPARE(QByteArray(after.gsmApn, 48), QByteArray(48, 'A'));  // cut to the field, no NUL
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.server2Address), 4), QByteArray("\xC0\xA8\x01\x14", 4));
        QCOMPARE(int(after.server2Port), 65535);
        // The first server's port was not typed into, so it must still be the device's 7000 after
        // the whole pane has been saved.
        QCOMPARE(int(after.server1Port), 7000);
        QCOMPARE(after.sectionMask, before.sectionMask | 0x1000u);
        for (int at : Differences(before, after))
            QVERIFY2((at >= 4496 && at < 4672) || (at >= 5048 && at < 5052), qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
        Destroy(page);
    }

    void theZonePaneSavesTheShownEntries() {
        auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        // 0xA1 has bit 0 set, which is the one box ticked for zone 8, and two bits in the upper
        // half that have no box here. The stored block is the base for the comparison, and the
        // original comes back at the end.
        stored.zoneOptions[7] = 0xA1;  // zone 8: bits 4-7 survive
        Store(kFour, ParamType::AlarmHost, stored);
        auto* page = MakeLoaded<CAlarmHostZonePane>(4416);
        QVERIFY(page);
        QCOMPARE(EntryCount(page, 1001), 112);
        // The list counts from 0, so entry 6 is zone 7. As in the user pane, choosing another
        // entry without Apply drops the change.
        Select(page, 1001, 6);  // zone 7 changed, then zone 8 chosen without apply
        Click(page, 2002);
        Select(page, 1001, 7);
        QCOMPARE(page::Checked(Check(page, 2001)), 1);
        // A zone keeps at least one of its boxes ticked, so a click on the only ticked one has no
        // effect. Once 2003 is ticked too, the low half becomes 5.
        Click(page, 2001);  // the last box ticked stays ticked
        QCOMPARE(page::Checked(Check(page, 2001)), 1);
        Click(page, 2003);
        Select(page, 1003, 2);
        Click(page, 2010);
        Command(page, CAlarmHostZonePane::kApply);
        Command(page, CAlarmHostZonePane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        QCOMPARE(int(after.zoneOptions[6]), int(stored.zoneOptions[6]));
        // 0xA1 with bit 2 added gives 0xA5, and the upper half is still A.
        QCOMPARE(int(after.zoneOptions[7]), 0xA5);
        // The type options are kept by the entry chosen in 1003, not by zone, so the click on 2010
        // lands in typeOptions[2].
        QCOMPARE(int(after.typeOptions[2]), 0x03);
        QCOMPARE(after.sectionMask, stored.sectionMask | 0x20000u);
        for (int at : Differences(stored, after))
            QVERIFY2((at >= 4839 && at < 4987) || (at >= 5048 && at < 5052), qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
        Destroy(page);
    }

    // Each refusal shows its text and leaves the page's copy and the device's block as they were.
    void refusedInputWritesNothing_data() {
        // One row for each kind of refusal, with the text of its box. The last row's empty text is
        // not typed: the address control is cleared instead.
        QTest::addColumn<int>("pane");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("text");
        QTest::newRow("a letter in a centre number") << 4412 << 1002 << "12a4" << 302801;
        QTest::newRow("a blank in a dial number") << 4413 << 1003 << "12 4" << 302801;
        QTest::newRow("a letter in a code") << 4414 << 1002 << "12x4" << 302802;
        QTest::newRow("a letter in a user password") << 4414 << 1004 << "1-34" << 302802;
        QTest::newRow("a port past 65535") << 4415 << 1005 << "70000" << 302804;
        QTest::newRow("a port that is no number") << 4415 << 1009 << "80a" << 302804;
        QTest::newRow("a blank address") << 4415 << 1004 << "" << 302803;
    }
    void refusedInputWritesNothing() {
        QFETCH(int, pane);
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(int, text);
        // The panes are handled through their common base, since the test needs only OnApply and
        // the block's bytes from them.
        CParamPage* page = nullptr;
        switch (pane) {
        case 4412: page = MakeLoaded<CAlarmHostCenterPane>(pane); break;
        case 4413: page = MakeLoaded<CAlarmHostDialPane>(pane); break;
        case 4414: page = MakeLoaded<CAlarmHostUserPwdPane>(pane); break;
        default: page = MakeLoaded<CAlarmHostGSMPane>(pane); break;
        }
        QVERIFY(page);
        // Copied before anything is typed, so the comparison at the end covers the typing as well
        // as the refused Apply.
        const std::vector<uint8_t> copy(page->GetBlockBytes(), page->GetBlockBytes() + page->GetBlockSize());
        if (pane == 4415 && edit == CAlarmHostGSMPane::kServer1)
            static_cast<CIPAddressCtrl*>(CWnd::FromHandlePermanent(Item(page, UINT(edit))))->ClearAddress();
        else
            SetText(page, UINT(edit), typed);
        // OnApply is called directly because its result matters here: false means that the input
        // was refused. Nothing is saved, so the device needs no restoring.
        QVERIFY(!page->OnApply());
        QCOMPARE(QStringList(g_boxes.begin(), g_boxes.end()), QStringList{Lang(text)});
        QVERIFY(std::equal(copy.begin(), copy.end(), page->GetBlockBytes()));
        Destroy(page);
    }

    // --- The siren -----------------------------------------------------------------------------

    void theSirenReportsTheDevicesResult_data() {
        // The body is a four-byte number, low byte first. -1 means failure, while 0 and 5 both
        // count as done. An empty body brings no box, and a command that fails is reported as a
        // failure even if its body says 0.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("text");
        QTest::newRow("-1: failed") << QByteArray("\xFF\xFF\xFF\xFF", 4) << false << kTextSaveFailed;
        QTest::newRow("0: done") << QByteArray("\x00\x00\x00\x00", 4) << false << kTextSaveSucceeded;
        QTest::newRow("5: done") << QByteArray("\x05\x00\x00\x00", 4) << false << kTextSaveSucceeded;
        QTest::newRow("an empty body: nothing") << QByteArray() << false << 0;
        QTest::newRow("the command failed") << QByteArray("\x00\x00\x00\x00", 4) << true << kTextSaveFailed;
    }
    void theSirenReportsTheDevicesResult() {
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        QFETCH(int, text);
        std::string error;
        QVERIFY(pembrook::SetCommandReply(Id(kFour), ExtCommand::SirenGet,
                                          std::vector<uint8_t>(body.begin(), body.end()), &error));
        pembrook::ClearCallLog();
        // No tab opens the pane: the registry makes it.
        auto* page = dynamic_cast<CAlarmHostSirenPane*>(CreateRegisteredView(host_->m_hWnd, 4417));
        QVERIFY(page);
        QCOMPARE(CallsNamed("IPNC_GetDevParam"), 0);  // nothing is read on creation
        // Set once the page exists and just before the press, so the siren command is the request
        // that fails.
        if (fails) pembrook::FailNextAnswer(-1);
        Command(page, CAlarmHostSirenPane::kSirenCommand);
        // The request is compared whole, with its length, so bytes added at its end would fail the
        // test too.
        const std::vector<uint8_t> frame = pembrook::LastRequestRecord("IPNC_ExtGetDevParam");
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame.data()), int(frame.size())),
                 QByteArray("\x55\xAA\x00\x00\x00\x00\xFC\x7F", 8));
        if (text) {
            // The box appears only when the answer has come in, so the test waits for it, for ten
            // seconds at the most.
            QTRY_COMPARE_WITH_TIMEOUT(int(g_boxes.size()), 1, 10000);
            QCOMPARE(g_boxes[0], Lang(text));
        } else {
            // No box is expected here, so there is nothing to wait for. The answer has to be
            // delivered first, or an empty list would prove nothing.
            QVERIFY(AnswersDelivered());
            QVERIFY(g_boxes.empty());
        }
        Destroy(page);
    }

    void theSirenUntouchedAnswersZeroTwiceForTwoPresses() {
        std::string error;
        // The reply is set for command 0x1 only, so the siren command meets a device that has
        // replies but none of its own. It is then answered as done.
        QVERIFY(pembrook::SetCommandReply(Id(kSixtyFour), 0x1, {}, &error));  // another command only
        UseDevice(kSixtyFour);
        auto* page = dynamic_cast<CAlarmHostSirenPane*>(CreateRegisteredView(host_->m_hWnd, 4417));
        QVERIFY(page);
        // The second press does not wait for the answer to the first. Both are sent, and each
        // brings its own box.
        QVERIFY(page->OnSirenCommand());
        QVERIFY(page->OnSirenCommand());
        QTRY_COMPARE_WITH_TIMEOUT(int(g_boxes.size()), 2, 10000);
        QCOMPARE(g_boxes, (std::vector<QString>{Lang(kTextSaveSucceeded), Lang(kTextSaveSucceeded)}));
        Destroy(page);
    }

    // --- Schedules -------------------------------------------------------------------------------

    void aWholeDayShowsAsItsHoursAndMinutes() {
        auto before = BlockAs<DetectionBlock>(kFour, ParamType::MotionDetection);
        auto stored = before;
        TimeSegmentDay& day = stored.channels[0].days[0];
        day.start[0] = 0;
        // Times are kept in minutes, so the last minute of the day is 23 * 60 + 59 = 1439, and no
        // seconds are stored.
        day.end[0] = 23 * 60 + 59;
        day.enableMask = 0x01;
        Store(kFour, ParamType::MotionDetection, stored);
        auto* page = MakeLoaded<CDevArmDetectionPane>(4441);
        QVERIFY(page);
        // The edits run in groups of four, one for each row: start hours from 1020, end hours from
        // 1024, start minutes from 1028, end minutes from 1032, start seconds from 1036 and end
        // seconds from 1040. The tick boxes start at 1050. Row 1 is thus 1021, 1025, 1029 and
        // 1033.
        QCOMPARE(TextOf(page, 1020), QString("00"));
        QCOMPARE(TextOf(page, 1028), QString("00"));
        QCOMPARE(TextOf(page, 1036), QString("00"));
        QCOMPARE(TextOf(page, 1024), QString("23"));
        QCOMPARE(TextOf(page, 1032), QString("59"));
        QCOMPARE(TextOf(page, 1040), QString("00"));
        QCOMPARE(page::Checked(Check(page, 1050)), 1);
        Store(kFour, ParamType::MotionDetection, before);
        Destroy(page);
    }

    void timeEditsAreCorrectedWhenLeft_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("hours 24") << 1021 << "24" << "23";
        QTest::newRow("minutes 75") << 1029 << "75" << "59";
        QTest::newRow("seconds 30 stay") << 1037 << "30" << "30";
        // Hours and minutes that are too large go to their highest value, but seconds that are too
        // large go back to 00.
        QTest::newRow("seconds 60") << 1041 << "60" << "00";
        QTest::newRow("not a number stays") << 1022 << "ab" << "ab";
    }
    void timeEditsAreCorrectedWhenLeft() {
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        auto* page = MakeLoaded<CDevArmDetectionPane>(4441);
        QVERIFY(page);
        // The correction hangs on the focus notice, so setting the text alone would leave 24
        // standing.
        TypeAndLeave(page, UINT(edit), typed);
        QCOMPARE(TextOf(page, UINT(edit)), left);
        Destroy(page);
    }

    // Channel c, day d of the selectors; -1: the last entry ("all").
    void detectionAppliesToTheChosenChannelsAndDays_data() {
        // The mask has one bit for each channel: channel index 2 gives 1 << 2 = 0x4, and all four
        // channels give 0xF. A 64-channel recorder offers 32 channels, as many as the 32-bit mask
        // can name.
        QTest::addColumn<int>("device");  // 4 or 64 channels
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("channels");  // entries of the channel selector without "all"
        QTest::addColumn<uint32_t>("mask");
        QTest::newRow("one channel, one day") << 4 << 2 << 3 << 4 << 0x4u;
        QTest::newRow("all channels, one day") << 4 << -1 << 1 << 4 << 0xFu;
        QTest::newRow("all channels, all days") << 4 << -1 << -1 << 4 << 0xFu;
        QTest::newRow("64 channels offer 32") << 64 << -1 << -1 << 32 << 0xFFFFFFFFu;
    }
    void detectionAppliesToTheChosenChannelsAndDays() {
        QFETCH(int, device);
        QFETCH(int, channel);
        QFETCH(int, day);
        QFETCH(int, channels);
        QFETCH(uint32_t, mask);
        const Device& d = device == 4 ? kFour : kSixtyFour;
        UseDevice(d);
        const auto before = BlockAs<DetectionBlock>(d, ParamType::MotionDetection);
        auto* page = MakeLoaded<CDevArmDetectionPane>(4441);
        QVERIFY(page);
        // The extra entry is "all". It comes last, so its index equals the number of channels,
        // which is what the selection below uses.
        QCOMPARE(EntryCount(page, 1001), channels + 1);
        if (channel >= 0) Select(page, 1001, channel);
        else Select(page, 1001, channels);
        Select(page, 1011, day >= 0 ? day : 7);
        // Row 1 on from 07:05 to 21:30, the rest off; level item "7" and option 1010 on.
        for (int row = 0; row < 4; ++row) Tick(page, 1050 + row, row == 1);
        SetText(page, 1021, "07");
        SetText(page, 1029, "05");
        SetText(page, 1025, "21");
        SetText(page, 1033, "30");
        Select(page, 1005, 7);
        Tick(page, 1010, true);
        Command(page, CDevArmDetectionPane::kApply);
        Command(page, CDevArmDetectionPane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<DetectionBlock>(d, ParamType::MotionDetection);
        // Bits already set in the block stay set, so the expected value is the old mask with the
        // new bits added.
        QCOMPARE(after.changedChannels, before.changedChannels | mask);
        for (int c = 0; c < DetectionBlock::kChannels; ++c) {
            // The block has more records than the mask has bits. The test for c < 32 comes first
            // because shifting a 32-bit value by 32 or more is undefined.
            const bool target = c < 32 && ((mask >> c) & 1);
            const DetectionChannelRecord& r = after.channels[c];
            if (!target) {
                // A channel that was not chosen must keep its record byte for byte, including
                // fields the pane does not show.
                QVERIFY2(std::memcmp(&r, &before.channels[c], sizeof r) == 0, qPrintable(QString("channel %1").arg(c)));
                continue;
            }
            // Levels are stored counting from 1, so entry 7 of the list is kept as 8.
            QCOMPARE(int(r.level), 8);
            QCOMPARE(r.optionFlags & 0x4u, 0x4u);
            for (int k = 0; k < 8; ++k) {
                // A record holds eight days, and "all" writes each of them, including the one at
                // index 7. The selector cannot pick that one alone, as its entry 7 means "all".
                const bool written = day < 0 || k == day;
                const TimeSegmentDay& t = r.days[k];
                if (!written) {
                    QVERIFY(std::memcmp(&t, &before.channels[c].days[k], sizeof t) == 0);
                    continue;
                }
                // Bit 1 stands for row 1. Only the lower four bits belong to the rows, so the
                // upper ones are left out of the comparison.
                QCOMPARE(int(t.enableMask & 0x0F), 0x02);
                // 07:05 is 7 * 60 + 5 = 425 and 21:30 is 1290.
                QCOMPARE(int(t.start[1]), 7 * 60 + 5);
                QCOMPARE(int(t.end[1]), 21 * 60 + 30);
                QCOMPARE(int(t.start[0]), 0);  // a disabled row is 0 to 0
                QCOMPARE(int(t.end[0]), 0);
            }
        }
        QVERIFY(std::memcmp(after.reserved0, before.reserved0, sizeof after.reserved0) == 0);
        Store(d, ParamType::MotionDetection, before);
        Destroy(page);
    }

    void detectionWithoutALevelWritesNothing() {
        auto before = BlockAs<DetectionBlock>(kFour, ParamType::MotionDetection);
        auto stored = before;
        // Index 8 would be needed to show a 9, and the list does not have it, so nothing is
        // selected and Apply has no level to write.
        stored.channels[0].level = 9;  // shows no level
        Store(kFour, ParamType::MotionDetection, stored);
        auto* page = MakeLoaded<CDevArmDetectionPane>(4441);
        QVERIFY(page);
        QCOMPARE(Selection(page, 1005), -1);
        // With all channels chosen, an Apply that checked the level too late could already have
        // changed some records. The whole block is compared below for that reason.
        Select(page, 1001, 4);  // all channels
        QVERIFY(!page->OnApply());
        QCOMPARE(QStringList(g_boxes.begin(), g_boxes.end()), QStringList{Lang(302806)});
        QVERIFY(std::memcmp(&page->Block(), &stored, sizeof stored) == 0);
        Store(kFour, ParamType::MotionDetection, before);
        Destroy(page);
    }

    void videoLossSavesItsRecordFields_data() {
        // The number is kept in one byte, so 255 is the largest accepted. A larger one is refused
        // with a box and not cut, unlike the ranges of the system pane.
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("refused");
        QTest::newRow("5") << "5" << false;
        QTest::newRow("255") << "255" << false;
        QTest::newRow("300 is refused") << "300" << true;
        QTest::newRow("letters are refused") << "1x" << true;
    }
    void videoLossSavesItsRecordFields() {
        QFETCH(QString, number);
        QFETCH(bool, refused);
        const auto before = BlockAs<VideoLossBlock>(kFour, ParamType::VideoLoss);
        auto* page = MakeLoaded<CDevArmVideoLossPane>(4442);
        QVERIFY(page);
        QCOMPARE(TextOf(page, 1010), QString("10"));
        Select(page, 1001, 1);
        SetText(page, 1010, number);
        Tick(page, 1009, true);
        Select(page, 1002, 1);
        // Taken after the controls are set and before Apply, so a difference can come only from
        // the refused Apply.
        const VideoLossBlock copy = page->Block();
        QCOMPARE(page->OnApply(), !refused);
        if (refused) {
            QCOMPARE(QStringList(g_boxes.begin(), g_boxes.end()), QStringList{Lang(302805)});
            QVERIFY(std::memcmp(&page->Block(), &copy, sizeof copy) == 0);
            Destroy(page);
            // Nothing was sent in this case, so the device still holds its block and there is
            // nothing to put back.
            return;
        }
        Command(page, CDevArmVideoLossPane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<VideoLossBlock>(kFour, ParamType::VideoLoss);
        QCOMPARE(int(after.channels[1].number), number.toInt());
        QCOMPARE(after.channels[1].optionFlags & 0x2u, 0x2u);
        QCOMPARE(after.channels[1].switches & 0x2, 0x2);
        QCOMPARE(after.changedChannels, before.changedChannels | 0x2u);
        // A record has 176 bytes, so channel index 1 takes 176 to 351. The 32 records end at 5632,
        // where the mask follows.
        for (int at : Differences(before, after))
            QVERIFY2((at >= 176 && at < 352) || at >= 5632, qPrintable(QString::number(at)));
        Store(kFour, ParamType::VideoLoss, before);
        Destroy(page);
    }

    void theDiskPaneWritesTheShownKind() {
        auto before = BlockAs<DiskAlarmBlock>(kFour, ParamType::DiskAlarm);
        auto stored = before;
        // A value other than 0 shows as ticked, and Apply writes a ticked box as 1. The 3
        // therefore becomes 1 without anyone touching the box.
        stored.entries[0].on = 3;
        stored.entries[0].optionFlags = 0xFF52;  // bits 1, 4, 6, 8-15 survive
        Store(kFour, ParamType::DiskAlarm, stored);
        auto* page = MakeLoaded<CDevArmHddAbnormalPane>(4443);
        QVERIFY(page);
        QVERIFY(!Check(page, 1008)->IsVisible());
        QCOMPARE(page::Checked(Check(page, 1004)), 1);
        // Box 1008 belongs to the second kind only. Going there and back shows that it is hidden
        // again, and leaves the first kind chosen for the save.
        Select(page, 1011, 1);
        QVERIFY(Check(page, 1008)->IsVisible());
        Select(page, 1011, 0);
        QVERIFY(!Check(page, 1008)->IsVisible());
        Tick(page, 1001, true);
        Command(page, CDevArmHddAbnormalPane::kApply);
        Command(page, CDevArmHddAbnormalPane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<DiskAlarmBlock>(kFour, ParamType::DiskAlarm);
        QCOMPARE(int(after.entries[0].on), 1);
        // Ticking 1001 sets bit 0 and leaves the rest: 0xFF52 becomes 0xFF53.
        QCOMPARE(int(after.entries[0].optionFlags), 0xFF53);
        QCOMPARE(after.changedEntries, stored.changedEntries | 0x1u);
        // The first entry lies below offset 12 and the mask starts at 96, so a change between them
        // would belong to a kind that was not shown.
        for (int at : Differences(stored, after)) QVERIFY2(at < 12 || at >= 96, qPrintable(QString::number(at)));
        Store(kFour, ParamType::DiskAlarm, before);
        Destroy(page);
    }

    void theTimerPaneWritesTheChosenDays_data() {
        // Days 0 to 6 set their own bit, so day 5 gives 1 << 5 = 0x20. Entry 7 sets all eight
        // bits.
        QTest::addColumn<int>("day");  // selector entry; 7 all days
        QTest::addColumn<bool>("clear");
        QTest::addColumn<uint32_t>("mask");
        QTest::newRow("day 2") << 2 << false << 0x4u;
        QTest::newRow("every day") << 7 << false << 0xFFu;
        QTest::newRow("cleared, day 5") << 5 << true << 0x20u;
    }
    void theTimerPaneWritesTheChosenDays() {
        QFETCH(int, day);
        QFETCH(bool, clear);
        QFETCH(uint32_t, mask);
        auto before = BlockAs<ArmScheduleBlock>(kFour, ParamType::TimerArming);
        auto stored = before;
        // The unusual values go into day 7, because that is the entry the pane shows when it
        // opens.
        stored.days[7][0].enable = 2;  // shows ticked, written back as 1
        stored.days[7][0].options = 0xF1;
        Store(kFour, ParamType::TimerArming, stored);
        auto* page = MakeLoaded<CTimerArmPane>(4421);
        QVERIFY(page);
        QCOMPARE(Selection(page, 1001), 7);
        QCOMPARE(page::Checked(Check(page, 1028)), 1);
        Select(page, 1001, day);
        Tick(page, 1028, true);
        // Segment 0 has its start in 1004 and 1012 and its end in 1008 and 1016, each pair being
        // hours and minutes.
        SetText(page, 1004, "06");
        SetText(page, 1012, "30");
        SetText(page, 1008, "22");
        SetText(page, 1016, "15");
        Tick(page, 1032, false);  // only option 1 of segment 0
        Tick(page, 1033, true);
        // Clear comes after the values have been filled in and before Apply. It empties what is
        // shown, and the chosen day is then written as zeros and still marked as changed.
        if (clear) Command(page, CTimerArmPane::kClear);
        Command(page, CTimerArmPane::kApply);
        Command(page, CTimerArmPane::kSave);
        QVERIFY(SavedWithSuccess());
        const auto after = BlockAs<ArmScheduleBlock>(kFour, ParamType::TimerArming);
        QCOMPARE(after.changedDays, stored.changedDays | mask);
        for (int d = 0; d < 8; ++d) {
            if (!((mask >> d) & 1)) {
                QVERIFY(std::memcmp(after.days[d], stored.days[d], sizeof after.days[d]) == 0);
                continue;
            }
            const ArmSegment& s = after.days[d][0];
            QCOMPARE(int(s.enable), clear ? 0 : 1);
            // 06:30 is stored as 390 and 22:15 as 1335.
            QCOMPARE(int(s.start), clear ? 0 : 6 * 60 + 30);
            QCOMPARE(int(s.end), clear ? 0 : 22 * 60 + 15);
            QCOMPARE(int(s.options & 0x0F), clear ? 0 : 0x02);
            // The upper four option bits have no box, so each day keeps its own, even when one set
            // of values is written to every day or the day is cleared.
            QCOMPARE(int(s.options & 0xF0), int(stored.days[d][0].options & 0xF0));
            QCOMPARE(int(after.days[d][1].enable), 0);
        }
        Store(kFour, ParamType::TimerArming, before);
        Destroy(page);
    }
};

// Supplies main and the application object that the widgets need. The .moc file is included after
// it because a class with Q_OBJECT defined in a source file needs its generated code in that same
// file.
QTEST_MAIN(NorrimSecurityTest)
#include "NorrimSecurityTest.moc"
