/*
 * Shows one account's devices in a frameless dialog, as either a bound or a distributed list, and
 * exports a list on request. The constructor sends the query; answers are copied on the platform's
 * thread and reach GetAccountInfoCallbackSlot on the GUI thread, which queues one row per node. A
 * successful answer without a reply marks the end and starts a fetch thread, which moves queued
 * rows into the tree step by step until its completion slot expands the tree. Index 0 (bound) or 1
 * (distributed) picks the tree, queue, movie, thread and export dialog.
 */
#include "QDeviceInfoWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

#include "AccountReplyCopy.h"
#include "CTreeItemAccountData.h"
#include "ClientClock.h"
#include "FetchDevListCacheThread.h"
#include "FormBuilder.h"
#include "FramelessWindow.h"
#include "Ostrel/Ostrel.h"
#include "QDevTreeView.h"
#include "QExportDialog.h"
#include "QGetDevInfoSendBuffer.h"
#include "QTitleBarButton.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"

namespace {

// The platform's user pointer carries a request id, not an address, so a late answer can be looked
// up in the table without touching a deleted object. UserValueOf is the inverse.
uint32_t RequestIdOf(const void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }
void* UserValueOf(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// Maps the query's user type to the list index; every selector other than kDistributedDevices
// counts as the bound list.
int ListOfSelector(int selector) { return selector == QDeviceInfoWidget::kDistributedDevices ? 1 : 0; }

}  // namespace

QDeviceInfoWidget::QDeviceInfoWidget(const QString& accountId, int accountType, QWidget* parent)
    : QDialog(parent), m_strAccountId(accountId), m_nAccountType(accountType) {
    // Must come first: the lines below use the labels, trees and layouts it creates.
    setupUi();
    const QString title = QStringLiteral("%1%2").arg(accountId, tr("的设备信息"));
    m_pLabelTitle->setText(title);
    setWindowTitle(title);
    // The translucent background keeps the area outside the rounded panel drawn by paintEvent
    // see-through. The flags are set before the window is shown, as changing them on a visible
    // window would hide it.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_pStatusBar = new QStatusBar(this);
    m_pStatusBar->setSizeGripEnabled(false);
    m_pStatusVL->addWidget(m_pStatusBar);

    const char* const headers[] = {"设备别名",    "设备ID",      "开户时间",    "到期时间",    "所属区域",
                                   "电子邮箱",    "联系人1",     "联系人1电话", "联系人1手机", "联系人1地址",
                                   "联系人2",     "联系人2电话", "联系人2手机", "联系人2地址", "备注"};
    // The keys 0 to 14 are column numbers, so the bound must match the number of headers above.
    // The same map names the columns of both trees and of the export.
    for (int i = 0; i < 15; ++i)
        m_mapColumnNames.insert(i, tr(headers[i]));
    for (QDevTreeView* view : {m_pTreeBinded, m_pTreeDistrubute}) {
        view->setFrameShape(QFrame::NoFrame);
        view->setSortingEnabled(true);
        view->setAllColumnsShowFocus(true);
        view->setRootIsDecorated(false);
        view->InitModel(false);
        view->header()->setStretchLastSection(true);
        view->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        view->ResetModel(m_mapColumnNames.values(), true, true);
    }
    QLabel* gifs[] = {m_pGif, m_pGif_2};
    // The order of gifs must match the list index used by ShowListNote: 0 for the bound list, 1
    // for the distributed one. A label does not own its movie, so the dialog is made the parent.
    for (int list = 0; list < 2; ++list) {
        m_pMovie[list] = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
        gifs[list]->setMovie(m_pMovie[list]);
    }
    for (QLabel* hidden : {m_pGif, m_pLabelNoteMsg, m_pGif_2, m_pLabelNoteMsg_2})
        hidden->hide();
    // Answers are copied on the platform's thread and emitted on the GUI thread.
    connect(this, &QDeviceInfoWidget::GetAccountInfoCallbackSignal, this, &QDeviceInfoWidget::GetAccountInfoCallbackSlot);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pBtnExportBinded, &QPushButton::clicked, this, &QDeviceInfoWidget::OnExportSlot);
    connect(m_pBtnExportDistribute, &QPushButton::clicked, this, &QDeviceInfoWidget::OnExportSlot);

