/*
 * Lists pre-distribution requests page by page, sends agree or disagree decisions for checked
 * rows, and feeds exports. A search first asks for a count, then for one page; row batches gather
 * in m_pendingRows until an empty reply ends them, and then join the hidden source tree, which the
 * visible tree shows through a sort and filter proxy. Each library call carries a request id
 * instead of a pointer, and callbacks look that id up again on the GUI thread before touching the
 * page. A request therefore has to be registered before its call and removed when it ends, fails
 * or times out.
 */
#include "QProcessPredistributionDev.h"

#include <QDateTime>
#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "CTreeItemPredistributionData.h"
#include "ClientClock.h"
#include "DeviceAdminActions.h"
#include "DeviceAdminHost.h"
#include "DeviceForms.h"
#include "MySortFilterProxyModel.h"
#include "Ostrel/Ostrel.h"
#include "PredistributionRows.h"
#include "QCheckBoxHeader.h"
#include "QDevTreeView.h"
#include "QExportDialog.h"
#include "QNoteMsgWidget.h"
#include "QOptResultWidget.h"
#include "QPreDistributionDevListSendBuffer.h"
#include "QProcessPredistributionDevSendBuffer.h"
#include "QSearchWidget.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "TreeItemRole.h"
#include "Ui_QProcessPredistributionDev.h"

