/*
 * Queues device ids, each with an area, and adds them to the platform in batches. Return puts an
 * id into the table, and the add button groups the rows by area, making one registered request per
 * area that may be spread over several calls. Replies reach the GUI thread by request id and are
 * summed up until the whole batch is answered, while a timer ends a batch that stays silent. The
 * table is display and work list at once: its area cells hold the ids to send, and its status
 * texts decide which rows end as successful.
 */
#include "QClubAddDevWidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "CDevStorageInitSendData.h"
#include "ClientClock.h"
#include "CtreeitemData.h"
#include "DeviceAdminHost.h"
#include "DeviceForms.h"
#include "FormBuilder.h"
#include "FramelessWindow.h"
#include "Ostrel/Ostrel.h"
#include "QDevTreeView.h"
#include "QPngLineEdit.h"
#include "QTitleBarButton.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "TreeItemRole.h"

namespace {

// The platform hands back an opaque pointer with each reply. It carries the request's number, not
// an address, so a reply that comes after the request was deleted leads to a failed lookup and not
// to freed memory.
uint32_t RequestIdOf(const void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }
void* UserValueOf(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// This text is also a state: the last reply of a batch marks as successful just those rows that
// still show it. Rows must therefore be set and compared through this one function.
QString Waiting() { return QCoreApplication::translate("QClubAddDevWidget", "等待添加"); }

}  // namespace

QClubAddDevWidget::QClubAddDevWidget(QWidget* parent) : QWidget(parent) {
    std::memset(m_nodes, 0, sizeof m_nodes);
    setupUi();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The window's own background is see-through, so what paintEvent leaves unpainted around the
    // rounded panel does not show as square corners.
    setAttribute(Qt::WA_TranslucentBackground);
    // Read from the title label, so setupUi has to run first.
    setWindowTitle(m_pLabelTitle->text());
    m_pMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    m_pGif->setMovie(m_pMovie);
    m_pGif->hide();
    m_pLabelNoteMsg->hide();

    m_pAreaButton = new QPngLineEdit(QString(), m_pLeArea, QStringLiteral(":/Resources/searchbtn.png"));
    connect(m_pAreaButton, &QPngLineEdit::BtnClickedSignal, this, &QClubAddDevWidget::OnStopSearchSlot);
    // The area can be chosen only in the popup tree; free text would have no area id behind it.
    m_pLeArea->setReadOnly(true);
    m_pAreaPopup = new QDevTreeView(this);
    m_pAreaPopup->setObjectName(QStringLiteral("m_pAreaPopupTree"));
    m_pAreaPopup->setProperty("setUseforPopAreaWidget", true);
    m_pAreaPopup->setHeaderHidden(true);
    m_pAreaPopup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pAreaPopup->InitModel(false);
    m_pAreaPopup->hide();
    connect(m_pAreaPopup, &QTreeView::clicked, this, &QClubAddDevWidget::OnAreaQTreeViewItemDataClicked);
    connect(m_pAreaPopup, &QTreeView::doubleClicked, this, &QClubAddDevWidget::OnAreaQTreeViewItemDataDoubleClicked);

    connect(m_pBtnClose, &QPushButton::clicked, this, &QClubAddDevWidget::OnCloseSlot);
    connect(m_pBtnAgree, &QPushButton::clicked, this, &QClubAddDevWidget::OnAddSlot);
    connect(m_pBtnAgree_2, &QPushButton::clicked, this, &QClubAddDevWidget::OnCleanListSlot);
    connect(lineEdit, &QLineEdit::returnPressed, this, &QClubAddDevWidget::OnReturnPressedSlot);
    // Replies are copied on the platform's thread and emitted on the GUI thread.
    connect(this, &QClubAddDevWidget::ClubAddDevCallbackSignal, this, &QClubAddDevWidget::ClubAddDevCallbackSlot);
}

// Runs before the QObject base deletes the children, while requests that belong to this window
// still exist.
QClubAddDevWidget::~QClubAddDevWidget() { ForgetChildRequests(this); }

void QClubAddDevWidget::setupUi() {
    using formbuilder::Make;
    setObjectName(QStringLiteral("QClubAddDevWidget"));
    resize(472, 553);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(6);
    m_pWidgetTitle = Make<QWidget>(this, "m_pWidgetTitle");
    m_pWidgetTitle->setFixedHeight(20);
    auto* title = new QHBoxLayout(m_pWidgetTitle);
    title->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = Make<QLabel>(m_pWidgetTitle, "m_pLabelTitle");
    m_pLabelTitle->setStyleSheet(QStringLiteral("color:white;padding-left:6px;"));
    m_pLabelTitle->setText(tr("添加设备"));
    m_pBtnClose = Make<QTitleBarButton>(m_pWidgetTitle, "m_pBtnClose");
    m_pBtnClose->setFixedSize(31, 18);
    m_pBtnClose->setToolTip(tr("关闭"));
    title->addWidget(m_pLabelTitle, 1);
    title->addWidget(m_pBtnClose);
    layout->addWidget(m_pWidgetTitle);

    auto* body = new QVBoxLayout();
    body->setContentsMargins(9, 0, 9, 9);
    tableWidget = Make<QTableWidget>(this, "tableWidget");
    // The rest of the code addresses these columns by number: 0 holds the device id, 1 the area
    // name with the area id as item data, 2 the status.
    tableWidget->setColumnCount(3);
    tableWidget->setHorizontalHeaderLabels({tr("设备ID"), tr("区域"), tr("状态")});
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    tableWidget->verticalHeader()->hide();
    body->addWidget(tableWidget, 1);
    label_2 = Make<QLabel>(this, "label_2");
    label_2->setText(tr("所属区域："));
    m_pLeArea = Make<QLineEdit>(this, "m_pLeArea");
    label = Make<QLabel>(this, "label");
    label->setText(tr("请输入设备ID，按下回车键插入到任务队列(支持扫描巴枪扫描)："));
    label->setWordWrap(true);
    lineEdit = Make<QLineEdit>(this, "lineEdit");
    // Far longer than a device id may be, because a scanner types its whole JSON text into this
    // field; the id's own length is checked when it is entered.
    lineEdit->setMaxLength(128);
    body->addWidget(label_2);
    body->addWidget(m_pLeArea);
    body->addWidget(label);
    body->addWidget(lineEdit);
    auto* bottom = new QHBoxLayout();
    m_pBtnAgree_2 = Make<QPushButton>(this, "m_pBtnAgree_2");
    m_pBtnAgree_2->setText(tr("清空列表"));
    m_pGif = Make<QLabel>(this, "m_pGif");
    m_pGif->setFixedSize(20, 20);
    m_pGif->setScaledContents(true);
    m_pLabelNoteMsg = Make<QLabel>(this, "m_pLabelNoteMsg");
    m_pLabelNoteMsg->setTextFormat(Qt::RichText);
    // The hidden note keeps its room, so that the buttons keep their size when it shows.
    QSizePolicy notePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    notePolicy.setRetainSizeWhenHidden(true);
    m_pLabelNoteMsg->setSizePolicy(notePolicy);
    m_pBtnAgree = Make<QPushButton>(this, "m_pBtnAgree");
    m_pBtnAgree->setText(tr("添加"));
    bottom->addWidget(m_pBtnAgree_2);
    bottom->addWidget(m_pGif);
    bottom->addWidget(m_pLabelNoteMsg, 1);
    bottom->addWidget(m_pBtnAgree);
    body->addLayout(bottom);
    layout->addLayout(body, 1);
}

// Escape only hides the window. Pending requests run on and their replies still update the table.
// Other keys are not passed to the base class.
void QClubAddDevWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        hide();
}

