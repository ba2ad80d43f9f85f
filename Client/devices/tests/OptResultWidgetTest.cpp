// The operation-result list: newest first, sub-rows under their operation, results written by
// address or by id, sub-rows found by the beginning of their key or by the whole key.
#include <QHeaderView>
#include <QtTest>

#include <memory>

#include "QOptResultWidget.h"
#include "QTreeViewModel.h"
#include "TreeItem.h"

namespace {

// Every record starts with this text, so a result cell that still shows it proves that nothing was
// written there.
const QString kWaiting = QString::fromUtf8("已提交, 等待处理结果...");

// Returns a record the caller owns until AddOptLog accepts it. The shown text is the key with "op
// " in front, so a test can tell the key, which the lookups use, from the name in column 0.
COptLogData* Record(const QString& key, int nodeType = TreeNodeOptRecord) {
    auto* record = new COptLogData(key, QStringLiteral("op ") + key, QStringLiteral("2026-01-02 03:04:05"), kWaiting);
    record->m_nNodeType = nodeType;
    return record;
}

}  // namespace

// Each test works on a fresh list, made in init and freed in cleanup together with the rows it
// took over.
class OptResultWidgetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QOptResultWidget> list;
    QTreeViewModel* model() const { return list->TreeView()->TreeModel(); }
    // Reads what the view would show: column 0 is the operation, 1 its time, 2 the result. Without
    // a parent the row is an operation; with one it is a sub-row.
    QString cell(int row, int column, const QModelIndex& parent = QModelIndex()) const {
        return model()->index(row, column, parent).data().toString();
    }

