/*
 * Runs the account list page as a chain of requests and replies. A search asks the platform for a
 * count, the count reply sets the page range and asks for one page, and that page's replies become
 * queued payloads which a fetch thread builds into tree rows. Platform callbacks carry just a
 * request id: the request table tells whether somebody still waits for it, and widget work is
 * posted to the GUI thread. A mutex guards the queue, and a generation number marks rows of a list
 * that has since been emptied. Exports use the same queries but feed a dialog instead of the
 * queue.
 */
#include "QUserMngWidget.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

#include <cstring>

#include "AccountActions.h"
#include "AccountHost.h"
#include "AccountReplies.h"
#include "CTreeItemAccountData.h"
#include "ClientClock.h"
#include "ClientPaths.h"
#include "FetchDevListCacheThread.h"
#include "MySortFilterProxyModel.h"
#include "Ostrel/Ostrel.h"
#include "QDevTreeView.h"
#include "QExportDialog.h"
#include "QGetUserListSendBuffer.h"
#include "QNoteMsgWidget.h"
#include "QSearchWidget.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "SetAccountInfoWidget.h"
#include "TreeItem.h"
#include "TreeRowBuilder.h"
#include "Ui_QUserMngWidget.h"

QUserMngWidget* UserMngWidgetInstance = nullptr;

namespace {

// The export dialog's kind for account records.
constexpr int kAccountExportKind = 1;

// Raised in CopyReply and lowered in FreeReply, so it is back at 0 once each copy has been freed.
// It is atomic because copies are made on the platform's thread and freed on another.
std::atomic<int> liveReplyCopies{0};

// The GUI thread's own copy of a reply: the record and its nodes are the library's only during
// the callback.
GET_ACCOUNT_INFO_RESPONSE* CopyReply(const _GET_ACCOUNT_INFO_RESPONSE* reply) {
    // The count is kept even when there are no nodes, because the reply to a count query uses it
    // alone as the total.
    auto* copy = new GET_ACCOUNT_INFO_RESPONSE{reply->count, nullptr};
    if (reply->nodes && reply->count > 0) {
        copy->nodes = new _ADDNEWACCOUNTINFO[static_cast<size_t>(reply->count)];
        // The records are copied as raw bytes, so the struct must stay plain data: a member that
        // owns memory would end up shared between the library's record and this copy.
        std::memcpy(copy->nodes, reply->nodes, sizeof(_ADDNEWACCOUNTINFO) * static_cast<size_t>(reply->count));
    }
    ++liveReplyCopies;
    return copy;
}

// Serves as the deleter of a shared_ptr, which calls it for a null pointer too. The null test
// keeps such a reply from lowering a count that CopyReply never raised.
void FreeReply(GET_ACCOUNT_INFO_RESPONSE* copy) {
    if (!copy)
        return;
    delete[] copy->nodes;
    delete copy;
    --liveReplyCopies;
}

}  // namespace