void QClubAddDevWidget::mousePressEvent(QMouseEvent* event) { FramelessWindow::StartNativeMove(this, event); }

void QClubAddDevWidget::paintEvent(QPaintEvent*) { FramelessWindow::PaintRoundedPanel(this); }

void QClubAddDevWidget::OnCloseSlot() { hide(); }

// Requests under way keep their own device lists, so emptying the table does not disturb them;
// their later status texts find no row and are dropped.
void QClubAddDevWidget::OnCleanListSlot() { tableWidget->setRowCount(0); }

void QClubAddDevWidget::ShowNote(const QString& richText) {
    m_pLabelNoteMsg->setText(richText);
    m_pLabelNoteMsg->show();
}

// Both are switched together: while they are off, the queue can be neither sent again nor emptied.
// Entering further ids stays possible.
void QClubAddDevWidget::SetButtonsEnabled(bool enabled) {
    m_pBtnAgree->setEnabled(enabled);
    m_pBtnAgree_2->setEnabled(enabled);
}

// --- areas -------------------------------------------------------------------------------------------

void QClubAddDevWidget::InitAreaTree() {
    m_pAreaPopup->ResetModel({tr("所有区域")}, true, true);
    const int userType = deviceAdminHost().CurrentUserType();
    const int ownArea = deviceAdminHost().OwnAreaId();
    for (const CtreeitemData* area : deviceAdminHost().AreaRows()) {
        if (!area || area->m_strName.isEmpty())
            continue;
        // Only user type 1 is offered its own area. With own area 7, a user of another type gets
        // the tree without the row of area 7.
        if (userType != 1 && area->m_nID == ownArea)
            continue;
        auto* copy = new CtreeitemData(*area);
        // A copy the view refuses is still owned here.
        if (!m_pAreaPopup->AddItemToParent(copy, static_cast<uint>(copy->m_nParentID)))
            delete copy;
    }
    m_pAreaPopup->expandAll();
    m_pLeArea->clear();
}