namespace {

// The library's user pointer carries the request id as a plain number and is never dereferenced. A
// late callback can thus look up an id that is gone without touching freed memory.
uint32_t RequestIdOf(const void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }
void* UserValueOf(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// The GUI thread's copy of a list reply, which belongs to the platform library during its callback.
struct ListReplyCopy {
    // A reply with more rows than this is not copied: rows stays empty and count becomes 0, so
    // 100001 records arrive as an empty batch, while 100000 are copied in full.
    static constexpr uint32_t kMaxRecords = 100000;
    bool hasReply = false;
    uint32_t count = 0;
    std::vector<_PREDISTRIBUTIONDEV> rows;
    GET_PREDISTRIBUTIONDEVLIST_RESPONSE view{0, nullptr};

    // Three kinds of reply stay distinct. A null reply leaves hasReply false, a reply without a
    // row array keeps its count, as a count answer needs, and a reply with rows takes its count
    // from what was really copied.
    static std::shared_ptr<ListReplyCopy> From(const GET_PREDISTRIBUTIONDEVLIST_RESPONSE* reply) {
        auto copy = std::make_shared<ListReplyCopy>();
        if (!reply)
            return copy;
        copy->hasReply = true;
        copy->count = reply->count;
        if (reply->rows) {
            if (reply->count <= kMaxRecords)
                copy->rows.assign(reply->rows, reply->rows + reply->count);
            copy->count = static_cast<uint32_t>(copy->rows.size());
        }
        return copy;
    }
    // Returns null for a null reply, since the list slot reads that as the end of the rows. The
    // returned view points into this object, so it is valid no longer than the copy itself.
    GET_PREDISTRIBUTIONDEVLIST_RESPONSE* Reply() {
        if (!hasReply)
            return nullptr;
        view.count = count;
        view.rows = rows.empty() ? nullptr : rows.data();
        return &view;
    }
};

}  // namespace

QProcessPredistributionDev::QProcessPredistributionDev(QWidget* parent)
    : QWidget(parent), ui(new Ui_QProcessPredistributionDev) {
    ui->setupUi(this);
    ui->m_pTreeWidget->InitModel(true);
    // The order matters beyond the titles: the decision slot writes the processor to column 8 and
    // the result text to column 9 by number. An inserted header would shift those columns, and the
    // loop bound 29 must follow the array.
    const char* const headers[] = {"ID",          "提交人ID",     "请求提交时间", "区域ID",     "设备ID",
                                   "设备别名",    "设备拥有者ID", "拥有者操作等级", "处理人ID",   "处理结果",
                                   "处理备注",    "处理请求的时间", "设备密码",     "开始时间",   "结束时间",
                                   "电子邮箱",    "联系人1",      "联系人1电话",  "联系人1手机", "联系人1地址",
                                   "联系人2",     "联系人2电话",  "联系人2手机",  "联系人2地址", "设备备注",
                                   "所属类别",    "设备安装地",   "经度",         "纬度"};
    for (int i = 0; i < 29; ++i)
        m_mapColumnNames.insert(i, tr(headers[i]));
    ui->m_pTreeWidget->ResetModel(ColumnHeaders(), true, true);
    ui->m_pTreeWidget->header()->setMinimumHeight(32);
    ui->m_pTreeWidget->header()->setStretchLastSection(true);
    // Results are handed to the GUI thread by the callbacks and emitted there.
    connect(this, &QProcessPredistributionDev::GetPreDistributionListCallbackSignal, this,
            &QProcessPredistributionDev::GetPreDistributionListCallbackSlot);
    connect(this, &QProcessPredistributionDev::ProcessPredistributionDevCallbackSignal, this,
            &QProcessPredistributionDev::ProcessPredistributionDevCallbackSlot);
    // This tree stays hidden and serves as the source of rows and check states. The user sees the
    // tree inside the search widget, which shows the same model through a proxy.
    ui->m_pTreeWidget->hide();

    // VisibleList reads m_pSearchWidget, so the search widget must exist before the header, the
    // note widget or ResetSearchView can use that list.
    m_pSearchWidget = new QSearchWidget(ui->m_pWidgetList);
    ui->listLayout->addWidget(m_pSearchWidget, 0, 1);
    m_pSearchWidget->show();
    auto* header = new QCheckBoxHeader(Qt::Horizontal, VisibleList(), 0);
    VisibleList()->setHeader(header);
    connect(header, &QCheckBoxHeader::checkBoxClicked, this, &QProcessPredistributionDev::OnHeaderCheckBoxClicked);
    header->setStretchLastSection(true);
    header->setMinimumHeight(32);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A double click opens the request's detail form.
    connect(VisibleList(), &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { DeviceAdminActions::OpenPredistributionDetail(VisibleList(), index); });

    m_pNoteMsgWidget = new QNoteMsgWidget(VisibleList());
    m_pNoteMsgWidget->hide();

    const QLocale locale = deviceforms::EditorLocale();
    deviceforms::ApplyLocale(ui->m_pDtBegin, locale);
    deviceforms::ApplyLocale(ui->m_pDtEnd, locale);
    ui->m_spinBoxCurrPage->setLocale(locale);
    ui->m_pDtBegin->setDateTime(QDateTime(QDate(2015, 1, 1), QTime(0, 0)));
    ui->m_pDtEnd->setDateTime(QDateTime::currentDateTime());
    connect(ui->m_pDtBegin, &QDateTimeEdit::dateTimeChanged, this, &QProcessPredistributionDev::DateFilterChanged);
    connect(ui->m_pDtEnd, &QDateTimeEdit::dateTimeChanged, this, &QProcessPredistributionDev::DateFilterChanged);

    ui->m_pTreeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ResetSearchView();
    ui->m_pCbxUserType->clear();
    const QMap<int, QString> states = deviceAdminHost().PredistributionStateTexts();
    // Each entry stores its state number as item data, and the queries send that number, not the
    // text or the position. A state missing from the map still gets an entry, with an empty text.
    for (int state = 0; state <= 3; ++state)
        ui->m_pCbxUserType->addItem(states.value(state), state);
    ui->m_pCbxUserType->setCurrentIndex(0);

    connect(ui->pushButton_4, &QPushButton::clicked, this, &QProcessPredistributionDev::OnAgreeAllSlot);
    connect(ui->pushButton_5, &QPushButton::clicked, this, &QProcessPredistributionDev::OnDisagreeSelSlot);
    for (QPushButton* button : {ui->m_pBtnSearch, ui->m_pBtnFirstPage, ui->m_pBtnPrePage, ui->m_pBtnNextPage,
                                ui->m_pBtnLastPage, ui->m_pBtnGotoPage})
        connect(button, &QPushButton::clicked, this, &QProcessPredistributionDev::OnQueryDataSlot);
}

// Requests are forgotten before the members go, so no answer can reach a half-destroyed page. Rows
// in m_pendingRows have not joined the tree yet and have no other owner here, so they are deleted
// by hand.
QProcessPredistributionDev::~QProcessPredistributionDev() {
    // Queries and decisions still waiting go with the page; their answers then find nothing.
    ForgetChildRequests(this);
    for (auto& pending : m_pendingRows)
        qDeleteAll(pending.second);
    delete ui;
}

QStringList QProcessPredistributionDev::ColumnHeaders() const { return m_mapColumnNames.values(); }

QDevTreeView* QProcessPredistributionDev::VisibleList() const { return m_pSearchWidget->m_pSearchTreeWidget; }

QDevTreeView* QProcessPredistributionDev::SourceList() const { return ui->m_pTreeWidget; }

void QProcessPredistributionDev::EmptyList() { ui->m_pTreeWidget->ResetModel(ColumnHeaders(), true, true); }

void QProcessPredistributionDev::keyPressEvent(QKeyEvent* event) {
    // The search button doubles as the sign that a query is running: SendQuery disables it, so F5
    // starts no second search while one is waiting.
    if (event->key() == Qt::Key_F5 && ui->m_pBtnSearch->isEnabled())
        QueryCount(false);
}

void QProcessPredistributionDev::SearchDevTextFilterChangedSlot() {}
void QProcessPredistributionDev::DateFilterChanged() {}
void QProcessPredistributionDev::OnAccountTypeChangedSlot(int) {}

// --- queries -----------------------------------------------------------------------------------------

uint32_t QProcessPredistributionDev::SendQuery(const _GET_PREDISTRIBUTIONDEVLIST_REQUEST& query, bool forExport) {
    auto* request = new QPreDistributionDevListSendBuffer(&query, this, this);
    request->m_bForExport = forExport;
    // Registration comes before the call because the callback drops an answer whose id it can't
    // find, and the library may answer before the call returns.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    if (OSTREL_GetPredistributionDevList(&PredistributionListCallback, &request->m_request, UserValueOf(id)) != 1) {
        RemoveRequest(id);
        delete request;
        ui->m_pBtnSearch->setEnabled(true);
        return 0;
    }
    ui->m_pBtnSearch->setEnabled(false);
    // Runs every 100 ms until the limit has passed. The unsigned 32-bit difference survives a tick
    // wrap: a start at 0xFFFFFFF0 and a present tick of 0x10 give 32 ms. The lookup comes first,
    // so that a request already taken from the table is left alone.
    connect(request->m_pTimer, &QTimer::timeout, this, [this, request, id] {
        if (FindRequest(id, false) != request ||
            static_cast<uint32_t>(ClientClock::Tick() - request->m_nStartTick) <= kTimeLimitMs)
            return;
        request->m_pTimer->stop();
        RemoveRequest(id);
        const bool forExport = request->m_bForExport;
        DropPendingRows(id);
        // This code runs inside a signal of the request's own timer, so the request is deleted
        // later, once control is back in the event loop. The export flag was read beforehand.
        request->deleteLater();
        ListTimedOut(forExport);
    });
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
    return id;
}