// The order of the steps matters. The column names are filled before ApplyLoginUserType, whose
// EmptyList takes the headers from them, and the search widget exists before BindSearchView puts
// the source model behind its list.
QUserMngWidget::QUserMngWidget(QWidget* parent) : QWidget(parent), ui(new Ui_QUserMngWidget) {
    AccountReplies::Prepare();
    ui->setupUi(this);
    UserMngWidgetInstance = this;
    ui->m_pBtnDiyUser->hide();
    ui->m_pMngUserTreeWidget->InitModel(false);
    ui->m_pMngUserTreeWidget->header()->setStretchLastSection(true);
    // The signal is emitted on the GUI thread, so the slot runs inside the emit and has returned
    // before the reply copy behind pList is released.
    connect(this, &QUserMngWidget::GetAccountInfoCallbackSignal, this, &QUserMngWidget::GetAccountInfoCallbackSlot);
    // This tree stays hidden. It holds the model, while the operator sees the search widget's
    // list, which shows that model through a sorting proxy.
    ui->m_pMngUserTreeWidget->hide();

    QSettings ini(ClientPaths::OptionIniPath(), QSettings::IniFormat);
    // A missing setting counts as "zh-CN.qm" and gives Chinese; a different file name gives
    // English.
    const QLocale locale = ini.value("LocalBase/language", "zh-CN.qm").toString() == QLatin1String("zh-CN.qm")
                               ? QLocale(QLocale::Chinese, QLocale::China)
                               : QLocale(QLocale::English);
    const QDateTime now = QDateTime::currentDateTime();
    for (QDateTimeEdit* edit : {ui->m_pDtCreateBegin, ui->m_pDtCreateEnd, ui->m_pDtExpireBegin, ui->m_pDtExpireEnd}) {
        edit->setLocale(locale);
        if (edit->calendarWidget())
            edit->calendarWidget()->setLocale(locale);
    }
    ui->m_spinBoxCurrPage->setLocale(locale);
    // Both ranges start as the last 24 hours. They filter nothing until their check box is set,
    // since BaseQuery sends a separate on/off flag with each range.
    ui->m_pDtCreateBegin->setDateTime(now.addDays(-1));
    ui->m_pDtExpireBegin->setDateTime(now.addDays(-1));
    ui->m_pDtCreateEnd->setDateTime(now);
    ui->m_pDtExpireEnd->setDateTime(now);
    ui->m_pMngUserTreeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // The keys are the list's column numbers. QMap returns its values in key order, so
    // ColumnHeaders lines up with the model, and the same numbers are used to hide columns 4 and 5
    // and to leave them out of an export.
    m_mapColumnNames = {{0, tr("用户别名")},     {1, tr("用户ID")},       {2, tr("开户时间")},
                        {3, tr("到期时间")},     {4, tr("运营积分")},     {5, tr("短信数量")},
                        {6, tr("所属区域")},     {7, tr("电子邮箱")},     {8, tr("联系人1")},
                        {9, tr("联系人1电话")},  {10, tr("联系人1手机")}, {11, tr("联系人1地址")},
                        {12, tr("联系人2")},     {13, tr("联系人2电话")}, {14, tr("联系人2手机")},
                        {15, tr("联系人2地址")}, {16, tr("备注")}};

    m_pSearchWidget = new QSearchWidget(ui->m_pWidgetList);
    ui->listLayout->addWidget(m_pSearchWidget);
    m_pSearchWidget->show();
    QHeaderView* header = VisibleList()->header();
    header->setStretchLastSection(true);
    header->setMinimumHeight(32);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pNoteMsgWidget = new QNoteMsgWidget(VisibleList());
    m_pNoteMsgWidget->hide();

    ApplyLoginUserType();
    BindSearchView();

    m_pUserTypeGroup = new QButtonGroup(this);
    // The button ids are the account type codes themselves, so CheckedUserType can be put into a
    // query without translation.
    const std::pair<QPushButton*, int> types[] = {{ui->m_pBtnAdmin, 1}, {ui->m_pBtnClub, 3}, {ui->m_pBtnAlarm, 4},
                                                  {ui->m_pBtnTuser, 5}, {ui->m_pBtnTester, 7}, {ui->m_pBtnMuser, 8},
                                                  {ui->m_pBtnNuser, 9}};
    for (const auto& type : types) {
        type.first->setCheckable(true);
        type.first->setAutoExclusive(true);
        m_pUserTypeGroup->addButton(type.first, type.second);
    }
    // The page starts on type 3. The group reports clicks, not changes made by code, so this line
    // starts no query.
    ui->m_pBtnClub->setChecked(true);
    connect(m_pUserTypeGroup, &QButtonGroup::idClicked, this, &QUserMngWidget::OnUserTypeClicked);

    connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &QUserMngWidget::OnSearchSlot);
    connect(ui->m_pLeUserID, &QLineEdit::returnPressed, this, &QUserMngWidget::OnSearchSlot);
    connect(ui->m_pLeDevName, &QLineEdit::returnPressed, this, &QUserMngWidget::OnSearchSlot);
    connect(ui->m_pLeUserID, &FilterWidget::filterChanged, this, &QUserMngWidget::SearchDevTextFilterChangedSlot);
    for (QPushButton* paging : {ui->m_pBtnFirstPage, ui->m_pBtnPrePage, ui->m_pBtnNextPage, ui->m_pBtnLastPage,
                                ui->m_pBtnGotoPage})
        connect(paging, &QPushButton::clicked, this, &QUserMngWidget::OnQuerySlot);
    connect(ui->pushButton, &QPushButton::clicked, this, &QUserMngWidget::OnAddAccountSlot);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &QUserMngWidget::OnModifyAccountSlot);
    connect(ui->pushButton_3, &QPushButton::clicked, this, &QUserMngWidget::OnDelAccountSlot);
    connect(ui->m_pCbxCreateDt, &QCheckBox::clicked, this, &QUserMngWidget::OnEnableCbxSlot);
    connect(ui->m_pCbxExpiredDt, &QCheckBox::clicked, this, &QUserMngWidget::OnEnableCbxSlot);
}