    // Account type 5 sees its distributed devices, other types their bound ones. The other group
    // is hidden whole, and no query is sent for it here.
    if (accountType == 5) {
        widget->hide();
        QueryDevices(accountId, kDistributedDevices);
    } else {
        widget_2->hide();
        QueryDevices(accountId, kBoundDevices);
    }
}

QDeviceInfoWidget::~QDeviceInfoWidget() {
    // The query still waiting goes with the window; its answer then finds nothing.
    ForgetChildRequests(this);
    // A fetch thread reads this window's queue: it ends before the queue goes.
    for (FetchDevListCacheThread*& thread : m_pFetchThread) {
        delete thread;
        thread = nullptr;
    }
    // What is left here are rows that no fetch step has taken, for instance when the window closes
    // between two answers. Rows already popped have been handed to the tree and are not deleted
    // twice.
    for (std::deque<CTreeItemAccountData*>& queue : m_queue)
        qDeleteAll(queue);
}

void QDeviceInfoWidget::setupUi() {
    using formbuilder::Make;
    setObjectName(QStringLiteral("QDeviceInfoWidget"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(4);
    m_pWidgetTitle = Make<QWidget>(this, "m_pWidgetTitle");
    m_pWidgetTitle->setMaximumHeight(20);
    m_pWidgetTitle->setMinimumHeight(20);
    auto* title = new QHBoxLayout(m_pWidgetTitle);
    title->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = Make<QLabel>(m_pWidgetTitle, "m_pLabelTitle");
    m_pLabelTitle->setStyleSheet(QStringLiteral("color:white;padding-left:6px;"));
    m_pBtnClose = Make<QTitleBarButton>(m_pWidgetTitle, "m_pBtnClose");
    m_pBtnClose->setMaximumSize(31, 18);
    m_pBtnClose->setMinimumSize(31, 18);
    m_pBtnClose->setToolTip(tr("关闭"));
    title->addWidget(m_pLabelTitle, 1);
    title->addWidget(m_pBtnClose);
    layout->addWidget(m_pWidgetTitle);

    // Builds one list group (caption, tree, and a bar with gif, note and export button) and stores
    // the widgets through the out pointers, so both groups share one layout. Hiding the returned
    // group hides its whole content.
    auto makeGroup = [this](const char* name, const char* labelName, const QString& caption, const char* treeName,
                            const char* gifName, const char* noteName, const char* buttonName, QLabel** labelOut,
                            QDevTreeView** treeOut, QLabel** gifOut, QLabel** noteOut, QPushButton** buttonOut) {
        auto* group = Make<QWidget>(this, name);
        auto* box = new QVBoxLayout(group);
        box->setContentsMargins(6, 0, 6, 0);
        *labelOut = Make<QLabel>(group, labelName);
        (*labelOut)->setText(caption);
        *treeOut = Make<QDevTreeView>(group, treeName);
        auto* bar = new QHBoxLayout();
        *gifOut = Make<QLabel>(group, gifName);
        (*gifOut)->setFixedSize(20, 20);
        (*gifOut)->setScaledContents(true);
        *noteOut = Make<QLabel>(group, noteName);
        *buttonOut = Make<QPushButton>(group, buttonName);
        (*buttonOut)->setText(tr("导出"));
        bar->addWidget(*gifOut);
        bar->addWidget(*noteOut, 1);
        bar->addWidget(*buttonOut);
        box->addWidget(*labelOut);
        box->addWidget(*treeOut, 1);
        box->addLayout(bar);
        return group;
    };
    widget = makeGroup("widget", "label", tr("绑定的设备列表"), "m_pTreeBinded", "m_pGif", "m_pLabelNoteMsg",
                       "m_pBtnExportBinded", &label, &m_pTreeBinded, &m_pGif, &m_pLabelNoteMsg, &m_pBtnExportBinded);
    widget_2 = makeGroup("widget_2", "label_2", tr("分配的设备列表"), "m_pTreeDistrubute", "m_pGif_2",
                         "m_pLabelNoteMsg_2", "m_pBtnExportDistribute", &label_2, &m_pTreeDistrubute, &m_pGif_2,
                         &m_pLabelNoteMsg_2, &m_pBtnExportDistribute);
    layout->addWidget(widget, 1);
    layout->addWidget(widget_2, 1);
    // Left empty here; the constructor adds the status bar to it once this method has returned.
    m_pStatusVL = new QVBoxLayout();
    m_pStatusVL->setObjectName(QStringLiteral("m_pStatusVL"));
    layout->addLayout(m_pStatusVL);
}

// The frameless window has no system title bar to drag, so a press that reaches the dialog itself
// starts the move.
void QDeviceInfoWidget::mousePressEvent(QMouseEvent* event) { FramelessWindow::StartNativeMove(this, event); }

void QDeviceInfoWidget::paintEvent(QPaintEvent*) { FramelessWindow::PaintRoundedPanel(this); }

QDevTreeView* QDeviceInfoWidget::List(int list) const { return list == 1 ? m_pTreeDistrubute : m_pTreeBinded; }

// Sets the note and the waiting animation of one list together. An empty text blanks the note but
// leaves its label shown.
void QDeviceInfoWidget::ShowListNote(int list, const QString& text, bool waiting) {
    QLabel* note = list == 1 ? m_pLabelNoteMsg_2 : m_pLabelNoteMsg;
    QLabel* gif = list == 1 ? m_pGif_2 : m_pGif;
    note->setText(text);
    note->show();
    gif->setVisible(waiting);
    if (waiting)
        m_pMovie[list]->start();
    else
        m_pMovie[list]->stop();
}

// Sends one query and watches its time limit. The request object must outlive this call, since the
// answer and the timer both come later; whichever path ends the query removes it from the table
// and deletes it.
void QDeviceInfoWidget::QueryDevices(const QString& accountId, int selector) {
    if (accountId.isEmpty())
        return;
    _GET_ACCOUNT_INFO_REQUEST query;
    // Fields not set below go out as zero.
    std::memset(&query, 0, sizeof query);
    query.countOnly = 0;
    query.userType = static_cast<uint8_t>(selector);
    record::WriteText(query.accountId, accountId);
    auto* request = new QGetDevInfoSendBuffer(&query, this, this);
    // Registered before the send, because the callback may run on another thread and drops an
    // answer whose id is not in the table.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    // Any return other than 1 means that no answer is awaited: the id is withdrawn before the
    // object is deleted, so the table holds no dangling pointer.
    if (OSTREL_GetAccountInfo(&DeviceInfoAccountCallback, &request->m_request, UserValueOf(id)) != 1) {
        RemoveRequest(id);
        delete request;
        return;
    }
    const int list = ListOfSelector(selector);
    connect(request->m_pTimer, &QTimer::timeout, this, [this, request, id, list] {
        // Does nothing once the id no longer leads to this request. The unsigned 32-bit difference
        // survives a wrap of the tick counter: a start of 4294967290 and a present tick of 10 give
        // 16 ms, not a huge or negative time.
        if (FindRequest(id, false) != request ||
            static_cast<uint32_t>(ClientClock::Tick() - request->m_nStartTick) <= static_cast<uint32_t>(kTimeLimitMs))
            return;
        request->m_pTimer->stop();
        RemoveRequest(id);
        ShowListNote(list, tr("获取设备资料超时. "), false);
        // Deleted later rather than at once, because this code runs inside the timeout signal of
        // the request's own timer.
        request->deleteLater();
    });
    request->m_nStartTick = ClientClock::Tick();
    // The limit is checked every 100 ms, so the timeout note can appear slightly after
    // kTimeLimitMs has passed.
    request->m_pTimer->start(100);
    ShowListNote(list, selector == kBoundDevices ? tr("正在获取绑定设备资料") : tr("正在获取分配设备资料"), true);
}

void CALLBACK QDeviceInfoWidget::DeviceInfoAccountCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* reply, void* user) {
    const uint32_t id = RequestIdOf(user);
    // A cheap early exit that spares the copy for a request already gone. It decides nothing
    // final: the request can still time out or lose its window before the posted code runs, so
    // that code looks it up again.
    if (!FindRequest(id, false))
        return;
    auto copy = AccountReplyCopy::From(reply);
    PostToGuiThread([id, result, copy] {
        auto* request = qobject_cast<QGetDevInfoSendBuffer*>(FindRequest(id, false));
        auto* window = request ? qobject_cast<QDeviceInfoWidget*>(request->m_pOwner.data()) : nullptr;
        if (window)
            emit window->GetAccountInfoCallbackSignal(result, copy->Reply(), UserValueOf(id));
    });
}

// Handles three kinds of answer: a nonzero result ends the query with an error note, a reply adds
// a batch of rows and keeps the request for further answers, and a null reply with result 0 ends
// the query and starts the fetch.
void QDeviceInfoWidget::GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, void* pData) {
    const uint32_t id = RequestIdOf(pData);
    auto* request = qobject_cast<QGetDevInfoSendBuffer*>(FindRequest(id, false));
    if (!request)
        return;
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->stop();
    // Read now, because the request may be deleted below while the list index is still needed for
    // the note.
    const int list = ListOfSelector(request->m_request.userType);
    QString message;
    if (nResult != 0) {
        message = tr("获取设备资料异常");
        RemoveRequest(id);
        delete request;
    } else if (pList) {
        // A reply with null nodes or a count of 0 adds no rows, and the request stays registered.
        for (int i = 0; pList->nodes && i < pList->count; ++i) {
            auto* row = new CTreeItemAccountData(&pList->nodes[i]);
            row->m_nID = 0;
            row->m_nNodeType = TreeNodeAccount;
            m_queue[list].push_back(row);
        }
    } else {
        // At most one thread per list is held; FetchCompleted clears the pointer, after which a
        // later end mark can start another. Since the thread starts at the end mark, the query's
        // batches are already queued when it begins to read.
        if (!m_pFetchThread[list]) {
            auto* thread = new FetchDevListCacheThread(this, [this, list] { return FetchListCacheStep(list); });
            thread->m_nStepArgument = list;
            m_pFetchThread[list] = thread;
            // Connected before the start, so that even a thread with an empty queue cannot finish
            // unheard.
            ConnectFetchDevListCacheThreadDone(thread, this,
                                               list == 1 ? &QDeviceInfoWidget::FetchDistributeListCacheCompletedSlot
                                                         : &QDeviceInfoWidget::FetchBindedListCacheCompletedSlot);
            thread->start();
        }
        RemoveRequest(id);
        delete request;
    }
    ShowListNote(list, message, false);
}

