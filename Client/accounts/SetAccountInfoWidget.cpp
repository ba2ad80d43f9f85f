/*
 * Drives the account form, which either adds a new account or shows and changes an existing one.
 * An action checks the fields, fills a record, logs an operation row and passes a request to Send,
 * which registers it and calls the platform. The callback knows only the request's id and posts
 * the result to the GUI thread, where a slot updates the operation row, the note and the list row.
 * Finish then deletes the request and frees the controls; CheckTimeLimit leads there too when no
 * answer comes. The list row may vanish in between, so RowStillShown is asked before it is
 * touched.
 */
#include "SetAccountInfoWidget.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QEventLoop>
#include <QKeyEvent>
#include <QListView>
#include <QLocale>
#include <QHideEvent>
#include <QMetaMethod>
#include <QMovie>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTimer>

#include <array>
#include <cstring>
#include <memory>

#include "AccountHost.h"
#include "AccountReplies.h"
#include "CTreeItemAccountData.h"
#include "ClientClock.h"
#include "ClientPaths.h"
#include "FramelessWindow.h"
#include "JurisdictionFlags.h"
#include "MySortFilterProxyModel.h"
#include "Ostrel/Ostrel.h"
#include "QDevTreeView.h"
#include "QNoteMsgWidget.h"
#include "QOptResultWidget.h"
#include "QPermissionWidget.h"
#include "QPngLineEdit.h"
#include "QTreeViewModel.h"
#include "QUpdateUserSendBuffer.h"
#include "QUserMngWidget.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "TreeItem.h"
#include "TreeItemRole.h"
#include "Ui_SetAccountInfoWidget.h"

namespace {

QString Red(const QString& text) { return QStringLiteral("<font color='#ff0000' size='+1'>%1</font>").arg(text); }
QString Blue(const QString& text) { return QStringLiteral("<font color='#0000ff' size='+1'>%1</font>").arg(text); }

const char* const kEmailPattern = "^[a-zA-Z0-9._%+-]+@(?!.*\\.\\..*)[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,4}$";

template <size_t N>
QString FieldText(const char (&field)[N]) {
    // The array reference carries the field's size, so the bound passed on cannot disagree with
    // the record's layout.
    return record::FieldText(field, N);
}

// A number field: 0 for a text that is empty, not a number or beyond 32 bits.
int32_t NumberOf(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

double DoubleOf(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

// Counterpart of LocalTime. The record keeps whole seconds, so a time loses its milliseconds on
// the way through the two.
int64_t Seconds(const QDateTime& time) { return time.toMSecsSinceEpoch() / 1000; }
QDateTime LocalTime(int64_t seconds) { return QDateTime::fromMSecsSinceEpoch(seconds * 1000); }

// The list view's model that holds the rows, behind its proxy where it has one.
QTreeViewModel* SourceModelOf(QDevTreeView* view) {
    // Null comes back for a null view and for one with neither model, which RowStillShown reads as
    // a row that is no longer shown.
    if (!view)
        return nullptr;
    if (QTreeViewModel* model = view->TreeModel())
        return model;
    return view->SortFilterModel() ? qobject_cast<QTreeViewModel*>(view->SortFilterModel()->sourceModel()) : nullptr;
}

}  // namespace

// The area tree is created before anything fills it, and the type combo is filled and set before
// its signal is connected, so OnUserTypeChngSlot does not run while the form is being built.
SetAccountInfoWidget::SetAccountInfoWidget(bool addMode, QWidget* parent)
    : QWidget(parent), m_bAddMode(addMode), ui(new Ui_SetAccountInfoWidget) {
    AccountReplies::Prepare();
    ui->setupUi(this);
    connect(ui->m_pBtnClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &QWidget::hide);
    // m_record is the record being put together for sending; m_shownRecord is the account as last
    // loaded or changed, used when its list row has gone.
    std::memset(&m_record, 0, sizeof m_record);
    std::memset(&m_shownRecord, 0, sizeof m_shownRecord);

    // The window has neither a frame nor a background of its own: paintEvent draws the panel and
    // mousePressEvent lets the operator move it.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    ui->m_pCbxAccountType->hide();
    CreateAreaPopupTree();
    ui->m_pCbxAccountType->setEnabled(false);

    QSettings ini(ClientPaths::OptionIniPath(), QSettings::IniFormat);
    const QLocale locale = ini.value("LocalBase/language", "zh-CN.qm").toString() == QLatin1String("zh-CN.qm")
                               ? QLocale(QLocale::Chinese, QLocale::China)
                               : QLocale(QLocale::English);
    for (QDateTimeEdit* edit : {ui->m_pDataTimeCreate, ui->m_pDataTimeExpired}) {
        edit->setLocale(locale);
        if (edit->calendarWidget())
            edit->calendarWidget()->setLocale(locale);
    }

    FillAccountTypes();
    SelectListAccountType();

    // An existing account's ID identifies it to the platform and to RowStillShown, so it cannot be
    // edited. The add mode below opens the field again.
    ui->m_pLeAccountID->setReadOnly(true);
    if (m_bAddMode) {
        ui->pushButton->hide();
        ui->m_pBtnModify->setText(tr("添加"));
        ui->m_pLabelTitle->setText(tr("添加新用户"));
        setWindowTitle(tr("添加新用户"));
        ui->m_pLeAccountType->hide();
        ui->m_pLeAccountID->setReadOnly(false);
        // These fields describe a device or its owner, and the add branch of OnModifySlot reads
        // none of them.
        for (QWidget* device : {static_cast<QWidget*>(ui->m_pLabelOwner), static_cast<QWidget*>(ui->m_pLabelSeviceType),
                                static_cast<QWidget*>(ui->m_pLeOwner), static_cast<QWidget*>(ui->m_pLeSeviceType),
                                static_cast<QWidget*>(ui->m_pLabelDevLocation), static_cast<QWidget*>(ui->m_pLeDevLocation),
                                static_cast<QWidget*>(ui->m_pLabelLatitude), static_cast<QWidget*>(ui->m_pLeLatitude),
                                static_cast<QWidget*>(ui->m_pLabelLongitude), static_cast<QWidget*>(ui->m_pLeLongitude),
                                static_cast<QWidget*>(ui->m_pLabelIsOpen), static_cast<QWidget*>(ui->m_pCbxIsPublic),
                                static_cast<QWidget*>(ui->m_pLabelOpenTime), static_cast<QWidget*>(ui->m_pBtnSetOpenTimes)})
            device->hide();
        // An add form fills its tree once, here; for an existing account ShowAccountInfo does it
        // each time.
        FillAreaTree();
        const QDateTime now = QDateTime::currentDateTime();
        ui->m_pDataTimeCreate->setDateTime(now);
        ui->m_pDataTimeExpired->setDateTime(now.addYears(1));
    }

    connect(ui->m_pBtnModify, &QPushButton::clicked, this, &SetAccountInfoWidget::OnModifySlot);
    connect(ui->m_pCbxAccountType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SetAccountInfoWidget::OnUserTypeChngSlot);
    connect(ui->m_pLeAccountID, &QLineEdit::editingFinished, this, &SetAccountInfoWidget::OnEditFinishedSlot);
    connect(ui->m_pBtnUnbindWC, &QPushButton::clicked, this, &SetAccountInfoWidget::OnUnbindWcSlot);
    connect(ui->m_pBtnPermission, &QPushButton::clicked, this, &SetAccountInfoWidget::OnPermissionSlot);
    connect(ui->pushButton, &QPushButton::clicked, this, &SetAccountInfoWidget::OnChnUserTypeSlot);
    connect(ui->m_pLeArea, &QLineEdit::textChanged, this, &SetAccountInfoWidget::OnSearchTextChangedSlot);
    // Results are emitted on the GUI thread (AccountReplies), so they reach the slots directly.
    connect(this, &SetAccountInfoWidget::ModifyAccountInfoSignal, this, &SetAccountInfoWidget::ModifyAccountInfoSlot);
    connect(this, &SetAccountInfoWidget::AddNewAccountCallbackSignal, this,
            &SetAccountInfoWidget::AddNewAccountCallbackSlot);
    connect(this, &SetAccountInfoWidget::WeChatUnbindSignal, this, &SetAccountInfoWidget::WeChatUnbindSlot);
    connect(this, &SetAccountInfoWidget::ChangeUserTypeCallbackSignal, this,
            &SetAccountInfoWidget::ChangeUserTypeCallbackSlot);

    m_pMovie = new QMovie(":/Resources/wait.gif", QByteArray(), this);
    ui->m_pGif->setMovie(m_pMovie);
    ui->m_pGif->hide();
    ui->m_pLabelNoteMsg->hide();

    m_pAreaButton = new QPngLineEdit(QString(), ui->m_pLeArea, ":/Resources/searchbtn.png");
    connect(m_pAreaButton, &QPngLineEdit::BtnClickedSignal, this, &SetAccountInfoWidget::OnStopSearchSlot);
    // The area comes from the pop-up, not from typing: what is sent is m_nSelectedAreaId, which is
    // set from the clicked row, and text alone would not change it.
    ui->m_pLeArea->setReadOnly(true);

    // Letters and digits; retail users also log in with a mail address or a phone-like name.
    const int userType = accountHost().CurrentUserType();
    const bool retailIds = (userType == 1 || userType == 3) && UserMngWidgetInstance &&
                           UserMngWidgetInstance->CheckedUserType() == 9;
    // The validator matches the whole text by itself, so a pattern without a leading ^ still lets
    // no other character in.
    const QRegularExpression idPattern(retailIds ? "[a-zA-Z0-9@.]+$" : "[a-zA-Z0-9]+$");
    for (QLineEdit* edit : {ui->m_pLeAccountID, ui->m_pLePwd, ui->m_pLePwdSure})
        edit->setValidator(new QRegularExpressionValidator(idPattern, edit));
    const QRegularExpression digits("[0-9]+$");
    for (QLineEdit* edit : {ui->m_pLeClubScore, ui->m_pLeSmsCnt, ui->m_pLeLinkPersion1Tel, ui->m_pLeLinkPersion2Tel,
                            ui->m_pLeLinkPersion1Phone, ui->m_pLeLinkPersion2Phone})
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
    ui->m_pLeEmail->setValidator(new QRegularExpressionValidator(QRegularExpression(kEmailPattern), ui->m_pLeEmail));
    ui->m_pLeLongitude->setValidator(new QRegularExpressionValidator(
        QRegularExpression("^-?(180|1?[0-7]?\\d(\\.\\d{1,6})?)$"), ui->m_pLeLongitude));
    // Accepts 0 to 89.9999 with up to four decimals, or 90 without any, each with an optional
    // minus sign.
    ui->m_pLeLatitude->setValidator(
        new QRegularExpressionValidator(QRegularExpression("^-?(90|[1-8]?\\d(\\.\\d{1,4})?)$"), ui->m_pLeLatitude));
    ui->m_pLeAccountID->setMaxLength(16);
    ui->m_pLeAccountID->setInputMethodHints(Qt::ImhLatinOnly);
    ui->m_pLeNickName->setMaxLength(32);
    ui->m_pLePwd->setMaxLength(16);
    ui->m_pLePwd->setEchoMode(QLineEdit::Password);
    ui->m_pLePwdSure->setEchoMode(QLineEdit::Password);
    ui->m_pLeClubScore->setMaxLength(16);
    ui->m_pLeSmsCnt->setMaxLength(16);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->m_pLeLinkPersion1), static_cast<QLineEdit*>(ui->m_pLeLinkPersion2)})
        edit->setMaxLength(16);
    for (QLineEdit* edit : {ui->m_pLeLinkPersion1Tel, ui->m_pLeLinkPersion2Tel, ui->m_pLeLinkPersion1Phone,
                            ui->m_pLeLinkPersion2Phone})
        edit->setMaxLength(15);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->m_pLeLinkPersion1Addr),
                            static_cast<QLineEdit*>(ui->m_pLeLinkPersion2Addr),
                            static_cast<QLineEdit*>(ui->m_pLeDevLocation), static_cast<QLineEdit*>(ui->m_pLeRemarks)})
        edit->setMaxLength(128);
    ui->m_pLeEmail->setMaxLength(64);
    ui->m_pLeSeviceType->setMaxLength(32);
    ui->m_pLeOwner->setMaxLength(32);
    ui->m_pLeOwner->setReadOnly(true);
    ui->m_pLeLatitude->setMaxLength(10);
    ui->m_pLeLongitude->setMaxLength(10);
    ui->m_pCbxAccountType->setView(new QListView(ui->m_pCbxAccountType));
    // Both buttons stay hidden until ShowAccountInfo finds a bound WeChat account, or an operator
    // who may view rights.
    ui->m_pBtnUnbindWC->hide();
    ui->m_pBtnPermission->hide();
}

