// The zone pages through the real Ostrel over the simulated platform, judged on the bytes the
// device keeps: the zone tree with its delete and its dialogs, the zone settings and linkage panes,
// the zone pair and PTZ linkage dialogs; the remote-control tree and its slot dialog.
#include "security/AlarmHostBlock.h"
#include "security/CNVRRemoteControlPane.h"
#include "security/CNVRTreeZonePane.h"
#include "security/CNvrControlSettingDlg.h"
#include "security/CRelatedZoneDlg.h"
#include "security/CWirelessSettingDlg.h"
#include "security/CZoneAddEditDlg.h"
#include "security/CZoneAddSetPane.h"
#include "security/CZoneLinkSetPane.h"
#include "security/CZonePtzLinkDlg.h"
#include "security/CZoneSmartDevDlg.h"
#include "security/SecurityViews.h"
#include "security/ZoneBlocks.h"

#include "framework/CNorrimApp.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/TextConversions.h"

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
#include <memory>
#include <typeinfo>

using namespace pagetest;

namespace {

// A recorder of four channels (kind 0x54) and one of 16 channels (kind 0x5A).
const std::string kWorld = SmallWorld(R"([
  { "id": "DVR0004", "name": "录像机", "type": "0x54000004", "area": 1 },
  { "id": "NVR0016", "name": "大录像机", "type": "0x5A000010", "area": 1 }
])");

// The top byte of the type word is the recorder's kind and the low digits its channel count:
// 0x5A000010 is kind 0x5A with 0x10 = 16 channels. Ids and types must agree with the entries in
// kWorld.
constexpr Device kFour{L"DVR0004", 0x54000004};
constexpr Device kSixteen{L"NVR0016", 0x5A000010};

AlarmHostBlock
 EmptyAlarmHost() { return AlarmHostBlock{}; }

// Fills the record of zone n, counted from 1. The head bytes go over the start of the record in
// layout order: three detector ID bytes, the in-use byte, then the type and kind byte. strncpy
// pads a short name with zeros, so the default empty name wipes an old one. The last byte of the
// name field stays as it was in the block.
void SetZone(AlarmHostBlock& b, int n, std::initializer_list<uint8_t> head, const char* name = "") {
    ZoneRecord& r = b.zones[n - 1];
    std::copy(head.begin(), head.end(), reinterpret_cast<uint8_t*>(&r));
    std::strncpy(r.name, name, sizeof r.name - 1);
}

}  // namespace

// Most tests here follow one pattern: read the block the device holds, store a changed copy, drive
// a page or dialog through its controls, read the block again and compare byte by byte with
// Differences. The simulated device outlives a single test, so a test that stores something puts
// the earlier block back at its end.
class NorrimZoneTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;

    // Returns the page without waiting for the device's reply, which a test needs when it looks at
    // the state a page has before its data arrives.
    template <class P>
    P* Make(int viewId) {
        return MakePage<P>(host_, viewId);
    }
    // For tests that work on the values read from the device. They check the returned pointer
    // before they use it.
    template <class P>
    P* MakeLoaded(int viewId) {
        return LoadedPage<P>(host_, viewId);
    }
    // Puts the application into edit mode for zone n, counted from 1 and passed as decimal text.
    // This must happen before the page or dialog is made, since the pane takes its zone from these
    // globals: EditZone(7) gives list entry 6. The globals outlast a test and init() leaves them
    // alone, so a test that opens a zone pane sets them itself.
    static void EditZone(int n) {
        GetNorrimApp().ZoneDialogAddMode = 0;
        GetNorrimApp().ZoneDialogNumber = QString::number(n).toStdWString().c_str();
    }