QUserMngWidget::~QUserMngWidget() {
    // The fetch thread steps through this page's queue: it ends before the queue goes.
    for (FetchDevListCacheThread* thread : findChildren<FetchDevListCacheThread*>())
        delete thread;
    // Queries still waiting go with the page; their replies then find nothing.
    for (QGetUserListSendBuffer* request : findChildren<QGetUserListSendBuffer*>(QString(), Qt::FindDirectChildrenOnly))
        RemoveRequest(request->m_nRequestID);
    ClearPendingRows();
    // Cleared only while it still points here, so destroying an older page does not take away the
    // pointer to a newer one.
    if (UserMngWidgetInstance == this)
        UserMngWidgetInstance = nullptr;
    delete ui;
}

QDevTreeView* QUserMngWidget::VisibleList() const { return m_pSearchWidget->m_pSearchTreeWidget; }
QDevTreeView* QUserMngWidget::SourceList() const { return ui->m_pMngUserTreeWidget; }

int QUserMngWidget::LiveReplyCopies() { return liveReplyCopies; }

QStringList QUserMngWidget::ColumnHeaders() const { return m_mapColumnNames.values(); }

QString QUserMngWidget::CurrentPageName() const {
    QAbstractButton* checked = m_pUserTypeGroup ? m_pUserTypeGroup->checkedButton() : nullptr;
    return checked ? checked->text() : QString();
}

// The result is -1 while the group does not exist yet, which is also Qt's answer when no button is
// checked.
int QUserMngWidget::CheckedUserType() const { return m_pUserTypeGroup ? m_pUserTypeGroup->checkedId() : -1; }

// Frees the payloads no fetch step has taken and starts a new generation under the same lock. A
// step therefore reads a payload and its generation as a matching pair: a row taken at generation
// 4 is refused once the number is 5.
void QUserMngWidget::ClearPendingRows() {
    QMutexLocker lock(&m_pendingMutex);
    for (CtreeitemData* p : m_pendingRows)
        delete p;
    m_pendingRows.clear();
    ++m_nListGeneration;
}

// Resetting the model alone would not be enough: rows already built may still wait in the GUI
// thread's event queue, and the new generation set by ClearPendingRows is what keeps them out of
// the empty list.
void QUserMngWidget::EmptyList() {
    ClearPendingRows();
    SourceList()->ResetModel(ColumnHeaders(), true, true);
}

// An operator of type 3 gets types 3, 4, 5, 8 and 9 but not 1 or 7. Types 4 and 9 get only their
// own button, 5 and 8 get none, and the remaining types, 1 among them, get all seven.
void QUserMngWidget::ApplyLoginUserType() {
    EmptyList();
    QPushButton* const all[] = {ui->m_pBtnAdmin, ui->m_pBtnClub,   ui->m_pBtnAlarm, ui->m_pBtnTuser,
                                ui->m_pBtnTester, ui->m_pBtnMuser, ui->m_pBtnNuser};
    QList<QPushButton*> shown;
    switch (accountHost().CurrentUserType()) {
    case 3: shown = {ui->m_pBtnClub, ui->m_pBtnAlarm, ui->m_pBtnTuser, ui->m_pBtnMuser, ui->m_pBtnNuser}; break;
    case 4: shown = {ui->m_pBtnAlarm}; break;
    case 5: case 8: break;
    case 9: shown = {ui->m_pBtnNuser}; break;
    default: shown = QList<QPushButton*>(std::begin(all), std::end(all)); break;
    }
    // The checked button stays checked, shown or not.
    for (QPushButton* button : all)
        button->setVisible(shown.contains(button));
}