void QProcessPredistributionDev::ListTimedOut(bool forExport) {
    m_pNoteMsgWidget->ShowMsg(QOptResultWidget::TimeoutText(), 2);
    ui->m_pBtnSearch->setEnabled(true);
    if (forExport && m_pExportAll)
        m_pExportAll->EndOfRecords(false);
}

// First step of a search or export. The answer arrives in the list slot, which sets the page range
// or the export total and calls QueryPage itself when the count is above 0.
void QProcessPredistributionDev::QueryCount(bool forExport) {
    m_pNoteMsgWidget->ShowWaitMsg(tr("正在获取用户数量..."), -1, true);
    _GET_PREDISTRIBUTIONDEVLIST_REQUEST query;
    // Zeroing the whole struct makes each field not set below go out as zero or as an empty text.
    std::memset(&query, 0, sizeof query);
    query.state = static_cast<uint8_t>(ui->m_pCbxUserType->currentData().toInt());
    query.countOnly = 1;
    if (SendQuery(query, forExport) == 0) {
        ui->m_pBtnSearch->setEnabled(true);
        m_pNoteMsgWidget->ShowWaitMsg(tr("获取数量失败,链接服务器超时."), -1, true);
        if (forExport && m_pExportAll)
            m_pExportAll->EndOfRecords(false);
    }
}

