/*
 * Shows one device's live video in a window of its own, with an information panel that can be
 * unfolded beside it. OpenCascaded creates the dialog and ShowDevice enters the id in a shared
 * list, fills in what the caller knows and asks the platform for the account record. The library's
 * callback copies one node of the answer and hands it by signal to GetAccountInfoCallbackSlot,
 * which fills the panel, deletes the request and asks the main live view to start the video, even
 * when the answer is an error. OnCloseSlot drops pending requests, stops the video, frees the id
 * and leaves the deletion to a timer.
 */
#include "QPreviewDialog.h"

#include "PreviewWidget.h"
#include "QVideoWidget.h"
#include "QView.h"

#include "FramelessWindow.h"
#include "QGetDevInfoSendBuffer.h"
#include "QTitleBarButton.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "devicetree/TreeHost.h"
#include "Ostrel/Ostrel.h"
#include "platform/ownedwindow/OwnedWindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

// Ids of the devices whose dialog is open: ShowDevice appends, OnCloseSlot removes. It blocks a
// second dialog for a device, and its length sets where OpenCascaded places the next window.
QStringList OpenPreviewDialogIds;

namespace {

// Read when OnCloseSlot starts its timer; changing it does not move a deletion already scheduled.
int g_deleteDelayMs = QPreviewDialog::DeleteDelayMs;

QString Tr(const char* text) { return QCoreApplication::translate("QPreviewDialog", text); }

// Takes the field by array reference, so its size comes from the type and the read stays inside
// the record. A plain pointer does not compile here, which prevents a wrong size.
template <size_t N>
QString Text(const char (&field)[N]) { return record::FieldText(field, N); }

// Month and day have no leading zero while hours, minutes and seconds do: month 3 shows as "3",
// hour 8 as "08".
QString DateFieldFormat() { return QStringLiteral("yyyy/M/d HH:mm:ss"); }

} // namespace

// setupUi must run first: the title label, the animation label, the view and the status layout
// used below are created there.
QPreviewDialog::QPreviewDialog(QWidget* parent) : QDialog(parent)
{
    setupUi();
    OwnedWindow::SetWindowFlags(this, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_pLabelTitle->text());
    m_pMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    m_pGif->setMovie(m_pMovie);
    m_pGif->hide();
    m_pLabelNoteMsg->hide();
    m_pStatusBar = new QStatusBar(this);
    m_pStatusBar->setObjectName("m_pStatusBar");
    m_pStatusHL->addWidget(m_pStatusBar);
    m_pView->m_bStandalone = true;
    // Without a main live view the dialog still opens, but its preview requests have no receiver,
    // so no video starts through this connection.
    if (PreviewWidget* main = GetPreviewWidget()) {
        // The tile's menu acts on this pane through the main live view, as the grid's panes do.
        connect(m_pView->Tile(), QOverload<bool, QString, int, int, QView*>::of(&QVideoWidget::PreViewSignal), main,
                QOverload<bool, QString, int, int, QView*>::of(&PreviewWidget::PreviewSlot));
        // The dialog's own start and stop use the same slot as the tile's menu. QOverload picks
        // one signature by its parameter types.
        connect(this, &QPreviewDialog::PreviewSignal, main,
                QOverload<bool, QString, int, int, QView*>::of(&PreviewWidget::PreviewSlot));
    }
    // The static callback has no dialog of its own, so it emits this signal on the owner it finds,
    // and the slot does the work on the widgets.
    connect(this, &QPreviewDialog::GetAccountInfoCallbackSignal, this, &QPreviewDialog::GetAccountInfoCallbackSlot);
    // Only the video at first: the information panel opens with "查看设备信息".
    widget_2->layout()->setEnabled(false);
    // The inner layout is switched off while the panel is hidden and on again afterwards; the
    // adjustSize calls then shrink first the content and then the window to the video alone.
    widget_3->hide();
    widget_2->layout()->setEnabled(true);
    widget_2->adjustSize();
    adjustSize();
    widget_2->updateGeometry();
    updateGeometry();
}