// One button opens and closes the popup, and its picture follows: the cancel picture while the
// tree is open, the search picture once it is closed.
void QClubAddDevWidget::OnStopSearchSlot() {
    if (!m_pAreaPopup->isHidden()) {
        m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchbtn.png"));
        m_pAreaPopup->hide();
        return;
    }
    m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchcancel.png"));
    deviceforms::PlacePopup(m_pAreaPopup, m_pLeArea, this, 311);
    m_pAreaPopup->raise();
    m_pAreaPopup->show();
}

void QClubAddDevWidget::OnAreaQTreeViewItemDataClicked(const QModelIndex& index) {
    m_pLeArea->setText(index.data(Qt::DisplayRole).toString());
    const CtreeitemData* area = PayloadOf(index.data(RolePayload));
    // This id goes into the rows queued from now on; an index without a payload gives 0.
    m_nAreaId = area ? area->m_nID : 0;
    m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchbtn.png"));
    m_pAreaPopup->hide();
}

// The first click of the pair has already made the choice and hidden the popup; making it again
// changes nothing.
void QClubAddDevWidget::OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index) {
    OnAreaQTreeViewItemDataClicked(index);
}

// --- the queue ---------------------------------------------------------------------------------------

int QClubAddDevWidget::FindRowContaining(const QString& text) const {
    for (int column = 0; column < tableWidget->columnCount(); ++column)
        for (int row = 0; row < tableWidget->rowCount(); ++row)
            if (const QTableWidgetItem* item = tableWidget->item(row, column))
                if (item->text().contains(text))
                    return row;
    return -1;
}

// Compares the whole text, so that a reply for device "12" cannot change the status of a row that
// holds "5123". Gives -1 when the row has been cleared away, which SetStatus accepts.
int QClubAddDevWidget::FindDeviceRow(const QString& devId) const {
    for (int row = 0; row < tableWidget->rowCount(); ++row)
        if (const QTableWidgetItem* item = tableWidget->item(row, 0))
            if (item->text() == devId)
                return row;
    return -1;
}

