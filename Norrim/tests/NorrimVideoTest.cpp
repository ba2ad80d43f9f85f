// The video and camera pages through the real Ostrel over the simulated platform, judged on the
// bytes the device keeps: encoding, colour periods, schedules and PTZ links; the camera tree and
// the IP-camera binding, search, login and camera panes; the channel overview.
#include "video/CChannelCheckDlg.h"
#include "video/CDeviceAndIpcPane.h"
#include "video/CIPCLoginDlg.h"
#include "video/CIPCNetworkParamPane.h"
#include "video/CIPCSearchPane.h"
#include "video/CIPCVideoParamPane.h"
#include "video/CNVRTreeCameraPane.h"
#include "video/CNewColorSetPane.h"
#include "video/CNewDispatchPane.h"
#include "video/CVideoCodeSetPane.h"
#include "video/CVideoPTZSetPane.h"
#include "video/IpcChannelRecord.h"
#include "video/IpcCommands.h"

#include "framework/CNorrimApp.h"
#include "framework/CTabDialog.h"
#include "framework/ExtRequest.h"
#include "framework/ParamMessages.h"
#include "typedxml/TextConversions.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/CDateTimeCtrl.h"
#include "platform/mfc/CIPAddressCtrl.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/CSliderCtrl.h"

#include "PageTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <thread>

using namespace pagetest;

namespace {

// Devices by kind: hybrid recorders whose upper channels take IP cameras, a network recorder whose
// every channel does, a coaxial recorder, and recorders without resolution lists.
const std::string kWorld = SmallWorld(R"([
  { "id": "HVR0057", "name": "混合9", "type": "0x57000409", "area": 1 },
  { "id": "HVR0056", "name": "混合8", "type": "0x56000408", "area": 1 },
  { "id": "HVR0058", "name": "混合4", "type": "0x58000004", "area": 1 },
  { "id": "AHD005C", "name": "同轴", "type": "0x5C000004", "area": 1 },
  { "id": "NVR005A", "name": "网络", "type": "0x5A000004", "area": 1 },
  { "id": "DVR0054", "name": "录像机", "type": "0x54000004", "area": 1 }
])");

// The low byte of the word is the channel count, here 9. That is why the hybrid recorder's tests
// expect nine channel bits (0x1FF) and channel lists of ten entries where a list ends with "all
// channels".
constexpr Device kHybrid9{L"HVR0057", 0x57000409};
constexpr Device kNetwork4{L"NVR005A", 0x5A000004};

// Looks the control up among the permanently attached window objects and casts it without a check,
// so the caller has to name the control's real class. Item() serves where the bare handle is
// enough.
template <class T>
T* Control(CWnd* page, UINT id) {
    return static_cast<T*>(CWnd::FromHandlePermanent(::GetDlgItem(page->m_hWnd, int(id))));
}
// Returns the texts in list order, so a test can compare a whole list at once. A combo without
// entries gives an empty list, which is how a recorder kind without resolutions is recognised.
QStringList Entries(CWnd* page, UINT id) {
    auto* combo = Control<CComboBox>(page, id);
    QStringList out;
    for (int i = 0; i < combo->GetCount(); ++i) out << QString::fromStdWString(combo->GetLBText(i).str());
    return out;
}

// Three cameras on the network recorder, as fresh (made-up streams, default password).
void ResetCameras() {
    std::vector<pembrook::IpCamera> cameras(3);
    for (int i = 0; i < 3; ++i) {
        cameras[size_t(i)].address = "10.0.0." + std::to_string(21 + i);
        cameras[size_t(i)].port = 8000 + i;
    }
    // A failed check here returns from this helper only: the test is marked as failed, but the
    // calling function goes on.
    std::string error;
    QVERIFY2(pembrook::SetIpCameras(Id(kNetwork4), cameras, &error), error.c_str());
}

// A page that keeps the replies posted to it.
class ReplyRecorder : public CParamPage {
public:
    // The zero arguments leave this page without a parameter block of its own; it exists only to
    // be the window that replies are posted to.
    ReplyRecorder() : CParamPage(0, nullptr, 0) {}
    std::vector<QByteArray> replies;

protected:
    // Reports success without sending a request, so the recorded replies are just those the test
    // causes itself.
    bool RequestParam() override { return true; }
    // The bytes are copied at once with their length, because the tests look at them after the
    // call has returned, and zeros inside a reply must not end it.
    void OnOtherReply(const uint8_t* data, size_t length) override {
        replies.push_back(QByteArray(reinterpret_cast<const char*>(data), int(length)));
    }
};

