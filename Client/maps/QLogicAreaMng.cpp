/*
 * Manages a device's areas, the zones in them and the picture of the selected area, on which zones
 * appear as movable markers. Refreshing the areas ends by selecting the first one, which shows its
 * picture and then refreshes the zones. Rows hold bare addresses of records owned by m_listArea
 * and m_listZone, so rows go before their records. Server calls carry a request id; static
 * callbacks copy the answer and pass it through MapReplies to a signal and slot of the dialog. One
 * picture transfer runs at a time, marked by m_pReply.
 */
#include "QLogicAreaMng.h"

#include "CLogicAreaSendBuffer.h"
#include "CLogicButton.h"
#include "ClientPaths.h"
#include "CtreeitemData.h"
#include "MapLinks.h"
#include "OptionIni.h"
#include "QListviewItemDelegate.h"
#include "QMessageBoxEx.h"
#include "QZoneInfoWidget.h"
#include "RecordField.h"
#include "RecordText.h"
#include "RequestTable.h"
#include "RequestTimeouts.h"

#include "Ostrel/Ostrel.h"
#include "platform/filedialog/ProgramFileDialog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHttpMultiPart>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
constexpr int kRecordRole = Qt::UserRole;       // 256: the row's record
constexpr int kMarkerRole = Qt::UserRole + 1;   // 257: the zone row's marker
// Qt reserves attributes from User upwards for applications. These three travel with a request so
// that ReplyFinished can tell what it was for; the kind is 1 for an upload and 2 for a download.
constexpr int kTransferKind = QNetworkRequest::User;
// The meaning depends on the kind: an upload keeps the persistent index of its row, a download the
// number of its area.
constexpr int kTransferTarget = QNetworkRequest::User + 1;
// Holds the picture's digest for an upload and the full address for a download.
constexpr int kTransferName = QNetworkRequest::User + 2;
// Shared by the dialogs of the process and read when one is closed, so a change does not affect a
// release already scheduled.
int g_releaseDelayMs = 15000;

QString Tr(const char* text) { return QCoreApplication::translate("QLogicAreaMng", text); }

// Gives back the address stored in a row, without ownership. An invalid index or a row without a
// record yields null, which callers have to test; T must be the type that was stored.
template <typename T>
T* RecordOf(const QModelIndex& index) {
    return reinterpret_cast<T*>(index.data(kRecordRole).value<quintptr>());
}
// Null for a zone row that was filled while no picture was shown, because such rows get no marker.
CLogicButton* MarkerOf(const QModelIndex& index) {
    return reinterpret_cast<CLogicButton*>(index.data(kMarkerRole).value<quintptr>());
}

// Null when the request is of another class or belongs to another kind of owner; the callbacks
// then emit nothing.
QLogicAreaMng* OwnerOf(QSendToServerBuffer* request) {
    auto* pending = qobject_cast<CNormalSendBuffer*>(request);
    return pending ? qobject_cast<QLogicAreaMng*>(pending->m_pOwner) : nullptr;
}

// A copy of a list part whose count is clamped to what the record can hold.
template <typename Part, typename Item>
std::shared_ptr<Part> CopyPart(const Part* data, int capacity, const Item* first) {
    // Null has a meaning of its own, the end of the list, so it is passed on and not turned into
    // an empty part.
    if (!data)
        return nullptr;
    auto copy = std::make_shared<Part>();
    std::memset(copy.get(), 0, sizeof(Part));
    const int count = std::clamp(int(data->nCount), 0, capacity);
    copy->nReserved = data->nReserved;
    copy->nCount = count;
    // The distance of the item array from the start of the record, used to put the items at the
    // same place in the copy. With a count of 3 just three items are copied; the rest of the array
    // stays zero.
    const size_t offset = reinterpret_cast<const char*>(first) - reinterpret_cast<const char*>(data);
    std::memcpy(reinterpret_cast<char*>(copy.get()) + offset, first, size_t(count) * sizeof(Item));
    return copy;
}
} // namespace

