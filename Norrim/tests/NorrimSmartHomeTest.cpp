// The smart-home windows through the real Ostrel over the simulated platform: the requests as the
// device receives them, the area list, the switch dialog's gangs and controls, and the renaming of
// a switch, judged on what the device keeps and shows when the dialog opens again.
#include "security/CAutoTimeDlg.h"
#include "security/CSmartHomeAreaPane.h"
#include "security/CSmartHomeSetDlg.h"
#include "security/CSwitchTitle_Dlg.h"
#include "security/CSwitch_Dlg.h"
#include "security/SmartHomeRequests.h"

#include "framework/CNorrimApp.h"
#include "framework/CTabViewWnd.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUITitleBar.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/MessageBox.h"

#include "PageTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <typeinfo>

using namespace pagetest;

namespace {

// Switch 1 has three gangs (the third without a name), switch 2 five, switch 3 nine.
const std::string kWorld = SmallWorld(R"([
  { "id": "SMH0001", "name": "智能家居", "type": "0x5C000000", "area": 1, "smartHome": {
    "areas": [ { "number": 1, "type": 3, "name": "abc" }, { "number": 2, "type": 10 } ],
    "switches": [
      { "number": 1, "area": 1, "name": "客厅开关", "gangs": [ { "name": "吊灯", "on": true }, { "name": "筒灯" }, {} ] },
      { "number": 2, "area": 1, "name": "卧室开关", "openDelay": 30, "autoClose": true,
        "gangs": [ { "name": "g1" }, { "name": "g2" }, { "name": "g3" }, { "name": "g4" }, { "name": "g5" } ] },
      { "number": 3, "area": 2, "name": "九路开关",
        "gangs": [ {"name": "n1"}, {"name": "n2"}, {"name": "n3"}, {"name": "n4"}, {"name": "n5"}, {"name": "n6"},
                   {"name": "n7"}, {"name": "n8"}, {"name": "n9"} ] } ] } }
])");

// The id and type match the SMH0001 entry in kWorld, so selecting this device makes the windows
// talk to the three switches and two areas above.
constexpr Device kSmartHome{L"SMH0001", 0x5C000000};

// Filters the simulated device's request log by command name and returns copies in the order
// received. init() clears the log, so a count covers one data row. Automatic closing and renaming
// both travel as EditDev and are counted together.
std::vector<pembrook::AlarmHostRequest> Requests(const std::string& command) {
    std::vector<pembrook::AlarmHostRequest> out;
    for (const auto& r : pembrook::AlarmHostRequests())
        if (r.command == command) out.push_back(r);
    return out;
}

// What an open switch dialog shows.
struct SwitchView {
    QStringList rows;
    QStringList captions;  // of the visible gangs, in order
    // GetOn() of the visible gangs. captions, on and places grow together, so one index means the
    // same gang in all three.
    QList<int> on;
    // In client coordinates of the dialog, like listPlace, so the two can be compared directly.
    QList<QRect> places;
    QRect listPlace;
    int autoClose = 0;
};

// Takes a copy of everything the checks need, because the controls are gone once the dialog
// closes. Hidden gangs are left out, so index k equals gang k only as long as the visible gangs
// run from 0 without a hole, as they do for the switches in kWorld.
SwitchView Look(CSwitch_Dlg& d) {
    SwitchView v;
    for (int i = 0; i < d.DeviceList().GetCount(); ++i) {
        CString t;
        d.DeviceList().GetText(i, t);
        v.rows << Wide(t);
    }
    for (int k = 0; k < CSwitch_Dlg::kGangs; ++k) {
        CSkinButton& g = d.Gang(k);
        // Reads the button's own style bit. IsWindowVisible would also depend on the parent
        // windows being visible.
        if (!(DWORD(::GetWindowLong(g.m_hWnd, GWL_STYLE)) & WS_VISIBLE)) continue;
        v.captions << Text(g.m_hWnd);
        v.on << g.GetOn();
        CRect r;
        g.GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates; converting them makes the result
        // independent of where the dialog stands.
        d.ScreenToClient(&r);
        v.places << QRect(r.left, r.top, r.Width(), r.Height());
    }
    CRect l;
    d.DeviceList().GetWindowRect(&l);
    d.ScreenToClient(&l);
    v.listPlace = QRect(l.left, l.top, l.Width(), l.Height());
    v.autoClose = int(d.AutoCheck().SendMessage(BM_GETCHECK));
    return v;
}

// SetCurSel changes the selection without notifying the parent, so the LBN_SELCHANGE that a user's
// choice would cause is sent by hand. SendMessage returns after the handler has run, so the caller
// can look at the gangs right away.
void SelectRow(CSwitch_Dlg& d, int row) {
    d.DeviceList().SetCurSel(row);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CSwitch_Dlg::kDeviceList, LBN_SELCHANGE), LPARAM(d.DeviceList().m_hWnd));
}

