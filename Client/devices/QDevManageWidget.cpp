/*
 * Drives a four-page window that distributes devices to owners, takes them back, and binds or
 * unbinds users. A slot checks the fields, fills a fixed-size record, registers a request or query
 * number and passes that number to the platform as the user value. The platform's static callbacks
 * copy what they receive, move to the GUI thread and emit a signal on the page that owns the
 * number, so widgets are touched there only. A request that changes something also has a row in
 * the operation list, found again by its record id when the answer, a refusal or the time limit
 * settles it. The binding page keeps three pairs of trees, a full source list and a twin with
 * search hits, and one of each pair is shown at a time.
 */
#include "QDevManageWidget.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMovie>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <memory>

#include "CBindDevSendData.h"
#include "CDistributeDevData.h"
#include "CGetAvailableBindDevListSendData.h"
#include "ClientClock.h"
#include "CtreeitemData.h"
#include "DeviceAdminHost.h"
#include "DeviceForms.h"
#include "DeviceStatusTable.h"
#include "Ostrel/Ostrel.h"
#include "QDevTreeView.h"
#include "QOptResultWidget.h"
#include "QPngLineEdit.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "TreeItemRole.h"
#include "Ui_QDevManageWidget.h"

using namespace deviceforms;

namespace {

// The platform hands the user pointer back untouched, so it carries a number and is never
// dereferenced: id 7 goes out as the pointer value 7 and comes back as 7. Going through uintptr_t
// keeps the widening and narrowing explicit on 64-bit builds.
uint32_t RequestIdOf(const void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }
void* UserValueOf(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// The two user lists are not pending requests: their answers name a query, and the query names
// its page. GUI thread only.
QHash<quint32, QPointer<QDevManageWidget>>& UserListQueries() {
    // The QPointer turns null when its page is destroyed, so a late answer finds an entry but no
    // page. An entry leaves the table when the closing null node arrives or when the platform
    // refuses the call.
    static QHash<quint32, QPointer<QDevManageWidget>> queries;
    return queries;
}
std::atomic<quint32> lastUserListQuery{0};

// The number must exist before the call goes out, because it travels as the user value. A caller
// whose call is refused has to remove the entry itself, since no closing node will come for it.
quint32 NewUserListQuery(QDevManageWidget* page) {
    const quint32 id = ++lastUserListQuery;
    UserListQueries().insert(id, page);
    return id;
}

// Copies a list node on the platform's thread and hands it to the query's page on the GUI thread.
template <typename Node, typename Signal>
void DeliverUserListNode(int result, const Node* node, void* user, Signal signal) {
    // The node is read only during this call, as its memory belongs to the platform. Both answer
    // types are viewed as the common list node, so one copy routine serves both lists.
    const quint32 query = RequestIdOf(user);
    std::shared_ptr<_BIND_LIST_NODE> copy;
    // A null node marks the end of a list. The copy then stays empty and the slot receives a null
    // pointer, which is its sign to finish.
    if (node) {
        copy = std::make_shared<_BIND_LIST_NODE>();
        std::memcpy(copy.get(), static_cast<const _BIND_LIST_NODE*>(node), sizeof(_BIND_LIST_NODE));
    }
    // The captured shared pointer keeps the copy alive while the signal runs, so a slot may use
    // the raw pointer during the call but must not store it. The page is looked up before the
    // entry is removed, otherwise the closing node would never reach it.
    PostToGuiThread([query, result, copy, signal] {
        QDevManageWidget* page = UserListQueries().value(query).data();
        if (!copy)
            UserListQueries().remove(query);
        if (page)
            emit(page->*signal)(result, copy.get(), query);
    });
}

// Takes the array by reference so that its size is deduced and bounds the read. A plain char
// pointer would not compile here, which keeps the bound from getting lost.
template <size_t N>
QString NodeText(const char (&field)[N]) {
    return record::FieldText(field, N);
}

}  // namespace

// Builds the page in an order that matters: the widgets must exist before anything is connected to
// them, and the trees need their models before headers are set or lists are filled.
QDevManageWidget::QDevManageWidget(QWidget* parent) : QWidget(parent), ui(new Ui_QDevManageWidget) {
    ui->setupUi(this);
    connect(ui->m_pBtnDistrubuteDev, &QPushButton::clicked, this, &QDevManageWidget::OnDistributeDevSlot);
    // The four page buttons share one slot, which tells them apart by sender(). A new page button
    // therefore needs an entry here, a branch in OnChangePageSlot and an id in the button group
    // below.
    for (QPushButton* button : {ui->m_pBtnPreDistributePage, ui->m_pBtnDistributePage, ui->m_pBtnCancelDistributePage,
                                ui->m_pBtnBindPage})
        connect(button, &QPushButton::clicked, this, qOverload<>(&QDevManageWidget::OnChangePageSlot));
    connect(ui->pushButton_3, &QPushButton::clicked, this, &QDevManageWidget::OnCancelDistributeDevSlot);
    connect(ui->m_pBtnUpdateUserlist, &QPushButton::clicked, this, &QDevManageWidget::OnGetUserSampleInfoListSlot);
    connect(ui->m_pBtnBindDevs, &QPushButton::clicked, this, &QDevManageWidget::OnBindDevsToUsersSlot);
    connect(ui->m_pBtnGetAvailableBindDevList, &QPushButton::clicked, this,
            &QDevManageWidget::OnGetAvailableBindDevListSlot);
    connect(ui->m_pLeDevID, &QLineEdit::editingFinished, this, &QDevManageWidget::OnDevIDInputFinishedSlot);
    connect(ui->pushButton, &QPushButton::clicked, this, &QDevManageWidget::OnResetFactorySlot);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &QDevManageWidget::OnGetPositionSlot);
    // Index 2 is the distribution page. It has to agree with the button that is checked at the end
    // of this constructor.
    ui->stackedWidget->setCurrentIndex(2);

    // Distribution and take-back each have their own movie, so the end of one wait does not stop
    // the animation of the other.
    m_pDistributeMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    m_pCancelMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    ui->m_pGif->setMovie(m_pDistributeMovie);
    ui->m_pGif_2->setMovie(m_pCancelMovie);
    for (QLabel* label : {ui->m_pGif, ui->m_pLabelMsg, ui->m_pGif_2, ui->m_pLabelMsg_2})
        label->hide();

    // The results are handed to the GUI thread by the callbacks and emitted there.
    connect(this, &QDevManageWidget::DistributeDevResultSignal, this, &QDevManageWidget::DistributeDevResultSlot);
    connect(this, &QDevManageWidget::CancelDistributeDevResultSignal, this,
            &QDevManageWidget::CancelDistributeDevResultSlot);
    connect(this, &QDevManageWidget::GetBindedUserListByDevIDCallbackSignal, this,
            &QDevManageWidget::GetBindedUserListByDevIDCallbackSlot);
    connect(this, &QDevManageWidget::GetUserSampleInfoListCallbackSignal, this,
            &QDevManageWidget::GetUserSampleInfoListCallbackSlot);
    connect(this, &QDevManageWidget::BindOrUnbindDevCallbackSignal, this, &QDevManageWidget::BindOrUnbindDevCallbackSlot);
    connect(this, &QDevManageWidget::GetAvailableBindDevListCallbackSignal, this,
            &QDevManageWidget::OnGetAvailableBindDevListCallbackSlot);

    // The button inside the area field opens and closes the pick list. The field is read-only so
    // that its text comes from a picked row and not from typing, which could name an area without
    // an id.
    m_pAreaButton = new QPngLineEdit(QString(), ui->m_pLeArea, QStringLiteral(":/Resources/searchbtn.png"));
    connect(m_pAreaButton, &QPngLineEdit::BtnClickedSignal, this, &QDevManageWidget::OnStopSearchSlot);
    ui->m_pLeArea->setReadOnly(true);

    ui->m_pBtnBindDevs->setEnabled(false);
    ui->m_pBtnUpdateUserlist->setEnabled(false);
    CreateAreaPopupTree(this);

