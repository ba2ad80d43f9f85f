// The system dialog's device command views, the disk pane and the version dialog through the real
// Ostrel over the simulated platform: the views' one-tab bars, the disk list from the device
// information reply (sizes, states, the disk count of the information word, short replies), the
// remote format with the guard text of the settings, and the version dialog's ten rows.
#include "system/CDiskHddPane.h"
#include "system/CVersionInfoDlg.h"
#include "system/SystemViews.h"

#include "framework/CNorrimApp.h"
#include "framework/ExtRequest.h"
#include "framework/NorrimSettings.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/MessageBox.h"

#include "PageTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace pagetest;

namespace {

// A hybrid recorder with one disk and hardware code 1 in bits 20-23, a recorder with two disks and
// a camera without any.
const std::string kWorld = SmallWorld(R"([
  { "id": "HVR1058", "name": "混合4", "type": "0x58101004", "area": 1 },
  { "id": "NVR2016", "name": "录像机16", "type": "0x01002010", "area": 1 },
  { "id": "IPC0001", "name": "摄像机", "type": "0x02000001", "area": 1 }
])");

// The ids and type words repeat those of kWorld and have to stay in step with them. In 0x58101004
// the top byte 0x58 is the type the version dialog names modes by, bits 20-23 hold 1, and bits
// 12-15 hold the disk count 1; 0x01002010 has 0 and 2 in those places.
constexpr Device kHybrid{L"HVR1058", 0x58101004};
constexpr Device kRecorder16{L"NVR2016", 0x01002010};
constexpr Device kCamera{L"IPC0001", 0x02000001};

// Writes the lowest byte first, so 1000 (0x3E8) becomes E8 03 00 00. The four bytes from `at` must
// already exist in the vector.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// A device information body (after the 8-byte header) with the first disk record.
std::vector<uint8_t> InfoBody(uint32_t state, uint32_t totalMB, uint32_t freeMB) {
    // 156 bytes plus the 8-byte header make the 164-byte reply that is the shortest the pane
    // accepts. The record starts at body offset 128 with state, total and free; the rest stays
    // zero, so every text in the block reads as empty.
    std::vector<uint8_t> body(156, 0);
    Put32(body, 128, state);
    Put32(body, 132, totalMB);
    Put32(body, 136, freeMB);
    return body;
}
// Has to run before the pane or dialog is made, because both ask the device on their own. init()
// does not clear a reply, so tests that want the simulator's own answer use kRecorder16, for which
// none is set. A failed check here returns from this helper only; the test goes on with its
// failure recorded.
void SetInfoReply(const Device& d, const std::vector<uint8_t>& body) {
    std::string error;
    QVERIFY2(pembrook::SetCommandReply(Id(d), ExtCommand::DiskInfo, body, &error), error.c_str());
}

// The four columns are the disk number, total size, free size and state text, in the order the
// expected rows list them.
QStringList Row(zvListCtrl& list, int row) {
    QStringList out;
    for (int column = 0; column < 4; ++column) out << Wide(list.GetItemText(row, column));
    return out;
}

// The frames of the disk formats the device carried out, oldest first.
std::vector<std::vector<uint8_t>> FormatsSent(const Device& d) {
    // Bytes 6 and 7 of a frame carry the command, 3A A4 for a format. The length is tested first
    // so that a frame without a whole header is never indexed there.
    std::vector<std::vector<uint8_t>> out;
    for (const std::vector<uint8_t>& frame : pembrook::CommandsSet(Id(d)))
        if (frame.size() >= 8 && frame[6] == 0x3A && frame[7] == 0xA4) out.push_back(frame);
    return out;
}

// Counts since the last ClearCallLog(), so a test that compares the number clears the log before
// it makes the view or dialog.
int DeviceInfoRequests() {
    int n = 0;
    for (const pembrook::CallRecord& call : pembrook::CallLog()) n += call.name == "IPNC_ExtGetDevParam";
    return n;
}

}  // namespace

