// The system and network pages through the real Ostrel over the simulated platform, judged on the
// bytes the device keeps: the field codecs, the basic settings with their questions and the
// device command, the network time dialog, every network pane's save, the refusals, Wi-Fi and the
// IP filter, and the two dialogs' tabs.
#include "system/CBasicSetPane.h"
#include "system/CDefaultSetPane.h"
#include "system/CNetworkAddressPane.h"
#include "system/CNetworkDDNSPane.h"
#include "system/CNetworkFtpPane.h"
#include "system/CNetworkIpFilterPane.h"
#include "system/CNetworkPPPOEPane.h"
#include "system/CNetworkPlatformPane.h"
#include "system/CNetworkPortPane.h"
#include "system/CNetworkSMSPane.h"
#include "system/CNetworkSetDlg.h"
#include "system/CNetworkTimeDlg.h"
#include "system/CNetworkWifiPane.h"
#include "system/CSystemMaintenPane.h"
#include "system/CSystemSetDlg.h"
#include "system/NetworkPaneParts.h"
#include "system/SystemViews.h"

#include "framework/AddressFields.h"
#include "framework/CNorrimApp.h"
#include "framework/NorrimSettings.h"
#include "framework/ParamMessages.h"
#include "typedxml/TextConversions.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIRadioGRP.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/CIPAddressCtrl.h"
#include "platform/mfc/MessageBox.h"

#include "PageTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

using namespace pagetest;

namespace {

// Recorders of the kinds whose channel modes differ, a smart-home device, a camera with feature
// bit 16 and an alarm host.
const std::string kWorld = SmallWorld(R"([
  { "id": "HVR0058", "name": "混合4", "type": "0x58000004", "area": 1 },
  { "id": "HVR0588", "name": "混合8", "type": "0x58000408", "area": 1 },
  { "id": "HVR0056", "name": "混合16", "type": "0x56000410", "area": 1 },
  { "id": "SMH005C", "name": "智能家居", "type": "0x5C000000", "area": 1 },
  { "id": "IPC0001", "name": "摄像机", "type": "0x02010001", "area": 1 },
  { "id": "ALH0060", "name": "报警主机", "type": "0x60000000", "area": 1 }
])");

// The id and type word repeat the entry of kWorld with the same id, so the two must change
// together. The smart-home device and the camera serve the Wi-Fi tests, and the two recorders
// cover four and eight channels.
constexpr Device kHybrid4{L"HVR0058", 0x58000004};
constexpr Device kHybrid8{L"HVR0588", 0x58000408};
constexpr Device kSmartHome{L"SMH005C", 0x5C000000};
constexpr Device kWifiCamera{L"IPC0001", 0x02010001};