    // Three source and twin pairs: bound users, all users and devices. They are initialised alike
    // because the search copies rows from a source into its twin.
    for (QDevTreeView* view : {ui->m_pLeftTreeWidgetSrc, ui->m_pLeftTreeWidget, ui->m_pUserTreeWidgetSrc,
                               ui->m_pUserTreeWidget, ui->m_pRightTreeWidgetSrc, ui->m_pRightTreeWidget}) {
        view->InitModel(true);
        view->setSortingEnabled(true);
        view->setAllColumnsShowFocus(true);
    }
    // Only the sources get a header now. A twin receives its own in SearchTextFilterChanged when
    // its search runs.
    ui->m_pLeftTreeWidgetSrc->ResetModel({tr("当前绑定用户数量[0]")}, true, true);
    ui->m_pUserTreeWidgetSrc->ResetModel({tr("用户列表[0]")}, true, true);
    ui->m_pRightTreeWidgetSrc->ResetModel({tr("设备列表[0]")}, true, true);
    // From here on one tree of each pair is hidden. ShownList depends on that to decide which
    // tree's ticks count.
    ui->m_pLeftTreeWidget->hide();
    ui->m_pUserTreeWidget->hide();
    ui->m_pRightTreeWidget->hide();
    QHeaderView* boundHeader = ui->m_pLeftTreeWidgetSrc->header();
    // The unbind menu hangs on the header of the bound-user list, and without the custom policy
    // the header would not emit the request signal. The same two slots also serve the signals of
    // the trees themselves.
    boundHeader->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(boundHeader, &QWidget::customContextMenuRequested, this, &QDevManageWidget::OnShowContextmenuSlot);
    m_pUnbindMenu = new QMenu(boundHeader);
    connect(m_pUnbindMenu->addAction(tr("解绑所有用户")), &QAction::triggered, this, &QDevManageWidget::OnUnBindDevSlot);
    connect(m_pUnbindMenu->addAction(tr("解绑选中用户")), &QAction::triggered, this,
            &QDevManageWidget::OnUnBindDevsToUsersSlot);
    for (QDevTreeView* bound : {ui->m_pLeftTreeWidgetSrc, ui->m_pLeftTreeWidget}) {
        connect(bound, &QDevTreeView::UnBindDevsToUsersSignal, this, &QDevManageWidget::OnUnBindDevsToUsersSlot);
        connect(bound, &QDevTreeView::UnBindAllUserSignal, this, &QDevManageWidget::OnUnBindDevSlot);
    }
    for (QDevTreeView* devices : {ui->m_pRightTreeWidgetSrc, ui->m_pRightTreeWidget}) {
        connect(devices, &QDevTreeView::GetBindedUserlistSignal, this, &QDevManageWidget::GetBindedUserlistSlot);
        // A click on a device row asks for its bound users; a second request while one runs is
        // ignored, so the view's own signal may reach the page as well.
        connect(devices, &QTreeView::clicked, this, [this](const QModelIndex& index) {
            // Area rows carry a payload too, so the node type is checked. Only a device row has an
            // id that can be asked about.
            const CtreeitemData* p = PayloadOf(index.data(RolePayload));
            if (p && p->m_nNodeType == TreeNodeDevice)
                GetBindedUserlistSlot(p->m_strID, p->m_strName);
        });
    }
    ui->m_pLeftTreeWidgetSrc->setAcceptDrops(true);
    ui->m_pRightTreeWidget->setAcceptDrops(true);
    // Both signals lead to the same slot, so a changed filter option rebuilds the hits just as
    // changed text does.
    for (FilterWidget* search : {ui->m_pLeSearch_1, ui->m_pLeSearch_2, ui->m_pLeSearch_3}) {
        connect(search, &FilterWidget::filterChanged, this, &QDevManageWidget::SearchTextFilterChanged);
        connect(search, qOverload<>(&FilterWidget::textChanged), this, &QDevManageWidget::SearchTextFilterChanged);
    }

    ui->m_pBtnBaseInfoEditPage->hide();
    ApplyLocale(ui->m_pDataTimeExpired, QLocale(QLocale::English));
    ui->m_pDataTimeExpired->setDateTime(QDateTime::currentDateTime().addYears(1));

    // Each validator gets its field as parent and is freed with it, as setValidator does not take
    // ownership.
    auto validator = [](const char* pattern, QObject* parent) {
        return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), parent);
    };
    // setMaxLength counts UTF-16 units, not encoded bytes. A nickname of 64 Chinese characters
    // passes here although it needs 192 bytes in UTF-8, so these limits alone say nothing about
    // the space in a record.
    ui->m_pLeDevID->setMaxLength(32);
    ui->m_pLeDevID->setValidator(validator(kIdPattern, ui->m_pLeDevID));
    ui->m_pLeNickname->setMaxLength(64);
    ui->m_pLeOwnerID->setMaxLength(32);
    ui->m_pLeOwnerID->setValidator(validator(kIdPattern, ui->m_pLeOwnerID));
    ui->m_pLeEmail->setMaxLength(64);
    ui->m_pLeEmail->setValidator(validator(kEmailPattern, ui->m_pLeEmail));
    ui->m_pLeLinkMan1->setMaxLength(32);
    ui->m_pLeLinkMan2->setMaxLength(32);
    for (QLineEdit* number : {ui->m_pLinkMan1TelPhone, ui->m_pLeLinkMan1Mobile, ui->m_pLinkMan2TelPhone,
                              ui->m_pLeLinkMan2Mobile}) {
        number->setMaxLength(15);
        number->setValidator(validator(kDigitsPattern, number));
    }
    // The casts give the list one element type, which the range loop needs to deduce it.
    for (QLineEdit* text : {static_cast<QLineEdit*>(ui->m_pLeLinkMan1Addr), static_cast<QLineEdit*>(ui->m_pLeLinkMan2Addr),
                            static_cast<QLineEdit*>(ui->m_pLeRemarks), static_cast<QLineEdit*>(ui->m_pLeDevLocation)})
        text->setMaxLength(128);
    ui->m_pLeLongitude->setMaxLength(16);
    ui->m_pLeLongitude->setValidator(validator(kLongitudePattern, ui->m_pLeLongitude));
    ui->m_pLeLatitude->setMaxLength(16);
    ui->m_pLeLatitude->setValidator(validator(kLatitudePattern, ui->m_pLeLatitude));
    ui->m_pLeDevID_2->setMaxLength(32);
    ui->m_pLeOwnerID_2->setMaxLength(32);
    ui->groupBox_2->hide();
    ui->m_pCombxServiceType->setView(new QListView(ui->m_pCombxServiceType));
    ui->m_pRbtOptLevel1->setChecked(true);

    // The group ids equal the stacked widget's indexes, 1 to 4. Index 0 has no button, and
    // CurrentPageName returns an empty name for it.
    m_pPageButtons = new QButtonGroup(this);
    const std::pair<QPushButton*, int> pages[] = {{ui->m_pBtnPreDistributePage, 1}, {ui->m_pBtnDistributePage, 2},
                                                  {ui->m_pBtnCancelDistributePage, 3}, {ui->m_pBtnBindPage, 4}};
    for (const auto& page : pages) {
        page.first->setCheckable(true);
        page.first->setAutoExclusive(true);
        m_pPageButtons->addButton(page.first, page.second);
    }
    m_pPageButtons->setExclusive(true);
    // Checking a button from code does not emit buttonClicked, so the guide label is left alone
    // here and first changes with a real click.
    ui->m_pBtnDistributePage->setChecked(true);
    connect(m_pPageButtons, &QButtonGroup::buttonClicked, this, [](QAbstractButton* button) {
        deviceAdminHost().SetGuideLabel(tr("当前位置"), tr("设备管理"), button->text(), QString());
    });
}

// Entries of this page in UserListQueries need no cleanup here: their QPointer becomes null and
// DeliverUserListNode then delivers nothing.
QDevManageWidget::~QDevManageWidget() {
    // Requests still waiting go with the page; their answers then find nothing.
    ForgetChildRequests(this);
    delete ui;
}

QProcessPredistributionDev* QDevManageWidget::PredistributionPage() const { return ui->m_pProcssPreDistriDevPage; }

// The host is asked until it returns a list, and the pointer is kept after that. The result can be
// null, so callers test it before writing a row, and an operation goes on without a log in that
// case.
QOptResultWidget* QDevManageWidget::OperationList() {
    if (!m_pOptResultWidget)
        m_pOptResultWidget = deviceAdminHost().OptResultWidget();
    return m_pOptResultWidget;
}

void QDevManageWidget::AdvanceGuidedTour() { deviceAdminHost().AdvanceGuidedTour(); }

// Used for final messages: the wait animation is stopped first, so a result never stands beside a
// running picture. Progress texts are set on the label directly because their animation must keep
// running.
void QDevManageWidget::ShowMessage(QLabel* label, QLabel* gif, QMovie* movie, const QString& richText) {
    StopWait(gif, movie);
    label->setText(richText);
    label->show();
}

