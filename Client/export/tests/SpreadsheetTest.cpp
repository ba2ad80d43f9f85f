// The export file as the workers write it: byte for byte against committed files, progress, the
// two ways an all-records export ends, and the text rules of the format.
#include "ExportLogThread.h"
#include "ExportPayLogThread.h"
#include "ExportTestSupport.h"
#include "SpreadsheetDocument.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The array carries no length, so RowsWorker passes rows.size() along with it. It comes from
// new[], and no test frees it after handing it to the worker.
QStringList* RowsOf(const QList<QStringList>& rows) {
    auto* array = new QStringList[static_cast<size_t>(rows.size())];
    for (int i = 0; i < rows.size(); ++i)
        array[i] = rows.at(i);
    return array;
}

// Record i of the 250-row file: Payment(7) has the id U007, the name 用户7, the amount 70 and a time
// 25200 seconds after the first. SpreadsheetReaderTest builds its expected rows from the same
// formulas, so change both together with the committed file.
_GET_CLUBUSER_PAY_LOG_RESPONSE Payment(int i) {
    _GET_CLUBUSER_PAY_LOG_RESPONSE r;
    // Leaves every field not set below at zero, so no stray stack bytes reach the worker.
    std::memset(&r, 0, sizeof r);
    qstrncpy(r.szUserId, QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(), sizeof r.szUserId);
    qstrncpy(r.szUserName, Utf8("用户%1").arg(i).toUtf8().constData(), sizeof r.szUserName);
    r.nAmount = i * 10;
    r.llPayTime = 1559541909 + int64_t(i) * 3600;
    return r;
}

// The pay-log columns of the committed 250-row file, in the order of the right list.
const QList<int> kPayColumns{0, 2, 3, 1};
// Same order as kPayColumns: field 0 is the id, 2 the amount, 3 the time and 1 the name. A change
// to one list needs the same change in the other.
QStringList PayColumnNames() {
    return {Utf8("用户ID"), Utf8("缴费金额"), Utf8("缴费时间"), Utf8("用户名称")};
}

// Gives -1 when the attribute is missing, which no expected count equals.
int DeclaredRows(const QByteArray& file) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("ss:ExpandedRowCount=\"(\\d+)\"")).match(QString::fromUtf8(file));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Tied to the writer's exact line breaks and indentation: a layout change there makes this count 0
// although the rows exist.
int DataRows(const QByteArray& file) {
    // The header row shares its line with the title row's end.
    return static_cast<int>(file.count("\n   <Row ss:AutoFitHeight=\"0\">\n"));
}

}  // namespace