// With dynamic sorting off, the proxy does not sort again when rows change. The list relies on
// this being called after a fill, where sortByColumn puts the new rows in order of column 1.
void QUserMngWidget::BindSearchView() {
    QDevTreeView* view = VisibleList();
    view->SetSortFilterModel(SourceList()->TreeModel(), false, false);
    view->setObjectName("MngUserTreeWidget");
    view->setRootIsDecorated(false);
    view->setSortingEnabled(true);
    view->sortByColumn(1, Qt::AscendingOrder);
    view->SortFilterModel()->setDynamicSortFilter(false);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void QUserMngWidget::PlaceNoteBox() {
    QDevTreeView* view = VisibleList();
    // Bottom right corner of the list: in a view of 1000 by 600 the box of 220 by 92 starts at
    // 780, 508.
    m_pNoteMsgWidget->setGeometry(view->width() - 220, view->height() - 92, 220, 92);
}

void QUserMngWidget::SetPagingEnabled(bool enabled) { ui->m_pWidgetPageCtrl->setEnabled(enabled); }

// The clicked button is already checked when this runs, so the query reads the new type. Adding is
// then restricted for type 9: the list's action is off for everybody, and the button remains only
// for operators of type 1 or 3.
void QUserMngWidget::OnUserTypeClicked(int id) {
    ui->pushButton->show();
    AccountActions::SetAddUserActionEnabled(VisibleList(), true);
    QueryAccountCount(false);
    const int userType = accountHost().CurrentUserType();
    if (id == 9) {
        AccountActions::SetAddUserActionEnabled(VisibleList(), false);
        if (userType != 1 && userType != 3)
            ui->pushButton->hide();
    }
    QAbstractButton* button = m_pUserTypeGroup->button(id);
    accountHost().SetGuideLabel(tr("当前位置"), tr("用户管理"), button ? button->text() : QString(), QString());
}

void QUserMngWidget::OnSearchSlot() { QueryAccountCount(false); }

void QUserMngWidget::keyPressEvent(QKeyEvent* event) {
    // The search button is disabled while a query is under way, so testing it stops F5 from
    // starting a second one.
    if (event->key() == Qt::Key_F5 && ui->m_pBtnSearch->isEnabled())
        QueryAccountCount(false);
    event->accept();
}

void QUserMngWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (SetAccountInfoWidget* editor = AccountActions::AccountEditor())
        editor->hide();
}

// Zeroing first leaves the fields not set here at 0 for the callers to fill. The dates are sent
// even when their range is off, as whole seconds: 1700000000999 ms becomes 1700000000.
_GET_ACCOUNT_INFO_REQUEST QUserMngWidget::BaseQuery(int userType) const {
    _GET_ACCOUNT_INFO_REQUEST request;
    std::memset(&request, 0, sizeof request);
    request.userType = static_cast<uint8_t>(userType);
    request.createdRangeOn = ui->m_pCbxCreateDt->isChecked() ? 1 : 0;
    request.createdFrom = ui->m_pDtCreateBegin->dateTime().toMSecsSinceEpoch() / 1000;
    request.createdTo = ui->m_pDtCreateEnd->dateTime().toMSecsSinceEpoch() / 1000;
    request.expiryRangeOn = ui->m_pCbxExpiredDt->isChecked() ? 1 : 0;
    request.expiryFrom = ui->m_pDtExpireBegin->dateTime().toMSecsSinceEpoch() / 1000;
    request.expiryTo = ui->m_pDtExpireEnd->dateTime().toMSecsSinceEpoch() / 1000;
    return request;
}

// The request must be in the table before the library is called, because the callback runs on
// another thread and may look for it before the call returns. A refused call undoes the
// registration and reports 0.
uint32_t QUserMngWidget::SendQuery(const _GET_ACCOUNT_INFO_REQUEST& query, bool forExport) {
    auto* request = new QGetUserListSendBuffer(this, query, forExport, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    _GET_ACCOUNT_INFO_REQUEST sent = query;
    if (OSTREL_GetAccountInfo(&GetAccountInfoCallback, &sent, AccountReplies::UserValue(id)) != 1) {
        RemoveRequest(id);
        delete request;
        return 0;
    }
    // The timer carries the id, not the pointer, so a tick for a request that has ended finds
    // nothing. At one tick every 100 ms the limit is noticed slightly late, not at the exact
    // millisecond.
    connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { CheckTimeLimit(id); });
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
    return id;
}

