/*
 * Queries the platform's logs (alarms, device on/offline, expired devices, payments), lists them
 * page by page, exports them and opens single alarms. A query runs in two steps: a count request
 * sets the totals and the page range, then a second request brings one record per reply, ended by
 * a reply without a record. Records wait in a locked queue until that end, when a loader thread
 * builds tree rows and hands them to the GUI thread. The disabled search button marks a running
 * query, and the list generation keeps rows of a reset list out of the new one.
 */
#include "QQueryLogWidget.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDebug>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolTip>

#include <cstring>
#include <memory>

#include "AlarmHost.h"
#include "AlarmPictureStore.h"
#include "CTreeItemAlarmLogData.h"
#include "CTreeItemDevExpiredData.h"
#include "CTreeItemDevOnOfflineLogData.h"
#include "CTreeItemPayLogData.h"
#include "ClientClock.h"
#include "FetchDevListCacheThread.h"
#include "ImageViewer.h"
#include "MySortFilterProxyModel.h"
#include "OptionIni.h"
#include "Ostrel/Ostrel.h"
#include "QDevTreeView.h"
#include "QExportDialog.h"
#include "QGetAlarmInfoSendBuffer.h"
#include "QGetDevExpiredListSendBuffer.h"
#include "QGetDevOnOfflineLogListSendBuffer.h"
#include "QGetPayLogListSendBuffer.h"
#include "QImageItemDelegate.h"
#include "QMessageBoxEx.h"
#include "QPickupAlarmWidget.h"
#include "QSearchWidget.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "RemotePlayback.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "TextTables.h"
#include "TreeHost.h"
#include "TreeItem.h"
#include "TreeItemRole.h"
#include "TreeRowBuilder.h"
#include "Ui_QQueryLogWidget.h"

using LogQuery::Request;

namespace {

// The query bar reads as one row where the page is wide enough for it, else as two, the time filters
// above the device filters; it asks for no more width than the wider of the two rows.
class QueryBarRows : public QObject
{
public:
    // The bar is both parent and watched widget, so the helper lives as long as the bar and needs
    // no owner elsewhere. The first Arrange sets the layout before any event has come.
    QueryBarRows(QWidget* bar, QBoxLayout* rows) : QObject(bar), m_bar(bar), m_rows(rows)
    {
        bar->installEventFilter(this);
        Arrange();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A resize changes the room there is; a layout request comes when a filter is shown,
        // hidden or given another text, which changes the room that is needed.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            Arrange();
        // The bar must still handle the event itself, so it is never swallowed here.
        return false;
    }

private:
    void Arrange()
    {
        const QMargins margins = m_rows->contentsMargins();
        const int times = m_rows->itemAt(0)->minimumSize().width();
        const int devices = m_rows->itemAt(1)->minimumSize().width();
        // With margins of 10 on each side, spacing 6, times 400 and devices 300, one row needs 726
        // and two rows need 420. A bar 700 wide is therefore stacked, and one 726 wide is laid out
        // in a line.
        const int oneRow = margins.left() + times + m_rows->spacing() + devices + margins.right();
        const int twoRows = margins.left() + qMax(times, devices) + margins.right();
        // Width and direction are set only when they differ: setting them asks for a new layout,
        // which comes back here as another LayoutRequest and would go round without end.
        if (m_bar->minimumWidth() != twoRows)
            m_bar->setMinimumWidth(twoRows);
        const auto direction = m_bar->width() >= oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_rows->direction() != direction)
            m_rows->setDirection(direction);
    }

    QWidget* m_bar;
    QBoxLayout* m_rows;
};

// Fields of the alarm-log record that the page writes.
constexpr size_t kAlarmLogBytes = 7328;
// Byte offsets into the record. The text fields fill the gap up to the next field: the taker's id
// runs from 4553 for 128 bytes to 4681, the name from there for 39 bytes to 4720, where the 8-byte
// time starts. The sizes passed to WriteText in ApplyAlarmHandling must keep to these gaps, or a
// long text runs into the next field.
constexpr int kEventCode = 232;
constexpr int kEventText = 264;
constexpr int kState = 4552;
constexpr int kTakerId = 4553;
constexpr int kTakerName = 4681;
constexpr int kTakeTime = 4720;
constexpr int kHandlerId = 4728;
constexpr int kHandlerName = 4856;
constexpr int kHandleTime = 4896;
constexpr int kOpinion = 5290;

// This hook and the two below are function-local statics, created at first use and shared by every
// page in the process. An empty function means the normal behaviour.
QQueryLogWidget::MessageSink& messageSink() {
    static QQueryLogWidget::MessageSink sink;
    return sink;
}
QQueryLogWidget::RemoteRecordOpener& remoteRecordOpener() {
    static QQueryLogWidget::RemoteRecordOpener opener;
    return opener;
}
bool& modalPickup() {
    static bool modal = true;
    return modal;
}

// The request id itself travels as the platform's user pointer. It points at nothing and must
// never be dereferenced; a late callback just looks up an id that may no longer be registered.
void* UserValue(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
uint32_t RequestIdOf(const void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }

// Both the alarm list and the unread alarms fall to the default, so they share one export kind.
int ExportKindOf(Request request) {
    switch (request) {
    case Request::DeviceLog: return LogQuery::ExportDeviceLog;
    case Request::ExpiredDevices: return LogQuery::ExportExpired;
    case Request::Payments: return LogQuery::ExportPayments;
    default: return LogQuery::ExportAlarms;
    }
}

// Copies a reply record for the GUI thread: the library's record is valid only in the callback.
std::shared_ptr<QByteArray> CopyRecord(const void* record, size_t size) {
    // Null is passed on as null, because a reply without a record marks the end of a list and must
    // stay different from an empty one.
    if (!record)
        return nullptr;
    return std::make_shared<QByteArray>(static_cast<const char*>(record), int(size));
}

// The callbacks leave the request registered (a page answers once per record); the answer runs
// on the GUI thread if the request is still there by then.
template <typename Record, typename Signal>
void PostListReply(int result, const Record* record, void* user, Signal signal) {
    // Runs on the thread the platform calls from, so it touches nothing of the page: it checks the
    // id, copies the record and posts the rest to the GUI thread.
    const uint32_t id = RequestIdOf(user);
    if (!FindRequest(id, false))
        return;  // timed out: dropped
    std::shared_ptr<QByteArray> copy = CopyRecord(record, sizeof(Record));
    PostToGuiThread([id, result, copy, signal] {
        // Looked up a second time, since the request can time out or be removed between the post
        // and this point.
        auto* request = qobject_cast<QLogQuerySendBuffer*>(FindRequest(id, false));
        if (!request || !request->m_pOwner)
            return;
        // The record points into the copy held by this closure. It is valid only while the signal
        // is being delivered, so a slot has to copy what it wants to keep.
        auto* data = copy ? reinterpret_cast<Record*>(copy->data()) : nullptr;
        emit(request->m_pOwner->*signal)(result, data, UserValue(id));
    });
}

}  // namespace

void QQueryLogWidget::SetMessageSinkForTesting(MessageSink sink) { messageSink() = std::move(sink); }
void QQueryLogWidget::SetModalPickupForTesting(bool modal) { modalPickup() = modal; }
void QQueryLogWidget::SetRemoteRecordOpenerForTesting(RemoteRecordOpener opener) {
    remoteRecordOpener() = std::move(opener);
}

