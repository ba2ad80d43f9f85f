// Answers that arrive late, built with AddressSanitizer: after their time-out, after a new search
// has freed the rows they were about, and after the page that asked has gone. Each is dropped or
// touches only what still exists; every reply copy is freed.
#include <QButtonGroup>
#include <QPushButton>
#include <QtTest>

#include "AccountActions.h"
#include "AccountWorld.h"
#include "ClientClock.h"
#include "FetchDevListCacheThread.h"
#include "QGetUserListSendBuffer.h"
#include "QNoteMsgWidget.h"
#include "QUserMngWidget.h"
#include "RequestTable.h"
#include "SetAccountInfoWidget.h"
#include "TestAccountHost.h"
#include "TreeItemRole.h"
#include "Ui_QUserMngWidget.h"
#include "Ui_SetAccountInfoWidget.h"
#include "core/tests/PlatformWaits.h"

#include <QLabel>
#include <QLineEdit>

using namespace account_world;
using platform_waits::AnswersDelivered;
using platform_waits::kTimeoutMs;

class LateReplyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAccountHost> host;
    uint32_t m_tick = 0;

    static bool Idle(QUserMngWidget* page) {
        return page->ui->m_pBtnSearch->isEnabled() && RequestTable::Instance().Count() == 0;
    }
    // The list's queries are answered and its fetch threads have handed over every row; requests
    // of the form or the list's actions may still wait.
    static bool Filled(QUserMngWidget* page) {
        return page->ui->m_pBtnSearch->isEnabled() && page->findChildren<QGetUserListSendBuffer*>().isEmpty() &&
               page->findChildren<FetchDevListCacheThread*>().isEmpty();
    }
    static void Fill(QUserMngWidget* page, int type, int rows) {
        page->UserTypeGroup()->button(type)->click();
        QTRY_VERIFY_WITH_TIMEOUT(Idle(page) && Filled(page), kTimeoutMs);
        QCOMPARE(page->VisibleList()->model()->rowCount(), rows);
    }
    static QModelIndex RowOf(QUserMngWidget* page, const QString& id) {
        QAbstractItemModel* m = page->VisibleList()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 1).data().toString() == id)
                return m->index(r, 0);
        return QModelIndex();
    }
    // Every answer issued so far has been handled.
    static void Settle() { QVERIFY(AnswersDelivered()); }