QLogicAreaMng::QLogicAreaMng(QWidget* parent) : QDialog(parent) {
    setObjectName("QLogicAreaMng");
    resize(1003, 592);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(4);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName("m_pWidgetTitle");
    m_pWidgetTitle->setFixedHeight(20);
    auto* titleRow = new QHBoxLayout(m_pWidgetTitle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = new QLabel(Tr("防区地图"), m_pWidgetTitle);
    m_pLabelTitle->setObjectName("m_pLabelTitle");
    m_pLabelTitle->setStyleSheet("color:white;padding-left:6px;");
    titleRow->addWidget(m_pLabelTitle);
    titleRow->addStretch();
    m_pBtnClose = new QPushButton(m_pWidgetTitle);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setToolTip(Tr("关闭"));
    m_pBtnClose->setFixedSize(31, 18);
    // The title bars' close sprite: normal, hover and pressed states side by side.
    m_pWidgetTitle->setStyleSheet(
        "QWidget#m_pWidgetTitle { background-color: rgb(36, 110, 180); }"
        "QPushButton#m_pBtnClose { min-height: 0px; padding: 0; border: none; background: transparent;"
        " border-image: url(:/Resources/title/close.png) 0 93 0 0; }"
        "QPushButton#m_pBtnClose:hover { border-image: url(:/Resources/title/close.png) 0 62 0 31; }"
        "QPushButton#m_pBtnClose:pressed { border-image: url(:/Resources/title/close.png) 0 31 0 62; }");
    titleRow->addWidget(m_pBtnClose);
    outer->addWidget(m_pWidgetTitle);

    auto* body = new QHBoxLayout();
    outer->addLayout(body, 1);
    // Builds one list column and fills the caller's box and list members through references. It
    // returns the layout inside the box, so that the caller can put its own buttons under the
    // list.
    auto column = [&](const char* holderName, QGroupBox*& box, const char* boxName, const QString& title,
                      QListView*& list, const char* listName) {
        auto* holder = new QWidget(this);
        holder->setObjectName(holderName);
        holder->setMaximumWidth(250);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        box = new QGroupBox(title, holder);
        box->setObjectName(boxName);
        box->setMinimumHeight(150);
        box->setMaximumWidth(190);
        auto* boxLayout = new QVBoxLayout(box);
        list = new QListView(box);
        list->setObjectName(listName);
        list->setFrameShape(QFrame::Box);
        boxLayout->addWidget(list);
        holderLayout->addWidget(box);
        body->addWidget(holder);
        return boxLayout;
    };
    QVBoxLayout* areaColumn = column("widget_3", groupBox, "groupBox", Tr("逻辑分区"), listView, "listView");
    auto* areaButtons = new QHBoxLayout();
    pushButton_8 = new QPushButton(Tr("刷新"), groupBox);
    pushButton_8->setObjectName("pushButton_8");
    pushButton = new QPushButton("+", groupBox);
    pushButton->setObjectName("pushButton");
    pushButton_2 = new QPushButton("-", groupBox);
    pushButton_2->setObjectName("pushButton_2");
    for (QPushButton* b : {pushButton_8, pushButton, pushButton_2})
        areaButtons->addWidget(b);
    areaColumn->addLayout(areaButtons);

    QVBoxLayout* zoneColumn =
        column("widget_4", groupBox_2, "groupBox_2", Tr("逻辑防区(1-255)"), listView_2, "listView_2");
    // Zone names are changed in the zone editor. The area list keeps its in-place editing, which
    // CommitAreaName picks up.
    listView_2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget_5 = new QWidget(groupBox_2);
    widget_5->setObjectName("widget_5");
    auto* zoneButtons = new QHBoxLayout(widget_5);
    zoneButtons->setContentsMargins(0, 0, 0, 0);
    pushButton_10 = new QPushButton(Tr("刷新"), widget_5);
    pushButton_10->setObjectName("pushButton_10");
    pushButton_3 = new QPushButton("+", widget_5);
    pushButton_3->setObjectName("pushButton_3");
    pushButton_4 = new QPushButton("-", widget_5);
    pushButton_4->setObjectName("pushButton_4");
    for (QPushButton* b : {pushButton_10, pushButton_3, pushButton_4})
        zoneButtons->addWidget(b);
    zoneColumn->addWidget(widget_5);

    groupBox_3 = new QGroupBox(Tr("区域地图"), this);
    groupBox_3->setObjectName("groupBox_3");
    groupBox_3->setMinimumSize(150, 150);
    auto* pictureColumn = new QVBoxLayout(groupBox_3);
    widget_6 = new QWidget(groupBox_3);
    widget_6->setObjectName("widget_6");
    auto* pictureHolder = new QGridLayout(widget_6);
    pictureHolder->setContentsMargins(0, 0, 0, 0);
    m_pLaImg = new QLabel(widget_6);
    m_pLaImg->setObjectName("m_pLaImg");
    // Markers are children of this label, so the picture has to start at its top left corner for a
    // marker's position to match the picture's pixels.
    m_pLaImg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pictureHolder->addWidget(m_pLaImg, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    pictureColumn->addWidget(widget_6, 1);
    widget_8 = new QWidget(groupBox_3);
    widget_8->setObjectName("widget_8");
    widget_8->setMaximumHeight(48);
    auto* uploadRow = new QHBoxLayout(widget_8);
    progressBar = new QProgressBar(widget_8);
    progressBar->setObjectName("progressBar");
    progressBar->setValue(0);
    uploadRow->addWidget(progressBar, 1);
    pushButton_7 = new QPushButton(Tr("设置地图"), widget_8);
    pushButton_7->setObjectName("pushButton_7");
    uploadRow->addWidget(pushButton_7);
    pictureColumn->addWidget(widget_8);
    body->addWidget(groupBox_3, 1);

    m_pStatusHL = new QHBoxLayout();
    m_pStatusHL->setContentsMargins(0, 0, 0, 3);
    outer->addLayout(m_pStatusHL);

    setWindowTitle(m_pLabelTitle->text());
    progressBar->hide();
    m_pStatusBar = new QStatusBar(this);
    m_pStatusHL->addWidget(m_pStatusBar);

    connect(this, &QLogicAreaMng::GetLogicAreaInfoSignal, this, &QLogicAreaMng::GetLogicAreaInfoSlot);
    connect(this, &QLogicAreaMng::GetLogicZoneInfoSignal, this, &QLogicAreaMng::GetLogicZoneInfoSlot);
    connect(this, &QLogicAreaMng::OperateLogicAreaInfoSignal, this, &QLogicAreaMng::OperateLogicAreaInfoSlot);
    connect(this, &QLogicAreaMng::SetRelateIpcCallbackSignal, this, &QLogicAreaMng::SetRelateIpcCallbackSlot);
    // Zone buttons and picture stay disabled until an answer arrives in GetLogicAreaInfoSlot.
    widget_5->setEnabled(false);
    groupBox_3->setEnabled(false);
    // A time of 0 keeps the hint until another message replaces it.
    ShowStatus(Tr("温馨提示：拖动逻辑防区点松开鼠标后，程序会自动保存点的位置。"), 0);
    listView->setItemDelegate(new QListviewItemDelegate(this));
    listView_2->setItemDelegate(new QListviewItemDelegate(this));

    connect(m_pBtnClose, &QPushButton::clicked, this, &QLogicAreaMng::OnCloseSlot);
    connect(pushButton_8, &QPushButton::clicked, this, &QLogicAreaMng::OnRefreshAreaSlot);
    connect(pushButton, &QPushButton::clicked, this, &QLogicAreaMng::OnAddLogicAreaSlot);
    connect(pushButton_2, &QPushButton::clicked, this, &QLogicAreaMng::OnDelLogicAreaSlot);
    connect(pushButton_10, &QPushButton::clicked, this, &QLogicAreaMng::OnRefreshZoneSlot);
    connect(pushButton_3, &QPushButton::clicked, this, &QLogicAreaMng::OnAddLogicZoneSlot);
    connect(pushButton_4, &QPushButton::clicked, this, &QLogicAreaMng::OnDelLogicZoneSlot);
    connect(pushButton_7, &QPushButton::clicked, this, &QLogicAreaMng::OnUploadMapSlot);
    connect(listView, &QListView::clicked, this, &QLogicAreaMng::OnClickLogicAreaListSlot);
    connect(listView_2, &QListView::clicked, this, &QLogicAreaMng::OnClickZoneListSlot);
    connect(listView_2, &QListView::doubleClicked, this, &QLogicAreaMng::OnDbClickedEventSlot);

    // Kept in a member that can be replaced. An empty text means that nothing was chosen, and
    // OnUploadMapSlot then stops.
    choosePicture = [](QWidget* parent) {
        QFileDialog chooser(parent, Tr("请选择一张图片"), ".", Tr("图片文件") + "(*.jpg)");
        chooser.setFileMode(QFileDialog::ExistingFile);
        ProgramFileDialog::Prepare(chooser);
        if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
            return QString();
        return chooser.selectedFiles().first();
    };
    showTransferError = [](QWidget* parent, const QString& text) {
        QMessageBoxEx box(parent);
        box.SetMessage(text);
        box.exec();
    };
}

QLogicAreaMng::~QLogicAreaMng() {
    // Requests still waiting must not find this dialog when their answers come.
    for (QObject* child : children()) {
        // Unregistering is enough here; the requests are children of the dialog and are freed with
        // it.
        if (auto* request = qobject_cast<CLogicAreaSendBuffer*>(child))
            RemoveRequest(request->m_nRequestID);
    }
    qDeleteAll(m_listArea);
    qDeleteAll(m_listZone);
}

void QLogicAreaMng::SetReleaseDelayForTesting(int milliseconds) { g_releaseDelayMs = milliseconds; }

QString QLogicAreaMng::PictureHost() {
    return OptionIni::Value("Others/strLogicAreaPicHost", QStringLiteral("127.0.0.1")).toString();
}

// The name it builds is one that IsCacheName accepts, so an uploaded picture can later be kept on
// disk under its digest.
QString QLogicAreaMng::PictureAddress(const QString& digest) {
    return "http://" + PictureHost() + "/upload/logicArea/images/" + digest + ".jpg";
}

QString QLogicAreaMng::LocalPictureFolder() { return ClientPaths::ProgramFolder() + "/Download/LogicArea/Images/"; }

// Accepts 32 lower-case hex digits and ".jpg", the form toHex gives for a 16-byte MD5 digest. A
// name in upper case, or with a folder in it, does not pass.
bool QLogicAreaMng::IsCacheName(const QString& fileName) {
    static const QRegularExpression digestName(QStringLiteral("^[0-9a-f]{32}\\.jpg$"));
    return digestName.match(fileName).hasMatch();
}

// Has to come before the lists are used, because its refresh creates the area model. A null row
// sets an empty device id, and the refresh is still sent.
void QLogicAreaMng::SetDevice(const CtreeitemData* row) {
    m_strDevId = row ? row->m_strID : QString();
    OnRefreshAreaSlot();
}

void QLogicAreaMng::ShowStatus(const QString& text, int milliseconds) {
    m_pStatusBar->setStyleSheet("color:green");
    m_pStatusBar->showMessage(text, milliseconds);
}

// --- requests -------------------------------------------------------------------------------------

CLogicAreaSendBuffer* QLogicAreaMng::NewRequest(int operation, const QModelIndex& row) {
    // The dialog is made the parent so that the destructor and OwnsRequests find the request among
    // its children. A caller whose send fails has to unregister and delete it.
    auto* request = new CLogicAreaSendBuffer(m_strDevId, this, operation, row, this);
    request->m_nRequestID = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    return request;
}

// Being a child is not enough: a request that has left the table but is not yet deleted no longer
// counts as waiting.
bool QLogicAreaMng::OwnsRequests() const {
    for (QObject* child : children()) {
        auto* request = qobject_cast<CLogicAreaSendBuffer*>(child);
        if (request && FindRequest(request->m_nRequestID, false))
            return true;
    }
    return false;
}

// The id is checked before anything is copied, so a late answer to a dropped request ends here.
// MapReplies then finds the request again, as it may have gone in between.
void CALLBACK QLogicAreaMng::GetLogicAreaInfoCallback(int result, _GETLOGICAREAINFO* data, void* user) {
    const uint64_t id = uint64_t(uintptr_t(user));
    if (!FindRequest(id, false))
        return;
    // The condition keeps data->areas from being formed on a null pointer; CopyPart turns the null
    // into a null copy.
    std::shared_ptr<_GETLOGICAREAINFO> copy = CopyPart(data, LOGICAREA_PART_CAPACITY, data ? data->areas : nullptr);
    // The slot receives a bare pointer into the copy, which lives as long as this lambda. The
    // signal therefore has to be handled within the emit and not queued.
    MapReplies::Deliver(id, [result, copy, user](QSendToServerBuffer* request) {
        if (QLogicAreaMng* dialog = OwnerOf(request))
            emit dialog->GetLogicAreaInfoSignal(result, copy.get(), user);
    });
}

void CALLBACK QLogicAreaMng::GetRelateIpcCallback(int result, _GETRELATEINFO* data, void* user) {
    const uint64_t id = uint64_t(uintptr_t(user));
    if (!FindRequest(id, false))
        return;
    // Takes the same way as the area list, with its own capacity, and ends in
    // GetLogicZoneInfoSlot.
    std::shared_ptr<_GETRELATEINFO> copy = CopyPart(data, RELATEIPC_PART_CAPACITY, data ? data->zones : nullptr);
    MapReplies::Deliver(id, [result, copy, user](QSendToServerBuffer* request) {
        if (QLogicAreaMng* dialog = OwnerOf(request))
            emit dialog->GetLogicZoneInfoSignal(result, copy.get(), user);
    });
}

void CALLBACK QLogicAreaMng::OperateLogicAreaInfoCallback(int result, int value, void* user) {
    const uint64_t id = uint64_t(uintptr_t(user));
    if (!FindRequest(id, false))
        return;
    // Both answers are plain numbers captured by value, so no shared copy is needed here.
    MapReplies::Deliver(id, [result, value, user](QSendToServerBuffer* request) {
        if (QLogicAreaMng* dialog = OwnerOf(request))
            emit dialog->OperateLogicAreaInfoSignal(result, value, user);
    });
}

void CALLBACK QLogicAreaMng::SetRelateIpcCallback(int result, void* user) {
    const uint64_t id = uint64_t(uintptr_t(user));
    if (!FindRequest(id, false))
        return;
    MapReplies::Deliver(id, [result, user](QSendToServerBuffer* request) {
        if (QLogicAreaMng* dialog = OwnerOf(request))
            emit dialog->SetRelateIpcCallbackSignal(result, user);
    });
}

// --- areas ----------------------------------------------------------------------------------------

void QLogicAreaMng::OnRefreshAreaSlot() {
    // The model is made once, and the connection with it; connecting at each refresh would send
    // one edited name several times.
    if (!m_pAreaModel) {
        m_pAreaModel = new QStandardItemModel(this);
        listView->setModel(m_pAreaModel);
        connect(listView->itemDelegate(), &QAbstractItemDelegate::commitData, this, &QLogicAreaMng::CommitAreaName);
    }
    // The rows go first, since they hold the addresses of the records freed on the next line.
    m_pAreaModel->removeRows(0, m_pAreaModel->rowCount());
    qDeleteAll(m_listArea);
    m_listArea.clear();
    // The operation -1 marks a read. Changes use 0 for delete, 1 for change and 2 for add.
    CLogicAreaSendBuffer* request = NewRequest(-1, QModelIndex());
    QByteArray devId = m_strDevId.toUtf8();
    const int issued = OSTREL_GetLogicAreaInfo(&GetLogicAreaInfoCallback, devId.data(), short(-1), 0, -1, -1,
                                               reinterpret_cast<void*>(uintptr_t(request->m_nRequestID)));
    widget_5->setEnabled(false);
    groupBox_3->setEnabled(false);
    if (issued != 1) {
        RemoveRequest(request->m_nRequestID);
        delete request;
        return;
    }
    // If no answer comes in time, no slot runs to enable the zone buttons, so the timeout has to
    // do it.
    ConnectTimerTimeout(request, this, [this] { widget_5->setEnabled(true); });
    StartRequestTimer(request);
}

void QLogicAreaMng::GetLogicAreaInfoSlot(int nResult, GETLOGICAREAINFO* lpGetLogicAreaInfo, void* pData) {
    const uint64_t id = uint64_t(uintptr_t(pData));
    // The request is looked up but left in the table, because more parts may follow under the same
    // id.
    auto* request = qobject_cast<CLogicAreaSendBuffer*>(FindRequest(id, false));
    if (!request)
        return;
    request->m_pTimer->stop();
    if (nResult != 0) {
        RemoveRequest(id);
        delete request;
    } else if (lpGetLogicAreaInfo) {
        const int count = std::clamp(int(lpGetLogicAreaInfo->nCount), 0, LOGICAREA_PART_CAPACITY);
        for (int i = 0; i < count; ++i) {
            const _LOGICAREAINFO& received = lpGetLogicAreaInfo->areas[i];
            // Number, name and picture address are taken over; whatever else the record has stays
            // zero.
            auto* area = new LOGICAREAINFO{};
            area->nLogicArea = received.nLogicArea;
            RecordText::Copy(area->szName, RecordText::Of(received.szName));
            RecordText::Copy(area->szPicUrl, RecordText::Of(received.szPicUrl));
            m_listArea.append(area);
        }
    } else {
        RemoveRequest(id);
        // Rows are made when the list is complete, not part by part, and a dialog that is closing
        // gets none.
        if (!m_listArea.isEmpty() && !m_bClosing) {
            for (LOGICAREAINFO* area : m_listArea) {
                auto* item = new QStandardItem(RecordText::Of(area->szName));
                item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(area)), kRecordRole);
                m_pAreaModel->appendRow(item);
            }
            const QModelIndex first = m_pAreaModel->index(0, 0);
            listView->setCurrentIndex(first);
            // Setting the current index in code does not emit clicked, so the slot is called by
            // hand to show the picture and load the zones.
            OnClickLogicAreaListSlot(first);
        }
        delete request;
    }
    widget_5->setEnabled(true);
    groupBox_3->setEnabled(true);
}