// Builds the page without sending a query: the buttons are checked by setChecked, which does not
// emit buttonClicked, so the first query waits for a click or for one of the main window's calls.
QQueryLogWidget::QQueryLogWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_QQueryLogWidget), m_unreadCountCall(&OSTREL_QueryNoReadAlarmInfo) {
    ui->setupUi(this);
    new QueryBarRows(ui->widget_query, ui->queryRows);
    // The longest time span allowed depends on the chosen type, so a change of type checks the
    // dates again; the date argument is not used.
    connect(ui->m_pCbxAlarmType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { OnQueryDtChangedSlot(QDateTime()); });

    // The page has two trees. This hidden one owns the source model that rows are inserted into;
    // the search widget's tree shows the same model through a sort and filter proxy.
    ui->m_pTreeWidget->InitModel(false);
    ui->m_pTreeWidget->hide();

    m_pSearchWidget = new QSearchWidget(ui->widget_7);
    ui->listLayout->addWidget(m_pSearchWidget);
    m_pSearchWidget->show();
    VisibleList()->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pDelegate = new QImageItemDelegate(VisibleList());
    VisibleList()->setItemDelegateForColumn(QImageItemDelegate::kRecordColumn, m_pDelegate);
    VisibleList()->setItemDelegateForColumn(QImageItemDelegate::kPictureColumn, m_pDelegate);
    VisibleList()->setMouseTracking(true);
    connect(m_pDelegate, &QImageItemDelegate::QueryRemoteRecords, this, &QQueryLogWidget::QueryRemoteRecordsSlot);
    connect(m_pDelegate, &QImageItemDelegate::ShowAlarmImgSignal, this, &QQueryLogWidget::ShowAlarmImgSlot);
    connect(VisibleList(), &QAbstractItemView::doubleClicked, this, &QQueryLogWidget::OnDbClickedItem);

    connect(this, &QQueryLogWidget::GetDevAlarmListCallbackSignal, this, &QQueryLogWidget::GetDevAlarmListCallbackSlot);
    connect(this, &QQueryLogWidget::GetUnreadAlarmCountCallbackSignal, this,
            &QQueryLogWidget::GetUnreadAlarmCountCallbackSlot);
    connect(this, &QQueryLogWidget::GetUnreadAlarmListCallbackSignal, this,
            &QQueryLogWidget::GetUnreadAlarmListCallbackSlot);
    connect(this, &QQueryLogWidget::GetDevOnOfflineLogListCallbackSignal, this,
            &QQueryLogWidget::GetDevOnOfflineLogListCallbackSlot);
    connect(this, &QQueryLogWidget::GetExpiredDevListCallbackSignal, this,
            &QQueryLogWidget::GetExpiredDevListCallbackSlot);
    connect(this, &QQueryLogWidget::GetPayLogListCallbackSignal, this, &QQueryLogWidget::GetPayLogListCallbackSlot);

    ui->m_pBtnOperator->hide();
    // The source model gets its columns here, before SetupListView below puts the proxy on top of
    // it.
    ResetList(LogQuery::AlarmColumns());

    const bool chinese =
        OptionIni::IsChineseLanguage(OptionIni::Value(QStringLiteral("LocalBase/language"), "zh-CN.qm").toString());
    const QLocale dateLocale = chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English);
    for (QDateTimeEdit* edit : {ui->m_pDtBegin, ui->m_pDtEnd}) {
        edit->setLocale(dateLocale);
        if (edit->calendarWidget())
            edit->calendarWidget()->setLocale(dateLocale);
    }
    ui->m_spinBoxCurrPage->setLocale(QLocale(QLocale::English));
    const QDate today = QDate::currentDate();
    // The first range runs from yesterday 00:00 to today 00:00. It is set before the change
    // signals are connected, so setting one end does not make the slot adjust the other.
    ui->m_pDtBegin->setDateTime(QDateTime(today.addDays(-1), QTime(0, 0)));
    ui->m_pDtEnd->setDateTime(QDateTime(today, QTime(0, 0)));
    connect(ui->m_pDtBegin, &QDateTimeEdit::dateTimeChanged, this, &QQueryLogWidget::OnQueryDtChangedSlot);
    connect(ui->m_pDtEnd, &QDateTimeEdit::dateTimeChanged, this, &QQueryLogWidget::OnQueryDtChangedSlot);

    SetupListView();

    // Created without a parent, so the destructor has to delete it.
    m_pPickupDialog = new QPickupAlarmWidget(nullptr);
    m_pPickupDialog->setObjectName("QPickupAlarmWidget");
    m_pPickupDialog->SetQueryLogPage(this);
    m_pPickupDialog->hide();
    connect(m_pPickupDialog, &QPickupAlarmWidget::ShowAlarmImgSignal, this, &QQueryLogWidget::ShowAlarmImgSlot);

    ui->m_pCbxAlarmType->setView(new QListView(ui->m_pCbxAlarmType));

    // Makes the buttons checkable and exclusive. Once one of a group is checked, one stays
    // checked, and CurrentQuery, SetGuide and the page handlers rely on checkedButton for their
    // choice.
    auto group = [this](std::initializer_list<QPushButton*> buttons) {
        auto* g = new QButtonGroup(this);
        for (QPushButton* b : buttons) {
            b->setCheckable(true);
            g->addButton(b);
        }
        g->setExclusive(true);
        return g;
    };
    m_pPageGroup = group({ui->m_pBtnAlarmInfoPage, ui->m_pBtnClubInfoPage, ui->m_pBtnLogInfoPage});
    m_pStateGroup = group({ui->m_pBtnUnRead, ui->m_pBtnNotProcessed, ui->m_pBtnProcessing, ui->m_pBtnProcessed});
    m_pLogKindGroup = group({ui->m_pBtnBuFangLog, ui->m_pBtnCeFangLog, ui->m_pBtnAlarmLog, ui->m_pBtnDevOnOfflineLog,
                             ui->m_pBtnExpireDev, ui->m_pBtnPaylog});
    m_pUserKindGroup = group({ui->m_pBtnPickAlarmUser, ui->m_pBtnClubUser, ui->m_pBtnTUser, ui->m_pBtnOperator});
    ui->m_pBtnAlarmInfoPage->setChecked(true);
    ui->m_pBtnNotProcessed->setChecked(true);
    ui->m_pBtnBuFangLog->setChecked(true);
    ui->m_pBtnPickAlarmUser->setChecked(true);
    // Only the sub-buttons of the page checked above stay visible; OnPageKindClicked keeps the two
    // in step from here on.
    ui->widget_ctrl_page_2->hide();
    ui->widget_ctrl_page_3->hide();
    connect(m_pPageGroup, &QButtonGroup::buttonClicked, this, &QQueryLogWidget::OnPageKindClicked);
    connect(m_pStateGroup, &QButtonGroup::buttonClicked, this, &QQueryLogWidget::OnAlarmStateClicked);
    connect(m_pLogKindGroup, &QButtonGroup::buttonClicked, this, &QQueryLogWidget::OnLogKindClicked);
    connect(m_pUserKindGroup, &QButtonGroup::buttonClicked, this, &QQueryLogWidget::OnUserKindClicked);

    connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &QQueryLogWidget::OnQueryAlarmLogSlot);
    // The paging buttons share one slot with the search button, and the slot tells them apart by
    // sender().
    for (QPushButton* paging : {ui->m_pBtnFirstPage, ui->m_pBtnPrePage, ui->m_pBtnNextPage, ui->m_pBtnLastPage,
                                ui->m_pBtnGotoPage})
        connect(paging, &QPushButton::clicked, this, &QQueryLogWidget::OnQueryAlarmLogSlot);
    connect(ui->m_pLeUserID, &QLineEdit::returnPressed, this, &QQueryLogWidget::OnQueryAlarmLogSlot);
    connect(ui->m_pLeDevName, &QLineEdit::returnPressed, this, &QQueryLogWidget::OnQueryAlarmLogSlot);
}

QQueryLogWidget::~QQueryLogWidget() {
    // The loader steps through this page's queue: it ends before the queue goes.
    delete m_pFetchThread;
    m_pFetchThread = nullptr;
    // Requests still waiting are taken out of the table, so an answer that comes later finds no id
    // and is dropped instead of reaching a page that is gone. The buffers themselves are children
    // and go with the page.
    for (QLogQuerySendBuffer* request : findChildren<QLogQuerySendBuffer*>(QString(), Qt::FindDirectChildrenOnly))
        RemoveRequest(request->m_nRequestID);
    ForgetChildRequests(this);
    // Rows in the queue are plain pointers that no model owns yet, so they are freed by hand.
    ClearPendingRows();
    // The dialog, the viewer and the playback window have no parent. The last two are created on
    // first use and may still be null, which delete accepts.
    delete m_pPickupDialog;
    delete m_pImageViewer;
    delete m_pPlayBackPage;
    delete ui;
}

// Indexes from this tree belong to the proxy and must be mapped to the source model before getItem
// or a payload is asked for.
QDevTreeView* QQueryLogWidget::VisibleList() const { return m_pSearchWidget->m_pSearchTreeWidget; }
QDevTreeView* QQueryLogWidget::SourceList() const { return ui->m_pTreeWidget; }
QModelIndex QQueryLogWidget::VisibleCurrentIndex() const { return VisibleList()->currentIndex(); }

QExportDialog* QQueryLogWidget::CurrentPageExportDialog() const { return m_pExportCurrent.data(); }

// Null when no such dialog was opened or when it is already gone; value() adds no entry for an
// unknown kind. Callers test for null, because the operator can close the dialog while records are
// still arriving.
QExportDialog* QQueryLogWidget::AllPagesExportDialog(int exportKind) const {
    return m_exportAll.value(exportKind).data();
}