// All tests share host_, made once in initTestCase(), and each destroys the page or view it puts
// on it. Qt Test calls init() before every data row, which resets the boxes, the answer, the guard
// and the device. Replies, parameter blocks, format counts and the call log carry over from test
// to test.
class NorrimDiskTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;

    CDiskHddPane* MakeDiskPane() { return MakePage<CDiskHddPane>(host_, 5012); }
    // The pane counts as loaded only after a reply with a whole disk record, so this suits tests
    // whose read succeeds. Callers check the result before they use it; those expecting a failed
    // read take MakeDiskPane() and wait for the box instead.
    CDiskHddPane* LoadedDiskPane() {
        return WhenLoaded(MakeDiskPane(), [](CDiskHddPane* page) { return page->IsDiskInfoLoaded() != 0; });
    }

    // Runs the version dialog until its table is filled (or a box came) and every answer has been
    // taken, reads the ten rows and closes it with Enter; the rows are empty texts when the table
    // stayed empty, and none at all when the answers did not all come.
    static QStringList VersionRows(bool expectFilled = true) {
        // DoModal() blocks until the dialog closes, so the reading and closing must be queued with
        // When() beforehand. The callbacks capture these locals by reference, which holds because
        // they run while DoModal() is still on the stack.
        CVersionInfoDlg dialog;
        QStringList rows;
        bool answered = false;
        int ended = 0;
        When([&] { return ActiveModal(dialog) && (expectFilled ? dialog.IsLoaded() != 0 : !g_boxes.empty()); },
             [&] {
                 answered = AnswersDelivered();  // nothing more arrives
                 for (int row = 0; row < CVersionInfoDlg::kRows; ++row) rows << Text(dialog.Edit(row).m_hWnd);
                 // The key message is built by hand and given straight to PreTranslateMessage(),
                 // so the result does not depend on which window has the keyboard focus.
                 MSG key{};
                 key.hwnd = dialog.m_hWnd;
                 key.message = WM_KEYDOWN;
                 key.wParam = VK_RETURN;
                 dialog.PreTranslateMessage(&key);
             });
        ended = dialog.DoModal();
        // Enter has to end the dialog with IDOK. Any other result drops the rows, so the caller's
        // comparison fails even if the texts were right.
        if (ended != IDOK || !answered) rows.clear();
        return rows;
    }