// --- the frame ---------------------------------------------------------------------------------------

QString QDevManageWidget::CurrentPageName() const {
    // The numbers are the ones OnChangePageSlot sets. The name is taken from the button's text and
    // so follows its translation.
    switch (ui->stackedWidget->currentIndex()) {
    case 1: return ui->m_pBtnPreDistributePage->text();
    case 2: return ui->m_pBtnDistributePage->text();
    case 3: return ui->m_pBtnCancelDistributePage->text();
    case 4: return ui->m_pBtnBindPage->text();
    default: return QString();
    }
}

// Works only as the target of a signal, since a direct call has no sender. Such a call leaves the
// page as it is but still advances the tour.
void QDevManageWidget::OnChangePageSlot() {
    const QObject* from = sender();
    if (from == ui->m_pBtnPreDistributePage)
        ui->stackedWidget->setCurrentIndex(1);
    else if (from == ui->m_pBtnDistributePage)
        ui->stackedWidget->setCurrentIndex(2);
    else if (from == ui->m_pBtnCancelDistributePage)
        ui->stackedWidget->setCurrentIndex(3);
    else if (from == ui->m_pBtnBindPage)
        ui->stackedWidget->setCurrentIndex(4);
    AdvanceGuidedTour();
}

void QDevManageWidget::SetResetFactoryVisible(bool visible) { ui->groupBox_2->setVisible(visible); }

void QDevManageWidget::OnResetFactorySlot() {
    // The group is never shown, and a return to the factory has no request of its own.
    if (ui->m_pLeDevID_Restore->text().isEmpty()) {
        ShowMessage(ui->m_pLabelMsg_2, ui->m_pGif_2, m_pCancelMovie, Red(tr("待返厂的设备ID不能为空。")));
        ui->m_pLeDevID_Restore->setFocus();
    }
}

// The position passed in is relative to the header, while exec needs screen coordinates, so the
// cursor position is used instead.
void QDevManageWidget::OnShowContextmenuSlot(const QPoint&) {
    if (m_pUnbindMenu)
        m_pUnbindMenu->exec(QCursor::pos());
}

// --- area pick list ----------------------------------------------------------------------------------

void QDevManageWidget::CreateAreaPopupTree(QWidget* parent) {
    // May be called again with another parent. It also enables the bind and user-list buttons,
    // which settles their state at the end of the constructor.
    ui->m_pBtnBindDevs->setEnabled(true);
    ui->m_pBtnUpdateUserlist->setEnabled(true);
    auto* popup = new QDevTreeView(parent);
    popup->setObjectName(QStringLiteral("m_pAreaPopupTree"));
    popup->setProperty("setUseforPopAreaWidget", true);
    popup->setHeaderHidden(true);
    popup->hide();
    popup->InitModel(false);
    connect(popup, &QTreeView::doubleClicked, this, &QDevManageWidget::OnAreaQTreeViewItemDataDoubleClicked);
    connect(popup, &QTreeView::clicked, this, &QDevManageWidget::OnAreaQTreeViewItemDataClicked);
    // The new list is complete and connected before the old one goes. On the first call there is
    // no old one, and deleting null does nothing.
    delete m_pAreaPopup;
    m_pAreaPopup = popup;
}

// Toggles the list. isHidden reports the explicit hide state, so the test still holds when a
// parent window is not on screen.
void QDevManageWidget::OnStopSearchSlot() {
    if (!m_pAreaPopup->isHidden()) {
        m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchbtn.png"));
        m_pAreaPopup->hide();
        return;
    }
    m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchcancel.png"));
    // A list with a parent is placed in that parent's coordinates. Without one it is a window of
    // its own and needs the field's corner in screen coordinates.
    if (QWidget* parent = m_pAreaPopup->parentWidget()) {
        PlacePopup(m_pAreaPopup, ui->m_pLeArea, parent, 311);
    } else {
        const QPoint corner = ui->m_pLeArea->mapToGlobal(QPoint(0, ui->m_pLeArea->height()));
        m_pAreaPopup->setGeometry(corner.x(), corner.y(), ui->m_pLeArea->width(), 311);
    }
    m_pAreaPopup->raise();
    m_pAreaPopup->show();
    // The list is refilled at each opening, so changed areas appear. The former selection may be
    // lost by this, which is why the chosen id is also kept in m_nChosenAreaId.
    FillAreaPopupTree();
}

void QDevManageWidget::FillAreaPopupTree() {
    m_pAreaPopup->ResetModel({tr("所有区域")}, true, true);
    const int userType = deviceAdminHost().CurrentUserType();
    const int ownArea = deviceAdminHost().OwnAreaId();
    for (const CtreeitemData* area : deviceAdminHost().AreaRows()) {
        if (!area || area->m_strName.isEmpty())
            continue;
        // For user types other than 1 the row of their own area is left out of the choices.
        if (userType != 1 && area->m_nID == ownArea)
            continue;
        // The host's rows are const and stay with the host, so the tree gets a copy. The tree owns
        // it only if the insertion succeeds; a refused copy is still ours and must be deleted. The
        // other insertions in this code follow the same rule.
        auto* copy = new CtreeitemData(*area);
        if (!m_pAreaPopup->AddItemToParent(copy, static_cast<uint>(copy->m_nParentID)))
            delete copy;
    }
    m_pAreaPopup->expandAll();
}

void QDevManageWidget::OnAreaQTreeViewItemDataClicked(const QModelIndex& index) {
    ui->m_pLeArea->setText(index.data(Qt::DisplayRole).toString());
    // An index without a model has no payload. The text is replaced even then, but the id keeps
    // its previous value.
    if (index.model())
        if (const CtreeitemData* area = PayloadOf(index.data(RolePayload)))
            m_nChosenAreaId = area->m_nID;
    m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchbtn.png"));
    m_pAreaPopup->hide();
}

void QDevManageWidget::OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index) {
    OnAreaQTreeViewItemDataClicked(index);
}

// Clears a list and lays out the areas as its skeleton, so rows that arrive later find their
// parent by area id. Copies other than the root are set to the area type, whatever type the host's
// row has.
void QDevManageWidget::ResetListWithAreas(QDevTreeView* list, const QString& header) {
    list->ResetModel({header}, true, true);
    for (const CtreeitemData* area : deviceAdminHost().AreaRows()) {
        if (!area || area->m_strName.isEmpty())
            continue;
        auto* copy = new CtreeitemData(*area);
        if (copy->m_nNodeType != TreeNodeRoot)
            copy->m_nNodeType = TreeNodeArea;
        if (!list->AddItemToParent(copy, static_cast<uint>(copy->m_nParentID)))
            delete copy;
    }
    list->expandAll();
}

// --- search of the binding lists ---------------------------------------------------------------------