// Takes a snapshot of the controls. Each step of a query reads them anew, so the record request
// sees the page number and filters as they stand after the count has been answered.
LogQuery::Query QQueryLogWidget::CurrentQuery() const {
    LogQuery::Query query;
    QAbstractButton* page = m_pPageGroup->checkedButton();
    query.page = page == ui->m_pBtnClubInfoPage  ? LogQuery::Page::Operations
                 : page == ui->m_pBtnLogInfoPage ? LogQuery::Page::UserLogs
                                                 : LogQuery::Page::AlarmInfo;
    const QAbstractButton* log = m_pLogKindGroup->checkedButton();
    const std::pair<QAbstractButton*, LogQuery::OperationsLog> logs[] = {
        {ui->m_pBtnBuFangLog, LogQuery::OperationsLog::Arming},
        {ui->m_pBtnCeFangLog, LogQuery::OperationsLog::Disarming},
        {ui->m_pBtnAlarmLog, LogQuery::OperationsLog::Alarms},
        {ui->m_pBtnDevOnOfflineLog, LogQuery::OperationsLog::DeviceOnOffline},
        {ui->m_pBtnExpireDev, LogQuery::OperationsLog::Expired},
        {ui->m_pBtnPaylog, LogQuery::OperationsLog::Payments}};
    // If no button matches, the field keeps the default of the Query type.
    for (const auto& entry : logs)
        if (entry.first == log)
            query.operationsLog = entry.second;
    const QAbstractButton* user = m_pUserKindGroup->checkedButton();
    query.userLog = user == ui->m_pBtnClubUser ? LogQuery::UserLog::OperationsUsers
                    : user == ui->m_pBtnTUser  ? LogQuery::UserLog::TerminalUsers
                                               : LogQuery::UserLog::AlarmUsers;
    // The kind comes from the member and not from the buttons, which lets ShowUnreadAlarms ask for
    // unread alarms without pressing one.
    query.kind = m_nQueryKind;
    query.typeIndex = ui->m_pCbxAlarmType->currentIndex();
    // Milliseconds are cut to whole seconds: 90500 ms becomes 90.
    query.begin = ui->m_pDtBegin->dateTime().toMSecsSinceEpoch() / 1000;
    query.end = ui->m_pDtEnd->dateTime().toMSecsSinceEpoch() / 1000;
    query.idText = ui->m_pLeUserID->text();
    query.nameText = ui->m_pLeDevName->text();
    query.userType = treeHost().CurrentUserType();
    return query;
}

void QQueryLogWidget::ShowMessage(const QString& text, const QString& title) {
    // An installed sink replaces the modal box, whose exec would block until somebody closes it.
    if (messageSink()) {
        messageSink()(alarmHost().MainWindow(), title, text);
        return;
    }
    QMessageBoxEx box(alarmHost().MainWindow());
    box.SetMessage(text, title);
    box.exec();
}

// --- choosing what to query --------------------------------------------------------------------------

void QQueryLogWidget::SetGuide() {
    // The trail's last part comes from the group that belongs to the checked page; the checked
    // buttons of the two other groups are left out.
    QAbstractButton* page = m_pPageGroup->checkedButton();
    QAbstractButton* sub = page == ui->m_pBtnClubInfoPage ? m_pLogKindGroup->checkedButton()
                           : page == ui->m_pBtnLogInfoPage ? m_pUserKindGroup->checkedButton()
                                                           : m_pStateGroup->checkedButton();
    alarmHost().SetGuideLabel(tr("当前位置"), tr("日记查询"), page ? page->text() : QString(),
                              sub ? sub->text() : QString());
}

// Any choice other than the two named buttons, and no choice at all, counts as the alarm users'
// log.
void QQueryLogWidget::SetKindFromUserButton() {
    QAbstractButton* user = m_pUserKindGroup->checkedButton();
    m_nQueryKind = user == ui->m_pBtnClubUser ? LogQuery::OperationsUsers
                   : user == ui->m_pBtnTUser  ? LogQuery::TerminalUsers
                                              : LogQuery::AlarmUsers;
}

// Switching pages swaps the sub-button rows and then runs the handler of whichever sub-button was
// last checked there. That handler sets the query kind, updates the guide and sends the query, so
// none of this is repeated here.
void QQueryLogWidget::OnPageKindClicked(QAbstractButton* button) {
    if (button == ui->m_pBtnAlarmInfoPage) {
        ui->m_pLaDatetimeFilter->setText(tr("报警时间，从"));
        ui->widget_ctrl_page_1->show();
        ui->widget_ctrl_page_2->hide();
        ui->widget_ctrl_page_3->hide();
        // The operations page can leave the type at 2 or 3, which would narrow the alarm list and
        // hold its dates to three months.
        ui->m_pCbxAlarmType->setCurrentIndex(0);
        OnAlarmStateClicked(m_pStateGroup->checkedButton());
        return;
    }
    if (button == ui->m_pBtnClubInfoPage) {
        ui->widget_ctrl_page_2->show();
        ui->widget_ctrl_page_1->hide();
        ui->widget_ctrl_page_3->hide();
        ui->m_pCbxAlarmType->show();
        ui->label_15->show();
        ui->m_pLaDatetimeFilter->setText(tr("报警时间，从"));
        OnLogKindClicked(m_pLogKindGroup->checkedButton());
        return;
    }
    if (button == ui->m_pBtnLogInfoPage) {
        // The label and the type box are not touched here, because OnUserKindClicked sets them.
        ui->widget_ctrl_page_3->show();
        ui->widget_ctrl_page_1->hide();
        ui->widget_ctrl_page_2->hide();
        OnUserKindClicked(m_pUserKindGroup->checkedButton());
    }
}

// The kind has to be stored before QueryPage, which reads it through CurrentQuery. A button that
// is not one of the three named ones means not processed.
void QQueryLogWidget::OnAlarmStateClicked(QAbstractButton* button) {
    m_nQueryKind = button == ui->m_pBtnUnRead       ? LogQuery::Unread
                   : button == ui->m_pBtnProcessing ? LogQuery::Processing
                   : button == ui->m_pBtnProcessed  ? LogQuery::Processed
                                                    : LogQuery::NotProcessed;
    SetGuide();
    QueryPage(false);
}

void QQueryLogWidget::OnLogKindClicked(QAbstractButton* button) {
    // The type box's rows can be disabled only through a standard item model; with another model
    // the cast gives null and the lambda does nothing.
    auto* types = qobject_cast<QStandardItemModel*>(ui->m_pCbxAlarmType->model());
    auto enableArming = [types](bool enabled) {
        // Rows 2 and 3 are the types that the arming and disarming logs select for themselves
        // below.
        for (int row : {2, 3})
            if (types && types->item(row))
                types->item(row)->setEnabled(enabled);
    };
    // Undoes what an earlier click on the alarm log disabled, so each branch starts from the same
    // state.
    enableArming(true);
    ui->m_pCbxAlarmType->show();
    ui->label_15->show();
    ui->m_pLaDatetimeFilter->setText(tr("报警时间，从"));
    if (button == ui->m_pBtnBuFangLog) {
        m_nQueryKind = LogQuery::ArmingLog;
        ui->m_pCbxAlarmType->setCurrentIndex(2);
    } else if (button == ui->m_pBtnCeFangLog) {
        m_nQueryKind = LogQuery::DisarmingLog;
        ui->m_pCbxAlarmType->setCurrentIndex(3);
    } else if (button == ui->m_pBtnAlarmLog) {
        m_nQueryKind = LogQuery::AlarmLog;
        ui->m_pCbxAlarmType->setCurrentIndex(0);
        // In the general alarm log these two types cannot be picked; they have logs of their own.
        enableArming(false);
    } else {
        // The remaining three logs are not filtered by alarm type. They differ in what their time
        // means, so each sets its own label for the date filter.
        ui->m_pCbxAlarmType->hide();
        ui->label_15->hide();
        if (button == ui->m_pBtnDevOnOfflineLog) {
            ui->m_pLaDatetimeFilter->setText(tr("记录时间，从"));
            m_nQueryKind = LogQuery::DeviceOnOffline;
        } else if (button == ui->m_pBtnExpireDev) {
            ui->m_pLaDatetimeFilter->setText(tr("创建账户时间，从"));
            m_nQueryKind = LogQuery::ExpiredDevices;
        } else {
            ui->m_pLaDatetimeFilter->setText(tr("记录时间，从"));
            m_nQueryKind = LogQuery::Payments;
        }
    }
    SetGuide();
    QueryPage(false);
}

// The argument is not needed: in an exclusive group the clicked button is already the checked one
// when this runs.
void QQueryLogWidget::OnUserKindClicked(QAbstractButton*) {
    ui->m_pCbxAlarmType->hide();
    ui->label_15->hide();
    ui->m_pLaDatetimeFilter->setText(tr("记录时间，从"));
    SetKindFromUserButton();
    SetGuide();
    QueryPage(false);
}