// The pending ids belong to this form alone. An id whose request has already been taken from the
// table gives null, which delete ignores.
SetAccountInfoWidget::~SetAccountInfoWidget() {
    // Requests still waiting go with the form; their answers then find nothing.
    for (uint32_t id : qAsConst(m_pendingIds))
        delete FindRequest(id, true);
    delete ui;
}

bool SetAccountInfoWidget::IsAdministrator() const {
    const int type = accountHost().CurrentUserType();
    return type == 1 || type == 3;
}

// SelectListAccountType finds a combo entry by this text, so two codes must not share one. An
// unknown code gives an empty text.
QString SetAccountInfoWidget::AccountTypeText(int type) {
    switch (type) {
    case 1: return tr("超级管理员");
    case 3: return tr("运营用户");
    case 4: return tr("接警用户");
    case 5: return tr("终端用户");
    case 6: return tr("设备");
    case 7: return tr("测试用户");
    case 8: return tr("维护用户");
    case 9: return tr("散户");
    default: return QString();
    }
}

// The order of the codes is the order in the combo, and the first is the fallback when the list's
// type is not offered. Operator type 1 may also choose 1 and 7, type 3 may choose 9, and the
// others are left with 3, 4, 8 and 5.
void SetAccountInfoWidget::FillAccountTypes() {
    ui->m_pCbxAccountType->show();
    QList<int> codes;
    switch (accountHost().CurrentUserType()) {
    case 1: codes = {1, 7, 9, 3, 4, 8, 5}; break;
    case 3: codes = {9, 3, 4, 8, 5}; break;
    default: codes = {3, 4, 8, 5}; break;
    }
    // Clearing the combo and adding the first entry both change its current index; the blocker
    // keeps those steps from reaching OnUserTypeChngSlot.
    const QSignalBlocker blocker(ui->m_pCbxAccountType);
    ui->m_pCbxAccountType->clear();
    for (int code : codes)
        ui->m_pCbxAccountType->addItem(AccountTypeText(code), code);
}