void QLogicAreaMng::OnClickLogicAreaListSlot(QModelIndex Index) {
    const LOGICAREAINFO* area = RecordOf<LOGICAREAINFO>(Index);
    // The picture is dealt with before the zones are asked for, because the zone answer makes
    // markers only when a picture is there. A picture found on disk is shown at once.
    ClearPicture();
    if (area)
        ShowAreaPicture(area);
    OnRefreshZoneSlot();
}

void QLogicAreaMng::OnAddLogicAreaSlot() {
    auto* area = new LOGICAREAINFO{};
    // The server assigns the number; it comes back with the answer and replaces this -1 in
    // OperateLogicAreaInfoSlot.
    area->nLogicArea = -1;
    RecordText::Copy(area->szName, Tr("客厅"));
    SendAreaOperation(area, 2, QModelIndex());
}

void QLogicAreaMng::CommitAreaName(QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QModelIndex row = listView->currentIndex();
    const LOGICAREAINFO* area = RecordOf<LOGICAREAINFO>(row);
    if (!line || !area)
        return;
    // The edit goes into a copy. The row's own record changes only after the server has accepted
    // it, so a refused name leaves the list as it was.
    auto* copy = new LOGICAREAINFO(*area);
    RecordText::Copy(copy->szName, line->text());
    SendAreaOperation(copy, 1, row);
}

