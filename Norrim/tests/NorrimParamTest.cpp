// The exchange of device parameters: text conversions and the device id buffer, command frames,
// the typed XML reader and request texts, the guard text setting, the page side of
// WM_GETPARAM_VALUE (replies from another thread, wrong lengths, closed pages, failure texts),
// and whole exchanges through the real Ostrel over the simulated platform.
#include "framework/CNorrimApp.h"
#include "framework/CParamPage.h"
#include "framework/DeviceIdBuffer.h"
#include "framework/ExtRequest.h"
#include "framework/NorrimSettings.h"
#include "framework/ParamMessages.h"
#include "framework/ParamRequests.h"
#include "typedxml/ReplyFields.h"
#include "typedxml/TextConversions.h"
#include "typedxml/TypedXml.h"
#include "typedxml/TypedXmlRequest.h"
#include "framework/zv/CLanguage.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/MessageBox.h"

#include "PageTestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <cstring>
#include <thread>

using namespace pagetest;

namespace {

// A page of the alarm-host block (type 19, 5068 bytes) that records what reaches it.
class AlarmHostPage : public CParamBlockPage<ParamBlockBytes<ParamType::AlarmHost>, ParamType::AlarmHost> {
public:
    // Counts the blocks the page accepted: FillControls runs after a block of the right type and
    // size was taken over, so 0 means that the page's data was left alone.
    int fills = 0;
    // Holds a copy of each reply that was not the page's own block, so that tests can look at the
    // bytes after the delivery has ended.
    std::vector<std::vector<uint8_t>> others;
    std::vector<std::string> texts;
    int completions = 0;
    std::vector<int> otherBlockTypes;
    bool refuseApply = false;
    const uint8_t* Bytes() const { return m_block.bytes; }
    // Gives tests a way to change the block directly, standing in for a user who edits a control.
    uint8_t* MutableBytes() { return m_block.bytes; }
    using CParamPage::SendCommandRead;
    using CParamPage::SendCommandSet;
    using CParamPage::SendDeviceCommand;
    using CParamPage::SendTypedXml;

protected:
    void FillControls() override { ++fills; }
    // Lets a test play the part of a page whose controls hold something unacceptable, which
    // OnApply must then report.
    bool ApplyControls() override { return !refuseApply; }
    void OnOtherReply(const uint8_t* data, size_t length) override { others.emplace_back(data, data + length); }
    void OnOtherBlock(int type, const uint8_t* data, size_t length) override {
        otherBlockTypes.push_back(type);
        // The base class hands the data on to OnOtherReply, so a wrong block is recorded twice:
        // its type in otherBlockTypes and its bytes in others. Without this call, others would
        // stay empty.
        CParamPage::OnOtherBlock(type, data, length);
    }
    void OnCommandCompleted() override { ++completions; }
    void OnTypedXmlReply(const char* text) override { texts.emplace_back(text); }
};

// Byte i is seed + 7 * i, cut to eight bits: seed 3 gives 3, 10, 17 and so on. Because 7 is odd,
// the values repeat only after 256 bytes, so data shifted by a few bytes no longer matches.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// One recorder that answers, one that is offline, and one device for the typed XML exchange. The
// world is loaded by the first test that goes through the simulator, not at the start of the run.
const std::string kWorld = SmallWorld(R"([
  { "id": "NVR0001", "name": "录像机", "type": "0x01000004", "area": 1 },
  { "id": "NVR0002", "name": "离线", "type": "0x01000004", "area": 1, "online": false },
  { "id": "HOME001", "name": "智能家居", "type": "0x01000000", "area": 1 }
])");

}  // namespace

// The first tests call the conversions, frames and XML functions directly. The next group plays
// the library by calling the result callbacks, mostly from another thread, and the last group uses
// the real Ostrel over the simulator.
class NorrimParamTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;

    // The host window lives for the whole run, so each test destroys the page it made. A page left
    // alive would keep asking for data and taking answers during later tests.
    AlarmHostPage* MakePage() { return pagetest::MakePage<AlarmHostPage>(host_, 1); }