void SetAccountInfoWidget::SelectListAccountType() {
    // The combo stays disabled: a new account takes the list's checked type when it is offered,
    // else the first type offered.
    const int checked = UserMngWidgetInstance ? UserMngWidgetInstance->CheckedUserType() : -1;
    // For example, an operator of type 4 with list type 9 checked gets no hit, as 9 is not
    // offered, and the combo stays where it is. With type 5 checked the entry is found and
    // selected.
    const int at = ui->m_pCbxAccountType->findText(AccountTypeText(checked));
    if (checked > 0 && at >= 0)
        ui->m_pCbxAccountType->setCurrentIndex(at);
    // This only hides the score and SMS fields. Showing them again is left to OnUserTypeChngSlot
    // in add mode and to ShowAccountInfo for an existing account.
    if (ui->m_pCbxAccountType->currentData().toInt() != 3) {
        ui->m_pLabelClubScore->hide();
        ui->m_pLeClubScore->hide();
        ui->m_pLabelSmsCnt->hide();
        ui->m_pLeSmsCnt->hide();
    }
}

// Applies to add forms only: for an existing account the type in its record decides which fields
// show. An index of -1 has no item data, reads as type 0 and hides the fields.
void SetAccountInfoWidget::OnUserTypeChngSlot(int index) {
    if (!m_bAddMode)
        return;
    const bool operations = ui->m_pCbxAccountType->itemData(index).toInt() == 3;
    for (QWidget* w : {static_cast<QWidget*>(ui->m_pLabelClubScore), static_cast<QWidget*>(ui->m_pLeClubScore),
                       static_cast<QWidget*>(ui->m_pLabelSmsCnt), static_cast<QWidget*>(ui->m_pLeSmsCnt)})
        w->setVisible(operations);
}

// An id the host does not know is still shown with its number, for instance 未知区域(12), so the
// operator can tell which area is meant.
QString SetAccountInfoWidget::AreaText(int areaId) const {
    QString name;
    if (accountHost().AreaName(areaId, &name))
        return name;
    return QStringLiteral("%1(%2)").arg(tr("未知区域")).arg(areaId);
}

// Loads the form from a row and sets the visibility of its controls afresh, since the same form
// shows accounts of different types in turn. Two things decide what appears: the type of the
// account and the type of the logged-in operator.
void SetAccountInfoWidget::ShowAccountInfo(CTreeItemAccountData* pData, const QModelIndex&, TreeItem* pItem) {
    if (!pData)
        return;
    // Copied first, so the form keeps its own record when a new search frees the row.
    std::memcpy(&m_shownRecord, pData->Record(), sizeof m_shownRecord);
    const _ADDNEWACCOUNTINFO& r = m_shownRecord;
    const int userType = accountHost().CurrentUserType();
    const bool administrator = IsAdministrator();
    const QString ownName = accountHost().CurrentAccountName();
    const QString id = FieldText(r.accountId);

    ui->m_pBtnModify->show();
    ui->pushButton_2->show();
    const QString title = pData->m_strName + (r.accountType == 6 || pData->m_nNodeType == TreeNodePreDistribution
                                                  ? tr(" 的设备资料")
                                                  : tr(" 的用户资料"));
    SelectListAccountType();
    const bool retailList = UserMngWidgetInstance && UserMngWidgetInstance->CheckedUserType() == 9;
    ui->pushButton->setVisible(retailList);
    ui->m_pLabelTitle->setText(title);
    setWindowTitle(title);
    // From here on the row may be freed while the form is open. OnModifySlot and the result slots
    // compare these addresses with the model through RowStillShown before reading the payload.
    m_pRowPayload = pData;
    m_pRowItem = pItem;

    QWidget* const scoreWidgets[] = {ui->m_pLabelClubScore, ui->m_pLeClubScore, ui->m_pLabelSmsCnt, ui->m_pLeSmsCnt};
    if (r.accountType == 3) {
        ui->m_pLeClubScore->setText(QString::number(r.score));
        ui->m_pLeSmsCnt->setText(QString::number(r.smsCount));
        for (QWidget* w : scoreWidgets)
            w->show();
        // An operator of type 3 can read the score and SMS count of their own account but not
        // change them.
        const bool ownOperations = userType == 3 && id == ownName;
        ui->m_pLeClubScore->setReadOnly(ownOperations);
        ui->m_pLeSmsCnt->setReadOnly(ownOperations);
    } else {
        for (QWidget* w : scoreWidgets)
            w->hide();
        // The type-change button was shown because the retail list is checked; in this branch only
        // an account of type 9 keeps it.
        if (r.accountType != 9)
            ui->pushButton->hide();
    }

    QWidget* const deviceWidgets[] = {ui->m_pLabelSeviceType, ui->m_pLeSeviceType, ui->m_pLabelDevLocation,
                                      ui->m_pLeDevLocation,   ui->m_pLabelLatitude, ui->m_pLeLatitude,
                                      ui->m_pLabelLongitude,  ui->m_pLeLongitude,   ui->m_pLabelIsOpen,
                                      ui->m_pCbxIsPublic,     ui->m_pLabelOpenTime, ui->m_pBtnSetOpenTimes};
    if (r.accountType == 6) {
        ui->m_pLeOwner->setText(QStringLiteral("%1(%2)").arg(FieldText(r.ownerName), FieldText(r.ownerId)));
        ui->m_pLeSeviceType->setText(QString::number(r.serviceType));
        ui->m_pLeDevLocation->setText(FieldText(r.location));
        ui->m_pLeLatitude->setText(QString::number(r.latitude, 'g'));
        ui->m_pLeLongitude->setText(QString::number(r.longitude, 'g'));
        ui->m_pLabelOwner->hide();
        ui->m_pLeOwner->hide();
        for (QWidget* w : deviceWidgets)
            w->show();
        ui->m_pBtnUnbindWC->hide();
    } else {
        ui->m_pLabelOwner->hide();
        ui->m_pLeOwner->hide();
        for (QWidget* w : deviceWidgets)
            w->hide();
        ui->m_pBtnUnbindWC->setVisible(r.weChatBound == 1);
    }

    ui->m_pLeAccountID->setText(id);
    ui->m_pLePwd->setText(FieldText(r.password));
    ui->m_pLePwdSure->setText(FieldText(r.password));
    ui->m_pLeNickName->setText(FieldText(r.alias));
    ui->m_pCbxAccountType->setVisible(administrator);
    ui->m_pLeAccountType->setVisible(!administrator);
    ui->m_pLeAccountType->setText(AccountTypeText(r.accountType));

    if (administrator) {
        // Starts from the record's own area, so saving without choosing another one sends it back
        // unchanged.
        m_nSelectedAreaId = r.areaId;
        // Setting the text would otherwise call OnSearchTextChangedSlot, which opens the pop-up
        // for a text that is not empty.
        const QSignalBlocker blocker(ui->m_pLeArea);
        ui->m_pLeArea->setText(AreaText(r.areaId));
        ui->m_pLabelArea->show();
        ui->m_pLeArea->show();
    } else {
        ui->m_pLabelArea->hide();
        ui->m_pLeArea->hide();
    }
    const QString rights = accountHost().OwnRights();
    ui->m_pBtnPermission->setVisible(!rights.isEmpty() && HasJurisdiction(rights, RightViewRights));

    ui->m_pDataTimeCreate->setDateTime(LocalTime(r.createTime));
    ui->m_pDataTimeExpired->setDateTime(LocalTime(r.expireTime));
    ui->m_pLeEmail->setText(FieldText(r.email));
    ui->m_pLeRemarks->setText(FieldText(r.remarks));
    ui->m_pLeLinkPersion1->setText(FieldText(r.contact1.name));
    ui->m_pLeLinkPersion2->setText(FieldText(r.contact2.name));
    ui->m_pLeLinkPersion1Addr->setText(FieldText(r.contact1.address));
    ui->m_pLeLinkPersion2Addr->setText(FieldText(r.contact2.address));
    ui->m_pLeLinkPersion1Tel->setText(record::WithoutSign(FieldText(r.contact1.phone)));
    ui->m_pLeLinkPersion2Tel->setText(record::WithoutSign(FieldText(r.contact2.phone)));
    ui->m_pLeLinkPersion1Phone->setText(record::WithoutSign(FieldText(r.contact1.mobile)));
    ui->m_pLeLinkPersion2Phone->setText(record::WithoutSign(FieldText(r.contact2.mobile)));
    const QString owner = FieldText(r.ownerId);
    ui->m_pCbxIsPublic->setChecked(!owner.isEmpty() && owner != ownName);
    // Only administrators change an area, and not for accounts of type 1, 7 or 9.
    ui->m_pLeArea->setEnabled(administrator && r.accountType != 1 && r.accountType != 7 && r.accountType != 9);

    // The date field is hidden but still holds the record's expiry set above, so FillCommonFields
    // sends that time back when the form is saved.
    if (userType == 5 || userType == 9 || r.accountType == 9) {
        ui->m_pLabelEndTime->hide();
        ui->m_pDataTimeExpired->hide();
    } else {
        ui->m_pLabelEndTime->show();
        ui->m_pDataTimeExpired->show();
        // Nobody extends their own account.
        ui->m_pDataTimeExpired->setEnabled(id != ownName);
    }
    ui->m_pLabelNoteMsg->hide();
    ui->m_pGif->hide();
    m_pMovie->stop();
    m_pAreaPopup->hide();

    // Refilling resets the tree and its current row, so the area is looked up afterwards. An area
    // that is not in the tree leaves no row current, while m_nSelectedAreaId still holds its id.
    FillAreaTree();
    const QModelIndex area = FindAreaIndex(r.areaId);
    if (area.isValid())
        m_pAreaPopup->setCurrentIndex(area);
    m_pAreaButton->SetPngImage(":/Resources/searchbtn.png");
}