void QLogicAreaMng::OnDelLogicAreaSlot() {
    const QModelIndex row = listView->currentIndex();
    const LOGICAREAINFO* area = RecordOf<LOGICAREAINFO>(row);
    if (!row.isValid() || !area)
        return;
    SendAreaOperation(new LOGICAREAINFO(*area), 0, row);
}

// Takes over the record: it is tied to the request through m_pArea, and callers must not use or
// free it afterwards, even when the send fails.
void QLogicAreaMng::SendAreaOperation(LOGICAREAINFO* record, int operation, const QModelIndex& row) {
    CLogicAreaSendBuffer* request = NewRequest(operation, row);
    request->m_pArea = record;
    // Remembers which area the row held at the send, for the comparison when the answer comes. An
    // add has no row, so nothing is remembered.
    if (const LOGICAREAINFO* current = RecordOf<LOGICAREAINFO>(row))
        request->m_nRecordNumber = current->nLogicArea;
    QByteArray devId = m_strDevId.toUtf8();
    if (OSTREL_OperateLogicAreaInfo(&OperateLogicAreaInfoCallback, devId.data(), record, uchar(operation),
                                    reinterpret_cast<void*>(uintptr_t(request->m_nRequestID))) != 1) {
        RemoveRequest(request->m_nRequestID);
        delete request;
        return;
    }
    ConnectTimerTimeout(request, this);
    StartRequestTimer(request);
}