// Holds the range to three months for a chosen type and to one year for index 0. It changes the
// same edits whose signals call it, so it runs nested. That ends because a second pass writes the
// same values, and the edits signal only real changes.
void QQueryLogWidget::OnQueryDtChangedSlot(const QDateTime&) {
    QDateTimeEdit* begin = ui->m_pDtBegin;
    QDateTimeEdit* end = ui->m_pDtEnd;
    if (ui->m_pCbxAlarmType->currentIndex() != 0) {
        const QString tip = tr("当前最大查询时间跨度为3个月。");
        begin->setToolTip(tip);
        end->setToolTip(tip);
        // A span that is too long is replaced by the latest three months, not shortened. With
        // today 15 August, a range from 1 January to 1 June becomes 15 May 00:00 to 16 August
        // 00:00; the extra day takes in all of today.
        if (begin->dateTime().addMonths(3) < end->dateTime()) {
            const QDateTime from(QDate::currentDate().addMonths(-3), QTime(0, 0));
            begin->setDateTime(from);
            end->setDateTime(from.addMonths(3).addDays(1));
        }
    } else {
        const QString tip = tr("当前最大查询时间跨度为1年。");
        begin->setToolTip(tip);
        end->setToolTip(tip);
        // Here the begin stays and only the end moves. From 1 March to 1 June of the next year
        // becomes 1 March to 2 March of the next year.
        if (begin->dateTime().addYears(1) < end->dateTime())
            end->setDateTime(begin->dateTime().addYears(1).addDays(1));
    }
    // Checked last, after both limits, so the range never runs backwards: moving the begin past
    // the end pulls the end along.
    if (end->dateTime() < begin->dateTime())
        end->setDateTime(begin->dateTime());
    // A tip for an edit no one sees would stand alone on the screen.
    if (end->isVisible())
        QToolTip::showText(end->mapToGlobal(QPoint(0, 0)), end->toolTip(), end, QRect(), 3000);
}

// --- sending ---------------------------------------------------------------------------------------

uint32_t QQueryLogWidget::SendRequest(const LogQuery::Query& query, const LogQuery::Rows& rows, bool forExport) {
    // Registers a buffer for the query, issues the matching platform call and marks the page busy.
    // Returns the request id, or 0 if the platform did not accept the call, in which case nothing
    // stays registered.
    const Request kind = LogQuery::RequestOf(query);
    QLogQuerySendBuffer* request = nullptr;
    uint32_t id = 0;
    int issued = 0;
    // The id must exist before the call is issued, since it is the call's user value and a
    // callback may look it up at once. The lambda is generic so that the table stores the pointer
    // under its concrete type.
    auto registerRequest = [&](auto* typed) {
        request = typed;
        id = RegisterRequest(QVariant::fromValue(typed));
        typed->m_nRequestID = id;
    };
    if (kind == Request::AlarmList || kind == Request::UnreadAlarms) {
        _GET_DEV_ALARMLIST_REQUEST record = LogQuery::AlarmRequest(query, rows);
        auto* typed = new QGetAlarmInfoSendBuffer(record, this, forExport, this);
        // Set for record replies only. MakeRow uses it to mark the rows as unread, and a count
        // reply makes no row.
        typed->m_bUnread = kind == Request::UnreadAlarms && !rows.countOnly;
        registerRequest(typed);
        if (kind == Request::AlarmList) {
            issued = OSTREL_GetDevAlarmList(&DevAlarmListCallback, &record, UserValue(id));
        } else {
            // The unread query takes the record's fields one by one, but answers through the same
            // callback as the alarm list.
            issued = OSTREL_QueryNoReadAlarmInfo(&DevAlarmListCallback, char(record.byCountOnly), record.szDevId,
                                                 record.szDevName, record.wAlarmType, record.llBegin, record.llEnd,
                                                 record.nFirstIndex, record.nCount, UserValue(id));
        }
    } else {
        const _LOG_LIST_REQUEST layout = LogQuery::ListRequest(query, rows);
        if (kind == Request::DeviceLog) {
            _GET_DEV_ONOFFLINE_LOG_REQUEST record;
            // The three list requests share one layout. The assignment goes to the base part of
            // the record, so the fields are filled in one place.
            static_cast<_LOG_LIST_REQUEST&>(record) = layout;
            registerRequest(new QGetDevOnOfflineLogListSendBuffer(record, this, forExport, this));
            issued = OSTREL_GetDevOnOfflineLogList(&DevOnOfflineLogListCallback, &record, UserValue(id));
        } else if (kind == Request::ExpiredDevices) {
            _GET_EXPIRED_DEVLIST_REQUEST record;
            static_cast<_LOG_LIST_REQUEST&>(record) = layout;
            registerRequest(new QGetDevExpiredListSendBuffer(record, this, forExport, this));
            issued = OSTREL_GetExpiredDevList(&ExpiredDevListCallback, &record, UserValue(id));
        } else {
            _GET_CLUBUSER_PAY_LOG_REQUEST record;
            static_cast<_LOG_LIST_REQUEST&>(record) = layout;
            registerRequest(new QGetPayLogListSendBuffer(record, this, forExport, this));
            issued = OSTREL_GetClubUserPayLogList(&PayLogListCallback, &record, UserValue(id));
        }
    }
    // Only 1 means that an answer will come. Otherwise the id is removed before the buffer is
    // deleted, so the table never points at freed memory.
    if (issued != 1) {
        RemoveRequest(id);
        delete request;
        return 0;
    }
    // Setting this after the call is early enough: answers are handled on the GUI thread, which is
    // still busy here. HandleListReply compares the stamp to drop rows meant for a list that was
    // reset since.
    request->m_nListGeneration = m_nListGeneration;
    // The disabled button is the page's busy flag. QueryPage, the paging buttons, F5 and
    // ShowUnreadAlarms test it before they start anything.
    ui->m_pBtnSearch->setEnabled(false);
    SetPagingEnabled(false);
    // Only the record request of an alarm export gets the longer limit; its count request, and
    // every other request, gets the normal one.
    const int limit = kind == Request::AlarmList && forExport && !rows.countOnly ? kExportAlarmTimeLimitMs
                                                                                  : kTimeLimitMs;
    WatchTimeLimit(request, limit, kind == Request::AlarmList);
    return id;
}

void QQueryLogWidget::WatchTimeLimit(QLogQuerySendBuffer* request, int limitMs, bool alarmList) {
    // The timer's lambda keeps the id and not the pointer, so each tick looks the request up and
    // does nothing when it has already been answered.
    const uint32_t id = uint32_t(request->m_nRequestID);
    connect(request->m_pTimer, &QTimer::timeout, this,
            [this, id, limitMs, alarmList] { CheckTimeLimit(id, limitMs, alarmList); });
    request->m_nStartTick = ClientClock::Tick();
    // The timer only polls; the start tick decides. HandleListReply stops it at the first reply,
    // so the limit covers the wait for that reply and not the arrival of the whole list.
    request->m_pTimer->start(100);
}

void QQueryLogWidget::CheckTimeLimit(uint32_t id, int limitMs, bool alarmList) {
    auto* request = qobject_cast<QLogQuerySendBuffer*>(FindRequest(id, false));
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 is 512 ms.
    if (!request || uint32_t(ClientClock::Tick() - request->m_nStartTick) <= uint32_t(limitMs))
        return;
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->stop();
    // Taken out first, so an answer arriving from now on is dropped. The buffer itself goes by
    // deleteLater, because this code runs inside the timeout signal of its own timer.
    RemoveRequest(id);
    const bool forExport = request->m_bForExport;
    // The kind is not stored in the buffer, so it is read from the buffer's class; what is none of
    // the three others is an alarm request.
    Request kind = Request::AlarmList;
    if (qobject_cast<QGetDevOnOfflineLogListSendBuffer*>(request))
        kind = Request::DeviceLog;
    else if (qobject_cast<QGetDevExpiredListSendBuffer*>(request))
        kind = Request::ExpiredDevices;
    else if (qobject_cast<QGetPayLogListSendBuffer*>(request))
        kind = Request::Payments;
    Q_UNUSED(alarmList)
    request->deleteLater();
    ui->m_pBtnSearch->setEnabled(true);
    SetPagingEnabled(true);
    // An export waiting for records would wait for ever: it ends with what came.
    if (forExport)
        EndExport(kind, false);
}

// Starts a query with its count step. The records follow from HandleListReply once the total is
// known, so callers need not call SendQueryRequest themselves.
void QQueryLogWidget::QueryPage(bool forExport) {
    if (!ui->m_pBtnSearch->isEnabled())
        return;
    SendRequest(CurrentQuery(), LogQuery::Rows::Count(), forExport);
}

