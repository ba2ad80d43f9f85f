// Answers that arrive after their window has closed or their rows were freed, built with
// AddressSanitizer: each is dropped or touches only what still exists, and a window that closes
// while its fetch thread fills a list waits for the thread.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "DeviceAdminActions.h"
#include "DeviceAdminTestHost.h"
#include "DeviceWorld.h"
#include "PredistributionDevItemWidget.h"
#include "QAreaMngWidget.h"
#include "QClubAddDevWidget.h"
#include "QDevManageWidget.h"
#include "QDeviceInfoWidget.h"
#include "QDiyEditWidget.h"
#include "QProcessPredistributionDev.h"
#include <QTableWidget>
#include "QTermimalUseMngDevWidget.h"
#include "QTreeViewModel.h"
#include "RequestTable.h"
#include "TreeItemRole.h"
#include "Ui_PredistributionDevItemWidget.h"
#include "Ui_QDevManageWidget.h"
#include "Ui_QProcessPredistributionDev.h"
#include "core/tests/PlatformWaits.h"

using namespace device_world;
using platform_waits::AnswersDelivered;
using platform_waits::kTimeoutMs;

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
}  // namespace

class DeviceLateAnswerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DeviceAdminTestHost> host;

    // Every answer issued so far has been handled.
    static void Settle() { QVERIFY(AnswersDelivered()); }