void QLogicAreaMng::OperateLogicAreaInfoSlot(int nResult, int nLogicArea, void* pData) {
    // Unlike the list answers, this one comes once, so the request is taken out of the table
    // together with the lookup.
    auto* request = qobject_cast<CLogicAreaSendBuffer*>(FindRequest(uint64_t(uintptr_t(pData)), true));
    if (!request)
        return;
    // Frees the request on each of the returns below.
    std::unique_ptr<CLogicAreaSendBuffer> done(request);
    request->m_pTimer->stop();
    if (nResult != 0 || !request->m_pArea)
        return;
    const int operation = request->m_nOperation;
    if (operation == 0 || operation == 1) {
        // The row may have gone, or hold another area, since the request was sent.
        const LOGICAREAINFO* current = RecordOf<LOGICAREAINFO>(request->m_row);
        if (!request->m_row.isValid() || !current || current->nLogicArea != request->m_nRecordNumber)
            return;
    }
    if (operation == 2) {
        LOGICAREAINFO* area = request->m_pArea;
        // The record now belongs to m_listArea. Clearing the pointer keeps the request from taking
        // it along when it is freed.
        request->m_pArea = nullptr;
        // Keeps the low 16 bits as a signed number: 5 stays 5, and 65535 becomes -1.
        area->nLogicArea = int16_t(nLogicArea & 0xFFFF);
        m_listArea.append(area);
        auto* item = new QStandardItem(RecordText::Of(area->szName));
        item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(area)), kRecordRole);
        m_pAreaModel->appendRow(item);
        listView->setCurrentIndex(item->index());
        OnClickLogicAreaListSlot(item->index());
    } else if (operation == 0) {
        // The address has to be read before the row is removed, since the row is what holds it and
        // m_row becomes invalid with it.
        LOGICAREAINFO* area = RecordOf<LOGICAREAINFO>(request->m_row);
        m_pAreaModel->removeRow(request->m_row.row());
        m_listArea.removeOne(area);
        delete area;
        // After a delete the last remaining row becomes current, and its picture and zones are
        // loaded as if it had been clicked.
        if (m_pAreaModel->rowCount() > 0) {
            const QModelIndex last = m_pAreaModel->index(m_pAreaModel->rowCount() - 1, 0);
            listView->setCurrentIndex(last);
            OnClickLogicAreaListSlot(last);
        }
    } else if (operation == 1) {
        LOGICAREAINFO* area = RecordOf<LOGICAREAINFO>(request->m_row);
        // Copied into the existing record, so the address held by the row and by m_listArea stays
        // valid.
        std::memcpy(area, request->m_pArea, sizeof(LOGICAREAINFO));
        m_pAreaModel->setData(request->m_row, RecordText::Of(area->szName), Qt::DisplayRole);
        // An upload also ends in this operation with a new picture address, so the picture is
        // loaded again along with the zones.
        OnClickLogicAreaListSlot(request->m_row);
        ShowStatus(Tr("逻辑区域信息已成功保存到服务器。"), 2000);
    }
}

// --- zones ----------------------------------------------------------------------------------------

void QLogicAreaMng::ClearZones() {
    // Needs the zone model to exist. Rows go first, then markers, then records: a row holds the
    // addresses of the other two, and a marker was made with its zone's record.
    m_pZoneModel->removeRows(0, m_pZoneModel->rowCount());
    // Cleared before the markers are deleted, so that no address of a dead marker remains as the
    // current one.
    m_pCurButton = nullptr;
    for (CLogicButton* marker : m_listButton) {
        marker->hide();
        delete marker;
    }
    m_listButton.clear();
    qDeleteAll(m_listZone);
    m_listZone.clear();
}

void QLogicAreaMng::OnRefreshZoneSlot() {
    if (!m_pZoneModel) {
        m_pZoneModel = new QStandardItemModel(this);
        listView_2->setModel(m_pZoneModel);
    }
    ClearZones();
    // The selected area is not passed on; GetLogicZoneInfoSlot picks the zones that belong to it
    // from the answer.
    CLogicAreaSendBuffer* request = NewRequest(-1, QModelIndex());
    QByteArray devId = m_strDevId.toUtf8();
    if (OSTREL_GetRelateIpc(&GetRelateIpcCallback, devId.data(), short(-1), 0, -1, -1,
                            reinterpret_cast<void*>(uintptr_t(request->m_nRequestID))) != 1) {
        // Enabled here because a request that was not sent brings no answer that would do it.
        widget_5->setEnabled(true);
        RemoveRequest(request->m_nRequestID);
        delete request;
        return;
    }
    widget_5->setEnabled(false);
    ConnectTimerTimeout(request, this, [this] { widget_5->setEnabled(true); });
    StartRequestTimer(request);
}

CLogicButton* QLogicAreaMng::MakeMarker(const QModelIndex& row, RELATEIPC* zone) {
    // As a child of the picture label, the marker is placed in picture pixels and is cut off at
    // the picture's edge.
    auto* marker = new CLogicButton(row, zone, m_pLaImg);
    // The row learns its marker's address, which lets a click in the list or a delete find the
    // marker again through MarkerOf.
    m_pZoneModel->setData(row, QVariant::fromValue(reinterpret_cast<quintptr>(marker)), kMarkerRole);
    connect(marker, &CLogicButton::OperateLogicZoneInfoSignal, this, &QLogicAreaMng::OperateLogicZoneInfoSlot);
    connect(marker, &CLogicButton::OnMouseDoubleClickEventSignal, this, &QLogicAreaMng::OnMouseDoubleClickEventSlot);
    // The stored position is the marker's top left corner: a zone at (120, 80) covers x 120 to 151
    // and y 80 to 111.
    marker->setGeometry(zone->nPosX, zone->nPosY, 32, 32);
    // "防区" and a number of up to three digits fit the 32-pixel marker at this size.
    QFont small = marker->font();
    small.setPixelSize(8);
    marker->setFont(small);
    m_listButton.append(marker);
    marker->setToolTip(RecordText::Of(zone->szName));
    // Zones count from 0 in the record and from 1 on screen, so nZone 4 is shown as 5, in line
    // with the 1-255 of the list's title.
    marker->setText(Tr("防区") + QString::number(zone->nZone + 1));
    // A child added to a parent that is already visible stays hidden until it is shown.
    marker->show();
    return marker;
}