// Moves one row from the queue to the tree per call and returns false when nothing is left. The
// fetch thread calls it through the function given at its creation.
bool QDeviceInfoWidget::FetchListCacheStep(int list) {
    std::deque<CTreeItemAccountData*>& queue = m_queue[list == 1 ? 1 : 0];
    if (queue.empty())
        return false;
    // Taken out of the queue before it is handed on, so the destructor's clean-up of the queue no
    // longer covers this row.
    CTreeItemAccountData* row = queue.front();
    queue.pop_front();
    // From the fetch thread the row is built there and put into the list on the GUI thread.
    List(list)->AddTreeItem(row, true);
    return true;
}

// Ends the fetch for one list. With the pointer cleared, the destructor no longer deletes this
// thread.
void QDeviceInfoWidget::FetchCompleted(int list) {
    if (FetchDevListCacheThread* thread = m_pFetchThread[list]) {
        thread->m_bFinished = true;
        thread->quit();
        m_pFetchThread[list] = nullptr;
    }
    List(list)->expandAll();
    List(list)->viewport()->update();
}

void QDeviceInfoWidget::FetchBindedListCacheCompletedSlot() { FetchCompleted(0); }
void QDeviceInfoWidget::FetchDistributeListCacheCompletedSlot() { FetchCompleted(1); }

// Serves both export buttons and tells them apart by sender(); called directly rather than by a
// signal, it would take the bound list.
void QDeviceInfoWidget::OnExportSlot() {
    const int list = sender() == m_pBtnExportDistribute ? 1 : 0;
    const QString title =
        QStringLiteral("%1 %2").arg(m_strAccountId, list == 1 ? tr("分配设备数据") : tr("绑定设备数据"));
    // Created at the first export of each list and reused afterwards, with its data replaced each
    // time.
    if (!m_pExport[list])
        m_pExport[list] = new QExportDialog(this, 0);
    QAbstractItemModel* model = List(list)->model();
    const int rows = model ? model->rowCount() : 0;
    // An empty list ends here, before any data is set or the dialog is shown.
    if (rows == 0)
        return;
    // One string list per top-level row, with one text per column: 3 rows of 15 columns give 3
    // lists of 15 texts. Cells hold the display text in the model's present row order, and the row
    // count travels with the bare array because the pointer carries no length.
    auto* texts = new QStringList[static_cast<size_t>(rows)];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            texts[r] << model->index(r, c).data(Qt::DisplayRole).toString();
    m_pExport[list]->SetExportData(title, m_mapColumnNames, texts, rows);
    m_pExport[list]->show();
}
