// The export dialog as an operator and a list page use it: choosing columns, the file, progress and
// the completion prompt, cancelling, the all-records conversation with the page, failures, and a
// dialog that goes away while its worker still runs (built with AddressSanitizer).
#include "ExportPayLogThread.h"
#include "ExportTestSupport.h"
#include "QExportDialog.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// A list page that exports all its records: the dialog asks it with QueryCount(true).
class FakeRecordPage : public QWidget {
    Q_OBJECT
public:
    int requests = 0;
    bool forExport = false;

public slots:
    // Only notes the request. The tests then play the page's replies themselves through
    // SetTotalCount, PushRecord and EndOfRecords, and so decide their order and timing.
    void QueryCount(bool exporting) {
        ++requests;
        forExport = exporting;
    }
};

// The number goes into the user ID, so a written row can be traced to its record: Payment(3) gives
// "U3".
_GET_CLUBUSER_PAY_LOG_RESPONSE Payment(int i) {
    _GET_CLUBUSER_PAY_LOG_RESPONSE r;
    std::memset(&r, 0, sizeof r);
    qstrncpy(r.szUserId, (QByteArray("U") + QByteArray::number(i)).constData(), sizeof r.szUserId);
    r.nAmount = i;
    return r;
}

// The digit in each name equals the column number, so names, numbers and the cells from Rows can
// be checked against each other.
const QMap<int, QString> kColumns{{0, "c0"}, {1, "c1"}, {2, "c2"}, {3, "c3"}};

// Each cell names its own place: the last one of Rows(3, 4) is "r2c3", so a swapped row or column
// shows up in the comparison.
QStringList* Rows(int count, int columns) {
    auto* rows = new QStringList[static_cast<size_t>(count)];
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < columns; ++c)
            rows[r] << QStringLiteral("r%1c%2").arg(r).arg(c);
    return rows;
}

QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Reads the number stored with the item rather than its text, which shows that the number moves
// along when an item changes lists.
QList<int> Numbers(const QListWidget* list) {
    QList<int> numbers;
    for (int i = 0; i < list->count(); ++i)
        numbers << list->item(i)->data(QExportDialog::kColumnNumberRole).toInt();
    return numbers;
}

// Cells of the data rows of a written file, row by row.
QList<QStringList> DataCells(const QByteArray& file) {
    QList<QStringList> rows;
    for (const QByteArray& line : file.split('\n')) {
        // Compares the whole line: the title row carries a height as well and so does not match.
        // Header cells come before the first match and are kept out by the isEmpty test.
        if (line == "   <Row ss:AutoFitHeight=\"0\">") {
            rows << QStringList();
        } else if (line.startsWith("    <Cell ss:StyleID=\"s91\">") && !rows.isEmpty()) {
            // The 9 skips the marker itself, six letters, two quotes and the closing bracket. The
            // text is returned as it stands in the file, still escaped.
            const int start = static_cast<int>(line.indexOf("\"String\">")) + 9;
            rows.last() << QString::fromUtf8(line.mid(start, line.indexOf("</Data>") - start));
        }
    }
    return rows;  // the header row shares its line with the title row's end and is not among them
}

// The workbook's end tag is the last text of the document, so a file cut short does not pass.
bool Complete(const QString& path) {
    return ReadAll(path).endsWith("</Workbook>\n");
}

}  // namespace