// First step of a search, and of an all-pages export. The reply is handled in
// GetAccountInfoCallbackSlot, which goes on to QueryAccountPage when the total is above 0. Columns
// 4 and 5 are shown for type 3 only.
void QUserMngWidget::QueryAccountCount(bool forExport) {
    const bool operations = CheckedUserType() == 3;
    VisibleList()->setColumnHidden(4, !operations);
    VisibleList()->setColumnHidden(5, !operations);
    m_pNoteMsgWidget->ShowWaitMsg(tr("正在获取用户数量..."), -1, true);
    _GET_ACCOUNT_INFO_REQUEST request = BaseQuery(CheckedUserType());
    request.countOnly = 1;
    const uint32_t id = SendQuery(request, forExport);
    if (id == 0) {
        ui->m_pBtnSearch->setEnabled(true);
        m_pNoteMsgWidget->ShowWaitMsg(tr("获取用户数量失败,链接服务器超时."), -1, true);
        if (forExport)
            EndAllPagesExport(false);
        return;
    }
    ui->m_pBtnSearch->setEnabled(false);
    // An export's count is not remembered here, so it cannot displace the search whose reply the
    // list is waiting for.
    if (!forExport)
        m_nCountRequest = id;
}

// A list query empties the list before sending, so rows of the previous page still on their way
// are dropped. An export leaves the list as it is.
void QUserMngWidget::QueryAccountPage(bool forExport) {
    if (!forExport)
        EmptyList();
    const int userType = accountHost().CurrentUserType();
    // Operators other than types 1 and 3 query their own type, whichever button is checked.
    _GET_ACCOUNT_INFO_REQUEST request = BaseQuery(userType == 1 || userType == 3 ? CheckedUserType() : userType);
    m_pNoteMsgWidget->ShowWaitMsg(tr("正在获取用户列表..."), -1, true);
    // Rows count from 0: page 3 starts at (3 - 1) * 32 = 64. An export sends -1 for both the start
    // and the number of rows.
    request.firstRow = forExport ? -1 : (ui->m_spinBoxCurrPage->value() - 1) * kRowsPerPage;
    request.rowCount = forExport ? -1 : kRowsPerPage;
    record::WriteText(request.accountId, ui->m_pLeUserID->text());
    record::WriteText(request.accountName, ui->m_pLeDevName->text());
    const uint32_t id = SendQuery(request, forExport);
    if (id == 0) {
        ui->m_pBtnSearch->setEnabled(true);
        m_pNoteMsgWidget->ShowWaitMsg(tr("获取 ") + tr(" 的详细资料失败, 链接服务器超时."), -1, true);
        if (forExport)
            EndAllPagesExport(false);
    } else {
        ui->m_pBtnSearch->setEnabled(false);
        if (!forExport)
            m_nPageRequest = id;
    }
    PlaceNoteBox();
}

void QUserMngWidget::CheckTimeLimit(uint32_t requestId) {
    auto* request = qobject_cast<QGetUserListSendBuffer*>(FindRequest(requestId, false));
    // The difference is taken in 32 bits and stays right when the tick count wraps: from
    // 0xFFFFFF00 to 0x00000100 is 512 ms. Exactly 5000 ms still passes; 5001 is a time-out.
    if (!request || static_cast<uint32_t>(ClientClock::Tick() - request->m_nStartTick) <= kTimeLimitMs)
        return;
    request->m_pTimer->stop();
    const bool forExport = request->m_bForExport;
    // Leaving the table comes before the delete, so a late callback finds no entry instead of a
    // dangling pointer.
    RemoveRequest(requestId);
    delete request;
    m_pNoteMsgWidget->ShowMsg(tr("失败: 执行超时. "), 2);
    ui->m_pBtnSearch->setEnabled(true);
    if (forExport)
        EndAllPagesExport(false);
}

// Runs on the platform's thread and touches neither widgets nor the request itself. The early
// lookup only saves copying a reply nobody waits for.
void CALLBACK QUserMngWidget::GetAccountInfoCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* reply, void* user) {
    const uint32_t id = AccountReplies::RequestId(user);
    if (!FindRequest(id, false))
        return;  // timed out: the reply is dropped
    // The copy is freed on the GUI thread once delivered, or with the functor when it is not.
    std::shared_ptr<GET_ACCOUNT_INFO_RESPONSE> copy(reply ? CopyReply(reply) : nullptr, FreeReply);
    AccountReplies::Post([id, result, copy] {
        // Looked up again because the request may have timed out, or gone with its page, between
        // the callback and this functor. The functor holds the copy during the emit, so the slot
        // must not keep pList after it returns.
        auto* request = qobject_cast<QGetUserListSendBuffer*>(FindRequest(id, false));
        if (request && request->m_pOwner)
            emit request->m_pOwner->GetAccountInfoCallbackSignal(result, copy.get(), AccountReplies::UserValue(id));
    });
}