// Asks for the page in the spin box, or for all rows when exporting. The list is emptied at once
// for a normal page, while an export leaves the shown rows in place.
void QProcessPredistributionDev::QueryPage(bool forExport) {
    if (!forExport)
        EmptyList();
    m_pNoteMsgWidget->ShowWaitMsg(tr("正在获取列表..."), -1, true);
    _GET_PREDISTRIBUTIONDEVLIST_REQUEST query;
    std::memset(&query, 0, sizeof query);
    query.state = static_cast<uint8_t>(ui->m_pCbxUserType->currentData().toInt());
    query.countOnly = 0;
    // Rows count from 0 and pages from 1: page 1 starts at row 0 and page 3 at twice kRowsPerPage.
    // An export sends -1 for both values instead of a range.
    query.firstRow = forExport ? -1 : (ui->m_spinBoxCurrPage->value() - 1) * kRowsPerPage;
    query.rowCount = forExport ? -1 : kRowsPerPage;
    record::WriteText(query.devId, ui->m_pLeUserID->text());
    record::WriteText(query.devName, ui->m_pLeDevName->text());
    const uint32_t id = SendQuery(query, forExport);
    if (id == 0) {
        m_pNoteMsgWidget->ShowMsg(tr("获取资料失败, 链接服务器超时."), 2);
        if (forExport && m_pExportAll)
            m_pExportAll->EndOfRecords(false);
        return;
    }
    if (!forExport)
        m_nPageRequest = id;
}

void CALLBACK QProcessPredistributionDev::PredistributionListCallback(int result,
                                                                      GET_PREDISTRIBUTIONDEVLIST_RESPONSE* reply,
                                                                      void* user) {
    const uint32_t id = RequestIdOf(user);
    // Looked up here to avoid copying a reply nobody waits for, and again in the posted function,
    // because the request may time out or its page may close between the two.
    if (!FindRequest(id, false))
        return;  // timed out: dropped
    auto copy = ListReplyCopy::From(reply);
    // The lambda shares ownership of the copy, which keeps the rows alive while the slot reads
    // them. The slot runs directly inside the emit, so it must not keep the pointer it receives.
    PostToGuiThread([id, result, copy] {
        auto* request = qobject_cast<QPreDistributionDevListSendBuffer*>(FindRequest(id, false));
        QProcessPredistributionDev* page = request ? request->m_pOwner.data() : nullptr;
        if (page)
            emit page->GetPreDistributionListCallbackSignal(result, copy->Reply(), UserValueOf(id));
    });
}

// Deletes the request, so callers read its flags first and don't use the pointer afterwards.
void QProcessPredistributionDev::EndQuery(QPreDistributionDevListSendBuffer* request, uint32_t id) {
    RemoveRequest(id);
    delete request;
}

void QProcessPredistributionDev::DropPendingRows(uint32_t requestId) {
    const auto it = m_pendingRows.find(requestId);
    if (it == m_pendingRows.end())
        return;
    qDeleteAll(it->second);
    m_pendingRows.erase(it);
}