QPreviewDialog::~QPreviewDialog()
{
    // OnCloseSlot has done this on the usual way out. This covers a dialog destroyed otherwise,
    // for example with its parent, so no later answer finds a deleted owner.
    ForgetChildRequests(this);
}

// Object names matter here: Field finds the line edits of the panel by name, so renaming one means
// changing its callers too.
void QPreviewDialog::setupUi()
{
    setObjectName("QPreviewDialog");
    resize(978, 532);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(1, 1, 1, 1);

    m_pWidgetTitle_99 = new QWidget(this);
    m_pWidgetTitle_99->setObjectName("m_pWidgetTitle_99");
    m_pWidgetTitle_99->setFixedHeight(20);
    auto* gridLayout_3 = new QGridLayout(m_pWidgetTitle_99);
    gridLayout_3->setObjectName("gridLayout_3");
    gridLayout_3->setSpacing(0);
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = new QLabel(m_pWidgetTitle_99);
    m_pLabelTitle->setObjectName("m_pLabelTitle");
    m_pLabelTitle->setMinimumWidth(300);
    m_pLabelTitle->setStyleSheet("color:white;padding-left:6px;");
    gridLayout_3->addWidget(m_pLabelTitle, 0, 0);
    gridLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_pBtnClose_ex1 = new QTitleBarButton(m_pWidgetTitle_99);
    m_pBtnClose_ex1->setObjectName("m_pBtnClose_ex1");
    m_pBtnClose_ex1->setFixedSize(31, 18);
    gridLayout_3->addWidget(m_pBtnClose_ex1, 0, 2);
    gridLayout->addWidget(m_pWidgetTitle_99, 0, 0, 1, 2);

    widget_2 = new QWidget(this);
    widget_2->setObjectName("widget_2");
    auto* gridLayout_7 = new QGridLayout(widget_2);
    gridLayout_7->setObjectName("gridLayout_7");
    widget = new QWidget(widget_2);
    widget->setObjectName("widget");
    auto* gridLayout_2 = new QGridLayout(widget);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    m_pView = new QView(widget);
    m_pView->setObjectName("m_pView");
    m_pView->setMinimumSize(470, 414);
    gridLayout_2->addWidget(m_pView, 0, 0);
    widget_4 = new QWidget(widget);
    widget_4->setObjectName("widget_4");
    widget_4->setFixedHeight(40);
    auto* horizontalLayout_2 = new QHBoxLayout(widget_4);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton = new QPushButton(widget_4);
    pushButton->setObjectName("pushButton");
    horizontalLayout_2->addWidget(pushButton);
    gridLayout_2->addWidget(widget_4, 1, 0);
    gridLayout_7->addWidget(widget, 0, 0);

    widget_3 = new QWidget(widget_2);
    widget_3->setObjectName("widget_3");
    widget_3->setMinimumSize(482, 450);
    widget_3->setMaximumWidth(488);
    auto* verticalLayout = new QVBoxLayout(widget_3);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(0, 9, 0, 0);
    groupBox_2 = new QGroupBox(widget_3);
    groupBox_2->setObjectName("groupBox_2");
    groupBox_2->setMinimumSize(482, 435);
    groupBox_2->setMouseTracking(false);
    auto* gridLayout_4 = new QGridLayout(groupBox_2);
    gridLayout_4->setObjectName("gridLayout_4");
    m_pDevDetailWidget = new QWidget(groupBox_2);
    m_pDevDetailWidget->setObjectName("m_pDevDetailWidget");
    m_pDevDetailWidget->setMinimumHeight(389);
    auto* gridLayout_6 = new QGridLayout(m_pDevDetailWidget);
    gridLayout_6->setObjectName("gridLayout_6");
    gridLayout_6->setVerticalSpacing(6);
    gridLayout_6->setContentsMargins(9, 25, 0, 6);

    // One label and its field in the panel's grid. The label sits at row and column, the field in
    // the column after it, over span columns.
    struct FieldSpec {
        int row;
        int column;
        const char* labelName;
        const char* labelText;
        const char* fieldName;
        int maxLength;  // 0: no limit; -1: a date field
        int span;
    };
    // Adding a row here is enough to create a line edit; filling and clearing it needs its
    // fieldName in the methods below. The row with span 3 at column 0, for instance, has its field
    // in columns 1 to 3.
    const FieldSpec fields[] = {
        {0, 0, "label", "设备ID", "m_pLeAccountID", 16, 1},
        {0, 2, "label_2", "设备名称", "m_pLeNickName", 32, 1},
        {4, 0, "m_pLabelArea", "所属区域", "m_pLeArea", 0, 3},
        {5, 0, "label_4", "开户时间", "m_pDataTimeCreate", -1, 1},
        {5, 2, "m_pLabelEndTime", "到期时间", "m_pDataTimeExpired", -1, 1},
        {6, 0, "label_7", "电子邮箱", "m_pLeEmail", 32, 1},
        {6, 2, "label_16", "备注", "m_pLeRemarks", 128, 1},
        {7, 0, "label_8", "联系人1", "m_pLeLinkPersion1", 16, 1},
        {7, 2, "label_14", "联系人2", "m_pLeLinkPersion2", 16, 1},
        {8, 0, "label_9", "联系人1电话", "m_pLeLinkPersion1Tel", 24, 1},
        {8, 2, "label_12", "联系人2电话", "m_pLeLinkPersion2Tel", 24, 1},
        {9, 0, "label_10", "联系人1手机", "m_pLeLinkPersion1Phone", 24, 1},
        {9, 2, "label_15", "联系人2手机", "m_pLeLinkPersion2Phone", 24, 1},
        {10, 0, "label_11", "联系人1地址", "m_pLeLinkPersion1Addr", 128, 1},
        {10, 2, "label_13", "联系人2地址", "m_pLeLinkPersion2Addr", 128, 1},
        {11, 0, "m_pLabelOwner", "设备拥有者", "m_pLeOwner", 32, 1},
        {11, 2, "m_pLabelSeviceType", "设备所属行业", "m_pLeSeviceType", 32, 1},
        {12, 0, "m_pLabelDevLocation", "设备安装地", "m_pLeDevLocation", 128, 3},
        {13, 0, "m_pLabelLatitude", "设备经度", "m_pLeLatitude", 10, 1},
        {13, 2, "m_pLabelLongitude", "设备纬度", "m_pLeLongitude", 10, 1},
    };
    for (const FieldSpec& f : fields) {
        auto* label = new QLabel(m_pDevDetailWidget);
        label->setObjectName(f.labelName);
        label->setText(Tr(f.labelText));
        gridLayout_6->addWidget(label, f.row, f.column);
        // The column alone tells the two date fields apart: 0 is the creation time and anything
        // else the expiry time. A third date field would need another way to choose its member.
        if (f.maxLength < 0) {
            auto* edit = new QDateTimeEdit(m_pDevDetailWidget);
            edit->setObjectName(f.fieldName);
            edit->setDisplayFormat(DateFieldFormat());
            edit->setReadOnly(true);
            gridLayout_6->addWidget(edit, f.row, f.column + 1, 1, f.span);
            (f.column == 0 ? m_pDataTimeCreate : m_pDataTimeExpired) = edit;
            continue;
        }
        auto* edit = new QLineEdit(m_pDevDetailWidget);
        edit->setObjectName(f.fieldName);
        edit->setReadOnly(true);
        // QLineEdit also cuts text set by code, so with a limit of 16 the panel shows at most 16
        // characters. The full device id stays in m_strDevID.
        if (f.maxLength > 0)
            edit->setMaxLength(f.maxLength);
        gridLayout_6->addWidget(edit, f.row, f.column + 1, 1, f.span);
    }
    gridLayout_4->addWidget(m_pDevDetailWidget, 0, 0);
    verticalLayout->addWidget(groupBox_2);

    widget_5 = new QWidget(widget_3);
    widget_5->setObjectName("widget_5");
    widget_5->setMaximumHeight(50);
    auto* horizontalLayout = new QHBoxLayout(widget_5);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setContentsMargins(9, 0, 9, 0);
    widget_6 = new QWidget(widget_5);
    widget_6->setObjectName("widget_6");
    auto* horizontalLayout_3 = new QHBoxLayout(widget_6);
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    m_pGif = new QLabel(widget_6);
    m_pGif->setObjectName("m_pGif");
    horizontalLayout_3->addWidget(m_pGif);
    m_pLabelNoteMsg = new QLabel(widget_6);
    m_pLabelNoteMsg->setObjectName("m_pLabelNoteMsg");
    m_pLabelNoteMsg->setStyleSheet("color:blue;");
    horizontalLayout_3->addWidget(m_pLabelNoteMsg);
    horizontalLayout->addWidget(widget_6);
    verticalLayout->addWidget(widget_5);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout_7->addWidget(widget_3, 0, 1);
    gridLayout->addWidget(widget_2, 1, 0, 1, 2);

    // Left empty here; the constructor puts the status bar into it.
    m_pStatusHL = new QHBoxLayout();
    m_pStatusHL->setObjectName("m_pStatusHL");
    gridLayout->addLayout(m_pStatusHL, 2, 0, 1, 2);

    retranslateUi();
    connect(m_pBtnClose_ex1, &QPushButton::clicked, this, &QPreviewDialog::OnCloseSlot);
    connect(pushButton, &QPushButton::clicked, this, &QPreviewDialog::OnShowDevInfoSlot);
}