void QUserMngWidget::EndRequest(uint32_t requestId, QGetUserListSendBuffer* request) {
    RemoveRequest(requestId);
    delete request;
}

// Takes all kinds of reply. An error ends the request, and a count query ends with its single
// reply. A page query stays registered while replies bring records and ends with a null pList: 32
// rows may come as 20, then 12, then null.
void QUserMngWidget::GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, void* pUserData) {
    const uint32_t id = AccountReplies::RequestId(pUserData);
    auto* request = qobject_cast<QGetUserListSendBuffer*>(FindRequest(id, false));
    if (!request)
        return;
    // From the first reply on no time limit applies.
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->stop();
    ui->m_pBtnSearch->setEnabled(true);
    m_pNoteMsgWidget->Hide();
    // Read now, because EndRequest deletes the request before the flag is needed.
    const bool forExport = request->m_bForExport;

    if (nResult != 0) {
        EndRequest(id, request);
        BindSearchView();
        if (forExport)
            EndAllPagesExport(false);
        return;
    }
    if (request->m_request.countOnly == 1) {
        const int total = pList ? qMax(0, pList->count) : 0;
        EndRequest(id, request);
        if (forExport) {
            // The dialog pointer turns null when the dialog is destroyed; the export then stops
            // here, without a page query.
            if (!m_pExportAll)
                return;
            SetPagingEnabled(true);
            // 0 ends the export there, with the dialog's "无记录导出.".
            m_pExportAll->SetTotalCount(total);
            if (total > 0)
                QueryAccountPage(true);
            return;
        }
        if (id != m_nCountRequest)
            return;  // a newer search replaced it
        SetPagingEnabled(true);
        // Rounds up: 64 accounts give 2 pages, 65 give 3, and 0 give 0. The spin box still needs a
        // valid range, so its maximum is never below 1; an operator on page 5 lands on page 3 when
        // only 65 accounts are left.
        const int pages = (total + kRowsPerPage - 1) / kRowsPerPage;
        ui->m_pLableTotalPage->setText(QString::number(pages));
        ui->m_pLableTotalItem->setText(QString::number(total));
        ui->m_spinBoxCurrPage->setRange(1, qMax(1, pages));  // keeps the value, clamped
        if (total > 0) {
            QueryAccountPage(false);
        } else {
            EmptyList();
            m_pNoteMsgWidget->Hide();
        }
        return;
    }

    if (pList) {
        // A reply with records; the request stays for the next one.
        if (pList->nodes && pList->count > 0) {
            if (forExport) {
                if (m_pExportAll)
                    for (int i = 0; i < pList->count; ++i)
                        m_pExportAll->PushRecord(pList->nodes[i]);
            } else if (id == m_nPageRequest) {
                // The lock is needed even before this page's thread starts: the thread of an
                // earlier fill may still be taking rows from the same queue.
                QMutexLocker lock(&m_pendingMutex);
                for (int i = 0; i < pList->count; ++i) {
                    auto* row = new CTreeItemAccountData(&pList->nodes[i]);
                    row->m_nParentID = 0;
                    m_pendingRows.push_back(row);
                }
            }
        }
        SetPagingEnabled(true);
        return;
    }

    EndRequest(id, request);
    if (forExport) {
        qDebug() << "记录下载完成.";
        m_pNoteMsgWidget->Hide();
        EndAllPagesExport(true);
        return;
    }
    if (id != m_nPageRequest)
        return;
    qDebug() << "获取用户列表完毕.";
    GetDevListFinishedTimeoutSlot();
    BindSearchView();
    m_pNoteMsgWidget->Hide();
    ui->m_pBtnSearch->setEnabled(true);
    SetPagingEnabled(true);
}

// One fetch thread runs at a time. A running one picks up new rows by itself, since it reads the
// shared queue, and rows it misses while ending are noticed in FetchDevListCacheCompletedSlot.
void QUserMngWidget::GetDevListFinishedTimeoutSlot() {
    if (m_pFetchThread)
        return;
    m_pFetchThread = new FetchDevListCacheThread(this, [this] { return FetchListCacheStep(); });
    ConnectFetchDevListCacheThreadDone(m_pFetchThread, this, &QUserMngWidget::FetchDevListCacheCompletedSlot);
    m_pFetchThread->start(QThread::InheritPriority);
}