void QClubAddDevWidget::OnReturnPressedSlot() {
    const QModelIndex current = m_pAreaPopup->currentIndex();
    const QString areaName = current.isValid() ? current.data(Qt::DisplayRole).toString() : QString();
    QString devId = lineEdit->text();
    bool scanned = false;
    // A scanner may deliver a JSON object whose member "D" is the device id.
    if (devId.contains(QStringLiteral("{\"S\":\"")) && devId.contains(QStringLiteral(",\"D\":\""))) {
        // The text {"S":"A1","D":"7788"} gives the id 7788. Text that does not parse, or lacks the
        // member, stays as it was typed and goes through the same checks as an id entered by hand.
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(devId.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && document.isObject() && document.object().contains("D")) {
            devId = document.object().value("D").toString();
            scanned = true;
        }
    }
    QString message;
    // A later check replaces the message of an earlier one, so with both fields empty the note
    // speaks of the device id.
    if (areaName.isEmpty())
        message = tr("区域不能为空");
    // The length is counted in UTF-8 bytes, not characters: six characters of three bytes each
    // make 18 bytes and would not fit.
    if (devId.isEmpty())
        message = tr("设备ID不能为空");
    else if (devId.toUtf8().size() > kMaxIdBytes)
        message = tr("设备ID过长");  // the id travels in a 17-byte field with its NUL
    if (!message.isEmpty()) {
        ShowNote(deviceforms::Red(message));
        deviceforms::StopWait(m_pGif, m_pMovie);
        return;
    }
    const int existing = FindRowContaining(devId);
    if (existing >= 0) {
        tableWidget->selectRow(existing);
    } else {
        const int row = tableWidget->rowCount();
        tableWidget->insertRow(row);
        tableWidget->setItem(row, 0, new QTableWidgetItem(devId));
        auto* area = new QTableWidgetItem(areaName);
        // Each row keeps the area chosen when it was entered. Choosing another area later affects
        // new rows only, and one queue can hold devices for several areas.
        area->setData(RolePayload, m_nAreaId);
        tableWidget->setItem(row, 1, area);
        tableWidget->setItem(row, 2, new QTableWidgetItem(Waiting()));
    }
    // An accepted entry clears the note of an earlier refused one.
    m_pLabelNoteMsg->clear();
    // A scanner types at the cursor, so the text must be gone before the next scan or the two
    // would run together. An id typed by hand stays in the field.
    if (scanned)
        lineEdit->clear();
}

void QClubAddDevWidget::SetStatus(int row, const QString& text) {
    if (row < 0)
        return;
    if (QTableWidgetItem* item = tableWidget->item(row, 2))
        item->setText(text);
    else
        tableWidget->setItem(row, 2, new QTableWidgetItem(text));
}

// Covers every device of the request, also those an earlier reply has already given a text of
// their own.
void QClubAddDevWidget::SetRequestStatus(const CDevStorageInitSendData* request, const QString& text) {
    for (const BatchDeviceEntry& entry : request->m_devices)
        SetStatus(FindDeviceRow(entry.devId), text);
}

// --- sending ------------------------------------------------------------------------------------------