void QPreviewDialog::retranslateUi()
{
    // Does not last: the constructor sets the window title from m_pLabelTitle right after setupUi.
    setWindowTitle(QStringLiteral("Dialog"));
    m_pLabelTitle->setText(Tr("实时预览"));
    m_pBtnClose_ex1->setToolTip(Tr("关闭"));
    m_pBtnClose_ex1->setText(QString());
    pushButton->setText(Tr("查看设备信息"));
    groupBox_2->setTitle(Tr("设备信息"));
    // A placeholder that is not seen, since the constructor hides the label and ShowNote sets a
    // text before showing it.
    m_pLabelNoteMsg->setText(QStringLiteral("TextLabel"));
}

// Gives null for an unknown name and for the date fields, which are no line edits. The callers use
// the result at once, so they may pass only line edit names from the table in setupUi.
QLineEdit* QPreviewDialog::Field(const char* objectName) const
{
    return m_pDevDetailWidget->findChild<QLineEdit*>(QLatin1String(objectName));
}

// Returns null when the device already has an open dialog. Otherwise the window is shown, and the
// caller must expect it to delete itself some time after it is closed.
QPreviewDialog* QPreviewDialog::OpenCascaded(QWidget* parent, const QString& devId, const QString& devName,
                                             const QString& third, const QString& fourth)
{
    auto* dialog = new QPreviewDialog(parent);
    if (!dialog->ShowDevice(devId, devName, third, fourth)) {
        delete dialog;
        return nullptr;
    }
    dialog->show();
    // ShowDevice has already added this dialog's id, so the count includes it: the first window
    // goes to (1 + 2) * 50 = 150, the second to 200. Closing one lowers the count, so a position
    // can come up again.
    const int open = int(OpenPreviewDialogIds.size());
    dialog->move((open + 2) * 50, (open + 2) * 50);
    return dialog;
}