// The second step, and also the direct way to another page of a list already counted. An export
// asks for all rows and leaves the visible list alone.
void QQueryLogWidget::SendQueryRequest(bool forExport) {
    const LogQuery::Query query = CurrentQuery();
    // The reset must come before SendRequest: it raises the list generation, and a request stamped
    // with the old one would have all its rows thrown away.
    if (!forExport)
        ResetList(LogQuery::ColumnsOf(LogQuery::RequestOf(query)));
    const LogQuery::Rows rows =
        forExport ? LogQuery::Rows::All() : LogQuery::Rows::Page(ui->m_spinBoxCurrPage->value());
    SendRequest(query, rows, forExport);
}

// --- answers ---------------------------------------------------------------------------------------

void CALLBACK QQueryLogWidget::DevAlarmListCallback(int result, _GET_DEV_ALARMLIST_RESPONSE* record, void* user) {
    // This and the three callbacks below run on the platform's side and only forward. They differ
    // in the record type, which sets how many bytes are copied, and in the signal.
    PostListReply(result, record, user, &QQueryLogWidget::GetDevAlarmListCallbackSignal);
}

void CALLBACK QQueryLogWidget::DevOnOfflineLogListCallback(int result, _GET_DEV_ONOFFLINE_LOG_RESPONSE* record,
                                                           void* user) {
    PostListReply(result, record, user, &QQueryLogWidget::GetDevOnOfflineLogListCallbackSignal);
}

void CALLBACK QQueryLogWidget::ExpiredDevListCallback(int result, _GET_EXPIRED_DEVLIST_RESPONSE* record,
                                                      void* user) {
    PostListReply(result, record, user, &QQueryLogWidget::GetExpiredDevListCallbackSignal);
}

void CALLBACK QQueryLogWidget::PayLogListCallback(int result, _GET_CLUBUSER_PAY_LOG_RESPONSE* record, void* user) {
    PostListReply(result, record, user, &QQueryLogWidget::GetPayLogListCallbackSignal);
}

// Unread lists arrive here as well, since both alarm calls pass the same callback. The request's
// m_bUnread tells them apart later.
void QQueryLogWidget::GetDevAlarmListCallbackSlot(int nResult, GET_DEV_ALARMLIST_RESPONSE* pRecord,
                                                  void* pUserData) {
    HandleListReply(nResult, pRecord, RequestIdOf(pUserData), Request::AlarmList);
}

void QQueryLogWidget::GetUnreadAlarmListCallbackSlot(int, GET_DEV_ALARMLIST_RESPONSE*, void*) {}

void QQueryLogWidget::GetDevOnOfflineLogListCallbackSlot(int nResult, GET_DEV_ONOFFLINE_LOG_RESPONSE* pRecord,
                                                         void* pUserData) {
    HandleListReply(nResult, pRecord, RequestIdOf(pUserData), Request::DeviceLog);
}

void QQueryLogWidget::GetExpiredDevListCallbackSlot(int nResult, GET_EXPIRED_DEVLIST_RESPONSE* pRecord,
                                                    void* pUserData) {
    HandleListReply(nResult, pRecord, RequestIdOf(pUserData), Request::ExpiredDevices);
}

void QQueryLogWidget::GetPayLogListCallbackSlot(int nResult, GET_CLUBUSER_PAY_LOG_RESPONSE* pRecord,
                                                void* pUserData) {
    HandleListReply(nResult, pRecord, RequestIdOf(pUserData), Request::Payments);
}

// Handles four cases in this order: a failure, a count, one record, and the end of the list
// (result 0 without a record). The request stays registered through the records and is removed in
// the three other cases.
void QQueryLogWidget::HandleListReply(int result, const void* record, uint32_t id, Request kind) {
    auto* request = qobject_cast<QLogQuerySendBuffer*>(FindRequest(id, false));
    if (!request)
        return;
    // The first reply ends the timed wait.
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->stop();
    const bool forExport = request->m_bForExport;
    const bool countReply = request->m_bCountOnly;
    // A count answered without a record carries no total: taken as the failure it is.
    if (result != 0 || (countReply && !record)) {
        ui->m_pBtnSearch->setEnabled(true);
        RemoveRequest(id);
        delete request;
        // Puts the proxy back on the visible list if it was missing, so the view is usable after a
        // failed query too.
        SetupListView();
        if (forExport)
            EndExport(kind, false);
        return;
    }
    if (countReply) {
        int32_t total = 0;
        // The total is the first four bytes of the reply. It is copied out, as the buffer is not
        // typed or aligned as an integer, and a negative value counts as 0.
        std::memcpy(&total, record, sizeof total);
        total = qMax(0, total);
        // The count request is finished before the record request below registers its own.
        RemoveRequest(id);
        delete request;
        if (forExport) {
            QExportDialog* dialog = AllPagesExportDialog(ExportKindOf(kind));
            // The operator may have closed the export dialog while the count was under way; then
            // no records are fetched and the page is free again.
            if (!dialog) {
                ui->m_pBtnSearch->setEnabled(true);
                return;
            }
            SetPagingEnabled(true);
            dialog->SetTotalCount(total);
            // With records to come the search button stays disabled until the last one. With a
            // total of 0 no second request is sent, so it is enabled here.
            if (total > 0)
                SendQueryRequest(true);
            else
                ui->m_pBtnSearch->setEnabled(true);
            return;
        }
        SetPagingEnabled(true);
        const int pages = LogQuery::PageCount(total);
        ui->m_pLableTotalPage->setText(QString::number(pages));
        ui->m_pLableTotalItem->setText(QString::number(total));
        // Must precede SendQueryRequest, which reads the page from this box. If page 9 was shown
        // and the new total gives 4 pages, the box falls back to 4 and that page is fetched. The
        // range never goes below 1 to 1, even for an empty result.
        ui->m_spinBoxCurrPage->setRange(1, qMax(pages, 1));
        if (total > 0) {
            SendQueryRequest(false);
        } else {
            // Nothing will be fetched, so the rows of the previous query have to be removed here.
            ClearList();
            ui->m_pBtnSearch->setEnabled(true);
        }
        return;
    }
    if (record) {
        if (forExport) {
            // Exported records go straight to the dialog; they never enter the queue or the
            // visible list.
            FeedExportThread(record, kind);
        } else if (request->m_nListGeneration == m_nListGeneration) {
            // The cast gives null for the three other kinds, which have no unread mark.
            auto* unread = qobject_cast<QGetAlarmInfoSendBuffer*>(request);
            CtreeitemData* row = MakeRow(record, kind, unread && unread->m_bUnread);
            // The queue is shared with the loader thread. The row is built before the lock is
            // taken, so the lock is held only for the append.
            QMutexLocker lock(&m_pendingMutex);
            m_pendingRows.push_back(row);
        }
        // More records may still follow. A paging click in between does nothing, because the
        // search button is still disabled and OnQueryAlarmLogSlot checks it.
        SetPagingEnabled(true);
        return;
    }
    RemoveRequest(id);
    delete request;
    if (forExport) {
        ui->m_pBtnSearch->setEnabled(true);
        qDebug() << "记录下载完成.";
        EndExport(kind, true);
        return;
    }
    qDebug() << (kind == Request::AlarmList ? "获取报警历史记录完毕." : "获取记录完毕.");
    // Only now are the queued rows built. The search button stays disabled until OnFetchDone, so
    // no new query can start while the list fills.
    StartFetchThread();
    SetPagingEnabled(true);
}

// Copies the reply into a row object that the caller owns. The row's id text lies at offset 809
// (128 bytes) in an alarm record and at 12 (193 bytes) in the three others.
CtreeitemData* QQueryLogWidget::MakeRow(const void* record, Request kind, bool unread) const {
    switch (kind) {
    case Request::DeviceLog: {
        auto* row = new CTreeItemDevOnOfflineLogData(record);
        row->m_strID = record::Text(row->Record(), row->RecordSize(), 12, 193);
        return row;
    }
    case Request::ExpiredDevices: {
        auto* row = new CTreeItemDevExpiredData(record);
        row->m_strID = record::Text(row->Record(), row->RecordSize(), 12, 193);
        return row;
    }
    case Request::Payments: {
        auto* row = new CTreeItemPayLogData(record);
        row->m_strID = record::Text(row->Record(), row->RecordSize(), 12, 193);
        return row;
    }
    default: {
        auto* row = new CTreeItemAlarmLogData(record);
        row->m_strID = record::Text(row->Record(), row->RecordSize(), 809, 128);
        char* data = row->m_record.data();
        // State 3 stands for unread: OnDbClickedItem and ShowAdjacentAlarm test for it to report
        // an alarm as read.
        if (unread)
            data[kState] = 3;
        const QString code = record::Text(data, kAlarmLogBytes, kEventCode, 32);
        // The event text in the record is overwritten with this client's text for the code, so the
        // list does not depend on the text the platform sent.
        record::WriteText(data + kEventText, 128, AlarmEventTextTable.value(code));
        return row;
    }
    }
}

