// The device log pane through the real Ostrel over the simulated platform: the query frame, the
// records decoded into cells, the controls given back after every answer, and the list printed to
// a PDF file read back with pdftotext.
#include "system/CLogQueryPane.h"
#include "system/PrintListCtrl.h"

#include "framework/CNorrimApp.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIBtn.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Printing.h"

#include "PageTestSupport.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace pagetest;

namespace {

// Both entries carry the type 0x58000004, the same number UseDevice passes below, so a test can
// switch between the two ids without giving a type. A device of another type added here would need
// its own way of being selected.
const std::string kWorld = SmallWorld(R"([
  { "id": "HVR0058", "name": "混合4", "type": "0x58000004", "area": 1 },
  { "id": "HVR0059", "name": "回放机", "type": "0x58000004", "area": 1 }
])");
// The simulated log, and a device whose replies the tests plant.
const std::string kSimulated = "HVR0058";
const std::string kPlanted = "HVR0059";

void UseDevice(const std::string& id) {
    pagetest::UseDevice(QString::fromStdString(id).toStdWString().c_str(), 0x58000004);
}


// Setting the selection of a combo box from code sends no CBN_SELCHANGE, so the notification is
// sent by hand. SendMessage returns after the pane has handled it, so the new columns can be
// checked at once.
void SelectKind(CLogQueryPane* page, int index) {
    page->KindList().SetCurSel(index);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CLogQueryPane::kKindList, CBN_SELCHANGE), LPARAM(page->KindList().m_hWnd));
}
// Only the date parts are filled in; the weekday and the time of day stay zero. The values are not
// checked, so the caller must give a real calendar day.
void SetDay(CLogQueryPane* page, int year, int month, int day) {
    SYSTEMTIME t{};
    t.wYear = WORD(year), t.wMonth = WORD(month), t.wDay = WORD(day);
    page->DayField().SetTime(&t);
}

// Reads the headings back from the header control, so the result shows what the list holds and not
// what the pane meant to insert. A list without a header gives an empty result.
QStringList Headings(CListCtrl& list) {
    QStringList out;
    CHeaderCtrl* header = list.GetHeaderCtrl();
    for (int i = 0; header && i < header->GetItemCount(); ++i) {
        // Declared inside the loop so that it starts zeroed for each column: a GetItem that fails
        // gives an empty heading, not the text of the column before it.
        wchar_t text[128] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        header->GetItem(i, &item);
        out << QString::fromWCharArray(text);
    }
    return out;
}
// Takes the column count from the header, so the result has one text per column, empty cells
// included, and comparing it with an expected row also checks the number of columns. The list must
// have a header.
QStringList Cells(CListCtrl& list, int row) {
    QStringList out;
    for (int c = 0; c < list.GetHeaderCtrl()->GetItemCount(); ++c)
        out << QString::fromStdWString(list.GetItemText(row, c).str());
    return out;
}

// All three controls must be usable again. Query waits for this state as the sign that the pane
// has finished with an answer, whether the answer brought rows or not.
bool Enabled(CLogQueryPane* page) {
    return page->DayField().IsWindowEnabled() && page->KindList().IsWindowEnabled() &&
           page->QueryButton()->GetState() == zvUIBtn::kNormal;
}
// Not the plain opposite of Enabled: when some of the three controls are back and others are not,
// both functions return false, so a half-restored pane fails either check.
bool Disabled(CLogQueryPane* page) {
    return !page->DayField().IsWindowEnabled() && !page->KindList().IsWindowEnabled() &&
           page->QueryButton()->GetState() == zvUIBtn::kDisabled;
}

// A 48-byte record of the given time; fields written by offset.
struct Record {
    // Zero-filled, so a field that a test doesn't write reads as 0 or as empty text. The size must
    // stay 48, because ReplyBody copies that many bytes from each record.
    QByteArray bytes = QByteArray(48, '\0');
    // The time goes in as plain binary numbers, so 1, 2, 3 is shown as 01:02:03. No date is
    // stored: the date in the cells is the day that was queried.
    Record(char eventClass, int hour, int minute, int second) {
        bytes[0] = eventClass;
        bytes[2] = char(hour), bytes[3] = char(minute), bytes[4] = char(second);
    }
    // Returns the record itself so that writes can be chained on a temporary. Callers take a copy
    // of bytes at the end of the same expression, before the temporary goes away.
    Record& Byte(int at, int v) {
        bytes[at] = char(v);
        return *this;
    }
    // Writes the low byte first: 0x300000B0 at offset 8 becomes B0 00 00 30 in bytes 8 to 11.
    // Negative numbers are passed as their unsigned form, so -1 becomes four FF bytes.
    Record& Le32(int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
        return *this;
    }
    // Replaces as many bytes as it inserts, which keeps the record at 48 bytes as long as the text
    // ends inside it. No terminator is added; a shorter text ends at the zeros already there.
    Record& Text(int at, const QByteArray& text) {
        bytes.replace(at, text.size(), text);
        return *this;
    }
};