// Meant to be called once per dialog: OnCloseSlot removes just the id kept in m_strDevID, so an
// earlier one would stay in the list.
bool QPreviewDialog::ShowDevice(QString strDevID, QString strDevName, QString strThird, QString strFourth)
{
    // Tested before anything is changed, so a refused dialog has no list entry and no request, and
    // OpenCascaded can simply delete it.
    if (OpenPreviewDialogIds.contains(strDevID))
        return false;
    OpenPreviewDialogIds.append(strDevID);
    m_strDevID = strDevID;
    Field("m_pLeAccountID")->setText(strDevID);
    Field("m_pLeNickName")->setText(strDevName);
    Field("m_pLeLongitude")->setText(strThird);
    Field("m_pLeLatitude")->setText(strFourth);
    m_pLabelTitle->setText(Tr("设备实时预览：") + strDevName + QStringLiteral("(") + strDevID + QStringLiteral(")"));
    // Comes after the fields are set, because the request clears the answer fields and the answer
    // may then fill them.
    RequestAccountInfo(strDevID);
    return true;
}

// Leaves the id, name, longitude and latitude alone: ShowDevice has just set them, and clearing
// them would lose what the caller passed.
void QPreviewDialog::ClearAnswerFields()
{
    for (const char* name : {"m_pLeSeviceType", "m_pLeDevLocation", "m_pLeArea", "m_pLeEmail", "m_pLeRemarks",
                             "m_pLeLinkPersion1", "m_pLeLinkPersion1Tel", "m_pLeLinkPersion1Phone",
                             "m_pLeLinkPersion1Addr", "m_pLeLinkPersion2", "m_pLeLinkPersion2Tel",
                             "m_pLeLinkPersion2Phone", "m_pLeLinkPersion2Addr"})
        Field(name)->clear();
    m_pDataTimeCreate->clear();
    m_pDataTimeExpired->clear();
}