void QDevManageWidget::SearchTextFilterChanged() {
    // The sender selects the source, its twin and the search field. The initial values suit both
    // user lists, and only the device search replaces the role, the node type and the word in the
    // header.
    const QObject* from = sender();
    QDevTreeView* source = nullptr;
    QDevTreeView* result = nullptr;
    int role = RoleUserKeyTextMatch;
    int nodeType = TreeNodeUserListSub;
    QString kind = tr("用户");
    FilterWidget* search = nullptr;
    if (from == ui->m_pLeSearch_2) {
        source = ui->m_pRightTreeWidgetSrc;
        result = ui->m_pRightTreeWidget;
        role = RoleKeyTextMatch;
        nodeType = TreeNodeDevice;
        kind = tr("设备");
        search = ui->m_pLeSearch_2;
    } else if (from == ui->m_pLeSearch_3) {
        source = ui->m_pUserTreeWidgetSrc;
        result = ui->m_pUserTreeWidget;
        search = ui->m_pLeSearch_3;
    } else if (from == ui->m_pLeSearch_1) {
        source = ui->m_pLeftTreeWidgetSrc;
        result = ui->m_pLeftTreeWidget;
        search = ui->m_pLeSearch_1;
    } else {
        return;
    }
    const QString text = search->text();
    // Exactly one tree of the pair is visible after this. Ticks in the hidden one are not
    // submitted, because the bind and unbind slots read the tree that ShownList returns.
    result->setVisible(!text.isEmpty());
    source->setVisible(text.isEmpty());

    QElapsedTimer phase;
    phase.start();
    // The two-string arg fills %1 and %2 and leaves %3 and %4 for later. Each further arg takes
    // the lowest number left, so arg(5) followed by the limit yields "[5/limit]".
    const QString header = QStringLiteral("%1%2[%3/%4]").arg(tr("所有前32个匹配的"), kind);
    result->ResetModel({header.arg(0).arg(kSearchHits)}, true, true);
    // Nanoseconds divided by 1e6 give milliseconds: 2,500,000 ns prints as 2.500. The timer is
    // restarted before each phase, so the figures do not add up over phases.
    qDebug().noquote() << QString::asprintf("Clean time elapsed: %9.3f ms \n", phase.nsecsElapsed() / 1e6);
    // With the text gone the source list is back and its twin stays empty, counting 0.
    if (text.isEmpty())
        return;

    phase.restart();
    QTreeViewModel* model = source->TreeModel();
    // The key has to be in the model before match runs, because the match role answers per row
    // whether it fits the key, and the search below looks for rows where that answer is true.
    model->SetKeyText(text);
    // An empty model has no index (0, 0) to start from, so the search is skipped. MatchRecursive
    // is needed because users and devices sit below area rows, and the hit limit keeps a short key
    // from filling the twin.
    const QModelIndexList hits =
        model->rowCount() == 0 ? QModelIndexList()
                               : model->match(model->index(0, 0), role, true, kSearchHits, Qt::MatchWrap | Qt::MatchRecursive);
    qDebug().noquote() << QString::asprintf("match time elapsed: %9.3f ms \n", phase.nsecsElapsed() / 1e6);

    phase.restart();
    // The area rows are fetched once and reused for all hits. The lookup returns null for an
    // unknown id.
    const QList<const CtreeitemData*> areas = deviceAdminHost().AreaRows();
    auto areaRow = [&areas](int id) -> const CtreeitemData* {
        for (const CtreeitemData* area : areas)
            if (area && area->m_nID == id)
                return area;
        return nullptr;
    };
    for (const QModelIndex& hit : hits) {
        const CtreeitemData* match = PayloadOf(hit.data(RolePayload));
        if (!match)
            continue;
        const int parentArea = match->m_nParentID;
        // The twin starts without areas, so the first hit of an area brings its area row along and
        // later hits of that area find it. A hit whose area is unknown, has parent -1 or cannot be
        // inserted is left out.
        if (!result->FindItemById(static_cast<uint>(parentArea))) {
            const CtreeitemData* area = areaRow(parentArea);
            if (!area || area->m_nParentID == -1)
                continue;
            auto* row = new CtreeitemData;
            row->m_nNodeType = TreeNodeArea;
            row->m_nID = area->m_nID;
            row->m_strName = area->m_strName;
            row->m_nParentID = area->m_nParentID;
            if (!result->AddItemToParent(row, static_cast<uint>(row->m_nParentID))) {
                delete row;
                continue;
            }
        }
        // The twin gets a payload of its own rather than the source's pointer, so clearing one
        // tree cannot leave the other with a freed row. The tick state is not among the copied
        // fields.
        auto* row = new CtreeitemData;
        row->m_strID = match->m_strID;
        row->m_strName = match->m_strName;
        row->m_nParentID = parentArea;
        row->m_nNodeType = nodeType;
        row->m_bFlag = match->m_bFlag;
        if (!result->AddTreeItem(row, true))
            delete row;
    }
    qDebug().noquote() << QString::asprintf("AddItem time elapsed: %9.3f ms \n", phase.nsecsElapsed() / 1e6);

    phase.restart();
    result->expandAll();
    result->SetFirstHeaderText(header.arg(hits.size()).arg(kSearchHits));
    qDebug().noquote() << QString::asprintf("expand time elapsed: %9.3f ms \n", phase.nsecsElapsed() / 1e6);
}

// --- position ----------------------------------------------------------------------------------------

void QDevManageWidget::OnGetPositionSlot() {
    // Sends the typed position out with the device id. SetPositionData writes the same three
    // position fields, so a receiver can put a corrected position back.
    emit GetPositionSignal(ui->m_pLeDevID->text(), DoubleOf(ui->m_pLeLongitude->text()),
                           DoubleOf(ui->m_pLeLatitude->text()), ui->m_pLeDevLocation->text());
}

void QDevManageWidget::SetPositionData(const double& longitude, const double& latitude, const QString& location) {
    ui->m_pLeDevLocation->setText(location);
    ui->m_pLeLongitude->setText(PositionText(longitude));
    ui->m_pLeLatitude->setText(PositionText(latitude));
}

// --- distribution ------------------------------------------------------------------------------------

void QDevManageWidget::OnDevIDInputFinishedSlot() {
    // Proposes a name as soon as the id field loses focus or Return is pressed: id 1001 gives
    // "quellin1001". It replaces a name that was typed earlier, while an empty id leaves the name
    // alone.
    if (!ui->m_pLeDevID->text().isEmpty())
        ui->m_pLeNickname->setText(QStringLiteral("quellin%1").arg(ui->m_pLeDevID->text()));
}

// Locks the input and the submit button while a request is out, so the page has one distribution
// running at most. The answer and the time limit both release it.
void QDevManageWidget::SetDistributionBusy(bool busy) {
    ui->m_pGbxBase->setEnabled(!busy);
    ui->m_pGbxDevDetail->setEnabled(!busy);
    ui->m_pBtnDistrubuteDev->setEnabled(!busy);
}