// Handles every answer to a list query. A count query ends with its first answer. A row query may
// be answered many times: each non-null reply is a batch and leaves the request registered, and a
// null reply closes it.
void QProcessPredistributionDev::GetPreDistributionListCallbackSlot(int nResult,
                                                                    GET_PREDISTRIBUTIONDEVLIST_RESPONSE* pList,
                                                                    void* pUserData) {
    const uint32_t id = RequestIdOf(pUserData);
    auto* request = qobject_cast<QPreDistributionDevListSendBuffer*>(FindRequest(id, false));
    if (!request)
        return;
    // The first answer ends the time limit.
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->stop();
    const bool forExport = request->m_bForExport;
    const bool countOnly = request->m_request.countOnly == 1;
    // A count query answered without a count has failed as much as one answered with an error.
    if (nResult != 0 || (countOnly && !pList)) {
        ui->m_pBtnSearch->setEnabled(true);
        m_pNoteMsgWidget->Hide();
        // Batches received before the error are thrown away, so a page that failed halfway adds
        // none of its rows to the list.
        DropPendingRows(id);
        EndQuery(request, id);
        ResetSearchView();
        if (forExport && m_pExportAll)
            m_pExportAll->EndOfRecords(false);
        return;
    }
    if (countOnly) {
        const uint32_t count = pList->count;
        if (!forExport) {
            // Rounds up: a count of exactly kRowsPerPage gives 1 page, one record more gives 2,
            // and 0 gives 0. The spin box still gets the range 1 to 1 then, as a page number has
            // to be at least 1.
            const int pages = static_cast<int>((count + kRowsPerPage - 1) / kRowsPerPage);
            ui->m_pLableTotalPage->setText(QString::number(pages));
            // The spin box pulls its value into the new range, and QueryPage reads it afterwards.
            // With page 7 selected and 3 pages left, the search therefore loads page 3.
            ui->m_spinBoxCurrPage->setRange(1, std::max(pages, 1));
            ui->m_pLableTotalItem->setText(QString::number(count));
            // The count request ends before QueryPage registers the next one. The row query
            // disables the search button again, so the button stays off across both steps when
            // there are records.
            EndQuery(request, id);
            if (count > 0) {
                QueryPage(false);
            } else {
                EmptyList();
                ui->m_pBtnSearch->setEnabled(true);
                m_pNoteMsgWidget->Hide();
            }
            return;
        }
        EndQuery(request, id);
        if (!m_pExportAll)
            return;
        // The count is unsigned and the dialog takes an int, so larger values are capped at
        // INT32_MAX and can't turn negative.
        m_pExportAll->SetTotalCount(static_cast<int>(std::min<uint32_t>(count, INT32_MAX)));
        if (count > 0) {
            QueryPage(true);
        } else {
            ui->m_pBtnSearch->setEnabled(true);
            m_pNoteMsgWidget->Hide();
        }
        return;
    }
    if (forExport) {
        // With no export dialog the batches are ignored, but the request stays registered until
        // the closing null reply, so that later batches still find it.
        if (!m_pExportAll) {
            if (!pList)
                EndQuery(request, id);
            return;
        }
        if (pList) {
            // The row pointer is tested as well as the count, because a reply without a row array
            // keeps its original count in the copy.
            for (uint32_t i = 0; pList->rows && i < pList->count; ++i)
                m_pExportAll->PushRecord(pList->rows[i]);
            return;
        }
        ui->m_pBtnSearch->setEnabled(true);
        qDebug() << "记录下载完成.";
        EndQuery(request, id);
        m_pNoteMsgWidget->Hide();
        m_pExportAll->EndOfRecords(true);
        return;
    }
    if (pList) {
        // Rows are held under their request id until the closing reply, so the batches of two
        // overlapping queries never mix. An empty batch just creates an empty entry.
        std::vector<CTreeItemPredistributionData*>& pending = m_pendingRows[id];
        for (uint32_t i = 0; pList->rows && i < pList->count; ++i)
            pending.push_back(new CTreeItemPredistributionData(&pList->rows[i]));
        return;
    }
    m_pNoteMsgWidget->Hide();
    auto rows = m_pendingRows.find(id);
    if (rows != m_pendingRows.end()) {
        // The vector is moved out and its entry erased before the tree changes, so each row has
        // one owner: the tree if AddTreeItem accepts it, otherwise this loop, which deletes it.
        std::vector<CTreeItemPredistributionData*> taken = std::move(rows->second);
        m_pendingRows.erase(rows);
        // Rows of a page that a newer query has replaced do not join the list.
        for (CTreeItemPredistributionData* row : taken) {
            if (id != m_nPageRequest || !ui->m_pTreeWidget->AddTreeItem(row, true))
                delete row;
        }
    }
    ResetSearchView();
    ui->m_pBtnSearch->setEnabled(true);
    EndQuery(request, id);
}