// Replaces the file chooser and the file opener once for all tests and steers them through the
// members below: a test sets m_nextFile before it clicks Export and afterwards reads what the
// hooks noted.
class ExportDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_nextFile;  // what the file chooser answers; null: cancelled
    int m_chooserCalls = 0;
    QString m_chooserStart;
    QString m_chooserFilter;
    QStringList m_opened;
    // Taken at the moment the opener is called, because a check made later would also pass for a
    // file that was finished only after the prompt.
    bool m_openedComplete = false;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Every worker the dialog made has ended and deleted itself.
    static bool WorkersGone(const QList<QPointer<ExportFileThread>>& workers) {
        // Waiting this way keeps the event loop running, which deferred deletions need. A QPointer
        // becomes null when its object is destroyed, so the test asks for deletion and not just
        // for the end of run().
        return QTest::qWaitFor([&] {
            for (const auto& w : workers)
                if (w)
                    return false;
            return true;
        }, 20000);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Takes the creation time from GoldenCreated instead of the current time, so the files do
        // not depend on when the test runs.
        ExportFileThread::SetClockForTesting(&GoldenCreated);
        QExportDialog::SetSaveFileChooserForTesting(
            [this](QWidget*, const QString&, const QString& start, const QString& filter) {
                ++m_chooserCalls;
                m_chooserStart = start;
                m_chooserFilter = filter;
                return m_nextFile;
            });
        QExportDialog::SetFileOpenerForTesting([this](const QString& path) {
            m_opened << path;
            m_openedComplete = Complete(path);
        });
    }
    // Runs before each test function. The cleared path makes the chooser answer as if cancelled
    // until a test sets one.
    void init() {
        m_nextFile.clear();
        m_chooserCalls = 0;
        m_opened.clear();
        m_openedComplete = false;
    }

    void columnsMoveBetweenTheLists() {
        QExportDialog dialog(nullptr, 0);
        dialog.SetExportData(Utf8("导出记录"), {{3, "c3"}, {0, "c0"}, {2, "c2"}, {1, "c1"}}, nullptr, 0);
        QCOMPARE(Texts(dialog.m_pListLeft), (QStringList{"c0", "c1", "c2", "c3"}));
        QCOMPARE(Numbers(dialog.m_pListLeft), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(dialog.m_pLabelTitle->text(), Utf8("导出记录"));

        // Item 1 is c1, taken from the middle so that its return to the end of the list can be
        // told from a return to its old place.
        dialog.m_pListLeft->item(1)->setSelected(true);
        dialog.m_pBtnAddSel->click();
        QCOMPARE(Texts(dialog.m_pListRight), QStringList{"c1"});
        dialog.m_pListRight->item(0)->setSelected(true);
        dialog.m_pBtnRemoveSel->click();
        // Back at the bottom, not at its old place.
        QCOMPARE(Texts(dialog.m_pListLeft), (QStringList{"c0", "c2", "c3", "c1"}));
        QCOMPARE(Numbers(dialog.m_pListLeft), (QList<int>{0, 2, 3, 1}));

        // Moving all columns keeps the order of the left list as it stands, 0, 2, 3, 1, and does
        // not sort it by number.
        dialog.m_pBtnAddAll->click();
        QCOMPARE(dialog.m_pListLeft->count(), 0);
        QCOMPARE(Numbers(dialog.m_pListRight), (QList<int>{0, 2, 3, 1}));
        dialog.m_pBtnRemoveAll->click();
        QCOMPARE(dialog.m_pListRight->count(), 0);

        // Opening it again brings every column back in ascending number.
        dialog.m_pBtnAddAll->click();
        dialog.SetExportData("t", kColumns, nullptr, 0);
        QCOMPARE(Texts(dialog.m_pListLeft), (QStringList{"c0", "c1", "c2", "c3"}));
        QCOMPARE(dialog.m_pListRight->count(), 0);
    }

    void nothingWithoutColumnsOrFile() {
        QExportDialog dialog(nullptr, 0);
        dialog.SetExportData("t", kColumns, Rows(2, 4), 2);
        // No column has been chosen yet, so the click must end before the chooser is asked.
        dialog.m_pBtnExport->click();
        QCOMPARE(m_chooserCalls, 0);
        QVERIFY(dialog.m_pBtnExport->isEnabled());

        dialog.m_pBtnAddAll->click();
        m_nextFile = QString();  // chooser cancelled
        dialog.m_pBtnExport->click();
        QCOMPARE(m_chooserCalls, 1);
        // The suggested file name comes from the title "t" given to SetExportData.
        QCOMPARE(m_chooserStart, QStringLiteral("./t.xls"));
        QCOMPARE(m_chooserFilter, QStringLiteral("Excel Files (*.xls)"));
        QVERIFY(dialog.m_pBtnExport->isEnabled());
        QVERIFY(dialog.m_pBtnCancelExport->isEnabled());
        QCOMPARE(dialog.m_pProcessBar->value(), 0);
        QVERIFY(dialog.m_strFilePath.isNull());
        // A cancelled chooser must leave no worker behind, or the next click would meet an export
        // that nobody started.
        QVERIFY(!dialog.m_pExportThread[0]);
    }

    void currentPageTwiceWithOtherColumns() {
        BoxAnswerer operatorAnswers(false);
        QExportDialog dialog(nullptr, 0);
        // These rows serve both exports, as SetExportData is not called again; the first export
        // must leave them usable for the second.
        dialog.SetExportData("t", kColumns, Rows(3, 4), 3);
        dialog.m_pListLeft->item(3)->setSelected(true);
        dialog.m_pBtnAddSel->click();
        // Choosing c3 before c0 shows that the file follows the order of the right list and not
        // the column numbers.
        dialog.m_pListLeft->item(0)->setSelected(true);
        dialog.m_pBtnAddSel->click();
        m_nextFile = Path("first.xls");
        dialog.m_pBtnExport->click();
        // The worker reports back through the event loop, which this macro keeps running until the
        // button is enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.m_pBtnExport->isEnabled(), 20000);
        QCOMPARE(DataCells(ReadAll(m_nextFile)),
                 (QList<QStringList>{{"r0c3", "r0c0"}, {"r1c3", "r1c0"}, {"r2c3", "r2c0"}}));

        dialog.m_pBtnRemoveAll->click();
        dialog.m_pListLeft->item(0)->setSelected(true);  // c1 after the re-sort-free return
        const QString chosen = dialog.m_pListLeft->item(0)->text();
        dialog.m_pBtnAddSel->click();
        m_nextFile = Path("second.xls");
        dialog.m_pBtnExport->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.m_pBtnExport->isEnabled(), 20000);
        // Turns the chosen name into the number used in the cells, so "c1" gives "1" and the first
        // expected cell is "r0c1".
        const QString c = chosen.mid(1);
        QCOMPARE(DataCells(ReadAll(m_nextFile)),
                 (QList<QStringList>{{"r0c" + c}, {"r1c" + c}, {"r2c" + c}}));
        QCOMPARE(operatorAnswers.messages.size(), 2);
    }

    void progressThenPromptThenOpen() {
        BoxAnswerer operatorAnswers(true);
        QExportDialog dialog(nullptr, 0);
        dialog.SetExportData("t", kColumns, Rows(3, 4), 3);
        dialog.m_pBtnAddAll->click();
        // Attached after SetExportData, so it records only the changes that the export makes.
        QSignalSpy progress(dialog.m_pProcessBar, &QProgressBar::valueChanged);
        m_nextFile = Path("progress.xls");
        dialog.m_pBtnExport->click();
        // Checked right after the click, before the event loop runs again, so both buttons must be
        // disabled within the click itself.
        QVERIFY(!dialog.m_pBtnExport->isEnabled());
        QVERIFY(!dialog.m_pBtnCancelExport->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(m_opened, QStringList{m_nextFile}, 20000);
        QVERIFY(m_openedComplete);  // the prompt came after the file was closed
        QList<int> values;
        for (const auto& args : progress)
            values << args.at(0).toInt();
        // Three rows give 100, 200 and 300 divided by 3 with the fraction dropped. The bar signals
        // only a changed value, so a repeated one would not appear here.
        QCOMPARE(values, (QList<int>{33, 66, 100}));
        QCOMPARE(operatorAnswers.messages, QStringList{Utf8("数据已经导出完毕, 是否现在打开导出文件?")});
        QVERIFY(dialog.m_pBtnExport->isEnabled());
        QVERIFY(!dialog.m_pBtnCancelExport->isEnabled());
        QVERIFY(!dialog.m_pExportThread[0]);
    }

    void cancelDoesNotShortenACurrentPageExport() {
        BoxAnswerer operatorAnswers(false);
        QExportDialog dialog(nullptr, 0);
        dialog.SetExportData("t", kColumns, Rows(5000, 4), 5000);
        dialog.m_pBtnAddAll->click();
        m_nextFile = Path("cancel-rows.xls");
        dialog.m_pBtnExport->click();
        // Calls the slot directly because the Cancel button is disabled during a current-page
        // export and a click on it would do nothing.
        dialog.OnCancelExportSlot();
        QVERIFY(dialog.m_pBtnExport->isEnabled());
        // Waits for the prompt and not for the Export button, which the cancel has already enabled
        // while the worker may still be writing.
        QTRY_COMPARE_WITH_TIMEOUT(operatorAnswers.messages.size(), 1, 20000);
        QCOMPARE(DataCells(ReadAll(m_nextFile)).size(), 5000);
        QCOMPARE(dialog.m_pProcessBar->value(), 100);
        QVERIFY(m_opened.isEmpty());  // the operator declined
    }

    void allRecordsFromThePage() {
        BoxAnswerer operatorAnswers(true);
        FakeRecordPage page;
        // The page owns the dialog and deletes it at the end of the test. The 5 is also the index
        // under which the dialog keeps the worker of this export.
        auto* dialog = new QExportDialog(&page, 5);
        dialog->SetExportData(Utf8("导出记录"), kColumns, nullptr, 0);
        dialog->m_pBtnAddAll->click();
        m_nextFile = Path("all.xls");
        dialog->m_pBtnExport->click();
        // The click only sends the request to the page; the total and the records have to follow
        // from the test.
        QCOMPARE(page.requests, 1);
        QVERIFY(page.forExport);
        QVERIFY(!dialog->m_pBtnExport->isEnabled());
        QVERIFY(!dialog->m_pBtnCancelExport->isEnabled());
        dialog->SetTotalCount(4);
        for (int i = 0; i < 4; ++i)
            dialog->PushRecord(Payment(i));
        QTRY_COMPARE_WITH_TIMEOUT(m_opened, QStringList{m_nextFile}, 20000);
        QCOMPARE(DataCells(ReadAll(m_nextFile)).size(), 4);
        // The fourth record has to land in the fourth row, which shows that the order of pushing
        // is kept.
        QCOMPARE(DataCells(ReadAll(m_nextFile)).at(3).at(0), QStringLiteral("U3"));
    }

    // Each case stops after 3 of 10 records. Only the regular end of the list may offer to open
    // the file; a cancel or an error must end without a prompt.
    void allRecordsEndings_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pushed");
        QTest::addColumn<int>("ending");  // 0 cancel, 1 list end, 2 error or time-out
        QTest::addColumn<bool>("prompt");
        QTest::newRow("cancel") << 10 << 3 << 0 << false;
        QTest::newRow("list ends before the total") << 10 << 3 << 1 << true;
        QTest::newRow("time-out") << 10 << 3 << 2 << false;
    }
    void allRecordsEndings() {
        QFETCH(int, total);
        QFETCH(int, pushed);
        QFETCH(int, ending);
        QFETCH(bool, prompt);
        BoxAnswerer operatorAnswers(false);
        FakeRecordPage page;
        QExportDialog dialog(&page, 5);
        dialog.SetExportData("t", kColumns, nullptr, 0);
        dialog.m_pBtnAddAll->click();
        m_nextFile = Path(QStringLiteral("ending-%1.xls").arg(ending));
        dialog.m_pBtnExport->click();
        dialog.SetTotalCount(total);
        // Kept before the export ends, because the dialog drops its own pointer at the end and the
        // test still has to follow the worker until it is deleted.
        const QPointer<ExportFileThread> worker = dialog.m_pExportThread[5];
        QVERIFY(worker);
        for (int i = 0; i < pushed; ++i)
            dialog.PushRecord(Payment(i));
        // With 3 of 10 records the bar has to reach 30. Waiting for that lets progress cover the
        // pushed records before the ending arrives.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pProcessBar->value(), 100 * pushed / total, 20000);
        QVERIFY(dialog.m_pBtnCancelExport->isEnabled());
        // Ending 1 passes true to EndOfRecords for a regular end, ending 2 passes false for an
        // error or a time-out.
        if (ending == 0)
            dialog.m_pBtnCancelExport->click();
        else
            dialog.EndOfRecords(ending == 1);
        QVERIFY(WorkersGone({worker}));
        // Delivers what is still queued, so that a late or second prompt would be counted below.
        QCoreApplication::processEvents();
        // Whatever the ending, the records pushed before it have to be in the file.
        QCOMPARE(DataCells(ReadAll(m_nextFile)).size(), pushed);
        QCOMPARE(operatorAnswers.messages.size(), prompt ? 1 : 0);
        QVERIFY(dialog.m_pBtnExport->isEnabled());
        QVERIFY(!dialog.m_pExportThread[5]);
    }

    void aTotalOfZeroEndsTheExport() {
        BoxAnswerer operatorAnswers(true);
        FakeRecordPage page;
        QExportDialog dialog(&page, 5);
        dialog.SetExportData("t", kColumns, nullptr, 0);
        dialog.m_pBtnAddAll->click();
        m_nextFile = Path("zero.xls");
        dialog.m_pBtnExport->click();
        dialog.SetTotalCount(0);
        // Compared without waiting, so the message must appear inside SetTotalCount itself. The
        // export then ends without a file on disk.
        QCOMPARE(operatorAnswers.messages, QStringList{Utf8("无记录导出.")});
        QVERIFY(dialog.m_pBtnExport->isEnabled());
        QVERIFY(dialog.m_pBtnCancelExport->isEnabled());
        QVERIFY(!dialog.m_pExportThread[5]);
        QVERIFY(!QFile::exists(m_nextFile));
    }

    void aFileThatCannotBeWrittenIsNotOffered() {
        BoxAnswerer operatorAnswers(true);
        QExportDialog dialog(nullptr, 0);
        dialog.SetExportData("t", kColumns, Rows(3, 4), 3);
        dialog.m_pBtnAddAll->click();
        // The folder does not exist, so the file cannot be created. The answerer would agree to
        // open it, which makes the empty m_opened below meaningful.
        m_nextFile = Path("missing-folder/out.xls");
        dialog.m_pBtnExport->click();
        QTRY_COMPARE_WITH_TIMEOUT(operatorAnswers.messages.size(), 1, 20000);
        QVERIFY(operatorAnswers.messages.first().contains(m_nextFile));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(dialog.m_pBtnExport->isEnabled());
        QCOMPARE(dialog.m_pProcessBar->value(), 0);
    }

    void thePasswordStaysOnThePage() {
        BoxAnswerer operatorAnswers(false);
        QExportDialog dialog(nullptr, 2);
        QMap<int, QString> columns{{4, Utf8("设备ID")}, {12, Utf8("设备密码")}};
        auto* rows = new QStringList[1];
        rows[0] = QStringList();
        // The row has cells for columns 0 to 12, since a column number is used as the index into
        // it. Column 12 must come out as an empty cell and not vanish, or the cells would no
        // longer match the headings.
        for (int c = 0; c < 13; ++c)
            rows[0] << (c == 12 ? "secret" : QStringLiteral("v%1").arg(c));
        dialog.SetExportData("t", columns, rows, 1);
        dialog.m_pBtnAddAll->click();
        m_nextFile = Path("password.xls");
        dialog.m_pBtnExport->click();
        QTRY_COMPARE_WITH_TIMEOUT(operatorAnswers.messages.size(), 1, 20000);
        QCOMPARE(DataCells(ReadAll(m_nextFile)), (QList<QStringList>{{"v4", ""}}));
    }

    void recordsOfAnotherKindAreDropped() {
        BoxAnswerer operatorAnswers(false);
        FakeRecordPage page;
        QExportDialog dialog(&page, 5);
        dialog.SetExportData("t", kColumns, nullptr, 0);
        _ADDNEWACCOUNTINFO account;
        std::memset(&account, 0, sizeof account);
        // Tried once before an export and once during one of another record type; neither push may
        // leave a row, so only the payment is counted.
        dialog.PushRecord(account);  // no export yet
        dialog.m_pBtnAddAll->click();
        m_nextFile = Path("kinds.xls");
        dialog.m_pBtnExport->click();
        dialog.PushRecord(account);
        dialog.PushRecord(Payment(1));
        // Taken before EndOfRecords, after which the worker may be gone. No total was given here,
        // so the end of the list alone has to finish the export.
        QPointer<ExportFileThread> worker = dialog.m_pExportThread[5];
        dialog.EndOfRecords(true);
        QVERIFY(WorkersGone({worker}));
        QCOMPARE(DataCells(ReadAll(m_nextFile)).size(), 1);
    }

    void escapeClosesAndOtherKeysDoNothing() {
        QExportDialog dialog(nullptr, 0);
        dialog.SetExportData("t", kColumns, Rows(1, 4), 1);
        dialog.m_pBtnAddAll->click();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.m_pBtnExport->setFocus();
        // All columns are chosen, so an export started by either key would reach the chooser; zero
        // calls show that both keys did nothing.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Enter);
        QCOMPARE(m_chooserCalls, 0);
        QVERIFY(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    void destroyedWhileItsWorkersRun() {
        FakeRecordPage page;
        // An all-records worker waiting for records, and a current-page worker with many rows.
        auto* waiting = new QExportDialog(&page, 5);
        waiting->SetExportData("t", kColumns, nullptr, 0);
        waiting->m_pBtnAddAll->click();
        m_nextFile = Path("waiting.xls");
        waiting->m_pBtnExport->click();
        // One record against a total of 1000 leaves the worker waiting for the rest when its
        // dialog is deleted.
        waiting->SetTotalCount(1000);
        waiting->PushRecord(Payment(1));
        QPointer<ExportFileThread> first = waiting->m_pExportThread[5];
        // Without this wait the deletion could come before the thread has started, and the case of
        // a waiting worker would not be tested.
        QTRY_VERIFY_WITH_TIMEOUT(first && first->isRunning(), 20000);

        auto* busy = new QExportDialog(nullptr, 0);
        busy->SetExportData("t", kColumns, Rows(30000, 4), 30000);
        // The 30000 rows give this worker enough to do that it is likely still writing when its
        // dialog is deleted.
        busy->m_pBtnAddAll->click();
        m_nextFile = Path("busy.xls");
        busy->m_pBtnExport->click();
        QPointer<ExportFileThread> second = busy->m_pExportThread[0];
        QVERIFY(second);

        // No event loop runs between the deletions and the checks, so each destructor must itself
        // end its worker and see it destroyed before it returns.
        delete waiting;
        delete busy;
        QVERIFY(!first);
        QVERIFY(!second);
        // Their queued progress never reaches the dead dialogs.
        QCoreApplication::processEvents();
        // A worker that is stopped early still has to write the closing text, so even the file
        // with one of its 1000 records is a whole document.
        QVERIFY(Complete(Path("waiting.xls")));
        QVERIFY(Complete(Path("busy.xls")));
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(ExportDialogTest)
#include "ExportDialogTest.moc"