private slots:
    void initTestCase() { StartPages(host_, kWorld, "disks.json", IDYES, 700, 500); }
    void cleanupTestCase() { StopPages(host_); }

    // The answer and the guard are put back because single tests replace them, and the device
    // because some tests switch to kRecorder16 or give kHybrid another type word.
    void init() {
        g_boxes.clear();
        g_answer = IDYES;
        pembrook::SetDiskFormatGuard(DiskFormatGuardText());
        UseDevice(kHybrid);
    }

    // --- The views ----------------------------------------------------------------------------

    void eachCommandViewShowsItsOnePaneTab_data() {
        // The pane id serves as the tab's id, its image id and the container's view id alike, so
        // one column covers all three. The bar's image equals the bar id for 4060 and 4065 but is
        // one higher for 5000 and 5010, hence its own column.
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("barImage");
        QTest::addColumn<int>("pane");
        QTest::addColumn<int>("caption");
        QTest::newRow("4005 upgrade") << 4005 << 4060 << 4060 << 4061 << 300841;
        QTest::newRow("4006 device setup") << 4006 << 4065 << 4065 << 4066 << 302486;
        QTest::newRow("4007 logs") << 4007 << 5000 << 5001 << 5002 << 300443;
        QTest::newRow("4008 disks") << 4008 << 5010 << 5011 << 5012 << 301116;
    }
    void eachCommandViewShowsItsOnePaneTab() {
        QFETCH(int, view);
        QFETCH(int, bar);
        QFETCH(int, barImage);
        QFETCH(int, pane);
        QFETCH(int, caption);
        // The view is made through the registry by its number alone. The cast yields null both for
        // an unregistered number and for a view of another class.
        auto* made = dynamic_cast<CTabViewWnd*>(CreateRegisteredView(host_->m_hWnd, view));
        QVERIFY(made);
        CLayoutTabBar* tabs = made->GetTabBar();
        QCOMPARE(tabs->GetId(), bar);
        QCOMPARE(tabs->GetImageId(), barImage);
        QCOMPARE(tabs->GetDesignRect().left, 10);
        QCOMPARE(tabs->GetDesignRect().top, 20);
        QCOMPARE(tabs->GetTabCount(), 1);
        QCOMPARE(tabs->GetTab(0)->GetId(), pane);
        QCOMPARE(tabs->GetTab(0)->GetImageId(), pane);
        QCOMPARE(QString::fromStdWString(tabs->GetTab(0)->GetText()), Lang(caption));  // no blanks before it
        // Retried rather than compared once, so the pane may become current after the creating
        // call has returned.
        QTRY_COMPARE(made->GetContainer().GetCurrentViewId(), pane);
        // Another bar's selection changes nothing.
        made->SendMessage(ZVM_SELECTTAB, WPARAM(bar + 1), LPARAM(pane + 1));
        // 4010 and 4011 occur in none of the data rows. SendMessage() returns only after the
        // handler has run, so a plain comparison is enough to show that the pane did not change.
        made->SendMessage(ZVM_SELECTTAB, WPARAM(4010), LPARAM(4011));
        QCOMPARE(made->GetContainer().GetCurrentViewId(), pane);
        Destroy(made);
    }

    void theDiskViewAsksTheDeviceForItsDisksAtOnce() {
        UseDevice(kRecorder16);
        // Cleared before the view exists, since the request goes out as the view is made and has
        // to be the only one counted below.
        pembrook::ClearCallLog();
        auto* view = dynamic_cast<CDiskHddSet*>(CreateRegisteredView(host_->m_hWnd, 4008));
        QVERIFY(view);
        CDiskHddPane* pane = nullptr;
        // The container is asked again on each poll because the pane may not be there at first.
        // The pointer left by the last poll is the one the checks below use.
        QVERIFY(QTest::qWaitFor([&] {
            pane = dynamic_cast<CDiskHddPane*>(view->GetContainer().GetCurrentView());
            return pane && pane->IsDiskInfoLoaded();
        }, 10000));
        QCOMPARE(DeviceInfoRequests(), 1);
        // The request is a bare header: 55 AA, a four-byte body length of 0, then the command
        // bytes 00 98. The format request further down has the same layout with length 64.
        QCOMPARE(pembrook::LastRequestRecord("IPNC_ExtGetDevParam"),
                 (std::vector<uint8_t>{0x55, 0xAA, 0, 0, 0, 0, 0x00, 0x98}));
        // The simulated recorder reports one disk of 3 TB, whatever its disk count.
        QCOMPARE(pane->DiskList().GetItemCount(), 1);
        QCOMPARE(Wide(pane->DiskList().GetItemText(0, 1)), "2,861,588MB");
        QCOMPARE(Wide(pane->DiskList().GetItemText(0, 3)), Lang(301121));
        Destroy(view);
    }

    // --- The disk pane ------------------------------------------------------------------------

    void sizesTakeAtMostTwoSeparators_data() {
        QTest::addColumn<uint>("megabytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0u << "0MB";
        QTest::newRow("500") << 500u << "500MB";
        QTest::newRow("999") << 999u << "999MB";
        QTest::newRow("1000") << 1000u << "1,000MB";
        QTest::newRow("953869") << 953869u << "953,869MB";
        QTest::newRow("1000000") << 1000000u << "1,000,000MB";
        QTest::newRow("2861588") << 2861588u << "2,861,588MB";
        // Separators go before the last three and the last six digits only. 1234567890 thus splits
        // into 1234, 567 and 890, with the leading group left whole.
        QTest::newRow("1234567890: two commas only") << 1234567890u << "1234,567,890MB";
        // 4294967295 has all 32 bits set; taken as a signed number it would print as -1.
        QTest::newRow("largest, unsigned") << 4294967295u << "4294,967,295MB";
    }
    void sizesTakeAtMostTwoSeparators() {
        QFETCH(uint, megabytes);
        QFETCH(QString, text);
        QCOMPARE(Wide(CDiskHddPane::SizeText(megabytes)), text);
    }

    // The disk count is bits 12-15 of the type word: 1 in 0x58101004, 0 in 0x58100004 and 15 in
    // 0x5810F004. A row appears only if the count is at least 1 and the first record's state is
    // not 0.
    void theListShowsTheFirstDiskUpToTheDiskCount_data() {
        QTest::addColumn<int>("word");
        QTest::addColumn<uint>("state");
        QTest::addColumn<uint>("total");
        QTest::addColumn<uint>("free");
        QTest::addColumn<QStringList>("row");  // empty: no row
        QTest::newRow("normal") << 0x58101004 << 1u << 1000u << 500u
                                << QStringList{"1", "1,000MB", "500MB", Lang(301121)};
        QTest::newRow("state 2") << 0x58101004 << 2u << 2861588u << 953869u
                                 << QStringList{"1", "2,861,588MB", "953,869MB", Lang(301122)};
        // An unknown state keeps the row and both sizes; only the state text stays blank.
        QTest::newRow("state 5 has no state text") << 0x58101004 << 5u << 500u << 0u
                                                   << QStringList{"1", "500MB", "0MB", ""};
        QTest::newRow("disk count 0 shows none") << 0x58100004 << 1u << 1000u << 500u << QStringList{};
        // Here the count allows 15 rows and the sizes are filled in, so state 0 alone must keep
        // the record out of the list.
        QTest::newRow("no disk in the first record") << 0x5810F004 << 0u << 1000u << 500u << QStringList{};
        QTest::newRow("15 disks counted, one reported") << 0x5810F004 << 1u << 1000u << 1000u
                                                        << QStringList{"1", "1,000MB", "1,000MB", Lang(301121)};
    }
    void theListShowsTheFirstDiskUpToTheDiskCount() {
        QFETCH(int, word);
        QFETCH(uint, state);
        QFETCH(uint, total);
        QFETCH(uint, free);
        QFETCH(QStringList, row);
        // Uses the hybrid's id with the word of the data row, so the disk count varies while the
        // reply is still found under the same device.
        UseDevice(kHybrid.id, word);
        SetInfoReply(kHybrid, InfoBody(state, total, free));
        CDiskHddPane* page = LoadedDiskPane();
        QVERIFY(page);
        // Waiting for the loaded flag first matters for the empty cases: a list without rows would
        // otherwise look the same before the reply had come.
        QCOMPARE(page->DiskList().GetItemCount(), row.isEmpty() ? 0 : 1);
        if (!row.isEmpty()) QCOMPARE(Row(page->DiskList(), 0), row);
        QVERIFY(g_boxes.empty());
        Destroy(page);
    }

    void aReplyWithoutAWholeDiskRecordFailsTheRead_data() {
        QTest::addColumn<int>("bodyLength");
        QTest::addColumn<bool>("read");
        // The names give the length of the whole frame, the column that of the body without its
        // 8-byte header: 155 + 8 = 163 falls one byte short, 156 + 8 = 164 is just enough.
        QTest::newRow("header only") << 0 << false;
        QTest::newRow("information without disks") << 128 << false;
        QTest::newRow("163 bytes") << 155 << false;
        QTest::newRow("164 bytes") << 156 << true;
        QTest::newRow("longer") << 184 << true;
    }
    void aReplyWithoutAWholeDiskRecordFailsTheRead() {
        QFETCH(int, bodyLength);
        QFETCH(bool, read);
        std::vector<uint8_t> body = InfoBody(1, 1000, 500);
        // Cuts the valid body down or pads it with zeros, so length is the only thing that differs
        // between the rows.
        body.resize(size_t(bodyLength), 0);
        SetInfoReply(kHybrid, body);
        CDiskHddPane* page = MakeDiskPane();
        QVERIFY(page);
        if (read) {
            QVERIFY(QTest::qWaitFor([page] { return page->IsDiskInfoLoaded() != 0; }, 10000));
            QCOMPARE(page->DiskList().GetItemCount(), 1);
            QVERIFY(g_boxes.empty());
        } else {
            // The loaded flag stays 0 after a failed read, so the message box is the event to wait
            // for.
            QVERIFY(QTest::qWaitFor([] { return !g_boxes.empty(); }, 10000));
            QCOMPARE(Boxes(), QStringList{Lang(kTextReadFailed)});
            QCOMPARE(page->IsDiskInfoLoaded(), 0);
            QCOMPARE(page->DiskList().GetItemCount(), 0);
        }
        Destroy(page);
    }

    void aFailedReadShowsTheReadFailure() {
        // Armed before the pane is made, because the pane's own request must be the one that takes
        // the failing answer.
        pembrook::FailNextAnswer(-1);
        CDiskHddPane* page = MakeDiskPane();
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([] { return !g_boxes.empty(); }, 10000));
        QCOMPARE(Boxes(), QStringList{Lang(kTextReadFailed)});
        QCOMPARE(page->DiskList().GetItemCount(), 0);
        Destroy(page);
    }

    void formattingRowZeroSendsTheGuardAndMaskOne() {
        SetInfoReply(kHybrid, InfoBody(1, 953869, 1000));
        CDiskHddPane* page = LoadedDiskPane();
        QVERIFY(page);
        // The simulator's records outlast a single test, so both the sent frames and the
        // carried-out formats are compared with their values from before the command.
        const size_t before = FormatsSent(kHybrid).size();
        const int formats = pembrook::DiskFormats(Id(kHybrid));
        page->DiskList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Command(page, CDiskHddPane::kFormat);
        QVERIFY(QTest::qWaitFor([&] { return pembrook::DiskFormats(Id(kHybrid)) == formats + 1; }, 10000));
        const std::vector<std::vector<uint8_t>> sent = FormatsSent(kHybrid);
        QCOMPARE(sent.size(), before + 1);
        const std::vector<uint8_t>& frame = sent.back();
        // An 8-byte header and a 64-byte body. The 64 stands in bytes 2 to 5, lowest byte first,
        // followed by the command 3A A4.
        QCOMPARE(frame.size(), size_t(72));
        QCOMPARE(std::vector<uint8_t>(frame.begin(), frame.begin() + 8),
                 (std::vector<uint8_t>{0x55, 0xAA, 64, 0, 0, 0, 0x3A, 0xA4}));
        DiskFormatRequest body{};
        std::memcpy(&body, frame.data() + 8, sizeof body);
        // One byte more than the field, so the text is terminated even when the guard fills all of
        // it.
        char guard[kDiskFormatGuardSize + 1] = {};
        std::memcpy(guard, body.guardText, kDiskFormatGuardSize);
        QCOMPARE(std::string(guard), DiskFormatGuardText());
        // The part of the field behind the guard text must be zero, not left over from memory.
        QVERIFY(std::all_of(body.guardText + DiskFormatGuardText().size(), body.guardText + kDiskFormatGuardSize,
                            [](char c) { return c == 0; }));
        // Row 0 maps to bit 0 of the mask, giving 1.
        QCOMPARE(body.diskMask, 1u);
        // Lets the outcome of the format arrive before the boxes are compared; a late failure
        // message would otherwise be missed.
        QVERIFY(AnswersDelivered());
        // The question, and nothing after a format that went through.
        QCOMPARE(Boxes(), QStringList{Lang(CDiskHddPane::kTextConfirmFormat)});
        Destroy(page);
    }

    void nothingIsFormattedWithoutARowOrAYes_data() {
        QTest::addColumn<bool>("select");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("box");
        // Without a chosen row the pane says so and never asks the question, so the prepared Yes
        // has nothing to confirm.
        QTest::newRow("no row chosen") << false << IDYES << CDiskHddPane::kTextNoDiskChosen;
        QTest::newRow("No") << true << IDNO << CDiskHddPane::kTextConfirmFormat;
    }
    void nothingIsFormattedWithoutARowOrAYes() {
        QFETCH(bool, select);
        QFETCH(int, answer);
        QFETCH(int, box);
        SetInfoReply(kHybrid, InfoBody(1, 953869, 1000));
        CDiskHddPane* page = LoadedDiskPane();
        QVERIFY(page);
        // Set after loading and before the command, as the box takes its answer from g_answer when
        // it comes up.
        g_answer = answer;
        pembrook::ClearCallLog();
        if (select) page->DiskList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Command(page, CDiskHddPane::kFormat);
        QVERIFY(AnswersDelivered());  // a format sent would have told its outcome by now
        QCOMPARE(Boxes(), QStringList{Lang(box)});
        // The log was cleared after the pane had loaded, so it covers just the format command, and
        // no set request of any kind may be in it.
        for (const pembrook::CallRecord& call : pembrook::CallLog()) QVERIFY(call.name != "IPNC_ExtSetDevParam");
        Destroy(page);
    }

    void aFormatWithAnotherGuardIsRefused() {
        SetInfoReply(kHybrid, InfoBody(1, 953869, 1000));
        CDiskHddPane* page = LoadedDiskPane();
        QVERIFY(page);
        // Changes only what the device expects. The pane still sends the text of the settings, so
        // the two differ and the device refuses.
        pembrook::SetDiskFormatGuard("NOT-THE-SETTING");
        const int formats = pembrook::DiskFormats(Id(kHybrid));
        page->DiskList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Command(page, CDiskHddPane::kFormat);
        // The first box is the question, answered Yes by init(), and the second tells of the
        // failure; waiting for one box would stop too early.
        QVERIFY(QTest::qWaitFor([] { return g_boxes.size() >= 2; }, 10000));
        QCOMPARE(g_boxes.back(), Lang(CDiskHddPane::kTextFormatFailed));
        QCOMPARE(pembrook::DiskFormats(Id(kHybrid)), formats);
        // The pane keeps its list: the operator may ask again.
        QCOMPARE(page->DiskList().GetItemCount(), 1);
        Destroy(page);
    }

    // --- The version dialog -------------------------------------------------------------------

    void channelModesNameRowOne_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("capabilities");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x56 index 1 is the dialog's own name") << 0x56 << 16 << 1 << 1 << "8XD1_8XIPC";
        QTest::newRow("0x5C without capabilities") << 0x5C << 4 << 0 << 1 << "IPC";
        // Capabilities 3 sets bits 0 and 1. With 8 channels, mode 3 then gives 8XAHD, while mode 1
        // in the next row falls back to IPC.
        QTest::newRow("0x5C AHD mode 3 of 8") << 0x5C << 8 << 3 << 3 << "8XAHD";
        QTest::newRow("0x5C kind mode without a name") << 0x5C << 8 << 3 << 1 << "IPC";
        QTest::newRow("0x58 of 4, second AHD") << 0x58 << 4 << 3 << 4 << "2XAHD_2XIPC";
        QTest::newRow("0x58 of 8, index 2") << 0x58 << 8 << 1 << 2 << "8XIPC";
        QTest::newRow("0x58 of 16 has no kind modes") << 0x58 << 16 << 1 << 0 << "";
        // Capabilities 2 is bit 1 without bit 0, so mode 3 has no name although 8 channels would
        // have one.
        QTest::newRow("AHD needs bit 0") << 0x57 << 8 << 2 << 3 << "";
        // Both bits are set here, so it is the 9 channels that leave the AHD mode without a name.
        // The next row shows that the same device still names mode 0, as 8X960H.
        QTest::newRow("AHD of 9 channels") << 0x57 << 9 << 3 << 3 << "";
        QTest::newRow("0x57 index 0") << 0x57 << 9 << 1 << 0 << "8X960H";
        QTest::newRow("0x40 keeps IPC") << 0x40 << 1 << 1 << 2 << "IPC";
        QTest::newRow("unknown index") << 0x56 << 16 << 3 << 7 << "";
    }
    void channelModesNameRowOne() {
        QFETCH(int, type);
        QFETCH(int, channels);
        QFETCH(int, capabilities);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QCOMPARE(Wide(CVersionInfoDlg::ChannelModeText(type, channels, uint8_t(capabilities), uint8_t(mode))), text);
    }

    void rowThreeReadsBitsTwentyToTwentyThree_data() {
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("text");
        // The digit after 0x58 decides: 1 gives 100, 0 gives 104, 2 gives 112, and 3 gives an
        // empty text.
        QTest::newRow("1") << 0x58100004 << "100";
        QTest::newRow("0") << 0x58000004 << "104";
        QTest::newRow("2") << 0x58200004 << "112";
        QTest::newRow("3 shows nothing") << 0x58300004 << "";
        // Bits 20-23 of 0x5CEF0FFF are E, which has no text. The cast is needed because the column
        // is declared as int and Qt Test insists on the exact type.
        QTest::newRow("other bytes do not count") << int(0x5CEF0FFFu) << "";
    }
    void rowThreeReadsBitsTwentyToTwentyThree() {
        QFETCH(int, word);
        QFETCH(QString, text);
        QCOMPARE(Wide(CVersionInfoDlg::VersionCodeText(word)), text);
    }

    void theVersionDialogShowsTheDevicesTexts() {
        // Without a reply set for it, the simulated device answers with its own texts.
        UseDevice(kRecorder16);
        const QStringList rows = VersionRows();
        // Row one is empty since type 0x01 names no mode. The 2 is the disk count of 0x01002010,
        // and 104 follows from the 0 in its bits 20-23.
        QCOMPARE(rows, (QStringList{"", "2", "104", "02", "255", "V3.6.2", "RZNVR2016", "2026-06-18", "4.9.37",
                                    "P2P-NVR2016"}));
        QVERIFY(g_boxes.empty());
    }

    void theVersionDialogNamesTheModeOfTheBasicSettings() {
        BasicParamBlock basic{};
        // With type 0x58 and 4 channels, capability bit 0 and mode 1 give 2X960H_2XIPC. The block
        // stays set for kHybrid after this test.
        basic.capabilities = 1;
        basic.channelMode = 1;
        std::vector<uint8_t> bytes(sizeof basic);
        std::memcpy(bytes.data(), &basic, sizeof basic);
        std::string error;
        QVERIFY2(pembrook::SetParamBlock(Id(kHybrid), ParamType::BasicSettings, bytes, &error), error.c_str());
        // Texts that fill their room run on into the next; the last ends with the block.
        std::vector<uint8_t> body(128, 0);
        // Twelve bytes from 68 reach right up to the text at 80. Read from 68 the result is twelve
        // A's and V1, while the text at 80 is V1 alone.
        std::memset(body.data() + 68, 'A', 12);
        std::memcpy(body.data() + 80, "V1", 2);
        // 105 + 23 = 128, so no zero follows the last Z and the read has to stop at the end of the
        // block.
        std::memset(body.data() + 105, 'Z', 23);
        SetInfoReply(kHybrid, body);
        const QStringList rows = VersionRows();
        QCOMPARE(rows, (QStringList{"2X960H_2XIPC", "1", "100", "02", "255", "V1", "", "AAAAAAAAAAAAV1", "",
                                    QString(23, 'Z')}));
    }

    void aShortDeviceInformationFillsWhatItHas() {
        std::vector<uint8_t> body(40, 0);
        std::memcpy(body.data() + 36, "SN12", 4);  // no terminator: the rest of the block is zero
        SetInfoReply(kHybrid, body);
        const QStringList rows = VersionRows();
        // Row one is left out because it depends on the basic settings, which an earlier test may
        // have changed. SN12 stands in the row for offset 36; the texts that start beyond the 40
        // bytes are empty.
        QCOMPARE(rows.mid(1), (QStringList{"1", "100", "02", "255", "", "SN12", "", "", ""}));
    }

    void aFailedReadLeavesTheTableEmpty_data() {
        QTest::addColumn<bool>("blockFails");
        QTest::newRow("the basic settings") << true;
        QTest::newRow("the device information") << false;
    }
    void aFailedReadLeavesTheTableEmpty() {
        QFETCH(bool, blockFails);
        // A good reply is in place, so the failure armed below is the only reason for an empty
        // table.
        SetInfoReply(kHybrid, InfoBody(1, 1000, 500));
        pembrook::ClearCallLog();
        // The block read is issued as the dialog is made; the device information only once the
        // (held back) block has come.
        if (blockFails)
            pembrook::FailNextAnswer(-1);
        else
            pembrook::HoldNextAnswer();
        CVersionInfoDlg dialog;
        QStringList rows;
        bool failedOnce = false;
        bool answered = false;
        if (!blockFails)
            When([&] { return ActiveModal(dialog); },
                 [] {
                     // The failure must be armed before the release: the arriving block sets off
                     // the device information request, and that request's answer is the one to
                     // fail.
                     pembrook::FailNextAnswer(-1);
                     pembrook::ReleaseHeldAnswers();
                 });
        When([&] { return ActiveModal(dialog) && !g_boxes.empty(); },
             [&] {
                 answered = AnswersDelivered();  // a read after the failure would have come by now
                 // Exactly one message is expected, whichever of the two reads failed.
                 failedOnce = Boxes() == QStringList{Lang(kTextReadFailed)};
                 for (int row = 0; row < CVersionInfoDlg::kRows; ++row) rows << Text(dialog.Edit(row).m_hWnd);
                 dialog.OnCancel();
             });
        QCOMPARE(dialog.DoModal(), IDCANCEL);
        QVERIFY(answered);
        QVERIFY(failedOnce);
        QCOMPARE(rows, QStringList(CVersionInfoDlg::kRows, QString()));
        // A failed block read ends the sequence, so the device information is never asked for; in
        // the other case it is asked for once and not retried.
        QCOMPARE(DeviceInfoRequests(), blockFails ? 0 : 1);
        QCOMPARE(dialog.IsLoaded(), 0);
    }

    // The button ends the dialog with IDCANCEL, unlike Enter, for which VersionRows() requires
    // IDOK.
    void theCloseButtonEndsTheDialog() {
        CVersionInfoDlg dialog;
        When([&] { return ActiveModal(dialog) && dialog.IsLoaded(); },
             [&] { Command(&dialog, CVersionInfoDlg::kClose); });
        QCOMPARE(dialog.DoModal(), IDCANCEL);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(NorrimDiskTest)
#include "NorrimDiskTest.moc"