// --- the area pop-up ---------------------------------------------------------------------------------

void SetAccountInfoWidget::CreateAreaPopupTree() {
    m_pAreaPopup = new QDevTreeView(this);
    m_pAreaPopup->setObjectName("m_pAreaPopupTree");
    m_pAreaPopup->setProperty("setUseforPopAreaWidget", true);
    m_pAreaPopup->setHeaderHidden(true);
    m_pAreaPopup->hide();
    m_pAreaPopup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pAreaPopup->InitModel(false);
    connect(m_pAreaPopup, &QTreeView::doubleClicked, this, &SetAccountInfoWidget::OnAreaQTreeViewItemDataDoubleClicked);
    connect(m_pAreaPopup, &QTreeView::clicked, this, &SetAccountInfoWidget::OnAreaQTreeViewItemDataClicked);
}

// Builds the tree from the host's areas, leaving out those without a name. Operators other than
// type 1 do not see their own area among the choices.
void SetAccountInfoWidget::FillAreaTree() {
    m_pAreaPopup->ResetModel({tr("所有区域")}, true, true);
    const int userType = accountHost().CurrentUserType();
    const int ownArea = accountHost().OwnAreaId();
    for (const CtreeitemData* area : accountHost().AreaRows()) {
        if (!area || area->m_strName.isEmpty())
            continue;
        if (userType != 1 && area->m_nID == ownArea)
            continue;
        // The tree gets a copy of each area; the originals stay with the host and can serve the
        // next refill.
        m_pAreaPopup->AddItemToParent(new CtreeitemData(*area), static_cast<uint>(area->m_nParentID));
    }
    m_pAreaPopup->expandAll();
}

QModelIndex SetAccountInfoWidget::FindAreaIndex(int areaId) const {
    QAbstractItemModel* model = m_pAreaPopup->model();
    // An empty model has no first row to start the search from, so it is answered with an invalid
    // index straight away.
    if (!model || model->rowCount() == 0)
        return QModelIndex();
    const QModelIndexList hits = model->match(model->index(0, 0), RoleNumericId, areaId, 1, TreeMatchFlags);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

void SetAccountInfoWidget::PlaceAreaPopup() {
    // The pop-up is a child of the form, so the corner is needed in form coordinates. A field at
    // 100, 200 that is 30 high puts it at 100, 230, as wide as the field; raise() then lifts it
    // over the controls below.
    const QPoint corner = ui->m_pLeArea->mapTo(this, QPoint(0, ui->m_pLeArea->height()));
    m_pAreaPopup->setGeometry(corner.x(), corner.y(), ui->m_pLeArea->width(), 311);
    m_pAreaPopup->raise();
    m_pAreaPopup->show();
}

// One button both opens and closes the pop-up, and its picture shows what the next click will do.
void SetAccountInfoWidget::OnStopSearchSlot() {
    if (m_pAreaPopup->isHidden()) {
        PlaceAreaPopup();
        m_pAreaButton->SetPngImage(":/Resources/searchcancel.png");
    } else {
        m_pAreaPopup->hide();
        m_pAreaButton->SetPngImage(":/Resources/searchbtn.png");
    }
}

// Runs for text set by code as well as by the operator, which is why ShowAccountInfo blocks the
// signal and why a click in the tree has to close the pop-up afterwards.
void SetAccountInfoWidget::OnSearchTextChangedSlot(const QString& strText) {
    if (!strText.isEmpty()) {
        PlaceAreaPopup();
        m_pAreaButton->SetPngImage(":/Resources/searchcancel.png");
    } else {
        m_pAreaPopup->hide();
        m_pAreaButton->SetPngImage(":/Resources/searchbtn.png");
    }
}

void SetAccountInfoWidget::OnAreaQTreeViewItemDataClicked(const QModelIndex& index) {
    // A changed text calls OnSearchTextChangedSlot at once, which shows the pop-up and the cancel
    // picture. The last two lines of this slot undo that, so they must stay after setText.
    ui->m_pLeArea->setText(index.data(Qt::DisplayRole).toString());
    if (index.model()) {
        // A row without a payload leaves the previously selected area in force.
        if (const CtreeitemData* area = PayloadOf(index.data(RolePayload)))
            m_nSelectedAreaId = area->m_nID;
    }
    m_pAreaButton->SetPngImage(":/Resources/searchbtn.png");
    m_pAreaPopup->hide();
}

void SetAccountInfoWidget::OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index) {
    OnAreaQTreeViewItemDataClicked(index);
}