// Runs on the fetch thread. The lock covers only taking the first payload and its generation; the
// row is built outside it, so the GUI thread can go on queuing.
bool QUserMngWidget::FetchListCacheStep() {
    CtreeitemData* payload = nullptr;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_pendingMutex);
        if (m_pendingRows.empty())
            return false;
        payload = m_pendingRows.front();
        m_pendingRows.erase(m_pendingRows.begin());
        generation = m_nListGeneration;
    }
    TreeItem* row = TreeRowBuilder::Build(payload, TreeRowBuilder::AllAccountColumns);
    if (!row) {
        // No row was built to carry the payload, so it is freed here. True is returned all the
        // same, since false would end the thread with rows left in the queue.
        delete payload;
        return true;
    }
    // The model belongs to the GUI thread: the row is inserted there, one per step, in queue order.
    // Held by the functor, it goes with it when the page goes first.
    auto held = std::make_shared<std::unique_ptr<TreeItem>>(row);
    // The shared_ptr makes the functor copyable although the row has a single owner; release()
    // then hands the row over once.
    QMetaObject::invokeMethod(
        this, [this, held, generation] { InsertFetchedRow(held->release(), generation); }, Qt::QueuedConnection);
    return true;
}

void QUserMngWidget::InsertFetchedRow(TreeItem* row, quint64 generation) {
    // The row gets an owner before the generation is tested, so the early return frees it.
    std::vector<std::unique_ptr<TreeItem>> rows;
    rows.emplace_back(row);
    // A row of a list that has been emptied since does not belong to the new one.
    if (generation != m_nListGeneration)
        return;
    SourceList()->InsertBuiltItems(rows, true);
}

void QUserMngWidget::FetchDevListCacheCompletedSlot() {
    if (m_pFetchThread) {
        m_pFetchThread->m_bFinished = true;
        m_pFetchThread->quit();
        // Cleared before the queue is checked below: GetDevListFinishedTimeoutSlot starts nothing
        // while this pointer is set.
        m_pFetchThread = nullptr;
    }
    VisibleList()->header()->setStretchLastSection(true);
    SourceList()->header()->setStretchLastSection(true);
    VisibleList()->setColumnWidth(2, 160);
    VisibleList()->setColumnWidth(3, 160);
    BindSearchView();
    VisibleList()->show();
    const int userType = accountHost().CurrentUserType();
    if (!isVisible() && userType != 1 && userType != 3) {
        // Operators of other types never see the page: their own account opens in the form.
        const QModelIndex first = SourceList()->TreeModel()->index(0, 0);
        if (first.isValid())
            AccountActions::OpenAccountEditor(SourceList(), first);
    }
    // Rows queued while the thread was ending get a thread of their own.
    bool queued = false;
    {
        QMutexLocker lock(&m_pendingMutex);
        queued = !m_pendingRows.empty();
    }
    if (queued)
        GetDevListFinishedTimeoutSlot();
}

void QUserMngWidget::SearchDevTextFilterChangedSlot() {
    // The list holds one page of the server's answer; it shows every row of it.
    m_pSearchWidget->SetFilterText(QRegularExpression());
}

// Four of the buttons move the spin box within its range and the go-to button leaves it as
// entered. The page is then loaded without a new count, so "next" on the last page simply reloads
// it.
void QUserMngWidget::OnQuerySlot() {
    QSpinBox* page = ui->m_spinBoxCurrPage;
    const QObject* from = sender();
    if (from == ui->m_pBtnFirstPage)
        page->setValue(1);
    else if (from == ui->m_pBtnPrePage)
        page->setValue(qMax(1, page->value() - 1));
    else if (from == ui->m_pBtnNextPage)
        page->setValue(qMin(page->maximum(), page->value() + 1));
    else if (from == ui->m_pBtnLastPage)
        page->setValue(page->maximum());
    QueryAccountPage(false);
}