// A 580-byte reply body with the count and the records.
std::vector<uint8_t> ReplyBody(int count, const QList<QByteArray>& records) {
    std::vector<uint8_t> body(sizeof(DeviceLogReply), 0);
    // The count is written apart from the records, so a test can announce more or fewer than the
    // body carries. It takes one byte, which makes 255 the largest count, and bytes 1 to 3 stay
    // zero.
    body[0] = uint8_t(count);
    // Records past kRecords are left out. The body has room for 4 + 12 * 48 = 580 bytes, so
    // copying a thirteenth would write past its end.
    for (int i = 0; i < records.size() && i < DeviceLogReply::kRecords; ++i)
        std::memcpy(body.data() + 4 + 48 * i, records[i].constData(), 48);
    return body;
}

// The text of each page of a PDF file, by pdftotext; empty when it cannot be read.
QStringList PdfPages(const QString& path) {
    QProcess tool;
    tool.start("pdftotext", {"-layout", path, "-"});
    // A tool that can't be started also makes waitForFinished return false, so a missing
    // pdftotext, a timeout and an unreadable file all come back as an empty list.
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split('\f');
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty. One piece at most is removed, so a blank last page still counts as a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The printer the print dialog would give: a PDF file of the page size, in millimetres.
struct FakePrinter {
    QString path;
    QSizeF pageMm{210, 297};
    int resolution = 600;
    bool accept = true;
    // Counts how often the dialog was opened. Tests compare it to tell a print that stopped before
    // the dialog from one that was cancelled in it.
    int asked = 0;
    // The handler keeps a pointer to this object, so the object must stay alive and in place while
    // anything can print. Fields changed after Install still take effect, because they are read
    // when the dialog is asked for.
    void Install() {
        mfc::SetPrintDialogForTesting([this](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setResolution(resolution);
            printer.setPageSize(QPageSize(pageMm, QPageSize::Millimeter));
            printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
            // The printer is set up even when the answer is a refusal. A print that went on after
            // a cancel would therefore write to path, where the test looks for a file.
            return accept;
        });
    }
    // The rows a page takes and the page width, as the printing measures them.
    std::pair<int, int> RowsPerPageAndWidth() {
        // Asks through PrintDlgW, so the handler set by Install supplies the page and the numbers
        // belong to the same paper and resolution as the real print. Install must have run first.
        PRINTDLGW settings{};
        settings.lStructSize = sizeof settings;
        settings.Flags = PD_RETURNDC;
        if (!PrintDlgW(&settings)) return {0, 0};
        TEXTMETRICW tm{};
        GetTextMetricsW(settings.hDC, &tm);
        // Whole text lines that fit the printable height, less 8. With a height of 1200 pixels and
        // lines of 100, this gives 12 - 8 = 4 rows. On a very low page the result can be zero or
        // negative, so the caller checks it.
        const int rows = GetDeviceCaps(settings.hDC, VERTRES) / tm.tmHeight - 8;
        const int width = GetDeviceCaps(settings.hDC, HORZRES);
        DeleteDC(settings.hDC);
        // Takes back the count that this measurement added through the handler, so that asked
        // still tells how often the code under test opened the dialog.
        --asked;
        return {rows, width};
    }
};

}  // namespace

// The records and replies above are built by fixed offsets, so a change of these structures must
// stop the build. The reply is a 4-byte start and twelve 48-byte records: 4 + 12 * 48 = 580.
static_assert(sizeof(DeviceLogQuery) == 8 && sizeof(DeviceLogRecord) == 48 && sizeof(DeviceLogReply) == 580,
              "the log query's wire sizes");
// An 8-byte frame header and the 580-byte body. The test of short replies takes one byte off this
// size, so it cuts at 587.
static_assert(CLogQueryPane::kReplySize == 588, "a log reply is 588 bytes with its header");