void SetAccountInfoWidget::OnEditFinishedSlot() {
    if (!ui->m_pLeAccountID->text().isEmpty())
        ui->m_pLeNickName->setText(QStringLiteral("quellin%1").arg(ui->m_pLeAccountID->text()));
}

// --- checking and sending ----------------------------------------------------------------------------

bool SetAccountInfoWidget::CheckInputs() {
    QString message;
    QWidget* focus = nullptr;
    // Only notes the problem; the message is shown at the end. A later call replaces an earlier
    // one, which is how the address check after the chain gets its way.
    auto fail = [&](const QString& text, QWidget* widget) {
        message = text;
        focus = widget;
    };
    if (ui->m_pLeAccountID->text().isEmpty()) {
        fail(tr("用户ID不能为空."), ui->m_pLeAccountID);
    } else if (ui->m_pLePwd->text().isEmpty()) {
        fail(tr("密码不能为空."), ui->m_pLePwd);
    } else if (ui->m_pLePwdSure->text().isEmpty()) {
        fail(tr("确认密码不能为空."), ui->m_pLePwdSure);
    } else if (ui->m_pLePwd->text() != ui->m_pLePwdSure->text()) {
        fail(tr("两次输入的密码不相同."), ui->m_pLePwdSure);
    } else if (ui->m_pLeNickName->text().isEmpty()) {
        ui->m_pLeNickName->setText(ui->m_pLeAccountID->text());
    } else if (ui->m_pLeArea->text().isEmpty()) {
        if (IsAdministrator())
            fail(tr("用户区域不能为空."), ui->m_pLeArea);
    } else if (ui->m_pLeEmail->text().isEmpty()) {
        fail(tr("电子邮箱不能为空."), ui->m_pLeEmail);
    } else if (ui->m_pLeLinkPersion1->text().isEmpty()) {
        fail(tr("联系人1姓名不能为空."), ui->m_pLeLinkPersion1);
    } else if (ui->m_pLeLinkPersion1Tel->text().isEmpty()) {
        fail(tr("联系人1电话号码不能为空."), ui->m_pLeLinkPersion1Tel);
    } else if (ui->m_pLeLinkPersion1Phone->text().isEmpty()) {
        fail(tr("联系人1手机号码不能为空."), ui->m_pLeLinkPersion1Phone);
    } else if (ui->m_pLeLinkPersion1Addr->text().isEmpty()) {
        fail(tr("联系人1地址不能为空."), ui->m_pLeLinkPersion1Addr);
    }
    // A malformed address is reported whatever the chain found.
    if (!ui->m_pLeEmail->text().isEmpty() &&
        !QRegularExpression(kEmailPattern).match(ui->m_pLeEmail->text()).hasMatch())
        fail(tr("电子邮箱格式不正确."), ui->m_pLeEmail);
    if (message.isEmpty())
        return true;
    // The focus widget is set whenever there is a message, because fail stores the two together.
    focus->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(focus))
        edit->selectAll();
    ShowRed(message);
    m_pMovie->stop();
    ui->m_pGif->hide();
    return false;
}

// Writes what both modes share. Account ID, type, password, area, score and SMS count are left to
// OnModifySlot, as they depend on the mode, the account type or the operator. For an existing
// account the fields nobody writes keep the values of the copied record.
void SetAccountInfoWidget::FillCommonFields(_ADDNEWACCOUNTINFO& r) const {
    record::WriteText(r.alias, ui->m_pLeNickName->text());
    r.expireTime = Seconds(ui->m_pDataTimeExpired->dateTime());
    record::WriteText(r.email, ui->m_pLeEmail->text());
    record::WriteText(r.remarks, ui->m_pLeRemarks->text());
    record::WriteText(r.contact1.name, ui->m_pLeLinkPersion1->text());
    record::WriteText(r.contact1.phone, ui->m_pLeLinkPersion1Tel->text());
    record::WriteText(r.contact1.mobile, ui->m_pLeLinkPersion1Phone->text());
    record::WriteText(r.contact1.address, ui->m_pLeLinkPersion1Addr->text());
    record::WriteText(r.contact2.name, ui->m_pLeLinkPersion2->text());
    record::WriteText(r.contact2.phone, ui->m_pLeLinkPersion2Tel->text());
    record::WriteText(r.contact2.mobile, ui->m_pLeLinkPersion2Phone->text());
    record::WriteText(r.contact2.address, ui->m_pLeLinkPersion2Addr->text());
}

OptRecordId SetAccountInfoWidget::AddOperationRow(const QString& operation) const {
    COptLogData* row = QOptResultWidget::MakeSubmitted(ui->m_pLeAccountID->text(), operation);
    // Read before the row is handed over, since the row may be deleted just below. The id is
    // returned even when no list took the row.
    const OptRecordId id = row->m_recordId;
    QOptResultWidget* list = accountHost().OptResultWidget();
    if (!list || !list->AddOptLog(row, nullptr))
        delete row;
    return id;
}

// OnModifySlot switches this on before it sends. Send switches it off when the platform refuses
// the call, and Finish when the request has ended, so the controls come back on each of these ways
// out.
void SetAccountInfoWidget::SetBusy(bool busy) {
    ui->groupBox_base_1->setEnabled(!busy);
    ui->groupBox_2_11->setEnabled(!busy);
    ui->m_pBtnModify->setEnabled(!busy);
}

void SetAccountInfoWidget::ShowNote(const QString& richText) {
    ui->m_pLabelNoteMsg->setText(richText);
    ui->m_pLabelNoteMsg->show();
}

void SetAccountInfoWidget::ShowRed(const QString& text) { ShowNote(Red(text)); }

void SetAccountInfoWidget::ShowWaiting(const QString& text) {
    ShowNote(text);
    ui->m_pGif->show();
    m_pMovie->start();
}

void SetAccountInfoWidget::StopWaiting() {
    ui->m_pGif->hide();
    m_pMovie->stop();
}

// Takes over the request: it is deleted here on a refusal, otherwise by Finish or the form's
// destructor. The call runs before Send returns, so the functor may refer to members of the form.
bool SetAccountInfoWidget::Send(QUpdateUserSendBuffer* request, const std::function<int(void*)>& call,
                                const QString& waitText, const QString& failureText) {
    // Registered before the call, because the answer comes on another thread and may look up the
    // id before the call has returned.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    // A refused call produces no result slot, so everything is undone here: the controls, the
    // table entry, the operation row and the request itself.
    if (call(AccountReplies::UserValue(id)) != 1) {
        SetBusy(false);
        RemoveRequest(id);
        if (QOptResultWidget* list = accountHost().OptResultWidget())
            list->SetOptResult(request->m_optRow, 2, failureText, 2);
        delete request;
        StopWaiting();
        ShowRed(failureText);
        return false;
    }
    // Recorded only once the platform has accepted the call. Answers are handled on the GUI
    // thread, so none can be processed before this line has run.
    m_pendingIds.insert(id);
    connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { CheckTimeLimit(id); });
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
    ShowWaiting(waitText);
    return true;
}