// An empty text is allowed and makes the line look blank; a successful answer removes the waiting
// note in this way.
void QPreviewDialog::ShowNote(const QString& text)
{
    m_pLabelNoteMsg->setText(text);
    m_pLabelNoteMsg->show();
}

// Sends the query and returns without waiting. The request then ends in the answer slot, by its
// time-out or when the dialog forgets its children's requests.
void QPreviewDialog::RequestAccountInfo(QString strDevID)
{
    _GET_ACCOUNT_INFO_REQUEST query;
    // Zeroes the whole record first, so fields not set below, and the bytes after the id, do not
    // carry stack contents to the library.
    std::memset(&query, 0, sizeof query);
    query.countOnly = 0;
    query.userType = 6;
    // The id fills a 128-byte field and keeps its terminating zero.
    record::WriteText(query.accountId, strDevID);
    // The query is a local that ends with this function, so the library is given the record inside
    // the request object instead.
    auto* request = new QGetDevInfoSendBuffer(&query, this, this);
    // The id must exist before the call, since it is the user value by which the callback finds
    // the request again.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    ClearAnswerFields();
    if (OSTREL_GetAccountInfo(&PreviewDialogAccountInfoCallback, &request->m_request,
                              reinterpret_cast<void*>(uintptr_t(id))) == 1) {
        // The handler runs later from a timer, so it holds the dialog weakly and does nothing once
        // the dialog is gone.
        QPointer<QPreviewDialog> self(this);
        WatchRequestTimeout(request, RequestLimitMs, [self] {
            if (!self)
                return;
            // The time-out handler changes just the note and the animation; it emits no
            // PreviewSignal.
            self->ShowNote(Tr("获取设备资料超时. "));
            self->m_pGif->hide();
            self->m_pMovie->stop();
        });
        ShowNote(Tr("正在获取设备资料"));
        m_pGif->show();
        m_pMovie->start();
        return;
    }
    // The library did not take the request, so no callback will end it. It leaves the table first
    // and is deleted after that.
    RemoveRequest(id);
    delete request;
}