void QDevManageWidget::OnDistributeDevSlot() {
    OperationList();
    // The order of the table is the order of the messages: the first empty field is reported and
    // the rest wait for the next attempt.
    const std::pair<QLineEdit*, const char*> required[] = {
        {ui->m_pLeDevID, "设备ID不能为空."},           {ui->m_pLeNickname, "设备名称不能为空."},
        {ui->m_pLeArea, "区域不能为空."},              {ui->m_pLeOwnerID, "设备拥有者不能为空."},
        {ui->m_pLeEmail, "电子邮箱不能为空."},         {ui->m_pLeLinkMan1, "联系人1姓名不能为空."},
        {ui->m_pLinkMan1TelPhone, "联系人1电话号码不能为空."}, {ui->m_pLeLinkMan1Mobile, "联系人1手机号码不能为空."},
        {ui->m_pLeLinkMan1Addr, "联系人1地址不能为空."}};
    QString message;
    for (const auto& field : required) {
        if (field.first->text().isEmpty()) {
            message = tr(field.second);
            break;
        }
    }
    const QString email = ui->m_pLeEmail->text();
    // The field's validator lets incomplete text stand while it is being typed, so the address is
    // checked again here. The anchors demand a match of the whole text, and the group keeps any
    // alternatives in the pattern inside them. This message takes precedence over one about an
    // empty field.
    if (!email.isEmpty() &&
        !QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(QString::fromLatin1(kEmailPattern))).match(email).hasMatch())
        message = tr("电子邮箱格式不正确.");
    if (!message.isEmpty()) {
        ShowMessage(ui->m_pLabelMsg, ui->m_pGif, m_pDistributeMovie, Red(message));
        return;
    }

    const QString devId = ui->m_pLeDevID->text();
    COptLogData* row = QOptResultWidget::MakeSubmitted(devId, tr("分配设备:") + devId);
    // The id is taken before the row is handed over, since the row may be deleted just below.
    // Results are later set by this id, so none of them relies on the row's pointer.
    const OptRecordId rowId = row->m_recordId;
    if (!OperationList() || !OperationList()->AddOptLog(row, nullptr)) {
        delete row;
        row = nullptr;
    }
    // The page is the request's owner, and the callback checks it before delivering anything.
    auto* request = new CDistributeDevData(row, this, this);
    request->m_optRow = rowId;
    _PREDISTRIBUTIONDEV& record = request->m_request;
    // Fields that are not filled below go out as zero, and nothing left over in memory is sent.
    std::memset(&record, 0, sizeof record);
    request->m_nOperation = 1;
    _ADDNEWACCOUNTINFO& r = record.account;
    r.accountType = 6;
    // A current row in the pick list wins. If there is none, for example after a refill, the id
    // remembered from the last click is sent.
    const QModelIndex chosen = m_pAreaPopup ? m_pAreaPopup->currentIndex() : QModelIndex();
    if (chosen.isValid() && chosen.model())
        if (const CtreeitemData* area = PayloadOf(chosen.data(RolePayload)))
            m_nChosenAreaId = area->m_nID;
    r.areaId = m_nChosenAreaId;
    // The clock value is in milliseconds and the record takes whole seconds: 1,700,000,000,500
    // becomes 1,700,000,000.
    r.expireTime = ui->m_pDataTimeExpired->dateTime().toMSecsSinceEpoch() / 1000;
    record::WriteText(r.accountId, devId);
    record::WriteText(r.alias, ui->m_pLeNickname->text());
    record::WriteText(r.email, email);
    record::WriteText(r.contact1.name, ui->m_pLeLinkMan1->text());
    record::WriteText(r.contact1.address, ui->m_pLeLinkMan1Addr->text());
    record::WriteText(r.contact1.mobile, ui->m_pLeLinkMan1Mobile->text());
    record::WriteText(r.contact1.phone, ui->m_pLinkMan1TelPhone->text());
    record::WriteText(r.contact2.name, ui->m_pLeLinkMan2->text());
    record::WriteText(r.contact2.address, ui->m_pLeLinkMan2Addr->text());
    record::WriteText(r.contact2.mobile, ui->m_pLeLinkMan2Mobile->text());
    record::WriteText(r.contact2.phone, ui->m_pLinkMan2TelPhone->text());
    record::WriteText(r.remarks, ui->m_pLeRemarks->text());
    r.isPublic = 0;
    r.latitude = DoubleOf(ui->m_pLeLatitude->text());
    r.longitude = DoubleOf(ui->m_pLeLongitude->text());
    // The list counts from 0 and the record from 1, so the first entry is sent as 1. With no entry
    // selected the index is -1 and 0 is sent.
    r.serviceType = ui->m_pCombxServiceType->currentIndex() + 1;
    record::WriteText(r.location, ui->m_pLeDevLocation->text());
    record::WriteText(r.ownerId, ui->m_pLeOwnerID->text());
    record.operationRight = ui->m_pRbtOptLevel1->isChecked() ? 0 : 1;

    // Registration comes before the call because the id is its user value, and the answer can
    // arrive on another thread before the call returns. The record lives inside the request, so
    // its address stays valid as long as the request does.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    if (OSTREL_DistributionDev(&DistributeDevCallback, &record, 1, UserValueOf(id)) != 1) {
        // Any return value but 1 means that no answer will come, so the log row is settled here.
        // The page has not been locked yet and needs no release.
        const QString text = tr("分配失败,无法连接服务器.");
        if (OperationList())
            OperationList()->SetOptResult(rowId, 2, text, 2);
        // The table entry goes before the object, otherwise the table would hold a pointer to
        // freed memory.
        RemoveRequest(id);
        delete request;
        ShowMessage(ui->m_pLabelMsg, ui->m_pGif, m_pDistributeMovie, Red(text));
        return;
    }
    // The handler captures the page and the row id but not the request, so it does not depend on
    // how long the request lives. It has to undo what is locked below, just as
    // DistributeDevResultSlot does for an answer.
    WatchRequestTimeout(request, kDistributionTimeLimitMs, [this, rowId] {
        SetDistributionBusy(false);
        ShowMessage(ui->m_pLabelMsg, ui->m_pGif, m_pDistributeMovie, Red(tr("分配超时...")));
        if (OperationList())
            OperationList()->SetOptResult(rowId, 2, QOptResultWidget::TimeoutText(), 2);
    });
    SetDistributionBusy(true);
    StartWait(ui->m_pGif, m_pDistributeMovie);
    ui->m_pLabelMsg->setText(tr("正在分配..."));
    ui->m_pLabelMsg->show();
}

void CALLBACK QDevManageWidget::DistributeDevCallback(int result, void* user) {
    // The lambda is responsible for the taken request. With a live page it passes the request on
    // to the slot, which deletes it; with the page gone or a request of another type nobody else
    // would, so it is deleted here.
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CDistributeDevData*>(taken);
        auto* page = request ? qobject_cast<QDevManageWidget*>(request->m_pOwner.data()) : nullptr;
        if (!page) {
            delete taken;
            return;
        }
        emit page->DistributeDevResultSignal(result, request);
    });
}

void QDevManageWidget::DistributeDevResultSlot(int nResult, CDistributeDevData* request) {
    // The timer stops first, so an answered request can no longer be reported as timed out.
    request->m_pTimer->stop();
    request->m_nStartTick = ClientClock::Tick();
    SetDistributionBusy(false);
    QString text;
    // Codes with a known cause get their own sentence. The others show their number, so 42 reads
    // as the failure text followed by "errCode=42".
    switch (nResult) {
    case 0: text = tr("分配成功."); break;
    case 3: text = tr("分配失败,") + tr("用户不存在."); break;
    case 15: text = tr("分配失败,") + tr("该设备已有拥有者."); break;
    case 17: text = tr("分配失败,") + tr("设备ID不存在."); break;
    case 23: text = tr("分配失败,") + tr("本账号可用积分不足."); break;
    case 24: text = tr("分配失败,") + tr("到期时间不能小于当前系统时间."); break;
    default: text = QStringLiteral("%1,errCode=%2").arg(tr("分配失败")).arg(nResult); break;
    }
    if (OperationList())
        OperationList()->SetOptResult(request->m_optRow, 2, text, nResult == 0 ? 0 : 1);
    ShowMessage(ui->m_pLabelMsg, ui->m_pGif, m_pDistributeMovie,
                nResult == 0 ? Coloured(QStringLiteral("#000000"), text) : Red(text));
    // The request is deleted last, since its row id is read above. A direct delete works because
    // the request is an argument of the signal and not its sender.
    delete request;
}

// --- take-back ---------------------------------------------------------------------------------------

void QDevManageWidget::OnCancelDistributeDevSlot() {
    // Follows the course of OnDistributeDevSlot with its own label, movie, callback and lock. Only
    // the device id and the owner are filled in, and operation 0 takes the place of 1.
    OperationList();
    const QString devId = ui->m_pLeDevID_2->text();
    const QString owner = ui->m_pLeOwnerID_2->text();
    QString message;
    // Only one message is shown, and a missing device id comes before a missing owner.
    if (devId.isEmpty())
        message = tr("设备ID不能为空.");
    else if (owner.isEmpty())
        message = tr("设备拥有者不能为空.");
    if (!message.isEmpty()) {
        ShowMessage(ui->m_pLabelMsg_2, ui->m_pGif_2, m_pCancelMovie, Red(message));
        return;
    }
    COptLogData* row = QOptResultWidget::MakeSubmitted(devId, tr("解除分配设备:") + devId);
    const OptRecordId rowId = row->m_recordId;
    if (!OperationList() || !OperationList()->AddOptLog(row, nullptr)) {
        delete row;
        row = nullptr;
    }
    auto* request = new CDistributeDevData(row, this, this);
    request->m_optRow = rowId;
    _PREDISTRIBUTIONDEV& record = request->m_request;
    std::memset(&record, 0, sizeof record);
    record.account.accountType = 6;
    record::WriteText(record.account.accountId, devId);
    record::WriteText(record.account.ownerId, owner);
    request->m_nOperation = 0;
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    if (OSTREL_DistributionDev(&CancelDistributeDevCallback, &record, 0, UserValueOf(id)) != 1) {
        const QString text = tr("解除分配失败,无法连接服务器.");
        ShowMessage(ui->m_pLabelMsg_2, ui->m_pGif_2, m_pCancelMovie, Red(text));
        if (OperationList())
            OperationList()->SetOptResult(rowId, 2, text, 2);
        // Same order as for a refused distribution: first out of the table, then deleted. The
        // group box is not disabled until later, so it needs no release here.
        RemoveRequest(id);
        delete request;
        return;
    }
    WatchRequestTimeout(request, kDistributionTimeLimitMs, [this, rowId] {
        ui->groupBox->setEnabled(true);
        ShowMessage(ui->m_pLabelMsg_2, ui->m_pGif_2, m_pCancelMovie, Red(tr("解除分配超时...")));
        if (OperationList())
            OperationList()->SetOptResult(rowId, 2, QOptResultWidget::TimeoutText(), 2);
    });
    // Locked only after the platform has accepted the call. CancelDistributeDevResultSlot and the
    // timeout handler above are the two places that unlock it.
    ui->groupBox->setEnabled(false);
    StartWait(ui->m_pGif_2, m_pCancelMovie);
    ui->m_pLabelMsg_2->setText(tr("正在解除分配..."));
    ui->m_pLabelMsg_2->show();
}