void SetAccountInfoWidget::CheckTimeLimit(uint32_t requestId) {
    auto* request = qobject_cast<QUpdateUserSendBuffer*>(FindRequest(requestId, false));
    // The timer calls this every 100 ms. A request that was answered meanwhile is no longer found,
    // and the unsigned 32-bit difference stays right when the tick count wraps.
    if (!request || static_cast<uint32_t>(ClientClock::Tick() - request->m_nStartTick) <= kTimeLimitMs)
        return;
    request->m_pTimer->stop();
    // Out of the table first, so an answer arriving later finds nothing; the request itself is
    // still needed for its operation row and is deleted in Finish.
    RemoveRequest(requestId);
    if (QOptResultWidget* list = accountHost().OptResultWidget())
        list->SetOptResult(request->m_optRow, 2, QOptResultWidget::TimeoutText(), 2);
    ShowNote(QOptResultWidget::TimeoutText());
    Finish(request);
}

// Last step of each request that was accepted. The caller must not use the request afterwards, so
// anything needed later has to be read before.
void SetAccountInfoWidget::Finish(QUpdateUserSendBuffer* request) {
    // The id goes before the test at the end, which would otherwise still count this request as
    // waiting. The form goes through deleteLater because one of its own slots is still running.
    m_pendingIds.remove(static_cast<uint32_t>(request->m_nRequestID));
    ui->m_pLabelNoteMsg->show();
    StopWaiting();
    SetBusy(false);
    delete request;
    // A closed add form goes once nothing waits for it any more.
    if (m_bAddMode && isHidden() && !IsBusy())
        deleteLater();
}

// Saves the form. An add form starts from an empty record, an existing account from its current
// one, so fields the form does not show survive a change.
void SetAccountInfoWidget::OnModifySlot() {
    if (!CheckInputs())
        return;
    SetBusy(true);
    const QString id = ui->m_pLeAccountID->text();
    const bool administrator = IsAdministrator();
    if (m_bAddMode) {
        // Clears what an earlier attempt left behind: after a failed try as type 3 followed by
        // another type, the score and SMS count go out as 0.
        std::memset(&m_record, 0, sizeof m_record);
        record::WriteText(m_record.accountId, id);
        record::WriteText(m_record.password, ui->m_pLePwd->text());
        FillCommonFields(m_record);
        const int code = ui->m_pCbxAccountType->currentData().toInt();
        if (code == 3) {
            m_record.smsCount = NumberOf(ui->m_pLeSmsCnt->text());
            m_record.score = NumberOf(ui->m_pLeClubScore->text());
        }
        // For other operators the area stays 0 from the clearing above.
        if (administrator)
            m_record.areaId = m_nSelectedAreaId;
        m_record.accountType = static_cast<uint8_t>(code);
        const OptRecordId row = AddOperationRow(tr("添加用户:") + id);
        auto* request = new QUpdateUserSendBuffer(nullptr, this, QModelIndex(), m_pRowItem, m_record, m_pRowPayload);
        request->m_optRow = row;
        Send(request, [this](void* user) { return OSTREL_AddNewAccount(&AddNewAccountCallback, m_record, user); },
             tr("正在添加新账号..."), tr("添加用户失败,无法连接服务器."));
        return;
    }

    // The row's record as it is now, or as it was shown when a new search has freed the row.
    if (RowStillShown(m_pRowPayload, m_pRowItem, FieldText(m_shownRecord.accountId)))
        std::memcpy(&m_record, m_pRowPayload->Record(), sizeof m_record);
    else
        std::memcpy(&m_record, &m_shownRecord, sizeof m_record);
    // Taken before the new password overwrites it. The length is bounded by the field's size
    // because a text that fills the field may have no terminator.
    const QByteArray previousPassword(m_record.password, static_cast<int>(strnlen(m_record.password, sizeof m_record.password)));
    FillCommonFields(m_record);
    // A device has its own set of fields, and its password and area are not written here. The
    // public flag changes only when the device has no owner or belongs to the operator.
    if (m_record.accountType == 6) {
        m_record.serviceType = NumberOf(ui->m_pLeSeviceType->text());
        record::WriteText(m_record.location, ui->m_pLeDevLocation->text());
        m_record.latitude = DoubleOf(ui->m_pLeLatitude->text());
        m_record.longitude = DoubleOf(ui->m_pLeLongitude->text());
        const QString owner = FieldText(m_record.ownerId);
        if (owner.isEmpty() || owner == accountHost().CurrentAccountName())
            m_record.isPublic = ui->m_pCbxIsPublic->isChecked() ? 1 : 0;
    } else {
        record::WriteText(m_record.password, ui->m_pLePwd->text());
        if (m_record.accountType == 3) {
            m_record.smsCount = NumberOf(ui->m_pLeSmsCnt->text());
            m_record.score = NumberOf(ui->m_pLeClubScore->text());
        }
        if (administrator)
            m_record.areaId = m_nSelectedAreaId;
    }
    const OptRecordId row = AddOperationRow(tr("修改用户:") + id);
    auto* request = new QUpdateUserSendBuffer(nullptr, this, QModelIndex(), m_pRowItem, m_record, m_pRowPayload);
    request->m_optRow = row;
    // True only if the operator's own account is saved with a different password; saving it with
    // the same one does not lead to a new login.
    request->m_bOwnPasswordChange =
        FieldText(m_record.accountId) == accountHost().CurrentAccountName() &&
        previousPassword != QByteArray(m_record.password, static_cast<int>(strnlen(m_record.password, sizeof m_record.password)));
    Send(request, [this](void* user) { return OSTREL_ModifyAccountInfo(&ModifyAccountInfoCallback, m_record, user); },
         tr("正在更新账号资料..."), tr("更新资料失败,无法连接服务器."));
}

// --- results -------------------------------------------------------------------------------------------

namespace {

// Takes the request on the GUI thread and hands it to the signal of its window, which deletes it;
// a request whose window has gone is deleted here.
template <typename Signal>
void DeliverTaken(uint32_t id, int result, Signal signal) {
    AccountReplies::Post([id, result, signal] {
        // The request is taken out of the table on the GUI thread, where CheckTimeLimit runs as
        // well, so exactly one of the two gets to finish it.
        auto* request = qobject_cast<QUpdateUserSendBuffer*>(FindRequest(id, true));
        if (!request)
            return;  // timed out meanwhile
        // The form may have been destroyed since the call was made. The owner is therefore read
        // only now, and the cast of a null owner gives null.
        auto* form = qobject_cast<SetAccountInfoWidget*>(request->m_pOwner.data());
        if (!form) {
            delete request;
            return;
        }
        // The slot runs within this emit and ends in Finish, which deletes the request, so nothing
        // here may use it afterwards.
        emit(form->*signal)(result, request);
    });
}

}  // namespace

// Runs on the platform's thread, like the other callbacks here, and only asks whether the id is
// still known. The request is not read and the form is not touched until the posted functor runs.
void CALLBACK SetAccountInfoWidget::AddNewAccountCallback(int result, void* user) {
    const uint32_t id = AccountReplies::RequestId(user);
    if (FindRequest(id, false))
        DeliverTaken(id, result, &SetAccountInfoWidget::AddNewAccountCallbackSignal);
}

void CALLBACK SetAccountInfoWidget::ModifyAccountInfoCallback(int result, void* user) {
    const uint32_t id = AccountReplies::RequestId(user);
    if (FindRequest(id, false))
        DeliverTaken(id, result, &SetAccountInfoWidget::ModifyAccountInfoSignal);
}