void QQueryLogWidget::FeedExportThread(const void* record, Request kind) {
    QExportDialog* dialog = AllPagesExportDialog(ExportKindOf(kind));
    // Without a dialog the record is dropped, while the request runs on to its end.
    if (!dialog)
        return;
    switch (kind) {
    case Request::DeviceLog: dialog->PushRecord(*static_cast<const _GET_DEV_ONOFFLINE_LOG_RESPONSE*>(record)); break;
    case Request::ExpiredDevices: dialog->PushRecord(*static_cast<const _GET_EXPIRED_DEVLIST_RESPONSE*>(record)); break;
    case Request::Payments: dialog->PushRecord(*static_cast<const _GET_CLUBUSER_PAY_LOG_RESPONSE*>(record)); break;
    default: {
        // The file says what the list says: the event text comes from the code, as in the rows.
        _GET_DEV_ALARMLIST_RESPONSE alarm = *static_cast<const _GET_DEV_ALARMLIST_RESPONSE*>(record);
        // Works on the local copy, because the reply itself is handed in as const.
        char* data = reinterpret_cast<char*>(&alarm);
        const QString code = record::Text(data, kAlarmLogBytes, kEventCode, 32);
        record::WriteText(data + kEventText, 128, AlarmEventTextTable.value(code));
        dialog->PushRecord(alarm);
        break;
    }
    }
}

// Closes the dialog's stream of records after success, failure or timeout. The dialog must be told
// in each case, or it would go on waiting.
void QQueryLogWidget::EndExport(Request kind, bool ok) {
    QExportDialog* dialog = AllPagesExportDialog(ExportKindOf(kind));
    if (!dialog)
        return;
    dialog->EndOfRecords(ok);
    // After a failure the export can be started again from the same dialog.
    if (!ok)
        dialog->SetExportButtonEnabled(true);
}

// --- the list ---------------------------------------------------------------------------------------

void QQueryLogWidget::ClearPendingRows() {
    // The queue owns its rows until FetchListCacheStep takes them out, so here they are deleted
    // and not just forgotten.
    QMutexLocker lock(&m_pendingMutex);
    for (CtreeitemData* row : m_pendingRows)
        delete row;
    m_pendingRows.clear();
}

void QQueryLogWidget::ResetList(const QMap<int, QString>& columns) {
    // The queue is emptied before the generation goes up. A row the loader has already taken then
    // carries the old number, and InsertFetchedRow throws it away.
    ClearPendingRows();
    ++m_nListGeneration;
    // Replaces the header along with the rows, since each kind of log has its own columns.
    SourceList()->ResetModel(columns.values(), true, true);
}

void QQueryLogWidget::ClearList() { ResetList(LogQuery::ColumnsOf(LogQuery::RequestOf(CurrentQuery()))); }

void QQueryLogWidget::StartFetchThread() {
    // One loader at a time: two would take rows from the same queue and mix up their order.
    if (m_pFetchThread)
        return;
    m_pFetchThread = new FetchDevListCacheThread(this, [this] { return FetchListCacheStep(); });
    ConnectFetchDevListCacheThreadDone(m_pFetchThread, this, &QQueryLogWidget::OnFetchDone);
    m_pFetchThread->start(QThread::InheritPriority);
}

// One step of the loader, run on its thread: takes the oldest record, builds its row and posts it.
// Returns false when the queue is empty and true when it is worth calling again, also after a
// record that gave no row.
bool QQueryLogWidget::FetchListCacheStep() {
    CtreeitemData* payload = nullptr;
    quint64 generation = 0;
    {
        // The lock covers just the removal and the generation, read together so that they match.
        // Building the row takes longer and is done outside.
        QMutexLocker lock(&m_pendingMutex);
        if (m_pendingRows.empty())
            return false;
        payload = m_pendingRows.front();
        m_pendingRows.erase(m_pendingRows.begin());
        generation = m_nListGeneration;
    }
    TreeItem* row = TreeRowBuilder::Build(payload, TreeRowBuilder::AllAccountColumns);
    // No row was built, so the record still belongs to this step and is freed here.
    if (!row) {
        delete payload;
        return true;
    }
    // The model is the GUI thread's: the row is inserted there, in queue order.
    auto held = std::make_shared<std::unique_ptr<TreeItem>>(row);
    // The closure has to be copyable, hence a shared pointer around the unique one. If the page is
    // destroyed before the call is delivered, the row is freed together with the closure.
    QMetaObject::invokeMethod(
        this, [this, held, generation] { InsertFetchedRow(held->release(), generation); }, Qt::QueuedConnection);
    return true;
}

void QQueryLogWidget::InsertFetchedRow(TreeItem* row, quint64 generation) {
    // Ownership is taken before the generation test, so the early return below frees the row as
    // well.
    std::vector<std::unique_ptr<TreeItem>> rows;
    rows.emplace_back(row);
    if (generation != m_nListGeneration)
        return;  // a row of a list that has been reset since
    SourceList()->InsertBuiltItems(rows, true);
}

// Ends the loader and makes the finished list usable. Everything that waited for the rows happens
// here: the view's setup, the local filter and the end of the busy state.
void QQueryLogWidget::OnFetchDone() {
    if (m_pFetchThread) {
        m_pFetchThread->m_bFinished = true;
        m_pFetchThread->quit();
        m_pFetchThread->wait();
        // Cleared so that StartFetchThread can start a loader for the next list.
        m_pFetchThread = nullptr;
    }
    SetupListView();
    ui->m_pBtnSearch->setEnabled(true);
    SourceList()->expandAll();
    ApplyLocalFilter();
    // In the alarm list, 19 and 21 are the columns where ApplyAlarmHandling puts the times of
    // picking up and of handling.
    for (int column : {2, 19, 21})
        VisibleList()->setColumnWidth(column, 130);
    m_pSearchWidget->setFocus();
}

void QQueryLogWidget::SetupListView() {
    QDevTreeView* view = VisibleList();
    // Called after every load and after failures, so the proxy is set only when the view is not on
    // it yet. Setting it each time would lose the operator's sorting.
    if (view->model() != view->SortFilterModel() || !view->SortFilterModel()) {
        view->SetSortFilterModel(SourceList()->TreeModel(), false, false);
        // The rows keep the platform's order (newest first) until the operator sorts by a header.
        view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    view->setObjectName("AlarmLogMngTreeWidget");
    view->setRootIsDecorated(false);
    // Turning sorting on sorts at once by the header's current indicator. That is why the
    // indicator is set to -1, no column, before this line.
    view->setSortingEnabled(true);
}

// Filters the loaded rows by the id text only. The name text is sent with the query but is not
// applied again here.
void QQueryLogWidget::ApplyLocalFilter() {
    m_pSearchWidget->SetFilterText(FilterWidget::MakePattern(ui->m_pLeUserID->text(), ui->m_pLeUserID->patternSyntax(),
                                                             ui->m_pLeUserID->caseSensitivity()));
}

void QQueryLogWidget::SetPagingEnabled(bool enabled) { ui->m_pWidgetPageCtrl->setEnabled(enabled); }

// A search counts anew, while paging goes straight to the records and keeps the totals of the last
// count.
void QQueryLogWidget::OnQueryAlarmLogSlot() {
    const QObject* from = sender();
    if (from == ui->m_pBtnSearch) {
        QueryPage(false);
        return;
    }
    QSpinBox* page = ui->m_spinBoxCurrPage;
    const bool paging = from == ui->m_pBtnFirstPage || from == ui->m_pBtnPrePage || from == ui->m_pBtnNextPage ||
                        from == ui->m_pBtnLastPage || from == ui->m_pBtnGotoPage;
    // A click while a query runs is ignored: the page it would replace is still arriving.
    if (!paging || !ui->m_pBtnSearch->isEnabled())
        return;
    // Previous and next stop at the ends: next on page 7 of 7 gives min(7, 8) = 7 and loads that
    // page again. The go-to button has no branch, because the box already holds the page the
    // operator typed.
    if (from == ui->m_pBtnFirstPage)
        page->setValue(1);
    else if (from == ui->m_pBtnPrePage)
        page->setValue(qMax(1, page->value() - 1));
    else if (from == ui->m_pBtnNextPage)
        page->setValue(qMin(page->maximum(), page->value() + 1));
    else if (from == ui->m_pBtnLastPage)
        page->setValue(page->maximum());
    SendQueryRequest(false);
}

void QQueryLogWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        // F5 during a running query is accepted but does nothing. Other keys are ignored, so they
        // go on to the parent widget.
        if (ui->m_pBtnSearch->isEnabled())
            QueryPage(false);
        event->accept();
        return;
    }
    event->ignore();
}