private slots:
    void initTestCase() { StartPages(host_, kWorld, "zones.json", IDOK, 800, 600); }
    void cleanupTestCase() { StopPages(host_); }
    // Qt Test runs this before each test function and each data row. The box list must start empty
    // because refusals are compared with the whole list. Device and language are set again because
    // some tests switch to another recorder or to English.
    void init() {
        g_boxes.clear();
        pembrook::ResetShaping();
        UseDevice(kFour);
        CLanguage::Instance()->SetFile(QString(TARSEL_BIN_DIR "/langs/rz_chinese").toStdWString());
    }

    // --- Block layouts ------------------------------------------------------------------------

    void zoneMarksLandInTheirWordAndBit_data() {
        // The word is the index divided by 32 and the bit is the remainder: 39 gives word 1, bit
        // 7, and 111 gives word 3, bit 15. The rows cover each of the four words once.
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("bit");
        QTest::newRow("index 0") << 0 << 0 << 0;
        QTest::newRow("index 39") << 39 << 1 << 7;
        QTest::newRow("index 70") << 70 << 2 << 6;
        QTest::newRow("index 111") << 111 << 3 << 15;
    }
    void zoneMarksLandInTheirWordAndBit() {
        QFETCH(int, zone);
        QFETCH(int, word);
        QFETCH(int, bit);
        ZonePtzBlock b{};
        MarkZone(b.zoneMask, zone);
        QCOMPARE(b.zoneMask[word], uint32_t(1) << bit);
        // The mask must also sit at the right byte of the block, behind 112 zones x 32 channels x
        // 8 bytes = 28672 bytes of entries. Words are little-endian, so zone index 70 (word 2, bit
        // 6) shows up as 0x40 in byte 28672 + 8 = 28680.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&b);
        QCOMPARE(int(bytes[28672 + 4 * word + bit / 8]), 1 << (bit % 8));
    }

    // Pins the data the simulated recorder starts with, so that a changed fixture fails here
    // first. The linkage tab test, for one, relies on option A being ticked for zone 1. In
    // channels1 bit 0 stands for the first channel, hence the value 1.
    void theSimulatedRecorderLinksZoneOne() {
        const auto link = BlockAs<ZoneLinkBlock>(kFour, ParamType::ZoneLinkage);
        QCOMPARE(link.zones[0].channels1, 1u);
        QCOMPARE(int(link.zones[0].optionA), 1);
        const auto ptz = BlockAs<ZonePtzBlock>(kFour, ParamType::ZonePtzLinkage);
        QCOMPARE(int(ptz.entries[0][0].actionA), 1);
        QCOMPARE(int(ptz.entries[0][0].numberA), 1);
        const auto host = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        QCOMPARE(int(host.zonePairs[0].firstZone), 1);
        QCOMPARE(int(host.zonePairs[0].secondZone), 33);
        QCOMPARE(int(host.remotes[0].enabled), 1);
    }

    // --- Detector IDs -----------------------------------------------------------------------

    void detectorIdsReadAsNineDigits_data() {
        // A short ID is padded with zeros on the left to nine digits and then cut into three
        // groups of three. "12255" becomes 000 012 255 and is accepted, while "12345" becomes 000
        // 012 345 and is refused because 345 does not fit a byte. An empty text counts as all
        // zeros and is accepted.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::newRow("whole") << "001023255" << true << 1 << 23 << 255;
        QTest::newRow("padded") << "12255" << true << 0 << 12 << 255;
        QTest::newRow("empty") << "" << true << 0 << 0 << 0;
        QTest::newRow("last group over") << "12345" << false << 0 << 0 << 0;
        QTest::newRow("first group over") << "256000000" << false << 0 << 0 << 0;
    }
    void detectorIdsReadAsNineDigits() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // The array starts with nines so that a refused ID, which must leave it alone, can be told
        // from one that was written as zeros.
        uint8_t id[3] = {9, 9, 9};
        QCOMPARE(ParseDetectorId(CString(typed.toStdWString().c_str()), id), accepted);
        if (!accepted) {
            QCOMPARE(int(id[0]), 9);  // untouched
            return;
        }
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QCOMPARE((std::vector<int>{id[0], id[1], id[2]}), (std::vector<int>{a, b, c}));
    }

    // --- Zone settings pane -------------------------------------------------------------------

    void anEditedZoneShowsItsRecord() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        // The last byte holds two choices: the low nibble is the index in the type list and the
        // high nibble is the index in the kind list plus one. So 0x23 must show type entry 3 and
        // kind entry 1. The ID bytes 1, 23, 255 must read as 001023255, each group padded to three
        // digits.
        SetZone(stored, 7, {1, 23, 255, 1, 0x23}, "Gate");
        Store(kFour, ParamType::AlarmHost, stored);
        EditZone(7);
        auto* page = MakeLoaded<CZoneAddSetPane>(4671);
        QVERIFY(page);
        QCOMPARE(TextOf(page, CZoneAddSetPane::kIdEdit), QString("001023255"));
        QCOMPARE(Selection(page, CZoneAddSetPane::kZoneList), 6);
        // An edited zone cannot be moved to another number, so its list is locked. The ID edit
        // checked further down stays enabled because zone 7 is one of the first 32.
        QVERIFY(!::IsWindowEnabled(Item(page, CZoneAddSetPane::kZoneList)));
        QCOMPARE(Selection(page, CZoneAddSetPane::kTypeList), 3);
        QCOMPARE(Selection(page, CZoneAddSetPane::kKindList), 1);
        QCOMPARE(TextOf(page, CZoneAddSetPane::kNameEdit), QString("Gate"));
        QVERIFY(::IsWindowEnabled(Item(page, CZoneAddSetPane::kIdEdit)));
        Destroy(page);
        Store(kFour, ParamType::AlarmHost, before);
    }

    void theZoneApplyWritesOneRecordAndItsBit_data() {
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("idBytes");
        QTest::addColumn<QByteArray>("storedName");
        // 30 bytes in the ANSI code page, 20 characters: a whole character ends at byte 23.
        const QByteArray thirty = QByteArray("abc") + QByteArray::fromHex("B7C0C7F8B7C0C7F8B7C0C7F8B7C0C7F8B7C0C7F8") + "defghij";
        // The expected ID is given with its length, as raw bytes: 001, 023, 255 are 0x01, 0x17,
        // 0xFF. In the second row "12345" pads to a last group of 345 and is refused. In the
        // third, zone 40 lies above 32 and must store a zero ID, and its name of 30 bytes is cut
        // to 23, which is "abc" plus ten two-byte characters.
        QTest::newRow("wireless zone") << 3 << "001023255" << QByteArray("Hall") << "" << QByteArray("\x01\x17\xFF", 3) << QByteArray("Hall");
        QTest::newRow("group above 255 refused") << 3 << "12345" << QByteArray("Hall") << "301383" << QByteArray() << QByteArray();
        QTest::newRow("wired zone keeps no ID") << 40 << "001023255" << thirty << "" << QByteArray(3, '\0') << thirty.left(23);
    }
    void theZoneApplyWritesOneRecordAndItsBit() {
        QFETCH(int, zone);
        QFETCH(QString, id);
        QFETCH(QByteArray, name);
        QFETCH(QString, box);
        QFETCH(QByteArray, idBytes);
        QFETCH(QByteArray, storedName);
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        // Add mode leaves the zone list free, so the test can pick the zone itself. Edit mode
        // would lock it to one number.
        GetNorrimApp().ZoneDialogAddMode = 1;
        auto* page = MakeLoaded<CZoneAddSetPane>(4671);
        QVERIFY(page);
        Select(page, CZoneAddSetPane::kZoneList, zone - 1);
        // Zones 1 to 32 take a detector ID, higher ones do not. The text is set below even when
        // the edit is disabled, so the zero ID bytes expected for zone 40 must come from the apply
        // and not from an empty edit.
        QCOMPARE(bool(::IsWindowEnabled(Item(page, CZoneAddSetPane::kIdEdit))), zone <= 32);
        SetText(page, CZoneAddSetPane::kIdEdit, id);
        SetText(page, CZoneAddSetPane::kNameEdit, QString::fromStdWString(AnsiToWide(name.constData()).str()));
        Select(page, CZoneAddSetPane::kTypeList, 2);
        Select(page, CZoneAddSetPane::kKindList, 1);
        Command(page, CZoneAddSetPane::kApply);
        // Apply changes the pane's own copy of the block and Save sends it. A refused ID must
        // leave even the copy as it was, although valid name, type and kind were entered with it.
        if (!box.isEmpty()) {
            QCOMPARE(g_boxes, std::vector<QString>{Lang(box.toInt())});
            QVERIFY(Differences(before, page->Block()).empty());
            Destroy(page);
            return;
        }
        Command(page, CZoneAddSetPane::kSave);
        QVERIFY(SavedWithSuccess());
        Destroy(page);
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        const ZoneRecord& r = after.zones[zone - 1];
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.detectorId), 3), idBytes);
        QCOMPARE(int(r.inUse), 1);
        // Type entry 2 goes into the low nibble as it is and kind entry 1 into the high nibble as
        // 2, which gives 0x22.
        QCOMPARE(int(r.typeAndKind), 0x22);
        QCOMPARE(QByteArray(r.name), storedName);
        QCOMPARE(int(r.name[23]), 0);
        // The zone's bit is added to the marks that were there already. Zone 40 has index 39, so
        // it sets bit 7 of word 1.
        QCOMPARE(after.zoneMask[(zone - 1) / 32], before.zoneMask[(zone - 1) / 32] | (uint32_t(1) << ((zone - 1) % 32)));
        // A change may fall in two places only: the zone's own 32-byte record and the 16 bytes of
        // the zone mask at 5052. For zone 40 the record runs from 400 + 32 * 39 = 1648 to 1679. A
        // changed byte elsewhere means the page disturbed another setting.
        for (int at : Differences(before, after)) {
            const int record = 400 + 32 * (zone - 1);
            QVERIFY2((at >= record && at < record + 32) || (at >= 5052 && at < 5068), qPrintable(QString::number(at)));
        }
        Store(kFour, ParamType::AlarmHost, before);
    }

    // The name edit takes 21 typed characters, the record 23 bytes: a longer stored name is shown
    // and saved whole when only the zone's type changes.
    void aLongZoneNameSurvivesAChangeOfItsType_data() {
        // The three names lie on both sides of the limits that count. The first has 22 bytes, the
        // second fills all 23, and the third has 23 bytes but 22 characters, because one character
        // takes two bytes: 5 + 2 + 16 = 23.
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("22 letters") << QByteArray("Warehouse-North-Door-1");
        QTest::newRow("23 letters") << QByteArray("Warehouse-North-Door-12");
        QTest::newRow("23 bytes, 22 characters") << "Hall-" + QByteArray::fromHex("C3DC") + "0123456789ABCDEF";
    }
    void aLongZoneNameSurvivesAChangeOfItsType() {
        QFETCH(QByteArray, name);
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        SetZone(stored, 5, {1, 2, 3, 1, 0x11}, name.constData());
        Store(kFour, ParamType::AlarmHost, stored);
        EditZone(5);
        auto* page = MakeLoaded<CZoneAddSetPane>(4671);
        QVERIFY(page);
        QCOMPARE(TextOf(page, CZoneAddSetPane::kNameEdit), Wide(AnsiToWide(name.constData())));
        Select(page, CZoneAddSetPane::kTypeList, 3);
        Command(page, CZoneAddSetPane::kApply);
        Command(page, CZoneAddSetPane::kSave);
        QVERIFY(SavedWithSuccess());
        Destroy(page);
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        // Compares the whole 24-byte field and not just the text, so a lost end of the name or a
        // changed terminator is found as well.
        QCOMPARE(QByteArray(after.zones[4].name, sizeof after.zones[4].name), QByteArray(stored.zones[4].name, 24));
        // Moving the type from entry 1 to entry 3 changes the low nibble alone: 0x11 becomes 0x13
        // and the kind stays.
        QCOMPARE(int(after.zones[4].typeAndKind), 0x13);
        // Within the record, offset 4 (the type and kind byte) is the one byte that may differ.
        // For zone 5 that is 400 + 32 * 4 + 4 = 532.
        for (int at : Differences(stored, after))
            QVERIFY2(at == 400 + 32 * 4 + 4 || (at >= 5052 && at < 5068), qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
    }

    void aZoneWithoutTypeIsRefusedWhole() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        SetZone(stored, 8, {1, 2, 3, 1, 0x19}, "x");  // type index 9 has no entry
        Store(kFour, ParamType::AlarmHost, stored);
        EditZone(8);
        auto* page = MakeLoaded<CZoneAddSetPane>(4671);
        QVERIFY(page);
        QCOMPARE(Selection(page, CZoneAddSetPane::kTypeList), -1);
        // A valid new ID is typed so that there is something to lose. The missing type must stop
        // the whole apply, and the ID must not reach the pane's copy on its own.
        SetText(page, CZoneAddSetPane::kIdEdit, "009009009");
        Command(page, CZoneAddSetPane::kApply);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(301384)});
        QVERIFY(Differences(stored, page->Block()).empty());
        // Reset puts nine zeros into the ID edit. It does not bring back the stored 001002003.
        Command(page, CZoneAddSetPane::kReset);
        QCOMPARE(TextOf(page, CZoneAddSetPane::kIdEdit), QString("000000000"));
        Destroy(page);
        Store(kFour, ParamType::AlarmHost, before);
    }

    void theLearningPromptShowsItsText() {
        CWirelessSettingDlg prompt;
        QString shown, second;
        // DoModal blocks until the dialog ends, so the check and the action are registered
        // beforehand and run from inside the modal loop. The handle is zero until the window
        // exists. The action has to close the dialog, or DoModal would not return. The other
        // dialog tests work the same way.
        When([&] { return prompt.m_hWnd != 0; },
             [&] {
                 shown = QString::fromWCharArray(prompt.PromptLabel()->GetText());
                 second = QString::fromWCharArray(prompt.SecondLabel()->GetText());
                 prompt.OnCancel();
             });
        QCOMPARE(prompt.DoModal(), IDCANCEL);
        QCOMPARE(shown, QString("请触发无线设备以学习其编码"));
        QVERIFY(second.isEmpty());
    }

    // With no code learned the OK button is disabled, yet the Enter key still reaches OnOK and
    // ends the dialog with IDOK. A caller therefore has to look at GetText: IDOK with an empty
    // text means that nothing was learned.
    void aLearningPromptWithoutResultKeepsTheId() {
        CWirelessSettingDlg prompt;
        When([&] { return prompt.m_hWnd != 0; },
             [&] {
                 QCOMPARE(prompt.OkButton()->GetState(), int(zvUIBtn::kDisabled));
                 prompt.OnOK();  // the Enter key
             });
        QCOMPARE(prompt.DoModal(), IDOK);
        QVERIFY(prompt.GetText().IsEmpty());
    }

    // --- Zone tree ----------------------------------------------------------------------------

    void theTreeListsZonesInUseByGroup() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        // Starts from an empty block and not from the device's, so the zones set here are the only
        // ones the tree can list.
        auto stored = EmptyAlarmHost();
        SetZone(stored, 1, {0, 0, 1, 1, 0x10});
        SetZone(stored, 33, {0, 0, 0, 1, 0x10});
        SetZone(stored, 112, {0, 0, 0, 1, 0x10});
        SetZone(stored, 50, {0, 0, 0, 2, 0x10});  // not 1: not listed
        Store(kFour, ParamType::AlarmHost, stored);
        auto* page = MakeLoaded<CNVRTreeZonePane>(4991);
        QVERIFY(page);
        CTreeCtrl& tree = page->Tree();
        const HTREEITEM root = tree.GetChildItem(TVI_ROOT);
        QStringList groups;
        // Walks the children of the first top-level item, which are the zone groups, and joins the
        // labels of each group. Comparing the whole list also proves that there is no further
        // group and no extra zone: 1, 33 and 112 must land in three different ones.
        for (HTREEITEM g = tree.GetChildItem(root); g; g = tree.GetNextItem(g, TVGN_NEXT)) {
            QStringList zones;
            for (HTREEITEM z = tree.GetChildItem(g); z; z = tree.GetNextItem(z, TVGN_NEXT))
                zones << QString::fromStdWString(tree.GetItemText(z).str());
            groups << zones.join(",");
        }
        const QString label = Lang(301391);
        QCOMPARE(groups, (QStringList{label + "1", label + "33", label + "112"}));
        // Pairs are listed whether or not they hold anything: no pair was set in this block, yet
        // pair 8 has its item. Zones, in contrast, need an in-use byte of exactly 1, so zone 50
        // with its 2 has none.
        QVERIFY(page->FindItem(ZoneItemKind::Pair, 8));
        QVERIFY(!page->FindItem(ZoneItemKind::Zone, 50));
        Destroy(page);
        Store(kFour, ParamType::AlarmHost, before);
    }

    void aDeletedZoneIsClearedOnTheDevice_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("two-character label") << "rz_chinese";
        QTest::newRow("longer label") << "rz_english";  // "Zone 5": more than the label lengths the text parse knew
    }
    void aDeletedZoneIsClearedOnTheDevice() {
        QFETCH(QString, language);
        // The language must be set before the page is made, because the tree's labels are built
        // from it. init() goes back to Chinese for the next test.
        CLanguage::Instance()->SetFile(QString(TARSEL_BIN_DIR "/langs/" + language).toStdWString());
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        SetZone(stored, 5, {7, 7, 7, 1, 0x11}, "five");
        Store(kFour, ParamType::AlarmHost, stored);
        auto* page = MakeLoaded<CNVRTreeZonePane>(4991);
        QVERIFY(page);
        const HTREEITEM item = page->FindItem(ZoneItemKind::Zone, 5);
        QVERIFY(item);
        page->Tree().SelectItem(item);
        // Delete writes to the device at once, without a separate Save. It works on the selected
        // item, so the selection has to come first.
        Command(page, CNVRTreeZonePane::kDelete);
        QVERIFY(SavedWithSuccess());
        QVERIFY(!page->FindItem(ZoneItemKind::Zone, 5));
        Destroy(page);
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&after);
        // The record of zone 5 covers bytes 400 + 32 * 4 = 528 to 559, and all of them must be
        // zero, the name included.
        for (int at = 528; at < 560; ++at) QCOMPARE(int(bytes[at]), 0);
        // The mask marks records that were written, not zones in use. A deleted zone therefore has
        // its bit set: zone 5 is bit 4, or 0x10, in the first mask byte at 5052.
        QCOMPARE(after.zoneMask[0] & 0x10u, 0x10u);
        for (int at : Differences(stored, after)) QVERIFY2((at >= 528 && at < 560) || at == 5052, qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
    }

    void clickingAPairDisablesAddAndDelete() {
        auto* page = MakeLoaded<CNVRTreeZonePane>(4991);
        QVERIFY(page);
        page->OnItemClicked(page->FindItem(ZoneItemKind::Pair, 2));
        QCOMPARE(page->AddButton()->GetState(), int(zvUIBtn::kDisabled));
        QCOMPARE(page->DeleteButton()->GetState(), int(zvUIBtn::kDisabled));
        page->OnItemClicked(page->FindItem(ZoneItemKind::Zone, 1));
        QCOMPARE(page->AddButton()->GetState(), int(zvUIBtn::kNormal));
        // The pair is clicked again first, so the buttons are disabled when the null item arrives.
        // The normal state checked next can then come from that last click alone.
        page->OnItemClicked(page->FindItem(ZoneItemKind::Pair, 2));
        page->OnItemClicked(nullptr);
        QCOMPARE(page->DeleteButton()->GetState(), int(zvUIBtn::kNormal));
        Destroy(page);
    }

    // A pair saved through its dialog survives a later delete from the tree: the tree reads the
    // block again once the dialog is closed.
    void aSavedPairSurvivesALaterDelete() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        SetZone(stored, 6, {0, 0, 0, 1, 0x11}, "six");
        Store(kFour, ParamType::AlarmHost, stored);
        auto* page = MakeLoaded<CNVRTreeZonePane>(4991);
        QVERIFY(page);
        page->Tree().SelectItem(page->FindItem(ZoneItemKind::Pair, 4));
        bool saved = false;
        // The dialog is created inside the Edit command below, so there is no object to refer to
        // yet and it is looked up once it is open. Command returns after the dialog has closed,
        // which is why the saved flag can be checked right behind it.
        When([] { return OpenDialog<CRelatedZoneDlg>() != nullptr; },
             [&] {
                 CRelatedZoneDlg* dialog = OpenDialog<CRelatedZoneDlg>();
                 // List entries count from 0 and zones from 1, so entries 5 and 39 stand for zones
                 // 6 and 40.
                 Select(dialog, CRelatedZoneDlg::kFirstList, 5);
                 Select(dialog, CRelatedZoneDlg::kSecondList, 39);
                 SetText(dialog, CRelatedZoneDlg::kValueEdit, "300");
                 Click(dialog, CRelatedZoneDlg::kSwitch);
                 Command(dialog, CRelatedZoneDlg::kSave);
                 saved = SavedWithSuccess();
                 dialog->OnCancel();
             });
        Command(page, CNVRTreeZonePane::kEdit);
        QVERIFY(saved);
        // The tree's new read is answered some time after the dialog has closed. Deleting before
        // that would start from the old block, so the test waits until pair 4, at index 3, shows
        // its new second zone.
        QVERIFY(QTest::qWaitFor([page] { return page->Block().zonePairs[3].secondZone == 40; }, 10000));
        // The pair's own save has already left a box. Remembering the count makes the next check
        // look at the boxes the delete adds.
        const size_t boxes = g_boxes.size();
        page->Tree().SelectItem(page->FindItem(ZoneItemKind::Zone, 6));
        Command(page, CNVRTreeZonePane::kDelete);
        QVERIFY(SavedWithSuccess(boxes));
        Destroy(page);
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        // The pair keeps naming zone 6 although that zone has just been deleted, as the delete
        // clears the zone record and leaves pairs alone. The value 300 is 256 + 44, so its low
        // byte is 44.
        QCOMPARE((std::vector<int>{after.zonePairs[3].firstZone, after.zonePairs[3].secondZone, after.zonePairs[3].value,
                                   after.zonePairs[3].on}),
                 (std::vector<int>{6, 40, 44, 1}));  // 300 kept to its low byte
        QCOMPARE(int(after.zones[5].inUse), 0);
        QVERIFY(after.sectionMask & CRelatedZoneDlg::kPairSection);
        Store(kFour, ParamType::AlarmHost, before);
    }

    void aPairDialogShowsItsRecord() {
        auto block = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        // The dialog gets its block handed over, so nothing is stored on the device here. The
        // second record has first zone 0, which means that none is chosen.
        block.zonePairs[2] = RelatedZoneRecord{5, 40, 12, 1};
        block.zonePairs[3] = RelatedZoneRecord{0, 7, 0, 0};
        QList<int> shown;
        for (const char* pair : {"3", "4"}) {
            CRelatedZoneDlg dialog;
            dialog.SetZoneName(CString(QString(pair).toStdWString().c_str()));
            dialog.SetAlarmParam(block, 1);
            When([&] { return dialog.m_hWnd != 0; },
                 [&] {
                     shown << Selection(&dialog, CRelatedZoneDlg::kPairList) << Selection(&dialog, CRelatedZoneDlg::kFirstList)
                           << Selection(&dialog, CRelatedZoneDlg::kSecondList) << TextOf(&dialog, CRelatedZoneDlg::kValueEdit).toInt()
                           << (Check(&dialog, CRelatedZoneDlg::kSwitch)->IsChecked() ? 1 : 0);
                     dialog.OnCancel();
                 });
            dialog.DoModal();
        }
        // Five values for each dialog: pair, first zone, second zone, value and switch. Pair 3
        // with zones 5 and 40 shows entries 2, 4 and 39. Pair 4 shows no selection (-1) for first
        // zone 0, and entry 6 for zone 7.
        QCOMPARE(shown, (QList<int>{2, 4, 39, 12, 1, 3, -1, 6, 0, 0}));
    }

    // --- Zone linkage pane --------------------------------------------------------------------

    void theLinkagePaneShowsAndAppliesTheEditedZone() {
        const auto beforeHost = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        const auto before = BlockAs<ZoneLinkBlock>(kFour, ParamType::ZoneLinkage);
        auto host = beforeHost;
        SetZone(host, 12, {0, 0, 0, 1, 0x11});
        Store(kFour, ParamType::AlarmHost, host);
        auto stored = before;
        // Each channel is one bit: 5 is bits 0 and 2, so the first and third boxes must be ticked.
        // The second word also has bits 4 to 31 set, which lie beyond the recorder's four channels
        // and have no box to show them.
        stored.zones[11].channels1 = 5;
        stored.zones[11].channels2 = 0xFFFFFFF0u | 0x3;
        stored.zones[11].channels3 = 0x100;
        stored.zones[11].smartDeviceFlag = 1;
        stored.zones[11].smartDevice = 3;
        Store(kFour, ParamType::ZoneLinkage, stored);
        EditZone(12);
        auto* page = MakeLoaded<CZoneLinkSetPane>(4431);
        QVERIFY(page);
        // The pane reads two blocks, and being loaded does not mean that the alarm host block has
        // come too. Apply refuses a zone that block does not show as in use, so the test waits
        // until it does.
        QVERIFY(QTest::qWaitFor([page] { return page->ZoneBlock().zones[11].inUse == 1; }, 10000));
        QCOMPARE(Selection(page, CZoneLinkSetPane::kZoneList), 11);
        QVERIFY(!::IsWindowEnabled(Item(page, CZoneLinkSetPane::kZoneList)));
        QVERIFY(page->ChannelBox(0, 0)->IsChecked() && !page->ChannelBox(0, 1)->IsChecked() && page->ChannelBox(0, 2)->IsChecked());
        QVERIFY(!page->ChannelBox(0, 4)->IsVisible());  // four channels
        // Clears the first channel of the first group, so 5 becomes 4. The next line ticks the
        // fourth channel of the second group, which adds 8 to the low bits 3 and makes 0xB.
        Tick(page, 1021, false);
        Tick(page, 1061 + 3, true);
        Command(page, CZoneLinkSetPane::kApply);
        Command(page, CZoneLinkSetPane::kSave);
        QVERIFY(SavedWithSuccess());
        Destroy(page);
        const auto after = BlockAs<ZoneLinkBlock>(kFour, ParamType::ZoneLinkage);
        const ZoneLinkRecord& r = after.zones[11];
        QCOMPARE(r.channels1, 4u);
        QCOMPARE(r.channels2, 0xFFFFFFF0u | 0xB);  // bits 4-31 kept
        QCOMPARE(r.channels3, 0x100u);
        // A recorder of kind 0x54 shows no smart device, and keeps the bytes as read.
        QCOMPARE(int(r.smartDeviceFlag), 1);
        QCOMPARE(int(r.smartDevice), 3);
        QCOMPARE(after.zoneMask[0], before.zoneMask[0] | (1u << 11));
        // A linkage record has 28 bytes, so zone 12 covers 28 * 11 = 308 to 335. The zone mask
        // follows the 112 records at 28 * 112 = 3136, and bit 11 lies in its first word.
        for (int at : Differences(stored, after)) QVERIFY2((at >= 308 && at < 336) || (at >= 3136 && at < 3140), qPrintable(QString::number(at)));
        Store(kFour, ParamType::ZoneLinkage, before);
        Store(kFour, ParamType::AlarmHost, beforeHost);
    }

    // The linkage tab as it first shows, untouched: each option box looks as its own redraw (a click)
    // draws it, and no box reaches over another at the dialog's size.
    void theLinkageTabShowsItsBoxesWholeAtFirst() {
        EditZone(1);  // option A ticked on the device: the reply redraws that box
        CZoneAddEditDlg dialog;
        // Looks the pane up anew on each call, because it is not there until its tab has been
        // chosen. The conditions below test it for null for the same reason.
        auto pane = [&dialog] { return dynamic_cast<CZoneLinkSetPane*>(dialog.GetContainer().FindView(4431)); };
        QImage first, redrawn;
        std::vector<RECT> boxes;
        When([&] { return dialog.m_hWnd && dialog.GetContainer().GetCurrentViewId() == 4671; },
             [&] { dialog.GetTabBar()->SelectTabById(4431); });
        // Waits for the tick on option A as well as for the loaded state, since the tick shows
        // that the device's values have reached the boxes. The picture taken then has option A
        // already redrawn by the reply, while option B is still as first painted.
        When([&] { return pane() && pane()->IsLoaded() && Check(pane(), CZoneLinkSetPane::kOptionA)->IsChecked(); },
             [&] {
                 QWidget* widget = WidgetFromHandle(pane()->m_hWnd);
                 first = widget->grab().toImage();
                 for (zvUIElem* e : pane()->GetChildList()->children)
                     if (dynamic_cast<zvUICheckBox*>(e) && e->IsVisible()) boxes.push_back(e->GetRect());
                 for (int id : {CZoneLinkSetPane::kOptionA, CZoneLinkSetPane::kOptionB}) Check(pane(), id)->Invalidate(nullptr, nullptr);
                 redrawn = widget->grab().toImage();
                 dialog.OnCancel();
             });
        dialog.DoModal();
        QVERIFY(!first.isNull());
        QCOMPARE(first.width(), 680);  // wider than the pane's design (650)
        // Compares each pair of visible boxes once. Boxes that merely touch do not count as
        // overlapping, because the comparisons are strict.
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const RECT& a = boxes[i];
                const RECT& b = boxes[j];
                const bool overlap = std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
                QVERIFY2(!overlap, qPrintable(QString("boxes at x %1 and %2, y %3").arg(a.left).arg(b.left).arg(a.top)));
            }
        // Option B is the box to compare, since nothing has redrawn it before the first picture.
        // Its area must match the second picture pixel for pixel.
        const QRect optionB(230, 420, 100, 20);
        QCOMPARE(first.copy(optionB), redrawn.copy(optionB));
        // The mark (14 x 14 at 3 pixels from the box's left) has its left edge drawn.
        const QColor background = first.pixelColor(225, 430);
        // The mark begins at x = 230 + 3 = 233. Three columns at half its height are compared with
        // a pixel to the left of the box, and one that differs is enough to show the edge.
        bool leftEdge = false;
        for (int x = 233; x < 236; ++x) leftEdge = leftEdge || first.pixelColor(x, 430) != background;
        QVERIFY(leftEdge);
    }

    // The label starts with "无" (no device); recorders of kinds 0x52 and 0x54 never change it.
    void theSmartDeviceLabelShowsItsText_data() {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("smartDevice");
        QTest::addColumn<QString>("shown");
        const QString none = "无", third = Lang(302349) + "3";
        QTest::newRow("kind 0x52, none linked") << 0x52000004 << 0 << none;
        QTest::newRow("kind 0x52, device 3 linked") << 0x52000004 << 3 << none;
        QTest::newRow("kind 0x54, none linked") << 0x54000004 << 0 << none;
        QTest::newRow("kind 0x54, device 3 linked") << 0x54000004 << 3 << none;
        QTest::newRow("kind 0x5A, none linked") << 0x5A000004 << 0 << none;
        QTest::newRow("kind 0x5A, device 3 linked") << 0x5A000004 << 3 << third;
    }
    void theSmartDeviceLabelShowsItsText() {
        QFETCH(int, word);
        QFETCH(int, smartDevice);
        QFETCH(QString, shown);
        // Keeps the id and changes the type word alone, so the page sees another kind of recorder
        // while the blocks stored for kFour are still the ones it reads.
        UseDevice(kFour.id, word);
        const auto before = BlockAs<ZoneLinkBlock>(kFour, ParamType::ZoneLinkage);
        auto stored = before;
        stored.zones[4].smartDeviceFlag = smartDevice > 0 ? 1 : 0;
        stored.zones[4].smartDevice = uint8_t(smartDevice);
        Store(kFour, ParamType::ZoneLinkage, stored);
        EditZone(5);
        auto* page = Make<CZoneLinkSetPane>(4431);
        QVERIFY(page);
        QCOMPARE(QString::fromWCharArray(page->SmartDeviceLabel()->GetText()), QString("无"));  // before the reply
        // The label was checked before the reply, and now the reply is awaited. Both moments
        // matter, because a kind that shows no smart device must keep the first text even when
        // device 3 is linked.
        QVERIFY(WhenLoaded(page, [](CZoneLinkSetPane* p) { return p->IsLoaded() != 0; }));
        QCOMPARE(Selection(page, CZoneLinkSetPane::kZoneList), 4);
        QCOMPARE(QString::fromWCharArray(page->SmartDeviceLabel()->GetText()), shown);
        Destroy(page);
        Store(kFour, ParamType::ZoneLinkage, before);
    }

    void linkageForAZoneNotInUseIsRefused() {
        const auto before = BlockAs<ZoneLinkBlock>(kFour, ParamType::ZoneLinkage);
        const auto beforeHost = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto host = beforeHost;
        host.zones[39].inUse = 0;
        Store(kFour, ParamType::AlarmHost, host);
        EditZone(40);
        auto* page = MakeLoaded<CZoneLinkSetPane>(4431);
        QVERIFY(page);
        // The zone is not in use, so its in-use byte cannot tell whether the alarm host block has
        // arrived. A system value that is not zero does. Without the wait the refusal could come
        // from a block that is still empty.
        QVERIFY(QTest::qWaitFor([page] { return page->ZoneBlock().systemValues[0] != 0; }, 10000));
        Tick(page, 1021, true);
        Command(page, CZoneLinkSetPane::kApply);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(302358)});
        QVERIFY(Differences(before, page->Block()).empty());
        Destroy(page);
        // Only the alarm host block goes back, as the refused apply left the linkage block alone
        // and no Save was sent.
        Store(kFour, ParamType::AlarmHost, beforeHost);
    }

    // --- Zone PTZ linkage dialog --------------------------------------------------------------

    void thePtzDialogAppliesOneEntry_data() {
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("numberA");
        QTest::addColumn<QString>("box");
        // The zone is an index from 0 here, not a number from 1. Index 70 needs the third mask
        // word, and 255 is the largest value its one-byte field can hold.
        QTest::newRow("zone index 70, 255") << 70 << "255" << "";
        QTest::newRow("256 refused") << 3 << "256" << "302375";
    }
    void thePtzDialogAppliesOneEntry() {
        QFETCH(int, zone);
        QFETCH(QString, numberA);
        QFETCH(QString, box);
        UseDevice(kSixteen);
        const auto before = BlockAs<ZonePtzBlock>(kSixteen, ParamType::ZonePtzLinkage);
        auto stored = before;
        // The value matches no entry, so the list must show no selection when this channel is
        // chosen. Applying in that state must keep the 9 and not replace it with a default.
        stored.entries[zone][1].choiceC = 9;  // no entry of the list
        Store(kSixteen, ParamType::ZonePtzLinkage, stored);
        CZonePtzLinkDlg dialog;
        dialog.SetZoneIndex(zone);
        int channels = 0, choice = 0;
        When([&] { return dialog.IsLoaded() != 0; },
             [&] {
                 channels = EntryCount(&dialog, CZonePtzLinkDlg::kChannelList);
                 // Choosing a channel loads its entry into the controls, so it has to come before
                 // the edits. List entry 1 is the second channel, the one whose choice was set
                 // above.
                 Select(&dialog, CZonePtzLinkDlg::kChannelList, 1);
                 choice = Selection(&dialog, CZonePtzLinkDlg::kChoiceList);
                 Click(&dialog, CZonePtzLinkDlg::kActionA + 1);
                 SetText(&dialog, CZonePtzLinkDlg::kNumberA, numberA);
                 SetText(&dialog, CZonePtzLinkDlg::kNumberB, "7");
                 Command(&dialog, CZonePtzLinkDlg::kApply);
                 if (box.isEmpty()) {
                     Command(&dialog, CZonePtzLinkDlg::kSave);
                     QVERIFY(SavedWithSuccess());
                 }
                 dialog.OnCancel();
             });
        dialog.DoModal();
        QCOMPARE(channels, 16);
        QCOMPARE(choice, -1);
        const auto after = BlockAs<ZonePtzBlock>(kSixteen, ParamType::ZonePtzLinkage);
        if (!box.isEmpty()) {
            QCOMPARE(g_boxes, std::vector<QString>{Lang(box.toInt())});
            QVERIFY(Differences(stored, after).empty());
            Store(kSixteen, ParamType::ZonePtzLinkage, before);
            return;
        }
        const ZonePtzEntry& e = after.entries[zone][1];
        QCOMPARE((std::vector<int>{e.actionA, e.numberA, e.actionB, e.numberB, e.actionC, e.choiceC}),
                 (std::vector<int>{0, 255, 1, 7, 0, 9}));  // no choice shown keeps the stored one
        QCOMPARE(after.zoneMask[zone / 32], before.zoneMask[zone / 32] | (1u << (zone % 32)));
        // An entry has 8 bytes and a zone has 32 of them, one for each channel. For zone index 70
        // and channel 1 that is 8 * (32 * 70 + 1) = 17928 to 17935. The mask word is number 2, at
        // bytes 28680 to 28683.
        const int entry = 8 * (32 * zone + 1);
        for (int at : Differences(stored, after))
            QVERIFY2((at >= entry && at < entry + 8) || (at >= 28672 + 4 * (zone / 32) && at < 28676 + 4 * (zone / 32)),
                     qPrintable(QString::number(at)));
        Store(kSixteen, ParamType::ZonePtzLinkage, before);
    }

    // --- Smart-device chooser -----------------------------------------------------------------

    void theChooserTakesTheLastTickedRow_data() {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("number");
        QTest::newRow("none") << QList<int>{} << 0 << 0;
        // Rows count from 0, so entries 1 and 4 are the second and fifth devices, numbers 20 and
        // 50. The later one wins, and the flag tells whether a device was chosen at all.
        QTest::newRow("rows 2 and 5") << QList<int>{1, 4} << 1 << 50;
    }
    void theChooserTakesTheLastTickedRow() {
        QFETCH(QList<int>, ticked);
        QFETCH(int, flag);
        QFETCH(int, number);
        CZoneSmartDevDlg dialog;
        // Numbers in steps of ten keep a device's number apart from its row, so a dialog that
        // returned the row would fail.
        for (int n = 1; n <= 6; ++n) dialog.AddDevice(10 * n, L"dev");
        When([&] { return dialog.m_hWnd != 0; },
             [&] {
                 for (int row : ticked) dialog.List().SetCheck(row, TRUE);
                 Command(&dialog, CZoneSmartDevDlg::kAccept);
             });
        QCOMPARE(dialog.DoModal(), IDOK);
        QCOMPARE(dialog.ChosenFlag(), flag);
        QCOMPARE(dialog.ChosenNumber(), number);
    }

    // --- Remote controls ----------------------------------------------------------------------

    void theRemoteTreeListsSlotsWithAnId() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        for (auto& r : stored.remotes) r = RemoteControlRecord{};
        // What counts for the list is an ID that is not zero, not the enabled byte. Slot 2 has an
        // ID but is switched off and is listed, while slot 7 is switched on without an ID and is
        // left out.
        stored.remotes[1] = RemoteControlRecord{{0, 0, 5}, 0, {}, 0, {}};
        stored.remotes[6].enabled = 1;  // no ID: not listed
        Store(kFour, ParamType::AlarmHost, stored);
        auto* page = MakeLoaded<CNVRRemoteControlPane>(1328);
        QVERIFY(page);
        QList<int> listed;
        for (int n = 1; n <= 8; ++n)
            if (page->FindSlot(n)) listed << n;
        QCOMPARE(listed, QList<int>{2});
        QCOMPARE(QString::fromStdWString(page->Tree().GetItemText(page->FindSlot(2)).str()), Lang(301291) + "2");
        Destroy(page);
        Store(kFour, ParamType::AlarmHost, before);
    }

    void aDeletedRemoteSlotIsClearedOnTheDevice() {
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto stored = before;
        // The name and the linked channel are filled in on purpose, to show what a delete leaves
        // behind.
        stored.remotes[2] = RemoteControlRecord{{1, 2, 3}, 1, {'r', '3'}, 2, {}};
        Store(kFour, ParamType::AlarmHost, stored);
        auto* page = MakeLoaded<CNVRRemoteControlPane>(1328);
        QVERIFY(page);
        page->Tree().SelectItem(page->FindSlot(3));
        Command(page, CNVRRemoteControlPane::kDelete);
        QVERIFY(SavedWithSuccess());
        QVERIFY(!page->FindSlot(3));
        Destroy(page);
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&after);
        // A delete clears just the three ID bytes and the enabled byte of slot 3, at 208 to 211.
        // The name and channel must stay, since the check of the differences allows no other byte
        // of the record to change.
        for (int at = 208; at < 212; ++at) QCOMPARE(int(bytes[at]), 0);
        // Remote slots are marked in the section mask from bit 4 on, so slot 3, at index 2, is bit
        // 6, or 0x40. That bit lies in the first byte of the mask, at 5048.
        QCOMPARE(after.sectionMask & 0x40u, 0x40u);
        for (int at : Differences(stored, after)) QVERIFY2((at >= 208 && at < 212) || at == 5048, qPrintable(QString::number(at)));
        Store(kFour, ParamType::AlarmHost, before);
    }

    void theSlotDialogAppliesToThePaneCopy_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("idBytes");
        // The ID "1002003" has seven digits and is read as 001 002 003. In the other row the first
        // group, 999, does not fit a byte.
        QTest::newRow("padded") << "1002003" << "" << QByteArray("\x01\x02\x03", 3);
        QTest::newRow("group above 255 refused") << "999000001" << "301288" << QByteArray();
    }
    void theSlotDialogAppliesToThePaneCopy() {
        QFETCH(QString, id);
        QFETCH(QString, box);
        QFETCH(QByteArray, idBytes);
        const auto before = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        auto block = before;
        // 30 bytes in the ANSI code page: a whole character ends at byte 23.
        const QByteArray name = QByteArray("abc") + QByteArray::fromHex("B7C0C7F8B7C0C7F8B7C0C7F8B7C0C7F8B7C0C7F8") + "defghij";
        CNvrControlSettingDlg dialog;
        dialog.SetSlot(L"5", 0);
        // The dialog works on the caller's block through this pointer, so an apply can be seen in
        // the local copy before anything is saved. The block must outlive the dialog's use of it.
        dialog.SetBlock(&block, 1);
        int channelEntries = 0;
        When([&] { return dialog.m_hWnd != 0; },
             [&] {
                 channelEntries = EntryCount(&dialog, CNvrControlSettingDlg::kChannelList);
                 QVERIFY(::IsWindowEnabled(Item(&dialog, CNvrControlSettingDlg::kSlotList)));
                 Select(&dialog, CNvrControlSettingDlg::kSlotList, 4);
                 SetText(&dialog, CNvrControlSettingDlg::kIdEdit, id);
                 SetText(&dialog, CNvrControlSettingDlg::kNameEdit, QString::fromStdWString(AnsiToWide(name.constData()).str()));
                 // The list starts with the entry for no channel, so entry 3 is channel 3 and is
                 // stored as that number, without an offset.
                 Select(&dialog, CNvrControlSettingDlg::kChannelList, 3);
                 Click(&dialog, CNvrControlSettingDlg::kEnable);
                 Command(&dialog, CNvrControlSettingDlg::kApply);
                 if (box.isEmpty()) {
                     Command(&dialog, CNvrControlSettingDlg::kSave);
                     QVERIFY(SavedWithSuccess());
                 }
                 dialog.OnCancel();
             });
        dialog.DoModal();
        QCOMPARE(channelEntries, 5);  // none and four channels
        if (!box.isEmpty()) {
            QCOMPARE(g_boxes, std::vector<QString>{Lang(box.toInt())});
            // The refused ID must leave the caller's block untouched, although the name, channel
            // and switch were set too. Nothing was saved, so there is nothing to put back on the
            // device.
            QVERIFY(Differences(before, block).empty());
            return;
        }
        const auto after = BlockAs<AlarmHostBlock>(kFour, ParamType::AlarmHost);
        const RemoteControlRecord& r = after.remotes[4];
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.remoteId), 3), idBytes);
        QCOMPARE(int(r.enabled), 1);
        QCOMPARE(QByteArray(r.name), name.left(23));
        QCOMPARE(int(r.linkedChannel), 3);
        // Slot 5 has index 4 and so sets bit 4 + 4 = 8, next to the marks already there.
        QCOMPARE(after.sectionMask, before.sectionMask | (1u << 8));
        Store(kFour, ParamType::AlarmHost, before);
    }

    // --- Views --------------------------------------------------------------------------------

    void theRegistryMakesTheZonePages_data() {
        // View numbers are how the pages are asked for, so each must stay tied to its class. The
        // tests above use several of the same numbers when they make a page.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("4403") << 4403 << "CZoneMgrViewWnd";
        QTest::newRow("4991") << 4991 << "CNVRTreeZonePane";
        QTest::newRow("4671") << 4671 << "CZoneAddSetPane";
        QTest::newRow("4431") << 4431 << "CZoneLinkSetPane";
        QTest::newRow("4405") << 4405 << "CControllerViewWnd";
        QTest::newRow("1328") << 1328 << "CNVRRemoteControlPane";
    }
    void theRegistryMakesTheZonePages() {
        QFETCH(int, id);
        QFETCH(QString, name);
        const QString made = RegisteredViewClass(host_, id);
        QVERIFY(!made.isEmpty());
        // Compares the end of the name alone, which allows for anything that stands in front of
        // the plain class name. The check for an empty result comes first, so a number that is not
        // registered fails on its own.
        QVERIFY(made.endsWith(name));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(NorrimZoneTest)
#include "NorrimZoneTest.moc"