void CALLBACK SetAccountInfoWidget::WeChatUnbindCallback(int result, void* user) {
    const uint32_t id = AccountReplies::RequestId(user);
    if (FindRequest(id, false))
        DeliverTaken(id, result, &SetAccountInfoWidget::WeChatUnbindSignal);
}

void CALLBACK SetAccountInfoWidget::ChangeUserTypeCallback(int result, void* user) {
    const uint32_t id = AccountReplies::RequestId(user);
    if (!FindRequest(id, false))
        return;
    // Only the id travels: the slot takes the request itself.
    AccountReplies::Post([id, result] {
        // The request is only consulted to find its form and stays in the table;
        // ChangeUserTypeCallbackSlot takes it out by the same id.
        auto* request = qobject_cast<QUpdateUserSendBuffer*>(FindRequest(id, false));
        auto* form = request ? qobject_cast<SetAccountInfoWidget*>(request->m_pOwner.data()) : nullptr;
        if (form)
            emit form->ChangeUserTypeCallbackSignal(result, AccountReplies::UserValue(id));
    });
}

void SetAccountInfoWidget::AddNewAccountCallbackSlot(int nResult, QUpdateUserSendBuffer* request) {
    request->m_pTimer->stop();
    QString text;
    if (nResult == 0) {
        text = tr("添加用户成功");
        // The record was sent with a creation time of 0, so the new row gets the present time.
        request->m_record.createTime = QDateTime::currentSecsSinceEpoch();
        auto* row = new CTreeItemAccountData(&request->m_record);
        row->m_nID = 0;
        // The receiver of the signal becomes the owner of the row. Emitting without a receiver
        // would leave the row with nobody to free it.
        if (isSignalConnected(QMetaMethod::fromSignal(&SetAccountInfoWidget::AddNewAccountSignal)))
            emit AddNewAccountSignal(row);
        else
            delete row;  // nobody takes it over
    } else if (nResult == 7) {
        text = tr("添加用户失败, 用户ID已存在.");
    } else if (nResult == 23) {
        text = tr("添加用户失败, 本账号可用积分不足.");
    } else {
        text = tr("添加用户失败") + QStringLiteral(",errCode= %1").arg(nResult);
    }
    // The last argument is 1 for success and 2 for a failure, here and in the other result slots.
    if (QOptResultWidget* list = accountHost().OptResultWidget())
        list->SetOptResult(request->m_optRow, 2, text, nResult == 0 ? 1 : 2);
    ShowNote(nResult == 0 ? text : Red(text));
    Finish(request);
}

// Answers whether the remembered row is still the same row of the opener's list. The address must
// be in the model, it must belong to the same item, and the account ID must match. The ID catches
// memory that was freed and then reused for another account's row.
bool SetAccountInfoWidget::RowStillShown(CTreeItemAccountData* payload, TreeItem* item, const QString& accountId) const {
    QTreeViewModel* model = SourceModelOf(m_pOpener);
    if (!model || !payload || !item || model->rowCount() == 0)
        return false;
    // Found by address without touching the payload; only a payload that is in the model is read.
    const QModelIndexList hits = model->match(model->index(0, 0), RolePayload,
                                              QVariant::fromValue<CtreeitemData*>(payload), 1, TreeMatchFlags);
    if (hits.isEmpty() || model->getItem(hits.first()) != item)
        return false;
    return item->payload()->m_strID == accountId;
}

bool SetAccountInfoWidget::RowStillShown(const QUpdateUserSendBuffer* request) const {
    return RowStillShown(request->m_pRowPayload, request->m_pRowItem, FieldText(request->m_record.accountId));
}

// Call this only after RowStillShown has said yes, since neither the opener nor the row is tested
// again here.
void SetAccountInfoWidget::RewriteRow(const QUpdateUserSendBuffer* request) {
    QTreeViewModel* model = SourceModelOf(m_pOpener);
    const QModelIndex row = model->indexOfItem(request->m_pRowItem);
    const _ADDNEWACCOUNTINFO& r = request->m_record;
    const int userType = accountHost().CurrentUserType();
    const bool administrator = IsAdministrator();
    const QString openerName = m_pOpener->objectName();
    // These two lists have fewer columns: the area is in column 4 and the details run from 5 to
    // 14. In the full list the area is in column 6 and the details run from 7 to 16.
    const bool shortRows = openerName == QLatin1String("m_pTreeBinded") || openerName == QLatin1String("m_pTreeDistrubute");
    auto set = [&](int column, const QString& text) { model->setData(row.sibling(row.row(), column), text, Qt::DisplayRole); };
    QString area;
    // The list shows the bare number for an unknown area, unlike the form's field, which adds a
    // text to it.
    if (!accountHost().AreaName(r.areaId, &area))
        area = QString::number(r.areaId);
    set(0, FieldText(r.alias));
    if (userType != 5)
        set(3, record::DateText(r.expireTime));
    const int first = shortRows ? 5 : 7;
    if (administrator)
        set(shortRows ? 4 : 6, area);
    // The order here is the order of the columns, so entry i goes to column first + i. In the full
    // list the address of the first contact, entry 4, lands in column 11.
    const QStringList details = {FieldText(r.email),
                                 FieldText(r.contact1.name),
                                 record::WithoutSign(FieldText(r.contact1.phone)),
                                 record::WithoutSign(FieldText(r.contact1.mobile)),
                                 FieldText(r.contact1.address),
                                 FieldText(r.contact2.name),
                                 record::WithoutSign(FieldText(r.contact2.phone)),
                                 record::WithoutSign(FieldText(r.contact2.mobile)),
                                 FieldText(r.contact2.address),
                                 FieldText(r.remarks)};
    for (int i = 0; i < details.size(); ++i)
        set(first + i, details.at(i));
    // The short lists are left out because their columns 4 and 5 hold the area and the mail
    // address.
    if (!shortRows && administrator) {
        set(4, QString::number(r.score));
        set(5, QString::number(r.smsCount));
    }
}

// Carries a successful change to three places: the list row's record, its visible cells and the
// form's own copy. If the row has gone, the form's copy is still updated.
void SetAccountInfoWidget::ModifyAccountInfoSlot(int nResult, QUpdateUserSendBuffer* request) {
    request->m_pTimer->stop();
    QString text;
    if (nResult == 0)
        text = tr("更新资料成功");
    else if (nResult == 23)
        text = tr("更新资料失败, 本账号可用积分不足.");
    else
        text = tr("更新资料失败");
    if (QOptResultWidget* list = accountHost().OptResultWidget())
        list->SetOptResult(request->m_optRow, 2, text, nResult == 0 ? 1 : 2);
    bool restart = false;
    if (nResult != 0) {
        ShowRed(text);
    } else {
        ShowNote(QStringLiteral("<font color='#0000ff' size='+1'>%1.</font>").arg(text));
        // Kept in a local because Finish deletes the request before the restart is decided.
        restart = request->m_bOwnPasswordChange;
        // A new search may have reset the list meanwhile: then only the operation row and the
        // form learn of the change.
        if (RowStillShown(request)) {
            // The row's record is replaced as a whole, so opening the form again from this row
            // shows the saved values.
            std::memcpy(request->m_pRowPayload->m_record.data(), &request->m_record, sizeof request->m_record);
            request->m_pRowPayload->m_strName = FieldText(request->m_record.alias);
            RewriteRow(request);
            m_pOpener->setFocus();
        }
        // A further save may have to start from this copy when the row has gone; without the
        // update it would bring back the old values of fields it does not write.
        std::memcpy(&m_shownRecord, &request->m_record, sizeof m_shownRecord);
    }
    Finish(request);
    if (restart) {
        // The restart comes last, after the request has ended and the form has been hidden,
        // because the operator has to log in with the new password.
        hide();
        accountHost().RestartForNewLogin();
    }
}