private slots:
    void initTestCase() {
        UseChineseTexts();
        CaptureMessageBoxes(IDOK);
        // Results of saving a block arrive without a page to report to. The notifier created here
        // shows them, so it must exist before the first such result.
        QVERIFY(ParamResultNotifier::Create());
        host_ = new RecordingPane;
        QVERIFY(host_->Make());
        // Later tests compare message boxes with Lang() texts. If the language texts were not
        // loaded, empty would equal empty and those checks would prove nothing.
        QVERIFY(!Lang(kTextReadFailed).isEmpty());
    }
    void cleanupTestCase() { StopPages(host_); }

    void init() {
        g_boxes.clear();
        // Several tests switch to another device id, one of them to an id that is too long, so the
        // usual one is put back before each test.
        GetNorrimApp().m_strDeviceId = L"NVR0001";
    }

    // --- Texts and the device id ------------------------------------------------------------

    void copyStringToFieldStoresLowBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("one digit") << "7" << 1 << QByteArray("\x37", 1);
        QTest::newRow("empty clears") << "" << 4 << QByteArray(4, '\0');
        // A text as long as the field or longer fills it to the last byte and leaves no
        // terminator, so such a field must be read by its length.
        QTest::newRow("cut to the field") << "ABCDEF" << 3 << QByteArray("ABC");
        QTest::newRow("shorter than the field") << "AB" << 4 << QByteArray("AB\0\0", 4);
    }
    void copyStringToFieldStoresLowBytes() {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QByteArray, field);
        // Filled with EE first, so a byte that the function skipped would show up. Bytes after a
        // short text must be set to zero, not left as they were.
        QByteArray out(size, '\xEE');
        CopyStringToField(out.data(), size_t(size), CString(text.toStdWString()));
        QCOMPARE(out, field);
    }

    void wideAndAnsiTextsConvertBothWays() {
        const CStringA ansi = WideToAnsi(CString(L"监控中心A"));
        // Each Chinese character takes two bytes in the code page. The literal is split before the
        // A because A is a hexadecimal digit, and the compiler would read it as part of the escape
        // \xC4.
        QCOMPARE(QByteArray(ansi.GetString()), QByteArray("\xBC\xE0\xBF\xD8\xD6\xD0\xD0\xC4" "A"));
        QCOMPARE(AnsiToWide(ansi.GetString()), CString(L"监控中心A"));
        QVERIFY(WideToAnsi(CString()).IsEmpty());
        // A null pointer is accepted and gives an empty text, so callers don't have to check for
        // it first.
        QVERIFY(AnsiToWide(nullptr).IsEmpty());
    }

    void theDeviceIdBufferTakesAtMostFortyNineBytes_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("31 bytes") << QString(31, 'N') << true;
        QTest::newRow("49 bytes") << QString(49, 'N') << true;
        QTest::newRow("50 bytes") << QString(50, 'N') << false;
        // The limit counts bytes after the conversion, not characters: 25 characters of two bytes
        // are 50 and too many, while 24 of them and a digit are 49 and fit.
        QTest::newRow("25 Chinese characters are 50 bytes") << QString(25, QChar(0x76D1)) << false;
        QTest::newRow("24 Chinese characters and a digit") << QString(24, QChar(0x76D1)) + "1" << true;
        QTest::newRow("empty") << QString() << false;
    }
    void theDeviceIdBufferTakesAtMostFortyNineBytes() {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        DeviceIdBuffer buffer{CString(id.toStdWString())};
        QCOMPARE(buffer.Valid(), valid);
        // A valid buffer holds the whole converted id. One that is not valid still gives an empty
        // text that can be read, not a shortened id that might name another device.
        if (valid) QCOMPARE(QByteArray(buffer.Get()), QByteArray(WideToAnsi(CString(id.toStdWString())).GetString()));
        else QCOMPARE(QByteArray(buffer.Get()), QByteArray());
    }

    // --- Frames ----------------------------------------------------------------------------

    void framesCarryMagicLengthAndCommand_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<int>("frameLength");
        QTest::newRow("0x9F02 with one camera record") << 0x9F02 << 508 << 516;
        QTest::newRow("0x9800 without body") << 0x9800 << 0 << 8;
        QTest::newRow("0x7FEE with two values") << 0x7FEE << 8 << 16;
        // The header takes 8 bytes, so the largest body is 2048 - 8 = 2040. One byte more makes no
        // frame, as the next test shows.
        QTest::newRow("the largest body of the buffer") << 0x9700 << 2040 << 2048;
    }
    void framesCarryMagicLengthAndCommand() {
        QFETCH(int, command);
        QFETCH(int, bodySize);
        QFETCH(int, frameLength);
        const std::vector<uint8_t> body = Pattern(size_t(bodySize), 3);
        ExtRequest frame(uint16_t(command), body.data(), body.size());
        QVERIFY(frame.IsValid());
        QCOMPARE(frame.Length(), frameLength);
        const uint8_t* b = frame.Bytes();
        QCOMPARE(int(b[0]), 0x55);
        QCOMPARE(int(b[1]), 0xAA);
        // The length field counts the body without the header and is stored low byte first: a body
        // of 508 bytes makes a frame of 516, but the field says 508.
        QCOMPARE(int(b[2] | b[3] << 8 | b[4] << 16 | b[5] << 24), bodySize);
        QCOMPARE(int(b[6] | b[7] << 8), command);
        QVERIFY(std::equal(body.begin(), body.end(), b + 8));
    }

    void aBodyPastTheBufferMakesNoFrame() {
        const std::vector<uint8_t> body(2041, 1);
        QVERIFY(!ExtRequest(0x9700, body.data(), body.size()).IsValid());
    }

    void theImportFrameHoldsBothPartsWithLengthZero() {
        const std::vector<uint8_t> one = Pattern(kParamExportPartOne, 1), two = Pattern(kParamExportPartTwo, 2);
        ExtRequest frame = ExtRequest::ParameterImport(one.data(), two.data());
        QVERIFY(frame.IsValid());
        // 12 + 101376 + 131684 = 233072 bytes, far above the limit for ordinary bodies, so this
        // frame has its own way of being made.
        QCOMPARE(frame.Length(), 233072);
        const uint8_t* b = frame.Bytes();
        // Unlike in other frames, the length field is zero although data follows, and four more
        // zero bytes stand between the 8-byte header and the first part. The parts therefore start
        // at offset 12.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(b), 12), QByteArray("\x55\xAA\0\0\0\0\xFB\x7F\0\0\0\0", 12));
        QVERIFY(std::equal(one.begin(), one.end(), b + 12));
        QVERIFY(std::equal(two.begin(), two.end(), b + 12 + 101376));
    }

    void theDiskFormatFrameCarriesTheGuardAndTheDisk() {
        ExtRequest frame = ExtRequest::DiskFormat("GUARD", 3);
        // 8 bytes of header, 60 for the guard text and 4 for the disk number make 72, so the
        // length field says 64.
        QCOMPARE(frame.Length(), 72);
        const uint8_t* b = frame.Bytes();
        QCOMPARE(int(b[2]), 64);
        // The guard field has a fixed width and is padded with zeros, here 5 letters and 55 zeros.
        // The disk number therefore stands at offset 8 + 60 = 68 whatever the length of the text.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(b + 8), 60), QByteArray("GUARD") + QByteArray(55, '\0'));
        QCOMPARE(int(b[68] | b[69] << 8 | b[70] << 16 | b[71] << 24), 3);
    }

    void theGuardTextIsASetting_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("guard");
        QTest::newRow("no file") << QString() << kDefaultDiskFormatGuard;
        QTest::newRow("set") << "[Device]\nDiskFormatGuard=AGREED-WITH-THE-DEVICES\n" << "AGREED-WITH-THE-DEVICES";
        // Sixty bytes fill the guard field of the format frame exactly. A setting of 61 is not cut
        // to fit; it is ignored as a whole and the default is used.
        QTest::newRow("60 bytes") << "[Device]\nDiskFormatGuard=" + QString(60, 'G') + "\n" << QString(60, 'G');
        QTest::newRow("61 bytes: the default stands") << "[Device]\nDiskFormatGuard=" + QString(61, 'G') + "\n"
                                                      << kDefaultDiskFormatGuard;
    }
    void theGuardTextIsASetting() {
        QFETCH(QString, ini);
        QFETCH(QString, guard);
        QTemporaryDir dir;
        const QString path = dir.filePath("Norrim.ini");
        if (!ini.isEmpty()) {
            // The file object ends with this block, which closes the file and writes out its
            // contents before the setting is read. With no ini text, no file is made, and the path
            // stays missing.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini.toUtf8());
        }
        QCOMPARE(QString::fromStdString(DiskFormatGuardTextFrom(path.toStdString())), guard);
    }

    // --- Typed XML -------------------------------------------------------------------------

    void typedValuesSplitIntoTheirParts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("value");
        // A typed text is the type, optional parts after commas, a bar and the value. S32 and U32
        // carry a minimum and a maximum, and STR carries a length; for the other types here, the
        // part before the bar is skipped.
        QTest::newRow("S32") << "S32,0,255|3" << "S32" << -1 << "0" << "255" << "3";
        QTest::newRow("U32") << "U32,1,65536|70" << "U32" << -1 << "1" << "65536" << "70";
        QTest::newRow("STR") << "STR,20|Hall" << "STR" << 20 << "" << "" << "Hall";
        QTest::newRow("BOL") << "BOL|T" << "BOL" << -1 << "" << "" << "T";
        QTest::newRow("ERR") << "ERR|00" << "ERR" << -1 << "" << "" << "00";
        QTest::newRow("HMA") << "HMA,5|08:30" << "HMA" << -1 << "" << "" << "08:30";
        QTest::newRow("empty PWD") << "PWD,8|" << "PWD" << -1 << "" << "" << "";
        QTest::newRow("TYP") << "TYP,F|2" << "TYP" << -1 << "" << "" << "2";
        // A text with neither comma nor bar is taken whole as the value, with an empty type, and
        // still counts as a success.
        QTest::newRow("no type") << "plain" << "" << -1 << "" << "" << "plain";
    }
    void typedValuesSplitIntoTheirParts() {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(int, length);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, value);
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        const QByteArray xml = "<Root><Home><Cmd><V>" + text.toUtf8() + "</V></Cmd></Home></Root>";
        QCOMPARE(ParseXmlText(doc, xml.constData()), 1);
        char t[kTypedTypeBuffer] = {}, mn[kTypedLimitBuffer] = {}, mx[kTypedLimitBuffer] = {}, v[kTypedValueBuffer] = {};
        // Starts at -1, so the rows that expect -1 prove that the length was left untouched for
        // types other than STR.
        int n = -1;
        QCOMPARE(GetTypedXmlValue(doc, "Root/Home/Cmd/V", t, &n, mn, mx, v), 1);
        QCOMPARE(QString(t), type);
        QCOMPARE(n, length);
        QCOMPARE(QString(mn), minimum);
        QCOMPARE(QString(mx), maximum);
        QCOMPARE(QString(v), value);
        ReleaseXmlDocument(doc);
    }

    void valueTextsWithoutTheirPartsFail_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("S32 without second comma") << "S32,0|3";
        QTest::newRow("STR without bar") << "STR,20";
        // With a comma there must also be a bar. Compare the text "plain" in the test above, which
        // has neither and is accepted.
        QTest::newRow("other type without bar") << "GBA,16";
    }
    void valueTextsWithoutTheirPartsFail() {
        QFETCH(QString, text);
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        QVERIFY(ParseXmlText(doc, ("<Root><Home><V>" + text.toUtf8() + "</V></Home></Root>").constData()));
        char t[kTypedTypeBuffer] = {}, v[kTypedValueBuffer] = {};
        // The length and limits are passed as null because this caller doesn't want them; the
        // reader accepts that.
        QCOMPARE(GetTypedXmlValue(doc, "Root/Home/V", t, nullptr, nullptr, nullptr, v), 0);
        ReleaseXmlDocument(doc);
    }

    void partsLongerThanTheirBuffersFailAndWriteNothing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");
        // The pairs of rows mark the limits: a type may have 9 bytes, a minimum or maximum 10, and
        // a value 259. One byte more makes the whole read fail instead of cutting the part.
        QTest::newRow("type of 9 bytes fits") << QByteArray("ABCDEFGHI|1") << 1;
        QTest::newRow("type of 10 bytes") << QByteArray("ABCDEFGHIJ|1") << 0;
        QTest::newRow("minimum of 10 fits") << QByteArray("S32,1234567890,1|1") << 1;
        QTest::newRow("minimum of 11") << QByteArray("S32,12345678901,1|1") << 0;
        QTest::newRow("maximum of 11") << QByteArray("S32,1,12345678901|1") << 0;
        QTest::newRow("value of 259 fits") << "STR,259|" + QByteArray(259, 'v') << 1;
        QTest::newRow("value of 260") << "STR,260|" + QByteArray(260, 'v') << 0;
        // 12345678901 is larger than a 32-bit int can hold, so the length must be refused rather
        // than turned into a wrong number.
        QTest::newRow("length of 11 digits") << QByteArray("STR,12345678901|v") << 0;
    }
    void partsLongerThanTheirBuffersFailAndWriteNothing() {
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        QVERIFY(ParseXmlText(doc, ("<Root><Home><V>" + text + "</V></Home></Root>").constData()));
        // Guard bytes right after each buffer must survive.
        char t[kTypedTypeBuffer + 1], mn[kTypedLimitBuffer + 1], mx[kTypedLimitBuffer + 1], v[kTypedValueBuffer + 1];
        std::memset(t, 0, sizeof t);
        std::memset(mn, 0, sizeof mn);
        std::memset(mx, 0, sizeof mx);
        std::memset(v, 0, sizeof v);
        // Each array is one byte longer than the buffer size the function expects, and the extra
        // byte holds a mark. If it changes, the function wrote past its buffer.
        t[kTypedTypeBuffer] = mn[kTypedLimitBuffer] = mx[kTypedLimitBuffer] = v[kTypedValueBuffer] = '#';
        int n = 0;
        QCOMPARE(GetTypedXmlValue(doc, "Root/Home/V", t, &n, mn, mx, v), expected);
        QCOMPARE(t[kTypedTypeBuffer], '#');
        QCOMPARE(mn[kTypedLimitBuffer], '#');
        QCOMPARE(mx[kTypedLimitBuffer], '#');
        QCOMPARE(v[kTypedValueBuffer], '#');
        // The arrays were zeroed before, so a zero first byte shows that a failed read didn't
        // leave a part of the type or the value behind.
        if (!expected) {
            QCOMPARE(t[0], '\0');
            QCOMPARE(v[0], '\0');
        }
        ReleaseXmlDocument(doc);
    }

    void pathsNeedASlashAndSearchDepthFirst_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");  // empty: not found
        QTest::newRow("full path") << "Root/Home/DevList/Ln" << "2";
        QTest::newRow("leading slash") << "/Root/Home/DevList/Ln" << "2";
        QTest::newRow("no slash") << "Ln" << "";
        // A leading slash is dropped before the path is split, so this is the same as the row
        // above: a single step without a slash behind it is refused.
        QTest::newRow("only a leading slash") << "/Ln" << "";
        // Each step is looked for at any depth below the one before, so levels can be left out.
        // The price is that a short path may meet a different element first.
        QTest::newRow("skipping levels") << "Root/Ln" << "2";
        QTest::newRow("a line's sub-line") << "Root/Home/DevList/L1/S0/OnOffStatus" << "1";
        // Both lines have an OnOffStatus, 0 in L0 and 1 in L1. The search goes down into L0 before
        // it looks at L1, so the answer is 0; a path meant for one line has to name it.
        QTest::newRow("first match in document order") << "Root/Home/DevList/OnOffStatus" << "0";
        QTest::newRow("missing step") << "Root/Host/DevList/Ln" << "";
        QTest::newRow("trailing slash stops at the step") << "Root/Home/DevList/L0/Name/" << "Hall";
        // An overlong step is reported as not found. It must neither overrun a buffer nor be cut
        // to a shorter name.
        QTest::newRow("segment of 256 bytes") << "Root/" + QString(256, 'x') + "/Ln" << "";
    }
    void pathsNeedASlashAndSearchDepthFirst() {
        QFETCH(QString, path);
        QFETCH(QString, value);
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        QVERIFY(ParseXmlText(doc, "<Root><Home><DevList><Total>S32,0,9|2</Total><Ln>S32,0,9|2</Ln>"
                                  "<L0><Name>STR,4|Hall</Name><S0><OnOffStatus>S32,0,1|0</OnOffStatus></S0></L0>"
                                  "<L1><S0><OnOffStatus>S32,0,1|1</OnOffStatus></S0></L1>"
                                  "<Err>ERR|00</Err></DevList></Home></Root>"));
        char t[kTypedTypeBuffer] = {}, v[kTypedValueBuffer] = {};
        const int found = GetTypedXmlValue(doc, path.toUtf8().constData(), t, nullptr, nullptr, nullptr, v);
        // The data rows use an empty value to say that nothing is found, and the value buffer must
        // then still be empty as well.
        QCOMPARE(found, value.isEmpty() ? 0 : 1);
        QCOMPARE(QString(v), value);
        ReleaseXmlDocument(doc);
    }

    void anAreaListGivesItsLineKeys() {
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        QVERIFY(ParseXmlText(doc, "<Root><Home><AreaList><Total>S32,0,99|3</Total><Offset>S32,0,0|0</Offset>"
                                  "<Ln>S32,0,99|3</Ln>"
                                  "<L0><AreaNo>S32,0,99|1</AreaNo><Type>S32,0,9|0</Type><Name>STR,4|Hall</Name></L0>"
                                  "<L1><AreaNo>S32,0,99|2</AreaNo><Type>S32,0,9|1</Type><Name>STR,3|Bed</Name><X>1</X></L1>"
                                  "<L2><AreaNo>S32,0,99|3</AreaNo><Type>S32,0,9|2</Type><Name>STR,5|Study</Name></L2>"
                                  "<Ln>S32,0,99|7</Ln><Err>ERR|00</Err></AreaList></Home></Root>"));
        // Fields inside a line get the line's name in front: Name in L1 becomes the key L1Name.
        // Elements directly in the list, such as Ln and Err, keep their own names.
        const std::map<std::string, std::string> keys = ParseAreaList(XmlRootElement(doc));
        int lineKeys = 0;
        for (const auto& [key, text] : keys)
            if (key[0] == 'L' && key != "Ln") ++lineKeys;
        // Three lines with AreaNo, Type and Name each give 3 * 3 = 9 keys. The extra X in L1 is
        // not a known field and must not become a tenth.
        QCOMPARE(lineKeys, 9);
        QCOMPARE(QString::fromStdString(keys.at("Ln")), QString("S32,0,99|3"));  // the first text stays
        QCOMPARE(QString::fromStdString(keys.at("L1Name")), QString("STR,3|Bed"));
        QCOMPARE(QString::fromStdString(GetTypedValueText(keys.at("Err"))), QString("00"));
        QVERIFY(!keys.count("Offset"));
        QVERIFY(!keys.count("L1X"));
        ReleaseXmlDocument(doc);
    }

    void aListHasNoMoreLinesThanItsLineElements_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("said");
        QTest::addColumn<int>("lines");
        // Two line elements. The result is the smaller of the announced number and the line
        // elements really present, and it doesn't go below zero.
        const QByteArray two = "<Ln>S32,0,0|2</Ln><L0/><L1/><Err>ERR|00</Err>";
        QTest::newRow("as said") << two << 2 << 2;
        QTest::newRow("fewer said") << two << 1 << 1;
        QTest::newRow("none said") << two << 0 << 0;
        QTest::newRow("negative") << two << -5 << 0;
        // The count comes from the device, so it can't be used as a loop limit by itself. Two
        // thousand million announced and no line present gives 0.
        QTest::newRow("a count alone") << QByteArray("<Ln>S32,0,0|2000000000</Ln><Err>ERR|00</Err>") << 2000000000 << 0;
        // The elements are counted, not their numbers: a single L1999999999 is one line, not two
        // thousand million.
        QTest::newRow("one far line") << QByteArray("<L1999999999><Name>STR,1|a</Name></L1999999999>") << 2000000000 << 1;
        QTest::newRow("a line past any integer") << QByteArray("<L9223372036854775807/>") << INT_MAX << 1;
        // L01 and L2 are lines, since an L and digits is all that is asked for. A bare L, Ln, LA,
        // L1x and X1 are not, so the result is 2.
        QTest::newRow("only L and digits are lines")
            << QByteArray("<L/><Ln/><LA/><L1x/><X1/><L01/><L2>text</L2>") << 100 << 2;
    }
    void aListHasNoMoreLinesThanItsLineElements() {
        QFETCH(QByteArray, list);
        QFETCH(int, said);
        QFETCH(int, lines);
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        const QByteArray reply = "<Root><Home><AreaList>" + list + "</AreaList></Home></Root>";
        QVERIFY(ParseXmlText(doc, reply.constData()));
        QCOMPARE(ListLineCount(CommandElement(XmlRootElement(doc)), said), lines);
        ReleaseXmlDocument(doc);
    }

    void replyCommandsAreReadFromTheFirstChildren_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("names");
        QTest::newRow("section first") << QByteArray("<Root><Home><DevList/></Home></Root>") << "Root Home DevList";
        // Only the first child at each level is looked at. With DevId in front, it is taken for
        // the section, and since it holds just text, the command comes out empty; hence the space
        // at the end of the expected text.
        QTest::newRow("DevId first") << QByteArray("<Root><DevId>STR,1|x</DevId><Home><DevList/></Home></Root>")
                                     << "Root DevId ";
        QTest::newRow("no command") << QByteArray("<Root><Host/></Root>") << "Root Host ";
    }
    void replyCommandsAreReadFromTheFirstChildren() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, names);
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        QVERIFY(ParseXmlText(doc, xml.constData()));
        std::string root, section, command;
        GetReplyCommand(XmlRootElement(doc), root, section, command);
        QCOMPARE(QString::fromStdString(root + " " + section + " " + command), names);
        ReleaseXmlDocument(doc);
    }

    void textsThatDoNotParseAreRefused() {
        // One document serves all four attempts, so a failed parse must leave it usable for the
        // next. A null text is refused in the same way as a broken one.
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        QCOMPARE(ParseXmlText(doc, "<Root><Home>"), 0);
        QCOMPARE(ParseXmlText(doc, "no xml"), 0);
        QCOMPARE(ParseXmlText(doc, ""), 0);
        QCOMPARE(ParseXmlText(doc, nullptr), 0);
        ReleaseXmlDocument(doc);
    }

    void splitStringKeepsEmptyPieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("a||b") << "a||b" << QStringList{"a", "", "b"};
        QTest::newRow("a|b") << "a|b" << QStringList{"a", "b"};
        // Splitting an empty text gives one empty piece, not none, so the first piece can be read
        // in any case.
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("trailing") << "a|" << QStringList{"a", ""};
    }
    void splitStringKeepsEmptyPieces() {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QStringList seen;
        for (const std::string& p : SplitString(text.toStdString(), "|")) seen << QString::fromStdString(p);
        QCOMPARE(seen, pieces);
        // The value is returned only if the bar splits the text into exactly two pieces. "ERR|00"
        // gives 00, but with a second bar the result is empty.
        QCOMPARE(QString::fromStdString(GetTypedValueText("a|b|c")), QString());
    }

    void utf8NamesConvertToTheCodePageWhenTheyFit() {
        char out[kTypedValueBuffer];
        QCOMPARE(Utf8ToAnsi(out, "客厅灯"), 1);
        QCOMPARE(QByteArray(out), QByteArray("\xBF\xCD\xCC\xFC\xB5\xC6"));
        QCOMPARE(Utf8ToAnsi(out, "\xC3\x28"), 0);  // not UTF-8
        // The output still held the name converted above, so this shows that a failed conversion
        // clears it and can't pass an old name off as the new one.
        QCOMPARE(out[0], '\0');
        // 259 bytes and the terminator are the most the value buffer takes. The 260 in the next
        // check are refused rather than cut.
        QCOMPARE(Utf8ToAnsi(out, std::string(259, 'a').c_str()), 1);
        QCOMPARE(Utf8ToAnsi(out, std::string(260, 'a').c_str()), 0);
        QCOMPARE(Utf8ToAnsi(out, "\xF0\x9F\x98\x80"), 0);  // no GBK form
    }

    void releasedDocumentsAreReused() {
        XmlDocumentHandle a = AcquireXmlDocument();
        // The number of documents created so far. If it doesn't rise below, the second request was
        // served from the pool.
        const int made = XmlPoolCountsForTesting().made;
        ReleaseXmlDocument(a);
        XmlDocumentHandle b = GetEmptyXmlDocument();
        // The same handle comes back at once, so a handle kept after its release would refer to
        // someone else's document.
        QCOMPARE(b, a);
        QCOMPARE(XmlPoolCountsForTesting().made, made);
        QVERIFY(!XmlRootElement(b));  // cleared for its new user
        ReleaseXmlDocument(b);
    }

    void requestsAreWrittenAsTheDeviceReadsThem() {
        TypedXmlRequest list("Home", "DevList", L"NVR0001");
        // Elements are written in the order of the calls, and the empty Err element is added at
        // the end by the class. The numbers for S32 are minimum, maximum and value, which gives
        // "S32,0,1|0".
        list.Placeholder("Total").S32("Offset", 0, 1, 0).Placeholder("Ln");
        QCOMPARE(QByteArray(list.Text().c_str()),
                 QByteArray("<Root><DevId>STR,7|NVR0001</DevId><Home><DevList><Total/><Offset>S32,0,1|0</Offset><Ln/>"
                            "<Err/></DevList></Home></Root>"));
        // An empty device id leaves out the DevId element altogether instead of writing an empty
        // one.
        TypedXmlRequest direct("Host", "SetSys", CString());
        direct.Bool("Enable", true).Typed("Pwd", "PWD,8|1234");
        QCOMPARE(QByteArray(direct.Text().c_str()),
                 QByteArray("<Root><Host><SetSys><Enable>BOL|T</Enable><Pwd>PWD,8|1234</Pwd><Err/></SetSys></Host></Root>"));
    }

    void requestTextsEscapeIdsAndNames() {
        TypedXmlRequest edit("Home", "EditDev", L"A<B>&\"C");
        // The name is made to look like the end of its element followed by a success code. It has
        // to come back as plain text, so the markup characters must be escaped on the way out.
        edit.Str("Name", L"</Name><Err>ERR|00</Err>客厅");
        const std::string text = edit.Text();
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        QVERIFY(ParseXmlText(doc, text.c_str()));
        char v[kTypedValueBuffer] = {}, t[kTypedTypeBuffer] = {};
        QCOMPARE(GetTypedXmlValue(doc, "Root/DevId", t, nullptr, nullptr, nullptr, v), 1);
        QCOMPARE(QByteArray(v), QByteArray("A<B>&\"C"));
        // Cleared between the two reads, so the id read before can't be mistaken for the name.
        std::memset(v, 0, sizeof v);
        QCOMPARE(GetTypedXmlValue(doc, "Root/Home/EditDev/Name", t, nullptr, nullptr, nullptr, v), 1);
        // Without Utf8Names the name travels in the code page, so it is converted back before the
        // comparison.
        QCOMPARE(AnsiToWide(v), CString(L"</Name><Err>ERR|00</Err>客厅"));
        // One Err only: the name could not add an element.
        QCOMPARE(int(XmlRootElement(doc).child("Home").child("EditDev").select_nodes("Err").size()), 1);
        ReleaseXmlDocument(doc);
    }

    void utf8NamesTravelAsUtf8Bytes() {
        TypedXmlRequest edit("Home", "EditDev", CString());
        edit.Utf8Names().Str("Name", L"客厅");
        // The announced length is 2, the number of characters, although the name takes six bytes
        // in UTF-8.
        QVERIFY(QByteArray(edit.Text().c_str()).contains("<Name>STR,2|\xE5\xAE\xA2\xE5\x8E\x85</Name>"));
    }

    void aRequestThatDoesNotFitIsRefusedNotCut() {
        TypedXmlRequest r("Home", "EditDev", L"NVR0001");
        r.Str("Name", CString(std::wstring(3000, L'x')));
        std::vector<char> buffer(2048, 'z');
        QVERIFY(!r.CopyTo(buffer.data(), buffer.size()));
        // A refused copy leaves the whole buffer zero, so a caller who ignores the result sends an
        // empty text and not half a request.
        QVERIFY(std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == 0; }));
        std::vector<char> large(4096, 'z');
        QVERIFY(r.CopyTo(large.data(), large.size()));
        QCOMPARE(std::strlen(large.data()), r.Text().size());
    }

    // --- The page side ---------------------------------------------------------------------

    void aReplyFromAnotherThreadFillsTheLivePage() {
        AlarmHostPage* page = MakePage();
        QVERIFY(page);
        const std::vector<uint8_t> block = Pattern(5068, 9);
        // Read before the thread starts, so that the thread works with the window handle alone and
        // doesn't touch the page object.
        const HWND hwnd = page->m_hWnd;
        // Plays the library's callback: result 0, the data, its length, the block type 19 and the
        // window handle as the user value. The join makes sure that the reply is posted before the
        // next check.
        std::thread([&] { OnGetParamResult(0, reinterpret_cast<char*>(const_cast<uint8_t*>(block.data())), 5068, 19, reinterpret_cast<void*>(hwnd)); })
            .join();
        QCOMPARE(page->fills, 0);  // nothing reaches the page off its thread
        // Delivers the posted messages on this thread, which is the one that owns the page; only
        // now may the block be filled in.
        DeliverPosted();
        QCOMPARE(page->fills, 1);
        QCOMPARE(page->IsLoaded(), 1);
        QVERIFY(std::equal(block.begin(), block.end(), page->Bytes()));
        Destroy(page);
    }

    void repliesOfOtherLengthsLeaveTheBlock_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("5000 bytes") << 5000;
        QTest::newRow("one byte short") << 5067;
        QTest::newRow("one byte more") << 5069;
    }
    void repliesOfOtherLengthsLeaveTheBlock() {
        QFETCH(int, length);
        AlarmHostPage* page = MakePage();
        const std::vector<uint8_t> reply = Pattern(size_t(length), 1);
        QVERIFY(PostParamReply(page->m_hWnd, reply.data(), reply.size()));
        DeliverPosted();
        QCOMPARE(page->fills, 0);
        QCOMPARE(page->IsLoaded(), 0);
        // The block is all zero, so a reply of the wrong length was not copied even in part.
        QVERIFY(std::all_of(page->Bytes(), page->Bytes() + 5068, [](uint8_t b) { return b == 0; }));
        QCOMPARE(int(page->others.size()), 1);  // handed on as another reply
        QVERIFY(!page->OnSave());               // nothing to save before a block was read
        Destroy(page);
    }

    void aClosedPageDropsItsReply() {
        AlarmHostPage* page = MakePage();
        // Kept in a variable because the page object is gone by the time the handle is used again.
        const HWND hwnd = page->m_hWnd;
        const std::vector<uint8_t> block = Pattern(5068, 2);
        // Posted while the page lives, the page closes before delivery: the buffer goes with it.
        QVERIFY(PostParamReply(hwnd, block.data(), block.size()));
        Destroy(page);
        DeliverPosted();
        // Called after the page closed: nothing is posted.
        std::thread([&] { OnGetParamResult(0, reinterpret_cast<char*>(const_cast<uint8_t*>(block.data())), 5068, 19, reinterpret_cast<void*>(hwnd)); })
            .join();
        // The poster itself reports that the window no longer exists. The buffer is then not
        // waiting in a queue that nobody reads.
        QVERIFY(!PostParamReply(hwnd, block.data(), block.size()));
        DeliverPosted();
        QVERIFY(g_boxes.empty());
    }

    void commandRepliesCarryTheirBody_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("body");
        // The body is what follows the 8-byte frame header: 164 - 8 = 156 and 41 - 8 = 33. A reply
        // of 8 bytes or fewer gives an empty body, not a negative length.
        QTest::newRow("8 bytes: an empty body") << 8 << 0;
        QTest::newRow("the disk list") << 164 << 156;
        QTest::newRow("5 bytes: an empty body") << 5 << 0;
        QTest::newRow("a 33-byte body") << 41 << 33;
        // This body is exactly as long as the page's block and must still not be taken for it,
        // because a length doesn't tell what a reply is.
        QTest::newRow("a body of the block's size") << 5076 << 5068;
    }
    void commandRepliesCarryTheirBody() {
        QFETCH(int, length);
        QFETCH(int, body);
        // Both callbacks have the same parameters and must treat a body in the same way, so each
        // length is run through both with a new page each time.
        for (bool deviceCommand : {false, true}) {
            AlarmHostPage* page = MakePage();
            const std::vector<uint8_t> reply = Pattern(size_t(length), 4);
            std::thread([&] {
                auto* callback = deviceCommand ? &OnExtParamResult : &OnExtGetParamResult;
                callback(0, reinterpret_cast<char*>(const_cast<uint8_t*>(reply.data())), length, reinterpret_cast<void*>(page->m_hWnd));
            }).join();
            DeliverPosted();
            // A body is a body whatever its length: never a completion, a text or the block.
            QCOMPARE(page->completions, 0);
            QVERIFY(page->texts.empty());
            QCOMPARE(page->fills, 0);
            QCOMPARE(page->IsLoaded(), 0);
            QCOMPARE(int(page->others.size()), 1);
            QCOMPARE(int(page->others[0].size()), body);
            QVERIFY(std::equal(page->others[0].begin(), page->others[0].end(), reply.begin() + 8));
            Destroy(page);
        }
    }

    // Each poster names what it posts; the page routes on that alone.
    void repliesAreRoutedByWhatThePosterSays_data() {
        QTest::addColumn<int>("poster");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("fills");
        QTest::addColumn<int>("others");
        QTest::addColumn<int>("otherBlockType");
        QTest::addColumn<int>("texts");
        QTest::addColumn<int>("completions");
        // The switch below uses plain numbers, so the order here must match its cases: 0 and 1
        // post a block of type 19 or 12, 2 a command body, 3 a text, and anything else a
        // completion.
        enum { Block19, Block12, Body, Xml, Done };
        QTest::newRow("the page's block") << int(Block19) << 5068 << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("its block cut") << int(Block19) << 5067 << 0 << 1 << 19 << 0 << 0;
        QTest::newRow("a block of another type") << int(Block12) << 132 << 0 << 1 << 12 << 0 << 0;
        // The size matches the page's block but the type doesn't. The type has to decide, or the
        // page would show another block's bytes as its own.
        QTest::newRow("a block of another type and the page's size") << int(Block12) << 5068 << 0 << 1 << 12 << 0 << 0;
        QTest::newRow("an empty command body") << int(Body) << 0 << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("a 33-byte command body") << int(Body) << 33 << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("a typed XML text") << int(Xml) << 20 << 0 << 0 << 0 << 1 << 0;
        QTest::newRow("a completion") << int(Done) << 0 << 0 << 0 << 0 << 0 << 1;
    }
    void repliesAreRoutedByWhatThePosterSays() {
        QFETCH(int, poster);
        QFETCH(int, length);
        AlarmHostPage* page = MakePage();
        std::vector<uint8_t> data = Pattern(size_t(length), 3);
        // Turned into small letters so that the typed XML row has no zero inside its text. The
        // zero added afterwards ends that text and isn't counted in length.
        for (uint8_t& b : data) b = uint8_t('a' + b % 26);
        data.push_back(0);
        switch (poster) {
        case 0: QVERIFY(PostParamBlock(page->m_hWnd, 19, data.data(), size_t(length))); break;
        case 1: QVERIFY(PostParamBlock(page->m_hWnd, 12, data.data(), size_t(length))); break;
        case 2: QVERIFY(PostCommandReply(page->m_hWnd, data.data(), size_t(length))); break;
        case 3: QVERIFY(PostTypedXmlReply(page->m_hWnd, reinterpret_cast<const char*>(data.data()))); break;
        default: QVERIFY(PostParamCompletion(page->m_hWnd)); break;
        }
        DeliverPosted();
        QTEST(page->fills, "fills");
        QTEST(int(page->others.size()), "others");
        QTEST(int(page->texts.size()), "texts");
        QTEST(page->completions, "completions");
        QFETCH(int, otherBlockType);
        // 0 in the data row means that no block of another type is expected. A command body must
        // not leave a type here although it does reach others.
        QCOMPARE(page->otherBlockTypes, otherBlockType ? std::vector<int>{otherBlockType} : std::vector<int>{});
        if (!page->others.empty()) QCOMPARE(int(page->others[0].size()), length);
        Destroy(page);
    }

    void failuresShowThePagesTextOnItsThread_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("text");
        // Reads report text kTextReadFailed; sets and device commands report kTextSaveFailed.
        // Which one is shown follows from the callback the library used.
        QTest::newRow("block read") << int(kBlockRead) << kTextReadFailed;
        QTest::newRow("command read") << int(kCommandRead) << kTextReadFailed;
        QTest::newRow("command set") << int(kCommandSet) << kTextSaveFailed;
        QTest::newRow("device command") << int(kDeviceCommand) << kTextSaveFailed;
    }
    void failuresShowThePagesTextOnItsThread() {
        QFETCH(int, kind);
        QFETCH(int, text);
        AlarmHostPage* page = MakePage();
        const HWND hwnd = page->m_hWnd;
        std::thread([&] {
            // Each kind has its own callback, called here with the result 5 and without data. They
            // run off the page's thread, so they can just post the failure; the box appears when
            // the messages are delivered.
            switch (kind) {
            case kBlockRead: OnGetParamResult(5, nullptr, 0, 19, reinterpret_cast<void*>(hwnd)); break;
            case kCommandRead: OnExtGetParamResult(5, nullptr, 0, reinterpret_cast<void*>(hwnd)); break;
            case kDeviceCommand: OnExtParamResult(5, nullptr, 0, reinterpret_cast<void*>(hwnd)); break;
            default: OnExtSetParamResult(5, reinterpret_cast<void*>(hwnd)); break;
            }
        }).join();
        QVERIFY(g_boxes.empty());  // the library thread shows nothing
        DeliverPosted();
        QCOMPARE(g_boxes, std::vector<QString>{Lang(text)});
        Destroy(page);
    }

    void saveResultsShowThroughTheNotifier() {
        std::thread([] {
            // There is no window handle to answer to, so the notifier shows the result. The two
            // boxes appear in the order of the calls: 0 is a success, and 3 is a failure.
            OnSetParamResult(0, 0, nullptr);
            OnSetParamResult(3, 0, nullptr);
        }).join();
        QVERIFY(g_boxes.empty());
        DeliverPosted();
        QCOMPARE(g_boxes, (std::vector<QString>{Lang(kTextSaveSucceeded), Lang(kTextSaveFailed)}));
    }

    void aTypedXmlReplyReachesThePageAsText() {
        AlarmHostPage* page = MakePage();
        const std::string reply = "<Root><Home><DevList><Err>ERR|00</Err></DevList></Home></Root>";
        std::thread([&] { OnSmartControlResult(0, reply.c_str(), reinterpret_cast<const void*>(page->m_hWnd)); }).join();
        // The same text with the result -1. Just one text is expected at the page, so a failed
        // exchange must not pass its text on as if it were a reply.
        std::thread([&] { OnSmartControlResult(-1, reply.c_str(), reinterpret_cast<const void*>(page->m_hWnd)); }).join();
        DeliverPosted();
        QCOMPARE(page->texts, std::vector<std::string>{reply});
        Destroy(page);
    }

    // --- Through Ostrel and the simulated platform -------------------------------------------

    void aPageReadsAndSavesItsBlockThroughTheSimulator() {
        std::string error;
        // The tests below depend on the world loaded and the library started here. Qt Test runs
        // them in the order they are declared, so this one has to stay first among them.
        QVERIFY2(pembrook::LoadWorldText(kWorld, "norrim.json", &error), error.c_str());
        pembrook::ResetShaping();
        QCOMPARE(OSTREL_Init(), 1);
        const std::vector<uint8_t> stored = Pattern(5068, 5);
        // Stored before the page is made, because the page asks for its block as soon as its
        // window exists.
        QVERIFY(pembrook::SetParamBlock("NVR0001", 19, stored, &error));
        pembrook::ClearCallLog();
        AlarmHostPage* page = MakePage();  // asks for its block as its window is made
        QTRY_COMPARE_WITH_TIMEOUT(page->fills, 1, 10000);
        QVERIFY(std::equal(stored.begin(), stored.end(), page->Bytes()));
        page->MutableBytes()[100] = 0xAB;
        // Applying takes the controls over into the block, and saving sends the block to the
        // device, so the order matters.
        QVERIFY(page->OnApply());
        QVERIFY(page->OnSave());
        QTRY_COMPARE_WITH_TIMEOUT(int(g_boxes.size()), 1, 10000);
        QCOMPARE(g_boxes[0], Lang(kTextSaveSucceeded));
        // The saved block must be the stored one with a single byte changed: the page sends back
        // all 5068 bytes, including those it never showed.
        std::vector<uint8_t> expected = stored;
        expected[100] = 0xAB;
        QVERIFY(pembrook::ParamBlock("NVR0001", 19) == expected);
        // The call log names the block by its size only.
        bool sawSave = false;
        for (const pembrook::CallRecord& call : pembrook::CallLog())
            if (call.name == "IPNC_SetDevParam") {
                sawSave = true;
                QCOMPARE(QString::fromStdString(call.args[2]), QString("<5068 bytes>"));
            }
        QVERIFY(sawSave);
        Destroy(page);
    }

    void aCutReplyLeavesThePageEmpty() {
        // Set before the page is made, since the reply to be cut is the answer to the page's own
        // first request.
        pembrook::CutNextReply(5000);
        AlarmHostPage* page = MakePage();
        QTRY_COMPARE_WITH_TIMEOUT(int(page->others.size()), 1, 10000);
        QCOMPARE(int(page->others[0].size()), 5000);
        QCOMPARE(page->IsLoaded(), 0);
        // A cut reply doesn't count as loaded, so saving is refused and the device's settings
        // can't be overwritten with an empty block.
        QVERIFY(!page->OnSave());
        Destroy(page);
    }

    void aRefusedApplyIsReported() {
        AlarmHostPage* page = MakePage();
        // The block has to be there first, so that the refusal below comes from ApplyControls and
        // not from missing data.
        QTRY_COMPARE_WITH_TIMEOUT(page->fills, 1, 10000);
        page->refuseApply = true;
        QVERIFY(!page->OnApply());
        Destroy(page);
    }

    void anOfflineDeviceShowsTheReadFailure() {
        // The page uses the current device id when it is made, so the id is changed beforehand.
        GetNorrimApp().m_strDeviceId = L"NVR0002";
        AlarmHostPage* page = MakePage();
        QTRY_COMPARE_WITH_TIMEOUT(int(g_boxes.size()), 1, 10000);
        QCOMPARE(g_boxes[0], Lang(kTextReadFailed));
        QCOMPARE(page->fills, 0);
        Destroy(page);
    }

    void aDeviceIdThatDoesNotFitSendsNothing() {
        // One byte over the limit of 49. Block reads, command reads and typed XML must each refuse
        // it, and no call may reach the platform with a shortened id.
        GetNorrimApp().m_strDeviceId = CString(std::wstring(50, L'N'));
        // Cleared before the page is made, so the request the page tries on creation is covered by
        // the check of the empty log too.
        pembrook::ClearCallLog();
        AlarmHostPage* page = MakePage();
        QVERIFY(!page->RequestParam());
        QVERIFY(!page->SendCommandRead(ExtRequest(ExtCommand::DiskInfo)));
        TypedXmlRequest r("Home", "DevList", GetNorrimApp().m_strDeviceId);
        QVERIFY(!page->SendTypedXml(r));
        QVERIFY(pembrook::CallLog().empty());
        Destroy(page);
    }

    void aCommandReplyReachesThePage() {
        AlarmHostPage* page = MakePage();
        QTRY_COMPARE_WITH_TIMEOUT(page->fills, 1, 10000);
        QVERIFY(page->SendCommandRead(ExtRequest(ExtCommand::DiskInfo)));
        QTRY_COMPARE_WITH_TIMEOUT(int(page->others.size()), 1, 10000);
        // The disk list is a reply of 164 bytes, of which the page gets the 156 after the header.
        QCOMPARE(int(page->others[0].size()), 156);
        std::vector<uint8_t> record(508, 0);
        record[0] = 3;
        QVERIFY(page->SendCommandRead(ExtRequest(ExtCommand::IpcChannel, record.data(), record.size())));
        QTRY_COMPARE_WITH_TIMEOUT(int(page->others.size()), 2, 10000);
        // For this command the simulator returns the record it was sent, so the comparison checks
        // both directions.
        QVERIFY(page->others[1] == record);
        Destroy(page);
    }

    void theDiskFormatNeedsTheGuardAndNeverLogsIt() {
        AlarmHostPage* page = MakePage();
        // Gives the simulator the guard text that the program uses, so the first format is
        // accepted and the one with WRONG is not.
        pembrook::SetDiskFormatGuard(DiskFormatGuardText());
        pembrook::ClearCallLog();
        QVERIFY(page->SendCommandSet(ExtRequest::DiskFormat(DiskFormatGuardText().c_str(), 1)));
        QTRY_COMPARE_WITH_TIMEOUT(page->completions, 1, 10000);
        QCOMPARE(pembrook::DiskFormats("NVR0001"), 1);
        QVERIFY(page->SendCommandSet(ExtRequest::DiskFormat("WRONG", 1)));
        QTRY_COMPARE_WITH_TIMEOUT(int(g_boxes.size()), 1, 10000);
        QCOMPARE(g_boxes[0], Lang(kTextSaveFailed));
        // Still 1: the refused format was reported and not carried out.
        QCOMPARE(pembrook::DiskFormats("NVR0001"), 1);
        for (const pembrook::CallRecord& call : pembrook::CallLog())
            for (const std::string& arg : call.args) QVERIFY(arg.find(DiskFormatGuardText()) == std::string::npos);
        Destroy(page);
    }

    void aTypedXmlExchangeComesBackWithSuccess() {
        GetNorrimApp().m_strDeviceId = L"HOME001";
        AlarmHostPage* page = MakePage();
        // Cleared after the page is made, so the page's own request for its block is not counted
        // and the log holds a single call.
        pembrook::ClearCallLog();
        TypedXmlRequest r("Home", "EditDev", GetNorrimApp().m_strDeviceId);
        r.S32("DevNo", 0, 5, 5).Typed("Pwd", "PWD,8|secret");
        QVERIFY(page->SendTypedXml(r));
        QTRY_COMPARE_WITH_TIMEOUT(int(page->texts.size()), 1, 10000);
        XmlDocumentHandle doc = GetEmptyXmlDocument();
        QVERIFY(ParseXmlText(doc, page->texts[0].c_str()));
        std::string root, section, command;
        GetReplyCommand(XmlRootElement(doc), root, section, command);
        QCOMPARE(QString::fromStdString(section + "/" + command), QString("Home/EditDev"));
        char t[kTypedTypeBuffer] = {}, v[kTypedValueBuffer] = {};
        QCOMPARE(GetTypedXmlValue(doc, "Root/Home/EditDev/Err", t, nullptr, nullptr, nullptr, v), 1);
        // The code 00 means success here. It is read back from the reply with the same path
        // functions that the pages use.
        QCOMPARE(QByteArray(v), QByteArray("00"));
        ReleaseXmlDocument(doc);
        const std::vector<pembrook::CallRecord> log = pembrook::CallLog();
        QCOMPARE(int(log.size()), 1);
        // The request carries a password. The log must show its type and length but stars in place
        // of the text, so both the missing secret and the replacement are checked.
        QVERIFY(log[0].args[1].find("secret") == std::string::npos);
        QVERIFY(log[0].args[1].find("PWD,8|***") != std::string::npos);
        Destroy(page);
    }
};

// The application object comes first, because the tests create windows and deliver messages
// through it.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    NorrimParamTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "NorrimParamTest.moc"