// Reads a combo box through window messages, so the texts come back in the order the page shows
// them. An error count of -1 skips the loop and gives an empty list, the same result as an empty
// combo.
QStringList Entries(CWnd* page, UINT id) {
    QStringList out;
    const int n = int(::SendMessage(Item(page, id), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXT takes no buffer length, so this array has to hold the longest entry of the
        // lists it is used on, with its terminator.
        wchar_t text[128] = {};
        ::SendMessage(Item(page, id), CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        out << QString::fromWCharArray(text);
    }
    return out;
}

// QByteArray::mid shortens a range that runs past the end, so a wrong offset shows as a shorter
// result in the comparison and not as a read outside the block.
QByteArray Field(const QByteArray& bytes, size_t at, size_t width) { return bytes.mid(int(at), int(width)); }

// Month, day, hour, minute and second have one digit each, so a page that drops the leading zeros
// cannot pass the comparison with "03" or "04".
void FixedClock(SYSTEMTIME* t) {
    *t = SYSTEMTIME{};
    t->wYear = 2026;
    t->wMonth = 3;
    t->wDay = 7;
    t->wHour = 9;
    t->wMinute = 5;
    t->wSecond = 4;
}

// The bytes a network pane owns in the block, by offset and width, besides the change word.
using Ranges = std::vector<std::pair<size_t, size_t>>;
// Whether after differs from before only inside the ranges and the change word, which gained bits.
bool OnlyChanged(const QByteArray& before, const QByteArray& after, const Ranges& ranges, size_t changeAt,
                 uint32_t bits) {
    // Blocks of different length can't be compared byte for byte, and the loop below indexes both
    // arrays by the length of the first.
    if (before.size() != after.size()) return false;
    for (int i = 0; i < before.size(); ++i) {
        // The four bytes of the change word are left out of the byte comparison because they are
        // judged as one number at the end.
        bool owned = size_t(i) >= changeAt && size_t(i) < changeAt + 4;
        // A range takes its first byte and leaves out the one after its last: {172, 19} covers 172
        // to 190. A byte inside a range may differ but need not, so the values themselves are
        // checked by the calling test.
        for (const auto& [at, width] : ranges) owned = owned || (size_t(i) >= at && size_t(i) < at + width);
        if (!owned && before[i] != after[i]) {
            qWarning("byte %d changed: %d -> %d", i, int(uint8_t(before[i])), int(uint8_t(after[i])));
            return false;
        }
    }
    // The word is copied out with memcpy because its address inside the byte array need not be
    // aligned for a uint32_t.
    uint32_t was = 0, now = 0;
    std::memcpy(&was, before.constData() + changeAt, 4);
    std::memcpy(&now, after.constData() + changeAt, 4);
    // Equality catches both a bit too many and a bit lost. With 0x1000 read and 0x03 expected,
    // only 0x1003 passes. A bit that was already set before passes too.
    return now == (was | bits);
}

// The masks of the factory restores the device was asked for, oldest first.
QList<qulonglong> RestoreMasks() {
    // The log holds calls from earlier tests as well, so a test clears it before it restores. The
    // third argument is text read as a decimal number; text that isn't one would appear as mask 0,
    // and a call with fewer than three arguments is passed over.
    QList<qulonglong> out;
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        if (call.name == "IPNC_RestoreFactorySettings" && call.args.size() > 2)
            out << QString::fromStdString(call.args[2]).toULongLong();
    return out;
}

}  // namespace

// The slots share one host window, one simulated world and the recorded message boxes. Qt runs
// them in the order they are declared, and a block stored on a device stays there for the later
// ones, which is why many tests end by storing the block they found.
class NorrimSystemTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;

    template <class P>
    P* Make(int viewId) {
        // The page is handed back without waiting for its block. A test that needs the block waits
        // for IsLoaded itself or goes through Loaded.
        return MakePage<P>(host_, viewId);
    }
    // The question answered Yes, then the device's success.
    static bool RestoredWithSuccess() {
        // Two boxes are awaited because the question appears at once and the device's answer
        // later. g_boxes has to be empty before the restore, or an older box would be taken for
        // the question.
        if (!QTest::qWaitFor([] { return g_boxes.size() >= 2; }, 10000)) return false;
        return g_boxes.front() == Lang(CDefaultSetPane::kTextConfirm) && g_boxes.back() == Lang(kTextSaveSucceeded);
    }
    // A pane of the network block, loaded.
    template <class P>
    P* Loaded(int viewId) {
        // The result can be null, so a test puts it through QVERIFY before using it.
        return LoadedPage<P>(host_, viewId);
    }

private slots:
    // host_ is null until this call, and every page made later is placed on it. IDYES is the
    // answer the questions get unless a test sets another one.
    void initTestCase() { StartPages(host_, kWorld, "system.json", IDYES, 700, 500); }
    void cleanupTestCase() {
        StopPages(host_);
        // The clock source outlives a page. The clock test puts it back itself, but a comparison
        // that fails there returns early, so it is put back here as well.
        CBasicSetPane::SetClockSourceForTesting(nullptr);
    }

    // Runs before each test and before each data row. It undoes the answer, the boxes and the
    // device choice of a test that returned early on a failure, so one failure doesn't carry over
    // to the next test.
    void init() {
        g_boxes.clear();
        g_answer = IDYES;
        UseDevice(kHybrid4);
    }

    // --- The simulated devices ---------------------------------------------------------------

    void devicesStartWithTheBlocksOfTheirKind_data() {
        // The numbers in the type column are the block numbers used throughout these tests: 1 is
        // the network block, 2 the IP filter, 12 the basic settings and 16 Wi-Fi. Block 13, the
        // maintenance block, is covered further down.
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("filled");
        QTest::newRow("recorder network") << "HVR0058" << 1 << true;
        QTest::newRow("recorder IP filter") << "HVR0058" << 2 << true;
        QTest::newRow("recorder basic") << "HVR0058" << 12 << true;
        QTest::newRow("recorder Wi-Fi") << "HVR0058" << 16 << false;
        QTest::newRow("smart home Wi-Fi") << "SMH005C" << 16 << true;
        QTest::newRow("bit 16 Wi-Fi") << "IPC0001" << 16 << true;
        QTest::newRow("alarm host network") << "ALH0060" << 1 << false;
        QTest::newRow("alarm host basic") << "ALH0060" << 12 << false;
    }
    void devicesStartWithTheBlocksOfTheirKind() {
        QFETCH(QString, device);
        QFETCH(int, type);
        QFETCH(bool, filled);
        const std::vector<uint8_t> block = pembrook::ParamBlock(device.toStdString(), type);
        // The size is checked for the rows that expect no content too: a kind without the feature
        // still has a block of full length, filled with zeros.
        QCOMPARE(block.size(), ParamBlockSize(type));
        QCOMPARE(std::any_of(block.begin(), block.end(), [](uint8_t b) { return b != 0; }), filled);
    }

    // --- Codecs -------------------------------------------------------------------------------

    void dottedAddressesReadOnlyWhole_data() {
        // Four whole decimal parts are required. The false rows each break that in one way: too
        // few parts, a part above 255, nothing at all, something after the last part, a blank,
        // letters and a hexadecimal part.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("192.168.1.10") << "192.168.1.10" << true << QByteArray("\xC0\xA8\x01\x0A", 4);
        // The usual inet_addr returns this same value for an error, so the row proves that the
        // broadcast address is told apart from a text that failed.
        QTest::newRow("broadcast typed") << "255.255.255.255" << true << QByteArray("\xFF\xFF\xFF\xFF", 4);
        // The bytes are given with a length because a zero byte would end a plain string literal.
        QTest::newRow("zeros") << "0.0.0.0" << true << QByteArray(4, '\0');
        QTest::newRow("three parts") << "192.168.1" << false << QByteArray();
        QTest::newRow("part above 255") << "192.168.1.256" << false << QByteArray();
        QTest::newRow("empty") << "" << false << QByteArray();
        QTest::newRow("trailing dot") << "10.0.0.1." << false << QByteArray();
        QTest::newRow("blank inside") << "10.0. 0.1" << false << QByteArray();
        QTest::newRow("host name") << "router.local" << false << QByteArray();
        // inet_addr would read this as 10.0.0.1. Here a part has to be decimal.
        QTest::newRow("hex part") << "0x0A.0.0.1" << false << QByteArray();
    }
    void dottedAddressesReadOnlyWhole() {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(QByteArray, bytes);
        // The sevens make a partial write visible: "192.168.1" must leave 7, 7, 7, 7 and not 192,
        // 168, 1, 7.
        uint8_t out[4] = {7, 7, 7, 7};
        QCOMPARE(ParseDottedAddress(CString(text.toStdWString().c_str()), out), read);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), 4), read ? bytes : QByteArray(4, 7));
        // An accepted text has to come back unchanged, which holds because the rows that are read
        // have no leading zeros.
        if (read) QCOMPARE(QString::fromStdWString(DottedAddress(out).str()), text);
    }

    void macTextsReadToTheirEndOrNotAtAll_data() {
        // The number read is the count of pairs stored, and -1 means that the text was refused.
        // Zero is no refusal: an empty text is valid and stores nothing.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("after");  // the six bytes, from 00-11-22-33-44-55
        QTest::newRow("dashes") << "00-1a-2B-3c-4D-5e" << 6 << "00-1a-2b-3c-4d-5e";
        QTest::newRow("no dashes") << "001a2B3c4D5e" << 6 << "00-1a-2b-3c-4d-5e";
        // A short text replaces the leading bytes only. Three pairs change 00-11-22 and leave
        // 33-44-55, which the address pane relies on when only part of the address is typed.
        QTest::newRow("three pairs") << "aa-bb-cc" << 3 << "aa-bb-cc-33-44-55";
        QTest::newRow("trailing dash") << "aa-bb-cc-dd-ee-ff-" << 6 << "aa-bb-cc-dd-ee-ff";
        QTest::newRow("empty") << "" << 0 << "00-11-22-33-44-55";
        QTest::newRow("colons") << "00:1a:2b:3c:4d:5e" << -1 << "00-11-22-33-44-55";
        QTest::newRow("lone digit") << "aa-b" << -1 << "00-11-22-33-44-55";
        // Seven pairs are one too many for the six bytes. The text is refused as a whole and not
        // cut after the sixth pair.
        QTest::newRow("seven pairs") << "aabbccddeeff00" << -1 << "00-11-22-33-44-55";
        QTest::newRow("stray letter") << "aa-bx-cc" << -1 << "00-11-22-33-44-55";
    }
    void macTextsReadToTheirEndOrNotAtAll() {
        QFETCH(QString, text);
        QFETCH(int, read);
        QFETCH(QString, after);
        // Six different starting bytes show exactly which ones a text replaced. For "aa-bx-cc"
        // even the first byte must still be 00, although its pair was readable.
        uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
        QCOMPARE(ReadMacText(CString(text.toStdWString().c_str()), mac), read);
        QCOMPARE(QString::fromStdWString(MacText(mac).str()), after);
        // The pane's own parser is stricter and accepts only a full address, so three pairs give
        // false here although ReadMacText returned 3. It works on the array the first call may
        // have changed, so only its result is judged.
        QCOMPARE(CNetworkAddressPane::ParseMacText(CString(text.toStdWString().c_str()), mac), read == 6);
    }

    void numbersMustFitTheirField_data() {
        // Reading follows the habits of atoi: leading blanks are skipped, digits are taken up to
        // the first other character, and a text without digits is 0. The bounds are applied to
        // that number, so "abc" fits while "70000" and "-1" do not.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("value");
        QTest::newRow("80") << "80" << true << 80;
        QTest::newRow("65535") << "65535" << true << 65535;
        QTest::newRow("70000") << "70000" << false << 0;
        QTest::newRow("-1") << "-1" << false << 0;
        QTest::newRow("letters read as 0") << "abc" << true << 0;
        QTest::newRow("digits then text") << " 554x" << true << 554;
        // The value doesn't fit a 32-bit int, so it has to be refused before it could be narrowed
        // into something that looks valid.
        QTest::newRow("beyond int") << "99999999999" << false << 0;
    }
    void numbersMustFitTheirField() {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QFETCH(int, value);
        // -5 lies outside the allowed range of 0 to 65535, so finding it afterwards proves that a
        // refused number left the output alone.
        long long out = -5;
        QCOMPARE(ReadBoundedNumber(CString(text.toStdWString().c_str()), 0, 65535, &out), fits);
        QCOMPARE(int(out), fits ? value : -5);
    }

    void textFieldsKeepWidthLessOneAndATerminator() {
        char field[8];
        // The fill makes a missing terminator visible: the eighth byte would still be an x.
        std::memset(field, 'x', sizeof field);
        // Ten characters meet a field of eight bytes. Seven are copied and one byte is kept for
        // the terminator, and the count returned leaves the terminator out.
        QCOMPARE(CopyAnsiToField(field, sizeof field, L"abcdefghij"), size_t(7));
        QCOMPARE(QByteArray(field, 8), QByteArray("abcdefg\0", 8));
        QCOMPARE(QString::fromStdWString(AnsiFieldText(field, sizeof field).str()), QString("abcdefg"));
    }

    // Each name falls back on its own default. The file replaces the second server and the third
    // provider; the first and fourth servers are missing from it and keep the built-in names.
    void theChoicesComeFromTheSettingsFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Norrim.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The third server is there but has 47 characters, which is refused, so the expected list
        // shows time.nist.gov in its place and not a shortened name.
        file.write("[Network]\nTimeServer2=ntp.example.net\nDdnsProvider3=dyn.example.org\nTimeServer3=" +
                   QByteArray(47, 'a') + "\n");
        // Closing writes the buffered text to disk. The readers open the file by its path and
        // could otherwise find it empty.
        file.close();
        const auto servers = TimeServerNamesFrom(path.toStdString());
        QCOMPARE(servers, (std::vector<std::string>{"pool.ntp.org", "ntp.example.net", "time.nist.gov", "ptbtime1.ptb.de"}));
        QCOMPARE(DdnsProviderNamesFrom(path.toStdString()),
                 (std::vector<std::string>{"www.noip.com", "dynv6.com", "dyn.example.org"}));
        // The shipped file names the same ones as the built-in defaults.
        QCOMPARE(TimeServerNamesFrom(TARSEL_BIN_DIR "/Norrim.ini"), TimeServerNamesFrom("/nonexistent/Norrim.ini"));
        // A file that can't be opened yields the defaults alone, which gives something to hold the
        // shipped file against. Changing a name in one of the two places fails here until the
        // other follows.
        QCOMPARE(DdnsProviderNamesFrom(TARSEL_BIN_DIR "/Norrim.ini"), DdnsProviderNamesFrom("/nonexistent/Norrim.ini"));
    }

    // --- Basic settings -----------------------------------------------------------------------

    void channelModesFollowKindCountAndCapabilities_data() {
        // Bit 0 of the capabilities brings the D1, 960H and IPC modes and bit 1 the AHD modes.
        // With 3, an eight-channel 0x58 lists both groups, the bit 0 group first, while a
        // sixteen-channel one lists AHD alone. Kind 0x57 gets no AHD entry even with bit 1 set.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("capabilities");
        QTest::addColumn<QStringList>("modes");
        QTest::newRow("0x58/4") << 0x58 << 4 << 1 << QStringList{"4X960H", "2X960H_2XIPC", "4XIPC"};
        QTest::newRow("0x58/8 both bits") << 0x58 << 8 << 3
                                          << QStringList{"8XD1", "4XD1_4XIPC", "8XIPC", "8XAHD", "4XAHD_4XIPC"};
        QTest::newRow("0x58/16 both bits") << 0x58 << 16 << 3 << QStringList{"16XAHD", "8XAHD_8XIPC"};
        QTest::newRow("0x56") << 0x56 << 16 << 1 << QStringList{"16XD1", "8XD1_8X720P", "16XIPC"};
        QTest::newRow("0x57") << 0x57 << 9 << 3 << QStringList{"8X960H", "4X960H_4XIPC", "8XIPC"};
        // Kind 0x56 has modes for bit 0 only, so capabilities 2 leave it with an empty list.
        QTest::newRow("no bit 0") << 0x56 << 16 << 2 << QStringList{};
        // For kind 0x5C the IPC entry doesn't depend on the capabilities. Bit 1 appends the two
        // AHD modes to it, as the next row shows.
        QTest::newRow("0x5C") << 0x5C << 4 << 0 << QStringList{"IPC"};
        QTest::newRow("0x5C with AHD") << 0x5C << 4 << 3 << QStringList{"IPC", "4XAHD", "2XAHD_2XIPC"};
        QTest::newRow("other kind") << 0x52 << 8 << 3 << QStringList{"8XAHD", "4XAHD_4XIPC"};
    }
    void channelModesFollowKindCountAndCapabilities() {
        QFETCH(int, type);
        QFETCH(int, channels);
        QFETCH(int, capabilities);
        QFETCH(QStringList, modes);
        QStringList got;
        for (const CString& m : CBasicSetPane::ChannelModes(type, channels, uint8_t(capabilities)))
            got << QString::fromStdWString(m.str());
        // The order counts as much as the texts, because the block stores the position in this
        // list: channel mode 4 on the eight-channel recorder means "4XAHD_4XIPC".
        QCOMPARE(got, modes);
    }

    void splitModesByChannelCount_data() {
        // These are the values stored in the block, not positions in the list: with four channels
        // the third entry stores 4. Eight channels also offer 9, so the list isn't simply cut at
        // the channel count. A count outside the known ones, such as 9, gives no entries.
        QTest::addColumn<int>("channels");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("1") << 1 << QList<int>{0};
        QTest::newRow("4") << 4 << QList<int>{0, 1, 4};
        QTest::newRow("8") << 8 << QList<int>{0, 1, 4, 8, 9};
        QTest::newRow("16") << 16 << QList<int>{0, 1, 4, 8, 9, 16};
        QTest::newRow("9") << 9 << QList<int>{};
    }
    void splitModesByChannelCount() {
        QFETCH(int, channels);
        QFETCH(QList<int>, values);
        const std::vector<int> got = CBasicSetPane::SplitModes(channels);
        QCOMPARE(QList<int>(got.begin(), got.end()), values);
    }

    // Combines a channel mode the list knows with a split value it doesn't, so one load shows both
    // a selection and its absence.
    void theEightChannelHybridShowsItsModesAndSplitsFromItsBlock() {
        UseDevice(kHybrid8);
        BasicParamBlock block = BlockAs<BasicParamBlock>(kHybrid8, 12);
        block.splitMode = 2;  // not a split value: no entry, kept by apply
        // Position 4 is the last of the five modes, so a list built without the AHD group would
        // have no entry to select.
        block.channelMode = 4;
        Store(kHybrid8, 12, block);
        auto* page = Make<CBasicSetPane>(4041);
        // The block is read from the device after the page is made. Until it has arrived, the
        // lists can't show the stored values.
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        QCOMPARE(Entries(page, CBasicSetPane::kChannelModeList),
                 (QStringList{"8XD1", "4XD1_4XIPC", "8XIPC", "8XAHD", "4XAHD_4XIPC"}));
        QCOMPARE(Selection(page, CBasicSetPane::kChannelModeList), 4);
        QCOMPARE(Entries(page, CBasicSetPane::kSplitModeList).size(), 5);
        QCOMPARE(Selection(page, CBasicSetPane::kSplitModeList), -1);
        QVERIFY(::IsWindowEnabled(Item(page, CBasicSetPane::kChannelModeList)));
        Command(page, CBasicSetPane::kApply);
        // Apply writes to the page's own copy of the block, so the result is read from there. The
        // list has no selection, and the 2 that was read survives instead of becoming -1 or 0.
        QCOMPARE(int(page->Block().splitMode), 2);
        Destroy(page);
    }

    // The kind has a single channel mode and nothing to choose from, so the list is shown but
    // disabled. The split list of this device has no entries at all.
    void aSmartHomeDeviceShowsIpcAndCannotChangeIt() {
        UseDevice(kSmartHome);
        auto* page = Make<CBasicSetPane>(4041);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        QCOMPARE(Entries(page, CBasicSetPane::kChannelModeList), QStringList{"IPC"});
        QVERIFY(!::IsWindowEnabled(Item(page, CBasicSetPane::kChannelModeList)));
        QCOMPARE(Entries(page, CBasicSetPane::kSplitModeList), QStringList{});
        Destroy(page);
    }

    void aChangedHourFormatIsSavedAndTheRestTravelsBack() {
        const std::vector<uint8_t> before = BlockOf(kHybrid4, 12);
        auto* page = Make<CBasicSetPane>(4041);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        // Makes sure that choosing entry 1 below is a real change; with 1 already stored, the save
        // would prove nothing.
        QCOMPARE(Selection(page, CBasicSetPane::kHourFormatList), 0);
        Select(page, CBasicSetPane::kHourFormatList, 1);
        Select(page, CBasicSetPane::kSplitModeList, 1);
        Command(page, CBasicSetPane::kApply);
        QVERIFY(g_boxes.empty());  // the hour format asks nothing
        // Apply takes the lists into the page's block, and save sends that block to the device.
        // Both are needed before the device's bytes can be read back changed.
        Command(page, CBasicSetPane::kSave);
        QVERIFY(SavedWithSuccess());
        const BasicParamBlock after = BlockAs<BasicParamBlock>(kHybrid4, 12);
        QCOMPARE(int(after.hourFormat), 1);
        QCOMPARE(int(after.splitMode), 1);
        // The mark accompanies an applied block. In the maintenance tests further down, a save
        // without apply leaves such a mark as it was read.
        QCOMPARE(after.applyMark, 1u);
        // The first 104 bytes belong to no control of the page and must travel back as they came.
        // Byte 104, the capabilities, follows right behind them and is checked in the next line.
        QVERIFY(std::memcmp(after.reserved0, before.data(), 104) == 0);
        QCOMPARE(int(after.capabilities), int(before[104]));
        // The saved block stays on the device, so the later tests of this recorder find hour
        // format 1 and split mode 1.
        Destroy(page);
    }

    void answersDecideWhatApplyTakes_data() {
        // Each row changes one list that asks before it is applied. The offset is that list's byte
        // in the basic block, the question is the id of the text asked, and -1 as the stored value
        // stands for the byte read at the start.
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("question");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("stored");  // -1: the byte read
        QTest::newRow("resolution, No") << int(CBasicSetPane::kResolutionList) << 3 << 300780 << IDNO << 115 << -1;
        QTest::newRow("resolution, Yes") << int(CBasicSetPane::kResolutionList) << 3 << 300780 << IDYES << 115 << 3;
        QTest::newRow("disk full, No") << int(CBasicSetPane::kList1014) << 1 << 300778 << IDNO << 109 << -1;
        QTest::newRow("channel mode, Yes") << int(CBasicSetPane::kChannelModeList) << 2 << 300782 << IDYES << 105 << 2;
        QTest::newRow("video standard, No") << int(CBasicSetPane::kVideoStandardList) << 1 << 302373 << IDNO << 108 << -1;
        QTest::newRow("language, Yes") << int(CBasicSetPane::kList1011) << 1 << 302374 << IDYES << 111 << 1;
    }
    void answersDecideWhatApplyTakes() {
        QFETCH(int, list);
        QFETCH(int, entry);
        QFETCH(int, question);
        QFETCH(int, answer);
        QFETCH(int, offset);
        QFETCH(int, stored);
        const std::vector<uint8_t> before = BlockOf(kHybrid4, 12);
        auto* page = Make<CBasicSetPane>(4041);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        Select(page, UINT(list), entry);
        g_answer = answer;
        Command(page, CBasicSetPane::kApply);
        // Comparing the whole list of boxes shows that only the changed list asked. The other
        // lists still match the block and stay silent.
        QCOMPARE(g_boxes, std::vector<QString>{Lang(question)});
        // After No the list must go back to the stored value, or the page would show a choice that
        // the device doesn't have. The byte can be compared with the selection because these lists
        // store the position itself.
        QCOMPARE(Selection(page, UINT(list)), answer == IDYES ? entry : int(before[size_t(offset)]));
        g_boxes.clear();
        // The block is saved after No as well. The save has to succeed and carry the old byte, so
        // the answer concerns the one value and doesn't stop the rest.
        Command(page, CBasicSetPane::kSave);
        QVERIFY(SavedWithSuccess());
        QCOMPARE(int(BlockOf(kHybrid4, 12)[size_t(offset)]), stored < 0 ? int(before[size_t(offset)]) : stored);
        // Puts back the bytes read at the start, so the next row can again choose an entry that
        // differs from the stored one.
        Store(kHybrid4, 12, *reinterpret_cast<const BasicParamBlock*>(before.data()));
        Destroy(page);
    }

    // A stored value without an entry leaves its list unselected, and apply must then keep the
    // byte. Writing the selection of -1 into a byte would store 255.
    void aListWithoutSelectionKeepsItsByte() {
        BasicParamBlock block = BlockAs<BasicParamBlock>(kHybrid4, 12);
        const BasicParamBlock original = block;
        block.channelMode = 9;    // past the three modes
        block.hourFormat = 5;     // past "24" and "12"
        Store(kHybrid4, 12, block);
        auto* page = Make<CBasicSetPane>(4041);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        QCOMPARE(Selection(page, CBasicSetPane::kChannelModeList), -1);
        Command(page, CBasicSetPane::kApply);
        QVERIFY(g_boxes.empty());  // nothing chosen, nothing changes: no question
        QCOMPARE(int(page->Block().channelMode), 9);
        QCOMPARE(int(page->Block().hourFormat), 5);
        // Defaults choose entry 1 of the channel modes, entry 0 of the hour format.
        Command(page, CBasicSetPane::kDefaults);
        // The defaults go into the page's block at once, without a further apply. They also
        // replace values that had no entry: 9 becomes 1 and 5 becomes 0.
        QCOMPARE(int(page->Block().channelMode), 1);
        QCOMPARE(int(page->Block().hourFormat), 0);
        QCOMPARE(int(page->Block().splitMode), 0);
        Destroy(page);
        // Nothing was saved from the page, but the block with the two odd values was stored on the
        // device at the start and has to go.
        Store(kHybrid4, 12, original);
    }

    void theDeviceCommandIsSentOnYesOnly_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("frames");
        QTest::newRow("No") << IDNO << 0;
        QTest::newRow("Yes") << IDYES << 1;
    }
    void theDeviceCommandIsSentOnYesOnly() {
        QFETCH(int, answer);
        QFETCH(int, frames);
        // The simulated device collects the commands over the whole run, so only the growth from
        // here on tells what this row sent.
        const size_t before = pembrook::CommandsSet(Id(kHybrid4)).size();
        auto* page = Make<CBasicSetPane>(4041);
        g_answer = answer;
        Command(page, CBasicSetPane::kDeviceCommand);
        // The question is there as soon as the command returns, while the outcome arrives later
        // from the device. That is why only the second box is waited for.
        QCOMPARE(g_boxes.front(), Lang(302372));
        if (answer == IDYES) {
            QVERIFY(QTest::qWaitFor([] { return g_boxes.size() == 2; }, 10000));
            QCOMPARE(g_boxes.back(), Lang(kTextSaveSucceeded));
        } else {
            QVERIFY(AnswersDelivered());  // a command sent would have told its outcome by now
            QCOMPARE(g_boxes.size(), size_t(1));
        }
        const auto sent = pembrook::CommandsSet(Id(kHybrid4));
        QCOMPARE(int(sent.size() - before), frames);
        // The frame is fixed, so all eight bytes are compared. It is read only when one was sent,
        // because back() on an empty list is undefined.
        if (frames) QCOMPARE(sent.back(), (std::vector<uint8_t>{0x55, 0xAA, 0, 0, 0, 0, 0xFE, 0x7F}));
        Destroy(page);
    }

    void theClockShowsTheLocalTimeAndCannotBeTyped() {
        // The source is set before the page is made, so the very first time the page shows is
        // already the fixed one.
        CBasicSetPane::SetClockSourceForTesting(&FixedClock);
        auto* page = Make<CBasicSetPane>(4041);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 10000);
        QStringList shown;
        // The ids 1001 to 1006 run from the year to the second, in the order of the list compared
        // below.
        for (UINT id = 1001; id <= 1006; ++id) {
            shown << Text(Item(page, id));
            QVERIFY(!::IsWindowEnabled(Item(page, id)));
        }
        QCOMPARE(shown, (QStringList{"2026", "03", "07", "09", "05", "04"}));
        CBasicSetPane::SetClockSourceForTesting(nullptr);
        Destroy(page);
    }

    // --- Network time ---------------------------------------------------------------------------

    void timeEntriesStoreZoneAndServer_data() {
        // The combo has an entry for each hour from -12 to 12, so a zone is its entry less 12:
        // entry 0 stores -12 and entry 24 stores 12. A zone of 13 has no entry and is kept as it
        // was read.
        QTest::addColumn<QByteArray>("server");
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("chosenZone");  // -1: leave
        QTest::addColumn<QByteArray>("storedServer");
        QTest::addColumn<int>("storedZone");
        QTest::newRow("entry 0 is -12") << QByteArray("pool.ntp.org") << 8 << 0 << QByteArray("pool.ntp.org") << -12;
        QTest::newRow("entry 24 is 12") << QByteArray("pool.ntp.org") << 8 << 24 << QByteArray("pool.ntp.org") << 12;
        // "DVR server" passes through unchanged although a name the dialog doesn't know, as in the
        // next row, is replaced by the first server of the list.
        QTest::newRow("DVR server kept") << QByteArray("DVR server") << 3 << -1 << QByteArray("DVR server") << 3;
        QTest::newRow("unknown server: the first") << QByteArray("ntp.unknown") << 0 << -1 << QByteArray("pool.ntp.org") << 0;
        QTest::newRow("zone past the list kept") << QByteArray("time.nist.gov") << 13 << -1 << QByteArray("time.nist.gov") << 13;
    }
    void timeEntriesStoreZoneAndServer() {
        QFETCH(QByteArray, server);
        QFETCH(int, zone);
        QFETCH(int, chosenZone);
        QFETCH(QByteArray, storedServer);
        QFETCH(int, storedZone);
        NetworkParamBlock block = BlockAs<NetworkParamBlock>(kHybrid4, 1);
        const NetworkParamBlock original = block;
        // Clearing first removes the end of a longer name that was there before. It also leaves
        // the terminator that the copy of the bare name doesn't write.
        std::memset(block.timeServer, 0, sizeof block.timeServer);
        std::memcpy(block.timeServer, server.constData(), size_t(server.size()));
        block.timeZone = zone;
        Store(kHybrid4, 1, block);
        CNetworkTimeDlg dialog;
        bool saved = false;
        // DoModal doesn't return until the dialog ends, so the steps are registered beforehand and
        // run from inside its message loop once the block is loaded.
        When([&] { return ActiveModal(dialog) && dialog.IsLoaded(); },
             [&] {
                 if (chosenZone >= 0) Select(&dialog, CNetworkTimeDlg::kZoneCombo, chosenZone);
                 if (zone > 12) QCOMPARE(Selection(&dialog, CNetworkTimeDlg::kZoneCombo), -1);
                 // The field is signed: -30 has to come back as -30 and not be refused as a port
                 // would be.
                 SetText(&dialog, CNetworkTimeDlg::kNumber1Edit, "-30");
                 Command(&dialog, CNetworkTimeDlg::kApply);
                 Command(&dialog, CNetworkTimeDlg::kSave);
                 // The outcome is kept in a variable and judged after DoModal, so the dialog is
                 // closed whether or not the save succeeded.
                 saved = SavedWithSuccess();
                 dialog.OnCancel();
             });
        dialog.DoModal();
        QVERIFY(saved);
        const NetworkParamBlock after = BlockAs<NetworkParamBlock>(kHybrid4, 1);
        QCOMPARE(QByteArray(after.timeServer), storedServer);
        QCOMPARE(after.timeZone, storedZone);
        QCOMPARE(after.timeNumber1, -30);
        // The dialog owns bytes 928 to 987. The comparison starts from the prepared block and not
        // from the original one, since the server and the zone were changed before loading.
        QVERIFY(OnlyChanged(Bytes(block), Bytes(after), {{928, 60}}, 1152, NetworkChange::Time));
        Store(kHybrid4, 1, original);
    }

    // --- Network panes ----------------------------------------------------------------------------

    void eachNetworkPaneSavesOnlyItsFields_data() {
        QTest::addColumn<int>("pane");
        QTest::newRow("address") << 4211;
        QTest::newRow("port") << 4212;
        QTest::newRow("PPPoE") << 4221;
        QTest::newRow("DDNS") << 4222;
        QTest::newRow("SMS") << 4223;
        QTest::newRow("platform") << 4231;
        QTest::newRow("FTP") << 4232;
    }
    void eachNetworkPaneSavesOnlyItsFields() {
        QFETCH(int, pane);
        const QByteArray before = Bytes(BlockAs<NetworkParamBlock>(kHybrid4, 1));
        // The panes share one block of the device, so each may touch only its own part. The parts
        // named here don't overlap: PPPoE ends before 508, DDNS runs from 512 to 607, FTP from 608
        // to 751, SMS from 752 to 927 and the platform from 988 to 1140.
        Ranges ranges;
        uint32_t bits = 0;
        // Each case leaves its own value checks here. They run after the common apply, save and
        // byte comparison, on the block read back from the device.
        std::function<void(const NetworkParamBlock&)> verify;
        CParamPage* page = nullptr;
        int apply = 0, save = 0;
        switch (pane) {
        case 4211: {
            auto* p = Loaded<CNetworkAddressPane>(pane);
            QVERIFY(p);
            SetText(p, CNetworkAddressPane::kIpCtrl, "10.1.2.3");
            SetText(p, CNetworkAddressPane::kDns2Ctrl, "1.0.0.1");
            // Three pairs are accepted and replace the first half of the MAC address. Bytes 187 to
            // 189, the other half, lie inside the pane's range, so OnlyChanged wouldn't notice a
            // change there and the check below compares them separately.
            SetText(p, CNetworkAddressPane::kMacEdit, "aa-bb-cc");
            page = p, apply = p->kApply, save = p->kSave, bits = 0x22;
            ranges = {{172, 19}, {444, 8}};
            verify = [&](const NetworkParamBlock& b) {
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(b.ip), 4), QByteArray("\x0A\x01\x02\x03", 4));
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(b.dns2), 4), QByteArray("\x01\x00\x00\x01", 4));
                QCOMPARE(QString::fromStdWString(MacText(b.mac).str()).left(9), QString("aa-bb-cc-"));
                QCOMPARE(Field(Bytes(b), 187, 3), Field(before, 187, 3));
            };
            break;
        }
        case 4212: {
            auto* p = Loaded<CNetworkPortPane>(pane);
            QVERIFY(p);
            SetText(p, CNetworkPortPane::kPort1Edit, "8080");
            // 65535 is the largest value that a two-byte port holds, the upper edge of what the
            // pane accepts.
            SetText(p, CNetworkPortPane::kPort4Edit, "65535");
            Check(p, CNetworkPortPane::kUpnpCheck)->SetCheck(0, 0);
            page = p, apply = p->kApply, save = p->kSave, bits = 0x03;
            // Bytes 154 and 155 lie between the first two ranges and are left out, so a pane that
            // wrote the ports as one run would fail there.
            ranges = {{152, 2}, {156, 2}, {191, 1}, {194, 4}};
            verify = [](const NetworkParamBlock& b) {
                QCOMPARE(int(b.port1), 8080);
                QCOMPARE(int(b.port4), 65535);
                QCOMPARE(int(b.upnp), 0);
            };
            break;
        }
        case 4221: {
            auto* p = Loaded<CNetworkPPPOEPane>(pane);
            QVERIFY(p);
            Check(p, CNetworkPPPOEPane::kOnCheck)->SetCheck(1, 0);
            // The user field has 39 bytes. Of the 45 characters typed it keeps 38 and a
            // terminator, and the excess is cut without a message.
            SetText(p, CNetworkPPPOEPane::kUserEdit, QString(45, 'u'));
            page = p, apply = p->kApply, save = p->kSave, bits = 0x40;
            ranges = {{452, 56}};
            verify = [](const NetworkParamBlock& b) {
                QCOMPARE(int(b.pppoeOn), 1);
                QCOMPARE(QByteArray(b.pppoeUser, 39), QByteArray(38, 'u') + QByteArray(1, '\0'));
            };
            break;
        }
        case 4222: {
            auto* p = Loaded<CNetworkDDNSPane>(pane);
            QVERIFY(p);
            Select(p, CNetworkDDNSPane::kProviderCombo, 2);
            // The blanks have to go before the text is cut to the field. The 49 characters typed
            // become 46 and then 45; cutting first would keep three blanks and leave only 42
            // letters.
            SetText(p, CNetworkDDNSPane::kHostEdit, "   " + QString(46, 'h'));
            SetText(p, CNetworkDDNSPane::kUserEdit, "  me");
            page = p, apply = p->kApply, save = p->kSave, bits = 0x80;
            ranges = {{512, 96}};
            verify = [](const NetworkParamBlock& b) {
                QCOMPARE(int(b.ddnsProvider), 2);
                // The program's text stays whole in the edit; leading blanks go, the field keeps 45.
                QCOMPARE(QByteArray(b.ddnsHost), QByteArray(45, 'h'));
                QCOMPARE(QByteArray(b.ddnsUser), QByteArray("me"));
            };
            break;
        }
        case 4223: {
            auto* p = Loaded<CNetworkSMSPane>(pane);
            QVERIFY(p);
            // An empty number is stored as 0 and is no reason for a refusal.
            SetText(p, CNetworkSMSPane::kNumberEdit, "");
            SetText(p, CNetworkSMSPane::kField5Edit, "13900000000");
            // The button is pressed to show that it does nothing: a message box would fail the
            // check after apply, and a changed byte outside the pane's range the comparison after
            // save.
            Command(p, CNetworkSMSPane::kInertButton);
            page = p, apply = p->kApply, save = p->kSave, bits = 0x200;
            ranges = {{752, 176}};
            verify = [](const NetworkParamBlock& b) {
                QCOMPARE(b.smsNumber, 0);
                QCOMPARE(QByteArray(b.smsField5), QByteArray("13900000000"));
            };
            break;
        }
        case 4231: {
            auto* p = Loaded<CNetworkPlatformPane>(pane);
            QVERIFY(p);
            SetText(p, CNetworkPlatformPane::kPortEdit, "7100");
            // The password loses its leading blanks here like the DDNS texts, so a password that
            // begins with a blank can't be stored from this pane.
            SetText(p, CNetworkPlatformPane::kPasswordEdit, "  secret");
            page = p, apply = p->kApply, save = p->kSave, bits = 0x800;
            ranges = {{988, 153}};
            verify = [](const NetworkParamBlock& b) {
                QCOMPARE(int(b.platformNumber1), 7100);
                QCOMPARE(QByteArray(b.platformPassword), QByteArray("secret"));
            };
            break;
        }
        case 4232: {
            auto* p = Loaded<CNetworkFtpPane>(pane);
            QVERIFY(p);
            SetText(p, CNetworkFtpPane::kField2Edit, "/alarm");
            page = p, apply = p->kApply, save = p->kSave, bits = 0x100;
            ranges = {{608, 144}};
            // Only the edited field is checked by value. The range covers the other FTP texts too,
            // so a change to one of them would pass here.
            verify = [](const NetworkParamBlock& b) { QCOMPARE(QByteArray(b.ftpField2), QByteArray("/alarm")); };
            break;
        }
        default: QFAIL("no such pane");
        }
        QVERIFY(page);
        Command(page, apply);
        // Valid input is applied without a word, so the first box to appear is the outcome of the
        // save.
        QVERIFY(g_boxes.empty());
        Command(page, save);
        QVERIFY(SavedWithSuccess());
        const NetworkParamBlock after = BlockAs<NetworkParamBlock>(kHybrid4, 1);
        // The change bits name the part that was edited and are added to the word read. Each pane
        // sets its own, as 0x40 for PPPoE and 0x80 for DDNS.
        QVERIFY(OnlyChanged(before, Bytes(after), ranges, 1152, bits));
        verify(after);
        page->DestroyWindow();
        delete page;
        Store(kHybrid4, 1, *reinterpret_cast<const NetworkParamBlock*>(before.constData()));
    }

    // Without apply the page must not collect its controls or add change bits. The port pane's
    // 0x03 would show up in the word, which starts as 0x1000.
    void saveBeforeApplySendsTheBlockAsRead() {
        NetworkParamBlock block = BlockAs<NetworkParamBlock>(kHybrid4, 1);
        block.changeWord = 0x1000;  // a bit no page sets travels back
        Store(kHybrid4, 1, block);
        auto* page = Loaded<CNetworkPortPane>(4212);
        QVERIFY(page);
        pembrook::ClearCallLog();
        Command(page, CNetworkPortPane::kSave);
        QVERIFY(SavedWithSuccess());
        // The block isn't put back, so 0x1000 stays in the device's change word. Later comparisons
        // still hold because OnlyChanged expects the new bits on top of the word it was given.
        QCOMPARE(Bytes(BlockAs<NetworkParamBlock>(kHybrid4, 1)), Bytes(block));
        Destroy(page);
    }

    void refusedInputsWriteNothing_data() {
        // Each row spoils one control of a pane that is otherwise valid and names the text it must
        // bring up. The addresses share one message, and so do the three port rows.
        QTest::addColumn<int>("pane");
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("message");
        QTest::newRow("IP of three parts") << 4211 << int(CNetworkAddressPane::kIpCtrl) << "192.168.1" << 300559;
        QTest::newRow("empty gateway") << 4211 << int(CNetworkAddressPane::kGatewayCtrl) << "" << 300559;
        QTest::newRow("bad second DNS") << 4211 << int(CNetworkAddressPane::kDns2Ctrl) << "8.8.8." << 300559;
        QTest::newRow("MAC with colons") << 4211 << int(CNetworkAddressPane::kMacEdit) << "00:1a:2b:3c:4d:5e" << 300579;
        QTest::newRow("port 70000") << 4212 << int(CNetworkPortPane::kPort3Edit) << "70000" << 300578;
        QTest::newRow("port -1") << 4212 << int(CNetworkPortPane::kPort1Edit) << "-1" << 300578;
        QTest::newRow("platform port 70000") << 4231 << int(CNetworkPlatformPane::kSparePortEdit) << "70000" << 300578;
        QTest::newRow("PPPoE on without user") << 4221 << int(CNetworkPPPOEPane::kUserEdit) << "" << 300614;
        QTest::newRow("DDNS on without host") << 4222 << int(CNetworkDDNSPane::kHostEdit) << "" << 300597;
        QTest::newRow("DDNS on without user") << 4222 << int(CNetworkDDNSPane::kUserEdit) << "" << 300598;
        QTest::newRow("platform on without server") << 4231 << int(CNetworkPlatformPane::kServerEdit) << "" << 300671;
        QTest::newRow("platform on without ID") << 4231 << int(CNetworkPlatformPane::kIdEdit) << "" << 300672;
    }
    void refusedInputsWriteNothing() {
        QFETCH(int, pane);
        QFETCH(int, control);
        QFETCH(QString, text);
        QFETCH(int, message);
        CParamPage* page = nullptr;
        int apply = 0;
        switch (pane) {
        // The comma keeps the page and its apply command together in one statement, so the rest of
        // the test can work on the base class alone.
        case 4211: page = Loaded<CNetworkAddressPane>(pane), apply = CNetworkAddressPane::kApply; break;
        case 4212: page = Loaded<CNetworkPortPane>(pane), apply = CNetworkPortPane::kApply; break;
        case 4221: page = Loaded<CNetworkPPPOEPane>(pane), apply = CNetworkPPPOEPane::kApply; break;
        case 4222: page = Loaded<CNetworkDDNSPane>(pane), apply = CNetworkDDNSPane::kApply; break;
        case 4231: page = Loaded<CNetworkPlatformPane>(pane), apply = CNetworkPlatformPane::kApply; break;
        default: QFAIL("no such pane");
        }
        QVERIFY(page);
        // The PPPoE and platform rows need the feature switched on, because an empty user or
        // server matters only then. The DDNS rows rely on the switch as the device stores it.
        if (pane == 4221) Check(page, CNetworkPPPOEPane::kOnCheck)->SetCheck(1, 0);
        if (pane == 4231) Check(page, CNetworkPlatformPane::kOnCheck)->SetCheck(1, 0);
        // The bytes are copied and not referenced, since apply works on the same memory and would
        // otherwise be compared with itself.
        const QByteArray before(reinterpret_cast<const char*>(page->GetBlockBytes()), int(page->GetBlockSize()));
        SetText(page, UINT(control), text);
        Command(page, apply);
        // One bad control gives exactly one box, so apply stops at the first refusal and reports
        // nothing after it.
        QCOMPARE(g_boxes, std::vector<QString>{Lang(message)});
        // A refused apply must leave the whole block alone, including the fields that were valid
        // and the change word. Otherwise a later save would send half of the input.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(page->GetBlockBytes()), int(page->GetBlockSize())), before);
        page->DestroyWindow();
        delete page;
    }

    void ddnsWithoutAProviderEntryAsksOrKeepsThePlace() {
        NetworkParamBlock block = BlockAs<NetworkParamBlock>(kHybrid4, 1);
        const NetworkParamBlock original = block;
        // The combo holds three providers at the places 0 to 2, so 3 has no entry and the list
        // stays unselected.
        block.ddnsProvider = 3;
        Store(kHybrid4, 1, block);
        auto* page = Loaded<CNetworkDDNSPane>(4222);
        QVERIFY(page);
        QCOMPARE(Selection(page, CNetworkDDNSPane::kProviderCombo), -1);
        // With DDNS on, the missing provider is asked for before anything is written. The same
        // page is used again below with DDNS off, where the checks don't apply.
        Check(page, CNetworkDDNSPane::kOnCheck)->SetCheck(1, 0);
        Command(page, CNetworkDDNSPane::kApply);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(300596)});
        g_boxes.clear();
        // Switched off: no checks; the place read stays, a host of blanks is stored empty.
        Check(page, CNetworkDDNSPane::kOnCheck)->SetCheck(0, 0);
        SetText(page, CNetworkDDNSPane::kHostEdit, "    ");
        Command(page, CNetworkDDNSPane::kApply);
        QVERIFY(g_boxes.empty());
        QCOMPARE(int(page->Block().ddnsProvider), 3);
        QCOMPARE(QByteArray(page->Block().ddnsHost), QByteArray());
        Destroy(page);
        Store(kHybrid4, 1, original);
    }

    void theHeartbeatIsHeldToFiveToSixtyWhileAccessIsOn_data() {
        // 61 and 4 lie just outside the limits. Switched off, the same field takes 1000 or 0 as
        // typed. The stored value of the refused rows isn't used, because they are compared with
        // the value read.
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("stored");
        QTest::newRow("on, 61") << true << "61" << true << 0;
        QTest::newRow("on, 4") << true << "4" << true << 0;
        QTest::newRow("on, 30") << true << "30" << false << 30;
        QTest::newRow("off, 1000") << false << "1000" << false << 1000;
        QTest::newRow("off, 0") << false << "0" << false << 0;
    }
    void theHeartbeatIsHeldToFiveToSixtyWhileAccessIsOn() {
        QFETCH(bool, on);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(int, stored);
        auto* page = Loaded<CNetworkPlatformPane>(4231);
        QVERIFY(page);
        Check(page, CNetworkPlatformPane::kOnCheck)->SetCheck(on, 0);
        SetText(page, CNetworkPlatformPane::kHeartbeatEdit, typed);
        const uint16_t was = page->Block().platformNumber3;
        Command(page, CNetworkPlatformPane::kApply);
        if (refused) {
            QCOMPARE(g_boxes, std::vector<QString>{Lang(300673)});
            // The refusal doesn't only complain but puts 30 into the edit. The block still holds
            // the old value until apply is pressed a second time, which then passes without a box.
            QCOMPARE(Text(Item(page, CNetworkPlatformPane::kHeartbeatEdit)), QString("30"));
            QCOMPARE(int(page->Block().platformNumber3), int(was));
            g_boxes.clear();
            Command(page, CNetworkPlatformPane::kApply);
            QVERIFY(g_boxes.empty());
            QCOMPARE(int(page->Block().platformNumber3), 30);
        } else {
            QVERIFY(g_boxes.empty());
            QCOMPARE(int(page->Block().platformNumber3), stored);
        }
        Destroy(page);
    }

    void theDefaultPlatformLocksAccess() {
        NetworkParamBlock block = BlockAs<NetworkParamBlock>(kHybrid4, 1);
        const NetworkParamBlock original = block;
        // Both switches are set, a state that apply doesn't produce, to show that the page
        // displays what the device has: the access box is locked but keeps its tick.
        block.platformAlternative = 1;
        block.platformOn = 1;
        Store(kHybrid4, 1, block);
        auto* page = Loaded<CNetworkPlatformPane>(4231);
        QVERIFY(page);
        QCOMPARE(Check(page, CNetworkPlatformPane::kOnCheck)->GetState(), int(zvUIBtn::kDisabled));
        QVERIFY(Check(page, CNetworkPlatformPane::kOnCheck)->IsChecked());
        QVERIFY(!::IsWindowEnabled(Item(page, CNetworkPlatformPane::kServerEdit)));
        // Clearing and checking 2002 again clears 2001: apply writes +988 = 0, +1140 = 1.
        Check(page, CNetworkPlatformPane::kDefaultPlatformCheck)->SetCheck(0, 0);
        // SetCheck alone changes only the look of the box. The command is what lets the page
        // react, so the two together stand for a click, and the state has to be set first.
        Command(page, CNetworkPlatformPane::kDefaultPlatformCheck);
        QCOMPARE(Check(page, CNetworkPlatformPane::kOnCheck)->GetState(), int(zvUIBtn::kNormal));
        QVERIFY(::IsWindowEnabled(Item(page, CNetworkPlatformPane::kServerEdit)));
        Check(page, CNetworkPlatformPane::kDefaultPlatformCheck)->SetCheck(1, 0);
        Command(page, CNetworkPlatformPane::kDefaultPlatformCheck);
        Command(page, CNetworkPlatformPane::kApply);
        // The tick that was loaded is gone because checking the default platform clears the access
        // box, so at most one of the two is stored as on.
        QCOMPARE(int(page->Block().platformOn), 0);
        QCOMPARE(int(page->Block().platformAlternative), 1);
        Destroy(page);
        Store(kHybrid4, 1, original);
    }

    void addressModeFollowsTheRadios() {
        NetworkParamBlock block = BlockAs<NetworkParamBlock>(kHybrid4, 1);
        const NetworkParamBlock original = block;
        // With mode 1 the addresses come from elsewhere: the IP field is locked, while the first
        // DNS field can still be edited.
        block.addressMode = 1;
        Store(kHybrid4, 1, block);
        auto* page = Loaded<CNetworkAddressPane>(4211);
        QVERIFY(page);
        QVERIFY(!::IsWindowEnabled(Item(page, CNetworkAddressPane::kIpCtrl)));
        QVERIFY(::IsWindowEnabled(Item(page, CNetworkAddressPane::kDns1Ctrl)));
        auto* byHand = dynamic_cast<zvUIRadioBox*>(page->FindElement(CNetworkAddressPane::kByHandRadio));
        byHand->SetCheck(1, 0);
        // A radio button needs three steps to stand for a click: its own state, the selection of
        // its group, and the command that lets the page unlock the fields. The group has to know
        // the new button before the page reacts.
        byHand->GetGroup()->Select(byHand);
        Command(page, CNetworkAddressPane::kByHandRadio);
        QVERIFY(::IsWindowEnabled(Item(page, CNetworkAddressPane::kIpCtrl)));
        Command(page, CNetworkAddressPane::kApply);
        QCOMPARE(int(page->Block().addressMode), 0);
        Destroy(page);
        Store(kHybrid4, 1, original);
    }

    // --- Wi-Fi -------------------------------------------------------------------------------------

    void wifiSavesBothNetworksWithItsBits() {
        UseDevice(kSmartHome);
        const WifiParamBlock before = BlockAs<WifiParamBlock>(kSmartHome, 16);
        // Confirms that the device starts with the network the simulation gives it, so the long
        // name typed below is a real change.
        QCOMPARE(QByteArray(before.firstSsid), QByteArray("Home-WiFi"));
        auto* page = Loaded<CNetworkWifiPane>(4214);
        QVERIFY(page);
        QCOMPARE(Selection(page, CNetworkWifiPane::kSecurityCombo), 3);
        // The name field has 32 bytes and the password field 50. With a terminator in each, 31 of
        // the 40 letters and 49 of the 60 are kept.
        SetText(page, CNetworkWifiPane::kFirstSsidEdit, QString(40, 's'));
        SetText(page, CNetworkWifiPane::kSecondPasswordEdit, QString(60, 'p'));
        // The check boxes are counted from 0, so 1 is the second network, stored in secondOn.
        page->NetworkCheck(1)->SetCheck(1, 0);
        Select(page, CNetworkWifiPane::kModeCombo, 2);
        Command(page, CNetworkWifiPane::kApply);
        Command(page, CNetworkWifiPane::kSave);
        QVERIFY(SavedWithSuccess());
        const WifiParamBlock after = BlockAs<WifiParamBlock>(kSmartHome, 16);
        QCOMPARE(QByteArray(after.firstSsid, 32), QByteArray(31, 's') + QByteArray(1, '\0'));
        QCOMPARE(QByteArray(after.secondPassword, 50), QByteArray(49, 'p') + QByteArray(1, '\0'));
        QCOMPARE(int(after.secondOn), 1);
        QCOMPARE(int(after.mode), 2);
        // The whole set of bits is added in one go, whichever fields were edited. 0x3F3 is bits 0,
        // 1 and 4 to 9, so bits 2 and 3 stay as they were read.
        QCOMPARE(after.changeWord, before.changeWord | 0x3F3u);
        Destroy(page);
        Store(kSmartHome, 16, before);
    }

    void wifiListsWithoutAnEntryKeepTheirBytes() {
        UseDevice(kSmartHome);
        WifiParamBlock block = BlockAs<WifiParamBlock>(kSmartHome, 16);
        const WifiParamBlock original = block;
        // Neither 7 nor 5 has an entry. As in the basic settings, an unselected list must not
        // overwrite its byte, or applying another field would lose a setting the page can't show.
        block.security = 7;
        block.mode = 5;
        Store(kSmartHome, 16, block);
        auto* page = Loaded<CNetworkWifiPane>(4214);
        QVERIFY(page);
        QCOMPARE(Selection(page, CNetworkWifiPane::kSecurityCombo), -1);
        Command(page, CNetworkWifiPane::kApply);
        QCOMPARE(int(page->Block().security), 7);
        QCOMPARE(int(page->Block().mode), 5);
        Destroy(page);
        Store(kSmartHome, 16, original);
    }

    void showPasswordTogglesThePlainText() {
        UseDevice(kSmartHome);
        auto* page = Loaded<CNetworkWifiPane>(4214);
        QVERIFY(page);
        // The handle is turned into its Qt widget because the masking is a property of the line
        // edit. The text of the window is the same either way.
        auto* line = qobject_cast<QLineEdit*>(::WidgetFromHandle(Item(page, CNetworkWifiPane::kFirstPasswordEdit)));
        QVERIFY(line);
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        Check(page, CNetworkWifiPane::kShowFirstPassword)->SetCheck(1, 0);
        Command(page, CNetworkWifiPane::kShowFirstPassword);
        QCOMPARE(line->echoMode(), QLineEdit::Normal);
        Check(page, CNetworkWifiPane::kShowFirstPassword)->SetCheck(0, 0);
        Command(page, CNetworkWifiPane::kShowFirstPassword);
        // The box has to work in both directions; a handler that only ever shows the text would
        // pass up to this point.
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        Destroy(page);
    }

    // Masked as the SMS, FTP, platform and Wi-Fi passwords are; the device keeps the same bytes.
    void pppoeAndDdnsPasswordsAreMasked_data() {
        QTest::addColumn<int>("pane");
        QTest::newRow("PPPoE") << 4221;
        QTest::newRow("DDNS") << 4222;
    }
    void pppoeAndDdnsPasswordsAreMasked() {
        QFETCH(int, pane);
        const NetworkParamBlock original = BlockAs<NetworkParamBlock>(kHybrid4, 1);
        NetworkParamBlock block = original;
        // 15 bytes, the most the field keeps, a GBK word among them.
        const QByteArray password = "pw-" + QByteArray::fromHex("C3DCC2EB") + "-1234567";
        // Both features are on, with a provider, a host and users, so that apply has nothing to
        // refuse and reaches the password in either pane.
        block.pppoeOn = block.ddnsOn = 1;
        block.ddnsProvider = 1;
        // strncpy fills the rest of the field with zeros. Remains of an older text behind the
        // terminator could differ from what apply writes and would spoil the byte comparison at
        // the end.
        std::strncpy(block.pppoeUser, "dialer", sizeof block.pppoeUser);
        std::strncpy(block.ddnsHost, "cam.example.org", sizeof block.ddnsHost);
        std::strncpy(block.ddnsUser, "me", sizeof block.ddnsUser);
        char* field = pane == 4221 ? block.pppoePassword : block.ddnsPassword;
        // The field has 16 bytes, so after the 15 of the password the last one stays zero and ends
        // the text.
        std::memset(field, 0, 16);
        std::memcpy(field, password.constData(), size_t(password.size()));
        Store(kHybrid4, 1, block);
        CParamPage* page = nullptr;
        int apply = 0, save = 0;
        if (pane == 4221)
            page = Loaded<CNetworkPPPOEPane>(pane), apply = CNetworkPPPOEPane::kApply, save = CNetworkPPPOEPane::kSave;
        else
            page = Loaded<CNetworkDDNSPane>(pane), apply = CNetworkDDNSPane::kApply, save = CNetworkDDNSPane::kSave;
        QVERIFY(page);
        // The password edit has the id 1002 in both panes, so the rest of the test needs no
        // distinction.
        const HWND edit = Item(page, 1002);
        QVERIFY(::GetWindowLong(edit, GWL_STYLE) & ES_PASSWORD);
        auto* line = qobject_cast<QLineEdit*>(::WidgetFromHandle(edit));
        QVERIFY(line);
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        // The edit holds the real text, converted to wide characters, while displayText below
        // gives what is drawn. Masking must change only the second.
        QCOMPARE(Text(edit), Wide(AnsiToWide(password.constData())));
        QVERIFY(!line->displayText().contains("pw"));
        Command(page, apply);
        QVERIFY(g_boxes.empty());
        Command(page, save);
        QVERIFY(SavedWithSuccess());
        const NetworkParamBlock after = BlockAs<NetworkParamBlock>(kHybrid4, 1);
        // With no ranges given, only the change word may differ. The password must survive the way
        // from bytes to wide text and back unchanged, including its double-byte characters.
        QVERIFY(OnlyChanged(Bytes(block), Bytes(after), {}, 1152, pane == 4221 ? 0x40 : 0x80));
        Destroy(page);
        Store(kHybrid4, 1, original);
    }

    void wifiIsReadOnlyWithBit16() {
        UseDevice(kWifiCamera);
        // Read before the page is made, so that the comparison at the end covers everything the
        // page does.
        const std::vector<uint8_t> before = BlockOf(kWifiCamera, 16);
        auto* page = Loaded<CNetworkWifiPane>(4214);
        QVERIFY(page);
        QCOMPARE(Text(Item(page, CNetworkWifiPane::kFirstSsidEdit)), QString("Home-WiFi"));
        for (UINT id : {CNetworkWifiPane::kSecurityCombo, CNetworkWifiPane::kModeCombo, CNetworkWifiPane::kFirstSsidEdit,
                        CNetworkWifiPane::kSecondSsidEdit})
            QVERIFY(!::IsWindowEnabled(Item(page, id)));
        // The first password edit isn't locked, so it can be typed into. The next steps use that
        // to show that a typed change still goes nowhere.
        QVERIFY(::IsWindowEnabled(Item(page, CNetworkWifiPane::kFirstPasswordEdit)));
        QCOMPARE(page->NetworkCheck(0)->GetState(), int(zvUIBtn::kDisabled));
        QCOMPARE(page->NetworkCheck(1)->GetState(), int(zvUIBtn::kDisabled));
        QCOMPARE(dynamic_cast<zvUIBtn*>(page->FindElement(CNetworkWifiPane::kSave))->GetState(), int(zvUIBtn::kDisabled));
        SetText(page, CNetworkWifiPane::kFirstPasswordEdit, "changed");
        Command(page, CNetworkWifiPane::kApply);
        Command(page, CNetworkWifiPane::kSave);
        // A save that was sent would have shown its outcome by now, so an empty list of boxes
        // means that nothing was sent and not that the answer is still on its way.
        QVERIFY(AnswersDelivered());
        QVERIFY(g_boxes.empty());
        QVERIFY(BlockOf(kWifiCamera, 16) == before);
        Destroy(page);
    }

    // --- IP filter -----------------------------------------------------------------------------------

    void applyingTheListsMarksTheirRows() {
        const IpFilterBlock original = BlockAs<IpFilterBlock>(kHybrid4, 2);
        auto* page = Loaded<CNetworkIpFilterPane>(4251);
        QVERIFY(page);
        zvListCtrl& rows = page->Rows();
        // The list always shows its 32 places, one for each bit of the written word. An unused
        // place appears as 0.0.0.0.
        QCOMPARE(rows.GetItemCount(), 32);
        QCOMPARE(QString::fromStdWString(rows.GetItemText(2, 1).str()), QString("10.0.0.5"));
        QVERIFY(rows.GetCheck(0) && rows.GetCheck(1) && !rows.GetCheck(2));
        Command(page, CNetworkIpFilterPane::kApply);
        // Apply marks all 32 rows as written and not just the edited ones. The change word becomes
        // 5 for list 0, and applying list 1 below adds 2 to make 7.
        QCOMPARE(page->Block().written[0], 0xFFFFFFFFu);
        QCOMPARE(page->Block().changeWord, 5u);
        // Rows 3 and 7 selected: the address goes into row 7.
        rows.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        // The rows count from 0 here, so the address must land in index 6, the last selected one,
        // and leave index 2 with its old address.
        rows.SetItemState(6, LVIS_SELECTED, LVIS_SELECTED);
        SetText(page, CNetworkIpFilterPane::kAddressCtrl, "172.16.5.6");
        Command(page, CNetworkIpFilterPane::kPutAddress);
        QCOMPARE(QString::fromStdWString(rows.GetItemText(6, 1).str()), QString("172.16.5.6"));
        QCOMPARE(QString::fromStdWString(rows.GetItemText(2, 1).str()), QString("10.0.0.5"));
        // Choosing the other list refills the same rows, so the address just put into row 7 is
        // dropped unless it was applied first.
        Select(page, CNetworkIpFilterPane::kListCombo, 1);
        QCOMPARE(QString::fromStdWString(rows.GetItemText(0, 1).str()), QString("172.16.0.9"));
        Command(page, CNetworkIpFilterPane::kApply);
        QCOMPARE(page->Block().written[1], 0xFFFFFFFFu);
        QCOMPARE(page->Block().changeWord, 7u);
        // Back to list 0: the unapplied row 7 shows the copy again.
        Select(page, CNetworkIpFilterPane::kListCombo, 0);
        QCOMPARE(QString::fromStdWString(rows.GetItemText(6, 1).str()), QString("0.0.0.0"));
        Command(page, CNetworkIpFilterPane::kSave);
        QVERIFY(SavedWithSuccess());
        // One save carries both lists, because the marks of list 0 stayed in the block while list
        // 1 was shown and applied.
        QCOMPARE(BlockAs<IpFilterBlock>(kHybrid4, 2).changeWord, 7u);
        Destroy(page);
        Store(kHybrid4, 2, original);
    }

    void aFilterRowThatIsNoAddressIsRefused() {
        auto* page = Loaded<CNetworkIpFilterPane>(4251);
        QVERIFY(page);
        const IpFilterBlock before = page->Block();
        page->Rows().SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
        SetText(page, CNetworkIpFilterPane::kAddressCtrl, "10.0.");
        Command(page, CNetworkIpFilterPane::kPutAddress);
        // The half address has to be stopped on the way into the block. One box is allowed for the
        // two commands together, so the mistake is reported once.
        Command(page, CNetworkIpFilterPane::kApply);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(300559)});
        QVERIFY(std::memcmp(&before, &page->Block(), sizeof before) == 0);
        g_boxes.clear();
        page->Rows().SetItemState(4, 0, LVIS_SELECTED);
        page->Rows().SetItemState(6, 0, LVIS_SELECTED);
        // Without a selected row there is no place for the address, which has a message of its
        // own. Every row is cleared because a single one left selected would take the text.
        for (int i = 0; i < 32; ++i) page->Rows().SetItemState(i, 0, LVIS_SELECTED);
        Command(page, CNetworkIpFilterPane::kPutAddress);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(300639)});
        Destroy(page);
    }

    // --- Dialogs -------------------------------------------------------------------------------------

    // --- Factory defaults ---------------------------------------------------------------------

    void restoreSendsTheMaskOfTheTickedBoxes_data() {
        // Each box stands for one or more bits and the mask joins them with OR. Box 2011 already
        // contains the bit of 2008, so both together give 0x308000; adding the numbers would give
        // 0x408000.
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<qulonglong>("mask");
        QTest::newRow("2008 alone") << QList<int>{2008} << qulonglong(0x100000);
        QTest::newRow("2011 alone") << QList<int>{2011} << qulonglong(0x308000);
        QTest::newRow("2008 and 2011") << QList<int>{2008, 2011} << qulonglong(0x308000);
        QTest::newRow("2005 two bits") << QList<int>{2005} << qulonglong(0x88);
        // The top bit is set, so a signed 32-bit value on the way would be widened to
        // 0xFFFFFFFFC0000000. The comparison in 64 bits shows that.
        QTest::newRow("2018 and 2019 high bits") << QList<int>{2018, 2019} << qulonglong(0xC0000000);
        QTest::newRow("2020 eight bits") << QList<int>{2020} << qulonglong(0x0D830110);
        // Everything the items cover is set. Bits 0, 28 and 29 belong to no item and stay clear
        // even with all boxes ticked.
        QTest::newRow("select all") << QList<int>{2000} << qulonglong(0xCFFFFFFE);
    }
    void restoreSendsTheMaskOfTheTickedBoxes() {
        QFETCH(QList<int>, ticked);
        QFETCH(qulonglong, mask);
        pembrook::ClearCallLog();
        auto* page = Make<CDefaultSetPane>(4021);
        QVERIFY(page);
        for (int id : ticked) {
            Check(page, id)->SetCheck(1);
            // An ordinary item needs only its tick, but box 2000 passes its state on to the items
            // when its command arrives.
            Command(page, id);
        }
        Command(page, CDefaultSetPane::kApply);
        QCOMPARE(qulonglong(page->AppliedMask()), mask);
        Command(page, CDefaultSetPane::kRestore);
        QVERIFY(RestoredWithSuccess());
        // The list must hold exactly one mask, so a restore sent twice fails as well as one with
        // wrong bits.
        QCOMPARE(RestoreMasks(), QList<qulonglong>{mask});
        Destroy(page);
    }

    void restoreUsesTheBoxesShownNotAnEarlierApply() {
        pembrook::ClearCallLog();
        auto* page = Make<CDefaultSetPane>(4021);
        QVERIFY(page);
        Check(page, 2008)->SetCheck(1);
        Command(page, CDefaultSetPane::kApply);
        Check(page, 2001)->SetCheck(1);
        Command(page, CDefaultSetPane::kRestore);
        QVERIFY(RestoredWithSuccess());
        // Apply saw only 2008 with 0x100000. The 0x400 of box 2001 was ticked afterwards and must
        // still be sent, so the restore reads the boxes anew.
        QCOMPARE(RestoreMasks(), QList<qulonglong>{0x100400});
        Destroy(page);
    }

    void restoreAnsweredNoOrWithNothingTickedSendsNothing() {
        pembrook::ClearCallLog();
        auto* page = Make<CDefaultSetPane>(4021);
        QVERIFY(page);
        Command(page, CDefaultSetPane::kRestore);  // nothing ticked: refused without a question
        QCOMPARE(g_boxes, std::vector<QString>{Lang(CDefaultSetPane::kTextNothingChosen)});
        g_boxes.clear();
        Check(page, 2011)->SetCheck(1);
        g_answer = IDNO;
        Command(page, CDefaultSetPane::kRestore);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(CDefaultSetPane::kTextConfirm)});
        QVERIFY(AnswersDelivered());  // a restore sent would have told its outcome by now
        QCOMPARE(g_boxes.size(), size_t(1));
        QVERIFY(RestoreMasks().isEmpty());
        Destroy(page);
    }

    void groupAndSelectAllBoxesDriveOnlyTheirItems() {
        auto* page = Make<CDefaultSetPane>(4021);
        QVERIFY(page);
        Check(page, 2031)->SetCheck(1);
        Command(page, 2031);
        // Box 2031 leads the items 2007 to 2012. The loop covers all twenty items, so one ticked
        // outside the group fails too.
        for (int id = 2001; id <= 2020; ++id) QCOMPARE(Check(page, id)->IsChecked() != 0, id >= 2007 && id <= 2012);
        Check(page, 2031)->SetCheck(0);
        Command(page, 2031);
        QCOMPARE(page->MaskOfBoxes(), 0u);
        Check(page, 2000)->SetCheck(1);
        Command(page, 2000);
        for (int id = 2001; id <= 2020; ++id) QVERIFY(Check(page, id)->IsChecked());
        // Select all passes over the group boxes 2030 to 2033. They carry no bits of their own, so
        // the mask is complete without them.
        for (int id = 2030; id <= 2033; ++id) QVERIFY(!Check(page, id)->IsChecked());
        Check(page, 2000)->SetCheck(0);
        Command(page, 2000);
        QCOMPARE(page->MaskOfBoxes(), 0u);
        // Ticking a group's items by hand leaves the group box alone.
        for (int id = 2013; id <= 2015; ++id) Check(page, id)->SetCheck(1);
        QVERIFY(!Check(page, 2032)->IsChecked());
        // The three items contribute one bit each, 11 to 13, which together make 0x3800. The ticks
        // count although no command was sent for them.
        QCOMPARE(page->MaskOfBoxes(), 0x3800u);
        Destroy(page);
    }

    // --- Automatic maintenance ---------------------------------------------------------------

    void maintenanceDaysTickTheirBoxesAndBitSevenTravelsBack_data() {
        // Bit n ticks box 2000 + n for the bits 1 to 6, so 0x08, bit 3, is box 2003. Bit 0 comes
        // last in the row as box 2007, and bit 7 has no box.
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QTime>("shown");
        QTest::newRow("bit 0 is box 2007") << 0x01 << QList<int>{2007} << 10 << 30 << QTime(10, 30);
        QTest::newRow("bits 1-6 are boxes 2001-2006")
            << 0x7E << QList<int>{2001, 2002, 2003, 2004, 2005, 2006} << 23 << 59 << QTime(23, 59);
        QTest::newRow("bit 7 ticks none") << 0x80 << QList<int>{} << 0 << 0 << QTime(0, 0);
        QTest::newRow("no valid time keeps the shown one") << 0x08 << QList<int>{2003} << 0xFF << 0xFF << QTime(0, 0);
        // An hour that is valid by itself isn't used when the minute is not: 5:60 leaves the
        // control at 0:00 and not at 5:00.
        QTest::newRow("minute out of range") << 0x00 << QList<int>{} << 5 << 60 << QTime(0, 0);
    }
    void maintenanceDaysTickTheirBoxesAndBitSevenTravelsBack() {
        QFETCH(int, days);
        QFETCH(QList<int>, ticked);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QTime, shown);
        MaintenanceBlock stored{};
        // The marks near both ends of the block lie in bytes without a control, so they show
        // whether apply rebuilt the block or only changed its own fields.
        stored.reserved0 = 0x5A;
        stored.days = uint8_t(days);
        stored.hour = uint8_t(hour);
        stored.minute = uint8_t(minute);
        stored.reserved5[6] = 0xA5;
        Store(kHybrid4, 13, stored);
        auto* page = Loaded<CSystemMaintenPane>(4031);
        QVERIFY(page);
        // The loop includes 2008, the box for all days. No row expects it ticked, not even the one
        // with six days set.
        for (int id = 2001; id <= 2008; ++id) QCOMPARE(Check(page, id)->IsChecked() != 0, ticked.contains(id));
        SYSTEMTIME t{};
        QCOMPARE(page->TimeControl().GetTime(&t), GDT_VALID);
        QCOMPARE(QTime(t.wHour, t.wMinute), shown);
        Command(page, CSystemMaintenPane::kApply);
        Command(page, CSystemMaintenPane::kSave);
        QVERIFY(SavedWithSuccess());
        const MaintenanceBlock after = BlockAs<MaintenanceBlock>(kHybrid4, 13);
        QCOMPARE(int(after.days), days);  // bit 7 kept, the boxes as read
        // Apply stores what the control shows, so a stored time of 0xFF:0xFF is replaced by 0:00
        // even though nobody touched it.
        QCOMPARE(QTime(after.hour, after.minute), shown);
        QCOMPARE(after.applyMark, 1u);
        QCOMPARE(int(after.reserved0), 0x5A);
        QCOMPARE(int(after.reserved5[6]), 0xA5);
        Destroy(page);
    }

    void maintenanceAllDaysDrivesTheSevenAndApplyStoresThemWithoutSeconds() {
        MaintenanceBlock stored{};
        stored.days = 0x80;
        stored.hour = 1;
        Store(kHybrid4, 13, stored);
        auto* page = Loaded<CSystemMaintenPane>(4031);
        QVERIFY(page);
        Check(page, 2008)->SetCheck(1);
        Command(page, CSystemMaintenPane::kAllDays);
        for (int id = 2001; id <= 2007; ++id) QVERIFY(Check(page, id)->IsChecked());
        Check(page, 2008)->SetCheck(0);
        Command(page, CSystemMaintenPane::kAllDays);
        for (int id = 2001; id <= 2007; ++id) QVERIFY(!Check(page, id)->IsChecked());
        // Ticking every day by hand leaves the all-days box alone.
        for (int id = 2001; id <= 2007; ++id) Check(page, id)->SetCheck(1);
        QVERIFY(!Check(page, 2008)->IsChecked());
        Check(page, 2002)->SetCheck(0);
        SYSTEMTIME t{};
        // The date is the usual zero day of times without a date. The 45 seconds have no place in
        // the block, which keeps only the hour and the minute.
        t.wYear = 1899, t.wMonth = 12, t.wDay = 30, t.wHour = 10, t.wMinute = 30, t.wSecond = 45;
        page->TimeControl().SetTime(&t);
        Command(page, CSystemMaintenPane::kApply);
        Command(page, CSystemMaintenPane::kSave);
        QVERIFY(SavedWithSuccess());
        const MaintenanceBlock after = BlockAs<MaintenanceBlock>(kHybrid4, 13);
        // Box 2002 is bit 2, so the seven days without it are 0x7B. With bit 7 kept from the block
        // read, the byte is 0xFB.
        QCOMPARE(int(after.days), 0x80 | (0x7F & ~0x04));
        QCOMPARE(int(after.hour), 10);
        QCOMPARE(int(after.minute), 30);
        Destroy(page);
    }

    void maintenanceSaveWithoutApplySendsTheBlockAsRead() {
        MaintenanceBlock stored{};
        stored.days = 0x12;
        stored.hour = 4;
        stored.minute = 5;
        // Apply would set this mark to 1, so a 7 that comes back shows that save left the block
        // alone.
        stored.applyMark = 7;
        Store(kHybrid4, 13, stored);
        auto* page = Make<CSystemMaintenPane>(4031);
        QVERIFY(page);
        Command(page, CSystemMaintenPane::kApply);  // before the block: nothing
        QVERIFY(QTest::qWaitFor([page] { return page->IsLoaded() != 0; }, 10000));
        // The tick is only on the screen. Since it was never applied, it must not appear in the
        // days that are sent.
        Check(page, 2001)->SetCheck(1);
        Command(page, CSystemMaintenPane::kSave);
        QVERIFY(SavedWithSuccess());
        QCOMPARE(Bytes(BlockAs<MaintenanceBlock>(kHybrid4, 13)), Bytes(stored));
        Destroy(page);
    }

    void theDemoRecordersKeepAMaintenanceBlock() {
        // The eight-channel recorder is read because the tests above overwrite the maintenance
        // block of the other one.
        const MaintenanceBlock initial = BlockAs<MaintenanceBlock>(kHybrid8, 13);
        QVERIFY(initial.days != 0);
        QVERIFY(initial.hour <= 23 && initial.minute <= 59);
    }

    void theSystemDialogListsItsTabsAndEnterLeavesItOpen() {
        CSystemSetDlg dialog;
        // What the dialog shows is collected while it is open and compared after DoModal has
        // returned. A failed QCOMPARE inside the lambda would only leave the lambda and not the
        // test.
        QList<int> ids;
        QStringList texts;
        bool openAfterEnter = false;
        When([&] { return ActiveModal(dialog); },
             [&] {
                 CLayoutTabBar* bar = dialog.GetTabBar();
                 for (int i = 0; i < bar->GetTabCount(); ++i) {
                     ids << bar->GetTab(i)->GetId();
                     texts << QString::fromStdWString(bar->GetTab(i)->GetText());
                 }
                 MSG key{};
                 key.hwnd = dialog.m_hWnd;
                 key.message = WM_KEYDOWN;
                 key.wParam = VK_RETURN;
                 dialog.PreTranslateMessage(&key);
                 // Ending a dialog may go through a posted message. Delivering what is pending
                 // makes sure that an effect of Enter has happened before the state is read.
                 DeliverPosted();
                 // An ended dialog stays shown until its loop returns, after this: its result tells.
                 openAfterEnter = dialog.m_nModalResult == -1 && ::IsWindowVisible(dialog.m_hWnd);
                 // Escape is what ends the dialog here, so DoModal gives IDCANCEL. It also proves
                 // that the key messages reach the dialog, without which the check of Enter would
                 // mean little.
                 key.wParam = VK_ESCAPE;
                 dialog.PreTranslateMessage(&key);
             });
        QCOMPARE(dialog.DoModal(), IDCANCEL);
        QVERIFY(openAfterEnter);
        // The tabs are listed in the order shown, which isn't the order of their ids: 4007 and
        // 4008 stand in third and fourth place.
        QCOMPARE(ids, (QList<int>{4001, 4002, 4007, 4008, 4003, 4004, 4005, 4006}));
        QCOMPARE(texts.first(), "   " + Lang(300740));
        QCOMPARE(texts.last(), "   " + Lang(302485));
    }

    void theBasicNetworkViewHasAWifiTabForSomeDevices_data() {
        // The Wi-Fi tab 4214 depends on the device's type word: kind 0x5C has it, and so does a
        // word with bit 16 set, as in 0x02010001.
        QTest::addColumn<int>("word");
        QTest::addColumn<QList<int>>("tabs");
        QTest::newRow("recorder") << 0x58000004 << QList<int>{4211, 4212};
        QTest::newRow("smart home") << 0x5C000000 << QList<int>{4211, 4212, 4214};
        QTest::newRow("bit 16") << 0x02010001 << QList<int>{4211, 4212, 4214};
    }
    void theBasicNetworkViewHasAWifiTabForSomeDevices() {
        QFETCH(int, word);
        QFETCH(QList<int>, tabs);
        // The view takes its tabs from the device word when it is made, so the word has to be set
        // first.
        GetNorrimApp().SetDeviceInfo(word);
        auto* view = Make<CNetworkViewBasic>(4201);
        QVERIFY(view);
        QList<int> got;
        for (int i = 0; i < view->GetTabBar()->GetTabCount(); ++i) got << view->GetTabBar()->GetTab(i)->GetId();
        QCOMPARE(got, tabs);
        // The first pane isn't necessarily open when the view has been made, so its id is waited
        // for. The tabs can be read at once.
        QTRY_COMPARE(view->GetContainer().GetCurrentViewId(), 4211);
        Destroy(view);
    }

    void theNetworkDialogOpensOnTheAddressPane() {
        CNetworkSetDlg dialog;
        QList<int> ids;
        int shown = -1;
        auto basicView = [&] { return dynamic_cast<CNetworkViewBasic*>(dialog.GetContainer().GetCurrentView()); };
        // Two levels have to be ready: the dialog's container must show the basic view, and that
        // view must show a pane of its own. The pointer is tested first because the dynamic_cast
        // gives null until then.
        When([&] { return ActiveModal(dialog) && basicView() && basicView()->GetContainer().GetCurrentViewId() > 0; },
             [&] {
                 for (int i = 0; i < dialog.GetTabBar()->GetTabCount(); ++i) ids << dialog.GetTabBar()->GetTab(i)->GetId();
                 shown = basicView()->GetContainer().GetCurrentViewId();
                 dialog.OnOK();  // Enter closes this one
             });
        QCOMPARE(dialog.DoModal(), IDOK);
        QCOMPARE(ids, (QList<int>{4201, 4202, 4203, 4205}));
        QCOMPARE(shown, 4211);
    }
};

// Creates the QApplication that the pages need and runs the slots. The moc output is included
// below it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(NorrimSystemTest)
#include "NorrimSystemTest.moc"