private slots:
    void init() { list = std::make_unique<QOptResultWidget>(); }
    void cleanup() { list.reset(); }

    void formAndHeaders() {
        QCOMPARE(list->objectName(), QStringLiteral("QOptResultWidget"));
        QCOMPARE(list->windowTitle(), QStringLiteral("Form"));
        QVERIFY(list->styleSheet().contains("background-color: rgb(238, 238, 238)"));
        QCOMPARE(list->TreeView()->objectName(), QStringLiteral("m_pTreeWidget"));
        QStringList headers;
        for (int c = 0; c < model()->columnCount(); ++c)
            headers << model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({QString::fromUtf8("操作"), QString::fromUtf8("操作时间"),
                                       QString::fromUtf8("处理结果")}));
        QVERIFY(list->TreeView()->header()->stretchLastSection());
    }

    void newestFirstAndSubRowsReversedAndExpanded() {
        list->show();
        QVERIFY(list->AddOptLog(Record("first"), nullptr));
        TreeItem* second = list->AddOptLog(Record("second"), nullptr);
        QVERIFY(second);
        // Each sub-row goes in above the earlier ones, so s1, s2, s3 end up as rows 2, 1, 0.
        for (const char* key : {"s1", "s2", "s3"})
            QVERIFY(list->AddOptLog(Record(key, TreeNodeOptSubRecord), second));
        QCOMPARE(cell(0, 0), QStringLiteral("op second"));
        QCOMPARE(cell(1, 0), QStringLiteral("op first"));
        QCOMPARE(cell(0, 1), QStringLiteral("2026-01-02 03:04:05"));
        QCOMPARE(cell(0, 2), kWaiting);
        const QModelIndex top = model()->index(0, 0);
        QCOMPARE(cell(0, 0, top), QStringLiteral("op s3"));
        QCOMPARE(cell(2, 0, top), QStringLiteral("op s1"));
        // Nothing here expands the row; adding sub-rows has to do it.
        QVERIFY(list->TreeView()->isExpanded(top));
    }

    // Only operation rows and sub-rows are rows; another record stays the caller's.
    void otherNodeTypesAddNothing() {
        // The unique_ptr frees the record at the end, so a list that kept it as well would lead to
        // a double free.
        std::unique_ptr<COptLogData> account(Record("acct", TreeNodeAccount));
        QCOMPARE(list->AddOptLog(account.get(), nullptr), static_cast<TreeItem*>(nullptr));
        QCOMPARE(model()->rowCount(), 0);
    }

    // The last number given to SetOptResult and the one before the flag in SetOptSubResult is a
    // mark: a nonzero mark closes a row to SetOptSubResults, while zero leaves it open. Column 2
    // is the one written throughout.
    void resultsReplaceAndSubResultsKeepClosedRows() {
        COptLogData* op = Record("op");
        TreeItem* row = list->AddOptLog(op, nullptr);
        for (const char* key : {"ABC", "dev-2", "dev-1"})
            list->AddOptLog(Record(key, TreeNodeOptSubRecord), row);
        const QModelIndex top = model()->index(0, 0);
        // Sub-rows in order: dev-1, dev-2, ABC.
        list->SetOptSubResult(op, QStringLiteral("BC"), 2, QStringLiteral("no"), 2, false);
        QCOMPARE(cell(2, 2, top), kWaiting);
        list->SetOptSubResult(op, QStringLiteral("ab"), 2, QStringLiteral("found"), 2, false);
        QCOMPARE(cell(2, 2, top), QStringLiteral("found"));
        // Fills only the sub-rows that have no result yet: dev-1 and dev-2 take "rest", while ABC
        // keeps "found" because its mark 2 closed it.
        list->SetOptSubResults(op, QStringLiteral("rest"));
        QCOMPARE(cell(0, 2, top), QStringLiteral("rest"));
        QCOMPARE(cell(1, 2, top), QStringLiteral("rest"));
        QCOMPARE(cell(2, 2, top), QStringLiteral("found"));
        QCOMPARE(cell(0, 2), kWaiting);  // the operation row itself is not written

        // SetOptResult writes the operation row and its sub-rows alike, whatever their marks:
        // "one" closes them with mark 1, yet "two" still replaces it and opens them again with
        // mark 0.
        list->SetOptResult(op, 2, QStringLiteral("one"), 1);
        list->SetOptResult(op, 2, QStringLiteral("two"), 0);
        QCOMPARE(cell(0, 2), QStringLiteral("two"));
        QCOMPARE(cell(2, 2, top), QStringLiteral("two"));  // overwrites what a sub-result wrote
        list->SetOptSubResults(op, QStringLiteral("open again"));  // mark 0 left them open
        QCOMPARE(cell(1, 2, top), QStringLiteral("open again"));

        // With the flag set and an empty key, the result goes to the operation row itself and the
        // mark is kept there in m_nResultWritten.
        list->SetOptSubResult(op, QString(), 2, QStringLiteral("on the row"), 2, true);
        QCOMPARE(cell(0, 2), QStringLiteral("on the row"));
        QCOMPARE(model()->getItem(top)->m_nResultWritten, 2);
    }

    // The binding page's user sub-rows: "user1" must not take "user10"'s result, nor "User1" its own.
    void exactKeysAreWholeAndCaseSensitive() {
        COptLogData* op = Record("bind");
        TreeItem* row = list->AddOptLog(op, nullptr);
        list->AddOptLog(Record("user1", TreeNodeOptSubRecord), row);
        list->AddOptLog(Record("user10", TreeNodeOptSubRecord), row);  // first in order
        const QModelIndex top = model()->index(0, 0);
        // Wrong case, so neither row may change. The default lookup would have accepted it, and
        // for "user1" it would have met "user10" in row 0 first, as that key begins the same way.
        list->SetOptSubResult(op->m_recordId, QStringLiteral("User1"), 2, QStringLiteral("x"), 2, false,
                              QDevTreeView::OptKeyMatch::Exact);
        QCOMPARE(cell(0, 2, top), kWaiting);
        QCOMPARE(cell(1, 2, top), kWaiting);
        list->SetOptSubResult(op->m_recordId, QStringLiteral("user1"), 2, QStringLiteral("ok"), 1, false,
                              QDevTreeView::OptKeyMatch::Exact);
        QCOMPARE(cell(0, 2, top), kWaiting);
        QCOMPARE(cell(1, 2, top), QStringLiteral("ok"));
    }

    // A late answer names its row by id: once the row has gone it writes nothing, whatever record
    // now lives where the old one did.
    void answersByIdFindOnlyTheirOwnRow() {
        COptLogData* first = Record("first");
        list->AddOptLog(first, nullptr);
        // The id is copied out while the record lives; the pointer itself must not be read once
        // the list has been replaced.
        const OptRecordId gone = first->m_recordId;
        list->SetOptResult(gone, 2, QStringLiteral("done"), 1);
        QCOMPARE(cell(0, 2), QStringLiteral("done"));

        list = std::make_unique<QOptResultWidget>();  // the old rows and records are freed
        // Fifty new records make it likely that one of them takes the freed record's memory. A
        // lookup by address could then write "late" into a stranger's row, which the loop below
        // would show.
        for (int i = 0; i < 50; ++i)
            list->AddOptLog(Record(QString::number(i)), nullptr);
        list->SetOptResult(gone, 2, QStringLiteral("late"), 2);
        list->SetOptSubResult(gone, QString(), 2, QStringLiteral("late"), 2, true);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(cell(i, 2), kWaiting);
        // A default-made id stands for no row, so this too must leave the list untouched.
        list->SetOptResult(OptRecordId{}, 2, QStringLiteral("none"), 2);
        QCOMPARE(cell(0, 2), kWaiting);
    }

    void submittedRowsCarryTheTimeAndTheWaitingText() {
        // MakeSubmitted hands over a record that is not yet in a list, so the test has to free it.
        std::unique_ptr<COptLogData> record(QOptResultWidget::MakeSubmitted("abc", QString::fromUtf8("添加用户:abc")));
        QCOMPARE(record->m_nNodeType, int(TreeNodeOptRecord));
        QCOMPARE(record->m_strKey, QStringLiteral("abc"));
        QCOMPARE(record->m_strResult, kWaiting);
        // The time differs on each run, so only its format is checked.
        QVERIFY(QDateTime::fromString(record->m_strSubmitTime, "yyyy-MM-dd hh:mm:ss").isValid());
        QCOMPARE(QOptResultWidget::TimeoutText(), QString::fromUtf8("失败: 执行超时. "));
    }
};

QTEST_MAIN(OptResultWidgetTest)
#include "OptResultWidgetTest.moc"