// --- the main window's requests ---------------------------------------------------------------------

void QQueryLogWidget::ShowUnreadAlarms() {
    if (!ui->m_pBtnSearch->isEnabled())
        return;
    // The filters are emptied so that old text does not hide unread alarms. The dates stay as they
    // are.
    ui->m_pLeUserID->clear();
    ui->m_pLeDevName->clear();
    ui->m_pCbxAlarmType->setCurrentIndex(0);
    m_nQueryKind = LogQuery::Unread;
    QueryPage(false);
}

// Checks the not-processed button, so that is the state queried. It must be checked before the
// signal is sent, as the page handler reads the state group.
void QQueryLogWidget::SelectUnreadPage() {
    ui->m_pBtnNotProcessed->setChecked(true);
    ui->m_pBtnAlarmInfoPage->setChecked(true);
    // setChecked alone does not emit buttonClicked, so the signal is sent by hand to run the
    // page's handler and its query.
    emit m_pPageGroup->buttonClicked(ui->m_pBtnAlarmInfoPage);
}

// Hides the logs a user type may not open. Types 1 and 3 see all of them, and a type not listed
// loses only the payments. Nothing is shown again here, so a second call can only hide more.
void QQueryLogWidget::ApplyUserTypeRights() {
    QList<QPushButton*> hidden;
    switch (treeHost().CurrentUserType()) {
    case 1: case 3: break;
    case 4: hidden = {ui->m_pBtnExpireDev, ui->m_pBtnClubUser, ui->m_pBtnTUser, ui->m_pBtnPaylog}; break;
    case 5: hidden = {ui->m_pBtnExpireDev, ui->m_pBtnClubUser, ui->m_pBtnPickAlarmUser, ui->m_pBtnPaylog}; break;
    case 7: case 8: case 9:
        hidden = {ui->m_pBtnExpireDev, ui->m_pBtnClubUser, ui->m_pBtnPickAlarmUser, ui->m_pBtnTUser, ui->m_pBtnPaylog};
        break;
    default: hidden = {ui->m_pBtnPaylog}; break;
    }
    for (QPushButton* button : hidden)
        button->hide();
}

// Asks for the number of unread alarms without touching the list. It neither tests nor sets the
// busy flag, so it can run beside a list query.
void QQueryLogWidget::QueryUnreadAlarmCount() {
    const QDate today = QDate::currentDate();
    const QDateTime from(today.addDays(-7), QTime(0, 0));
    ui->m_pDtBegin->setDateTime(from);
    // Eight days from a begin seven days back reach the end of today: on the 15th the range is the
    // 8th 00:00 to the 16th 00:00.
    ui->m_pDtEnd->setDateTime(from.addDays(8));
    LogQuery::Query query = CurrentQuery();
    // Type, page and kind are overridden whatever the buttons say; the id and name texts of the
    // filter still apply.
    query.typeIndex = 0;
    query.page = LogQuery::Page::AlarmInfo;
    query.kind = LogQuery::Unread;
    const _GET_DEV_ALARMLIST_REQUEST record = LogQuery::AlarmRequest(query, LogQuery::Rows::Count());
    auto* request = new QGetAlarmInfoSendBuffer(record, this, false, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    // The call goes through a member that holds the platform's function from construction on. An
    // empty one is treated like a refused call.
    if (!m_unreadCountCall ||
        m_unreadCountCall(&UnreadAlarmCountCallback, char(record.byCountOnly), record.szDevId, record.szDevName,
                          0, record.llBegin, record.llEnd, record.nFirstIndex, record.nCount, UserValue(id)) != 1) {
        RemoveRequest(id);
        delete request;
        return;
    }
    WatchRequestTimeout(request, kTimeLimitMs, {});
}

void CALLBACK QQueryLogWidget::UnreadAlarmCountCallback(int result, _GET_DEV_ALARMLIST_RESPONSE* record,
                                                        void* user) {
    const uint32_t id = RequestIdOf(user);
    std::shared_ptr<QByteArray> copy = CopyRecord(record, sizeof(_GET_DEV_ALARMLIST_RESPONSE));
    // A count has a single answer, so the request is taken out of the table here, unlike the list
    // replies, which leave it registered for the next record.
    DeliverTakenRequest(id, [id, result, copy](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QLogQuerySendBuffer*>(taken);
        // With no page to answer to, nobody else would free the request.
        if (!request || !request->m_pOwner) {
            delete taken;
            return;
        }
        auto* data = copy ? reinterpret_cast<GET_DEV_ALARMLIST_RESPONSE*>(copy->data()) : nullptr;
        emit request->m_pOwner->GetUnreadAlarmCountCallbackSignal(result, data, UserValue(id));
    });
}

void QQueryLogWidget::GetUnreadAlarmCountCallbackSlot(int nResult, GET_DEV_ALARMLIST_RESPONSE* pRecord,
                                                      void* pUserData) {
    // Taken out of the table by the callback; found among the page's children.
    QGetAlarmInfoSendBuffer* request = nullptr;
    for (QGetAlarmInfoSendBuffer* child :
         findChildren<QGetAlarmInfoSendBuffer*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->m_nRequestID == RequestIdOf(pUserData))
            request = child;
    if (!request)
        return;
    request->m_pTimer->stop();
    // On a failure or an empty answer the main window keeps the number it shows.
    if (nResult == 0 && request->m_bCountOnly && pRecord) {
        int32_t count = 0;
        std::memcpy(&count, pRecord, sizeof count);
        alarmHost().SetUnreadAlarmCount(count);
    }
    delete request;
}

// --- handling answers for rows of the list -------------------------------------------------------

void QQueryLogWidget::ApplyAlarmHandling(const QByteArray& alarmKey, int kind, const QString& opinion) {
    QTreeViewModel* model = SourceList()->TreeModel();
    if (!model || model->rowCount() == 0 || alarmKey.size() != 16)
        return;
    // The key is stored in the model first, because the match role compares each row with it. The
    // search then looks for the value 1 and stops at the first hit.
    model->SetAlarmLogKey(alarmKey);
    const QModelIndexList hits = model->match(model->index(0, 0), RoleAlarmLogKeyMatch, 1, 1, TreeMatchFlags);
    if (hits.isEmpty())
        return;
    const QModelIndex row = hits.first();
    auto* log = dynamic_cast<CTreeItemAlarmLogData*>(PayloadOf(row.data(RolePayload)));
    TreeItem* item = model->getItem(row);
    // Rows of the other logs fail the cast. The size test guards the writes below, the last of
    // which ends at 5290 + 385 = 5675.
    if (!log || !item || log->m_record.size() < int(kAlarmLogBytes))
        return;
    char* data = log->m_record.data();
    const QString account = treeHost().CurrentAccountName();
    const QString alias = alarmHost().CurrentAlias();
    // Account, alias and time are this client's own, taken now; the platform's answer is not asked
    // for them.
    const QDateTime now = QDateTime::currentDateTime();
    const int64_t seconds = now.toSecsSinceEpoch();
    data[kState] = char(kind);
    // Picking up and processing fill separate fields, so processing an alarm keeps who picked it
    // up and when.
    if (kind == 1) {
        record::WriteText(data + kTakerId, 128, account);
        record::WriteText(data + kTakerName, 39, alias);
        std::memcpy(data + kTakeTime, &seconds, sizeof seconds);
    } else {
        record::WriteText(data + kHandlerId, 128, account);
        record::WriteText(data + kHandlerName, 40, alias);
        std::memcpy(data + kHandleTime, &seconds, sizeof seconds);
    }
    // Both steps write the same opinion field, so the later one replaces the earlier text.
    record::WriteText(data + kOpinion, 385, opinion);
    bool found = false;
    QString stateText = treeHost().AlarmStateText(kind, &found);
    if (!found || stateText.isEmpty())
        stateText = tr("未知状态");
    // The record was changed above, but the list shows the item's column texts, so these are
    // written too and both must say the same.
    item->setData(8, stateText, Qt::EditRole);
    item->setData(9, opinion, Qt::EditRole);
    // Kind 1 writes columns 18 and 19, the other kind 20 and 21: the person first, the time next
    // to it.
    const int who = kind == 1 ? 18 : 20;
    item->setData(who, QStringLiteral("%1(%2)").arg(alias, account), Qt::EditRole);
    item->setData(who + 1, record::DateText(seconds), Qt::EditRole);
    // The item was written directly and not through the model, so this signal is what tells the
    // proxy and the view to refresh the whole row.
    emit model->dataChanged(row.sibling(row.row(), 0), row.sibling(row.row(), model->columnCount() - 1));
}

// --- opening rows and stepping --------------------------------------------------------------------

void QQueryLogWidget::OnDbClickedItem(const QModelIndex& index) {
    if (!index.isValid())
        return;
    MySortFilterProxyModel* proxy = VisibleList()->SortFilterModel();
    // The clicked index belongs to the proxy and may be in any column. The row's payload is read
    // from column 0 of the source model.
    const QModelIndex source = proxy ? proxy->mapToSource(index.sibling(index.row(), 0)) : index;
    // Only alarm rows open the dialog; a double click in the other logs ends here.
    auto* row = dynamic_cast<CTreeItemAlarmLogData*>(PayloadOf(source.data(RolePayload)));
    if (!row)
        return;
    TreeItem* item = SourceList()->TreeModel()->getItem(source);
    m_pPickupDialog->ShowAlarmLogInfo(row, source, item);
    // State 3 is the unread mark, so an alarm already read is not reported a second time.
    if (record::Value<uint8_t>(row->Record(), row->RecordSize(), kState) == 3)
        alarmHost().SetAlarmInfoReaded(record::Text(row->Record(), row->RecordSize(), 8, 16), item, source, row,
                                       false);
    // exec keeps this call waiting until the dialog is closed; show returns at once.
    if (modalPickup())
        m_pPickupDialog->exec();
    else
        m_pPickupDialog->show();
}

// Steps in the order the operator sees, so the index has to come from the visible list, with its
// sorting and filter. The new row is also made current there, which is where the next step starts
// from.
void QQueryLogWidget::ShowAdjacentAlarm(const QModelIndex& index, bool next) {
    if (!index.isValid())
        return;
    const QModelIndex target = index.sibling(index.row() + (next ? 1 : -1), index.column());
    // Before the first row or after the last one the sibling is invalid, and the dialog keeps the
    // alarm it shows.
    if (!target.isValid())
        return;
    VisibleList()->setCurrentIndex(target);
    MySortFilterProxyModel* proxy = VisibleList()->SortFilterModel();
    const QModelIndex source = proxy ? proxy->mapToSource(target.sibling(target.row(), 0)) : target;
    auto* row = dynamic_cast<CTreeItemAlarmLogData*>(PayloadOf(source.data(RolePayload)));
    if (!row)
        return;
    TreeItem* item = SourceList()->TreeModel()->getItem(source);
    if (record::Value<uint8_t>(row->Record(), row->RecordSize(), kState) == 3)
        alarmHost().SetAlarmInfoReaded(record::Text(row->Record(), row->RecordSize(), 8, 16), item, source, row,
                                       false);
    m_pPickupDialog->ShowAlarmLogInfo(row, source, item);
}

// --- export ------------------------------------------------------------------------------------------

void QQueryLogWidget::OnExportCurrPageSlot() { ExportRows(false); }
void QQueryLogWidget::OnExportAllPageSlot() { ExportRows(true); }

// The current page is exported from the texts in the view. For all pages only the dialog is opened
// here, and the records are fetched later through the export form of the query.
void QQueryLogWidget::ExportRows(bool allPages) {
    const LogQuery::Query query = CurrentQuery();
    const int kind = LogQuery::ExportKindOf(query);
    const QMap<int, QString> columns = LogQuery::ColumnsOf(LogQuery::RequestOf(query));
    QAbstractItemModel* shown = VisibleList()->model();
    if (!shown || shown->rowCount() == 0) {
        ShowMessage(tr("无记录导出."));
        return;
    }
    if (!allPages) {
        // The rows are read from the proxy, so the export has the filter and the sort order that
        // are on the screen.
        const int count = shown->rowCount();
        auto* rows = new QStringList[size_t(count)];
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < columns.size(); ++c)
                rows[r] << shown->index(r, c).data(Qt::DisplayRole).toString();
        if (!m_pExportCurrent)
            m_pExportCurrent = new QExportDialog(this, kind);
        // The dialog is reused, and the operator may have changed to another log since it was
        // created.
        m_pExportCurrent->m_nExportKind = kind;
        m_pExportCurrent->SetExportData(tr("导出记录"), columns, rows, count);
        m_pExportCurrent->show();
        return;
    }
    if (m_nQueryKind == LogQuery::Unread) {
        ShowMessage(tr("暂时不支持导出全部未读警情记录."));
        return;
    }
    // operator[] adds an empty entry for a kind not seen yet. Each kind has its own dialog, which
    // is how arriving records find theirs.
    QPointer<QExportDialog>& dialog = m_exportAll[kind];
    if (!dialog)
        dialog = new QExportDialog(this, kind);
    // No rows are passed: they come one by one through FeedExportThread once the total is known.
    dialog->SetExportData(tr("导出记录"), columns, nullptr, 0);
    dialog->show();
}