void CALLBACK QDevManageWidget::CancelDistributeDevCallback(int result, void* user) {
    // Ownership works as in DistributeDevCallback: the slot deletes a delivered request, and this
    // lambda deletes one whose page is gone.
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CDistributeDevData*>(taken);
        auto* page = request ? qobject_cast<QDevManageWidget*>(request->m_pOwner.data()) : nullptr;
        if (!page) {
            delete taken;
            return;
        }
        emit page->CancelDistributeDevResultSignal(result, request);
    });
}

void QDevManageWidget::CancelDistributeDevResultSlot(int nResult, CDistributeDevData* request) {
    request->m_pTimer->stop();
    QString text;
    switch (nResult) {
    case 0: text = tr("解除分配成功."); break;
    case 3: text = tr("解除分配失败,") + tr("用户不存在."); break;
    case 17: text = tr("解除分配失败,") + tr("设备ID不存在."); break;
    case 18: text = tr("解除分配失败,") + tr("用户不是这个设备的拥有者."); break;
    case 25: text = tr("解除分配失败,") + tr("设备未分配."); break;
    default: text = QStringLiteral("%1,errCode=%2").arg(tr("解除分配失败")).arg(nResult); break;
    }
    const QString colour = nResult == 0 ? QStringLiteral("#000000") : QStringLiteral("#ff0000");
    ShowMessage(ui->m_pLabelMsg_2, ui->m_pGif_2, m_pCancelMovie, Coloured(colour, text));
    ui->groupBox->setEnabled(true);
    if (OperationList())
        OperationList()->SetOptResult(request->m_optRow, 2, text, nResult == 0 ? 0 : 2);
    delete request;
}

// --- binding: the three lists ------------------------------------------------------------------------

QDevTreeView* QDevManageWidget::ShownList(QDevTreeView* source, QDevTreeView* twin) const {
    // isHidden is used instead of isVisible because the latter is false for both trees while the
    // binding page is not the current one, and the choice would then be wrong.
    return source->isHidden() ? twin : source;
}

void QDevManageWidget::AddListItem(QDevTreeView* list, const _BIND_LIST_NODE& node, int areaType, int itemType,
                                   bool online) {
    // Each node carries its area's id, name and parent, so an area missing from the skeleton can
    // be created from the node itself. Later nodes of that area then find it by id.
    if (!list->FindItemById(static_cast<uint>(node.areaId))) {
        auto* area = new CtreeitemData;
        area->m_nNodeType = areaType;
        area->m_nID = node.areaId;
        area->m_strName = NodeText(node.areaName);
        area->m_nParentID = node.parentAreaId;
        if (!list->AddItemToParent(area, static_cast<uint>(node.parentAreaId)))
            delete area;
    }
    auto* row = new CtreeitemData;
    row->m_nNodeType = itemType;
    row->m_strID = NodeText(node.itemId);
    row->m_strName = NodeText(node.itemName);
    row->m_nParentID = node.areaId;
    row->m_bFlag = online;
    if (!list->AddTreeItem(row, true))
        delete row;
}