// Opens the switch dialog, runs f once the device list has arrived, then closes it.
void WithSwitchDialog(std::function<void(CSwitch_Dlg&)> f) {
    // DoModal blocks until the dialog closes, so the work has to be scheduled with When before it
    // starts. A failed QVERIFY or QCOMPARE inside f returns from f alone: OnCancel still runs, and
    // the test goes on after DoModal.
    CSwitch_Dlg dialog;
    // The window handle is tested first because the list cannot be asked before the dialog exists.
    // At least one row is needed: a scripted device list without rows would never meet this
    // condition.
    When([&] { return dialog.m_hWnd && dialog.DeviceList().GetCount() > 0; },
         [&] {
             f(dialog);
             dialog.OnCancel();
         });
    dialog.DoModal();
}

// Each call opens a new dialog, so after a change it shows what a fresh device list says and not
// what the earlier dialog remembered.
SwitchView LookAtRow(int row) {
    SwitchView v;
    WithSwitchDialog([&](CSwitch_Dlg& d) {
        SelectRow(d, row);
        v = Look(d);
    });
    return v;
}

}  // namespace

// host_ carries the pages for the whole run, while the simulated world is loaded again before
// every data row. Tests may therefore change switches freely, but must not rely on what another
// test left behind.
class NorrimSmartHomeTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;

    CSmartHomeAreaPane* MakeAreaPane() { return MakePage<CSmartHomeAreaPane>(host_, 1661); }
    // The three columns are the area number, its name and the text for its type.
    static QList<QStringList> Rows(CSmartHomeAreaPane* pane) {
        QList<QStringList> rows;
        for (int i = 0; i < pane->List().GetItemCount(); ++i) {
            QStringList row;
            for (int c = 0; c < 3; ++c) row << Wide(pane->List().GetItemText(i, c));
            rows << row;
        }
        return rows;
    }