// --- pictures and recordings -------------------------------------------------------------------------

void QQueryLogWidget::ShowAlarmImgSlot(QString strImg) {
    if (strImg.isEmpty())
        return;
    // Created once, together with its connection; connecting again for each picture would handle
    // every reply several times.
    if (!m_pNetworkManager) {
        m_pNetworkManager = new QNetworkAccessManager(this);
        connect(m_pNetworkManager, &QNetworkAccessManager::finished, this, &QQueryLogWidget::ReplyFinished);
    }
    // The viewer must exist before the download starts, because ReplyFinished uses it without a
    // test.
    if (!m_pImageViewer) {
        m_pImageViewer = new ImageViewer();
        m_pImageViewer->hide();
    }
    m_pNetworkManager->get(QNetworkRequest(QUrl(strImg, QUrl::TolerantMode)));
}

void QQueryLogWidget::ReplyFinished(QNetworkReply* reply) {
    // Deleted later and not at once, since the reply is still in use while its manager's signal is
    // being delivered.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        ShowMessage(tr("图片传输错误") + QStringLiteral("[eno=%1]：%2").arg(int(reply->error())).arg(reply->errorString()));
        return;
    }
    const QByteArray body = reply->readAll();
    QString path, error;
    // Each outcome either gives the viewer a picture and breaks, or reports the problem and
    // returns, so the viewer is never opened without a new picture.
    switch (AlarmPictureStore::Save(reply->url(), body, &path, &error)) {
    case AlarmPictureStore::SaveResult::Saved:
        m_pImageViewer->loadFile(path);
        break;
    case AlarmPictureStore::SaveResult::RefusedName:
        // An address whose name would leave the picture folder is not saved and not shown.
        ShowMessage(tr("图片地址无效：") + reply->url().toDisplayString());
        return;
    case AlarmPictureStore::SaveResult::NoFolder:
        if (messageSink())
            messageSink()(nullptr, tr("警告"), tr("创建目录失败：") + error);
        else
            QMessageBox::warning(nullptr, tr("警告"), tr("创建目录失败：") + error, QMessageBox::Ok);
        return;
    case AlarmPictureStore::SaveResult::WriteFailed: {
        // What arrived is shown, never an older file of that name.
        ShowMessage(tr("图片保存失败：") + QStringLiteral("%1 (%2)").arg(path, error));
        // Decoded from the bytes in memory, as there is no complete file to load. If they are not
        // a readable image, the message above is all the operator gets.
        QImage picture;
        if (!picture.loadFromData(body) || !m_pImageViewer->ShowImage(picture, path))
            return;
        break;
    }
    }
    m_pImageViewer->showMaximized();
}

void QQueryLogWidget::QueryRemoteRecordsSlot(QString strAlarmID, int nType, int nChnnlIndex,
                                             QString strAlarmDateTime) {
    // An installed opener takes the request instead, and no playback window is created.
    if (remoteRecordOpener()) {
        remoteRecordOpener()(strAlarmID, nType, nChnnlIndex, strAlarmDateTime);
        return;
    }
    // One window serves all recordings. The modal attribute is set before the window is first
    // shown, since it has no effect on a visible one.
    if (!m_pPlayBackPage) {
        m_pPlayBackPage = new PlayBackPage(nullptr);
        m_pPlayBackPage->setAttribute(Qt::WA_ShowModal);
    }
    m_pPlayBackPage->OpenForAlarm(strAlarmID, nType, nChnnlIndex, strAlarmDateTime);
    // Centres the window: 800 x 600 on a 1920 x 1080 screen goes to (959 - 399, 539 - 299) = (560,
    // 240). Without a screen it stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_pPlayBackPage->move(screen->geometry().center() - m_pPlayBackPage->rect().center());
    m_pPlayBackPage->show();
    // The window may already be open behind others, where show alone would not bring it to the
    // front.
    m_pPlayBackPage->raise();
    m_pPlayBackPage->activateWindow();
    m_pPlayBackPage->setFocus();
}