void QDevManageWidget::OnGetAvailableBindDevListSlot() {
    AdvanceGuidedTour();
    // The list is cleared before the call, so after a refusal it shows the areas without devices.
    ResetListWithAreas(ui->m_pRightTreeWidgetSrc, tr("设备列表[0]"));
    auto* request = new CGetAvailableBindDevListSendData(this, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    // The flag is 0 when the page's own button asks and 1 for a call from elsewhere, so this must
    // be read while the click is still being handled.
    const unsigned char flag = sender() == ui->m_pBtnGetAvailableBindDevList ? 0 : 1;
    if (OSTREL_GetAvailableBindDevList(&GetAvailableBindDevListCallback, 0, flag, UserValueOf(id)) != 1) {
        RemoveRequest(id);
        delete request;
        return;
    }
    for (QPushButton* button : {ui->m_pBtnBindDevs, ui->m_pBtnUpdateUserlist, ui->m_pBtnGetAvailableBindDevList})
        button->setEnabled(false);
    // The limit covers the whole list, from the call to the closing node, as arriving nodes do not
    // restart it. The first test ends the handler if the id no longer belongs to this request, and
    // only the pointer is compared, so a finished request is not touched.
    connect(request->m_pTimer, &QTimer::timeout, this, [this, request, id] {
        if (FindRequest(id, false) != request ||
            static_cast<uint32_t>(ClientClock::Tick() - request->m_nStartTick) <=
                static_cast<uint32_t>(CGetAvailableBindDevListSendData::kTimeLimitMs))
            return;
        RemoveRequest(id);
        for (QPushButton* button : {ui->m_pBtnBindDevs, ui->m_pBtnGetAvailableBindDevList, ui->m_pBtnUpdateUserlist})
            button->setEnabled(true);
        // This runs inside the timeout signal of the request's own timer, so the request must not
        // be destroyed until the signal has returned. A further tick before that stops at the
        // table lookup, as the id is already removed.
        request->deleteLater();
    });
    // The start time is set before the timer runs, so the first check after 100 ms compares
    // against a valid value.
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
}

void CALLBACK QDevManageWidget::GetAvailableBindDevListCallback(int result, _GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE* node,
                                                                void* user) {
    const uint32_t id = RequestIdOf(user);
    // A quick test on the platform's thread that saves copying nodes nobody waits for. The lookup
    // does not take the request out, because more nodes follow under the same id.
    if (!FindRequest(id, false))
        return;
    std::shared_ptr<_BIND_LIST_NODE> copy;
    if (node) {
        copy = std::make_shared<_BIND_LIST_NODE>();
        std::memcpy(copy.get(), static_cast<const _BIND_LIST_NODE*>(node), sizeof(_BIND_LIST_NODE));
    }
    PostToGuiThread([id, result, copy] {
        // Looked up again because the request may have timed out, or its page may have gone,
        // between posting and running.
        auto* request = qobject_cast<CGetAvailableBindDevListSendData*>(FindRequest(id, false));
        QDevManageWidget* page = request ? request->m_pOwner.data() : nullptr;
        if (page)
            emit page->GetAvailableBindDevListCallbackSignal(result, copy.get(), id);
    });
}

void QDevManageWidget::OnGetAvailableBindDevListCallbackSlot(int nResult, const _BIND_LIST_NODE* pNode,
                                                             quint32 nRequestId) {
    auto* request = qobject_cast<CGetAvailableBindDevListSendData*>(FindRequest(nRequestId, false));
    if (!request)
        return;
    // A node with result 0 is one device, and its online mark is set when its status word is not
    // zero. Anything else, a null node or an error code, ends the list and releases the buttons.
    if (nResult == 0 && pNode) {
        const QString devId = NodeText(pNode->itemId);
        AddListItem(ui->m_pRightTreeWidgetSrc, *pNode, TreeNodeArea, TreeNodeDevice,
                    deviceAdminHost().DeviceStatus().Word(devId) != 0);
        return;
    }
    ui->m_pBtnUpdateUserlist->setEnabled(true);
    ui->m_pBtnBindDevs->setEnabled(true);
    ui->m_pRightTreeWidgetSrc->expandAll();
    ui->m_pBtnGetAvailableBindDevList->setEnabled(true);
    // The signal carried the id and not the pointer, so nothing further up the call uses the
    // request after it is deleted here.
    RemoveRequest(nRequestId);
    delete request;
}

void QDevManageWidget::OnGetUserSampleInfoListSlot() {
    AdvanceGuidedTour();
    ResetListWithAreas(ui->m_pUserTreeWidgetSrc, tr("用户列表[0]"));
    const quint32 query = NewUserListQuery(this);
    if (OSTREL_GetUserSampleInfoList(&GetUserSampleInfoListCallback, 0, UserValueOf(query)) != 1) {
        // No node will come for a refused call, so the entry is dropped at once. The buttons are
        // still enabled at this point.
        UserListQueries().remove(query);
        return;
    }
    // From now on only nodes with this number join the list, and those of an earlier query are
    // ignored.
    m_nUserListQuery = query;
    ui->m_pBtnBindDevs->setEnabled(false);
    ui->m_pBtnUpdateUserlist->setEnabled(false);
    // The timer is created on first use and kept for later queries. It polls every 100 ms and the
    // limit is judged by the clock, so the timeout comes at most slightly late.
    if (!m_pUserListTimer) {
        m_pUserListTimer = new QTimer(this);
        connect(m_pUserListTimer, &QTimer::timeout, this, &QDevManageWidget::OnGetUserSampleInfoListTimerTimeoutSlot);
    }
    if (!m_pUserListTimer->isActive()) {
        m_nUserListStartTick = ClientClock::Tick();
        m_pUserListTimer->start(100);
    }
}

void CALLBACK QDevManageWidget::GetUserSampleInfoListCallback(int result, _GET_USER_SAMPLEINFOLIST_RESPONSE_NODE* node,
                                                              void* user) {
    DeliverUserListNode(result, node, user, &QDevManageWidget::GetUserSampleInfoListCallbackSignal);
}

void QDevManageWidget::GetUserSampleInfoListCallbackSlot(int nResult, const _BIND_LIST_NODE* pNode, quint32 nQuery) {
    Q_UNUSED(nResult)
    // Nodes of a list a newer query has replaced do not join it.
    if (nQuery != m_nUserListQuery)
        return;
    // The first node already stops the timer, so the limit covers the wait for an answer and not
    // the length of the list. The buttons stay disabled until the closing null node.
    if (m_pUserListTimer)
        m_pUserListTimer->stop();
    if (pNode) {
        AddListItem(ui->m_pUserTreeWidgetSrc, *pNode, TreeNodeUserList, TreeNodeUserListSub, false);
        return;
    }
    ui->m_pBtnUpdateUserlist->setEnabled(true);
    ui->m_pBtnBindDevs->setEnabled(true);
    ui->m_pUserTreeWidgetSrc->expandAll();
}

void QDevManageWidget::OnGetUserSampleInfoListTimerTimeoutSlot() {
    // The unsigned difference stays right when the tick counter wraps: a start of 0xFFFFFF00 and a
    // present value of 0x00000100 give 0x200, which is 512 ms. The query number is kept after the
    // timeout, so nodes that come late still join the list.
    if (static_cast<uint32_t>(ClientClock::Tick() - m_nUserListStartTick) <= static_cast<uint32_t>(kUserListTimeLimitMs))
        return;
    m_pUserListTimer->stop();
    ui->m_pBtnBindDevs->setEnabled(true);
    ui->m_pBtnUpdateUserlist->setEnabled(true);
}

void QDevManageWidget::GetBindedUserlistSlot(QString strDevID, QString strDevName) {
    // The search field's enabled state doubles as the busy flag of this query. It is cleared below
    // once the call is accepted and set again by the closing node or the time limit.
    if (!ui->m_pLeSearch_1->isEnabled())
        return;
    // Both strings are put in by one arg call, so a device name that contains "%2" is shown as it
    // is and not treated as a placeholder.
    ui->m_pLeftTreeWidgetSrc->ResetModel({QStringLiteral("%1:%2").arg(strDevName, tr("当前绑定用户数量[0]"))}, true, true);
    ui->m_pLeSearch_1->clear();
    const quint32 query = NewUserListQuery(this);
    // A named variable keeps the encoded id alive for the whole call, since constData points into
    // it.
    const QByteArray devId = strDevID.toUtf8();
    if (OSTREL_GetBindedUserListByDevID(&GetBindedUserListByDevIDCallback, devId.constData(), 0, UserValueOf(query)) != 1) {
        UserListQueries().remove(query);
        return;
    }
    m_nBindedUserQuery = query;
    // The unbind slots act on this stored device. It changes only when the call has been accepted,
    // so a refused query leaves the previous target in place.
    m_strQueryDevName = strDevName;
    m_strQueryDevID = strDevID;
    ui->m_pLeSearch_1->setEnabled(false);
    if (!m_pBindedUserTimer) {
        m_pBindedUserTimer = new QTimer(this);
        connect(m_pBindedUserTimer, &QTimer::timeout, this, &QDevManageWidget::OnGetBindedUserListByDevIDTimerTimeoutSlot);
    }
    if (!m_pBindedUserTimer->isActive()) {
        m_nBindedUserStartTick = ClientClock::Tick();
        m_pBindedUserTimer->start(100);
    }
}

void CALLBACK QDevManageWidget::GetBindedUserListByDevIDCallback(int result,
                                                                 _GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE* node,
                                                                 void* user) {
    DeliverUserListNode(result, node, user, &QDevManageWidget::GetBindedUserListByDevIDCallbackSignal);
}

void QDevManageWidget::GetBindedUserListByDevIDCallbackSlot(int nResult, const _BIND_LIST_NODE* pNode, quint32 nQuery) {
    Q_UNUSED(nResult)
    // Users of a device asked for before this one do not join its list.
    if (nQuery != m_nBindedUserQuery)
        return;
    // As with the user list, the first node ends the time limit, and the null node releases the
    // search field for the next query.
    if (m_pBindedUserTimer)
        m_pBindedUserTimer->stop();
    if (pNode) {
        AddListItem(ui->m_pLeftTreeWidgetSrc, *pNode, TreeNodeUserList, TreeNodeUserListSub, false);
        return;
    }
    ui->m_pLeSearch_1->setEnabled(true);
    ui->m_pLeftTreeWidgetSrc->expandAll();
}

void QDevManageWidget::OnGetBindedUserListByDevIDTimerTimeoutSlot() {
    if (static_cast<uint32_t>(ClientClock::Tick() - m_nBindedUserStartTick) <= static_cast<uint32_t>(kUserListTimeLimitMs))
        return;
    // On a timeout the header loses the device name and partial content is cleared, but the stored
    // device id remains.
    m_pBindedUserTimer->stop();
    ui->m_pLeSearch_1->setEnabled(true);
    ui->m_pLeftTreeWidgetSrc->ResetModel({tr("当前绑定用户数量[0]")}, true, true);
}

// --- binding: requests -------------------------------------------------------------------------------

bool QDevManageWidget::SendBinding(uint8_t operation, const QString& devId, const QStringList& userIds,
                                   const QStringList& userNames, const QString& operationText,
                                   const QString& subRowPrefix) {
    // The request's fields have fixed sizes: an id or a list that does not fit is refused, never cut.
    const QByteArray device = devId.toUtf8();
    // Each id is followed by a 0x1E byte, the last one included: "u1" and "u2" become 6 bytes,
    // sent with a user count of 2 and a list length of 6. An empty list gives 0 for both, which is
    // how OnUnBindDevSlot asks for all users.
    QByteArray list;
    for (const QString& user : userIds)
        list += user.toUtf8() + '\x1e';
    if (device.size() > kMaxBindDeviceIdBytes) {
        deviceAdminHost().Tell(tr("设备ID过长: %1").arg(devId));
        return false;
    }
    // The size is measured in encoded bytes. The user count goes into 16 bits, where 65536 users
    // would be sent as 0, so larger selections are turned away before the cast.
    if (list.size() > kMaxBindListBytes || userIds.size() > 0xFFFF) {
        deviceAdminHost().Tell(tr("选中的用户过多, 请分批操作."));
        return false;
    }
    _BIND_DEV_TO_USER_REQUEST request;
    // The id and the list are copied without a terminator, so the zero bytes that follow them come
    // from this line.
    std::memset(&request, 0, sizeof request);
    request.operation = operation;
    std::memcpy(request.devId, device.constData(), static_cast<size_t>(device.size()));
    request.userCount = static_cast<uint16_t>(userIds.size());
    request.listLength = static_cast<uint16_t>(list.size());
    std::memcpy(request.userList, list.constData(), static_cast<size_t>(list.size()));

    COptLogData* row = QOptResultWidget::MakeSubmitted(devId, operationText);
    const OptRecordId rowId = row->m_recordId;
    TreeItem* rowItem = nullptr;
    // Sub-rows need a parent in the list. If the main row was not accepted, rowItem stays null and
    // the loop below is skipped, while the request is still sent.
    if (!OperationList() || !(rowItem = OperationList()->AddOptLog(row, nullptr))) {
        delete row;
        row = nullptr;
    }
    for (int i = 0; rowItem && i < userIds.size(); ++i) {
        // Each user gets a sub-row keyed by user id, which is what the failure list in the reply
        // refers to. value(i) gives an empty name instead of reading past the end when there are
        // fewer names than ids.
        COptLogData* sub = QOptResultWidget::MakeSubmitted(userIds[i], subRowPrefix + userNames.value(i));
        sub->m_nNodeType = TreeNodeOptSubRecord;
        if (!OperationList()->AddOptLog(sub, rowItem))
            delete sub;
    }
    auto* pending = new CBindDevSendData(this, this);
    pending->m_optRow = rowId;
    // Kept for the answer: comparing it with the failed count tells a complete failure from a
    // partial one.
    pending->m_nSubRows = static_cast<int>(userIds.size());
    pending->m_nOperation = operation;
    pending->m_request = request;
    const uint32_t id = RegisterRequest(QVariant::fromValue(pending));
    pending->m_nRequestID = id;
    // A refusal settles the main row here and returns false. The buttons are disabled only after
    // this point, so they need no release.
    if (OSTREL_BindOrUnbindDev(&BindOrUnbindDevCallback, &request, UserValueOf(id)) != 1) {
        if (OperationList())
            OperationList()->SetOptResult(rowId, 2, tr("失败: 服务器链接异常. "), 2);
        RemoveRequest(id);
        delete pending;
        return false;
    }
    WatchRequestTimeout(pending, CBindDevSendData::kTimeLimitMs, [this, rowId] {
        ui->m_pBtnBindDevs->setEnabled(true);
        ui->m_pBtnUpdateUserlist->setEnabled(true);
        if (OperationList())
            OperationList()->SetOptResult(rowId, 2, QOptResultWidget::TimeoutText(), 2);
    });
    ui->m_pBtnBindDevs->setEnabled(false);
    ui->m_pBtnUpdateUserlist->setEnabled(false);
    return true;
}

void QDevManageWidget::OnBindDevsToUsersSlot() {
    OperationList();
    QString deviceIds;
    // Ticks are read from the visible trees, so with a search active only ticks among the hits
    // count. Nothing is sent unless at least one device and one user are ticked.
    const int devices =
        ShownList(ui->m_pRightTreeWidgetSrc, ui->m_pRightTreeWidget)->GetCheckedDataListForBind(deviceIds);
    QString userIds, userNames;
    ShownList(ui->m_pUserTreeWidgetSrc, ui->m_pUserTreeWidget)->GetCheckedDataList(userIds, userNames);
    const QStringList users = userIds.split(QChar(0x1E), Qt::SkipEmptyParts);
    const QStringList names = userNames.split(QChar(0x1E), Qt::SkipEmptyParts);
    if (devices == 0 || users.isEmpty())
        return;
    // One request goes out per device, each with the full user list: 3 devices and 2 users make 3
    // requests with 2 sub-rows each. The return value is not used, so a refused device does not
    // hold back the others.
    for (const QString& devId : deviceIds.split(QChar(0x1E), Qt::SkipEmptyParts))
        SendBinding(1, devId, users, names, tr("绑定设备:") + devId, tr("给用户:"));
}

void QDevManageWidget::OnUnBindDevSlot() {
    OperationList();
    QTreeViewModel* model = ui->m_pLeftTreeWidgetSrc->TreeModel();
    // Without rows there is nobody to unbind, so the question is not asked. The source tree is
    // tested even while its twin is shown, because this action concerns the whole list and not the
    // hits.
    if (!model || model->rowCount() == 0)
        return;
    if (!deviceAdminHost().Ask(tr("您确定要解除所有与该设备绑定的用户吗?")))
        return;
    // The empty user list stands for all bound users, and the log row therefore has no sub-rows.
    // The target is the device of the last accepted query.
    SendBinding(0, m_strQueryDevID, {}, {}, tr("设备:") + m_strQueryDevName + tr("  解绑所有已绑定的用户"), QString());
}

void QDevManageWidget::OnUnBindDevsToUsersSlot() {
    OperationList();
    QString userIds, userNames;
    // Only ticked users of the visible tree are unbound. An empty selection returns before the
    // question is asked.
    ShownList(ui->m_pLeftTreeWidgetSrc, ui->m_pLeftTreeWidget)->GetCheckedDataList(userIds, userNames);
    const QStringList users = userIds.split(QChar(0x1E), Qt::SkipEmptyParts);
    const QStringList names = userNames.split(QChar(0x1E), Qt::SkipEmptyParts);
    if (users.isEmpty())
        return;
    if (!deviceAdminHost().Ask(tr("您确定要解绑选中的用户吗?")))
        return;
    SendBinding(0, m_strQueryDevID, users, names, tr("设备:") + m_strQueryDevName, tr("解绑用户:"));
}

void CALLBACK QDevManageWidget::BindOrUnbindDevCallback(int result, _BIND_DEV_TO_USER_RESPONSE* reply, void* user) {
    // The reply is copied on the platform's thread because it is needed after this call has
    // returned. Writing a zero into the last byte ends the failure text even if the platform
    // filled the field completely.
    std::shared_ptr<_BIND_DEV_TO_USER_RESPONSE> copy;
    if (reply) {
        copy = std::make_shared<_BIND_DEV_TO_USER_RESPONSE>();
        std::memcpy(copy.get(), reply, sizeof *reply);
        copy->failures[sizeof copy->failures - 1] = '\0';
    }
    // The lambda holds the copy until the slot has returned. A request without a page is deleted
    // here, otherwise the slot deletes it.
    DeliverTakenRequest(RequestIdOf(user), [result, copy](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CBindDevSendData*>(taken);
        QDevManageWidget* page = request ? request->m_pOwner.data() : nullptr;
        if (!page) {
            delete taken;
            return;
        }
        emit page->BindOrUnbindDevCallbackSignal(result, copy.get(), request);
    });
}

void QDevManageWidget::BindOrUnbindDevCallbackSlot(int nResult, const _BIND_DEV_TO_USER_RESPONSE* pReply,
                                                   CBindDevSendData* request) {
    ui->m_pBtnUpdateUserlist->setEnabled(true);
    ui->m_pBtnBindDevs->setEnabled(true);
    // The answer has arrived, so the time limit must not overwrite the result that is set below.
    request->m_pTimer->stop();
    QOptResultWidget* list = OperationList();
    const OptRecordId row = request->m_optRow;
    if (nResult == 0) {
        // Result 0 means the request was carried out, not that each user succeeded. A missing
        // reply counts as no failures.
        const int failed = pReply ? pReply->failedCount : 0;
        if (failed == 0) {
            if (list)
                list->SetOptResult(row, 2, tr("成功."), 1);
        } else if (list) {
            // With 3 users a failed count of 3 reads as complete and 1 as partial. Unbinding all
            // users has 0 sub-rows, so a failure there reads as partial.
            list->SetOptSubResult(row, QString(), 2, failed == request->m_nSubRows ? tr("完全失败.") : tr("部分失败."), 2,
                                  true);
            // The text is a list of items ended by 0x1E, and inside an item 0x1F separates the
            // user id from the code. The length is bounded by the field size.
            const QString text = QString::fromUtf8(pReply->failures, static_cast<int>(qstrnlen(pReply->failures,
                                                                                                sizeof pReply->failures)));
            for (const QString& item : text.split(QChar(0x1E), Qt::SkipEmptyParts)) {
                const QStringList parts = item.split(QChar(0x1F), Qt::SkipEmptyParts);
                if (parts.isEmpty())
                    continue;
                // An item without a code is an unknown failure.
                const int code = parts.size() > 1 && !parts[1].isEmpty() ? parts[1].at(0).unicode() : -1;
                QString reason;
                switch (code) {
                case 3: reason = tr("失败:无此用户"); break;
                case 11: reason = tr("失败:该用户已经绑定,无需重复绑定."); break;
                case 12: reason = tr("失败:数据库执行异常."); break;
                case 15: reason = tr("失败:该用户已经是这个设备的拥有者, 不可绑定."); break;
                default: reason = tr("失败:未知异常."); break;
                }
                // Only the sub-row of this very user: "ab" must not land on "abc".
                list->SetOptSubResult(row, parts[0], 2, reason, 2, false, QDevTreeView::OptKeyMatch::Exact);
            }
            // Comes after the loop, when the users named in the reply already have their reason.
            list->SetOptSubResults(row, tr("成功"));
        }
        // Reloads the users of the device on display, which need not be the device just bound. If
        // such a query is already running, the call returns without doing anything.
        GetBindedUserlistSlot(m_strQueryDevID, m_strQueryDevName);
    } else if (list) {
        // A refused request changed nothing in the list on display, so only the log row is
        // updated. Code 19 has its own sentence and other codes show their number.
        const QString text = nResult == 19 ? tr("失败: 当前设备为无主状态(或并非由运营用户分配过的).")
                                           : tr("失败: errCode=") + QString::number(nResult);
        list->SetOptResult(row, 2, text, 2);
    }
    // The slot owns the request. It goes last, after the row id and the sub-row count have been
    // read from it.
    delete request;
}