// One slot serves both check boxes: the sender decides which pair of date fields follows its
// state.
void QUserMngWidget::OnEnableCbxSlot() {
    const bool create = sender() == ui->m_pCbxCreateDt;
    QCheckBox* box = create ? ui->m_pCbxCreateDt : ui->m_pCbxExpiredDt;
    (create ? ui->m_pDtCreateBegin : ui->m_pDtExpireBegin)->setEnabled(box->isChecked());
    (create ? ui->m_pDtCreateEnd : ui->m_pDtExpireEnd)->setEnabled(box->isChecked());
}

void QUserMngWidget::OnAddAccountSlot() { AccountActions::OpenAddAccountForm(); }

void QUserMngWidget::OnModifyAccountSlot() {
    const QModelIndex current = VisibleList()->currentIndex();
    if (!current.isValid()) {
        accountHost().Tell(tr("请先在列表中选中一个用户."));
        return;
    }
    AccountActions::OpenAccountEditor(VisibleList(), current);
}

void QUserMngWidget::OnDelAccountSlot() {
    if (!VisibleList()->currentIndex().isValid()) {
        accountHost().Tell(tr("请先在列表中选中一个用户."));
        return;
    }
    AccountActions::DeleteSelectedAccounts(VisibleList());
}

// Takes ownership of pData: either the model accepts it or it is deleted here, so callers must not
// use the pointer after a refusal.
void QUserMngWidget::AddAccountItem(CTreeItemAccountData* pData) {
    if (!pData)
        return;
    if (!SourceList()->InsertTopItem(pData)) {
        delete pData;  // not taken: nobody else will free it
        return;
    }
    QTreeViewModel* model = SourceList()->TreeModel();
    // The new row is the last one of the source model. The visible list sorts, so its position
    // there has to be mapped through the proxy.
    const QModelIndex source = model->index(model->rowCount() - 1, 0);
    VisibleList()->setCurrentIndex(VisibleList()->SortFilterModel()->mapFromSource(source));
    // The totals count the new account until the next count reply.
    const int total = ui->m_pLableTotalItem->text().toInt() + 1;
    // With 64 accounts shown, adding one gives 65 and so a third page.
    const int pages = (total + kRowsPerPage - 1) / kRowsPerPage;
    ui->m_pLableTotalItem->setText(QString::number(total));
    ui->m_pLableTotalPage->setText(QString::number(pages));
    ui->m_spinBoxCurrPage->setRange(1, qMax(1, pages));
}

void QUserMngWidget::ExportRows(bool allPages) {
    QMap<int, QString> columns = m_mapColumnNames;
    if (CheckedUserType() != 3) {
        columns.remove(4);
        columns.remove(5);
    }
    QAbstractItemModel* shown = VisibleList()->model();
    if (!shown || shown->rowCount() == 0) {
        accountHost().Tell(tr("无记录导出."));
        return;
    }
    const QString title = tr("用户数据") + QDateTime::currentDateTime().toString("yyyy_MM_dd_hh_mm_ss");
    if (allPages) {
        if (!m_pExportAll)
            m_pExportAll = new QExportDialog(this, kAccountExportKind);
        // No rows are passed for all pages: the records arrive later through PushRecord, after the
        // dialog has asked for them.
        m_pExportAll->SetExportData(title, columns, nullptr, 0);
        m_pExportAll->show();
        return;
    }
    const int count = shown->rowCount();
    // Each row gets the cells of all 17 columns, even when columns lacks 4 and 5. A column's key
    // therefore stays the index of its text within the row.
    auto* rows = new QStringList[size_t(count)];  // owned by the dialog from here on
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < m_mapColumnNames.size(); ++c)
            rows[r] << shown->index(r, c).data(Qt::DisplayRole).toString();
    if (!m_pExportCurrent)
        m_pExportCurrent = new QExportDialog(this, kAccountExportKind);
    m_pExportCurrent->SetExportData(title, columns, rows, count);
    m_pExportCurrent->show();
}

QExportDialog* QUserMngWidget::CurrentPageExportDialog() const { return m_pExportCurrent; }

QExportDialog* QUserMngWidget::AllPagesExportDialog() const { return m_pExportAll; }

void QUserMngWidget::EndAllPagesExport(bool ok) {
    if (m_pExportAll)
        m_pExportAll->EndOfRecords(ok);
}

void QUserMngWidget::OnExportCurrPageSlot() { ExportRows(false); }

void QUserMngWidget::OnExportAllPageSlot() { ExportRows(true); }