// Static, because the library calls a plain function: user carries the request id, not a pointer,
// so an answer to a forgotten request finds nothing instead of freed memory. It works in two
// steps, copying the node while the response is valid and then delivering the copy to the owner.
void CALLBACK QPreviewDialog::PreviewDialogAccountInfoCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* response,
                                                             void* user)
{
    // The response is valid only during this call: the node the dialog shows is copied here. Of a
    // list it is the node of exactly that id when there is one.
    std::shared_ptr<_ADDNEWACCOUNTINFO> node;
    // Kept as a flag because the response pointer must not be used in the delivery. The slot then
    // gets null for no response and an empty list for a response without a usable node.
    const bool answered = response != nullptr;
    QString wanted;
    // Reads the id asked for without taking the request out of the table. If the request is gone,
    // wanted stays empty and the delivery has no dialog to reach.
    ReadRequest(uintptr_t(user), [&wanted](QSendToServerBuffer* request) {
        if (auto* pending = qobject_cast<QGetDevInfoSendBuffer*>(request))
            wanted = record::FieldText(pending->m_request.accountId, sizeof pending->m_request.accountId);
    });
    if (result == 0 && response && response->count >= 1 && response->nodes) {
        // The first node is the fallback. With nodes A, B, C and B wanted, the loop picks index 1;
        // with D wanted, it ends without a match and A remains.
        const _ADDNEWACCOUNTINFO* chosen = &response->nodes[0];
        for (int i = 0; i < response->count; ++i)
            if (record::FieldText(response->nodes[i].accountId, sizeof response->nodes[i].accountId) == wanted) {
                chosen = &response->nodes[i];
                break;
            }
        // Shared, because the delivery function holds it beyond this call; the last holder frees
        // the copy.
        node = std::make_shared<_ADDNEWACCOUNTINFO>();
        std::memcpy(node.get(), chosen, sizeof *node);
    }
    DeliverTakenRequest(uintptr_t(user), [result, node, answered](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QGetDevInfoSendBuffer*>(taken);
        // Gives null when the request is of another kind or its owner is not a preview dialog; the
        // answer is then dropped.
        auto* owner = request ? qobject_cast<QPreviewDialog*>(static_cast<QObject*>(request->m_pOwner)) : nullptr;
        if (!owner)
            return;
        // This list lives on the stack and points to the shared node, so the slot must run during
        // the emit. A queued connection would read it after it is gone.
        GET_ACCOUNT_INFO_RESPONSE copy{node ? 1 : 0, node.get()};
        emit owner->GetAccountInfoCallbackSignal(result, answered ? &copy : nullptr, request);
    });
}