private slots:
    // The world gets 33 pending requests, one more than the 32 rows the request list shows, and
    // 300 devices bound to abc, so that a device list takes its thread a while to fill. The login
    // must follow OSTREL_Init and serves all the tests.
    void initTestCase() {
        InitRequestTable();
        QVERIFY(Load(33, 300));
        QCOMPARE(OSTREL_Init(), 1);
        QCOMPARE(Login("admin"), 0);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    // Shaping is global, so it is reset first: the answer latency set by one test would otherwise
    // slow the next. The host starts with two areas, 2 under 1, and tests count on exactly these.
    void init() {
        pembrook::ResetShaping();
        host = std::make_unique<DeviceAdminTestHost>();
        host->AddTableArea(1, 0, U("总部"));
        host->AddTableArea(2, 1, U("一号楼"));
    }
    // The order matters: late answers are handled while the host still exists, then the request
    // table must be empty, and only then is the host freed. A request left registered by a test
    // therefore fails that test and not a later one.
    void cleanup() {
        Settle();
        QCOMPARE(RequestTable::Instance().Count(), 0);
        host.reset();
    }

    void deviceInfoClosedWithItsQueryPending() {
        pembrook::HoldNextAnswer();  // answered after the close
        auto* window = new QDeviceInfoWidget("abc", 9, nullptr);
        QCOMPARE(RequestTable::Instance().Count(), 1);
        // The window dies while its request is still held, so the release below delivers an answer
        // whose receiver has gone. That the release returns 1 proves the answer really was
        // outstanding at the close.
        delete window;
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
    }

    // Closing during the fill is a matter of timing, so it is tried three times, with waits of 0,
    // 1 and 2 ms before the delete, to hit the thread at different points.
    void deviceInfoClosedWhileItsFetchThreadRuns() {
        for (int round = 0; round < 3; ++round) {
            auto* window = new QDeviceInfoWidget("abc", 9, nullptr);
            // The list has ended once the message line is empty again; the thread fills the list now.
            QTRY_VERIFY_WITH_TIMEOUT(window->m_pGif->isHidden() && window->m_pLabelNoteMsg->text().isEmpty(),
                                     kTimeoutMs);
            QTest::qWait(round);
            delete window;
        }
        // A last window is left open to show that the earlier closes did no harm to later fetches:
        // all 300 devices bound to abc must arrive.
        auto window = std::make_unique<QDeviceInfoWidget>("abc", 9, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(window->m_pTreeBinded->model()->rowCount(), 300, kTimeoutMs);
    }

    void areaEditorGoneBeforeItsAnswers() {
        auto page = std::make_unique<QAreaMngWidget>();
        page->ReloadAreaTree();
        QDevTreeView* view = page->AreaTree();
        view->setCurrentIndex(view->FindIndexById(1));
        // Holding applies to the next answer only, so it has to be set before the action that
        // issues the request.
        pembrook::HoldNextAnswer();  // answered after the page has gone
        QVERIFY(DeviceAdminActions::AddAreaAction(view));
        page.reset();
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        // Still the two areas from init: the answer to the add came after the page had gone and
        // must not put a third one into the host.
        QCOMPARE(host->areas.size(), size_t(2));
    }

    void renameAnsweredAfterTheAreaPageReloaded() {
        QAreaMngWidget page;
        page.ReloadAreaTree();
        QDevTreeView* view = page.AreaTree();
        // This index is used only up to the reload, which frees its row. The check at the end
        // looks area 2 up again by id.
        view->setCurrentIndex(view->FindIndexById(2));
        QVERIFY(DeviceAdminActions::ModifyAreaAction(view));
        QDiyEditWidget* editor = DeviceAdminActions::ExistingAreaEditor(view);
        editor->lineEdit->setText(U("改名"));
        pembrook::HoldNextAnswer();  // answered after the reload
        // Issues the rename, whose answer is held. When it comes, the rows are new ones, so the
        // new name can reach the tree only through the area's id and not through a remembered row.
        editor->OnModifySlot();
        page.ReloadAreaTree();  // frees every row the editor knew
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        Settle();
        QCOMPARE(view->FindIndexById(2).data().toString(), U("改名"));
    }

    void decisionsAnsweredAfterANewQuery() {
        QProcessPredistributionDev page;
        page.QueryCount(false);
        QTRY_COMPARE_WITH_TIMEOUT(page.VisibleList()->model()->rowCount(), 32, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled(), kTimeoutMs);
        // One decision from the list, one from the detail form.
        QTreeViewModel* model = page.SourceList()->TreeModel();
        // Only row 0 is checked, so ProcessChecked issues one request and returns 1.
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // Both decisions are answered once the new query has filled the list again.
        pembrook::HoldNextAnswer();
        QCOMPARE(page.ProcessChecked(false), 1);
        // The id is copied as text now, because the new query replaces the rows and the index
        // would no longer lead to this request.
        const QString formRequest = page.VisibleList()->model()->index(1, 0).data().toString();
        PredistributionDevItemWidget* form =
            DeviceAdminActions::OpenPredistributionDetail(page.VisibleList(), page.VisibleList()->model()->index(1, 0));
        pembrook::HoldNextAnswer();
        form->ui->m_pBtnDisagree->click();
        // Both decisions must be pending before the new query starts; otherwise the test would not
        // cover answers that meet replaced rows.
        QCOMPARE(pembrook::HeldAnswers(), 2);
        page.QueryCount(false);
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled() && page.VisibleList()->model()->rowCount() == 32,
                                 kTimeoutMs);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 2);
        Settle();
        QTRY_VERIFY_WITH_TIMEOUT(page.ui->m_pBtnSearch->isEnabled(), kTimeoutMs);
        // The form's decision was issued second but is listed first. The checked row was request
        // 1, and both decisions are refusals: false for the checked row, the disagree button for
        // the form.
        QCOMPARE(host->Operations(), (QStringList{U("处理预分配项ID:%1(不同意) => 执行成功.").arg(formRequest),
                                                  U("处理预分配项ID:1(不同意) => 执行成功.")}));
        // The form outlived the new query, so it must still show its own result although the row
        // it was opened from has been replaced.
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), U("执行成功."));
        delete form;
    }

    void pagesGoneWithTheirRequests() {
        auto page = std::make_unique<QDevManageWidget>();
        page->ui->m_pLeDevID_2->setText("D2");
        page->ui->m_pLeOwnerID_2->setText("term");
        // The delay keeps the answers away until the pages are destroyed. No event loop runs in
        // between, so nothing can be delivered early.
        pembrook::SetAnswerLatency(100, 120);
        page->OnCancelDistributeDevSlot();
        page->OnGetUserSampleInfoListSlot();
        page->GetBindedUserlistSlot("D2", "x");
        page->OnGetAvailableBindDevListSlot();
        auto list = std::make_unique<QProcessPredistributionDev>();
        list->QueryCount(false);
        auto batch = std::make_unique<QClubAddDevWidget>();
        batch->InitAreaTree();
        const QModelIndex area = batch->AreaPopup()->FindIndexById(2);
        batch->AreaPopup()->setCurrentIndex(area);
        // The popup's current row and the click handler are both driven by hand, as a user's click
        // would do, so that area 2 is chosen before device R01 is entered and added.
        batch->OnAreaQTreeViewItemDataClicked(area);
        batch->lineEdit->setText("R01");
        batch->OnReturnPressedSlot();
        batch->OnAddSlot();
        auto form = std::make_unique<QTermimalUseMngDevWidget>();
        // InitForm receives the address of this local, which stays alive until after the form is
        // reset below.
        CtreeitemData d2;
        d2.m_strID = "D2";
        form->InitForm(false, &d2);
        page.reset();
        list.reset();
        batch.reset();
        form.reset();
        // Checked without settling first: destroying the pages must itself take their requests out
        // of the table. The answers still under way come in during cleanup, when no page is left.
        QCOMPARE(RequestTable::Instance().Count(), 0);
    }
};

QTEST_MAIN(DeviceLateAnswerTest)
#include "DeviceLateAnswerTest.moc"