void QLogicAreaMng::GetLogicZoneInfoSlot(int nResult, GETRELATEINFO* lpGetLogicZoneInfo, void* pUserData) {
    const uint64_t id = uint64_t(uintptr_t(pUserData));
    auto* request = qobject_cast<CLogicAreaSendBuffer*>(FindRequest(id, false));
    if (!request)
        return;
    request->m_pTimer->stop();
    if (nResult != 0) {
        RemoveRequest(id);
        delete request;
    } else if (lpGetLogicZoneInfo) {
        const int count = std::clamp(int(lpGetLogicZoneInfo->nCount), 0, RELATEIPC_PART_CAPACITY);
        for (int i = 0; i < count; ++i) {
            const _RELATEIPC& received = lpGetLogicZoneInfo->zones[i];
            // An empty name stands for a zone that does not exist; OnDelLogicZoneSlot deletes by
            // sending just that.
            if (RecordText::Of(received.szName).isEmpty())
                continue;
            auto* zone = new RELATEIPC(received);
            // Texts stay NUL-ended whatever the last byte of a field held.
            zone->szName[sizeof zone->szName - 1] = 0;
            zone->szRelateId[sizeof zone->szRelateId - 1] = 0;
            zone->szRemark[sizeof zone->szRemark - 1] = 0;
            m_listZone.append(zone);
        }
    } else {
        // The list is complete: the request ends here, also for a dialog that is closing.
        RemoveRequest(id);
        if (!m_bClosing) {
            const LOGICAREAINFO* area = RecordOf<LOGICAREAINFO>(listView->currentIndex());
            // Without a picture the rows are still made, but no markers.
            const bool withMarkers = !m_pixmap.isNull() && !m_image.isNull();
            for (RELATEIPC* zone : m_listZone) {
                // Zones of other areas stay in m_listZone without a row and are freed at the next
                // refresh. With no area selected, every zone kept is listed.
                if (area && zone->nLogicArea != int(area->nLogicArea))
                    continue;
                auto* item = new QStandardItem(RecordText::Of(zone->szName));
                item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(zone)), kRecordRole);
                m_pZoneModel->appendRow(item);
                if (withMarkers)
                    MakeMarker(item->index(), zone);
            }
            if (m_pZoneModel->rowCount() > 0) {
                const QModelIndex first = m_pZoneModel->index(0, 0);
                listView_2->setCurrentIndex(first);
                // Null when the rows were made without markers. The frame itself is drawn by
                // paintEvent, hence the update.
                m_pCurButton = MarkerOf(first);
                update();
            }
        }
        delete request;
    }
    widget_5->setEnabled(true);
}

void QLogicAreaMng::OnClickZoneListSlot(QModelIndex Index) {
    m_pCurButton = MarkerOf(Index);
    update();
}

void QLogicAreaMng::OnDelLogicZoneSlot() {
    const QModelIndex row = listView_2->currentIndex();
    const RELATEIPC* zone = RecordOf<RELATEIPC>(row);
    if (!row.isValid() || !zone)
        return;
    auto* copy = new RELATEIPC(*zone);
    // The library call for saving a zone also deletes it: a record with its name emptied is sent.
    // The copy leaves the row's record whole in case the server refuses.
    std::memset(copy->szName, 0, sizeof copy->szName);
    SendZoneOperation(copy, 0, row);
}

bool QLogicAreaMng::OperateLogicZoneInfoSlot(QModelIndex index, RELATEIPC* lpLogicZoneInfo) {
    // The record passes to the request, so the sender of the signal must not use it again. The
    // true returned below does not mean that the server has saved anything.
    SendZoneOperation(lpLogicZoneInfo, 1, index);
    return true;
}

void QLogicAreaMng::SendZoneOperation(RELATEIPC* record, int operation, const QModelIndex& row) {
    CLogicAreaSendBuffer* request = NewRequest(operation, row);
    request->m_pZone = record;
    // The zone number at the time of the send; SetRelateIpcCallbackSlot compares it with the row
    // to notice that the row now holds another zone.
    if (const RELATEIPC* current = RecordOf<RELATEIPC>(row))
        request->m_nRecordNumber = current->nZone;
    QByteArray devId = m_strDevId.toUtf8();
    if (OSTREL_SetRelateIpc(&SetRelateIpcCallback, devId.data(), record,
                            reinterpret_cast<void*>(uintptr_t(request->m_nRequestID))) != 1) {
        RemoveRequest(request->m_nRequestID);
        delete request;
        return;
    }
    ConnectTimerTimeout(request, this);
    StartRequestTimer(request);
}

void QLogicAreaMng::SetRelateIpcCallbackSlot(int nResult, void* pData) {
    // Taken out of the table at once, as a save has a single answer; the unique_ptr below then
    // frees it on each return.
    auto* request = qobject_cast<CLogicAreaSendBuffer*>(FindRequest(uint64_t(uintptr_t(pData)), true));
    if (!request)
        return;
    std::unique_ptr<CLogicAreaSendBuffer> done(request);
    request->m_pTimer->stop();
    RELATEIPC* zone = RecordOf<RELATEIPC>(request->m_row);
    // The row may have gone, or hold another zone, since the request was sent.
    if (nResult != 0 || !request->m_pZone || !request->m_row.isValid() || !zone ||
        zone->nZone != request->m_nRecordNumber)
        return;
    if (request->m_nOperation == 1) {
        // The record is overwritten in place, because the row and its marker keep its address.
        std::memcpy(zone, request->m_pZone, sizeof(RELATEIPC));
        m_pZoneModel->setData(request->m_row, RecordText::Of(zone->szName), Qt::DisplayRole);
        ShowStatus(Tr("逻辑防区信息已成功保存到服务器。"), 2000);
        widget_6->update();
    } else if (request->m_nOperation == 0) {
        // The row and its marker go first; then the last remaining row becomes current.
        if (CLogicButton* marker = MarkerOf(request->m_row)) {
            m_listButton.removeOne(marker);
            // Has to happen before the marker is deleted, or a dead address would stay current. A
            // delete of another row leaves the current marker alone here.
            if (m_pCurButton == marker)
                m_pCurButton = nullptr;
            marker->close();
            delete marker;
        }
        m_pZoneModel->removeRow(request->m_row.row());
        m_listZone.removeOne(zone);
        delete zone;
        // Counted after the removal: with three rows before it, the count is now 2 and row 1
        // becomes current.
        const int rows = m_pZoneModel->rowCount();
        if (rows > 0) {
            const QModelIndex last = m_pZoneModel->index(rows - 1, 0);
            listView_2->setCurrentIndex(last);
            m_pCurButton = MarkerOf(last);
        } else {
            m_pCurButton = nullptr;
        }
        update();
    }
}

// --- zone editor ----------------------------------------------------------------------------------

