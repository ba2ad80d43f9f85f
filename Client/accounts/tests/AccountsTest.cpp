// The account pages against the real Ostrel over the simulated platform: the record layouts, the
// paged list and its export, the type buttons, the account form's checks, add, modify, time-out
// and own-password restart, the type change and WeChat unbinding, the rights editor and the
// deletion of selected accounts.
#include <QAbstractItemModelTester>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QtTest>

#include <memory>

#include "AccountActions.h"
#include "AccountWorld.h"
#include "ClientClock.h"
#include "JurisdictionFlags.h"
#include "MySortFilterProxyModel.h"
#include "ExportFileThread.h"
#include "ExportTestSupport.h"
#include "FetchDevListCacheThread.h"
#include "LibreOfficeReader.h"
#include "QExportDialog.h"
#include "QGetUserListSendBuffer.h"
#include "QNoteMsgWidget.h"
#include "QPermissionWidget.h"
#include "QTreeViewModel.h"
#include "QUserMngWidget.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "SetAccountInfoWidget.h"
#include "TestAccountHost.h"
#include "TreeItem.h"
#include "TreeItemRole.h"
#include "Ui_QPermissionWidget.h"
#include "Ui_QUserMngWidget.h"
#include "Ui_SetAccountInfoWidget.h"
#include "core/tests/PlatformWaits.h"

using namespace account_world;
using platform_waits::AnswersDelivered;
using platform_waits::kTimeoutMs;

namespace {

// The form and the rights editor show their messages as rich text, and the tests compare the whole
// label, markup included. An expected failure therefore has to be wrapped exactly like this, while
// plain or blue texts are spelled out where they are expected.
QString Red(const QString& text) { return "<font color='#ff0000' size='+1'>" + text + "</font>"; }
QString U(const char* text) { return QString::fromUtf8(text); }

// The export dialog's file chooser answers with this path; the written file is never opened.
QString g_exportPath;

}  // namespace

// The simulated platform, its accounts and the login session outlive a single test, whereas the
// host and the pages are built anew. A test may thus change accounts, passwords or the logged-in
// operator freely, as long as cleanup() can load the five-maintainer world again and log admin
// back in before the next one starts.
class AccountsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAccountHost> host;
    // Milliseconds the client's clock reports once UseFakeClock() has run. The tick source reads
    // this member at every call, so a test moves time forward just by adding to it; without
    // UseFakeClock() the value has no effect.
    uint32_t m_tick = 0;

    // Counts the top-level rows of the model behind the visible list, which is one page of
    // accounts at most, not the total the platform reports.
    static int Rows(QUserMngWidget* page) { return page->VisibleList()->model()->rowCount(); }
    static QString Cell(QUserMngWidget* page, int row, int column) {
        return page->VisibleList()->model()->index(row, column).data().toString();
    }
    // The search button shows whether the page itself is waiting, and the request table is shared
    // by the whole process. A pending request of the account form or the rights editor therefore
    // also keeps this false.
    static bool Idle(QUserMngWidget* page) {
        return page->ui->m_pBtnSearch->isEnabled() && RequestTable::Instance().Count() == 0;
    }
    // The list's queries are answered and its fetch threads have handed over every row.
    static bool Filled(QUserMngWidget* page) {
        // An answered query is not enough, because rows travel through a fetch thread afterwards.
        // The send buffers and threads are children of the page, so their disappearance from the
        // child list is taken as the end of the handover; counting rows earlier could see a
        // half-filled page.
        return Idle(page) && page->findChildren<QGetUserListSendBuffer*>().isEmpty() &&
               page->findChildren<FetchDevListCacheThread*>().isEmpty();
    }
    // Fills the page with the accounts of a type and waits until the rows are in.
    static void Fill(QUserMngWidget* page, int type, int expectedRows) {
        // The button ids of the group are the user type numbers, so a click both selects the type
        // and starts its query. The QTest macros return from this helper alone: after a failure
        // here the calling test still runs on, with the failure already recorded.
        page->UserTypeGroup()->button(type)->click();
        QTRY_VERIFY_WITH_TIMEOUT(Filled(page), kTimeoutMs);
        QCOMPARE(Rows(page), expectedRows);
    }
    // Column 1 holds the account id and the index returned is that of column 0. An id that is not
    // on the current page gives an invalid index. The result is an ordinary model index, so it
    // must be looked up again after a search, an insertion or a removal.
    static QModelIndex RowOf(QUserMngWidget* page, const QString& id) {
        QAbstractItemModel* m = page->VisibleList()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 1).data().toString() == id)
                return m->index(r, 0);
        return QModelIndex();
    }
    // Freezes time at 100000 ms, so a request can expire solely when the test moves m_tick,
    // however slow the machine is. The source captures this object; init() and cleanup() replace
    // it with an empty function, which keeps the frozen clock out of other tests.
    void UseFakeClock() {
        m_tick = 100000;
        ClientClock::SetTickSourceForTesting([this] { return m_tick; });
    }