private slots:
    void initTestCase() {
        InitRequestTable();
        QVERIFY(Load(40));
        QCOMPARE(OSTREL_Init(), 1);
        QCOMPARE(Login("admin", "adminpw"), 0);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    void init() {
        pembrook::ResetShaping();
        ClientClock::SetTickSourceForTesting({});
        host = std::make_unique<TestAccountHost>();
    }
    void cleanup() {
        Settle();
        delete AccountActions::AccountEditor();
        ClientClock::SetTickSourceForTesting({});
        host.reset();
        QCOMPARE(QUserMngWidget::LiveReplyCopies(), 0);
        QCOMPARE(RequestTable::Instance().Count(), 0);
        QVERIFY(Load(40));
    }

    void repliesAfterTheTimeLimitAreDroppedAndFreed_data() {
        QTest::addColumn<bool>("countQuery");
        QTest::newRow("count") << true;
        QTest::newRow("page") << false;
    }
    void repliesAfterTheTimeLimitAreDroppedAndFreed() {
        QFETCH(bool, countQuery);
        m_tick = 50000;
        ClientClock::SetTickSourceForTesting([this] { return m_tick; });
        QUserMngWidget page;
        page.show();
        page.UserTypeGroup()->button(8)->setChecked(true);
        // The reply comes only after the time-limit check has dropped the query.
        pembrook::HoldNextAnswer();
        if (countQuery)
            page.QueryAccountCount(false);
        else
            page.QueryAccountPage(false);
        QVERIFY(!page.ui->m_pBtnSearch->isEnabled());
        m_tick += QUserMngWidget::kTimeLimitMs + 1;
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled(), kTimeoutMs);
        QCOMPARE(page.NoteMsgWidget()->m_pLableMsg->text(), QString::fromUtf8("失败: 执行超时. "));
        QCOMPARE(RequestTable::Instance().Count(), 0);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        QCOMPARE(page.VisibleList()->model()->rowCount(), 0);
        QCOMPARE(QUserMngWidget::LiveReplyCopies(), 0);
    }

    // A page that goes while its query waits takes the query with it; the answer finds nothing.
    void pageGoneBeforeTheReply() {
        auto page = std::make_unique<QUserMngWidget>();
        pembrook::HoldNextAnswer();
        page->QueryAccountCount(false);
        QCOMPARE(RequestTable::Instance().Count(), 1);
        page.reset();
        QCOMPARE(RequestTable::Instance().Count(), 0);
        QVERIFY(!UserMngWidgetInstance);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        QCOMPARE(QUserMngWidget::LiveReplyCopies(), 0);
    }

    // A new search frees the rows the form was opened on; its results then write only the
    // operation row and the form.
    void resultsAfterANewSearchLeaveTheNewRowsAlone_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("modify") << "modify";
        QTest::newRow("type change") << "type";
        QTest::newRow("unbinding") << "unbind";
    }
    void resultsAfterANewSearchLeaveTheNewRowsAlone() {
        QFETCH(QString, action);
        const int type = action == "modify" ? 8 : 9;
        const QString id = action == "modify" ? "m01" : "r1";
        QUserMngWidget page;
        page.show();
        Fill(&page, type, action == "modify" ? 32 : 2);
        SetAccountInfoWidget* form = AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, id));
        QVERIFY(form);
        form->ui->m_pLeNickName->setText(QString::fromUtf8("改后"));
        // The platform answers (and makes the change) once the new search has filled the list.
        pembrook::HoldNextAnswer();
        if (action == "modify")
            form->ui->m_pBtnModify->click();
        else if (action == "type")
            form->ui->pushButton->click();
        else
            form->ui->m_pBtnUnbindWC->click();
        QCOMPARE(pembrook::HeldAnswers(), 1);
        page.ui->m_pBtnSearch->click();  // resets the list while the request waits
        QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
        QCOMPARE(host->OperationResults().size(), 1);
        QVERIFY(host->OperationResults().first().endsWith(QString::fromUtf8("等待处理结果...")));
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!host->OperationResults().first().endsWith(QString::fromUtf8("等待处理结果...")),
                                 kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(Idle(&page), kTimeoutMs);
        Settle();
        QVERIFY(form->ui->m_pLabelNoteMsg->text().contains(QString::fromUtf8("成功")));
        // The new rows are the platform's, untouched by the answer: the type change removed none.
        QVERIFY(RowOf(&page, id).isValid());
        // The form opens the new row and sends from it.
        form = AccountActions::OpenAccountEditor(page.VisibleList(), RowOf(&page, type == 8 ? "m02" : "r2"));
        (type == 8 ? form->ui->m_pBtnModify : form->ui->pushButton)->click();
        QTRY_COMPARE_WITH_TIMEOUT(host->OperationResults().size(), 2, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->ui->m_pBtnModify->isEnabled(), kTimeoutMs);
    }

    // The delete's answer comes after the new search has emptied the list: once the new rows
    // are in, or while the new page is still on its way.
    void deleteAfterANewSearchRemovesNothingElse_data() {
        QTest::addColumn<bool>("rowsFirst");
        QTest::newRow("after the new rows") << true;
        QTest::newRow("before the new rows") << false;
    }
    void deleteAfterANewSearchRemovesNothingElse() {
        QFETCH(bool, rowsFirst);
        QUserMngWidget page;
        page.show();
        Fill(&page, 8, 32);
        page.VisibleList()->setCurrentIndex(RowOf(&page, "m05"));
        pembrook::HoldNextAnswer();
        QCOMPARE(AccountActions::DeleteSelectedAccounts(page.VisibleList()), 1);
        QCOMPARE(pembrook::HeldAnswers(), 1);
        page.ui->m_pBtnSearch->click();
        if (!rowsFirst)
            pembrook::HoldNextAnswer();  // the page query, sent when this thread takes the count's reply
        if (rowsFirst) {
            QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
            QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(pembrook::HeldAnswers(), 2, kTimeoutMs);
            QCOMPARE(page.VisibleList()->model()->rowCount(), 0);  // emptied for the new page
            QCOMPARE(pembrook::ReleaseHeldAnswers(1), 1);           // the delete's
            QTRY_COMPARE_WITH_TIMEOUT(host->OperationResults(),
                                      QStringList{QString::fromUtf8("删除用户:m05 => 成功.")}, kTimeoutMs);
            QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(Idle(&page), kTimeoutMs);
        Settle();
        QTRY_VERIFY_WITH_TIMEOUT(Filled(&page), kTimeoutMs);
        QCOMPARE(host->OperationResults(), QStringList{QString::fromUtf8("删除用户:m05 => 成功.")});
        // The new page comes from the platform before the delete or after it; either way every
        // row it shows is still there.
        QAbstractItemModel* m = page.VisibleList()->model();
        QVERIFY(m->rowCount() >= 31);
        for (int r = 0; r < m->rowCount(); ++r)
            QVERIFY(!m->index(r, 1).data().toString().isEmpty());
    }
};

QTEST_MAIN(LateReplyTest)
#include "LateReplyTest.moc"