// --- type change and WeChat unbinding -------------------------------------------------------------

void SetAccountInfoWidget::OnChnUserTypeSlot() {
    const QString id = ui->m_pLeAccountID->text();
    const OptRecordId row = AddOperationRow(tr("散户 ") + tr(" 转 ") + tr(" 终端用户 ") + tr("用户") + "ID:" + id);
    // The shown record goes along so that the result slot can compare its account ID with the row
    // that is then in the list.
    auto* request = new QUpdateUserSendBuffer(nullptr, this, QModelIndex(), m_pRowItem, m_shownRecord, m_pRowPayload);
    request->m_optRow = row;
    // The functor shares the buffer, so the text stays valid for as long as Send can make the
    // call.
    auto buffer = std::make_shared<std::array<char, 128>>();
    record::WriteText(buffer->data(), buffer->size(), id);
    Send(request, [buffer](void* user) { return OSTREL_ChangeUserType(&ChangeUserTypeCallback, buffer->data(), user); },
         tr("正在更改帐号类型..."), tr("更改帐号类型失败,无法连接服务器."));
}

void SetAccountInfoWidget::ChangeUserTypeCallbackSlot(int nResult, void* pUserData) {
    // Takes the request out of the table itself, as this signal brings only the id. From here on a
    // time-out can no longer claim it.
    auto* request = qobject_cast<QUpdateUserSendBuffer*>(FindRequest(AccountReplies::RequestId(pUserData), true));
    if (!request)
        return;  // timed out: the operation row already says so
    request->m_pTimer->stop();
    const QString text = tr("散户") + tr(" 转 ") + tr("终端用户") + (nResult == 0 ? tr("成功") : tr("失败"));
    if (QOptResultWidget* list = accountHost().OptResultWidget())
        list->SetOptResult(request->m_optRow, 2, text, nResult == 0 ? 1 : 2);
    if (nResult != 0) {
        ShowNote(Red(text) + QStringLiteral("errCode= %1").arg(nResult));
    } else {
        ShowNote(Blue(text));
        // The change is done, so the buttons for changing the type, saving and cancelling go.
        // ShowAccountInfo shows the last two again for the next account.
        ui->pushButton->hide();
        ui->m_pBtnModify->hide();
        ui->pushButton_2->hide();
        if (RowStillShown(request)) {
            // The account is no longer a retail user: its row leaves the retail list.
            request->m_pRowPayload->m_record[0] = 5;
            m_pOpener->RemoveItemByData(request->m_pRowPayload);
            // The row has left the list, so the form must not hand these addresses to another
            // request; RowStillShown also answers no for null.
            m_pRowPayload = nullptr;
            m_pRowItem = nullptr;
            if (UserMngWidgetInstance)
                UserMngWidgetInstance->NoteMsgWidget()->ShowWaitMsg(
                    QStringLiteral("<font color='#00ff00' size='+1'>%1</font>").arg(text), 4, false);
            // The form closes only when its row was removed, and the success text then appears on
            // the list page. If the row had already gone, the form stays open with its own note.
            hide();
        }
        m_shownRecord.accountType = 5;
    }
    Finish(request);
}

void SetAccountInfoWidget::OnUnbindWcSlot() {
    const QString id = ui->m_pLeAccountID->text();
    const OptRecordId row = AddOperationRow(tr("取消微信号绑定，用户:") + id);
    // As with the type change, the shown record travels along only to recognise the row when the
    // result arrives.
    auto* request = new QUpdateUserSendBuffer(nullptr, this, QModelIndex(), m_pRowItem, m_shownRecord, m_pRowPayload);
    request->m_optRow = row;
    auto buffer = std::make_shared<std::array<char, 128>>();
    record::WriteText(buffer->data(), buffer->size(), id);
    Send(request, [buffer](void* user) { return OSTREL_WeChatUnbind(&WeChatUnbindCallback, buffer->data(), user); },
         tr("正在更新账号资料..."), tr("取消绑定微信帐号失败,无法连接服务器."));
}

void SetAccountInfoWidget::WeChatUnbindSlot(int nResult, QUpdateUserSendBuffer* request) {
    request->m_pTimer->stop();
    const QString text = nResult == 0 ? tr("取消绑定微信帐号成功") : tr("取消绑定微信帐号失败");
    if (QOptResultWidget* list = accountHost().OptResultWidget())
        list->SetOptResult(request->m_optRow, 2, text, nResult == 0 ? 1 : 2);
    if (nResult != 0) {
        ShowRed(text);
    } else {
        ShowNote(Blue(text));
        if (RowStillShown(request))
            request->m_pRowPayload->m_record[3195] = 0;
        // Updated even when the row is no longer in the list: OnModifySlot falls back on this copy
        // and would otherwise send the account as still bound.
        m_shownRecord.weChatBound = 0;
        ui->m_pBtnUnbindWC->hide();
    }
    Finish(request);
}

// --- rights, keys and painting --------------------------------------------------------------------

void SetAccountInfoWidget::OnPermissionSlot() {
    const QString id = ui->m_pLeAccountID->text();
    auto* editor = new QPermissionWidget(id, this);
    // Closing has to delete the editor, because the loop below ends on its destroyed signal; an
    // editor that was merely hidden would keep the loop running.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->SetAccount(m_pRowPayload, id);
    editor->setGeometry(0, 0, width(), height());
    editor->show();
    editor->raise();
    // The form waits here until the editor has gone; its own controls stay covered meanwhile.
    QEventLoop wait;
    connect(editor, &QObject::destroyed, &wait, &QEventLoop::quit);
    wait.exec();
}

// Escape closes the innermost thing first: the area pop-up, then the rights editor, then the form.
// Other keys end here, as the base class is not called.
void SetAccountInfoWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return;
    if (m_pAreaPopup->isVisible()) {
        m_pAreaPopup->hide();
        return;
    }
    // The editor covers the form from its top left corner, so the widget at 10, 10 is the editor
    // or something inside it. Walking up the parents finds it either way.
    for (QWidget* at = childAt(10, 10); at; at = at->parentWidget()) {
        if (auto* editor = qobject_cast<QPermissionWidget*>(at)) {
            editor->OnQuitSlot();
            return;
        }
    }
    hide();
}

void SetAccountInfoWidget::mousePressEvent(QMouseEvent* event) { FramelessWindow::StartNativeMove(this, event); }

void SetAccountInfoWidget::paintEvent(QPaintEvent*) { FramelessWindow::PaintRoundedPanel(this); }

// A spontaneous hide comes from the window system, for example when the window is minimised, and
// does not count as closing. Finish makes the same decision for a form that was closed while a
// request was waiting.
void SetAccountInfoWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // An add form is made for each opening; it goes when closed, or once its request has ended.
    if (m_bAddMode && !event->spontaneous() && !IsBusy())
        deleteLater();
}