private slots:
    void initTestCase() {
        UseChineseTexts();
        // Message boxes are answered with IDOK and their texts gathered in g_boxes. Without this a
        // box would stop the run and wait for a user.
        CaptureMessageBoxes(IDOK);
        QVERIFY(ParamResultNotifier::Create());
        RegisterAllViews();
        GetNorrimApp().m_strModuleFolder = CString(TARSEL_BIN_DIR "/");
        host_ = new RecordingPane(800, 600);
        QVERIFY(host_->Make());
        QCOMPARE(OSTREL_Init(), 1);
    }
    void cleanupTestCase() {
        // The pages stop before the hook goes, so a box raised while stopping still meets the
        // hook.
        StopPages(host_);
        mfc::SetMessageBoxHookForTesting(nullptr);
    }

    // Qt runs this before every test function and every data row. Loading the world again undoes
    // renames and switched gangs, and leftover scripted replies, held answers, logged requests and
    // box texts cannot leak into the next row.
    void init() {
        std::string error;
        QVERIFY2(pembrook::LoadWorldText(kWorld, "smarthome.json", &error), error.c_str());
        pembrook::ResetShaping();
        pembrook::ScriptAlarmHostReplyTexts({});
        pembrook::ClearAlarmHostRequests();
        CSwitch_Dlg::SetClockForTesting(nullptr);
        g_boxes.clear();
        UseDevice(kSmartHome);
    }

    // --- Requests -----------------------------------------------------------------------------

    void requestsAreTheDevicesText_data() {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        // A string field is written as STR, its length in bytes, a bar and the value: SMH0001 has
        // 7 bytes.
        const QByteArray p = "<Root><DevId>STR,7|SMH0001</DevId><Home>";
        const auto text = [](const std::unique_ptr<TypedXmlRequest>& r) { return QByteArray::fromStdString(r->Text()); };
        // Qt calls a _data function before init(), and the requests are built here and not in the
        // test. The device must be chosen now, or the DevId in the built texts would not be
        // SMH0001.
        UseDevice(kSmartHome);
        QTest::newRow("area list") << text(AreaListRequest())
                                   << p + "<AreaList><Total/><Offset>S32,0,1|0</Offset><Ln/><Err/></AreaList></Home></Root>";
        QTest::newRow("device list") << text(DevListRequest())
                                     << p + "<DevList><Total/><Offset>S32,0,1|0</Offset><Ln/><Err/></DevList></Home></Root>";
        // A number is written as minimum, maximum and value. For gang index 0 the status has its
        // own value as minimum, so on (1) gives S32,1,1|1 and off (2) gives S32,2,2|2. For other
        // gangs the minimum is 0, as the index 2 row shows.
        QTest::newRow("gang 1 on: minimum is the value")
            << text(CtrlDevRequest(0, 7, 1))
            << p + "<CtrlDev><Index>S32,0,0|0</Index><DevNo>S32,0,7|7</DevNo><OnOffStatus>S32,1,1|1</OnOffStatus>"
                   "<Err/></CtrlDev></Home></Root>";
        QTest::newRow("gang 1 off") << text(CtrlDevRequest(0, 7, 2))
                                    << p + "<CtrlDev><Index>S32,0,0|0</Index><DevNo>S32,0,7|7</DevNo>"
                                           "<OnOffStatus>S32,2,2|2</OnOffStatus><Err/></CtrlDev></Home></Root>";
        QTest::newRow("gang 3 off: minimum 0")
            << text(CtrlDevRequest(2, 7, 2))
            << p + "<CtrlDev><Index>S32,0,2|2</Index><DevNo>S32,0,7|7</DevNo><OnOffStatus>S32,0,2|2</OnOffStatus>"
                   "<Err/></CtrlDev></Home></Root>";
        // Uses the same EditDev command as a rename, but carries the delay and the switch for
        // closing in place of Name and the gang lines.
        QTest::newRow("automatic closing")
            << text(AutoCloseRequest(7, 1, 30, true))
            << p + "<EditDev><DevNo>S32,0,7|7</DevNo><AreaNo>S32,0,1|1</AreaNo><OpenDelay>S32,0,30|30</OpenDelay>"
                   "<AutoCloseEnable>BOL|T</AutoCloseEnable><Err/></EditDev></Home></Root>";
        // The length counts UTF-8 bytes of the plain text, before escaping: "<" is STR,1 although
        // it is written as the four characters &lt;. Ln gives the number of gang names, which
        // follow as L0, L1.
        QTest::newRow("rename: two Chinese characters are 6 bytes, < escaped")
            << text(RenameRequest(7, 1, 2, "客厅", {"<", "b2"}))
            << p + "<EditDev><DevNo>S32,0,7|7</DevNo><AreaNo>S32,0,1|1</AreaNo><Name>STR,6|\xE5\xAE\xA2\xE5\x8E\x85</Name>"
                   "<Ln>S32,0,2|2</Ln><L0><NodeName>STR,1|&lt;</NodeName></L0><L1><NodeName>STR,2|b2</NodeName></L1>"
                   "<Err/></EditDev></Home></Root>";
        // 254 bytes plus a 3-byte character make 257. A plain cut at 255 would keep one byte of
        // that character, so the whole character goes and 254 bytes remain.
        const std::string longName = std::string(254, 'x') + "客";
        QTest::newRow("rename: a name is cut to 255 bytes of whole characters")
            << text(RenameRequest(7, 1, 0, longName, {}))
            << p + "<EditDev><DevNo>S32,0,7|7</DevNo><AreaNo>S32,0,1|1</AreaNo><Name>STR,254|" +
                   QByteArray(254, 'x') + "</Name><Ln>S32,0,0|0</Ln><Err/></EditDev></Home></Root>";
    }
    void requestsAreTheDevicesText() {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built, expected);
    }

    // --- Area list ----------------------------------------------------------------------------

    void theAreaListShowsTheLatestAnswer_data() {
        QTest::addColumn<QStringList>("script");  // replies in place of the device's; empty: the device's
        QTest::addColumn<int>("shaping");         // 1: the device refuses (Err 01), 2: the exchange fails
        QTest::addColumn<QList<QStringList>>("rows");
        // Type numbers do not map to one run of text ids: types 1, 2 and 3 give 301552, 301553 and
        // 301554, but type 10 gives 302020.
        const QString t3 = Lang(301554), t10 = Lang(302020);
        // Area 2 has no name in kWorld and still gets its row, with an empty name.
        QTest::newRow("the device's areas") << QStringList() << 0
                                            << QList<QStringList>{{"1", "abc", t3}, {"2", "", t10}};
        QTest::newRow("Err 01") << QStringList() << 1 << QList<QStringList>{};
        QTest::newRow("failed") << QStringList() << 2 << QList<QStringList>{};
        // Both templates use %1, so each is filled before they are joined. In lines, the first
        // arg() fills %1 and the second %2, which are the types of the two areas.
        const QString head = "<Root><Home><AreaList><Total>S32,0,0|2</Total><Ln>S32,0,0|%1</Ln>";
        const QString lines = "<L0><AreaNo>S32,0,0|1</AreaNo><Type>S32,0,0|%1</Type><Name>STR,1|a</Name></L0>"
                              "<L1><AreaNo>S32,0,0|2</AreaNo><Type>S32,0,0|%2</Type></L1>";
        // Ln limits the rows even when more line elements are present: two lines with Ln 0 give
        // none. The row with Ln 999999999 shows the other side, where only the lines that exist
        // count.
        QTest::newRow("Ln 0") << QStringList{head.arg(0) + lines.arg(1).arg(2) + "<Err>ERR|00</Err></AreaList></Home></Root>"}
                              << 0 << QList<QStringList>{};
        // Only the form ERR|00 counts as success here; a bare 00 leaves the list empty.
        QTest::newRow("Err without bar")
            << QStringList{head.arg(2) + lines.arg(1).arg(2) + "<Err>00</Err></AreaList></Home></Root>"} << 0
            << QList<QStringList>{};
        // An unknown type does not drop the area, it only leaves the type column empty.
        QTest::newRow("types 0 and 14 have no text")
            << QStringList{head.arg(2) + lines.arg(0).arg(14) + "<Err>ERR|00</Err></AreaList></Home></Root>"} << 0
            << QList<QStringList>{{"1", "a", ""}, {"2", "", ""}};
        QTest::newRow("Ln larger than the lines")
            << QStringList{head.arg(999999999) + lines.arg(1).arg(2) + "<Err>ERR|00</Err></AreaList></Home></Root>"} << 0
            << QList<QStringList>{{"1", "a", Lang(301552)}, {"2", "", Lang(301553)}};
        // Short replies that name far lines: one row per line element, however far its number.
        QTest::newRow("Ln 2000000000, one line 1999999999")
            << QStringList{"<Root><Home><AreaList><Ln>S32,0,0|2000000000</Ln><L1999999999><Name>STR,1|x</Name>"
                           "</L1999999999><Err>ERR|00</Err></AreaList></Home></Root>"}
            << 0 << QList<QStringList>{{"1", "", ""}};
        // The largest signed 64-bit number, so adding one to it would overflow. The line still
        // makes one row, numbered 1 although it has no AreaNo, and its Type 1 is not shown,
        // whereas the same type in line L0 above gives a text.
        QTest::newRow("a line number past any integer")
            << QStringList{"<Root><Home><AreaList><Ln>S32,0,0|9223372036854775807</Ln><L9223372036854775807>"
                           "<Type>S32,0,0|1</Type></L9223372036854775807><Err>ERR|00</Err></AreaList></Home></Root>"}
            << 0 << QList<QStringList>{{"1", "", ""}};
        // The reply succeeds but answers DevList, so its one line must not become an area.
        QTest::newRow("another command") << QStringList{"<Root><Home><DevList><Ln>S32,0,0|1</Ln><Err>ERR|00</Err>"
                                                        "</DevList></Home></Root>"}
                                         << 0 << QList<QStringList>{};
    }
    void theAreaListShowsTheLatestAnswer() {
        QFETCH(QStringList, script);
        QFETCH(int, shaping);
        QFETCH(QList<QStringList>, rows);
        std::vector<std::string> texts;
        for (const QString& s : script) texts.push_back(s.toStdString());
        pembrook::ScriptAlarmHostReplyTexts(texts);
        // The shaping must be in place before Refresh() sends the request. Making the pane sends
        // nothing: the next test counts exactly two requests for two refreshes.
        if (shaping == 1) pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Error01);
        if (shaping == 2) pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::NoReply);
        auto* pane = MakeAreaPane();
        QVERIFY(pane);
        pane->Refresh();
        // The answer arrives later through the event loop. Waiting ends after a refusal or a
        // failed exchange too, so all rows can share this wait.
        QTRY_VERIFY_WITH_TIMEOUT(!pane->IsWaiting(), 10000);
        QCOMPARE(Rows(pane), rows);
        Destroy(pane);
    }

    void anEarlierAnswerDoesNotAddRows() {
        // The first answer comes after the second: one answer alone fills the list.
        pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
        auto* pane = MakeAreaPane();
        QVERIFY(pane);
        pane->Refresh();
        // The second refresh waits until the first answer is really held; otherwise it would not
        // be certain which of the two answers comes last.
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::HeldAnswers(), 1, 10000);
        pane->Refresh();
        QVERIFY(AnswersDelivered());
        // The second answer is in, but the pane goes on waiting while the first is outstanding.
        QVERIFY(pane->IsWaiting());
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!pane->IsWaiting(), 10000);
        QCOMPARE(Requests("AreaList").size(), size_t(2));
        // Two answers with two areas each must leave two rows, not four.
        QCOMPARE(Rows(pane).size(), 2);
        Destroy(pane);
    }

    void theSmartHomeDialogListsTheAreas() {
        CSmartHomeSetDlg dialog;
        QList<QStringList> rows;
        // OpenPane() gives null until the tabs have made their page. An idle pane may simply not
        // have asked yet, so rows are required as well.
        When([&] {
            return dialog.m_hWnd && OpenPane(dialog) && !OpenPane(dialog)->IsWaiting() &&
                   OpenPane(dialog)->List().GetItemCount() > 0;
        },
             [&] {
                 // Copied out while the dialog is open, since the pane does not outlive it.
                 rows = Rows(OpenPane(dialog));
                 QCOMPARE(Wide(dialog.GetTitleBar()->GetText()), Lang(302536));
                 dialog.OnCancel();
             });
        dialog.DoModal();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], (QStringList{"1", "abc", Lang(301554)}));
    }

    // --- Switch dialog ------------------------------------------------------------------------

    void theGangsOfASwitchAreShown_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("captions");
        // A gang without a name is captioned with its number counted from 1, so the third gang
        // shows "3".
        QTest::newRow("Sn 3: one line") << 0 << QStringList{"吊灯", "筒灯", "3"};
        QTest::newRow("Sn 5: two lines") << 1 << QStringList{"g1", "g2", "g3", "g4", "g5"};
        // The switch has nine gangs but the dialog has buttons for eight, so n9 is left out.
        QTest::newRow("Sn 9: eight shown") << 2 << QStringList{"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8"};
    }
    void theGangsOfASwitchAreShown() {
        QFETCH(int, row);
        QFETCH(QStringList, captions);
        const SwitchView v = LookAtRow(row);
        QCOMPARE(v.rows, (QStringList{"客厅开关", "卧室开关", "九路开关"}));
        QCOMPARE(v.captions, captions);
        const QRect& list = v.listPlace;
        const int h = v.places[0].height(), w = v.places[0].width();
        for (int j = 0; j < v.places.size(); ++j) {
            // Four columns: the first starts 67 to the right of the list, and each next one a
            // button width plus 10 further. Gang j = 5 is in column 1, at the list's right edge +
            // 67 + w + 10.
            QCOMPARE(v.places[j].left(), list.left() + list.width() + 67 + (j % 4) * (w + 10));
            // Up to four gangs stand in one line, centred on the height of the list. With more,
            // gangs 0 to 3 align with the list's top and the rest with its bottom, so g5 (j = 4)
            // starts the lower line in column 0.
            if (captions.size() <= 4)
                QCOMPARE(v.places[j].top(), list.top() + (list.height() - h) / 2);
            else
                QCOMPARE(v.places[j].top(), j <= 3 ? list.top() : list.top() + list.height() - h);
        }
        if (row == 0) QCOMPARE(v.on, (QList<int>{1, 0, 0}));
        if (row == 1) QCOMPARE(v.autoClose, 1);
    }

    void aClickedRowShowsItsGangs() {
        SwitchView v;
        WithSwitchDialog([&](CSwitch_Dlg& d) {
            // The handle's widget may be the list itself or a frame around it, so both are tried.
            // The click goes to the viewport, which takes an item view's mouse events and whose
            // coordinates visualItemRect uses. Unlike SelectRow, nothing is notified by hand: the
            // click itself must bring up the gangs.
            QWidget* host = ::WidgetFromHandle(d.DeviceList().m_hWnd);
            auto* list = qobject_cast<QListWidget*>(host);
            if (!list && host) list = host->findChild<QListWidget*>();
            QVERIFY(list);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            v = Look(d);
        });
        QCOMPARE(v.captions, (QStringList{"g1", "g2", "g3", "g4", "g5"}));
    }

    void aGangControlIsCheckedByItsAnswer_data() {
        QTest::addColumn<int>("shaping");  // 0: carried out, 1: refused, 2: failed
        // onAfter is the state in the dialog that sent the control, onReopened the one a new
        // dialog gets from the device.
        QTest::addColumn<int>("onAfter");
        QTest::addColumn<int>("onReopened");
        QTest::newRow("carried out") << 0 << 1 << 1;
        QTest::newRow("refused") << 1 << 0 << 0;
        QTest::newRow("failed") << 2 << 0 << 0;
    }
    void aGangControlIsCheckedByItsAnswer() {
        QFETCH(int, shaping);
        QFETCH(int, onAfter);
        QFETCH(int, onReopened);
        int on = -1;
        bool busy = true;
        int onAfterReselect = -1;
        WithSwitchDialog([&](CSwitch_Dlg& d) {
            if (shaping == 1) pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Error01);
            if (shaping == 2) pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::NoReply);
            // Presses the second gang of switch 1, which is off in kWorld, so the press asks for
            // on.
            Command(&d, CSwitch_Dlg::kFirstGang + 1);
            QCOMPARE(d.Gang(1).GetOn(), 1);  // flipped at once
            // The button has already flipped, so the answer has to arrive before it can be seen
            // whether the new state stays or is taken back.
            QVERIFY(QTest::qWaitFor([&] { return !d.IsBusy(); }, 10000));
            on = d.Gang(1).GetOn();
            busy = d.IsBusy();
            // Leaving the row and coming back fills the buttons anew, so the result must have been
            // kept for the switch and not only on the button.
            SelectRow(d, 1);
            SelectRow(d, 0);
            onAfterReselect = d.Gang(1).GetOn();
        });
        QCOMPARE(on, onAfter);
        QCOMPARE(onAfterReselect, onAfter);
        QVERIFY(!busy);
        // A refusal and a failed exchange show the same single box; success shows none.
        QCOMPARE(g_boxes, shaping ? std::vector<QString>{QString::fromWCharArray(CSwitch_Dlg::kControlFailed)} : std::vector<QString>{});
        const auto sent = Requests("CtrlDev");
        QCOMPARE(sent.size(), size_t(1));
        // The index counts from 0, so 1 is the second gang. As it is not gang 0, the minimum of
        // the status is 0 although the value is 1.
        QVERIFY(sent[0].text.find("<Index>S32,0,1|1</Index><DevNo>S32,0,1|1</DevNo><OnOffStatus>S32,0,1|1</OnOffStatus>") !=
                std::string::npos);
        QCOMPARE(LookAtRow(0).on[1], onReopened);
    }

    // A control without an answer blocks further presses for 500 seconds: at 499 the second press
    // is dropped, at 500 it is sent. A clock that went back 10 seconds must not count as time
    // passed.
    void aSecondPressWaitsForTheAnswer_data() {
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<int>("sent");
        QTest::newRow("at once") << 0 << 1;
        QTest::newRow("499 s later") << 499 << 1;
        QTest::newRow("500 s later") << 500 << 2;
        QTest::newRow("clock set back") << -10 << 1;
    }
    void aSecondPressWaitsForTheAnswer() {
        QFETCH(int, secondsLater);
        QFETCH(int, sent);
        int64_t now = 1000000;
        // The dialog reads the local variable through the reference, so adding to now moves its
        // time without any real waiting.
        CSwitch_Dlg::SetClockForTesting([&now] { return now; });
        WithSwitchDialog([&](CSwitch_Dlg& d) {
            // Holding the first answer keeps the first control outstanding while the second button
            // is pressed.
            pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
            Command(&d, CSwitch_Dlg::kFirstGang);
            QVERIFY(QTest::qWaitFor([] { return pembrook::HeldAnswers() == 1; }, 10000));
            now += secondsLater;
            // A different gang is pressed on purpose: the wait holds for the whole dialog, not for
            // one button.
            Command(&d, CSwitch_Dlg::kFirstGang + 2);
            // Lets a second request, if one was sent, run its course before the held answer is
            // released.
            QVERIFY(AnswersDelivered());
            pembrook::ReleaseHeldAnswers();
            QVERIFY(QTest::qWaitFor([&] { return !d.IsBusy(); }, 10000));
            QVERIFY(AnswersDelivered());
        });
        // The clock refers to a local variable, so it must go before the function returns. It
        // comes ahead of the QCOMPARE, which returns early when it fails.
        CSwitch_Dlg::SetClockForTesting(nullptr);
        QCOMPARE(int(Requests("CtrlDev").size()), sent);
    }

    // L1 has DevType 1 and stops the reading, so L2 is not shown although its type is 0 again. The
    // line before it stays even though the reply ends with ERR|01. Switch a has no gang name, so
    // its one button shows "1".
    void aLineOfAnotherTypeEndsTheList() {
        const std::string reply =
            "<Root><Home><DevList><Ln>S32,0,0|3</Ln>"
            "<L0><Name>STR,1|a</Name><DevNo>S32,0,0|1</DevNo><DevType>S32,0,0|0</DevType><Sn>S32,0,0|1</Sn></L0>"
            "<L1><Name>STR,1|b</Name><DevNo>S32,0,0|2</DevNo><DevType>S32,0,0|1</DevType><Sn>S32,0,0|1</Sn></L1>"
            "<L2><Name>STR,1|c</Name><DevNo>S32,0,0|3</DevNo><DevType>S32,0,0|0</DevType><Sn>S32,0,0|1</Sn></L2>"
            "<Err>ERR|01</Err></DevList></Home></Root>";
        pembrook::ScriptAlarmHostReplyTexts({reply});
        const SwitchView v = LookAtRow(0);
        QCOMPARE(v.rows, QStringList{"a"});
        QCOMPARE(v.captions, QStringList{"1"});
    }

    // A negative delay is sent as 0, and spaces around the number are ignored.
    void theAutomaticClosingSendsTheDelay_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("-5 becomes 0") << "-5" << "<OpenDelay>S32,0,0|0</OpenDelay><AutoCloseEnable>BOL|T";
        QTest::newRow("12") << " 12 " << "<OpenDelay>S32,0,12|12</OpenDelay><AutoCloseEnable>BOL|T";
    }
    void theAutomaticClosingSendsTheDelay() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        WithSwitchDialog([&](CSwitch_Dlg& d) {
            // Scheduled before the command is sent, because the delay dialog is modal and the
            // command does not return until it closes.
            When([] { return OpenDialog<CAutoTimeDlg>() != nullptr; },
                 [&] {
                     CAutoTimeDlg* t = OpenDialog<CAutoTimeDlg>();
                     SetText(t, CAutoTimeDlg::kDelayEdit, "x1");
                     Command(t, IDOK);  // not a number: it stays open
                     QCOMPARE(g_boxes, std::vector<QString>{QString::fromWCharArray(CAutoTimeDlg::kNotAnInteger)});
                     SetText(t, CAutoTimeDlg::kDelayEdit, typed);
                     Command(t, IDOK);
                 });
            // A command sent by hand does not toggle the check box as a click would, so the box is
            // checked first.
            d.AutoCheck().SendMessage(BM_SETCHECK, 1);
            Command(&d, CSwitch_Dlg::kAutoCheck);
            QVERIFY(QTest::qWaitFor([] { return !Requests("EditDev").empty(); }, 10000));
        });
        const auto edits = Requests("EditDev");
        // One request in all: the refused "x1" must not have sent anything.
        QCOMPARE(edits.size(), size_t(1));
        QVERIFY2(edits[0].text.find(sent.toStdString()) != std::string::npos, edits[0].text.c_str());
    }

    // --- Rename -------------------------------------------------------------------------------

    void aRenameIsKeptOnlyWhenTheDeviceTakesIt_data() {
        QTest::addColumn<int>("shaping");  // 0: taken, 1: refused, 2: failed
        QTest::newRow("taken") << 0;
        QTest::newRow("refused") << 1;
        QTest::newRow("failed") << 2;
    }
    void aRenameIsKeptOnlyWhenTheDeviceTakesIt() {
        QFETCH(int, shaping);
        QStringList rowsAfter, captionsAfter;
        QString recordName;
        bool titleShowsThreeRows = false;
        WithSwitchDialog([&](CSwitch_Dlg& d) {
            When([] { return OpenDialog<CSwitchTitle_Dlg>() != nullptr; },
                 [&] {
                     CSwitchTitle_Dlg* t = OpenDialog<CSwitchTitle_Dlg>();
                     // Switch 1 has three gangs, so one of these two controls is shown and the
                     // other hidden. The result is kept in a variable and verified once the
                     // dialogs are closed.
                     titleShowsThreeRows = ::IsWindowVisible(::GetDlgItem(t->m_hWnd, 2032)) &&
                                           !::IsWindowVisible(::GetDlgItem(t->m_hWnd, 2034));
                     // The spaces are trimmed before sending: the request below carries 6 bytes,
                     // the two characters alone.
                     SetText(t, CSwitchTitle_Dlg::kDeviceEdit, " 大厅 ");
                     SetText(t, CSwitchTitle_Dlg::kFirstRowEdit, "主灯<");
                     if (shaping == 1) pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Error01);
                     if (shaping == 2) pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::NoReply);
                     t->OnRename();
                     // Success and failure both end in a message box, so the first box is the sign
                     // that the answer has been handled.
                     const bool answered = QTest::qWaitFor([] { return !g_boxes.empty(); }, 10000);
                     // After a refusal, or when no answer came, the dialog is closed here;
                     // otherwise the rename command below would never return. The record's name is
                     // read first, to show that the refused name did not reach it.
                     if ((shaping || !answered) && OpenDialog<CSwitchTitle_Dlg>() == t) {  // a refusal leaves it open
                         recordName = QString::fromUtf8(d.Devices().First()->name);
                         t->OnCancel();
                     }
                     // Comes last because a failing QVERIFY returns at once and would skip the
                     // closing above.
                     QVERIFY(answered);
                 });
            // Returns only after the rename dialog has closed, so the look that follows sees the
            // list and the gangs as the rename left them.
            Command(&d, CSwitch_Dlg::kRenameButton);
            const SwitchView v = Look(d);
            rowsAfter = v.rows;
            captionsAfter = v.captions;
        });
        QVERIFY(titleShowsThreeRows);
        const auto edits = Requests("EditDev");
        QCOMPARE(edits.size(), size_t(1));
        // All three gangs are sent (Ln 3) although one name changed. The gang name is 7 bytes, two
        // characters of 3 and the "<", which is escaped only in the text.
        QVERIFY2(edits[0].text.find("<Name>STR,6|\xE5\xA4\xA7\xE5\x8E\x85</Name><Ln>S32,0,3|3</Ln>"
                                    "<L0><NodeName>STR,7|\xE4\xB8\xBB\xE7\x81\xAF&lt;</NodeName></L0>") != std::string::npos,
                 edits[0].text.c_str());
        // A new dialog shows which names the device kept, apart from what the first dialog
        // displayed.
        const SwitchView reopened = LookAtRow(0);
        if (shaping == 0) {
            QCOMPARE(g_boxes, std::vector<QString>{QString::fromWCharArray(CSwitchTitle_Dlg::kRenamed)});
            QCOMPARE(rowsAfter[0], QString("大厅"));
            QCOMPARE(captionsAfter, (QStringList{"主灯<", "筒灯", "3"}));
            QCOMPARE(reopened.rows[0], QString("大厅"));
            QCOMPARE(reopened.captions, (QStringList{"主灯<", "筒灯", "3"}));
            return;
        }
        QCOMPARE(g_boxes, std::vector<QString>{QString::fromWCharArray(CSwitchTitle_Dlg::kRenameFailed)});
        QCOMPARE(recordName, QString("客厅开关"));
        QCOMPARE(rowsAfter[0], QString("客厅开关"));
        QCOMPARE(captionsAfter, (QStringList{"吊灯", "筒灯", "3"}));
        QCOMPARE(reopened.rows[0], QString("客厅开关"));
    }

    void replyNamesAreCutToWholeCharacters() {
        QCOMPARE(QByteArray::fromStdString(CutUtf8(std::string(254, 'x') + "客")), QByteArray(254, 'x'));
        // 252 plus 3 bytes is exactly 255, so the last character still fits.
        QCOMPARE(CutUtf8(std::string(252, 'x') + "客"), std::string(252, 'x') + "客");
        const std::string longName = std::string(300, 'y');
        // Both the switch name and the gang name are 300 bytes long, to check that names read from
        // a reply are cut as well, in the record and on the button. For plain ASCII, 255 bytes are
        // also 255 characters.
        const std::string reply = "<Root><Home><DevList><Ln>S32,0,0|1</Ln><L0><Name>STR,300|" + longName +
                                  "</Name><DevNo>S32,0,0|1</DevNo><DevType>S32,0,0|0</DevType><Sn>S32,0,0|1</Sn>"
                                  "<S0><NodeName>STR,300|" + longName + "</NodeName></S0></L0>"
                                  "<Err>ERR|00</Err></DevList></Home></Root>";
        pembrook::ScriptAlarmHostReplyTexts({reply});
        std::string name;
        QString caption;
        WithSwitchDialog([&](CSwitch_Dlg& d) {
            name = d.Devices().First()->name;
            caption = Text(d.Gang(0).m_hWnd);
        });
        QCOMPARE(name, std::string(255, 'y'));
        QCOMPARE(caption, QString(255, 'y'));
    }

    // --- Views --------------------------------------------------------------------------------

    void theRegistryMakesTheSmartHomeViews_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("1602") << 1602 << "CSmartHomeAreaViewWnd";
        // The id with which MakeAreaPane() makes its page.
        QTest::newRow("1661") << 1661 << "CSmartHomeAreaPane";
    }
    void theRegistryMakesTheSmartHomeViews() {
        QFETCH(int, id);
        QFETCH(QString, name);
        const QString made = RegisteredViewClass(host_, id);
        QVERIFY(!made.isEmpty());
        // Only the end is compared, since a type name from the compiler may carry something in
        // front of the class name.
        QVERIFY(made.endsWith(name));
    }

private:
    // The pane sits two levels down: the dialog's current view is a tab window, and that window's
    // current view is the pane. Gives null while either is absent or of another class, so it can
    // be polled while the dialog is still opening.
    static CSmartHomeAreaPane* OpenPane(CSmartHomeSetDlg& dialog) {
        CViewBaseWnd* view = dialog.GetContainer().GetCurrentView();
        auto* tabs = dynamic_cast<CTabViewWnd*>(view);
        return tabs ? dynamic_cast<CSmartHomeAreaPane*>(tabs->GetContainer().GetCurrentView()) : nullptr;
    }
};

// Provides a main() with a QApplication, which widgets need. The .moc file is included because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(NorrimSmartHomeTest)
#include "NorrimSmartHomeTest.moc"