QZoneInfoWidget* QLogicAreaMng::OpenEditor() {
    // Each opening makes a new editor, which deletes itself when closed. As a child of the dialog
    // it lies inside it and also goes with it.
    auto* editor = new QZoneInfoWidget(this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    return editor;
}

void QLogicAreaMng::OnAddLogicZoneSlot() {
    const LOGICAREAINFO* area = RecordOf<LOGICAREAINFO>(listView->currentIndex());
    if (!listView->currentIndex().isValid() || !area)
        return;
    QZoneInfoWidget* editor = OpenEditor();
    // Operation 2 adds a zone: there is no record to edit, so null is passed together with the
    // number of the selected area.
    editor->InitZoneInfo(this, 2, m_strDevId, listView_2->currentIndex(), nullptr, area->nLogicArea);
    editor->show();
    // The editor covers the whole dialog. resizeEvent keeps it so, and keyPressEvent relies on it
    // to find the editor.
    editor->setGeometry(0, 0, width(), height());
    editor->activateWindow();
    editor->setFocus();
}

void QLogicAreaMng::OnMouseDoubleClickEventSlot(RELATEIPC* pData) {
    // A marker reports its record and not its row, so the row is found by comparing addresses. If
    // the list was refilled meanwhile and none matches, no editor opens.
    for (int row = 0; m_pZoneModel && row < m_pZoneModel->rowCount(); ++row) {
        const QModelIndex index = m_pZoneModel->index(row, 0);
        if (RecordOf<RELATEIPC>(index) == pData) {
            OnDbClickedEventSlot(index);
            return;
        }
    }
}

void QLogicAreaMng::OnDbClickedEventSlot(QModelIndex index) {
    RELATEIPC* zone = RecordOf<RELATEIPC>(index);
    if (!zone)
        return;
    const LOGICAREAINFO* area = RecordOf<LOGICAREAINFO>(listView->currentIndex());
    QZoneInfoWidget* editor = OpenEditor();
    // Operation 1 changes an existing zone. The editor gets the row's own record, and -1 as the
    // area when none is selected.
    editor->InitZoneInfo(this, 1, m_strDevId, index, zone, area ? area->nLogicArea : -1);
    editor->show();
    editor->setGeometry(0, 0, width(), height());
    editor->activateWindow();
    editor->setFocus();
}

// --- window ---------------------------------------------------------------------------------------

void QLogicAreaMng::OnCloseSlot() {
    // From here on, list answers still end their requests but add no more rows or markers.
    m_bClosing = true;
    hide();
    // The dialog can be asked to close more than once; only the first time starts the release.
    if (m_bReleaseScheduled)
        return;
    m_bReleaseScheduled = true;
    // The hidden dialog lives on for a while, 15 seconds unless changed, so that answers still on
    // their way find their owner.
    QTimer::singleShot(g_releaseDelayMs, this, &QLogicAreaMng::ReleaseWhenIdle);
}

void QLogicAreaMng::ReleaseWhenIdle() {
    // While a request is registered the release is put off by a second at a time; it goes on when
    // the last one has been answered or timed out.
    if (OwnsRequests()) {
        QTimer::singleShot(1000, this, &QLogicAreaMng::ReleaseWhenIdle);
        return;
    }
    close();
    deleteLater();
}

void QLogicAreaMng::keyPressEvent(QKeyEvent* event) {
    // Other keys are dropped without reaching QDialog, so Enter does not press a default button.
    if (event->key() != Qt::Key_Escape)
        return;
    // An open editor covers the dialog from its top left corner, so walking up from the child at
    // (10, 10) finds it. Then Escape closes the editor and leaves the dialog open.
    for (QWidget* at = childAt(10, 10); at; at = at->parentWidget()) {
        if (auto* editor = qobject_cast<QZoneInfoWidget*>(at)) {
            editor->OnCloseSlot();
            return;
        }
    }
    OnCloseSlot();
}

void QLogicAreaMng::mouseDoubleClickEvent(QMouseEvent*) {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void QLogicAreaMng::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Just direct children are asked for, as OpenEditor makes the dialog the editor's parent.
    for (QZoneInfoWidget* editor : findChildren<QZoneInfoWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (editor->isVisible())
            editor->setGeometry(0, 0, width(), height());
    }
}

void QLogicAreaMng::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The current marker wears a frame in (248, 5, 251); the others none.
    for (CLogicButton* marker : m_listButton) {
        const QString sheet = marker == m_pCurButton
                                  ? QStringLiteral("padding: 0px; border: 2px solid rgb(248, 5, 251);")
                                  : QStringLiteral("padding: 0px;");
        // Setting a style sheet causes a repaint, so it is done only on a real change; otherwise
        // painting would keep calling for more painting.
        if (marker->styleSheet() != sheet)
            marker->setStyleSheet(sheet);
    }
}

// --- pictures -------------------------------------------------------------------------------------

void QLogicAreaMng::ClearPicture() {
    // The empty image and pixmap are also what GetLogicZoneInfoSlot tests when it decides about
    // markers.
    m_image = QImage();
    m_pixmap = QPixmap();
    m_pLaImg->setPixmap(m_pixmap);
}

void QLogicAreaMng::ShowPicture(const QImage& image) {
    // A file or download that is no readable picture ends here and leaves the display as it was.
    if (image.isNull())
        return;
    m_image = image;
    m_pixmap = QPixmap::fromImage(m_image);
    m_pLaImg->setPixmap(m_pixmap);
    // Equal minimum and maximum fix the label to the picture's size, so the layout cannot stretch
    // it and one label pixel stays one picture pixel.
    m_pLaImg->setMinimumSize(m_pixmap.size());
    m_pLaImg->setMaximumSize(m_pixmap.size());
}

void QLogicAreaMng::ShowPictureFromFile(const QString& path) { ShowPicture(QImage(path)); }

void QLogicAreaMng::ShowAreaPicture(const LOGICAREAINFO* area) {
    ClearPicture();
    const QString address = RecordText::Of(area->szPicUrl);
    const QString fileName = QUrl(address, QUrl::TolerantMode).fileName(QUrl::FullyDecoded);
    // Only a digest name is safe and meaningful on disk; any other name is fetched and shown from
    // memory.
    if (IsCacheName(fileName)) {
        QFile file(LocalPictureFolder() + fileName);
        if (file.exists()) {
            if (file.open(QIODevice::ReadOnly)) {
                // The name is the MD5 of the content, so a damaged or half-written file gives
                // another digest and is fetched again.
                const QString digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
                file.close();
                if (digest == fileName.section('.', 0, 0)) {
                    ShowPictureFromFile(file.fileName());
                    return;
                }
                qDebug() << "本地图片MD5值不一致，从服务端下载";
            }
        } else {
            qDebug() << "从服务端下载";
        }
    }
    // Reached when the picture is not on disk, cannot be opened, does not match its digest or has
    // no digest name.
    StartDownload(area->nLogicArea, address);
}

void QLogicAreaMng::StartDownload(int area, const QString& address) {
    // A download asked for while another transfer runs is dropped and not queued. An area without
    // a picture address has nothing to fetch.
    if (m_pReply || address.isEmpty())
        return;
    if (!m_pNetManager) {
        m_pNetManager = new QNetworkAccessManager(this);
        connect(m_pNetManager, &QNetworkAccessManager::finished, this, &QLogicAreaMng::ReplyFinished);
    }
    QNetworkRequest request(QUrl(address, QUrl::TolerantMode));
    request.setAttribute(QNetworkRequest::Attribute(kTransferKind), 2);
    request.setAttribute(QNetworkRequest::Attribute(kTransferTarget), area);
    request.setAttribute(QNetworkRequest::Attribute(kTransferName), address);
    m_pReply = m_pNetManager->get(request);
    connect(m_pReply, &QNetworkReply::errorOccurred, this, &QLogicAreaMng::upLoadError);
}

