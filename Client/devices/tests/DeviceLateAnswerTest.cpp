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

using namespace device_world;

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
}  // namespace

class DeviceLateAnswerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DeviceAdminTestHost> host;

    static void Settle() {
        QTRY_COMPARE(pembrook::PendingAnswers(), 0);
        QTest::qWait(50);
    }

private slots:
    void initTestCase() {
        InitRequestTable();
        QVERIFY(Load(33, 300));
        QCOMPARE(OSTREL_Init(), 1);
        QCOMPARE(Login("admin"), 0);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    void init() {
        pembrook::ResetShaping();
        host = std::make_unique<DeviceAdminTestHost>();
        host->AddTableArea(1, 0, U("总部"));
        host->AddTableArea(2, 1, U("一号楼"));
    }
    void cleanup() {
        Settle();
        QCOMPARE(RequestTable::Instance().Count(), 0);
        host.reset();
    }

    void deviceInfoClosedWithItsQueryPending() {
        pembrook::DelayNextAnswer(150);
        auto* window = new QDeviceInfoWidget("abc", 9, nullptr);
        QCOMPARE(RequestTable::Instance().Count(), 1);
        delete window;
    }

    void deviceInfoClosedWhileItsFetchThreadRuns() {
        for (int round = 0; round < 3; ++round) {
            auto* window = new QDeviceInfoWidget("abc", 9, nullptr);
            // The list has ended once the message line is empty again; the thread fills the list now.
            QTRY_VERIFY(window->m_pGif->isHidden() && window->m_pLabelNoteMsg->text().isEmpty());
            QTest::qWait(round);
            delete window;
        }
        auto window = std::make_unique<QDeviceInfoWidget>("abc", 9, nullptr);
        QTRY_COMPARE(window->m_pTreeBinded->model()->rowCount(), 300);
    }

    void areaEditorGoneBeforeItsAnswers() {
        auto page = std::make_unique<QAreaMngWidget>();
        page->ReloadAreaTree();
        QDevTreeView* view = page->AreaTree();
        view->setCurrentIndex(view->FindIndexById(1));
        pembrook::DelayNextAnswer(150);
        QVERIFY(DeviceAdminActions::AddAreaAction(view));
        page.reset();
        Settle();
        QCOMPARE(host->areas.size(), size_t(2));
    }

    void renameAnsweredAfterTheAreaPageReloaded() {
        QAreaMngWidget page;
        page.ReloadAreaTree();
        QDevTreeView* view = page.AreaTree();
        view->setCurrentIndex(view->FindIndexById(2));
        QVERIFY(DeviceAdminActions::ModifyAreaAction(view));
        QDiyEditWidget* editor = DeviceAdminActions::ExistingAreaEditor(view);
        editor->lineEdit->setText(U("改名"));
        pembrook::DelayNextAnswer(150);
        editor->OnModifySlot();
        page.ReloadAreaTree();  // frees every row the editor knew
        Settle();
        QCOMPARE(view->FindIndexById(2).data().toString(), U("改名"));
    }

    void decisionsAnsweredAfterANewQuery() {
        QProcessPredistributionDev page;
        page.QueryCount(false);
        QTRY_COMPARE(page.VisibleList()->model()->rowCount(), 32);
        QTRY_VERIFY(page.ui->m_pBtnSearch->isEnabled());
        // One decision from the list, one from the detail form.
        QTreeViewModel* model = page.SourceList()->TreeModel();
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        pembrook::DelayNextAnswer(150);
        QCOMPARE(page.ProcessChecked(false), 1);
        const QString formRequest = page.VisibleList()->model()->index(1, 0).data().toString();
        PredistributionDevItemWidget* form =
            DeviceAdminActions::OpenPredistributionDetail(page.VisibleList(), page.VisibleList()->model()->index(1, 0));
        pembrook::DelayNextAnswer(150);
        form->ui->m_pBtnDisagree->click();
        page.QueryCount(false);
        Settle();
        QTRY_VERIFY(page.ui->m_pBtnSearch->isEnabled());
        QCOMPARE(host->Operations(), (QStringList{U("处理预分配项ID:%1(不同意) => 执行成功.").arg(formRequest),
                                                  U("处理预分配项ID:1(不同意) => 执行成功.")}));
        QCOMPARE(form->ui->m_pLabelNoteMsg->text(), U("执行成功."));
        delete form;
    }

    void pagesGoneWithTheirRequests() {
        auto page = std::make_unique<QDevManageWidget>();
        page->ui->m_pLeDevID_2->setText("D2");
        page->ui->m_pLeOwnerID_2->setText("term");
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
        batch->OnAreaQTreeViewItemDataClicked(area);
        batch->lineEdit->setText("R01");
        batch->OnReturnPressedSlot();
        batch->OnAddSlot();
        auto form = std::make_unique<QTermimalUseMngDevWidget>();
        CtreeitemData d2;
        d2.m_strID = "D2";
        form->InitForm(false, &d2);
        page.reset();
        list.reset();
        batch.reset();
        form.reset();
        QCOMPARE(RequestTable::Instance().Count(), 0);
    }
};

QTEST_MAIN(DeviceLateAnswerTest)
#include "DeviceLateAnswerTest.moc"