// Binds the visible tree to the source model again and restores the view settings, with ascending
// order on column 0. An order the user picked by clicking a header is therefore replaced after
// each page load.
void QProcessPredistributionDev::ResetSearchView() {
    QDevTreeView* view = VisibleList();
    view->SetSortFilterModel(ui->m_pTreeWidget->TreeModel(), false, true);
    view->setObjectName(QStringLiteral("ProcessPredistributionTreeWidget"));
    view->setRootIsDecorated(false);
    view->setSortingEnabled(true);
    view->sortByColumn(0, Qt::AscendingOrder);
    if (view->SortFilterModel())
        view->SortFilterModel()->setDynamicSortFilter(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void QProcessPredistributionDev::OnQueryDataSlot() {
    // The clicked button selects the action, so the slot works when a button's signal calls it;
    // called directly, sender() is null and nothing is queried.
    QObject* from = sender();
    QSpinBox* page = ui->m_spinBoxCurrPage;
    if (from == ui->m_pBtnSearch) {
        QueryCount(false);
        return;
    }
    if (from == ui->m_pBtnFirstPage)
        page->setValue(1);
    else if (from == ui->m_pBtnPrePage)
        page->setValue(std::max(page->minimum(), page->value() - 1));
    else if (from == ui->m_pBtnNextPage)
        page->setValue(std::min(page->maximum(), page->value() + 1));
    else if (from == ui->m_pBtnLastPage)
        page->setValue(page->maximum());
    else if (from != ui->m_pBtnGotoPage)
        return;
    QueryPage(false);
}

void QProcessPredistributionDev::OnSearchSlot() { QueryCount(false); }

// --- checks and decisions ----------------------------------------------------------------------------

void QProcessPredistributionDev::SetAllChecked(bool checked) {
    QTreeViewModel* model = ui->m_pTreeWidget->TreeModel();
    for (int row = 0; model && row < model->rowCount(); ++row)
        model->setData(model->index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void QProcessPredistributionDev::OnSelectionAllSlot() { SetAllChecked(true); }
void QProcessPredistributionDev::OnHeaderCheckBoxClicked(bool state) { SetAllChecked(state); }
void QProcessPredistributionDev::OnAgreeAllSlot() { ProcessChecked(true); }
void QProcessPredistributionDev::OnDisagreeSelSlot() { ProcessChecked(false); }

// Sends one request per checked, visible row whose state is 0 and returns how many the library
// accepted. Three checked rows with states 0, 1 and 0 lead to two calls, and to 2 if both are
// accepted.
int QProcessPredistributionDev::ProcessChecked(bool agree) {
    QDevTreeView* view = VisibleList();
    MySortFilterProxyModel* proxy = view->SortFilterModel();
    QTreeViewModel* model = ui->m_pTreeWidget->TreeModel();
    if (!proxy || !model)
        return 0;
    const int rows = proxy->rowCount();
    int sent = 0;
    for (int r = 0; r < rows; ++r) {
        const QModelIndex source = proxy->mapToSource(proxy->index(r, 0));
        if (!source.isValid() || model->data(source, Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        auto* row = dynamic_cast<CTreeItemPredistributionData*>(PayloadOf(source.data(RolePayload)));
        if (!row)
            continue;
        _PREDISTRIBUTIONDEV record = PredistributionRows::RecordOf(row);
        if (record.state != 0)
            continue;
        record.account.accountType = 6;
        // The changed account type is stored in the row as well, so that the row and the record
        // sent agree.
        PredistributionRows::SetRecord(row, record);
        const QString operation = agree ? tr("同意") : tr("不同意");
        COptLogData* optRow = QOptResultWidget::MakeSubmitted(
            QString(), QStringLiteral("%1:%2(%3)").arg(tr("处理预分配项ID")).arg(record.requestId).arg(operation));
        // The id is read while the record surely exists. If no row can be added, the record is
        // deleted below, and later writes under this id do nothing.
        const OptRecordId optId = optRow->m_recordId;
        QOptResultWidget* list = deviceAdminHost().OptResultWidget();
        if (!list || !list->AddOptLog(optRow, nullptr)) {
            // AddOptLog leaves a refused record with its caller, as does a missing list. Clearing
            // the pointer keeps the request from holding a deleted record.
            delete optRow;
            optRow = nullptr;
        }
        const int decision = agree ? 1 : 2;
        auto* request = new QProcessPredistributionDevSendBuffer(optRow, row, this, decision, nullptr, this);
        request->m_optRow = optId;
        const uint32_t id = RegisterRequest(QVariant::fromValue(request));
        // m_nRequestID holds the id in the request table. m_nRequestId, which the decision slot
        // uses to find the row, is a different member despite the similar name.
        request->m_nRequestID = id;
        // The record is read during the call only; the row's own copy is what is sent.
        _PREDISTRIBUTIONDEV sentRecord = record;
        if (OSTREL_ProcessPredistributionDev(&ProcessPredistributionDevCallback, &sentRecord,
                                             static_cast<unsigned char>(decision), sentRecord.processRemark,
                                             UserValueOf(id)) != 1) {
            RemoveRequest(id);
            delete request;
            continue;
        }
        ++sent;
        // The timeout captures the operation id and neither page nor record, as either may be gone
        // when it fires. It also looks up the result list afresh.
        WatchRequestTimeout(request, kTimeLimitMs, [optId] {
            if (QOptResultWidget* results = deviceAdminHost().OptResultWidget())
                results->SetOptResult(optId, 2, QOptResultWidget::TimeoutText(), 2);
        });
    }
    return sent;
}

void CALLBACK QProcessPredistributionDev::ProcessPredistributionDevCallback(int result, void* user) {
    // The function receives the request already taken from the table and has to dispose of it: it
    // deletes the request if the page is gone, otherwise the slot does so at its end.
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QProcessPredistributionDevSendBuffer*>(taken);
        auto* page = request ? qobject_cast<QProcessPredistributionDev*>(request->m_pOwner.data()) : nullptr;
        if (!page) {
            delete taken;
            return;
        }
        emit page->ProcessPredistributionDevCallbackSignal(result, request);
    });
}

void QProcessPredistributionDev::ProcessPredistributionDevCallbackSlot(int nResult,
                                                                       QProcessPredistributionDevSendBuffer* request) {
    request->m_pTimer->stop();
    QTreeViewModel* model = ui->m_pTreeWidget->TreeModel();
    // The list may have been reloaded since the decision was sent, so m_pRow is not used until
    // Find has confirmed it in the model. If the row is gone, the answer still reaches the
    // operation list.
    const QModelIndex row =
        PredistributionRows::Find(model, request->m_pRow, request->m_nRequestId, request->m_strDevId);
    if (row.isValid()) {
        PredistributionRows::ApplyResult(request->m_pRow, nResult, request->m_nDecision,
                                         deviceAdminHost().CurrentAccountName());
        // Read after ApplyResult, so that both cells show the state and processor it left in the
        // row.
        const _PREDISTRIBUTIONDEV record = PredistributionRows::RecordOf(request->m_pRow);
        ui->m_pTreeWidget->UpdatePredistributionRow(
            request->m_pRow, 9, deviceAdminHost().PredistributionStateTexts().value(record.state));
        ui->m_pTreeWidget->UpdatePredistributionRow(request->m_pRow, 8,
                                                    record::FieldText(record.processor, sizeof record.processor));
    }
    if (QOptResultWidget* list = deviceAdminHost().OptResultWidget())
        list->SetOptResult(request->m_optRow, 2, ProcessResultText(nResult), nResult == 0 ? 1 : 2);
    delete request;
}

// Turns a result code into the text for the operation list. Known failures join a common prefix
// and a reason; an unlisted code, say 5, gives "分配失败,errCode=5", so the number stays visible.
QString QProcessPredistributionDev::ProcessResultText(int code) {
    switch (code) {
    case 0: return tr("执行成功.");
    case 17: return tr("分配失败,") + tr("设备ID不存在.");
    case 3: return tr("分配失败,") + tr("用户不存在.");
    case 18: return tr("分配失败,") + tr("用户不是这个设备的拥有者.");
    case 15: return tr("分配失败,") + tr("设备已经被分配.");
    default: return tr("分配失败") + QStringLiteral(",errCode=%1").arg(code);
    }
}

// --- export ------------------------------------------------------------------------------------------

void QProcessPredistributionDev::OnExportCurrPageSlot() { ExportPage(true); }
void QProcessPredistributionDev::OnExportAllPageSlot() { ExportPage(false); }

// Exports from the visible list for the current page, or opens a dialog whose rows come later from
// queries. Both need at least one shown row; with an empty list the user gets a message and no
// dialog.
void QProcessPredistributionDev::ExportPage(bool currentPage) {
    QAbstractItemModel* shown = VisibleList()->model();
    if (!shown || shown->rowCount() == 0) {
        deviceAdminHost().Tell(tr("无记录导出."));
        return;
    }
    const QString title =
        tr("预分配列表") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    if (currentPage) {
        if (!m_pExportCurrent)
            m_pExportCurrent = new QExportDialog(this, 2);
        // The texts are read through the view's model, so the export has the rows, order and
        // display texts on screen. They are a snapshot: later changes to the list don't reach
        // them.
        const int rows = shown->rowCount();
        auto* texts = new QStringList[static_cast<size_t>(rows)];
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < shown->columnCount(); ++c)
                texts[r] << shown->index(r, c).data(Qt::DisplayRole).toString();
        m_pExportCurrent->SetExportData(title, m_mapColumnNames, texts, rows);
        m_pExportCurrent->show();
        return;
    }
    if (!m_pExportAll)
        m_pExportAll = new QExportDialog(this, 2);
    // Starts with no rows: the list slot sets the total, pushes each record as its batch arrives
    // and reports the end to this dialog.
    m_pExportAll->SetExportData(title, m_mapColumnNames, nullptr, 0);
    m_pExportAll->show();
}