// Each test makes its own pane under the shared host window and destroys it at the end. The
// simulated platform, the host and the captured message boxes last for the whole run, and init()
// puts them back to a known state between tests.
class NorrimLogQueryTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;
    // Removed with its contents when the test object goes. Each printing case uses a file name of
    // its own, so a check that no file exists can't be upset by an earlier print.
    QTemporaryDir dir_;

    // Goes through the view registry with the id 5002, so the registration is tested too. The
    // result is null when the registry gives no view or one of another class, which is why callers
    // check it first.
    CLogQueryPane* Make() {
        auto* page = dynamic_cast<CLogQueryPane*>(CreateRegisteredView(host_->m_hWnd, 5002));
        if (page) page->MoveWindow(0, 0, 650, 408);
        return page;
    }

    // Queries the day for the kind and waits until the pane takes the answer.
    static bool Query(CLogQueryPane* page, int index, int year = 2018, int month = 3, int day = 7) {
        // Day and kind are set before the command, since the query is built from them. Choosing
        // the kind also empties the list, so rows found afterwards belong to this query.
        SetDay(page, year, month, day);
        SelectKind(page, index);
        Command(page, CLogQueryPane::kQuery);
        // Works because the pane disables its controls while the command is handled; otherwise
        // this would be true at once, before the answer. True means that the controls are back,
        // not that rows arrived. It returns false after ten seconds.
        return QTest::qWaitFor([page] { return Enabled(page); }, 10000);
    }
    static void Plant(const std::vector<uint8_t>& body) {
        // Replaces the reply that the planted device gives to a log search. The pane sees it only
        // if UseDevice(kPlanted) was called as well, since init() selects the simulated device.
        std::string error;
        QVERIFY2(pembrook::SetCommandReply(kPlanted, ExtCommand::LogSearch, body, &error), error.c_str());
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        UseChineseTexts();
        // Message boxes are answered with IDOK and their texts are collected in g_boxes, so a
        // failure text can be compared and no test stops to wait for a click.
        CaptureMessageBoxes(IDOK);
        QVERIFY(ParamResultNotifier::Create());
        // Make() finds the pane through this registration, so it must come before the first test.
        RegisterAllViews();
        host_ = new RecordingPane(700, 500);
        QVERIFY(host_->Make());
        std::string error;
        QVERIFY2(pembrook::LoadWorldText(kWorld, "logs.json", &error), error.c_str());
        pembrook::ResetShaping();
        QCOMPARE(OSTREL_Init(), 1);
    }
    void cleanupTestCase() {
        // The last handler installed points to a FakePrinter that was local to a finished test, so
        // it is taken out before the pages are stopped.
        mfc::SetPrintDialogForTesting(nullptr);
        StopPages(host_);

    }
    // Runs before each test and before each data row. It drops boxes and reply shaping left by the
    // one before, and selects the simulated device again after tests that used the planted one.
    void init() {
        g_boxes.clear();
        pembrook::ResetShaping();
        UseDevice(kSimulated);
    }

    // --- Layout and creation ------------------------------------------------------------------

    void thePaneAsksNothingAndStartsOnTheFirstKind() {
        // Cleared before the pane is made, so the log examined below holds what making the pane
        // caused and nothing from earlier tests.
        pembrook::ClearCallLog();
        CLogQueryPane* page = Make();
        QVERIFY(page);
        QVERIFY(AnswersDelivered());  // a read the pane asked for would have been answered by now
        // rfind with position 0 looks for the prefix at the start of the name only, so this means
        // that no call name begins with IPNC_ExtGetDevParam.
        for (const pembrook::CallRecord& call : pembrook::CallLog()) QVERIFY(call.name.rfind("IPNC_ExtGetDevParam", 0) != 0);
        QCOMPARE(page->KindList().GetCurSel(), 0);
        QCOMPARE(page->KindList().GetCount(), 3);
        QCOMPARE(Headings(page->Results()),
                 (QStringList{Lang(300433), Lang(300434), Lang(300435), Lang(300436), Lang(300437), Lang(300438)}));
        QCOMPARE(page->Results().GetColumnWidth(1), 160);
        QVERIFY(!page->PrintButton()->IsVisible());
        QVERIFY(Enabled(page));
        SYSTEMTIME day{};
        page->DayField().GetTime(&day);
        const QDate today = QDate::currentDate();
        QCOMPARE(QDate(day.wYear, day.wMonth, day.wDay), today);
        Destroy(page);
    }

    void eachKindHasItsColumns_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("headings");
        QTest::addColumn<QList<int>>("widths");
        // The expected widths add up to 640, 630 and 640 for the three kinds, against the 650
        // pixels that Make() gives the pane. The system kind has four columns where the others
        // have six.
        QTest::newRow("alarm") << 0 << QList<int>{300444, 300445, 300446, 300447, 300448, 300449}
                               << QList<int>{50, 160, 130, 130, 90, 80};
        QTest::newRow("operation") << 1 << QList<int>{300454, 300455, 300460, 300457, 300458, 300459}
                                   << QList<int>{50, 160, 180, 100, 60, 80};
        QTest::newRow("system") << 2 << QList<int>{300450, 300451, 300452, 300453} << QList<int>{50, 160, 210, 220};
    }
    void eachKindHasItsColumns() {
        QFETCH(int, index);
        QFETCH(QList<int>, headings);
        QFETCH(QList<int>, widths);
        CLogQueryPane* page = Make();
        QVERIFY(page);
        // Needed for kind 0 as well, although it is already selected: the new pane starts with
        // headings 300433 to 300438, and the ones expected here are set when a kind is chosen.
        SelectKind(page, index);
        QStringList texts;
        QList<int> got;
        for (int i = 0; i < headings.size(); ++i) texts << Lang(headings[i]), got << page->Results().GetColumnWidth(i);
        QCOMPARE(Headings(page->Results()), texts);
        QCOMPARE(got, widths);
        Destroy(page);
    }

    // --- The query ---------------------------------------------------------------------------------

    void theQueryCarriesTheDayAndTheKindCode_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("frame");
        // The frame is 55 AA, the body length 8 and the command 0x9700, both low byte first, and
        // then the body: 12 03 07 is year 2000 + 18, month 3, day 7, followed by the kind code and
        // four zeros. The codes for the list positions 0, 1 and 2 are 1, 5 and 2.
        QTest::newRow("2018-03-07 operations") << QDate(2018, 3, 7) << 1
                                               << QByteArray::fromHex("55AA0800000000971203070500000000");
        QTest::newRow("2018-03-07 alarms") << QDate(2018, 3, 7) << 0
                                           << QByteArray::fromHex("55AA0800000000971203070100000000");
        QTest::newRow("2026-12-31 system") << QDate(2026, 12, 31) << 2
                                           << QByteArray::fromHex("55AA0800000000971A0C1F0200000000");
        // The year is stored as its distance from 2000 in one byte, so 1999 gives -1, which is FF.
        QTest::newRow("1999 wraps to 255") << QDate(1999, 1, 2) << 0
                                           << QByteArray::fromHex("55AA080000000097FF01020100000000");
    }
    void theQueryCarriesTheDayAndTheKindCode() {
        QFETCH(QDate, day);
        QFETCH(int, index);
        QFETCH(QByteArray, frame);
        QCOMPARE(frame.size(), 16);
        CLogQueryPane* page = Make();
        QVERIFY(page);
        const size_t before = pembrook::LogQueries(kSimulated).size();
        QVERIFY(Query(page, index, day.year(), day.month(), day.day()));
        const auto queries = pembrook::LogQueries(kSimulated);
        // The simulator's list of queries is expected to stop growing at 64, so the size is
        // compared with before + 1 up to that limit. The newest query is the last one in either
        // case.
        QCOMPARE(queries.size(), std::min<size_t>(before + 1, 64));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(queries.back().data()), int(queries.back().size())), frame);
        Destroy(page);
    }

    void theControlsWaitForTheAnswer() {
        CLogQueryPane* page = Make();
        QVERIFY(page);
        SetDay(page, 2018, 3, 7);
        // Must come before the command, because it applies to the next answer. It keeps the pane
        // in its waiting state for as long as the checks need.
        pembrook::HoldNextAnswer();
        Command(page, CLogQueryPane::kQuery);
        // Checked straight after the command, before any event is processed: the controls must go
        // off while the command is handled, not at some later moment.
        QVERIFY(Disabled(page));
        QVERIFY(AnswersDelivered());  // all but the held answer has been taken
        QCOMPARE(pembrook::HeldAnswers(), 1);
        QVERIFY(Disabled(page));
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(Enabled(page), 10000);
        QCOMPARE(page->Results().GetItemCount(), 5);
        Destroy(page);
    }

    // --- Rows from the simulated device -----------------------------------------------------------

    void theSimulatedLogShowsOneRowPerRecord_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<QStringList>>("rows");
        const QString day = "2018-03-07 ";
        const QStringList times{"08:49:33", "09:02:50", "10:15:07", "11:28:24", "12:41:41"};
        // Five rows, because the simulator makes 2 + day % 4 records, and 2 + 7 % 4 = 5. The last
        // three rows have no zone and user, so their cells are expected empty rather than zero.
        QTest::newRow("alarm") << 0
                               << QList<QStringList>{
                                      {"1", day + times[0], Lang(300461), Lang(302379), "10", "1"},
                                      {"2", day + times[1], Lang(300462), Lang(302402), "11", "2"},
                                      {"3", day + times[2], Lang(300467), Lang(300468) + " 2", "", ""},
                                      {"4", day + times[3], Lang(302539), Lang(302541) + " 1", "", ""},
                                      {"5", day + times[4], Lang(302540), Lang(302541) + " 4", "", ""}};
        QTest::newRow("operation") << 1
                                   << QList<QStringList>{
                                          {"1", day + times[0], Lang(302547), Lang(300510), Lang(300514), "admin"},
                                          {"2", day + times[1], Lang(302549), Lang(300511), Lang(300513), "guest"},
                                          {"3", day + times[2], Lang(302574), Lang(300512), Lang(300514), "admin"},
                                          {"4", day + times[3], Lang(300517), Lang(300510), Lang(300513), "guest"},
                                          {"5", day + times[4], Lang(302410), Lang(300511), Lang(300514), "admin"}};
        QTest::newRow("system") << 2
                                << QList<QStringList>{{"1", day + times[0], Lang(302412), ""},
                                                      {"2", day + times[1], Lang(302412), ""},
                                                      {"3", day + times[2], Lang(302412), ""},
                                                      {"4", day + times[3], Lang(302412), ""},
                                                      {"5", day + times[4], Lang(302412), ""}};
    }
    void theSimulatedLogShowsOneRowPerRecord() {
        QFETCH(int, index);
        QFETCH(QList<QStringList>, rows);
        CLogQueryPane* page = Make();
        QVERIFY(page);
        QVERIFY(Query(page, index));
        QCOMPARE(page->Results().GetItemCount(), int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) QCOMPARE(Cells(page->Results(), r), rows[r]);
        Destroy(page);
    }

    void changingTheKindEmptiesTheListForGood() {
        CLogQueryPane* page = Make();
        QVERIFY(page);
        QVERIFY(Query(page, 0));
        QCOMPARE(page->Results().GetItemCount(), 5);
        SelectKind(page, 2);
        QCOMPARE(page->Results().GetItemCount(), 0);
        // The four system columns replace the six alarm columns, so none of the old ones may be
        // left behind.
        QCOMPARE(Headings(page->Results()).size(), 4);
        SelectKind(page, 0);
        // Going back to the first kind restores its columns but not its rows; the pane has to ask
        // the device again.
        QCOMPARE(page->Results().GetItemCount(), 0);
        QCOMPARE(Headings(page->Results()).first(), Lang(300444));
        Destroy(page);
    }

    void aNewQueryReplacesTheRows() {
        CLogQueryPane* page = Make();
        QVERIFY(page);
        QVERIFY(Query(page, 0, 2018, 3, 7));
        QCOMPARE(page->Results().GetItemCount(), 5);
        QVERIFY(Query(page, 0, 2018, 3, 4));  // 2 + 4 % 4 records
        QCOMPARE(page->Results().GetItemCount(), 2);
        QCOMPARE(Cells(page->Results(), 0)[1], QString("2018-03-04 08:28:33"));
        Destroy(page);
    }

    // --- Decoding planted records -----------------------------------------------------------------

    void recordFieldsBecomeCells_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("cells");  // columns 2 on
        // Builds an alarm record with a sub-code in byte 8, a code text from byte 12 and fixed
        // values in bytes 20 and 11. The cells show 0x1F as "1f", in hexadecimal, and byte 11 as
        // "7".
        auto a = [](int sub, const QByteArray& code) {
            return Record('A', 1, 2, 3).Byte(8, sub).Text(12, code).Byte(20, 0x1F).Byte(11, 7).bytes;
        };
        QTest::newRow("A 1131") << 0 << a(1, "1131") << QStringList{Lang(300461), Lang(302379), "1f", "7"};
        // Blanks on both sides of the code are ignored, while the next row shows that a letter
        // after the digits leaves the code without a text.
        QTest::newRow("A 1131 in blanks") << 0 << a(1, " 1131  ") << QStringList{Lang(300461), Lang(302379), "1f", "7"};
        QTest::newRow("A 1131 and a letter") << 0 << a(1, "1131X") << QStringList{Lang(300461), "", "1f", "7"};
        // Eight digits fill bytes 12 to 19 completely and touch the value in byte 20. The code
        // must be taken as all eight, which has no text, and not as the 1131 it starts with.
        QTest::newRow("A eight digits") << 0 << a(2, "11311131") << QStringList{Lang(300462), "", "1f", "7"};
        QTest::newRow("A 9984") << 0 << a(2, "9984") << QStringList{Lang(300462), Lang(302505), "1f", "7"};
        // The two lookups don't depend on each other: an unknown sub-code leaves column 2 empty
        // while the code's text still appears in column 3.
        QTest::newRow("A sub-code 4") << 0 << a(4, "1100") << QStringList{"", Lang(302377), "1f", "7"};
        // Texts 300465 and 300464 name the events without zone or user.
        QTest::newRow("A system event") << 0 << a(3, "1100") << QStringList{Lang(300463), Lang(302377), "", ""};
        QTest::newRow("A programming") << 0 << a(1, "1306") << QStringList{Lang(300461), Lang(302403), "", ""};
        // In this class and in B, L and X, bytes 8 to 11 are one 32-bit number, low byte first. In
        // class A, bytes 8 and 11 are separate fields, so the class has to be read before them.
        QTest::newRow("M") << 0 << Record('M', 1, 2, 3).Le32(8, 3).bytes << QStringList{Lang(300467), Lang(300468) + " 3", "", ""};
        QTest::newRow("B") << 0 << Record('B', 1, 2, 3).Le32(8, 16).bytes << QStringList{Lang(302539), Lang(302541) + " 16", "", ""};
        QTest::newRow("L negative") << 0 << Record('L', 1, 2, 3).Le32(8, uint32_t(-1)).bytes
                                    << QStringList{Lang(302540), Lang(302541) + " -1", "", ""};
        QTest::newRow("X 1") << 0 << Record('X', 1, 2, 3).Le32(8, 1).bytes << QStringList{Lang(302542), Lang(302544), "", ""};
        QTest::newRow("X 3") << 0 << Record('X', 1, 2, 3).Le32(8, 3).bytes << QStringList{Lang(302542), Lang(302546), "", ""};
        QTest::newRow("X 4") << 0 << Record('X', 1, 2, 3).Le32(8, 4).bytes << QStringList{Lang(302542), "", "", ""};
        // The lowest signed 32-bit number. Subtracting 1 from it to get a table index would
        // overflow, so this row guards the range check as well as the empty text.
        QTest::newRow("X lowest") << 0 << Record('X', 1, 2, 3).Le32(8, 0x80000000u).bytes << QStringList{Lang(302542), "", "", ""};
        // An unknown class still gives a row with its number and time; just the describing cells
        // stay empty.
        QTest::newRow("unknown class") << 0 << Record('Z', 1, 2, 3).Le32(8, 1).bytes << QStringList{"", "", "", ""};
        // Builds an operation record: code in bytes 8 to 11, state in byte 5, flag in byte 14,
        // text from byte 32. States 0, 1 and 2 have texts and 3 has none; for the flag, 0 gives
        // text 300514 and the other values used, 1 and 5, give 300513.
        auto op = [](uint32_t code, int state, int flag, const QByteArray& text) {
            return Record(0, 1, 2, 3).Le32(8, code).Byte(5, state).Byte(14, flag).Text(32, text).bytes;
        };
        QTest::newRow("op B0") << 1 << op(0x300000B0, 0, 0, "admin") << QStringList{Lang(302547), Lang(300510), Lang(300514), "admin"};
        QTest::newRow("op B1 unnamed") << 1 << op(0x300000B1, 1, 5, "") << QStringList{"", Lang(300511), Lang(300513), ""};
        QTest::newRow("op C6") << 1 << op(0x300000C6, 2, 1, "x") << QStringList{Lang(302568), Lang(300512), Lang(300513), "x"};
        QTest::newRow("op CA unnamed") << 1 << op(0x300000CA, 3, 0, "") << QStringList{"", "", Lang(300514), ""};
        QTest::newRow("op DF unnamed") << 1 << op(0x300000DF, 0, 0, "") << QStringList{"", Lang(300510), Lang(300514), ""};
        QTest::newRow("op E0") << 1 << op(0x300000E0, 0, 0, "") << QStringList{Lang(300515), Lang(300510), Lang(300514), ""};
        QTest::newRow("op E5") << 1 << op(0x300000E5, 0, 0, "") << QStringList{Lang(300520), Lang(300510), Lang(300514), ""};
        QTest::newRow("op E7") << 1 << op(0x300000E7, 0, 0, "") << QStringList{Lang(302573), Lang(300510), Lang(300514), ""};
        // Sixteen letters fill bytes 32 to 47, up to the end of the record, with no zero after
        // them. The reader has to stop at the field's length, or it would run on into the next
        // record.
        QTest::newRow("text of 16") << 1 << op(0x300000C9, 0, 0, "ABCDEFGHIJKLMNOP")
                                    << QStringList{Lang(302576), Lang(300510), Lang(300514), "ABCDEFGHIJKLMNOP"};
        QTest::newRow("GBK text") << 1 << op(0x300000B0, 0, 0, QByteArray("\xB9\xDC\xC0\xED\xD4\xB1"))
                                  << QStringList{Lang(302547), Lang(300510), Lang(300514), QString::fromUtf8("管理员")};
        QTest::newRow("code F0") << 2 << Record(0, 1, 2, 3).Le32(8, 0x100000F0).bytes << QStringList{Lang(302412), ""};
        QTest::newRow("code FF") << 2 << Record(0, 1, 2, 3).Le32(8, 0x100000FF).bytes << QStringList{Lang(302412), ""};
        // F0 and FF have a text and F1, which lies between them, has none, so these codes are
        // matched one by one and not as a range.
        QTest::newRow("code F1") << 2 << Record(0, 1, 2, 3).Le32(8, 0x100000F1).bytes << QStringList{"", ""};
    }
    void recordFieldsBecomeCells() {
        QFETCH(int, index);
        QFETCH(QByteArray, record);
        QFETCH(QStringList, cells);
        UseDevice(kPlanted);
        Plant(ReplyBody(1, {record}));
        CLogQueryPane* page = Make();
        QVERIFY(page);
        // The index decides how the bytes are decoded, and the queried day becomes the date in
        // each row. The number and time cells are the same for all records here, so the data rows
        // list the cells from column 2 on.
        QVERIFY(Query(page, index, 2020, 2, 29));
        QCOMPARE(page->Results().GetItemCount(), 1);
        QCOMPARE(Cells(page->Results(), 0), (QStringList{"1", "2020-02-29 01:02:03"} + cells));
        Destroy(page);
    }

    void theCountDecidesTheRows_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("twelve") << 12 << 12;
        // A count above 12 must be held to the 12 records that the body can carry; following 13
        // would read past the end of the reply.
        QTest::newRow("thirteen") << 13 << 12;
        QTest::newRow("255") << 255 << 12;
    }
    void theCountDecidesTheRows() {
        QFETCH(int, count);
        QFETCH(int, rows);
        UseDevice(kPlanted);
        QList<QByteArray> records;
        // Twelve records are planted whatever the count says, so the number of rows can depend on
        // the count alone.
        for (int i = 0; i < 12; ++i) records << Record('M', i, i, i).Le32(8, uint32_t(i)).bytes;
        Plant(ReplyBody(count, records));
        CLogQueryPane* page = Make();
        QVERIFY(page);
        QVERIFY(Query(page, 0));
        QCOMPARE(page->Results().GetItemCount(), rows);
        if (rows) QCOMPARE(Cells(page->Results(), rows - 1)[0], QString::number(rows));
        Destroy(page);
    }

    // --- Failures give the controls back ------------------------------------------------------------

    void everyAnswerGivesTheControlsBack_data() {
        QTest::addColumn<QString>("shaping");
        QTest::addColumn<bool>("box");
        // Just the failure reported by the device brings up a box. Replies of a wrong length are
        // dropped silently, but they too must give the controls back.
        QTest::newRow("device fails") << "fail" << true;
        QTest::newRow("one byte short") << "short" << false;
        QTest::newRow("one byte long") << "long" << false;
        QTest::newRow("header only") << "header" << false;
    }
    void everyAnswerGivesTheControlsBack() {
        QFETCH(QString, shaping);
        QFETCH(bool, box);
        UseDevice(kPlanted);
        QList<QByteArray> records{Record('M', 1, 1, 1).bytes};
        std::vector<uint8_t> body = ReplyBody(1, records);
        // The wrong lengths are made in two ways: here the planted body is one byte longer or
        // empty, and below a full reply of 588 bytes is cut to 587 on its way.
        if (shaping == "long") body.push_back(0);
        if (shaping == "header") body.clear();
        Plant(body);
        CLogQueryPane* page = Make();
        QVERIFY(page);
        // Set after the pane is made and just before the command, because it applies to the next
        // answer. Making a pane asks for nothing, so the shaping falls on the query.
        if (shaping == "fail") pembrook::FailNextAnswer(-1);
        if (shaping == "short") pembrook::CutNextReply(int(CLogQueryPane::kReplySize) - 1);
        Command(page, CLogQueryPane::kQuery);
        QTRY_VERIFY_WITH_TIMEOUT(Enabled(page), 10000);
        // Lets the remaining answers arrive before the boxes are counted, so that a box shown
        // late, or a second one, would be noticed.
        QVERIFY(AnswersDelivered());
        if (box) {
            QCOMPARE(int(g_boxes.size()), 1);
            QCOMPARE(g_boxes[0], Lang(kTextReadFailed));
        } else {
            QVERIFY(g_boxes.empty());
        }
        QCOMPARE(page->Results().GetItemCount(), 0);
        // The next query goes out and is answered.
        Plant(ReplyBody(1, records));
        QVERIFY(Query(page, 0));
        QCOMPARE(page->Results().GetItemCount(), 1);
        Destroy(page);
    }

    void aRequestOstrelRefusesGivesTheControlsBack() {
        CLogQueryPane* page = Make();
        QVERIFY(page);
        // The call itself is refused, so no answer will ever come to give the controls back. The
        // pane must do so while handling the command, which is why the check below doesn't wait.
        pembrook::RefuseNextCall(0);
        Command(page, CLogQueryPane::kQuery);
        QVERIFY(Enabled(page));
        Destroy(page);
    }

    // --- Printing -----------------------------------------------------------------------------------

    void printingWritesHeadingsAndRows() {
        // Fails with a clear message when the tool is missing; otherwise PdfPages would return an
        // empty list and it would look as if nothing had been printed.
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext (poppler-utils) is needed");
        FakePrinter printer{dir_.filePath("log.pdf")};
        printer.Install();
        CLogQueryPane* page = Make();
        QVERIFY(page);
        QVERIFY(Query(page, 1));
        Command(page, CLogQueryPane::kPrint);
        QCOMPARE(printer.asked, 1);
        QProcess info;
        // The title belongs to the document's properties and not to the text on the pages, so
        // pdftotext can't show it and pdfinfo is asked instead.
        info.start("pdfinfo", {printer.path});
        QVERIFY(info.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Title: +Log Data Printing\n")));
        const QStringList pages = PdfPages(printer.path);
        QCOMPARE(pages.size(), 1);
        for (int h : {300454, 300455, 300460, 300457, 300458, 300459}) QVERIFY2(pages[0].contains(Lang(h)), qPrintable(Lang(h)));
        QVERIFY(pages[0].contains("2018-03-07 08:49:33"));
        QVERIFY(pages[0].contains("2018-03-07 12:41:41"));
        QVERIFY(pages[0].contains(Lang(302547)));
        QVERIFY(pages[0].contains("guest"));
        // The headings' line comes before the first row's.
        QVERIFY(pages[0].indexOf(Lang(300460)) < pages[0].indexOf("08:49:33"));
        Destroy(page);
    }

    void printingNothingOrCancelledPrintsNothing_data() {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("asked");
        // An empty list stops before the dialog, so it is asked 0 times. A cancelled print has
        // opened the dialog once. Neither may leave a file.
        QTest::newRow("no rows") << false << true << 0;
        QTest::newRow("cancelled") << true << false << 1;
    }
    void printingNothingOrCancelledPrintsNothing() {
        QFETCH(bool, rows);
        QFETCH(bool, accept);
        QFETCH(int, asked);
        FakePrinter printer{dir_.filePath(QString("nothing-%1.pdf").arg(QTest::currentDataTag()))};
        printer.accept = accept;
        printer.Install();
        CLogQueryPane* page = Make();
        QVERIFY(page);
        if (rows) QVERIFY(Query(page, 0));
        Command(page, CLogQueryPane::kPrint);
        QCOMPARE(printer.asked, asked);
        QVERIFY(!QFile::exists(printer.path));
        // Prints the same list directly to see the result that the command hides. This opens the
        // dialog a second time, so it has to stay below the check of asked.
        if (rows) QCOMPARE(PrintListCtrl(page->Results()), false);
        Destroy(page);
    }

    void rowsRunOnToFurtherPagesWithoutHeadings() {
        FakePrinter printer{dir_.filePath("pages.pdf")};
        // A page only 60 mm high holds few rows, which makes twelve records run over several
        // pages.
        printer.pageMm = QSizeF(210, 60);
        printer.Install();
        const int perPage = printer.RowsPerPageAndWidth().first;
        // At least one row must fit, or the divisions below fail, and fewer than twelve, or there
        // would be no second page to examine.
        QVERIFY2(perPage >= 1 && perPage < 12, qPrintable(QString::number(perPage)));
        UseDevice(kPlanted);
        QList<QByteArray> records;
        for (int i = 0; i < 12; ++i) records << Record('M', 10 + i, 20 + i, 30 + i).Le32(8, uint32_t(i)).bytes;
        Plant(ReplyBody(12, records));
        CLogQueryPane* page = Make();
        QVERIFY(page);
        QVERIFY(Query(page, 0));
        QVERIFY(PrintListCtrl(page->Results()));
        const QStringList pages = PdfPages(printer.path);
        // The number of pages, rounded up. With 5 rows to a page, (12 + 4) / 5 = 3 pages, holding
        // 5, 5 and 2 rows.
        QCOMPARE(pages.size(), (12 + perPage - 1) / perPage);
        for (int r = 0; r < 12; ++r) {
            // Starting at 10, 20 and 30 keeps each part at two digits for all twelve rows, from
            // 10:20:30 to 21:31:41, so no padding is needed and each time is found in one row
            // only.
            const QString time = QString("%1:%2:%3").arg(10 + r).arg(20 + r).arg(30 + r);
            const int onPage = r / perPage;
            QVERIFY2(pages[onPage].contains(time), qPrintable(QString("row %1 on page %2").arg(r + 1).arg(onPage + 1)));
        }
        QVERIFY(pages[0].contains(Lang(300446)));
        for (int p = 1; p < pages.size(); ++p) QVERIFY(!pages[p].contains(Lang(300446)));
        // Row L + 1 takes the first row's line: the page starts with it.
        QVERIFY(pages[1].trimmed().startsWith(QString::number(perPage + 1)));
        Destroy(page);
    }

    void anyReportListPrints_data() {
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("one column") << QStringList{"Name"} << true << QStringList{"Name", "r0c0", "r2c0"} << QStringList{};
        QStringList many;
        // The closing x keeps one heading from being part of another: without it, a search for H1
        // would also succeed on H16. Sixteen columns are printed, so the cell r1c15 is the last
        // expected and r1c16 is missing.
        for (int i = 1; i <= 20; ++i) many << QString("H%1x").arg(i);
        QTest::newRow("twenty columns") << many << true << QStringList{"H1x", "H16x", "r1c15"}
                                        << QStringList{"H17x", "H20x", "r1c16"};
        QStringList wide;
        // Four headings of a hundred wide letters can't share one line even on the 420 mm page.
        // The print is then refused as a whole and leaves no file.
        for (int i = 0; i < 4; ++i) wide << QString(100, QChar('W'));
        QTest::newRow("headings too wide") << wide << false << QStringList{} << QStringList{};
    }
    void anyReportListPrints() {
        QFETCH(QStringList, headings);
        QFETCH(bool, printed);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, left);
        FakePrinter printer{dir_.filePath(QString("list-%1.pdf").arg(QTest::currentDataTag()))};
        printer.pageMm = QSizeF(420, 297);
        printer.Install();
        CListCtrl list;
        QVERIFY(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 600, 300), host_, 77));
        for (int c = 0; c < headings.size(); ++c) list.InsertColumn(c, headings[c].toStdWString().c_str(), LVCFMT_LEFT, 40);
        for (int r = 0; r < 3; ++r) {
            // InsertItem makes the row and sets its first cell. The other cells can be set only
            // once the row exists.
            list.InsertItem(r, QString("r%1c0").arg(r).toStdWString().c_str());
            for (int c = 1; c < headings.size(); ++c) list.SetItemText(r, c, QString("r%1c%2").arg(r).arg(c).toStdWString().c_str());
        }
        QCOMPARE(PrintListCtrl(list), printed);
        list.DestroyWindow();
        QCOMPARE(QFile::exists(printer.path), printed);
        if (!printed) return;
        const QStringList pages = PdfPages(printer.path);
        QCOMPARE(pages.size(), 1);
        for (const QString& s : shown) QVERIFY2(pages[0].contains(s), qPrintable(s));
        for (const QString& s : left) QVERIFY2(!pages[0].contains(s), qPrintable(s));
    }
};

// Makes the application object before the test object and runs the private slots in the order they
// are declared. The .moc file is included after it because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(NorrimLogQueryTest)
#include "NorrimLogQueryTest.moc"