void QClubAddDevWidget::OnAddSlot() {
    m_pLabelNoteMsg->clear();
    m_pLabelNoteMsg->show();
    deviceforms::StopWait(m_pGif, m_pMovie);
    const int rows = tableWidget->rowCount();
    QList<int> areas;
    for (int row = 0; row < rows; ++row) {
        // Rows from an earlier run are set back as well, because the whole queue is sent again and
        // a row must show the waiting text to be marked successful at the end.
        SetStatus(row, Waiting());
        const int area = tableWidget->item(row, 1) ? tableWidget->item(row, 1)->data(RolePayload).toInt() : 0;
        if (!areas.contains(area))
            areas << area;
    }
    for (int area : areas) {
        QStringList ids;
        for (int row = 0; row < rows; ++row)
            if (tableWidget->item(row, 1) && tableWidget->item(row, 1)->data(RolePayload).toInt() == area)
                ids << tableWidget->item(row, 0)->text();
        auto* request = new CDevStorageInitSendData(this, area, this);
        // The full list is stored before anything is sent: the reply slot compares the sum of its
        // counts with the size of this list to see whether the batch is complete.
        for (const QString& id : qAsConst(ids))
            request->m_devices.append({id, QString(), 1});
        // Registered before the first call, since a reply can come on the platform's thread before
        // that call has returned, and a reply with an unknown id is dropped.
        const uint32_t requestId = RegisterRequest(QVariant::fromValue(request));
        request->m_nRequestID = requestId;
        bool issuedAny = false;
        while (!ids.isEmpty()) {
            // Nothing of an earlier call may travel with this one.
            std::memset(m_nodes, 0, sizeof m_nodes);
            // Ids are taken from the end of the list until the call is full or none are left, so
            // the last call may carry fewer.
            int count = 0;
            while (count < kDevicesPerCall && !ids.isEmpty())
                record::WriteText(m_nodes[count++].devId, ids.takeLast());
            if (OSTREL_AddDevices(&ClubAddDevCallback, static_cast<unsigned int>(area), count, m_nodes,
                                  UserValueOf(requestId)) != 1) {
                // The texts are set while the request still holds its device list. With its id
                // removed, replies to calls already issued for this area find nothing; the loop
                // goes on with the next area.
                SetRequestStatus(request, tr("服务器链接异常 "));
                RemoveRequest(requestId);
                delete request;
                request = nullptr;
                break;
            }
            // Connected once per request, however many calls it needs; a connection per call would
            // run the check several times on each timeout.
            if (!issuedAny) {
                connect(request->m_pTimer, &QTimer::timeout, this,
                        [this, request, requestId] { CheckTimeLimit(request, requestId); });
                issuedAny = true;
            }
            // Each further call starts the time limit again.
            request->m_nStartTick = ClientClock::Tick();
            // The timer only polls, every 100 ms; whether the time is up is decided from the start
            // tick in CheckTimeLimit.
            request->m_pTimer->start(100);
            SetButtonsEnabled(false);
        }
    }
}

// The lookup comes first, so a request that has ended is not read through the captured pointer.
// The unsigned difference stays right when a 32-bit tick wraps: from 0xFFFFFF00 to 0x100 is 0x200,
// or 512. Time exactly equal to the limit does not count as over.
void QClubAddDevWidget::CheckTimeLimit(CDevStorageInitSendData* request, uint32_t id) {
    if (FindRequest(id, false) != request ||
        static_cast<uint32_t>(ClientClock::Tick() - request->m_nStartTick) <= CDevStorageInitSendData::kTimeLimitMs)
        return;
    request->m_pTimer->stop();
    RemoveRequest(id);
    SetButtonsEnabled(true);
    SetRequestStatus(request, tr("执行超时"));
    qDebug() << "执行超时";
    // This runs inside the timeout signal of the request's own timer, so the request must outlive
    // the call and is deleted later by the event loop.
    request->deleteLater();
}

void CALLBACK QClubAddDevWidget::ClubAddDevCallback(int result, int sentCount, int failedCount,
                                                     const _DEVICE_INIT_STORAGE_NODE* nodes, const void* user) {
    const uint32_t id = RequestIdOf(user);
    if (!FindRequest(id, false))
        return;  // ended already: dropped
    // The nodes belong to the platform library during the call only; no call carries more devices
    // than were sent in it.
    const int failed = nodes ? std::clamp(failedCount, 0, kDevicesPerCall) : 0;
    // Null nodes give a count of 0 and so an empty copy. The posted function shares ownership of
    // the copy, which keeps the nodes alive until the slot has returned.
    auto copy = std::make_shared<std::vector<_DEVICE_INIT_STORAGE_NODE>>(nodes, nodes + failed);
    PostToGuiThread([id, result, sentCount, failed, copy] {
        // Looked up a second time, on the GUI thread, because the request may have timed out or
        // been refused since the reply was posted.
        auto* request = qobject_cast<CDevStorageInitSendData*>(FindRequest(id, false));
        QClubAddDevWidget* window = request ? request->m_pOwner.data() : nullptr;
        if (window)
            emit window->ClubAddDevCallbackSignal(result, sentCount, failed, copy->empty() ? nullptr : copy->data(),
                                                  UserValueOf(id));
    });
}