// One temporary folder serves all tests. Those that run several data rows against one file name
// delete the old file first, so that a leftover cannot satisfy a check.
class SpreadsheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // Runs the worker to its end on its own thread; the steps it reported, in order.
    static QList<int> RunToEnd(ExportFileThread* worker) {
        QList<int> steps;
        // The direct connection runs the lambda on the worker's thread. A queued one would need
        // this thread's event loop, which is blocked in wait(), and steps would stay empty.
        connect(worker, &ExportFileThread::UpdateUISignal, worker, [&steps](int step) { steps << step; },
                Qt::DirectConnection);
        worker->start();
        // After wait() the worker no longer touches steps, so the list needs no lock.
        worker->wait();
        return steps;
    }

    static std::unique_ptr<ExportLogThread> RowsWorker(const QString& path, const QString& title,
                                                       const QStringList& columns, const QList<QStringList>& rows) {
        // Column i shows cell i of each row: three columns give 0, 1, 2.
        QList<int> numbers;
        for (int i = 0; i < columns.size(); ++i)
            numbers << i;
        return std::make_unique<ExportLogThread>(path, title, title, columns, numbers, RowsOf(rows),
                                                 static_cast<int>(rows.size()), nullptr);
    }

    // No rows are handed over: the records arrive through PushRecord, and total is the count at
    // which the export ends by itself.
    std::unique_ptr<ExportPayLogThread> PayWorker(const QString& path, int total) {
        return std::make_unique<ExportPayLogThread>(path, Utf8("导出记录"), Utf8("导出记录"), PayColumnNames(),
                                                    kPayColumns, nullptr, total, nullptr);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The committed files hold a fixed creation time; with the real clock no byte comparison
        // could succeed.
        ExportFileThread::SetClockForTesting(&GoldenCreated);
    }
    void cleanupTestCase() { ExportFileThread::SetClockForTesting({}); }

    void rowsModeMatchesCommittedFiles_data() {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QList<QStringList>>("rows");
        // The first value names both the committed file and the file written into the temporary
        // folder.
        QTest::newRow("one column") << "one-column.xls" << Utf8("设备列表") << QStringList{Utf8("设备ID")}
                                    << QList<QStringList>{{"NVR0001"}, {"IPC0002"}};
        const QString ampersand = Utf8("Tom & Jerry <\"Q1\"> [a/b]: *? 季度报表汇总第一部分");
        QTest::newRow("markup in the title") << "ampersand.xls" << ampersand << QStringList{"A&B", "<x>"}
                                             << QList<QStringList>{{"1 & 2", "a<b>c"}};
        // The \x01 must vanish from the written name. An escape like this takes in every hex digit
        // after it; here the "s" ends it, but a letter from a to f would become part of the
        // character.
        QTest::newRow("chinese and characters xml forbids")
            << "chinese.xls" << Utf8("用户数据2019_06_03_14_05_09")
            << QStringList{Utf8("用户别名"), Utf8("用户ID"), Utf8("所属区域")}
            << QList<QStringList>{{Utf8("值班员"), QStringLiteral("zhang\x01san"), Utf8("华东区")},
                                  {Utf8("运维😀"), QStringLiteral("lisi"), Utf8("其他")}};
    }
    void rowsModeMatchesCommittedFiles() {
        QFETCH(QString, golden);
        QFETCH(QString, title);
        QFETCH(QStringList, columns);
        QFETCH(QList<QStringList>, rows);
        const QString path = m_dir.filePath(golden);
        auto worker = RowsWorker(path, title, columns, rows);
        const QList<int> steps = RunToEnd(worker.get());
        QCOMPARE(steps.last(), 100);
        const QByteArray expected = Golden(golden.toLatin1().constData());
        // Without this, an empty expectation would match an export that wrote nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(ReadAll(path), expected);
    }

    void cancelledBeforeTheFirstRecordWritesHeadAndHeaderOnly() {
        auto worker = std::make_unique<ExportPayLogThread>(
            Path("no-rows.xls"), Utf8("导出记录"), Utf8("导出记录"),
            QStringList{Utf8("用户ID"), Utf8("用户名称"), Utf8("缴费金额")}, QList<int>{0, 1, 2}, nullptr, 5, nullptr);
        // Set before the thread starts, so the worker finds the stop on its first look and the
        // result does not depend on timing.
        worker->Stop();
        const _GET_CLUBUSER_PAY_LOG_RESPONSE late = Payment(1);
        worker->PushRecord(&late);  // after the stop: never written
        QCOMPARE(RunToEnd(worker.get()), QList<int>{});  // a stopped export reports nothing
        // Even a cancelled export leaves a complete document with title and header.
        QCOMPARE(ReadAll(Path("no-rows.xls")), Golden("no-rows.xls"));
    }

    void twoHundredFiftyPushedRecordsMatchTheCommittedFile() {
        auto worker = PayWorker(Path("records-250.xls"), 250);
        QList<int> steps;
        // RunToEnd does not fit here, because the records have to be pushed between start and
        // wait. Connecting before start makes sure that no step is missed.
        connect(worker.get(), &ExportFileThread::UpdateUISignal, worker.get(), [&steps](int s) { steps << s; },
                Qt::DirectConnection);
        worker->start();
        for (int i = 0; i < 250; ++i) {
            const _GET_CLUBUSER_PAY_LOG_RESPONSE r = Payment(i);
            // r ends with each turn of the loop while the worker runs on another thread, so the
            // pointer must not be needed after the call returns.
            worker->PushRecord(&r);
        }
        QVERIFY(worker->wait(60000));  // ends at the total without being told
        QCOMPARE(ReadAll(Path("records-250.xls")), Golden("records-250.xls"));
        // One step per record, so percentages repeat: 250 steps share the values up to 100.
        QCOMPARE(steps.size(), 250);
        // Pins rounding down: 249 of 250 is 99.6 percent and must not be reported as 100 already.
        QCOMPARE(steps.count(100), 1);
        QCOMPARE(steps.last(), 100);
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    }

    void progressSteps_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("expected");  // empty: only the rules below
        QTest::newRow("one row") << 1 << QList<int>{100};
        // Rounded down: 100 / 3 gives 33 and 200 / 3 gives 66.
        QTest::newRow("three rows") << 3 << QList<int>{33, 66, 100};
        QTest::newRow("two hundred rows") << 200 << QList<int>{};
    }
    void progressSteps() {
        QFETCH(int, rows);
        QFETCH(QList<int>, expected);
        QList<QStringList> table;
        for (int i = 0; i < rows; ++i)
            table << QStringList{QString::number(i)};
        const QString path = Path("progress.xls");
        auto worker = RowsWorker(path, "t", {"n"}, table);
        // Each step as the dialog would see it, with what the file holds at that moment.
        QList<int> steps;
        // Filled inside the signal handler. The direct connection holds the worker there, so this
        // is the file exactly as it was when 100 was reported.
        QByteArray fileAtHundred;
        connect(worker.get(), &ExportFileThread::UpdateUISignal, worker.get(),
                [&](int s) {
                    steps << s;
                    if (s == 100)
                        fileAtHundred = ReadAll(path);
                },
                Qt::DirectConnection);
        // The data row before this one left a finished file under the same name, which would pass
        // the check on the closing tag.
        QFile::remove(path);
        worker->start();
        worker->wait();
        if (!expected.isEmpty())
            QCOMPARE(steps, expected);
        QCOMPARE(steps.size(), rows);
        QCOMPARE(steps.count(100), 1);
        QCOMPARE(steps.last(), 100);
        // 200 rising steps have at most 101 values from 0 to 100 to share, so two neighbours must
        // be equal. The tables of one and three rows are exempt through the second condition.
        QVERIFY(std::adjacent_find(steps.begin(), steps.end()) != steps.end() || rows < 101);
        // 100 comes only once the whole file is on disk.
        QVERIFY(fileAtHundred.endsWith("</Workbook>\n"));
        QCOMPARE(DataRows(fileAtHundred), rows);
    }

    void rowsModeIgnoresTheStopFlag() {
        auto worker = RowsWorker(Path("stopped-rows.xls"), "t", {"n"}, {{"a"}, {"b"}, {"c"}});
        // The same call made a record export report nothing and write no rows; with the rows
        // handed over up front, all three are still written and reported.
        worker->Stop();
        QCOMPARE(RunToEnd(worker.get()), (QList<int>{33, 66, 100}));
        QCOMPARE(DataRows(ReadAll(Path("stopped-rows.xls"))), 3);
    }

    void endOfAllRecords_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pushed");
        QTest::addColumn<int>("end");  // 0 none, 1 EndOfRecords(true), 2 EndOfRecords(false)
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("declared");
        QTest::addColumn<bool>("reportsHundred");
        // The declared count is the total plus two, for the title and header rows: 10 + 2 = 12,
        // although just three records came.
        QTest::newRow("list ends early") << 10 << 3 << 1 << 3 << 12 << true;
        QTest::newRow("error after three") << 10 << 3 << 2 << 0 << 12 << false;
        // Five records are queued but the export ends at its total of two, without any call to
        // EndOfRecords.
        QTest::newRow("ends at the total") << 2 << 5 << 0 << 2 << 4 << true;
        QTest::newRow("end before any record") << 4 << 0 << 1 << 0 << 6 << true;
    }
    void endOfAllRecords() {
        QFETCH(int, total);
        QFETCH(int, pushed);
        QFETCH(int, end);
        QFETCH(int, written);
        QFETCH(int, declared);
        QFETCH(bool, reportsHundred);
        const QString path = Path("end.xls");
        QFile::remove(path);
        auto worker = PayWorker(path, total);
        // Everything is queued before the worker starts, so what it finds is the same on every
        // run.
        for (int i = 0; i < pushed; ++i) {
            const _GET_CLUBUSER_PAY_LOG_RESPONSE r = Payment(i);
            worker->PushRecord(&r);
        }
        // 1 becomes EndOfRecords(true) and 2 becomes EndOfRecords(false). With 0 there is no call,
        // and reaching the total has to end the run.
        if (end)
            worker->EndOfRecords(end == 1);
        const QList<int> steps = RunToEnd(worker.get());
        const QByteArray file = ReadAll(path);
        QVERIFY(file.endsWith("</Workbook>\n"));
        // An error drops what is still queued, as a cancel does.
        QCOMPARE(DataRows(file), written);
        QCOMPARE(DeclaredRows(file), declared);
        QCOMPARE(steps.contains(100), reportsHundred);
    }

    // One record of three arrives, so the worker is left waiting for more. Nothing signals it when
    // the flag changes, so it has to look at the flag again by itself; a wait without a time limit
    // would hang here.
    void aStopFlagSetWithoutWakingIsSeen() {
        auto worker = PayWorker(Path("flag.xls"), 3);
        worker->start();
        const _GET_CLUBUSER_PAY_LOG_RESPONSE r = Payment(0);
        worker->PushRecord(&r);
        worker->m_bStop = true;  // as a page that times out sets it
        QVERIFY(worker->wait(10000));
        // Whether the one record was written before the flag was seen depends on timing, so just
        // the end of the document is checked.
        QVERIFY(ReadAll(Path("flag.xls")).endsWith("</Workbook>\n"));
    }

    void aFileThatCannotBeWrittenIsReported() {
        // The folder does not exist, so the file cannot be created.
        const QString path = Path("no-such-folder/out.xls");
        auto worker = RowsWorker(path, "t", {"n"}, {{"a"}});
        QSignalSpy failed(worker.get(), &ExportFileThread::ExportFailedSignal);
        const QList<int> steps = RunToEnd(worker.get());
        // Earlier steps are allowed; 100 is not, because it tells the dialog that the file is
        // complete.
        QVERIFY(!steps.contains(100));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), path);
        QVERIFY(!QFile::exists(path));
    }

    // The declared count is the larger of expected and added, plus two for title and header: 1
    // expected and 3 added give 3 + 2 = 5. A negative expectation counts as zero, so -4 with no
    // rows gives 2.
    void declaredRowsCoverTheRowsWritten_data() {
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("declared");
        QTest::newRow("as expected") << 3 << 3 << 5;
        QTest::newRow("fewer came") << 10 << 2 << 12;
        QTest::newRow("more came") << 1 << 3 << 5;
        QTest::newRow("negative expectation") << -4 << 0 << 2;
    }
    void declaredRowsCoverTheRowsWritten() {
        QFETCH(int, expected);
        QFETCH(int, added);
        QFETCH(int, declared);
        // Uses the document directly, without a worker, since a worker stops at its total and
        // could not add more rows than expected.
        SpreadsheetDocument document("s", "t", {"a"}, expected, GoldenCreated());
        for (int i = 0; i < added; ++i)
            document.AddRow({"x"});
        QCOMPARE(DeclaredRows(document.ToUtf8()), declared);
    }

    void textRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("attribute");
        // Double quotes are escaped in the attribute form alone, where they would end the value;
        // the other characters are treated alike in both forms.
        QTest::newRow("markup") << "a&b<c>\"d\"" << "a&amp;b&lt;c&gt;\"d\"" << "a&amp;b&lt;c&gt;&quot;d&quot;";
        QTest::newRow("controls dropped, tab and newline kept")
            << QStringLiteral("a\x01\x08\tb\nc\rd\x1f") << "a\tb\nc\rd" << "a\tb\nc\rd";
        // A high half followed by "x" and a low half with nothing before it are each incomplete,
        // so both go and the "x" stays.
        QTest::newRow("unpaired surrogates dropped")
            << (QString(QChar(0xD800)) + "x" + QChar(0xDC00)) << "x" << "x";
        QTest::newRow("non-characters dropped") << (QString("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b") << "ab" << "ab";
        QTest::newRow("pair kept") << Utf8("😀") << Utf8("😀") << Utf8("😀");
    }
    void textRules() {
        QFETCH(QString, text);
        QFETCH(QString, content);
        QFETCH(QString, attribute);
        QCOMPARE(SpreadsheetDocument::Escape(text), content);
        // The second argument selects the attribute form.
        QCOMPARE(SpreadsheetDocument::Escape(text, true), attribute);
    }

    void sheetNames_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // Seven forbidden characters separate the eight letters; they are removed, not replaced.
        QTest::newRow("forbidden characters") << "a:b\\c/d?e*f[g]h" << "abcdefgh";
        QTest::newRow("cut to 31") << QString(40, QLatin1Char('x')) << QString(31, QLatin1Char('x'));
        // The emoji takes two QChars, at positions 31 and 32. A plain cut at 31 would keep half of
        // it, so the name ends after the 30 x.
        QTest::newRow("pair at the cut stays whole")
            << (QString(30, QLatin1Char('x')) + Utf8("😀") + "y") << QString(30, QLatin1Char('x'));
        // A title made up of forbidden characters would leave an empty name, so a fixed one takes
        // its place.
        QTest::newRow("nothing left") << ":/?*" << "Sheet1";
        QTest::newRow("control characters") << QStringLiteral("\x02t") << "t";
    }
    void sheetNames() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(SpreadsheetDocument::SheetName(title), name);
    }
};

QTEST_MAIN(SpreadsheetTest)
#include "SpreadsheetTest.moc"