// Takes over the request and deletes it, so the caller must not use it after the emit. A null
// request is ignored and starts no video.
void QPreviewDialog::GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList,
                                                QGetDevInfoSendBuffer* pUserData)
{
    if (!pUserData)
        return;
    // The time-out is disarmed before anything else, so it cannot report a failure for a request
    // that has been answered.
    pUserData->m_nStartTick = 0;
    pUserData->m_pTimer->stop();
    QString note;
    // The video starts for the device the dialog was opened with, unless the node names a
    // non-empty id of its own.
    QString previewId = m_strDevID;
    // Account nodes are read only from a successful answer that carries one.
    if (nResult == 0 && pList && pList->count >= 1 && pList->nodes) {
        const _ADDNEWACCOUNTINFO& n = pList->nodes[0];
        TreeHost& host = treeHost();
        Field("m_pLeSeviceType")->setText(host.IndustryText(n.serviceType));
        Field("m_pLeDevLocation")->setText(Text(n.location));
        QString area;
        // An area the tree does not know is shown by its number: id 12 becomes "未知区域(12)", in the
        // current translation.
        if (!host.AreaName(n.areaId, &area))
            area = QStringLiteral("%1(%2)").arg(Tr("未知区域")).arg(n.areaId);
        Field("m_pLeArea")->setText(area);
        // The record holds seconds since the epoch; the field shows them in the time zone of this
        // computer.
        m_pDataTimeCreate->setDateTime(QDateTime::fromSecsSinceEpoch(n.createTime).toLocalTime());
        m_pDataTimeExpired->setDateTime(QDateTime::fromSecsSinceEpoch(n.expireTime).toLocalTime());
        Field("m_pLeEmail")->setText(Text(n.email));
        Field("m_pLeRemarks")->setText(Text(n.remarks));
        Field("m_pLeLinkPersion1")->setText(Text(n.contact1.name));
        Field("m_pLeLinkPersion1Phone")->setText(Text(n.contact1.mobile));
        Field("m_pLeLinkPersion1Tel")->setText(Text(n.contact1.phone));
        Field("m_pLeLinkPersion1Addr")->setText(Text(n.contact1.address));
        Field("m_pLeLinkPersion2")->setText(Text(n.contact2.name));
        Field("m_pLeLinkPersion2Phone")->setText(Text(n.contact2.mobile));
        Field("m_pLeLinkPersion2Tel")->setText(Text(n.contact2.phone));
        Field("m_pLeLinkPersion2Addr")->setText(Text(n.contact2.address));
        // Both texts go into one arg() call, so a "%2" inside the owner's name is not taken for a
        // place to fill.
        Field("m_pLeOwner")->setText(QStringLiteral("%1(%2)").arg(Text(n.ownerName), Text(n.ownerId)));
        const QString nodeId = Text(n.accountId);
        if (!nodeId.isEmpty())
            previewId = nodeId;
    } else {
        // An error, or an answer without a node: nothing to show but the note.
        note = Tr("获取设备资料异常");
    }
    // The note is still empty after a good answer, which wipes the waiting text; otherwise it
    // holds the error text.
    ShowNote(note);
    m_pGif->hide();
    m_pMovie->stop();
    delete pUserData;
    // Sent on success and on failure alike: missing account data does not keep the video from
    // opening. The false asks for a start, while OnCloseSlot sends true for the stop.
    emit PreviewSignal(false, previewId, 0, 1, m_pView);
}

void QPreviewDialog::OnShowDevInfoSlot()
{
    // Folding needs more steps than unfolding: the content must shrink before the window can, and
    // both then report their new size to their layouts. When unfolding, the window just grows
    // around the panel.
    if (widget_3->isVisible()) {
        widget_3->hide();
        widget_2->adjustSize();
        adjustSize();
        widget_2->updateGeometry();
        updateGeometry();
    } else {
        widget_3->show();
        adjustSize();
    }
}

void QPreviewDialog::OnCloseSlot()
{
    // Escape and the close button can both come here, also repeatedly. A second run would stop the
    // video twice and start another timer.
    if (m_bClosed)
        return;
    m_bClosed = true;
    // An answer still to come would open the video of a closed dialog: it is dropped.
    ForgetChildRequests(this);
    // Sent while the view still exists; it is destroyed with the dialog, after the delay.
    emit PreviewSignal(true, m_strDevID, 0, 1, m_pView);
    hide();
    // The id is freed at once and not at the deletion, so the device can be opened again in a new
    // dialog while this hidden one waits.
    OpenPreviewDialogIds.removeOne(m_strDevID);
    QPointer<QPreviewDialog> self(this);
    // The timer's context object already cancels it when the dialog dies earlier, and the weak
    // pointer checks again. close() then deletes the dialog through WA_DeleteOnClose.
    QTimer::singleShot(g_deleteDelayMs, this, [self] {
        if (self)
            self->close();
    });
}

void QPreviewDialog::SetDeleteDelayForTesting(int milliseconds) { g_deleteDelayMs = milliseconds; }

void QPreviewDialog::mousePressEvent(QMouseEvent* event)
{
    // A press anywhere that reaches the dialog starts the window move, not just one on the title
    // bar. Child widgets that accept their own presses keep them.
    FramelessWindow::StartNativeMove(this, event);
    QDialog::mousePressEvent(event);
}

void QPreviewDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same way as the close button. The default handling would hide the dialog
    // but leave the video running and the id in the list, so the device could not be opened again.
    if (event->key() == Qt::Key_Escape)
        OnCloseSlot();
}