void QLogicAreaMng::OnUploadMapSlot() {
    const QModelIndex row = listView->currentIndex();
    if (m_pReply || !row.isValid())
        return;
    // An unset function counts like a cancelled choice: the path is empty and nothing is sent.
    const QString path = choosePicture ? choosePicture(this) : QString();
    if (path.isEmpty())
        return;
    auto* file = new QFile(path, this);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return;
    }
    const QString digest = QCryptographicHash::hash(file->readAll(), QCryptographicHash::Md5).toHex();
    // Hashing has read the file to its end. The upload reads from the current position, so without
    // this step the body would be empty.
    file->seek(0);
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QVariant("image/jpeg"));
    // arg() fills the lowest-numbered place marker, so a lone %2 receives the digest.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant(QString("form-data; name=\"attach[]\"; filename=\"%2.jpg\"").arg(digest)));
    part.setBodyDevice(file);
    // The file is read during the transfer and has to outlive this method. It belongs to the
    // multipart, which is given to the reply at the end, so the three go together.
    file->setParent(multiPart);
    multiPart->append(part);
    if (!m_pNetManager) {
        m_pNetManager = new QNetworkAccessManager(this);
        connect(m_pNetManager, &QNetworkAccessManager::finished, this, &QLogicAreaMng::ReplyFinished);
    }
    QNetworkRequest request(
        QUrl("http://" + PictureHost() + QString("/uploadLogicMap.php?action=save&name=%1.jpg").arg(digest)));
    request.setAttribute(QNetworkRequest::Attribute(kTransferKind), 1);
    // A persistent index follows its row when others are added or removed and turns invalid when
    // the row itself goes, so ReplyFinished does not write to a wrong area.
    request.setAttribute(QNetworkRequest::Attribute(kTransferTarget), QVariant::fromValue(QPersistentModelIndex(row)));
    request.setAttribute(QNetworkRequest::Attribute(kTransferName), digest);
    m_pReply = m_pNetManager->post(request, multiPart);
    connect(m_pReply, &QNetworkReply::errorOccurred, this, &QLogicAreaMng::upLoadError);
    connect(m_pReply, &QNetworkReply::uploadProgress, this, &QLogicAreaMng::OnUploadProgress);
    multiPart->setParent(m_pReply);
}

void QLogicAreaMng::OnUploadProgress(qlonglong sent, qlonglong total) {
    progressBar->show();
    qDebug() << QString(" %1/%2").arg(sent).arg(total);
    // The bar counts in int while the sizes are 64-bit; 3000000000 bytes are shown as 2147483647.
    progressBar->setMaximum(int(std::min<qlonglong>(total, INT_MAX)));
    progressBar->setValue(int(std::min<qlonglong>(sent, INT_MAX)));
}

void QLogicAreaMng::upLoadError(QNetworkReply::NetworkError e) {
    qDebug() << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(e);
    if (m_pReply) {
        QNetworkReply* reply = m_pReply;
        // Cleared before the reply is closed, so that whatever the close sets off already finds no
        // transfer running.
        m_pReply = nullptr;
        reply->close();
    }
}

void QLogicAreaMng::ReplyFinished(QNetworkReply* pReply) {
    qDebug() << "ReplyFinished";
    // A failed transfer is reported and ends here: nothing is saved or shown, and m_pReply is
    // freed for the next one.
    if (pReply->error() != QNetworkReply::NoError) {
        if (m_pReply == pReply)
            m_pReply = nullptr;
        if (showTransferError)
            showTransferError(this, QString("%1[eno=%2]：%3")
                                        .arg(Tr("图片传输错误"))
                                        .arg(int(pReply->error()))
                                        .arg(pReply->errorString()));
        return;
    }
    progressBar->hide();
    // The reply carries its request, so upload and download can share this slot and are told apart
    // by the stored kind.
    const int kind = pReply->request().attribute(QNetworkRequest::Attribute(kTransferKind)).toInt();
    if (kind == 2) {
        const QByteArray content = pReply->readAll();
        const QString fileName = pReply->url().fileName(QUrl::FullyDecoded);
        const int area = pReply->request().attribute(QNetworkRequest::Attribute(kTransferTarget)).toInt();
        const LOGICAREAINFO* current = RecordOf<LOGICAREAINFO>(listView->currentIndex());
        // A picture that arrives after the operator moved on to another area is kept, not shown.
        const bool forCurrentArea = current && current->nLogicArea == area;
        // A digest name goes to disk first and is shown from there, which lets ShowAreaPicture
        // find it next time. Other names are shown from memory and leave no file.
        if (IsCacheName(fileName)) {
            const QString folder = LocalPictureFolder();
            if (!QDir().mkpath(folder)) {
                QMessageBox::warning(this, Tr("警告"), Tr("创建目录失败") + folder, QMessageBox::Ok);
            } else {
                QFile file(folder + fileName);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(content);
                // Closed before it is shown, since buffered bytes would otherwise be missing when
                // the picture is read back.
                file.close();
                if (forCurrentArea)
                    ShowPictureFromFile(file.fileName());
            }
        } else if (forCurrentArea) {
            ShowPicture(QImage::fromData(content));
        }
    } else if (kind == 1) {
        const QPersistentModelIndex row =
            pReply->request().attribute(QNetworkRequest::Attribute(kTransferTarget)).value<QPersistentModelIndex>();
        const QString digest = pReply->request().attribute(QNetworkRequest::Attribute(kTransferName)).toString();
        // Null when the row was removed during the upload; then no area receives the address.
        if (const LOGICAREAINFO* area = RecordOf<LOGICAREAINFO>(row)) {
            // The upload alone changes no area. The new address is sent as an ordinary change on a
            // copy, and the record and the display follow once the server accepts it.
            auto* copy = new LOGICAREAINFO(*area);
            RecordText::Copy(copy->szPicUrl, PictureAddress(digest));
            SendAreaOperation(copy, 1, row);
        }
    }
    // Ends the transfer; until this is null, further downloads and uploads are turned away.
    if (m_pReply) {
        m_pReply->close();
        m_pReply = nullptr;
    }
}