private slots:
    void initTestCase() {
        // The chooser reads g_exportPath when it is called, not now, so a test sets the path
        // before it clicks the export button. Without this hook the export would stop at a file
        // dialog that nobody answers.
        QExportDialog::SetSaveFileChooserForTesting(
            [](QWidget*, const QString&, const QString&, const QString&) { return g_exportPath; });
        QExportDialog::SetFileOpenerForTesting([](const QString&) {});
        InitRequestTable();
        // The world has to be loaded before the login, as the admin account and its password come
        // from it. Five maintainers is the number the tests with Fill(&page, 8, 5) rely on.
        QVERIFY(Load(5));
        QCOMPARE(OSTREL_Init(), 1);
        QCOMPARE(Login("admin", "adminpw"), 0);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    void init() {
        // The login done at the end of the previous test has left entries in the platform's call
        // log. Clearing it here lets a test compare call counts with absolute numbers.
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
        ClientClock::SetTickSourceForTesting({});
        host = std::make_unique<TestAccountHost>();
    }
    void cleanup() {
        // Answers still under way are delivered first, while the editor and the host they may
        // refer to exist. Then the editor goes before the host. The world is reloaded before the
        // login because a test may have changed admin's password, as ownPasswordChangeRestarts
        // does, and the old one must be valid again.
        QVERIFY(AnswersDelivered());
        delete AccountActions::AccountEditor();
        ClientClock::SetTickSourceForTesting({});
        host.reset();
        QVERIFY(Load(5));
        QCOMPARE(Login("admin", "adminpw"), 0);
    }

    // --- records ----------------------------------------------------------------------------------

    void recordLayout() {
        // These records are exchanged as raw bytes, so a moved field would be read wrongly without
        // any compile error. The gaps come from alignment: createdRangeOn at 332 is followed by
        // createdFrom at 336, but expiryRangeOn at 352 by expiryFrom at 360, since the time fields
        // sit on multiples of 8. The last one, 368 + 8, gives the size of 376.
        const std::pair<size_t, size_t> offsets[] = {
            {offsetof(_GET_ACCOUNT_INFO_REQUEST, countOnly), 0},   {offsetof(_GET_ACCOUNT_INFO_REQUEST, userType), 1},
            {offsetof(_GET_ACCOUNT_INFO_REQUEST, accountId), 2},   {offsetof(_GET_ACCOUNT_INFO_REQUEST, accountName), 130},
            {offsetof(_GET_ACCOUNT_INFO_REQUEST, firstRow), 324},  {offsetof(_GET_ACCOUNT_INFO_REQUEST, rowCount), 328},
            {offsetof(_GET_ACCOUNT_INFO_REQUEST, createdRangeOn), 332},
            {offsetof(_GET_ACCOUNT_INFO_REQUEST, createdFrom), 336},
            {offsetof(_GET_ACCOUNT_INFO_REQUEST, createdTo), 344},
            {offsetof(_GET_ACCOUNT_INFO_REQUEST, expiryRangeOn), 352},
            {offsetof(_GET_ACCOUNT_INFO_REQUEST, expiryFrom), 360}, {offsetof(_GET_ACCOUNT_INFO_REQUEST, expiryTo), 368},
            {sizeof(_GET_ACCOUNT_INFO_REQUEST), 376},               {sizeof(_ADDNEWACCOUNTINFO), 3744},
            {offsetof(_ADDNEWACCOUNTINFO, weChatBound), 3195},      {offsetof(_ADDNEWACCOUNTINFO, smsCount), 3204}};
        for (const auto& o : offsets)
            QCOMPARE(o.first, o.second);
    }

    // Texts go into fixed fields cut at a character boundary, the terminating zero always kept.
    void writeTextCuts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("field");
        // The width is the whole field, terminating zero included, so 8 bytes hold at most 7 bytes
        // of text. The expected arrays are given with an explicit length because a byte array
        // built from the bare literal would end at its first zero.
        QTest::newRow("fits") << "abc" << 8 << QByteArray("abc\0\0\0\0\0", 8);
        QTest::newRow("exactly one short") << "abcdefg" << 8 << QByteArray("abcdefg\0", 8);
        QTest::newRow("cut ascii") << "abcdefgh" << 8 << QByteArray("abcdefg\0", 8);
        // 设 is three bytes: two of them would fit before the zero, so none of them goes in.
        QTest::newRow("cut before a character") << U("ab设") << 5 << QByteArray("ab\0\0\0", 5);
        // Two ASCII bytes, three bytes of the character and the zero make exactly 6, the smallest
        // width that keeps the character. One byte less, as in the row before, drops it
        // completely.
        QTest::newRow("whole character") << U("ab设") << 6 << QByteArray("ab\xE8\xAE\xBE\0", 6);
        // The emoji takes two QChars and four UTF-8 bytes: 1 + 4 + 1 = 6 bytes would be needed and
        // 5 are there. A cut made by QChar could leave half a surrogate pair, so the test expects
        // the plain "a".
        QTest::newRow("four bytes") << U("a😀") << 5 << QByteArray("a\0\0\0\0", 5);
        QTest::newRow("one byte field") << "x" << 1 << QByteArray("\0", 1);
    }
    void writeTextCuts() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QByteArray, field);
        // The buffer starts with a non-zero pattern, so the comparison also proves that the rest
        // of the field is zeroed and not just the byte after the text.
        QByteArray written(width, '\xAA');
        record::WriteText(written.data(), static_cast<size_t>(width), text);
        QCOMPARE(written, field);
    }

    // --- the paged list ---------------------------------------------------------------------------

    void paging_data() {
        QTest::addColumn<int>("accounts");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("queries");  // count query and list queries
        // With no accounts the count query answers 0 and no list query follows, hence one call
        // instead of two. A page holds 32 rows, so 32 accounts still fit on one page and the 33rd
        // opens the second.
        QTest::newRow("none") << 0 << 0 << 0 << 1;
        QTest::newRow("one page") << 32 << 1 << 32 << 2;
        QTest::newRow("two pages") << 33 << 2 << 32 << 2;
    }
    void paging() {
        QFETCH(int, accounts);
        QFETCH(int, pages);
        QFETCH(int, rows);
        QFETCH(int, queries);
        QVERIFY(Load(accounts));
        // The maintainers of the world carry area id 2, and the name shown in column 6 comes from
        // the host's areas. The area therefore has to be there before the rows are filled.
        host->AddArea(2, 1, U("一号楼"));
        QUserMngWidget page;
        page.show();
        // Whatever showing the page may have sent is dropped from the log here, which leaves the
        // count and list queries of the Fill below as the ones counted.
        pembrook::ClearCallLog();
        Fill(&page, 8, rows);
        QCOMPARE(Calls("IPNC_GetAccountInfo"), queries);
        QCOMPARE(page.ui->m_pLableTotalItem->text(), QString::number(accounts));
        QCOMPARE(page.ui->m_pLableTotalPage->text(), QString::number(pages));
        // With zero pages the box still has a maximum of 1 and shows page 1, so there is a valid
        // page number even for an empty list.
        QCOMPARE(page.ui->m_spinBoxCurrPage->maximum(), qMax(1, pages));
        QCOMPARE(page.ui->m_spinBoxCurrPage->value(), 1);
        if (rows > 0) {
            QCOMPARE(Cell(&page, 0, 1), QString("m00"));
            QCOMPARE(Cell(&page, rows - 1, 1), QString("m31"));
            QCOMPARE(Cell(&page, 0, 0), U("维护00"));
            QCOMPARE(Cell(&page, 0, 6), U("一号楼"));
            QCOMPARE(Cell(&page, 0, 10), QString("139"));
        }
        // Columns 4 and 5 belong to operations users only.
        QVERIFY(page.VisibleList()->isColumnHidden(4));
        QVERIFY(page.VisibleList()->isColumnHidden(5));
        if (pages == 2) {
            // The second page begins at row 32, counted from zero. With 33 accounts that is the
            // single row m32.
            page.ui->m_pBtnNextPage->click();
            QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
            QCOMPARE(Rows(&page), 1);
            QCOMPARE(Cell(&page, 0, 1), QString("m32"));
        }
    }

    // Page 2 of 65 asks the 32 rows from 32 on; the buttons stay inside the pages; a new search
    // with fewer pages than the box shows asks the last one.
    void pagingButtonsAndNewSearch() {
        // 200 accounts make 7 pages, so page 5 exists. It starts at row (5 - 1) * 32 = 128, and
        // the two-digit padding of the names does not shorten a longer number, hence m128.
        QVERIFY(Load(200));
        QUserMngWidget page;
        page.show();
        Fill(&page, 8, 32);
        page.ui->m_spinBoxCurrPage->setValue(5);
        page.ui->m_pBtnGotoPage->click();
        QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
        QCOMPARE(Cell(&page, 0, 1), QString("m128"));

        // The accounts shrink while the box still shows page 5. 65 accounts need 3 pages, so the
        // search has to fall back to page 3, which starts at row 64 and has one row, m64.
        QVERIFY(Load(65));
        page.ui->m_pBtnSearch->click();
        QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
        QCOMPARE(page.ui->m_pLableTotalPage->text(), QString("3"));
        QCOMPARE(page.ui->m_spinBoxCurrPage->value(), 3);
        QCOMPARE(Rows(&page), 1);
        QCOMPARE(Cell(&page, 0, 1), QString("m64"));
        page.ui->m_pBtnNextPage->click();  // on the last page: the same page again
        QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
        QCOMPARE(Rows(&page), 1);
        QCOMPARE(page.ui->m_spinBoxCurrPage->value(), 3);

        // Page 2 covers rows 32 to 63, a full page between a first one and a last one with a
        // single row, so both ends are checked.
        page.ui->m_pBtnPrePage->click();
        QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
        QCOMPARE(Rows(&page), 32);
        QCOMPARE(Cell(&page, 0, 1), QString("m32"));
        QCOMPARE(Cell(&page, 31, 1), QString("m63"));
        page.ui->m_pBtnFirstPage->click();
        QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
        page.ui->m_pBtnPrePage->click();  // on page 1: page 1 again
        QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
        QCOMPARE(Cell(&page, 0, 1), QString("m00"));
        QCOMPARE(page.ui->m_spinBoxCurrPage->value(), 1);

        // F5 while a query is outstanding does nothing.
        pembrook::HoldNextAnswer();
        // The click sends its query at once, which is why the held answer can be counted without
        // waiting. While it is held the page is not idle, and the key press must leave the call
        // count where it was.
        page.ui->m_pBtnSearch->click();
        QCOMPARE(pembrook::HeldAnswers(), 1);
        const int calls = Calls("IPNC_GetAccountInfo");
        QTest::keyClick(&page, Qt::Key_F5);
        QCOMPARE(Calls("IPNC_GetAccountInfo"), calls);
        // The held answer has to be let go before the wait below: as long as it is kept, its
        // request stays in the table and Filled() cannot become true.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
    }

    // The fetch thread hands the rows to the GUI thread one per step, in the order they came.
    void rowsArriveOnePerStepInQueueOrder() {
        QUserMngWidget page;
        page.show();
        // The tester watches the model during the whole fill and reports a broken row count,
        // parent or signal order as a test failure, which a look at the finished list would not
        // reveal.
        QAbstractItemModelTester tester(page.SourceList()->TreeModel());
        QStringList order;
        int wrongThread = 0;
        connect(page.SourceList()->TreeModel(), &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex& parent, int first, int last) {
                    wrongThread += QThread::currentThread() != qApp->thread();
                    // The number after the slash is the size of the insertion the row came in.
                    // Five single insertions give "m00/1" to "m04/1"; one batch of five would give
                    // "/5" on all of them and fail the comparison.
                    for (int r = first; r <= last; ++r)
                        order << page.SourceList()->TreeModel()->index(r, 1, parent).data().toString() +
                                     QString("/%1").arg(last - first + 1);
                });
        Fill(&page, 8, 5);
        QCOMPARE(order, QStringList({"m00/1", "m01/1", "m02/1", "m03/1", "m04/1"}));
        QCOMPARE(wrongThread, 0);
    }

    // Both exports go through the real dialog (kind 1) into files that LibreOffice reads back.
    void exportWritesFilesASpreadsheetReads() {
        // 40 accounts are more than one page of 32, so the export of the current page and the
        // export of all pages must give files of different length.
        QVERIFY(Load(40));
        QTemporaryDir work;
        QVERIFY(work.isValid());
        BoxAnswerer operatorAnswers(false);
        QUserMngWidget page;
        page.show();
        // The list has not been searched yet and is empty. The page then tells the operator so and
        // creates no dialog, which is why the dialog is asked for again after the fill.
        page.OnExportCurrPageSlot();
        QCOMPARE(host->told, QStringList{U("无记录导出.")});
        QVERIFY(!page.CurrentPageExportDialog());

        Fill(&page, 8, 32);
        const QString idTitle = page.ColumnNames().value(1);
        const QString current = work.filePath("current.xls");
        g_exportPath = current;
        page.OnExportCurrPageSlot();
        QExportDialog* dialog = page.CurrentPageExportDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->m_nExportKind, 1);
        QVERIFY(dialog->m_strTitle.startsWith(U("用户数据")));
        QCOMPARE(dialog->m_pListLeft->count(), 15);  // no columns 4 and 5 for this type
        dialog->m_pBtnAddAll->click();
        dialog->m_pBtnExport->click();
        // The closing prompt appears after the export thread has written the file. Waiting for it
        // is what makes the file complete before it is read back and before g_exportPath is
        // changed for the second export.
        QTRY_COMPARE_WITH_TIMEOUT(operatorAnswers.messages.size(), 1, 20000);
        QCOMPARE(operatorAnswers.messages.last(), U("数据已经导出完毕, 是否现在打开导出文件?"));

        page.OnExportAllPageSlot();
        // The two exports have dialogs of their own that exist side by side, so the columns chosen
        // in one do not carry over: this one needs its own click on the button that adds all
        // columns.
        QExportDialog* all = page.AllPagesExportDialog();
        QVERIFY(all && all != dialog && all->isVisible());
        QCOMPARE(all->m_nExportKind, 1);
        const QString every = work.filePath("every.xls");
        g_exportPath = every;
        all->m_pBtnAddAll->click();
        all->m_pBtnExport->click();  // asks the page for every record
        QTRY_COMPARE_WITH_TIMEOUT(operatorAnswers.messages.size(), 2, 20000);
        QCOMPARE(operatorAnswers.messages.last(), U("数据已经导出完毕, 是否现在打开导出文件?"));
        QCOMPARE(Rows(&page), 32);  // the list keeps its page

        QByteArray output;
        QVERIFY2(libreoffice_reader::ConvertToCsv({current, every}, work.path(), &output), output.constData());
        const struct {
            QString file;
            int accounts;
        } files[] = {{current, 32}, {every, 40}};
        for (const auto& f : files) {
            const QList<QStringList> rows = libreoffice_reader::CsvRows(work.path(), f.file);
            // The first line is the title and the second the column names, so the files have 34
            // and 42 lines. The account rows start at index 2.
            QCOMPARE(rows.size(), 2 + f.accounts);
            QVERIFY(rows[0].first().startsWith(U("用户数据")));
            QCOMPARE(rows[1].size(), 15);
            // The id column is looked up by its title, since the position in the file depends on
            // the columns that were chosen and on the order in which the dialog added them.
            const int idColumn = rows[1].indexOf(idTitle);
            QVERIFY(idColumn >= 0);
            QStringList ids;
            for (int r = 2; r < rows.size(); ++r)
                ids << rows[r].value(idColumn);
            // The order of the rows in the file is not part of this test. The ids are padded to
            // two digits, so sorting them as text also sorts them by number and the ends show
            // which accounts were written.
            ids.sort();
            QCOMPARE(ids.first(), QString("m00"));
            QCOMPARE(ids.last(), f.accounts == 40 ? QString("m39") : QString("m31"));
        }
    }

    // An export of all pages ends with its list, also when the list ends before its total, fails
    // or times out: the dialog is ready again, and the next export is written.
    void anAllPagesExportEndsWithItsList_data() {
        // The prompts are the message boxes expected from the first export. An export that ends
        // without an answer from the platform, or with an error, shows none of them, yet must
        // still leave the dialog usable.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("prompts");
        const QString done = U("数据已经导出完毕, 是否现在打开导出文件?");
        QTest::newRow("list ends before its total") << "short" << QStringList{done};
        QTest::newRow("nothing to export") << "empty" << QStringList{U("无记录导出.")};
        QTest::newRow("query refused") << "refused" << QStringList();
        QTest::newRow("query failed") << "failed" << QStringList();
        QTest::newRow("query timed out") << "late" << QStringList();
    }
    void anAllPagesExportEndsWithItsList() {
        QFETCH(QString, how);
        QFETCH(QStringList, prompts);
        QVERIFY(Load(40));
        QTemporaryDir work;
        QVERIFY(work.isValid());
        UseFakeClock();
        BoxAnswerer operatorAnswers(false);
        QUserMngWidget page;
        page.show();
        // The list is filled before any failure is prepared, because the platform applies a
        // refusal, an error or a hold to the next call or answer; prepared earlier, it would hit
        // this fill instead of the export.
        Fill(&page, 8, 32);
        page.OnExportAllPageSlot();
        QExportDialog* all = page.AllPagesExportDialog();
        QVERIFY(all);
        g_exportPath = work.filePath("first.xls");
        all->m_pBtnAddAll->click();
        if (how == "short") {
            // The count query still answers 40, while the list query filtered by this id returns
            // nothing. The export must finish although the rows it was promised never come, and it
            // writes a file without account rows.
            page.ui->m_pLeUserID->setText("nobody-has-this-id");  // the count does not filter by id
        } else if (how == "empty") {
            // The range is the first two seconds of 1970, long before the creation times of the
            // world's maintainers, which start at 1735689600. The count itself is 0 here, so there
            // is nothing to write and no file.
            page.ui->m_pCbxCreateDt->setChecked(true);
            page.ui->m_pDtCreateBegin->setDateTime(QDateTime::fromSecsSinceEpoch(1));
            page.ui->m_pDtCreateEnd->setDateTime(QDateTime::fromSecsSinceEpoch(2));
        } else if (how == "refused") {
            // The call itself is turned down, so no answer will ever follow; the export has to end
            // on the result of the call and cannot wait for a callback.
            pembrook::RefuseNextCall(0);
        } else if (how == "failed") {
            pembrook::FailNextAnswer(12);
        } else {
            pembrook::HoldNextAnswer();  // answered once the time-out has ended the export
        }
        all->m_pBtnExport->click();
        if (how == "late") {
            // While its query is outstanding the dialog keeps the export button disabled. One
            // millisecond past the limit is then enough for the request to expire, as the clock is
            // frozen.
            QVERIFY(!all->m_pBtnExport->isEnabled());
            m_tick += QUserMngWidget::kTimeLimitMs + 1;
        }
        // The enabled button alone does not show that the export is over. The dialog's thread slot
        // must be empty as well, or the second export below could meet a thread that is still
        // finishing.
        QTRY_VERIFY_WITH_TIMEOUT(all->m_pBtnExport->isEnabled() && !all->m_pExportThread[1], kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(operatorAnswers.messages, prompts, kTimeoutMs);
        if (how == "late") {
            QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
            QVERIFY(AnswersDelivered());  // the late count is dropped
            QCOMPARE(operatorAnswers.messages, prompts);
        }
        if (how == "short") {
            QByteArray output;
            QVERIFY2(libreoffice_reader::ConvertToCsv({g_exportPath}, work.path(), &output), output.constData());
            QCOMPARE(libreoffice_reader::CsvRows(work.path(), g_exportPath).size(), 2);  // title and column names
        }

        // The filters of the "short" and "empty" rows are taken back, so that the second export
        // finds accounts again in every variant.
        page.ui->m_pLeUserID->clear();
        page.ui->m_pCbxCreateDt->setChecked(false);
        g_exportPath = work.filePath("second.xls");
        all->m_pBtnExport->click();
        // One prompt more than the first round gave: two for the short list, but one for the
        // refused query, whose first round showed none. Comparing with an absolute number would
        // not fit all rows.
        QTRY_COMPARE_WITH_TIMEOUT(operatorAnswers.messages.size(), prompts.size() + 1, 20000);
        QCOMPARE(operatorAnswers.messages.last(), U("数据已经导出完毕, 是否现在打开导出文件?"));
        QVERIFY(QFileInfo(g_exportPath).size() > 0);
    }

    void typeButtonsPerOperatorType_data() {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("super user") << 1 << QList<int>{1, 3, 4, 5, 7, 8, 9};
        QTest::newRow("operations user") << 3 << QList<int>{3, 4, 5, 8, 9};
        QTest::newRow("alarm receiver") << 4 << QList<int>{4};
        QTest::newRow("terminal user") << 5 << QList<int>{};
        QTest::newRow("maintainer") << 8 << QList<int>{};
        QTest::newRow("retail user") << 9 << QList<int>{9};
        // Area users get the same buttons as super users. The other restricted types differ:
        // terminal users and maintainers see no button at all, alarm receivers and retail users
        // just their own type.
        QTest::newRow("area user") << 2 << QList<int>{1, 3, 4, 5, 7, 8, 9};
    }
    void typeButtonsPerOperatorType() {
        QFETCH(int, userType);
        QFETCH(QList<int>, shown);
        host->userType = userType;
        QUserMngWidget page;
        QList<int> visible;
        // The page is never shown here, so isVisible() would be false for every button.
        // isVisibleTo() tells whether a button would appear if the page did.
        for (QAbstractButton* button : page.UserTypeGroup()->buttons())
            if (button->isVisibleTo(&page))
                visible << page.UserTypeGroup()->id(button);
        // The group returns its buttons in its own order. Sorting the ids makes the result
        // comparable with the ascending lists of the data rows.
        std::sort(visible.begin(), visible.end());
        QCOMPARE(visible, shown);
        QCOMPARE(page.CheckedUserType(), 3);  // stays checked, hidden or not
        QCOMPARE(page.CurrentPageName(), U("运营用户"));
        QVERIFY(!page.ui->m_pBtnDiyUser->isVisibleTo(&page));
    }

    // Operators other than types 1 and 3 never see the page: asking it for its page opens their own
    // account in the form.
    void otherOperatorsReachTheirOwnAccount() {
        // The session on the platform and the operator the host reports are two separate things
        // and must match: the platform decides what op may read, the host decides which way the
        // page takes.
        QCOMPARE(Login("op", "oppw"), 0);
        host->userType = 4;
        host->account = "op";
        QWidget window;
        auto* page = new QUserMngWidget(&window);  // the window shows another page
        page->QueryAccountPage(false);
        // The form exists only after the account query has been answered, so the test has to wait
        // for the pointer first and then for its visibility.
        QTRY_VERIFY_WITH_TIMEOUT(AccountActions::AccountEditor() && AccountActions::AccountEditor()->isVisible(),
                                 kTimeoutMs);
        SetAccountInfoWidget* form = AccountActions::AccountEditor();
        QCOMPARE(form->ui->m_pLeAccountID->text(), QString("op"));
        QVERIFY(form->ui->m_pLeAccountType->isVisibleTo(form));
        QCOMPARE(form->ui->m_pLeAccountType->text(), U("接警用户"));
        QVERIFY(!form->ui->m_pLeArea->isVisibleTo(form));
        QVERIFY(!form->ui->m_pDataTimeExpired->isEnabled());
    }

    // --- the account form ---------------------------------------------------------------------------

    void formChecks_data() {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QString>("field");  // emptied, or given the value after '='
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("id") << 1 << "m_pLeAccountID" << U("用户ID不能为空.") << "m_pLeAccountID";
        QTest::newRow("password") << 1 << "m_pLePwd" << U("密码不能为空.") << "m_pLePwd";
        QTest::newRow("confirmation") << 1 << "m_pLePwdSure" << U("确认密码不能为空.") << "m_pLePwdSure";
        QTest::newRow("differ") << 1 << "m_pLePwdSure=other" << U("两次输入的密码不相同.") << "m_pLePwdSure";
        // An empty alias is no error. CheckInputs() puts the account id into the field, here
        // "abc", and ends successfully without looking at area, mail and contact.
        QTest::newRow("no alias skips the rest") << 1 << "m_pLeNickName" << QString() << QString();
        QTest::newRow("area") << 1 << "m_pLeArea" << U("用户区域不能为空.") << "m_pLeArea";
        // Whether the area is required depends on the operator, not on the account being added:
        // type 1 must give one, type 4 may leave it empty.
        QTest::newRow("no area, other operator") << 4 << "m_pLeArea" << QString() << QString();
        QTest::newRow("email") << 1 << "m_pLeEmail" << U("电子邮箱不能为空.") << "m_pLeEmail";
        QTest::newRow("contact") << 1 << "m_pLeLinkPersion1" << U("联系人1姓名不能为空.") << "m_pLeLinkPersion1";
        QTest::newRow("phone") << 1 << "m_pLeLinkPersion1Tel" << U("联系人1电话号码不能为空.") << "m_pLeLinkPersion1Tel";
        QTest::newRow("mobile") << 1 << "m_pLeLinkPersion1Phone" << U("联系人1手机号码不能为空.") << "m_pLeLinkPersion1Phone";
        QTest::newRow("address") << 1 << "m_pLeLinkPersion1Addr" << U("联系人1地址不能为空.") << "m_pLeLinkPersion1Addr";
        QTest::newRow("bad email wins") << 1 << "m_pLeEmail=a@b" << U("电子邮箱格式不正确.") << "m_pLeEmail";
    }
    void formChecks() {
        QFETCH(int, userType);
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        host->userType = userType;
        SetAccountInfoWidget form(true);
        // Every case starts from a form that passes all checks and then spoils one field, so the
        // message can come from that field alone. The fields are found by object name, which lets
        // the data rows name them as text.
        const std::pair<const char*, const char*> valid[] = {
            {"m_pLeAccountID", "abc"},   {"m_pLePwd", "pw"},       {"m_pLePwdSure", "pw"},
            {"m_pLeNickName", "nick"},   {"m_pLeArea", "总部"},     {"m_pLeEmail", "a@b.cn"},
            {"m_pLeLinkPersion1", "p"},  {"m_pLeLinkPersion1Tel", "1"}, {"m_pLeLinkPersion1Phone", "2"},
            {"m_pLeLinkPersion1Addr", "x"}};
        for (const auto& v : valid)
            form.findChild<QLineEdit*>(v.first)->setText(U(v.second));
        // "m_pLePwdSure=other" splits into the field and its new value. A name without '=' gives a
        // single part, and the field is emptied.
        const QStringList parts = field.split('=');
        form.findChild<QLineEdit*>(parts[0])->setText(parts.size() > 1 ? parts[1] : QString());
        if (field == "m_pLeEmail=a@b")
            form.ui->m_pLeAccountID->clear();  // an earlier failure does not hide a malformed address
        QCOMPARE(form.CheckInputs(), message.isEmpty());
        if (message.isEmpty()) {
            if (field == "m_pLeNickName")
                QCOMPARE(form.ui->m_pLeNickName->text(), QString("abc"));
            return;
        }
        QCOMPARE(form.ui->m_pLabelNoteMsg->text(), Red(message));
        QVERIFY(form.ui->m_pLabelNoteMsg->isVisibleTo(&form));
        // focusWidget() of the form remembers which child last received setFocus(), also when the
        // form is neither shown nor active, so the check works without a visible window.
        QCOMPARE(form.focusWidget()->objectName(), focus);
    }

    void idValidator_data() {
        QTest::addColumn<int>("userType");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("letters") << 1 << 3 << "Abc123" << true;
        // Two conditions together admit '@' and '.': the retail list is the checked one and the
        // operator is of type 1 or 3. The rows below break one condition at a time and expect the
        // same kind of text to be rejected.
        QTest::newRow("mail for retail, super") << 1 << 9 << "a.b@c" << true;
        QTest::newRow("mail for retail, operations") << 3 << 9 << "a.b@c" << true;
        QTest::newRow("mail, other list") << 1 << 3 << "a.b@c" << false;
        QTest::newRow("mail, other operator") << 4 << 9 << "a@b" << false;
        QTest::newRow("chinese") << 1 << 9 << U("用户") << false;
        QTest::newRow("space") << 1 << 3 << "a b" << false;
    }
    void idValidator() {
        QFETCH(int, userType);
        QFETCH(int, checked);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        host->userType = userType;
        // The page and its checked button come before the form, because the validators depend on
        // the list type. Built the other way round, the form could not know which list it was
        // opened for.
        QUserMngWidget page;
        page.UserTypeGroup()->button(checked)->setChecked(true);
        SetAccountInfoWidget form(true);
        // The id and both password fields follow the same rule, so all three are probed.
        // validate() may change its arguments, hence a new text and position for each field.
        for (QLineEdit* edit : {form.ui->m_pLeAccountID, form.ui->m_pLePwd, form.ui->m_pLePwdSure}) {
            int pos = 0;
            QString probe = text;
            QCOMPARE(edit->validator()->validate(probe, pos) == QValidator::Acceptable, accepted);
        }
    }

    // The combo stays disabled: a new account takes the list's type when the combo offers it.
    void newAccountTypeFollowsTheList_data() {
        QTest::addColumn<int>("userType");
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("type");
        QTest::newRow("offered") << 1 << 7 << 7;
        // Operator type 4 with the retail list checked: the combo has no entry for 9, so its first
        // entry, type 3, stays selected. The points field belongs to type 3 and shows up with it.
        QTest::newRow("not offered: first item") << 4 << 9 << 3;
    }
    void newAccountTypeFollowsTheList() {
        QFETCH(int, userType);
        QFETCH(int, checked);
        QFETCH(int, type);
        host->userType = userType;
        QUserMngWidget page;
        page.UserTypeGroup()->button(checked)->setChecked(true);
        SetAccountInfoWidget form(true);
        QVERIFY(!form.ui->m_pCbxAccountType->isEnabled());
        QCOMPARE(form.ui->m_pCbxAccountType->currentData().toInt(), type);
        QCOMPARE(form.ui->m_pLeClubScore->isVisibleTo(&form), type == 3);
    }

    void addResults_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("forced");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("text");
        QTest::newRow("created") << "fresh" << 0 << false << U("添加用户成功");
        // This failure comes from the world itself, where "op" already exists, so no code is
        // forced. The following rows use a new id and force the code, as 23 has a text of its own
        // and 12 stands for codes shown by number.
        QTest::newRow("exists") << "op" << 0 << false << U("添加用户失败, 用户ID已存在.");
        QTest::newRow("points") << "fresh" << 23 << false << U("添加用户失败, 本账号可用积分不足.");
        QTest::newRow("other") << "fresh" << 12 << false << U("添加用户失败,errCode= 12");
        QTest::newRow("not issued") << "fresh" << 0 << true << U("添加用户失败,无法连接服务器.");
    }
    void addResults() {
        QFETCH(QString, id);
        QFETCH(int, forced);
        QFETCH(bool, refused);
        QFETCH(QString, text);
        host->AddArea(1, 0, U("总部"));
        QUserMngWidget page;
        page.UserTypeGroup()->button(8)->setChecked(true);
        // A guarded pointer is needed because the form deletes itself after it is hidden; the end
        // of the test watches the pointer become null.
        QPointer<SetAccountInfoWidget> form = AccountActions::OpenAddAccountForm();
        QVERIFY(form->isVisible());
        QVERIFY(form->testAttribute(Qt::WA_ShowModal));
        QCOMPARE(form->ui->m_pBtnModify->text(), U("添加"));
        form->ui->m_pLeAccountID->setText(id);
        // Setting the text from code does not emit editingFinished, so the slot is called by hand.
        // It fills the empty alias from the id: "fresh" gives "quellinfresh".
        form->OnEditFinishedSlot();
        QCOMPARE(form->ui->m_pLeNickName->text(), "quellin" + id);
        for (QLineEdit* edit : {form->ui->m_pLePwd, form->ui->m_pLePwdSure})
            edit->setText("secretpw");
        form->OnAreaQTreeViewItemDataClicked(form->FindAreaIndex(1));
        QCOMPARE(form->ui->m_pLeArea->text(), U("总部"));
        form->ui->m_pLeEmail->setText("n@x.cn");
        form->ui->m_pLeLinkPersion1->setText("c");
        form->ui->m_pLeLinkPersion1Tel->setText("1");
        form->ui->m_pLeLinkPersion1Phone->setText("2");
        form->ui->m_pLeLinkPersion1Addr->setText("a");
        // The failure is prepared right before the click, so that no other request of the page or
        // form can use it up.
        if (forced)
            pembrook::FailNextAnswer(forced);
        if (refused)
            pembrook::RefuseNextCall(0);
        form->ui->m_pBtnModify->click();
        const QString row = U("添加用户:") + id + " => ";
        // The list has one entry from start to end: the outcome replaces the "submitted, waiting"
        // text in the same row and does not add a second one.
        QTRY_COMPARE_WITH_TIMEOUT(host->OperationResults(), QStringList{row + text}, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->ui->m_pBtnModify->isEnabled(), kTimeoutMs);
        const bool created = text == U("添加用户成功");
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), created ? text : Red(text));
        QCOMPARE(host->added.size(), created ? 1 : 0);
        if (created) {
            // The new row's payload keeps the account as the raw record, so the fields are read
            // through the same structure whose layout recordLayout checks.
            const auto& rec = *reinterpret_cast<const _ADDNEWACCOUNTINFO*>(host->added[0]->Record());
            QCOMPARE(host->added[0]->m_strID, id);
            QCOMPARE(host->added[0]->m_nNodeType, int(TreeNodeAccount));
            QCOMPARE(int(rec.accountType), 8);
            QCOMPARE(rec.areaId, 1);
            QVERIFY(rec.createTime > 1700000000);
            // The page takes the new row over, makes it the current row and counts it in its totals.
            const int totalBefore = page.ui->m_pLableTotalItem->text().toInt();
            // takeFirst() removes the item from the host's list as it is handed to the page, which
            // leaves one owner. The record above must be checked before this point, since the host
            // no longer has the item afterwards.
            page.AddAccountItem(host->added.takeFirst());
            QCOMPARE(page.VisibleList()->currentIndex().siblingAtColumn(1).data().toString(), id);
            QCOMPARE(page.ui->m_pLableTotalItem->text(), QString::number(totalBefore + 1));
            // Adding 31 before the division rounds up to full pages of 32: the first account gives
            // (0 + 1 + 31) / 32 = 1 page, the 33rd would give (32 + 1 + 31) / 32 = 2.
            QCOMPARE(page.ui->m_pLableTotalPage->text(), QString::number((totalBefore + 1 + 31) / 32));
        }
        QCOMPARE(RequestTable::Instance().Count(), 0);
        // No password goes into an operation row or the simulator's call log.
        QVERIFY(!host->OperationResults().join(' ').contains("secretpw"));
        // Every argument of every logged call is searched, so a password passed in any position of
        // any request would be found.
        for (const auto& call : pembrook::CallLog())
            for (const auto& arg : call.args)
                QVERIFY(arg.find("secretpw") == std::string::npos);
        form->hide();  // a closed add form goes
        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), kTimeoutMs);
    }

    void addTimesOutAfter5000ms() {
        UseFakeClock();
        QPointer<SetAccountInfoWidget> form = AccountActions::OpenAddAccountForm();
        host->userType = 4;  // no area needed
        form->ui->m_pLeAccountID->setText("late");
        form->ui->m_pLePwd->setText("pw");
        form->ui->m_pLePwdSure->setText("pw");
        // The empty alias makes the check take over the id and skip the mail and contact fields,
        // so the few values set here are enough to submit the form.
        form->ui->m_pLeNickName->clear();
        pembrook::HoldNextAnswer();  // answered after the checks below
        form->ui->m_pBtnModify->click();
        QVERIFY(!form->ui->groupBox_base_1->isEnabled());
        QVERIFY(form->ui->m_pGif->isVisibleTo(form));
        QCOMPARE(RequestTable::Instance().Count(), 1);
        m_tick += SetAccountInfoWidget::kTimeLimitMs;  // exactly 5000 ms: still waiting
        // One turn of the polling has to pass before the comparison. Without it the unchanged text
        // would prove nothing, because the time-out might just not have been looked at yet.
        QVERIFY(platform_waits::PollsTurned(1));
        QCOMPARE(host->OperationResults(), QStringList{U("添加用户:late => 已提交, 等待处理结果...")});
        m_tick += 1;
        const QString timeout = U("失败: 执行超时. ");
        QTRY_COMPARE_WITH_TIMEOUT(host->OperationResults(), QStringList{U("添加用户:late => ") + timeout}, kTimeoutMs);
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), timeout);
        QVERIFY(form->ui->groupBox_base_1->isEnabled());
        QVERIFY(!form->ui->m_pGif->isVisibleTo(form));
        // The request left the table when it timed out, so the success arriving now finds nobody
        // waiting. The account was created on the platform, but neither the host's list nor the
        // operation row may change any more.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());
        QVERIFY(host->added.isEmpty());  // the late success changes nothing
        QCOMPARE(host->OperationResults(), QStringList{U("添加用户:late => ") + timeout});
        // The form has not been hidden in this test, so it has not started its own deletion and is
        // removed here.
        delete form;
    }

    void modifyWritesTheRowAndThePlatform() {
        QUserMngWidget page;
        page.show();
        Fill(&page, 8, 5);
        SetAccountInfoWidget* form = AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, "m01"));
        QVERIFY(form);
        QCOMPARE(AccountActions::AccountEditor(), form);
        QCOMPARE(form->ui->m_pLabelTitle->text(), U("维护01 的用户资料"));
        QCOMPARE(form->ui->m_pBtnModify->text(), U("修改"));
        // The world stores the number as "+0755"; the form drops the leading plus sign and shows
        // the digits.
        QCOMPARE(form->ui->m_pLeLinkPersion1Tel->text(), QString("0755"));  // without its sign
        // No area was added to the host in this test, so id 2 cannot be turned into a name. The
        // form then shows the text for an unknown area with the id in brackets.
        QCOMPARE(form->ui->m_pLeArea->text(), QString("%1(2)").arg(U("未知区域")));
        QVERIFY(form->ui->m_pLeAccountID->isReadOnly());
        form->ui->m_pLeNickName->setText(U("新名字"));
        form->ui->m_pLeLinkPersion2->setText(U("王五"));
        form->ui->m_pLeArea->setText(U("一号楼"));
        form->ui->m_pBtnModify->click();
        QTRY_COMPARE_WITH_TIMEOUT(host->OperationResults(), QStringList{U("修改用户:m01 => 更新资料成功")}, kTimeoutMs);
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), U("<font color='#0000ff' size='+1'>更新资料成功.</font>"));
        // The edited row must show the change without a new search: the visible cells and the
        // payload behind them are both updated. The payload matters because the form is filled
        // from it at the next opening.
        const QModelIndex row = RowOf(&page, "m01");
        QCOMPARE(row.siblingAtColumn(0).data().toString(), U("新名字"));
        QCOMPARE(row.siblingAtColumn(12).data().toString(), U("王五"));
        QCOMPARE(PayloadOf(row.data(RolePayload))->m_strName, U("新名字"));
        QCOMPARE(host->restarts, 0);
        // The platform has the change: a new search shows it.
        page.ui->m_pBtnSearch->click();
        QTRY_VERIFY_WITH_TIMEOUT(Idle(&page), kTimeoutMs);
        // The list is emptied and filled again by the search. While m01 is missing, RowOf() gives
        // an invalid index whose text is empty, so the repeated comparison simply waits until the
        // row is back.
        QTRY_COMPARE_WITH_TIMEOUT(RowOf(&page, "m01").siblingAtColumn(0).data().toString(), U("新名字"), kTimeoutMs);
        // Only account rows open the form.
        QVERIFY(!AccountActions::OpenAccountEditor(page.VisibleList(), QModelIndex()));
        // Showing the page hides the shared form.
        page.hide();
        page.show();
        QVERIFY(form->isHidden());
    }

    void modifyResults_data() {
        QTest::addColumn<int>("forced");
        QTest::addColumn<QString>("text");
        QTest::newRow("points") << 23 << U("更新资料失败, 本账号可用积分不足.");
        QTest::newRow("expiry") << 24 << U("更新资料失败");
        // -1000 is a marker of this test, not a platform code: it selects a refused call in place
        // of a failing answer.
        QTest::newRow("not issued") << -1000 << U("更新资料失败,无法连接服务器.");
    }
    void modifyResults() {
        QFETCH(int, forced);
        QFETCH(QString, text);
        QUserMngWidget page;
        page.show();
        Fill(&page, 8, 5);
        SetAccountInfoWidget* form = AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, "m02"));
        form->ui->m_pLeNickName->setText("changed");
        if (forced == -1000)
            pembrook::RefuseNextCall(0);
        else
            pembrook::FailNextAnswer(forced);
        form->ui->m_pBtnModify->click();
        QTRY_COMPARE_WITH_TIMEOUT(host->OperationResults(), QStringList{U("修改用户:m02 => ") + text}, kTimeoutMs);
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), Red(text));
        QVERIFY(form->ui->m_pBtnModify->isEnabled());
        // The row is written after a success alone. The form still holds "changed", but the list
        // goes on showing what the platform has.
        QCOMPARE(RowOf(&page, "m02").data().toString(), U("维护02"));  // the row keeps its values
    }

    // Changing one's own password restarts the program, so that the operator logs in again.
    void ownPasswordChangeRestarts() {
        QUserMngWidget page;
        page.show();
        Fill(&page, 1, 1);
        SetAccountInfoWidget* form = AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, "admin"));
        QVERIFY(!form->ui->m_pDataTimeExpired->isEnabled());  // nobody extends their own account
        // The first save leaves the password as it is and must not restart anything. The wait for
        // the button makes sure the answer has been handled before the restart counter is read as
        // 0.
        form->ui->m_pBtnModify->click();
        QTRY_COMPARE_WITH_TIMEOUT(host->OperationResults().size(), 1, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->ui->m_pBtnModify->isEnabled(), kTimeoutMs);
        QCOMPARE(host->restarts, 0);  // same password
        form->ui->m_pLePwd->setText("newpw");
        form->ui->m_pLePwdSure->setText("newpw");
        form->ui->m_pBtnModify->click();
        QTRY_COMPARE_WITH_TIMEOUT(host->restarts, 1, kTimeoutMs);
        QVERIFY(form->isHidden());
        // The login with the new password shows that the platform stored it before the program
        // restarts; otherwise the operator would be asked for a password that does not work.
        QCOMPARE(Login("admin", "newpw"), 0);
    }

    void typeChange_data() {
        QTest::addColumn<int>("forced");
        QTest::newRow("changed") << 0;
        QTest::newRow("refused by the platform") << 12;
    }
    void typeChange() {
        QFETCH(int, forced);
        QUserMngWidget page;
        page.show();
        Fill(&page, 9, 2);
        SetAccountInfoWidget* form = AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, "r2"));
        QVERIFY(form->ui->pushButton->isVisibleTo(form));
        QVERIFY(!form->ui->m_pDataTimeExpired->isVisibleTo(form));  // retail accounts have none
        // -1 means that no row was removed at all, and -2 that the removed row had no account
        // payload. Any other value is the type byte at the start of its record.
        int typeWhenRemoved = -1;
        // The signal comes while the row is still in the model, so its payload can be read. It
        // shows that the record already has type 5 when the row leaves the retail list, not the
        // type 9 it was loaded with.
        connect(page.SourceList()->TreeModel(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [&](const QModelIndex& parent, int first) {
                    auto* p = dynamic_cast<CTreeItemAccountData*>(
                        PayloadOf(page.SourceList()->TreeModel()->index(first, 0, parent).data(RolePayload)));
                    typeWhenRemoved = p ? p->Record()[0] : -2;
                });
        if (forced)
            pembrook::FailNextAnswer(forced);
        form->ui->pushButton->click();
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), U("正在更改帐号类型..."));
        const QString operation = U("散户  转  终端用户 用户ID:r2 => ");
        const QString outcome = U("散户 转 终端用户") + (forced ? U("失败") : U("成功"));
        QTRY_COMPARE_WITH_TIMEOUT(host->OperationResults(), QStringList{operation + outcome}, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->ui->m_pBtnModify->isEnabled(), kTimeoutMs);
        if (forced) {
            // The code follows after the coloured part, outside the font tag, so Red() covers the
            // outcome alone. The operation row shows the outcome without the code.
            QCOMPARE(form->ui->m_pLabelNoteMsg->text(), Red(outcome) + "errCode= 12");
            QVERIFY(RowOf(&page, "r2").isValid());
            QCOMPARE(typeWhenRemoved, -1);
        } else {
            QCOMPARE(typeWhenRemoved, 5);
            // The account is now a terminal user and no longer belongs to the retail list on
            // display, so its row goes and the form that was editing it closes.
            QVERIFY(!RowOf(&page, "r2").isValid());
            QVERIFY(form->isHidden());
            QVERIFY(page.NoteMsgWidget()->isVisible());
        }
        QCOMPARE(RequestTable::Instance().Count(), 0);
    }

    void weChatUnbinding() {
        QUserMngWidget page;
        page.show();
        Fill(&page, 9, 2);
        SetAccountInfoWidget* form = AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, "r1"));
        QVERIFY(form->ui->m_pBtnUnbindWC->isVisibleTo(form));
        form->ui->m_pBtnUnbindWC->click();
        QTRY_COMPARE_WITH_TIMEOUT(host->OperationResults(), QStringList{U("取消微信号绑定，用户:r1 => 取消绑定微信帐号成功")}, kTimeoutMs);
        auto* row = dynamic_cast<CTreeItemAccountData*>(PayloadOf(RowOf(&page, "r1").data(RolePayload)));
        // 3195 is the offset of weChatBound in the account record, the one recordLayout pins down.
        // Clearing it in the row's own copy keeps a later opening from showing the old binding.
        QCOMPARE(int(row->Record()[3195]), 0);
        QVERIFY(!form->ui->m_pBtnUnbindWC->isVisibleTo(form));
        QVERIFY(form->isVisible());
        // The next opening of the row shows no binding either.
        AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, "r2"));
        AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, "r1"));
        // Opening r2 in between makes the shared form load another account, so the hidden button
        // here comes from r1's stored record and not from what the form showed before.
        QVERIFY(!form->ui->m_pBtnUnbindWC->isVisibleTo(form));
    }

    // --- rights --------------------------------------------------------------------------------------

    // A 20-character text is saved as 69 characters; positions without a box go back unchanged.
    void rightsEditorSavesEveryPosition_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QString wide(69, '0');
        // 57 and 66 are positions without a check box, so they must come back as they were. 11 and
        // 40 have boxes; the test unchecks 11, and 40 stays set.
        wide[57] = '1';
        wide[66] = '1';
        wide[11] = '1';
        wide[40] = '1';
        QString wideSaved = wide;
        wideSaved[11] = '0';  // unchecked
        wideSaved[25] = '1';  // checked
        // The stored text ends after 20 characters. Positions past it that have no box are filled
        // with spaces, as 20 to 24 show, while those with a box are written as '0' or '1'.
        QString shortSaved = QString(20, '1') + QString(49, ' ');
        for (int p : {11, 12, 13, 39, 40, 53, 54, 56, 68})
            shortSaved[p] = p < 20 ? '1' : '0';
        // The two clicks of the test come on top: 11 was '1' and is unchecked, 25 lies beyond the
        // stored text and is checked.
        shortSaved[11] = '0';
        shortSaved[19] = '1';
        shortSaved[25] = '1';
        QTest::newRow("20 characters") << QString(20, '1') << shortSaved;
        QTest::newRow("57 and 66 kept") << wide << wideSaved;
    }
    void rightsEditorSavesEveryPosition() {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        QVERIFY(Load(0, stored));
        QWidget form;
        QPermissionWidget editor("op", &form);
        QTRY_VERIFY_WITH_TIMEOUT(editor.ui->widget->isEnabled() && !editor.ui->m_pNoteWidget->isVisibleTo(&editor),
                                 kTimeoutMs);
        // The boxes must reflect the stored text before anything is changed. For the 20-character
        // text this also covers boxes whose position lies past its end.
        for (const auto& box : editor.Boxes())
            QCOMPARE(box.first->isChecked(), HasJurisdiction(stored, box.second));
        editor.ui->m_pCbxEnablePickupAlarm->setChecked(false);   // 11
        editor.ui->m_pCbxEnablePickupAlarm_2->setChecked(true);  // 25
        editor.ui->pushButton->click();
        QCOMPARE(editor.ui->m_pLaMsg->text(), U("<font color='#0000ff' size='+1'>正在设置权限。。。 </font>"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.ui->m_pLaMsg->text(), U("<font color='#0000ff' size='+1'>修改权限成功 </font>"),
                                  kTimeoutMs);
        QCOMPARE(editor.m_strJurisdiction, saved);
        // The rights are read again through a separate request, so the comparison is with what the
        // platform stored and not with what the editor remembers.
        QCOMPARE(Rights("op"), saved);
        QCOMPARE(saved.size(), 69);
        // "重新读取" shows what the platform keeps.
        editor.ui->pushButton_2->click();
        QTRY_VERIFY_WITH_TIMEOUT(!editor.ui->m_pNoteWidget->isVisibleTo(&editor), kTimeoutMs);
        QVERIFY(!editor.ui->m_pCbxEnablePickupAlarm->isChecked());
        QVERIFY(editor.ui->m_pCbxEnablePickupAlarm_2->isChecked());
    }

    void rightsGates() {
        QWidget form;
        // Without right 40 nothing is read.
        host->rights = QString(69, '1');
        host->rights[40] = '0';
        pembrook::ClearCallLog();
        // The operator's rights are taken from the host when the editor is created. Position 40 is
        // the right to read, and without it the constructor stops before a request is issued.
        QPermissionWidget blind("op", &form);
        QCOMPARE(blind.ui->m_pLaMsg->text(), Red(U("权限不足")));
        QVERIFY(!blind.ui->widget_4->isVisibleTo(&blind));
        QCOMPARE(Calls("IPNC_GetJurisdiction"), 0);

        // Without right 39 it reads but cannot save: no button, and no request either way.
        host->rights = QString(69, '1');
        host->rights[39] = '0';
        QPermissionWidget reader("op", &form);
        // Setting the account starts a new read, so the boxes are disabled right after it and the
        // check two lines on sees that state before the answer can arrive.
        reader.SetAccount(nullptr, "op");
        QVERIFY(!reader.ui->pushButton->isVisibleTo(&reader));
        QVERIFY(!reader.ui->widget->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(reader.ui->widget->isEnabled(), kTimeoutMs);  // a successful read enables the boxes
        // The button is hidden, so the slot is called directly. The right is checked again in the
        // slot itself, and the call log shows that no request left the program.
        reader.OnModifySlot();
        QCOMPARE(reader.ui->m_pLaMsg->text(), Red(U("权限不足")));
        QCOMPARE(Calls("IPNC_ModifyJurisdiction"), 0);

        // Saving one's own rights changes them at once: without 39 the next save is refused.
        host->rights = QString(69, '1');
        QPermissionWidget own("admin", &form);
        QTRY_VERIFY_WITH_TIMEOUT(own.ui->widget->isEnabled() && !own.ui->m_pNoteWidget->isVisibleTo(&own), kTimeoutMs);
        own.ui->m_pCbxEnablePickupAlarm_4->setChecked(false);  // 39
        own.ui->pushButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(own.ui->m_pLaMsg->text(), U("<font color='#0000ff' size='+1'>修改权限成功 </font>"),
                                  kTimeoutMs);
        // The edited account is the logged-in one, so the saved text also replaces the operator's
        // rights in the host. The second click therefore fails on the client side, and the number
        // of modify calls stays at 1.
        QCOMPARE(host->rights.at(39), QChar('0'));
        own.ui->pushButton->click();
        QCOMPARE(own.ui->m_pLaMsg->text(), Red(U("权限不足")));
        QCOMPARE(Calls("IPNC_ModifyJurisdiction"), 1);

        // The platform checks on its own: a failure reads in blue for a save, red for a read.
        host->rights = QString(69, '1');
        // The host still claims every right, but the session now belongs to op. The client lets
        // both requests through and the platform answers them with code 14.
        QCOMPARE(Login("op", "oppw"), 0);
        QPermissionWidget foreign("club", &form);
        QTRY_COMPARE_WITH_TIMEOUT(foreign.ui->m_pLaMsg->text(), Red(U("读取数据错误：code=14")), kTimeoutMs);
        QVERIFY(!foreign.ui->widget->isEnabled());
        foreign.OnModifySlot();
        QTRY_COMPARE_WITH_TIMEOUT(foreign.ui->m_pLaMsg->text(), U("<font color='#0000ff' size='+1'>修改权限失败：code=14</font>"),
                                  kTimeoutMs);
    }

    // The form opens the editor over itself and waits for it; "返回" twice closes it once.
    void formOpensTheRightsEditorOverItself() {
        QUserMngWidget page;
        page.show();
        Fill(&page, 4, 1);
        SetAccountInfoWidget* form = AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, "op"));
        QVERIFY(form->ui->m_pBtnPermission->isVisibleTo(form));
        QPointer<QPermissionWidget> seen;
        int closes = 0;
        // The click below does not return while the editor is open, so the checks have to run from
        // the event loop that waits for it. The timer is set beforehand and fires inside that
        // loop.
        QTimer::singleShot(0, this, [&] {
            seen = form->findChild<QPermissionWidget*>();
            QVERIFY(seen);
            QCOMPARE(seen->geometry(), QRect(0, 0, form->width(), form->height()));
            QVERIFY(seen->testAttribute(Qt::WA_DeleteOnClose));
            // The close is delayed, and the second quit falls into this delay. The wait of 100 ms
            // after the click is longer than these 50 ms, so a second closing would have happened
            // by the time it is counted.
            seen->m_nCloseDelayMs = 50;
            connect(seen, &QObject::destroyed, this, [&] { ++closes; });
            seen->OnQuitSlot();
            seen->OnQuitSlot();
            QVERIFY(seen->isHidden());
        });
        form->ui->m_pBtnPermission->click();  // returns once the editor has gone
        QVERIFY(seen.isNull());
        QTest::qWait(100);
        QCOMPARE(closes, 1);
        // Without right 40 the button is not shown.
        host->rights[40] = '0';
        AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, "op"));
        QVERIFY(!form->ui->m_pBtnPermission->isVisibleTo(form));
    }

    // --- deleting -------------------------------------------------------------------------------------

    void deleteSelectedAccounts() {
        QUserMngWidget page;
        page.show();
        Fill(&page, 8, 5);
        QItemSelectionModel* selection = page.VisibleList()->selectionModel();
        for (const char* id : {"m01", "m02", "m03"})
            selection->select(RowOf(&page, id), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection. A plain change of the
        // current row would replace the three selected rows with one.
        selection->setCurrentIndex(RowOf(&page, "m01"), QItemSelectionModel::NoUpdate);
        host->answer = false;
        page.ui->pushButton_3->click();
        QCOMPARE(host->asked, QStringList{U("您确定要删除选中的用户吗?")});
        QVERIFY(host->OperationResults().isEmpty());
        host->answer = true;
        // The failure is used up by one of the three deletions, so the other two succeed. Each
        // account has its own request and its own result row.
        pembrook::FailNextAnswer(14);
        QCOMPARE(AccountActions::DeleteSelectedAccounts(page.VisibleList()), 3);
        QTRY_COMPARE_WITH_TIMEOUT(RequestTable::Instance().Count(), 0, kTimeoutMs);
        const QStringList results = host->OperationResults();
        QCOMPARE(results.size(), 3);
        QCOMPARE(results.filter(U("=> 成功.")).size(), 2);
        const QStringList refused = results.filter(U("失败: 没有操作权限或自己不能删除自己"));
        QCOMPARE(refused.size(), 1);
        // Which account was refused is not fixed, so its id is cut out of the result: the three
        // characters after the first colon, for example "m02". That row must stay, and 5 - 2 = 3
        // rows remain.
        const QString kept = refused.first().mid(refused.first().indexOf(':') + 1, 3);
        QCOMPARE(Rows(&page), 3);
        QVERIFY(RowOf(&page, kept).isValid());
        QVERIFY(RowOf(&page, "m00").isValid() && RowOf(&page, "m04").isValid());
        // Without a current row the page says so and sends nothing.
        page.VisibleList()->setCurrentIndex(QModelIndex());
        page.ui->pushButton_3->click();
        page.ui->pushButton_2->click();
        QCOMPARE(host->told, QStringList({U("请先在列表中选中一个用户."), U("请先在列表中选中一个用户.")}));
    }
};

// Runs the private slots in the order of their declaration with a widget application around them.
// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(AccountsTest)
#include "AccountsTest.moc"