// The rows of the overview's two lists (a list that is not shown counts none), read while it
// runs; column texts of the first row of each.
struct OverviewRows {
    // The -1 stays when the reading callback never ran, which keeps that case apart from the 0 of
    // a hidden or empty list.
    int encoding = -1, binding = -1;
    QStringList firstEncoding, firstBinding, lastBinding;
};
// DoModal does not return while the dialog is open, so the reading is registered beforehand and
// runs inside the modal loop. The mode and both blocks are also set before DoModal. The result is
// filled through references to locals, which stay alive because DoModal returns only after the
// callback has closed the dialog.
OverviewRows RunOverview(int mode, const IpcBindingBlock& binding, const EncodingBlock& encoding) {
    CChannelCheckDlg dialog;
    dialog.SetMode(mode);
    dialog.SetBlocks(binding, encoding);
    OverviewRows rows;
    // Reads the first `columns` cells of one row as text. The row must exist, so the callers test
    // the row count first.
    auto rowTexts = [](zvListCtrl& list, int row, int columns) {
        QStringList texts;
        for (int k = 0; k < columns; ++k) texts << QString::fromStdWString(list.GetItemText(row, k).str());
        return texts;
    };
    // The condition is polled until the dialog is the active modal one; only then are its list
    // windows there to be read.
    When([&] { return ActiveModal(dialog); },

         [&] {
             zvListCtrl& e = dialog.EncodingList();
             zvListCtrl& b = dialog.BindingList();
             // Visibility is tested before the count, so a list that the mode hides counts as 0
             // even if it holds rows.
             rows.encoding = ::IsWindowVisible(e.m_hWnd) ? e.GetItemCount() : 0;
             rows.binding = ::IsWindowVisible(b.m_hWnd) ? b.GetItemCount() : 0;
             if (rows.encoding > 0) rows.firstEncoding = rowTexts(e, 0, 5);
             // The last row is taken at count - 1, which is valid only with at least one row. With
             // a single row the first and the last are the same.
             if (rows.binding > 0) {
                 rows.firstBinding = rowTexts(b, 0, 4);
                 rows.lastBinding = rowTexts(b, rows.binding - 1, 4);
             }
             // Ends the modal loop; without it DoModal below would never return and the test would
             // hang.
             dialog.OnCancel();
         });
    dialog.DoModal();
    return rows;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once for each of
// its rows. The tests share the host window, the list of shown message boxes, the application's
// current device and the simulated devices. A test therefore picks its device before it makes a
// page, stores the bytes it depends on, and destroys the page at its end.
class NorrimVideoTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;

    // Creates the page under the shared host window, so it works only after initTestCase. The view
    // id has to belong to P: 4611 is the encoding page, 4621 schedules, 4631 PTZ and 4641 colour
    // periods. Each page made here is paired with a Destroy in the test.
    template <class P>
    P* Make(int viewId) {
        return MakePage<P>(host_, viewId);
    }

private slots:
    void initTestCase() { StartPages(host_, kWorld, "video.json", IDYES, 700, 500); }
    void cleanupTestCase() { StopPages(host_); }
    // Qt runs this before each test function and again before each data row. Many tests compare
    // the whole list of boxes, so one left over from the row before would make them fail.
    void init() {
        g_boxes.clear();
        // The encoding page takes its first channel from this text. Tests that need another
        // channel overwrite it before they make the page.
        GetNorrimApp().m_strCameraChannel = L"1";
    }

    // --- Encoding ---------------------------------------------------------------------------

    void theKindChoosesTheResolutionsAndApplyStoresTheirCodes_data() {
        // "entry" is the zero-based place in the list and "code" the value the device stores for
        // it. They differ on purpose: "720P" is entry 2 in the first row but is stored as 4, and
        // "960P", also entry 2, is stored as 6.
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("word");
        QTest::addColumn<QStringList>("resolutions");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("code");
        QTest::newRow("0x57 in an AHD mode") << "HVR0057" << 0x57000409 << QStringList{"D1", "CIF", "720P"} << 2 << 4;
        QTest::newRow("0x56") << "HVR0056" << 0x56000408 << QStringList{"D1", "CIF"} << 1 << 2;
        QTest::newRow("0x58 of four channels") << "HVR0058" << 0x58000004 << QStringList{"CIF", "960H"} << 1 << 3;
        QTest::newRow("0x5C") << "AHD005C" << 0x5C000004 << QStringList{"D1", "720P", "960P"} << 2 << 6;
    }
    void theKindChoosesTheResolutionsAndApplyStoresTheirCodes() {
        QFETCH(QString, device);
        QFETCH(int, word);
        QFETCH(QStringList, resolutions);
        QFETCH(int, entry);
        QFETCH(int, code);
        // The device description is built from this string's characters, so the string needs a
        // name and must live as long as d; a temporary would be gone after the statement.
        const std::wstring id = device.toStdWString();
        const Device d{id.c_str(), word};
        UseDevice(d);
        // Block 3 holds the encoding settings. It is read before the page exists, so the later
        // comparisons are with what the device held at first.
        const EncodingBlock before = BlockAs<EncodingBlock>(d, 3);
        // The text counts channels from one: "2" becomes entry 1 of the combo and record 1 of the
        // block. It has to be set before the page is made.
        GetNorrimApp().m_strCameraChannel = L"2";
        auto* page = Make<CVideoCodeSetPane>(4611);
        QVERIFY(page);
        // The page loads in two parts that arrive while events are processed. Touching the
        // controls before both are there would let a late answer overwrite what the test typed.
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded() && page->IsBasicSettingsLoaded(), 10000);
        QCOMPARE(Entries(page, CVideoCodeSetPane::kMainResolutionCombo), resolutions);
        QCOMPARE(Selection(page, CVideoCodeSetPane::kChannelCombo), 1);  // the camera manager's channel
        // This kind counts rates from one, so the 25 entries stand for 1 to 25: entry 9 is stored
        // as 10 and entry 4 as 5.
        QCOMPARE(Control<CComboBox>(page, CVideoCodeSetPane::kMainFrameRateCombo)->GetCount(), 25);
        Select(page, CVideoCodeSetPane::kMainResolutionCombo, entry);
        Select(page, CVideoCodeSetPane::kMainFrameRateCombo, 9);
        Select(page, CVideoCodeSetPane::kSubFrameRateCombo, 4);
        SetText(page, CVideoCodeSetPane::kNameEdit, "大门");
        SetText(page, CVideoCodeSetPane::kPreRecordEdit, "7");
        // Clearing the box must clear the bit of channel 2 in the block's record mask, which is 1
        // << 1 = 2, and leave the bits of the other channels alone.
        Check(page, CVideoCodeSetPane::kRecordCheck)->SetCheck(0, 0);
        // Apply moves the controls into the page's copy of the block and is silent when all its
        // checks pass. Save then sends the copy to the device, so the result is read back from the
        // device and not from the page.
        Command(page, CVideoCodeSetPane::kApply);
        QVERIFY(g_boxes.empty());
        Command(page, CVideoCodeSetPane::kSave);
        QVERIFY(SavedWithSuccess());
        const EncodingBlock after = BlockAs<EncodingBlock>(d, 3);
        const EncodingChannel& r = after.channels[1];
        QCOMPARE(int(r.mainResolution), code);
        QCOMPARE(int(r.mainFrameRate), 10);
        QCOMPARE(int(r.subFrameRate), 5);
        // The device keeps names in GBK, so the two characters take two bytes each: B4 F3 and C3
        // C5.
        QCOMPARE(QByteArray(r.name), QByteArray("\xB4\xF3\xC3\xC5"));
        QCOMPARE(int(r.preRecordSeconds), 7);
        QCOMPARE(after.recordMask, before.recordMask & ~2u);
        // The bit of channel 2 is added to the bits already there. A plain assignment would lose
        // channels marked earlier.
        QCOMPARE(after.appliedChannels, before.appliedChannels | 2u);
        // Only the two lowest bits are looked at; the test says nothing about the others.
        QCOMPARE(after.appliedParts & 3u, 3u);
        // The other channels travel back as they were.
        QVERIFY(std::memcmp(&after.channels[0], &before.channels[0], sizeof r) == 0);
        // From record 2 onward there are 30 more, so together with records 0 and 1 the comparison
        // covers all 32 of the block.
        QVERIFY(std::memcmp(&after.channels[2], &before.channels[2], sizeof r * 30) == 0);
        Destroy(page);
    }

    // Shows the other frame rate numbering: here an entry is stored as its index plus 2, whereas
    // the kinds of the test above store index plus 1. The same entry 9 thus gives 11 instead of
    // 10.
    void kindsThatCountFrameRatesFromTwoStoreTheEntryPlusTwo() {
        const Device d{L"DVR0054", 0x54000004};
        UseDevice(d);
        EncodingBlock block = BlockAs<EncodingBlock>(d, 3);
        block.channels[0].subFrameRate = 0;  // shown as the highest rate
        Store(d, 3, block);
        auto* page = Make<CVideoCodeSetPane>(4611);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded() && page->IsBasicSettingsLoaded(), 10000);
        // Entry 24 is the last of the 25 rates. The stored 0 lies below the lowest value this kind
        // writes, which is 2, so it needs its own display rule.
        QCOMPARE(Selection(page, CVideoCodeSetPane::kSubFrameRateCombo), 24);
        // The kind offers no resolutions: apply stops at their check.
        QVERIFY(Entries(page, CVideoCodeSetPane::kMainResolutionCombo).isEmpty());
        Command(page, CVideoCodeSetPane::kApply);
        // The channel, main quality and main frame rate are checked before the main resolution.
        // They have to pass here for this text to be the one shown.
        QCOMPARE(g_boxes, std::vector<QString>{Lang(300998)});
        g_boxes.clear();
        // With an entry there, the frame rates are stored as entry + 2.
        ::SendMessage(Item(page, CVideoCodeSetPane::kMainResolutionCombo), CB_ADDSTRING, 0, LPARAM(L"D1"));
        // An added string is not selected by itself, and Apply tests the selection, not the number
        // of entries.
        Select(page, CVideoCodeSetPane::kMainResolutionCombo, 0);
        Select(page, CVideoCodeSetPane::kMainFrameRateCombo, 9);
        Select(page, CVideoCodeSetPane::kSubFrameRateCombo, 0);
        Command(page, CVideoCodeSetPane::kApply);
        Command(page, CVideoCodeSetPane::kSave);
        QVERIFY(SavedWithSuccess());
        const EncodingBlock after = BlockAs<EncodingBlock>(d, 3);
        // Entry 9 gives 9 + 2 = 11, and entry 0 gives the lowest value, 0 + 2 = 2.
        QCOMPARE(int(after.channels[0].mainFrameRate), 11);
        QCOMPARE(int(after.channels[0].subFrameRate), 2);
        Destroy(page);
    }

    void applyChecksEachChoiceInTurn_data() {
        // Each row clears one choice and names the message that belongs to it. The rows follow the
        // order of the checks, so the last one reaches its check only after all the others have
        // passed.
        QTest::addColumn<int>("cleared");
        QTest::addColumn<int>("text");
        QTest::newRow("channel") << int(CVideoCodeSetPane::kChannelCombo) << 300995;
        QTest::newRow("main quality") << int(CVideoCodeSetPane::kMainQualityCombo) << 300996;
        QTest::newRow("main frame rate") << int(CVideoCodeSetPane::kMainFrameRateCombo) << 300997;
        QTest::newRow("main resolution") << int(CVideoCodeSetPane::kMainResolutionCombo) << 300998;
        QTest::newRow("sub frame rate") << int(CVideoCodeSetPane::kSubFrameRateCombo) << 300999;
        QTest::newRow("sub quality") << int(CVideoCodeSetPane::kSubQualityCombo) << 301000;
        QTest::newRow("sub resolution") << int(CVideoCodeSetPane::kSubResolutionCombo) << 301001;
    }
    void applyChecksEachChoiceInTurn() {
        QFETCH(int, cleared);
        QFETCH(int, text);
        UseDevice(kHybrid9);
        // The raw bytes of the block are kept, so the final comparison also covers fields that the
        // page does not show.
        const std::vector<uint8_t> before = BlockOf(kHybrid9, 3);
        auto* page = Make<CVideoCodeSetPane>(4611);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded() && page->IsBasicSettingsLoaded(), 10000);
        Select(page, CVideoCodeSetPane::kMainFrameRateCombo, 0);  // the fresh lists have no selection
        Select(page, CVideoCodeSetPane::kSubFrameRateCombo, 0);
        ::SendMessage(Item(page, UINT(cleared)), CB_SETCURSEL, WPARAM(-1), 0);
        // A full copy of the page's block before Apply. Apply has to finish its checks before it
        // writes anything: in the "sub resolution" row six checks have passed, and still no byte
        // may have changed.
        const EncodingBlock copy = page->Block();
        Command(page, CVideoCodeSetPane::kApply);
        // Comparing the whole list also proves that Apply stops at the first failure and does not
        // show a second message.
        QCOMPARE(g_boxes, std::vector<QString>{Lang(text)});
        QVERIFY(std::memcmp(&copy, &page->Block(), sizeof copy) == 0);
        Destroy(page);
        // A refused Apply must not reach the device either, so its block is compared after the
        // page is gone.
        QVERIFY(BlockOf(kHybrid9, 3) == before);
    }

    void recordTimesAreHeldToTheirLimits_data() {
        // The limits are 20 for the time before and 90 for the time after, both inclusive. A value
        // out of range becomes the upper limit even when it is too low: -3 turns into 20, not 0.
        // Text that is no number is left standing without a message.
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("pre 20 kept") << int(CVideoCodeSetPane::kPreRecordEdit) << "20" << "20" << false;
        QTest::newRow("pre 21") << int(CVideoCodeSetPane::kPreRecordEdit) << "21" << "20" << true;
        QTest::newRow("pre -3") << int(CVideoCodeSetPane::kPreRecordEdit) << "-3" << "20" << true;
        QTest::newRow("post 90 kept") << int(CVideoCodeSetPane::kPostRecordEdit) << "90" << "90" << false;
        QTest::newRow("post 91") << int(CVideoCodeSetPane::kPostRecordEdit) << "91" << "90" << true;
        QTest::newRow("post text") << int(CVideoCodeSetPane::kPostRecordEdit) << "x" << "x" << false;
    }
    void recordTimesAreHeldToTheirLimits() {
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        UseDevice(kHybrid9);
        auto* page = Make<CVideoCodeSetPane>(4611);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        // Loading can itself show the limit message when the device holds a time above its limit.
        // Such boxes are dropped here, so that only the typed value is judged.
        g_boxes.clear();
        // Setting the text is enough to trigger the check; neither Apply nor a loss of focus is
        // needed.
        SetText(page, UINT(edit), typed);
        QCOMPARE(Text(Item(page, UINT(edit))), shown);
        QCOMPARE(g_boxes, refused ? std::vector<QString>{Lang(300994)} : std::vector<QString>{});
        Destroy(page);
    }

    // Stored values pass through the same limits as typed ones while the page loads: 40 becomes 20
    // and 300 becomes 90. Each field reports on its own, so the same message appears twice.
    void aStoredTimeAboveItsLimitIsShownAsTheLimit() {
        UseDevice(kHybrid9);
        EncodingBlock block = BlockAs<EncodingBlock>(kHybrid9, 3);
        block.channels[0].preRecordSeconds = 40;
        block.channels[0].postRecordSeconds = 300;
        Store(kHybrid9, 3, block);
        auto* page = Make<CVideoCodeSetPane>(4611);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        QCOMPARE(Text(Item(page, CVideoCodeSetPane::kPreRecordEdit)), QString("20"));
        QCOMPARE(Text(Item(page, CVideoCodeSetPane::kPostRecordEdit)), QString("90"));
        QCOMPARE(g_boxes, (std::vector<QString>{Lang(300994), Lang(300994)}));
        Destroy(page);
    }

    void aLongChannelNameIsCutOnACharacterAndTerminated_data() {
        // At most 62 bytes of a name are stored, counted in the device's encoding and not in
        // characters. The cut must never leave half of a two-byte character.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("70 letters") << QString(70, 'a') << QByteArray(62, 'a');
        // 40 two-byte characters: 31 fit in 62 bytes.
        QTest::newRow("40 Chinese") << QString(40, QChar(0x901A)) << QByteArray("\xCD\xA8").repeated(31);
        // One byte and 30 two-byte characters make 61 bytes. A 31st character would need bytes 62
        // and 63, so it is dropped whole and the name ends one byte short of the limit.
        QTest::newRow("one byte then Chinese") << ("a" + QString(40, QChar(0x901A)))
                                                << QByteArray("a").append(QByteArray("\xCD\xA8").repeated(30));
    }
    void aLongChannelNameIsCutOnACharacterAndTerminated() {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        UseDevice(kHybrid9);
        auto* page = Make<CVideoCodeSetPane>(4611);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded() && page->IsBasicSettingsLoaded(), 10000);
        // Both frame rates need a selection, or Apply would stop at its checks and never get to
        // the name.
        Select(page, CVideoCodeSetPane::kMainFrameRateCombo, 0);
        Select(page, CVideoCodeSetPane::kSubFrameRateCombo, 0);
        // Copies of the changed record and of the one after it, taken before Apply. They show
        // whether a long name runs over into other fields or into the next channel. The changed
        // record cannot be compared whole, because Apply writes its frame rates too.
        const EncodingChannel before = page->Block().channels[0];
        const EncodingChannel next = page->Block().channels[1];
        SetText(page, CVideoCodeSetPane::kNameEdit, name);
        Command(page, CVideoCodeSetPane::kApply);
        const EncodingChannel& r = page->Block().channels[0];
        QCOMPARE(QByteArray(r.name, int(std::strlen(r.name))), stored);
        // Everything after the kept text has to be zero. This covers both the terminator and any
        // remains of a longer name stored before.
        for (size_t i = size_t(stored.size()); i < sizeof r.name; ++i) QCOMPARE(int(r.name[i]), 0);
        QCOMPARE(int(r.encodeFormat), int(before.encodeFormat));
        QVERIFY(std::memcmp(&next, &page->Block().channels[1], sizeof next) == 0);
        Destroy(page);
    }

    // --- Colour periods ---------------------------------------------------------------------

    void theNumbersRead25UntilThePeriodIsShown() {
        UseDevice(kHybrid9);
        const ColourBlock block = BlockAs<ColourBlock>(kHybrid9, 5);
        auto* page = Make<CNewColorSetPane>(4641);
        QVERIFY(page);
        // Read straight after the page is made, before any events are processed. A wait at this
        // point could let the device's answer in and replace the starting text.
        for (int k = 0; k < 4; ++k) QCOMPARE(QString::fromWCharArray(page->NumberLabel(k)->GetText()), QString("25"));
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        // Once the period is shown, the label is the stored value with a percent sign, for example
        // 60 as "60%". The starting text has no percent sign, so the two states cannot be
        // confused.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(QString::fromWCharArray(page->NumberLabel(k)->GetText()), QString("%1%").arg(block.periods[0].values[k]));
        Destroy(page);
    }

    void applyingAPeriodWritesItAndKeepsTheBitsOfAbsentChannels() {
        UseDevice(kHybrid9);
        ColourBlock block = BlockAs<ColourBlock>(kHybrid9, 5);
        // Times are kept as minutes since midnight: 90 is 01:30, and 23 * 60 + 59 = 1439 is 23:59.
        block.periods[3].start = 90;
        block.periods[3].end = 23 * 60 + 59;
        block.periods[3].channelMask = 0xA5A5A5FFu;  // bits above the nine channels are the device's
        // A flag set before the page opens; it has to survive Apply, which may only add bits.
        block.appliedFlags = 0x100;
        Store(kHybrid9, 5, block);
        auto* page = Make<CNewColorSetPane>(4641);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        // Choosing the period loads its values into the controls. Anything set in the controls
        // before this would be replaced.
        Select(page, CNewColorSetPane::kPeriodCombo, 3);
        CTime start;
        Control<CDateTimeCtrl>(page, CNewColorSetPane::kStartTime)->GetTime(start);
        QCOMPARE(start.GetHour(), 1);
        QCOMPARE(start.GetMinute(), 30);
        // Channel boxes past the channel count are disabled and never change.
        QCOMPARE(Check(page, CNewColorSetPane::kFirstChannelCheck + 8)->GetState(), 0);
        QCOMPARE(Check(page, CNewColorSetPane::kFirstChannelCheck + 9)->GetState(), 3);
        // Channel 1 is bit 0 of the mask, so clearing its box turns the low byte FF into FE.
        // Channel 9 is bit 8 and stays set; bits 9 and up have no usable box and must come back
        // unchanged.
        Check(page, CNewColorSetPane::kFirstChannelCheck + 0)->SetCheck(0, 0);
        Check(page, CNewColorSetPane::kOnCheck)->SetCheck(1, 0);
        Control<CSliderCtrl>(page, CNewColorSetPane::kFirstSlider + 2)->SetPos(77);
        Command(page, CNewColorSetPane::kApply);
        Command(page, CNewColorSetPane::kSave);
        QVERIFY(SavedWithSuccess());
        const ColourBlock after = BlockAs<ColourBlock>(kHybrid9, 5);
        // Period index 3 adds bits 3 and 6 to the flag that was there: 0x100 + 0x08 + 0x40 =
        // 0x148.
        QCOMPARE(after.appliedFlags, 0x100u | (1u << 3) | (1u << 6));
        QCOMPARE(after.periods[3].channelMask, 0xA5A5A5FEu);
        QCOMPARE(int(after.periods[3].on), 1);
        QCOMPARE(int(after.periods[3].start), 90);
        QCOMPARE(int(after.periods[3].values[2]), 77);
        // The three periods before the edited one are compared in a single run of bytes, which
        // relies on their lying next to each other in the block.
        QVERIFY(std::memcmp(&after.periods[0], &block.periods[0], sizeof(ColourPeriod) * 3) == 0);
        QVERIFY(std::memcmp(after.defaults, block.defaults, sizeof block.defaults) == 0);
        Destroy(page);
    }

    void theDevicesOwnValuesReachTheBlockOnlyThroughApply() {
        UseDevice(kHybrid9);
        ColourBlock block = BlockAs<ColourBlock>(kHybrid9, 5);
        // 125 minutes is 02:05. The defaults are given values of their own, so that it is visible
        // when they reach the controls and when they reach the period.
        block.defaults[1].start = 125;
        block.defaults[1].values[0] = 12;
        Store(kHybrid9, 5, block);
        auto* page = Make<CNewColorSetPane>(4641);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        // The period is chosen first, because the defaults are taken for the period that is
        // selected, here index 1.
        Select(page, CNewColorSetPane::kPeriodCombo, 1);
        Command(page, CNewColorSetPane::kLoadDefaults);
        // Loading the defaults changes the controls only: the block keeps its old start while the
        // slider already shows 12. Leaving the page at this point would change nothing.
        QCOMPARE(page->Block().periods[1].start, block.periods[1].start);
        QCOMPARE(Control<CSliderCtrl>(page, CNewColorSetPane::kFirstSlider)->GetPos(), 12);
        Command(page, CNewColorSetPane::kApply);
        QCOMPARE(int(page->Block().periods[1].start), 125);
        QCOMPARE(int(page->Block().periods[1].values[0]), 12);
        Destroy(page);
    }

    // --- Schedules --------------------------------------------------------------------------

    void theDefaultScheduleAppliedReachesEveryChannelAndDay() {
        UseDevice(kHybrid9);
        ScheduleBlock block = BlockAs<ScheduleBlock>(kHybrid9, 10);
        // The indexes are channel, day, kind and period. This entry, with its spare bytes filled,
        // lies where the default schedule will write, so it shows which bytes Apply replaces and
        // which it keeps.
        block.periods[2][3][0][1] = SchedulePeriod{60, 120, 1, {7, 7, 7}};
        block.periods[20][0][0][0] = SchedulePeriod{5, 6, 1, {}};  // past the nine channels
        Store(kHybrid9, 10, block);
        auto* page = Make<CNewDispatchPane>(4621);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        // Nine channels and one last entry that stands for all of them.
        QCOMPARE(Control<CComboBox>(page, CNewDispatchPane::kChannelCombo)->GetCount(), 10);
        Command(page, CNewDispatchPane::kDefault);
        // The Default button also moves the selection to the last channel entry and the last day
        // entry. That makes the following Apply write to every channel and day instead of only the
        // one shown.
        QCOMPARE(Selection(page, CNewDispatchPane::kChannelCombo), 9);
        QCOMPARE(Selection(page, CNewDispatchPane::kDayCombo), 7);
        QCOMPARE(Text(Item(page, CNewDispatchPane::kEndHour)), QString("23"));
        Command(page, CNewDispatchPane::kApply);
        Command(page, CNewDispatchPane::kSave);
        QVERIFY(SavedWithSuccess());
        const ScheduleBlock after = BlockAs<ScheduleBlock>(kHybrid9, 10);
        // One bit for each of the nine channels: 0x1FF is binary 1 1111 1111. Channels above the
        // count are not marked.
        QCOMPARE(after.changedChannels, 0x1FFu);
        for (int ch = 0; ch < 9; ++ch)
            for (int day = 0; day < 8; ++day) {
                // Only the first period is on, from 0 to 1439 minutes. The other three must be
                // switched off and also have their times cleared, so no old times are left behind
                // a disabled period.
                const SchedulePeriod* p = after.periods[ch][day][0];
                QCOMPARE(int(p[0].on), 1);
                QCOMPARE(int(p[0].start), 0);
                QCOMPARE(int(p[0].end), 23 * 60 + 59);
                for (int k = 1; k < 4; ++k) QVERIFY(p[k].on == 0 && p[k].start == 0 && p[k].end == 0);
                // The other kind stays as it was.
                QVERIFY(std::memcmp(after.periods[ch][day][1], block.periods[ch][day][1], 4 * sizeof(SchedulePeriod)) == 0);
            }
        // Channel index 20 lies beyond this recorder's nine channels, so its entry must travel
        // back as the device sent it.
        QCOMPARE(int(after.periods[20][0][0][0].start), 5);
        QCOMPARE(int(after.periods[2][3][0][1].reserved5[0]), 7);  // the spare bytes travel back
        Destroy(page);
    }

    void oneChannelAndDayTakeTheTypedPeriods() {
        UseDevice(kHybrid9);
        const ScheduleBlock before = BlockAs<ScheduleBlock>(kHybrid9, 10);
        auto* page = Make<CNewDispatchPane>(4621);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        // All three lists are set before anything is typed, since a change of selection brings the
        // stored periods into the fields.
        Select(page, CNewDispatchPane::kChannelCombo, 4);
        Select(page, CNewDispatchPane::kKindCombo, 1);
        Select(page, CNewDispatchPane::kDayCombo, 2);
        // The fields of the four periods have consecutive ids, so adding 1 addresses the second
        // period in each group.
        SetText(page, CNewDispatchPane::kStartHour + 1, "07");
        SetText(page, CNewDispatchPane::kStartMinute + 1, "15");
        SetText(page, CNewDispatchPane::kEndHour + 1, "09");
        SetText(page, CNewDispatchPane::kEndMinute + 1, "45");
        Check(page, CNewDispatchPane::kFirstPeriodCheck + 1)->SetCheck(1, 0);
        // A period that is switched off is stored with a cleared start as well, not just with its
        // flag at 0.
        Check(page, CNewDispatchPane::kFirstPeriodCheck + 2)->SetCheck(0, 0);
        Command(page, CNewDispatchPane::kApply);
        const ScheduleBlock& copy = page->Block();
        // 07:15 becomes 7 * 60 + 15 = 435, and 09:45 becomes 9 * 60 + 45 = 585. The test looks at
        // the page's copy, so no Save is needed.
        QCOMPARE(int(copy.periods[4][2][1][1].start), 7 * 60 + 15);
        QCOMPARE(int(copy.periods[4][2][1][1].end), 9 * 60 + 45);
        QCOMPARE(int(copy.periods[4][2][1][1].on), 1);
        QVERIFY(copy.periods[4][2][1][2].on == 0 && copy.periods[4][2][1][2].start == 0);
        QCOMPARE(copy.changedChannels, before.changedChannels | (1u << 4));
        // The same day's other kind and the whole next day are compared, to show that Apply stays
        // within the chosen channel, day and kind.
        QVERIFY(std::memcmp(copy.periods[4][2][0], before.periods[4][2][0], 4 * sizeof(SchedulePeriod)) == 0);
        QVERIFY(std::memcmp(copy.periods[4][3], before.periods[4][3], sizeof copy.periods[4][3]) == 0);
        Destroy(page);
    }

    void fieldsAreClampedWhenTheyLoseTheFocus_data() {
        // Hours above 23 become 23 and minutes above 59 become 59, but seconds out of range go to
        // "00" and not to 59. The offsets 1 to 3 spread the rows over different periods.
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hour 24") << int(CNewDispatchPane::kStartHour) << "24" << "23";
        QTest::newRow("end hour 99") << int(CNewDispatchPane::kEndHour + 3) << "99" << "23";
        QTest::newRow("hour 12 kept") << int(CNewDispatchPane::kStartHour + 2) << "12" << "12";
        QTest::newRow("minute 75") << int(CNewDispatchPane::kStartMinute) << "75" << "59";
        QTest::newRow("end minute 60") << int(CNewDispatchPane::kEndMinute + 1) << "60" << "59";
        QTest::newRow("second 75") << int(CNewDispatchPane::kStartSecond) << "75" << "00";
        QTest::newRow("second 30 kept") << int(CNewDispatchPane::kEndSecond + 3) << "30" << "30";
    }
    void fieldsAreClampedWhenTheyLoseTheFocus() {
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        UseDevice(kHybrid9);
        auto* page = Make<CNewDispatchPane>(4621);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        // The fields take two characters at most, so 99 is the largest number a user can type.
        QCOMPARE(int(::SendMessage(Item(page, UINT(edit)), EM_GETLIMITTEXT, 0, 0)), 2);
        SetText(page, UINT(edit), typed);
        // These fields are corrected only on losing the focus, unlike the record times of the
        // encoding page. Correcting while typing would get in the way of a number that is only
        // half entered.
        Notify(page, UINT(edit), EN_KILLFOCUS);
        QCOMPARE(Text(Item(page, UINT(edit))), shown);
        Destroy(page);
    }

    // --- PTZ ----------------------------------------------------------------------------------

    void ptzApplyChecksEachValueInTurn_data() {
        // The rows follow the order of the checks. An address of 256 or -1 is refused, and so is a
        // speed of 0 or 66; the next test shows that 255 and 65 are still accepted.
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("typed");  // empty: the combo loses its selection
        QTest::addColumn<int>("text");
        QTest::newRow("channel") << int(CVideoPTZSetPane::kChannelCombo) << "" << 301094;
        QTest::newRow("protocol") << int(CVideoPTZSetPane::kProtocolCombo) << "" << 301095;
        QTest::newRow("data bits") << int(CVideoPTZSetPane::kDataBitsCombo) << "" << 301096;
        QTest::newRow("stop bits") << int(CVideoPTZSetPane::kStopBitsCombo) << "" << 301097;
        QTest::newRow("parity") << int(CVideoPTZSetPane::kParityCombo) << "" << 301098;
        QTest::newRow("baud rate") << int(CVideoPTZSetPane::kBaudCombo) << "" << 301099;
        QTest::newRow("address 256") << int(CVideoPTZSetPane::kAddressEdit) << "256" << 301100;
        QTest::newRow("address -1") << int(CVideoPTZSetPane::kAddressEdit) << "-1" << 301100;
        QTest::newRow("speed 0") << int(CVideoPTZSetPane::kSpeedEdit) << "0" << 301101;
        QTest::newRow("speed 66") << int(CVideoPTZSetPane::kSpeedEdit) << "66" << 301101;
        // A single space and not an empty text, because empty tells the test to clear a combo. The
        // page treats the space like a missing number.
        QTest::newRow("speed empty") << int(CVideoPTZSetPane::kSpeedEdit) << " " << 301101;
    }
    void ptzApplyChecksEachValueInTurn() {
        QFETCH(int, control);
        QFETCH(QString, typed);
        QFETCH(int, text);
        UseDevice(kHybrid9);
        auto* page = Make<CVideoPTZSetPane>(4631);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        // A refused Apply must leave the page's copy as it was, including the values whose checks
        // had already passed.
        const PtzBlock copy = page->Block();
        if (typed.isEmpty())
            ::SendMessage(Item(page, UINT(control)), CB_SETCURSEL, WPARAM(-1), 0);
        else
            SetText(page, UINT(control), typed);
        Command(page, CVideoPTZSetPane::kApply);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(text)});
        QVERIFY(std::memcmp(&copy, &page->Block(), sizeof copy) == 0);
        Destroy(page);
    }

    void ptzApplyToAllChannelsKeepsByteZero() {
        UseDevice(kHybrid9);
        PtzBlock block = BlockAs<PtzBlock>(kHybrid9, 22);
        // The page has no field for this byte. Filling it in every record shows whether Apply
        // writes single fields or rebuilds the record from zero.
        for (PtzChannel& c : block.channels) c.reserved0 = 0xA5;
        block.channels[12].address = 99;  // past the nine channels
        Store(kHybrid9, 22, block);
        auto* page = Make<CVideoPTZSetPane>(4631);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        QCOMPARE(Entries(page, CVideoPTZSetPane::kChannelCombo).size(), 10);
        Select(page, CVideoPTZSetPane::kChannelCombo, 9);  // all channels: the shown values stay
        Select(page, CVideoPTZSetPane::kProtocolCombo, 1);
        Select(page, CVideoPTZSetPane::kBaudCombo, 3);
        Select(page, CVideoPTZSetPane::kDataBitsCombo, 2);
        Select(page, CVideoPTZSetPane::kStopBitsCombo, 1);
        Select(page, CVideoPTZSetPane::kParityCombo, 2);
        // 255 and 65 are the highest accepted values, so this test also covers the upper edges of
        // both ranges.
        SetText(page, CVideoPTZSetPane::kAddressEdit, "255");
        SetText(page, CVideoPTZSetPane::kSpeedEdit, "65");
        Command(page, CVideoPTZSetPane::kApply);
        QVERIFY(g_boxes.empty());
        Command(page, CVideoPTZSetPane::kSave);
        QVERIFY(SavedWithSuccess());
        const PtzBlock after = BlockAs<PtzBlock>(kHybrid9, 22);
        for (int c = 0; c < 9; ++c) {
            const PtzChannel& r = after.channels[c];
            QCOMPARE(int(r.reserved0), 0xA5);
            QCOMPARE(int(r.address), 255);
            QCOMPARE(int(r.protocol), 1);
            QCOMPARE(int(r.baudRate), 3);
            QCOMPARE(int(r.speed), 65);
            // Data bits are stored as the number itself: entry 2 stands for 7. The protocol, baud
            // rate, stop bits and parity are stored as the index of the entry.
            QCOMPARE(int(r.dataBits), 7);
            QCOMPARE(int(r.stopBits), 1);
            QCOMPARE(int(r.parity), 2);
        }
        QCOMPARE(after.changedChannels, 0x1FFu);
        // The 23 records from index 9 to 31 belong to channels the device does not have. The
        // address 99 placed in record 12 would reveal a write among them.
        QVERIFY(std::memcmp(&after.channels[9], &block.channels[9], sizeof(PtzChannel) * 23) == 0);
        Destroy(page);
    }

    void aStoredValueOutsideTheEntriesLeavesNoSelection() {
        UseDevice(kHybrid9);
        PtzBlock block = BlockAs<PtzBlock>(kHybrid9, 22);
        // No entry of the list stands for 9 data bits. The page must neither pick a near one nor
        // keep an old selection.
        block.channels[0].dataBits = 9;
        Store(kHybrid9, 22, block);
        auto* page = Make<CVideoPTZSetPane>(4631);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        QCOMPARE(Selection(page, CVideoPTZSetPane::kDataBitsCombo), -1);
        // Because nothing is selected, Apply stops at the data bits, and the odd stored value
        // cannot be replaced by accident.
        Command(page, CVideoPTZSetPane::kApply);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(301096)});
        Destroy(page);
    }

    // --- Camera tree, binding, search ---------------------------------------------------------

    void theSearchFrameIsTwelveBytesAndAsksForEveryReply() {
        // A frame is an eight-byte header followed by the body, so four body bytes give 12. In the
        // header, 04 is the body length and the last two bytes are the command, low byte first: 00
        // 9F is 0x9F00.
        const uint8_t body[4] = {0, 0, 0, 0};
        const ExtRequest frame(ExtCommand::IpcSearch, body, sizeof body);
        QCOMPARE(frame.Length(), 12);
        // The length is given to both byte arrays explicitly, because the frame contains zeros and
        // would otherwise end at the first one.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame.Bytes()), 12),
                 QByteArray("\x55\xAA\x04\x00\x00\x00\x00\x9F\x00\x00\x00\x00", 12));
        IpcChannelRecord record{};
        record.port = 80;
        const ExtRequest command = IpcCommandFrame(record, IpcOperation::Login);
        // A channel command carries a 508-byte body, so the frame is 8 + 508 = 516 bytes long.
        QCOMPARE(command.Length(), 516);
        QCOMPARE(int(command.Bytes()[6]), 0x02);
        QCOMPARE(int(command.Bytes()[7]), 0x9F);
        // The operation stands at offset 504 of the body, behind the eight header bytes. Login is
        // 7.
        QCOMPARE(int(command.Bytes()[8 + 504]), 7);
    }

    void threeCamerasAnsweringGiveThreeRows() {
        UseDevice(kNetwork4);
        // Other tests change the cameras, so the three known ones are put back before rows are
        // counted and compared.
        ResetCameras();
        auto* pane = Make<CIPCSearchPane>(1302);
        // State 3 is the disabled state. Log in stays disabled until a search has filled the list.
        QCOMPARE(dynamic_cast<zvUIBtn*>(pane->FindElement(CIPCSearchPane::kLogIn))->GetState(), 3);
        for (int round = 0; round < 2; ++round) {  // a second search empties the list first
            // Cleared in each round, so the log shown below can only hold the calls of this
            // round's search.
            pembrook::ClearCallLog();
            Command(pane, CIPCSearchPane::kSearch);
            QTRY_COMPARE_WITH_TIMEOUT(pane->ResultList().GetItemCount(), 3, 10000);
            // The wait above ends as soon as the third row appears. This one lets any late answer
            // arrive, so the second count would notice an extra row.
            QVERIFY(AnswersDelivered());  // and no fourth
            QCOMPARE(pane->ResultList().GetItemCount(), 3);
            for (int row = 0; row < 3; ++row) {
                QCOMPARE(QString::fromStdWString(pane->ResultList().GetItemText(row, 0).str()), QString::number(row + 1));
                QCOMPARE(QString::fromStdWString(pane->ResultList().GetItemText(row, 1).str()),
                         QString("10.0.0.%1").arg(21 + row));
                QCOMPARE(QString::fromStdWString(pane->ResultList().GetItemText(row, 2).str()), QString::number(8000 + row));
                // Each row must lead back to the record of its camera, which is what a login from
                // the list needs.
                QVERIFY(pane->RowRecord(row));
            }
            QCOMPARE(dynamic_cast<zvUIBtn*>(pane->FindElement(CIPCSearchPane::kSearch))->GetState() != 3, true);
            QCOMPARE(dynamic_cast<zvUIBtn*>(pane->FindElement(CIPCSearchPane::kLogIn))->GetState() != 3, true);
            // Without this flag the loop would pass unnoticed if the search had never called the
            // library.
            bool sawSearch = false;
            for (const pembrook::CallRecord& call : pembrook::CallLog())
                if (call.name == "IPNC_ExtGetDevParam") {
                    sawSearch = true;
                    QCOMPARE(QString::fromStdString(call.args[2]), QString("<12 bytes>"));
                    QCOMPARE(QString::fromStdString(call.args[5]), QString("1"));  // several replies
                }
            QVERIFY(sawSearch);
        }
        // Log in without a row chosen.
        Command(pane, CIPCSearchPane::kLogIn);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(301175)});
        Destroy(pane);
    }

    void theRemoteChannelOutsideItsRangeBecomesFour_data() {
        // The range is 1 to 32, both ends included. A value outside it, or text that is no number,
        // becomes 4 and not the nearest limit: 33 turns into 4, not 32.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << "0" << "4";
        QTest::newRow("33") << "33" << "4";
        QTest::newRow("1") << "1" << "1";
        QTest::newRow("32") << "32" << "32";
        QTest::newRow("text") << "x" << "4";
    }
    void theRemoteChannelOutsideItsRangeBecomesFour() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        UseDevice(kNetwork4);
        // Clears the camera pane's window handle, so that the binding pane is tried here on its
        // own, without a tree left from an earlier test.
        GetNorrimApp().m_hCameraPaneWnd = 0;
        auto* pane = Make<CDeviceAndIpcPane>(1301);
        SetText(pane, CDeviceAndIpcPane::kRemoteChannelEdit, typed);
        QCOMPARE(Text(Item(pane, CDeviceAndIpcPane::kRemoteChannelEdit)), shown);
        Destroy(pane);
    }

    // The camera tree pane of a recorder whose every channel takes an IP camera, with channel
    // `channel` clicked in the tree.
    CNVRTreeCameraPane* TreeWithChannelClicked(int channel) {
        auto* tree = Make<CNVRTreeCameraPane>(4608);
        if (!tree) return nullptr;
        // On a timeout the tree is returned without a click. The caller must therefore test
        // IsBindingReceived as well as the pointer, and it still owns the pane and has to destroy
        // it.
        if (!QTest::qWaitFor([tree] { return tree->IsBindingReceived() != 0; }, 10000)) return tree;
        // The channels are the children of the root item, and the first child is channel 1. For
        // channel 2 the loop takes one step to the next sibling.
        HTREEITEM item = tree->Tree().GetChildItem(tree->Tree().GetRootItem());
        for (int k = 1; k < channel && item; ++k) item = tree->Tree().GetNextSiblingItem(item);
        // The middle of the item's text is used, so the simulated click falls on the item itself
        // and not on the blank space beside it.
        CRect r;
        tree->Tree().GetItemRect(item, &r, TRUE);
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        tree->Tree().ClientToScreen(&at);
        // A click notification carries no position, so a handler has to ask for the cursor. The
        // test supplies the item's centre in screen coordinates in place of the real mouse.
        mfc::SetCursorPosSourceForTesting([at] { return at; });
        tree->Tree().SelectItem(item);
        NMHDR header{tree->Tree().m_hWnd, CNVRTreeCameraPane::kTree, UINT(NM_CLICK)};
        // SendMessage returns only when the click has been handled, so the replaced cursor source
        // can be taken away right after it and does not affect later code.
        tree->SendMessage(WM_NOTIFY, CNVRTreeCameraPane::kTree, reinterpret_cast<LPARAM>(&header));
        mfc::SetCursorPosSourceForTesting(nullptr);
        return tree;
    }

    void theBindingPaneAppliesToTheTreesBlockAndSavesIt() {
        UseDevice(kNetwork4);
        // The tree has to exist, with its binding received, before the binding pane is made,
        // because the pane works on the tree's block and has none of its own.
        CNVRTreeCameraPane* tree = TreeWithChannelClicked(2);
        QVERIFY(tree && tree->IsBindingReceived());
        QCOMPARE(tree->IsIpcChannelSelected(), 1);
        GetNorrimApp().m_strCameraChannel = L"2";
        // A copy, because Apply changes the tree's block in place and a reference would show the
        // new values on both sides of the comparison.
        const IpcBindingBlock before = tree->Binding();
        auto* pane = Make<CDeviceAndIpcPane>(1301);
        QVERIFY(::IsWindowEnabled(Item(pane, CDeviceAndIpcPane::kAddressEdit)));
        Select(pane, CDeviceAndIpcPane::kProtocolCombo, IpcProtocol::Private);
        // 60 letters are more than the address field holds. 47 are kept, followed by a terminator.
        SetText(pane, CDeviceAndIpcPane::kAddressEdit, QString(60, 'h'));
        SetText(pane, CDeviceAndIpcPane::kPortEdit, "8080");
        // The user name is cut to 15 characters, which leaves "operator-with-a".
        SetText(pane, CDeviceAndIpcPane::kUserEdit, "operator-with-a-long-name");
        Check(pane, CDeviceAndIpcPane::kEnabledCheck)->SetCheck(1, 0);
        // Cleared just before Apply, so the count of device calls below covers Apply alone and not
        // the loading of the tree.
        pembrook::ClearCallLog();
        Command(pane, CDeviceAndIpcPane::kApply);
        const IpcChannelRecord& r = tree->Binding().channels[1];
        QCOMPARE(QByteArray(r.address), QByteArray(47, 'h'));
        QCOMPARE(int(r.port), 8080);
        QCOMPARE(QByteArray(r.user), QByteArray("operator-with-a"));
        QCOMPARE(int(r.protocol), IpcProtocol::Private);
        QCOMPARE(int(r.enabled), 1);
        QCOMPARE(tree->Binding().changedChannels, before.changedChannels | 2u);
        QCOMPARE(CallsNamed("IPNC_ExtGetDevParam"), 0);  // only ONVIF asks for the services
        QVERIFY(std::memcmp(&tree->Binding().channels[0], &before.channels[0], sizeof r) == 0);
        Command(pane, CDeviceAndIpcPane::kSave);
        QVERIFY(SavedWithSuccess());
        // Block 25 holds the camera bindings. After Save the device must hold the tree's block
        // byte for byte, including the channels that were not edited.
        const IpcBindingBlock saved = BlockAs<IpcBindingBlock>(kNetwork4, 25);
        QVERIFY(std::memcmp(&saved, &tree->Binding(), sizeof saved) == 0);
        // No password of a camera reaches the call log.
        for (const pembrook::CallRecord& call : pembrook::CallLog())
            for (const std::string& arg : call.args) QVERIFY(arg.find("admin123") == std::string::npos);
        // The binding pane goes first, since it refers to the block that belongs to the tree.
        Destroy(pane);
        Destroy(tree);
    }

    void disablingABindingClearsItsFlagAndSaves() {
        UseDevice(kNetwork4);
        CNVRTreeCameraPane* tree = TreeWithChannelClicked(1);
        QVERIFY(tree && tree->IsBindingReceived());
        // The channel must be enabled at the start, or the 0 found at the end would prove nothing.
        QCOMPARE(int(tree->Binding().channels[0].enabled), 1);
        const uint32_t mask = tree->Binding().changedChannels;
        // This command changes the block and saves it in one step; there is no separate Apply or
        // Save. The answer arrives later, so the test waits for the message before it reads the
        // device.
        Command(tree, CNVRTreeCameraPane::kDisableBinding);
        QTRY_VERIFY_WITH_TIMEOUT(!g_boxes.empty(), 10000);
        QCOMPARE(g_boxes.back(), Lang(303006));
        const IpcBindingBlock saved = BlockAs<IpcBindingBlock>(kNetwork4, 25);
        QCOMPARE(int(saved.channels[0].enabled), 0);
        QCOMPARE(saved.changedChannels, mask | 1u);
        Destroy(tree);
    }

    void treeItemsYieldTheNumberAfterTheirPrefix_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("channel");
        // The prefix comes from the language texts, so the test holds in whatever language is
        // loaded.
        const QString prefix = Lang(303004);
        QTest::newRow("first") << prefix + "1" << 1;
        // Blanks around the text are ignored. The number may have one to three digits, and a
        // result of 0 means that the item is not a channel.
        QTest::newRow("two digits, blanks") << " " + prefix + "12 " << 12;
        QTest::newRow("three digits") << prefix + "255" << 255;
        QTest::newRow("four digits") << prefix + "1000" << 0;
        QTest::newRow("device id") << "NVR005A" << 0;
        QTest::newRow("prefix alone") << prefix << 0;
        QTest::newRow("not a number") << prefix + "x" << 0;
    }
    void treeItemsYieldTheNumberAfterTheirPrefix() {
        QFETCH(QString, text);
        QFETCH(int, channel);
        QCOMPARE(CNVRCameraTreeCtrl::ChannelOfItemText(CString(text.toStdWString())), channel);
    }

    // --- IP-camera panes ----------------------------------------------------------------------

    // Logs in to the recorder's first camera through the login dialog and runs f on the parameter
    // dialog that opens (its network pane shown), then closes both.
    void WithCameraParameterDialog(std::function<void(CIPCLoginDlg&, CWnd& parameterDialog)> f) {
        std::vector<pembrook::IpCamera> cameras = pembrook::IpCameras(Id(kNetwork4));
        QVERIFY(!cameras.empty());
        // The record starts as zeros and the copy below leaves its last byte alone, so the address
        // is terminated even when it fills the field.
        IpcChannelRecord camera{};
        std::strncpy(camera.address, cameras[0].address.c_str(), sizeof camera.address - 1);
        CIPCLoginDlg login;
        login.SetCameraRecord(&camera);
        // The handle is tested too, because before the window exists both sides of the comparison
        // can be null and would count as equal.
        When([&] { return QApplication::activeModalWidget() == ::WidgetFromHandle(login.m_hWnd) && login.m_hWnd; },
             [&] {
                 QCOMPARE(Text(Item(&login, CIPCLoginDlg::kUserEdit)), QString("admin"));
                 SetText(&login, CIPCLoginDlg::kPasswordEdit, "admin123");
                 // Registered before the Log in command below, which can lead into the parameter
                 // dialog's own modal loop. Registered afterwards, it might never get its turn
                 // while that dialog is open.
                 When([&] {
                     QWidget* modal = QApplication::activeModalWidget();
                     return modal && modal != ::WidgetFromHandle(login.m_hWnd);
                 },
                      [&] {
                          QWidget* modal = QApplication::activeModalWidget();
                          CWnd* dialog = CWnd::FromHandlePermanent(::HandleFromWidget(modal));
                          // A failed check inside f returns from f only, so the closing steps
                          // after it still run and the test cannot hang on an open dialog.
                          f(login, *dialog);
                          ::PostMessage(dialog->m_hWnd, WM_CLOSE, 0, 0);
                          // The login dialog is closed only once it is the active modal dialog
                          // again, that is, after the parameter dialog has really gone.
                          When([&] { return QApplication::activeModalWidget() == ::WidgetFromHandle(login.m_hWnd); },
                               [&] { ::PostMessage(login.m_hWnd, WM_CLOSE, 0, 0); });
                      });
                 Command(&login, CIPCLoginDlg::kLogInOut);
             });
        login.DoModal();
    }

    void aWrongCameraPasswordIsRefusedByResultCode() {
        UseDevice(kNetwork4);
        std::vector<pembrook::IpCamera> cameras = pembrook::IpCameras(Id(kNetwork4));
        IpcChannelRecord camera{};
        std::strncpy(camera.address, cameras[0].address.c_str(), sizeof camera.address - 1);
        CIPCLoginDlg login;
        login.SetCameraRecord(&camera);
        When([&] { return QApplication::activeModalWidget() == ::WidgetFromHandle(login.m_hWnd) && login.m_hWnd; },
             [&] {
                 SetText(&login, CIPCLoginDlg::kPasswordEdit, "wrong");
                 Command(&login, CIPCLoginDlg::kLogInOut);
                 // The refusal arrives after the command has returned. Closing the dialog before
                 // the message appears would end the test without an answer.
                 When([] { return !g_boxes.empty(); }, [&] { ::PostMessage(login.m_hWnd, WM_CLOSE, 0, 0); });
             });
        login.DoModal();
        // The user sees the general "read failed" text once, and the dialog must not count as
        // logged in afterwards.
        QCOMPARE(g_boxes, std::vector<QString>{Lang(kTextReadFailed)});
        QCOMPARE(login.IsLoggedIn(), 0);
    }

    void theNetworkPaneReadsAndSavesOnlyAChange() {
        UseDevice(kNetwork4);
        // Set inside the callback. If the parameter dialog never opened, none of the checks in it
        // would run, and this flag turns that into a failure.
        bool ran = false;
        WithCameraParameterDialog([&](CIPCLoginDlg& login, CWnd& dialog) {
            ran = true;
            auto* tabs = dynamic_cast<CTabDialog*>(&dialog);
            QVERIFY(tabs);
            auto* network = dynamic_cast<CIPCNetworkParamPane*>(tabs->GetContainer().GetCurrentView());
            QVERIFY(network);
            // The pane reads its values from the camera after it opens. Until the answer is there,
            // the payload and the fields say nothing about the camera.
            QVERIFY(QTest::qWaitFor([network] { return network->IsReadAnswered() != 0; }, 10000));
            QCOMPARE(QByteArray(network->Payload().netmask), QByteArray("255.255.255.0"));
            // An unchanged save sends nothing.
            pembrook::ClearCallLog();
            // The pane compares its fields with what it read, so a Save without an edit must make
            // no device call at all.
            Command(network, CIPCNetworkParamPane::kSave);
            QCOMPARE(CallsNamed("IPNC_ExtGetDevParam"), 0);
            // A changed gateway is written, and the answered write becomes the login's record.
            Control<CIPAddressCtrl>(network, CIPCNetworkParamPane::kGatewayCtrl)->SetAddress(192, 168, 1, 254);
            Command(network, CIPCNetworkParamPane::kSave);
            // The gateway text begins at offset 20 of this part of the login's record. The record
            // changes only after the camera has answered the write, so waiting for it also waits
            // for the write.
            QVERIFY(QTest::qWaitFor([&] { return QByteArray(login.CameraRecord()->service4 + 20) == "192.168.1.254"; }, 10000));
            // Looks at the camera itself as well, so an updated record alone cannot make the test
            // pass.
            QCOMPARE(QString::fromStdString(pembrook::IpCameras(Id(kNetwork4))[0].gateway), QString("192.168.1.254"));
        });
        QVERIFY(ran);
    }

    void streamSavesAreHeldToTheCamerasRanges_data() {
        // With 0 in both limit columns the camera's own range of 2 to 50 applies: 999 is stored as
        // 50, and the text "x" as the lowest value, 2. In the last row the minimum of 10 is above
        // the maximum of 5; the maximum wins and 5 is stored.
        QTest::addColumn<QString>("bitRate");
        QTest::addColumn<int>("minimum");  // 0: the camera's own range, 2 to 50
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("stored");
        QTest::newRow("999 in 2-50") << "999" << 0 << 0 << 50;
        QTest::newRow("x in 2-50") << "x" << 0 << 0 << 2;
        QTest::newRow("30 kept") << "30" << 0 << 0 << 30;
        QTest::newRow("maximum below minimum") << "7" << 10 << 5 << 5;
    }
    void streamSavesAreHeldToTheCamerasRanges() {
        QFETCH(QString, bitRate);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, stored);
        UseDevice(kNetwork4);
        // Each row saves a stream setting, so the cameras are put back first and no row starts
        // from the result of the one before.
        ResetCameras();
        if (minimum || maximum) {
            IpcStreamPayload payload{};
            // Four resolutions are offered through four bits of the mask, and the list below must
            // show exactly four entries. The width and height of 1920 and 1080 select the last of
            // them, index 3.
            payload.main.resolutionMask = (1u << 3) | (1u << 5) | (1u << 9) | (1u << 14);
            payload.main.width = 1920;
            payload.main.height = 1080;
            payload.main.bitRate = 8;
            payload.main.bitRateMin = minimum;
            payload.main.bitRateMax = maximum;
            std::vector<pembrook::IpCamera> cameras = pembrook::IpCameras(Id(kNetwork4));
            // The simulated camera keeps its streams as raw bytes, so the structure is copied in
            // byte by byte, at its full size.
            cameras[0].streams.assign(reinterpret_cast<const uint8_t*>(&payload),
                                      reinterpret_cast<const uint8_t*>(&payload) + sizeof payload);
            std::string error;
            QVERIFY2(pembrook::SetIpCameras(Id(kNetwork4), cameras, &error), error.c_str());
        }
        bool ran = false;
        WithCameraParameterDialog([&](CIPCLoginDlg&, CWnd& dialog) {
            ran = true;
            auto* tabs = dynamic_cast<CTabDialog*>(&dialog);
            QVERIFY(tabs);
            // The message is handled before the call returns, so the current view fetched next is
            // already the stream pane.
            tabs->SendMessage(ZVM_SELECTTAB, 1340, 1342);
            auto* streams = dynamic_cast<CIPCVideoParamPane*>(tabs->GetContainer().GetCurrentView());
            QVERIFY(streams);
            QVERIFY(QTest::qWaitFor([streams] { return streams->IsReadAnswered() != 0; }, 10000));
            QCOMPARE(Entries(streams, CIPCVideoParamPane::kMainResolution),
                     QStringList({"640 X 480 (VGA)", "704 X 576 (D1)", "1280 X 720 (720P)", "1920 X 1080 (1080P)"}));
            QCOMPARE(Selection(streams, CIPCVideoParamPane::kMainResolution), 3);
            Select(streams, CIPCVideoParamPane::kMainResolution, 2);
            SetText(streams, CIPCVideoParamPane::kMainBitRate, bitRate);
            // Only the message of this Save should end the wait below; a box from before would end
            // it at once.
            g_boxes.clear();
            Command(streams, CIPCVideoParamPane::kSave);
            QVERIFY(QTest::qWaitFor([] { return !g_boxes.empty(); }, 10000));
            QCOMPARE(g_boxes.back(), Lang(kTextSaveSucceeded));
        });
        QVERIFY(ran);
        // Read from the camera after the dialogs have closed, so the values are those that were
        // sent and not those on the screen.
        const std::vector<uint8_t> saved = pembrook::IpCameras(Id(kNetwork4))[0].streams;
        // The size is checked before the bytes are copied into the structure, because a failed
        // check returns and so prevents a read past the end of a short buffer.
        QCOMPARE(int(saved.size()), 96);
        IpcStreamPayload payload;
        std::memcpy(&payload, saved.data(), sizeof payload);
        QCOMPARE(payload.main.bitRate, stored);
        // The resolution is stored as width and height, not as the index of the entry: entry 2 is
        // 1280 by 720.
        QCOMPARE(payload.main.width, 1280);
        QCOMPARE(payload.main.height, 720);
    }

    void aNetworkWriteReplyIsPostedOneByteLongerAndNothingPastIt() {
        // The recorder page stands in for the pane that would receive the reply; all the callback
        // needs is its window handle.
        auto* page = Make<ReplyRecorder>(1);
        QVERIFY(page);
        // A whole reply, and one cut short, each in a buffer of exactly its length.
        std::vector<char> whole(8 + 508);
        // The bytes run from 1 to 200 and are never 0, so the zero added at the end can be told
        // from the data.
        for (size_t i = 0; i < whole.size(); ++i) whole[i] = char(1 + i % 200);
        std::vector<char> cut(whole.begin(), whole.begin() + 8 + 100);
        // The callback is called from a second thread, as the device library does it. It may only
        // post to the window there; the page sees the replies when the main thread handles its
        // messages. The join makes sure that all three calls are over before the messages are
        // delivered.
        std::thread([&] {
            OnIpcNetworkWriteResult(0, whole.data(), int(whole.size()), reinterpret_cast<void*>(page->m_hWnd));
            OnIpcNetworkWriteResult(0, cut.data(), int(cut.size()), reinterpret_cast<void*>(page->m_hWnd));
            // A failed result with no data must not produce a reply, only the "read failed"
            // message, and that too on the main thread.
            OnIpcNetworkWriteResult(-1, nullptr, 0, reinterpret_cast<void*>(page->m_hWnd));
        }).join();
        QVERIFY(g_boxes.empty());  // nothing is shown on the library's thread
        DeliverPosted();
        QCOMPARE(int(page->replies.size()), 2);
        // Of the 516 bytes the eight of the header are removed and one zero is added: 508 + 1 =
        // 509. The added byte lets the receiver treat the end of the data as terminated text.
        QCOMPARE(page->replies[0].size(), 509);
        QCOMPARE(page->replies[0].left(508), QByteArray(whole.data() + 8, 508));
        QCOMPARE(int(page->replies[0][508]), 0);
        // The cut reply has 100 bytes after its header, so 101 are posted. Its length follows what
        // has arrived, not the full size of a reply.
        QCOMPARE(page->replies[1].size(), 101);
        QCOMPARE(page->replies[1].left(100), QByteArray(cut.data() + 8, 100));
        QCOMPARE(g_boxes, std::vector<QString>{Lang(kTextReadFailed)});
        Destroy(page);
    }

    void channelListsStopAtTheBlocksRecords() {
        // The low byte FF means 255 channels, far more than the 32 records of these blocks. The
        // lists, the loops and the mask bits must all stop at 32; shifting a 32-bit mask by 32 or
        // more has no defined result.
        UseDevice(Device{L"NVR005A", 0x5A0000FF});  // 255 channels
        auto* schedule = Make<CNewDispatchPane>(4621);
        auto* ptz = Make<CVideoPTZSetPane>(4631);
        auto* colour = Make<CNewColorSetPane>(4641);
        UseDevice(Device{L"HVR0057", 0x570004FF});  // the lower 127 channels have their own encoders
        auto* encoding = Make<CVideoCodeSetPane>(4611);
        // All four pages are waited for together. They were made for two different devices, with
        // the device switched in between.
        QTRY_VERIFY_WITH_TIMEOUT(schedule->IsLoaded() && ptz->IsLoaded() && colour->IsLoaded() && encoding->IsLoaded(), 10000);
        g_boxes.clear();  // the encoding record shown may hold times past their limits
        QCOMPARE(Entries(schedule, CNewDispatchPane::kChannelCombo).size(), 33);  // 32 and all channels
        QCOMPARE(Entries(ptz, CVideoPTZSetPane::kChannelCombo).size(), 33);
        QCOMPARE(Entries(encoding, CVideoCodeSetPane::kChannelCombo).size(), 32);
        QCOMPARE(Check(colour, CNewColorSetPane::kFirstChannelCheck + 31)->GetState(), 0);
        // Everything to all channels: the block's 32 and the whole mask, nothing past them.
        Command(schedule, CNewDispatchPane::kDefault);
        Command(schedule, CNewDispatchPane::kApply);
        QCOMPARE(schedule->Block().changedChannels, 0xFFFFFFFFu);
        // The last channel, the last day and the first kind: the far end of the array that "all
        // channels" has to reach.
        QCOMPARE(int(schedule->Block().periods[31][7][0][0].end), 23 * 60 + 59);
        // Entry 32 comes after the 32 channels and stands for all of them.
        Select(ptz, CVideoPTZSetPane::kChannelCombo, 32);
        Command(ptz, CVideoPTZSetPane::kApply);
        QCOMPARE(ptz->Block().changedChannels, 0xFFFFFFFFu);
        Select(colour, CNewColorSetPane::kPeriodCombo, 0);
        Command(colour, CNewColorSetPane::kApply);
        // Period index 0 sets bits 0 and 3, together 9. Other bits may be set already, so only
        // these two are tested.
        QCOMPARE(colour->Block().appliedFlags & 9u, 9u);
        QVERIFY(g_boxes.empty());
        Destroy(encoding);
        Destroy(colour);
        Destroy(ptz);
        Destroy(schedule);
    }

    // --- Overview ------------------------------------------------------------------------------

    void theOverviewListsByMode_data() {
        // With nine channels each half of mode 3 has 9 / 2 = 4 rows: channels 1 to 4 under
        // encoding and 5 to 8 under binding. The first bound channel is 0 where no binding row is
        // expected, and it is not used there.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("encodingRows");
        QTest::addColumn<int>("bindingRows");
        QTest::addColumn<int>("firstBoundChannel");
        QTest::newRow("mode 1") << 1 << 9 << 0 << 0;
        QTest::newRow("mode 2") << 2 << 0 << 9 << 1;
        // Mixed recorders take IP cameras on their upper half: the binding rows are those channels.
        QTest::newRow("mode 3") << 3 << 4 << 4 << 5;
    }
    void theOverviewListsByMode() {
        QFETCH(int, mode);
        QFETCH(int, encodingRows);
        QFETCH(int, bindingRows);
        QFETCH(int, firstBoundChannel);
        UseDevice(kHybrid9);
        // Zero blocks: the codes 0 of each column.
        const OverviewRows rows = RunOverview(mode, IpcBindingBlock{}, EncodingBlock{});
        QCOMPARE(rows.encoding, encodingRows);
        QCOMPARE(rows.binding, bindingRows);
        // Code 0 is a real value in every column: D1 for the main stream, QCIF for the second. The
        // last column shows the text for a channel whose record bit is clear.
        if (encodingRows) QCOMPARE(rows.firstEncoding, (QStringList{"1", "", "D1", "QCIF", Lang(302213)}));
        if (bindingRows) {
            QCOMPARE(rows.firstBinding, (QStringList{QString::number(firstBoundChannel), "", "ONVIF", Lang(302211)}));
            // The rows are numbered without gaps, so in mode 3 the last one is channel 5 + 4 - 1 =
            // 8.
            QCOMPARE(rows.lastBinding[0], QString::number(firstBoundChannel + bindingRows - 1));
        }
    }

    void overviewShowsTheRecordsFields() {
        UseDevice(kNetwork4);
        IpcBindingBlock binding{};
        std::strcpy(binding.channels[2].address, "10.1.2.3");
        binding.channels[2].protocol = IpcProtocol::Quellin;
        binding.channels[2].enabled = 1;
        EncodingBlock encoding{};
        // The name is stored in the device's GBK bytes, and the list must show it as the two
        // characters they stand for.
        std::strcpy(encoding.channels[0].name, "\xB4\xF3\xC3\xC5");
        encoding.channels[0].mainResolution = EncodingResolution::R1080P;
        // The two streams number their resolutions differently: D1 is 2 here, while the main
        // stream uses 0 for it.
        encoding.channels[0].subResolution = 2;
        // Bit 0 belongs to channel 1, so its row shows the text for "recording" in place of the
        // one seen with a zero mask.
        encoding.recordMask = 1;
        OverviewRows rows = RunOverview(2, binding, encoding);
        QCOMPARE(rows.binding, 4);
        rows = RunOverview(1, binding, encoding);
        QCOMPARE(rows.firstEncoding, (QStringList{"1", QString::fromUtf8("大门"), "1080P", "D1", Lang(302212)}));
    }

    // Tests each table at its edge: the last code with a name and the one right after it. A code
    // outside the table gives an empty text and must not read past the end.
    void overviewCodesWithoutNameShowNothing() {
        QCOMPARE(QString::fromWCharArray(CChannelCheckDlg::MainResolutionName(5)), QString("1080P"));
        QCOMPARE(QString::fromWCharArray(CChannelCheckDlg::MainResolutionName(6)), QString());
        QCOMPARE(QString::fromWCharArray(CChannelCheckDlg::SubResolutionName(2)), QString("D1"));
        QCOMPARE(QString::fromWCharArray(CChannelCheckDlg::SubResolutionName(3)), QString());
    }

    void overviewRowsStopAtTheBlocksRecords_data() {
        // The recorder reports 255 channels, but the encoding block has 32 records and the binding
        // block 16, so the rows stop there. In mode 3 the lower half of 127 channels is held to 32
        // as well.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("encodingRows");
        QTest::addColumn<int>("bindingRows");
        QTest::newRow("mode 1") << 1 << 32 << 0;
        QTest::newRow("mode 2") << 2 << 0 << 16;
        // The upper half begins at channel 128: the binding block has no record there.
        QTest::newRow("mode 3") << 3 << 32 << 0;
    }
    void overviewRowsStopAtTheBlocksRecords() {
        QFETCH(int, mode);
        QFETCH(int, encodingRows);
        QFETCH(int, bindingRows);
        UseDevice(Device{L"HVR0057", 0x570004FF});  // 255 channels
        const OverviewRows rows = RunOverview(mode, IpcBindingBlock{}, EncodingBlock{});
        QCOMPARE(rows.encoding, encodingRows);
        QCOMPARE(rows.binding, bindingRows);
    }
};

// Supplies the main function that runs the slots of the class. The .moc include after it is needed
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(NorrimVideoTest)
#include "NorrimVideoTest.moc"