// The code is the result of one device, taken from its node. A refusal of the whole batch has a
// code of its own, which the reply slot shows as a number.
QString QClubAddDevWidget::FailureText(int code) {
    switch (code) {
    case 34: return tr("设备不在根节点");
    case 35: return tr("设备不在线");
    case 15: return tr("设备已被设置拥有者");
    case 17: return tr("设备不存在");
    default: return tr("失败:未知异常.");
    }
}

// Adds one reply to its batch and closes the batch once all devices are accounted for. With five
// devices sent as 3 and 2, the first reply leaves 3 of 5 and returns; the second reaches 5 and
// goes on to the totals.
void QClubAddDevWidget::ClubAddDevCallbackSlot(int nResult, int nSendCnt, int nFailedCnt,
                                               const DEVICE_INIT_STORAGE_NODE* pNode, const void* pUserData) {
    SetButtonsEnabled(true);
    const uint32_t id = RequestIdOf(pUserData);
    auto* request = qobject_cast<CDevStorageInitSendData*>(FindRequest(id, false));
    if (!request)
        return;
    // Every reply starts the time limit again: a batch whose later calls never answer still ends.
    request->m_nStartTick = ClientClock::Tick();
    // A negative count is taken as 0, so it cannot undo what earlier replies reported.
    request->m_nSentCount += std::max(0, nSendCnt);
    if (nResult != 0) {
        // The platform refused the batch: it ends here, later replies of its calls find nothing.
        SetRequestStatus(request, QStringLiteral("%1%2").arg(tr("失败: errCode=")).arg(nResult));
        request->m_pTimer->stop();
        RemoveRequest(id);
        // Deleted at once, unlike on a timeout, because this slot is not called from the request's
        // timer.
        delete request;
        return;
    } else {
        for (int i = 0; pNode && i < nFailedCnt; ++i) {
            const QString devId = record::FieldText(pNode[i].devId, sizeof pNode[i].devId);
            // Failures are also kept in the request, so the totals do not depend on rows that may
            // have been cleared from the table.
            request->m_failed.append({devId, QString(), pNode[i].result});
            SetStatus(FindDeviceRow(devId), FailureText(pNode[i].result));
        }
    }
    if (request->m_nSentCount < request->m_devices.size())
        return;
    request->m_pTimer->stop();
    const int failed = request->m_failed.size();
    // Replies name only the devices that failed, so the added ones are the rest: five devices with
    // one failure give 4.
    const int added = static_cast<int>(request->m_devices.size()) - failed;
    // A batch that placed any device changes the device lists.
    if (nResult == 0 && added > 0)
        deviceAdminHost().RefreshDeviceLists();
    qDebug().noquote() << QStringLiteral("添加完成, 成功:[%1]个, 失败:[%2]个").arg(added).arg(failed);
    RemoveRequest(id);
    // Failed rows have had their waiting text replaced by now, so those still showing it are the
    // ones that succeeded. Rows no longer in the table are passed over.
    for (const BatchDeviceEntry& entry : request->m_devices) {
        const int row = FindDeviceRow(entry.devId);
        if (row >= 0 && tableWidget->item(row, 2) && tableWidget->item(row, 2)->text() == Waiting())
            SetStatus(row, tr("成功"));
    }
    delete request;
}
