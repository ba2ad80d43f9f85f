/*
 * Shows the form that adds a device or edits an existing one, and sends the result to the server.
 * InitForm sets the mode; for editing it also asks for the device's details, which must arrive in
 * m_record before SubmitModify may change and send that record. A request is registered under an
 * id, sent with that id as its user value, and handed back by a static callback as a signal. The
 * slot behind the signal stops the timer, shows the outcome and deletes the request.
 */
#include "QTermimalUseMngDevWidget.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMovie>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>

#include <cstring>

#include "AccountReplyCopy.h"
#include "CDistributeDevData.h"
#include "CtreeitemData.h"
#include "DeviceAdminHost.h"
#include "DeviceForms.h"
#include "DeviceStatusTable.h"
#include "FramelessWindow.h"
#include "Ostrel/Ostrel.h"
#include "QDevTreeView.h"
#include "QGetDevInfoSendBuffer.h"
#include "QOptResultWidget.h"
#include "QPngLineEdit.h"
#include "QTreeViewModel.h"
#include "QUpdateUserSendBuffer.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "TreeItem.h"
#include "TreeItemRole.h"
#include "Ui_QTermimalUseMngDevWidget.h"

using namespace deviceforms;

namespace {

// The request id travels through the library's void* user value, not as an address. Going through
// uintptr_t keeps all 32 bits on the way out and back, and a late callback then holds only a
// number to look up, never a pointer to a deleted request.
uint32_t RequestIdOf(const void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }
void* UserValueOf(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// The array size is deduced, so the field's own length bounds the read. A plain char pointer does
// not compile here, which keeps a length from being lost.
template <size_t N>
QString FieldText(const char (&field)[N]) {
    return record::FieldText(field, N);
}

QString Blue(const QString& text) { return Coloured(QStringLiteral("#0000ff"), text + QLatin1Char('.')); }

// Adds the operation row and returns its id; the row stays the list's.
OptRecordId AddOperationRow(const QString& key, const QString& operation, COptLogData** row = nullptr) {
    // The id is read before the row is offered to the list, because a refused row is deleted at
    // once. The id is returned even then, while the caller's row pointer becomes null, so callers
    // must accept a null row.
    COptLogData* record = QOptResultWidget::MakeSubmitted(key, operation);
    const OptRecordId id = record->m_recordId;
    QOptResultWidget* list = deviceAdminHost().OptResultWidget();
    if (!list || !list->AddOptLog(record, nullptr)) {
        delete record;
        record = nullptr;
    }
    if (row)
        *row = record;
    return id;
}

// The row is named by id, not by pointer, because a result can come long after the row was added.
// Without an operation list the result is dropped.
void SetOperationResult(OptRecordId row, const QString& text, int mark) {
    if (QOptResultWidget* list = deviceAdminHost().OptResultWidget())
        list->SetOptResult(row, 2, text, mark);
}

}  // namespace

QTermimalUseMngDevWidget::QTermimalUseMngDevWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_QTermimalUseMngDevWidget) {
    ui->setupUi(this);
    // The held record starts as zeros, the same state InitForm restores at every opening.
    std::memset(&m_record, 0, sizeof m_record);
    m_pMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    ui->m_pGif->setMovie(m_pMovie);
    ui->m_pGif->hide();
    ui->m_pLabelNoteMsg->hide();
    ui->m_pCbxIsPublic->hide();
    ui->m_pBtnSetOpenTimes->hide();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    // Results are handed to the GUI thread by the callbacks (RequestRelay) and emitted there.
    connect(this, &QTermimalUseMngDevWidget::AddNewDevCallbackSignal, this,
            &QTermimalUseMngDevWidget::AddDevCallbackSlot);
    connect(this, &QTermimalUseMngDevWidget::GetAccountInfoCallbackSignal, this,
            &QTermimalUseMngDevWidget::GetAccountInfoCallbackSlot);
    connect(this, &QTermimalUseMngDevWidget::ModifyAccountInfoSignal, this,
            &QTermimalUseMngDevWidget::ModifyAccountInfoSlot);
    connect(ui->label_3, &QLabel::linkActivated, this, &QTermimalUseMngDevWidget::OnDetailInfoSlot);
    connect(ui->m_pBtnSubmit, &QPushButton::clicked, this, &QTermimalUseMngDevWidget::OnSubmitSlot);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &QTermimalUseMngDevWidget::OnGetPositionSlot);
    connect(ui->m_pLeDevID, &QLineEdit::editingFinished, this, &QTermimalUseMngDevWidget::OnEditFinishedSlot);
    connect(ui->m_pBtnClose, &QPushButton::clicked, this, &QWidget::close);

    auto validator = [](const char* pattern, QObject* parent) {
        return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), parent);
    };
    ui->m_pLePwd->setValidator(validator(kIdPattern, ui->m_pLePwd));
    // The four phone fields share one validator, so it belongs to the form and not to one of the
    // fields.
    auto* digits = validator(kDigitsPattern, this);
    for (QLineEdit* edit : {ui->m_pLinkMan1TelPhone, ui->m_pLeLinkMan1Mobile, ui->m_pLinkMan2TelPhone,
                            ui->m_pLeLinkMan2Mobile}) {
        edit->setValidator(digits);
        edit->setMaxLength(15);
    }
    ui->m_pLeEmail->setValidator(validator(kEmailPattern, ui->m_pLeEmail));
    ui->m_pLeLongitude->setValidator(validator(kLongitudePattern, ui->m_pLeLongitude));
    ui->m_pLeLatitude->setValidator(validator(kLatitudePattern, ui->m_pLeLatitude));
    ui->m_pLeDevID->setMaxLength(32);
    // The id and the password start read-only; InitForm opens both for adding only, since an
    // existing device keeps its id.
    ui->m_pLeDevID->setReadOnly(true);
    // The device account keeps 16 bytes of password; the validator keeps it to ASCII.
    ui->m_pLePwd->setMaxLength(static_cast<int>(sizeof(_ADDNEWACCOUNTINFO::password) - 1));
    ui->m_pLePwd->setEchoMode(QLineEdit::Password);
    ui->m_pLePwd->setReadOnly(true);
    ui->m_pLeNickname->setMaxLength(64);
    ui->m_pLeOwnerName->setMaxLength(32);
    ui->m_pLeOwnerName->setReadOnly(true);
    ui->m_pLeOwnerID->setReadOnly(true);
    ui->m_pLeEmail->setMaxLength(64);
    ui->m_pLeLinkMan1->setMaxLength(32);
    ui->m_pLeLinkMan2->setMaxLength(32);
    ui->m_pLeLinkMan1Addr->setMaxLength(128);
    ui->m_pLeLinkMan2Addr->setMaxLength(128);
    ui->m_pLeLatitude->setMaxLength(16);
    ui->m_pLeLongitude->setMaxLength(16);
    ui->m_pLeDevLocation->setMaxLength(128);

    ui->m_pCombxServiceType->setView(new QListView(ui->m_pCombxServiceType));
    m_pAreaButton = new QPngLineEdit(QString(), ui->m_pLeArea, QStringLiteral(":/Resources/searchbtn.png"));
    connect(m_pAreaButton, &QPngLineEdit::BtnClickedSignal, this, &QTermimalUseMngDevWidget::OnStopSearchSlot);
    ui->m_pLeArea->setReadOnly(true);
    // The popup must exist before the first InitForm, which refills it through FillAreaPopupTree.
    CreateAreaPopupTree();
    const QLocale locale = EditorLocale();
    ApplyLocale(ui->m_pDataTimeCreate, locale);
    ApplyLocale(ui->m_pDataTimeExpired, locale);
}

QTermimalUseMngDevWidget::~QTermimalUseMngDevWidget() {
    // Running requests are children of this form and are destroyed with it. They leave the request
    // table first, so that a callback arriving later cannot pick up one that is being deleted.
    ForgetChildRequests(this);
    delete ui;
}

void QTermimalUseMngDevWidget::mousePressEvent(QMouseEvent* event) { FramelessWindow::StartNativeMove(this, event); }

void QTermimalUseMngDevWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
}

// The window is translucent: its panel is painted here, as the other frameless windows paint theirs.
void QTermimalUseMngDevWidget::paintEvent(QPaintEvent*) { FramelessWindow::PaintRoundedPanel(this); }

// The inputs emptied before a new device is shown. Line edits and a text edit are mixed, so the
// list holds plain widgets and its users cast each one. Area, owner, service type and the two
// dates are not in it and are set elsewhere.
QList<QWidget*> QTermimalUseMngDevWidget::SixteenFields() const {
    return {ui->m_pLeDevID,      ui->m_pLeNickname,     ui->m_pLePwd,          ui->m_pLeEmail,
            ui->m_pLeLinkMan1,   ui->m_pLeLinkMan1Addr, ui->m_pLeLinkMan1Mobile, ui->m_pLinkMan1TelPhone,
            ui->m_pLeLinkMan2,   ui->m_pLeLinkMan2Addr, ui->m_pLeLinkMan2Mobile, ui->m_pLinkMan2TelPhone,
            ui->m_pLeRemarks,    ui->m_pLeLatitude,     ui->m_pLeLongitude,    ui->m_pLeDevLocation};
}

// The same inputs without device id, alias and password: ShowDetails switches these between
// read-only and editable by user type, and must not open the id or the password of an existing
// device.
QList<QWidget*> QTermimalUseMngDevWidget::DetailFields() const {
    return {ui->m_pLeDevLocation,  ui->m_pLeEmail,          ui->m_pLeRemarks,        ui->m_pLeLinkMan1,
            ui->m_pLeLinkMan2,     ui->m_pLinkMan1TelPhone, ui->m_pLinkMan2TelPhone, ui->m_pLeLinkMan1Mobile,
            ui->m_pLeLinkMan2Mobile, ui->m_pLeLinkMan1Addr, ui->m_pLeLinkMan2Addr, ui->m_pLeLongitude,
            ui->m_pLeLatitude};
}

void QTermimalUseMngDevWidget::EmptyFields() {
    for (QWidget* field : SixteenFields()) {
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->clear();
        else if (auto* text = qobject_cast<QTextEdit*>(field))
            text->clear();
    }
}

// Locks the base group and the submit button together while a request runs, so that a second
// submit cannot start before the first one has ended.
void QTermimalUseMngDevWidget::SetBusy(bool busy) {
    ui->m_pGbxBase->setEnabled(!busy);
    ui->m_pBtnSubmit->setEnabled(!busy);
}

void QTermimalUseMngDevWidget::SetSubmitEnabled(bool enabled) { ui->m_pBtnSubmit->setEnabled(enabled); }

void QTermimalUseMngDevWidget::ShowNote(const QString& richText) {
    ui->m_pLabelNoteMsg->setText(richText);
    ui->m_pLabelNoteMsg->show();
}

// Prepares the form for a new device (add) or for the device of the given row. The mode and
// m_strDetailsId are set before the details are requested, because the reply is judged by both.
// The form is reused, so everything an earlier opening changed is set again here.
void QTermimalUseMngDevWidget::InitForm(bool add, CtreeitemData* row) {
    {
        // Refilling the box would otherwise emit index changes for choices the user did not make.
        // The industry's key is stored as item data, which both submits read back as the service
        // type.
        const QSignalBlocker blocker(ui->m_pCombxServiceType);
        ui->m_pCombxServiceType->clear();
        const QMap<int, QString> industries = deviceAdminHost().IndustryTexts();
        for (auto it = industries.begin(); it != industries.end(); ++it)
            ui->m_pCombxServiceType->addItem(it.value(), it.key());
    }
    m_bAddMode = add;
    // Nothing of an earlier device may be sent for this one.
    std::memset(&m_record, 0, sizeof m_record);
    // Until the details arrive, this flag makes OnSubmitSlot refuse an edit.
    m_bDetailsArrived = false;
    m_strDetailsId = add || !row ? QString() : row->m_strID;
    // Without a row the area of the previous opening stays selected.
    if (row)
        m_nAreaId = row->m_nID;
    FillAreaPopupTree();
    QString area;
    // An area id without a known name is still shown, with the number in brackets, so that the
    // user sees which area would be sent.
    if (!deviceAdminHost().AreaName(m_nAreaId, &area))
        area = QStringLiteral("%1(%2)").arg(tr("未知区域")).arg(m_nAreaId);
    ui->m_pLeArea->setText(area);
    const int userType = deviceAdminHost().CurrentUserType();
    const bool administrator = userType == 1 || userType == 3;
    ui->m_pLeArea->show();
    ui->m_pLabelArea->show();
    // This is the rule for editing: only user types 1 and 3 may move a device to another area. The
    // add branch below lifts it, because a new device needs an area whoever adds it.
    ui->m_pLeArea->setEnabled(administrator);
    ui->m_pLabelArea->setEnabled(administrator);
    ui->m_pLePwd->setEnabled(false);
    ui->m_pLeDevID->setReadOnly(true);
    ui->m_pLePwd->setReadOnly(true);

    if (add) {
        ui->m_pLePwd->setEnabled(true);
        ui->m_pLeDevID->setReadOnly(false);
        ui->m_pLePwd->setReadOnly(false);
        ui->m_pBtnSubmit->setText(tr("添加"));
        ui->m_pLabelTitle->setText(tr("添加设备"));
        EmptyFields();
        // A new device has no creation time yet, and SubmitAdd sets the expiry itself, so neither
        // date is offered.
        for (QDateTimeEdit* edit : {ui->m_pDataTimeCreate, ui->m_pDataTimeExpired}) {
            edit->clear();
            edit->hide();
        }
        ui->label_5->hide();
        ui->label_21->hide();
        ui->m_pLeArea->setEnabled(true);
        ui->m_pLabelArea->setEnabled(true);
        ui->m_pGbxDevDetail->setEnabled(true);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(ui->label_5), static_cast<QWidget*>(ui->label_21),
                           static_cast<QWidget*>(ui->m_pDataTimeCreate), static_cast<QWidget*>(ui->m_pDataTimeExpired)})
            w->show();
        if (userType == 9) {
            ui->label_21->hide();
            ui->m_pDataTimeExpired->hide();
        }
        ui->m_pDataTimeCreate->clear();
        ui->m_pDataTimeExpired->clear();
        ui->m_pBtnSubmit->setText(tr("修改"));
        ui->m_pLabelTitle->setText(tr("修改设备"));
        // User type 5 cannot use the detail group. CheckInput follows the same split and asks
        // nothing but an alias of that type.
        ui->m_pGbxDevDetail->setEnabled(userType != 5);
        if (userType == 5)
            ui->m_pDataTimeExpired->hide();
        RequestDevDetails(m_strDetailsId);
    }
    setWindowTitle(ui->m_pLabelTitle->text());
    // Runs once in the life of the form and toggles the detail part, which also gives the window
    // its first fixed height, its link text and its place on the screen. Later openings keep the
    // state the user left.
    if (m_bFirstOpening) {
        m_bFirstOpening = false;
        OnDetailInfoSlot(QString());
    }
    ui->m_pLabelNoteMsg->hide();
    StopWait(ui->m_pGif, m_pMovie);
}

// --- the device's details --------------------------------------------------------------------------

void QTermimalUseMngDevWidget::RequestDevDetails(const QString& devId) {
    _GET_ACCOUNT_INFO_REQUEST query;
    // Zeroing the whole query leaves every field that is not set below at zero instead of at stray
    // memory.
    std::memset(&query, 0, sizeof query);
    query.countOnly = 0;
    query.userType = 6;
    record::WriteText(query.accountId, devId);
    auto* request = new QGetDevInfoSendBuffer(&query, this, this);
    // The request is registered before it is sent, because the callback finds it by this id and
    // may come before the sending call has returned.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    EmptyFields();
    SetBusy(true);
    // Any return but 1 counts as not sent, so the request is taken out of the table and deleted
    // here. The form is unlocked, but an edit still cannot be submitted, since m_bDetailsArrived
    // stays false.
    if (OSTREL_GetAccountInfo(&GetAccountInfoCallback, &request->m_request, UserValueOf(id)) != 1) {
        SetBusy(false);
        RemoveRequest(id);
        delete request;
        return;
    }
    WatchRequestTimeout(request, kDetailsTimeLimitMs, [this] {
        SetBusy(false);
        StopWait(ui->m_pGif, m_pMovie);
        ShowNote(tr("获取设备资料超时. "));
    });
    ShowNote(tr("正在获取设备资料"));
    StartWait(ui->m_pGif, m_pMovie);
}

void CALLBACK QTermimalUseMngDevWidget::GetAccountInfoCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* reply,
                                                                void* user) {
    // The reply is copied before anything is handed over, because the function below runs later,
    // when the library's own memory can no longer be counted on.
    auto copy = AccountReplyCopy::From(reply);
    DeliverTakenRequest(RequestIdOf(user), [result, copy](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QGetDevInfoSendBuffer*>(taken);
        // m_pOwner turns null when the form is destroyed, and the cast then gives null as well.
        // The request has no slot to go to in that case and is deleted here.
        auto* form = request ? qobject_cast<QTermimalUseMngDevWidget*>(request->m_pOwner.data()) : nullptr;
        if (!form) {
            delete taken;
            return;
        }
        // The slot lives in the same thread and so runs before emit returns. That keeps the copied
        // reply alive for the slot, which must copy whatever it wants to keep. The request passes
        // to the slot, which deletes it.
        emit form->GetAccountInfoCallbackSignal(result, copy->Reply(), request);
    });
}

void QTermimalUseMngDevWidget::GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList,
                                                          QGetDevInfoSendBuffer* pData) {
    pData->m_pTimer->stop();
    // The asked id is read out before the request that holds it is deleted.
    const QString asked = FieldText(pData->m_request.accountId);
    delete pData;
    // A reply for a device the form no longer shows changes nothing.
    if (m_bAddMode || asked != m_strDetailsId)
        return;
    QString status;
    const _ADDNEWACCOUNTINFO* mine = nullptr;
    if (nResult != 0) {
        status = tr("获取设备资料异常");
    } else if (pList && pList->nodes) {
        // The query matches by containment: only this device's own record is taken.
        for (int i = 0; i < pList->count && !mine; ++i)
            if (FieldText(pList->nodes[i].accountId) == asked)
                mine = &pList->nodes[i];
    }
    if (mine) {
        // The whole record is kept, including fields the form does not show, because SubmitModify
        // sends it back as a whole. The copy is needed since the reply ends with this call.
        std::memcpy(&m_record, mine, sizeof m_record);
        m_bDetailsArrived = true;
        ShowDetails(m_record);
    } else {
        // With no record to edit, the form stays locked until it is opened again.
        SetBusy(true);
    }
    // On success the status is empty, which wipes the progress text.
    ShowNote(status);
    StopWait(ui->m_pGif, m_pMovie);
}

void QTermimalUseMngDevWidget::ShowDetails(const _ADDNEWACCOUNTINFO& r) {
    const QString industry = deviceAdminHost().IndustryTexts().value(r.serviceType);
    const int at = industry.isEmpty() ? -1 : ui->m_pCombxServiceType->findText(industry);
    if (at >= 0)
        ui->m_pCombxServiceType->setCurrentIndex(at);
    ui->m_pLeDevID->setText(FieldText(r.accountId));
    ui->m_pLePwd->setText(FieldText(r.password));
    ui->m_pLeNickname->setText(FieldText(r.alias));
    ui->m_pLeEmail->setText(FieldText(r.email));
    ui->m_pLeLinkMan1->setText(FieldText(r.contact1.name));
    ui->m_pLeLinkMan2->setText(FieldText(r.contact2.name));
    ui->m_pLeLinkMan1Addr->setText(FieldText(r.contact1.address));
    ui->m_pLeLinkMan2Addr->setText(FieldText(r.contact2.address));
    ui->m_pLeDevLocation->setText(FieldText(r.location));
    ui->m_pLeRemarks->setPlainText(FieldText(r.remarks));
    // This array and stored below run in step: entry i of one belongs to entry i of the other. The
    // check boxes are not in number order, as checkBox_2 goes with the first phone and checkBox_1
    // with the first mobile. WriteContacts uses the same pairs and must be changed along with
    // these.
    const std::pair<QLineEdit*, QCheckBox*> numbers[] = {{ui->m_pLinkMan1TelPhone, ui->checkBox_2},
                                                         {ui->m_pLeLinkMan1Mobile, ui->checkBox_1},
                                                         {ui->m_pLinkMan2TelPhone, ui->checkBox_4},
                                                         {ui->m_pLeLinkMan2Mobile, ui->checkBox_3}};
    const QString stored[] = {FieldText(r.contact1.phone), FieldText(r.contact1.mobile), FieldText(r.contact2.phone),
                              FieldText(r.contact2.mobile)};
    for (int i = 0; i < 4; ++i) {
        // The stored number carries the call flag inside its text. It is split here into the bare
        // number and a check mark, and WriteContacts joins the two again.
        bool call = false;
        numbers[i].first->setText(NumberWithoutFlag(stored[i], &call));
        numbers[i].second->setChecked(call);
    }
    const QString owner = FieldText(r.ownerId);
    // The word for none is display text only. Neither submit reads the owner fields, so it never
    // reaches the record.
    ui->m_pLeOwnerName->setText(owner.isEmpty() ? tr("无") : FieldText(r.ownerName));
    ui->m_pLeOwnerID->setText(owner.isEmpty() ? tr("无") : owner);
    ui->m_pLeLongitude->setText(PositionText(r.longitude));
    ui->m_pLeLatitude->setText(PositionText(r.latitude));
    // Unlocking comes before the rights are applied: SetBusy(false) enables the submit button, and
    // the last lines of this method disable it again for user types that may not edit.
    SetBusy(false);
    const QLocale english(QLocale::English);
    ApplyLocale(ui->m_pDataTimeCreate, english);
    ApplyLocale(ui->m_pDataTimeExpired, english);
    ui->m_pDataTimeCreate->setDateTime(LocalTime(r.createTime));
    ui->m_pDataTimeExpired->setDateTime(LocalTime(r.expireTime));
    ui->m_pDataTimeCreate->setEnabled(false);
    const int userType = deviceAdminHost().CurrentUserType();
    const bool editable = userType == 1 || userType == 3 || userType == 5 || userType == 9;
    if (userType == 1 || userType == 3)
        ui->m_pDataTimeExpired->setEnabled(true);
    for (QWidget* field : DetailFields()) {
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->setReadOnly(!editable);
        else if (auto* text = qobject_cast<QTextEdit*>(field))
            text->setReadOnly(!editable);
    }
    if (!editable)
        ui->m_pBtnSubmit->setEnabled(false);
}

// --- checking and submitting -----------------------------------------------------------------------

bool QTermimalUseMngDevWidget::CheckInput() {
    QString message;
    QWidget* focus = nullptr;
    if (ui->m_pLeNickname->text().isEmpty()) {
        message = tr("用户别名不能为空.");
        focus = ui->m_pLeNickname;
    }
    // User type 5 skips these checks, because its detail fields are disabled and it could not fill
    // a missing one.
    if (deviceAdminHost().CurrentUserType() != 5) {
        const std::pair<QLineEdit*, const char*> required[] = {
            {ui->m_pLeDevID, "设备ID不能为空."},           {ui->m_pLePwd, "密码不能为空."},
            {ui->m_pLeEmail, "电子邮箱不能为空."},         {ui->m_pLeLinkMan1, "联系人1姓名不能为空."},
            {ui->m_pLinkMan1TelPhone, "联系人1电话号码不能为空."}, {ui->m_pLeLinkMan1Mobile, "联系人1手机号码不能为空."},
            {ui->m_pLeLinkMan1Addr, "联系人1地址不能为空."}};
        // The first empty field in table order is reported. The second contact is not in the table
        // and may stay empty.
        for (const auto& field : required) {
            if (field.first->text().isEmpty()) {
                message = tr(field.second);
                focus = field.first;
                break;
            }
        }
        const QString email = ui->m_pLeEmail->text();
        // The validator on the field lets unfinished text stay while the user types, so the
        // pattern is tested again here. An empty address was already reported by the table above.
        if (!email.isEmpty() && !QRegularExpression(QString::fromLatin1(kEmailPattern)).match(email).hasMatch()) {
            message = tr("电子邮箱格式不正确.");
            focus = ui->m_pLeEmail;
        }
    }
    if (message.isEmpty())
        return true;
    focus->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(focus))
        edit->selectAll();
    ShowNote(Red(message));
    StopWait(ui->m_pGif, m_pMovie);
    return false;
}

void QTermimalUseMngDevWidget::OnSubmitSlot() {
    if (!m_bAddMode && !m_bDetailsArrived) {
        // Without this device's details the held record is empty: nothing may be sent from it.
        ShowNote(Red(tr("设备资料尚未获取, 无法修改.")));
        return;
    }
    if (!CheckInput())
        return;
    if (m_bAddMode)
        SubmitAdd();
    else
        SubmitModify();
}

// Used by both submits, so that added and edited devices store their contacts alike. Phone and
// mobile numbers are joined with their call flag here, the reverse of the split in ShowDetails.
void QTermimalUseMngDevWidget::WriteContacts(_ADDNEWACCOUNTINFO& r) const {
    record::WriteText(r.contact1.name, ui->m_pLeLinkMan1->text());
    record::WriteText(r.contact1.address, ui->m_pLeLinkMan1Addr->text());
    record::WriteText(r.contact1.mobile, WithCallFlag(ui->m_pLeLinkMan1Mobile->text(), ui->checkBox_1->isChecked()));
    record::WriteText(r.contact1.phone, WithCallFlag(ui->m_pLinkMan1TelPhone->text(), ui->checkBox_2->isChecked()));
    record::WriteText(r.contact2.name, ui->m_pLeLinkMan2->text());
    record::WriteText(r.contact2.address, ui->m_pLeLinkMan2Addr->text());
    record::WriteText(r.contact2.mobile, WithCallFlag(ui->m_pLeLinkMan2Mobile->text(), ui->checkBox_3->isChecked()));
    record::WriteText(r.contact2.phone, WithCallFlag(ui->m_pLinkMan2TelPhone->text(), ui->checkBox_4->isChecked()));
}

void QTermimalUseMngDevWidget::SubmitAdd() {
    SetBusy(true);
    const QString devId = ui->m_pLeDevID->text();
    COptLogData* row = nullptr;
    // The row pointer is null when the list did not take the row. Results are therefore written by
    // rowId, which the request also carries.
    const OptRecordId rowId = AddOperationRow(devId, tr("添加设备:") + devId, &row);
    auto* request = new CDistributeDevData(row, this, this);
    request->m_optRow = rowId;
    // The record is part of the request and so lives as long as the call is running. The local
    // name does not hide the namespace: in front of :: only namespaces and types are looked up, so
    // record::WriteText still works.
    _PREDISTRIBUTIONDEV& record = request->m_request;
    std::memset(&record, 0, sizeof record);
    request->m_nOperation = 2;
    _ADDNEWACCOUNTINFO& r = record.account;
    r.accountType = 6;
    r.areaId = m_nAreaId;
    // A new device expires 1000 days from now; the expiry field is hidden while adding, so the
    // user has no say in it.
    r.expireTime = Seconds(QDateTime::currentDateTime().addDays(1000));
    record::WriteText(r.accountId, devId);
    record::WriteText(r.alias, ui->m_pLeNickname->text());
    record::WriteText(r.password, ui->m_pLePwd->text());
    record::WriteText(r.email, ui->m_pLeEmail->text());
    WriteContacts(r);
    record::WriteText(r.remarks, ui->m_pLeRemarks->toPlainText());
    r.isPublic = 0;
    r.latitude = DoubleOf(ui->m_pLeLatitude->text());
    r.longitude = DoubleOf(ui->m_pLeLongitude->text());
    // With nothing selected the index is -1 and the service type is sent as 0.
    r.serviceType = ui->m_pCombxServiceType->currentIndex() >= 0 ? ui->m_pCombxServiceType->currentData().toInt() : 0;
    record::WriteText(r.location, ui->m_pLeDevLocation->text());
    // The account that is logged in becomes the owner of the device it adds.
    record::WriteText(r.ownerId, deviceAdminHost().CurrentAccountName());
    record.operationRight = 0;

    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    // When the call is not accepted, this branch does the clean-up a result would have done:
    // unlock the form, close the operation row, drop the id from the table and delete the request.
    if (OSTREL_DistributionDev(&AddNewDevCallback, &record, request->m_nOperation, UserValueOf(id)) != 1) {
        const QString text = tr("添加失败,无法连接服务器.");
        SetBusy(false);
        SetOperationResult(rowId, text, 2);
        RemoveRequest(id);
        delete request;
        ShowNote(Red(text));
        StopWait(ui->m_pGif, m_pMovie);
        return;
    }
    // The timeout gives the form back to the user and closes the operation row. The row's id is
    // captured by value, because the row itself may be gone from the list by then.
    WatchRequestTimeout(request, kSubmitTimeLimitMs, [this, rowId] {
        SetBusy(false);
        StopWait(ui->m_pGif, m_pMovie);
        ShowNote(Red(tr("添加超时...")));
        SetOperationResult(rowId, QOptResultWidget::TimeoutText(), 2);
    });
    StartWait(ui->m_pGif, m_pMovie);
    ShowNote(tr("正在添加设备..."));
}

void CALLBACK QTermimalUseMngDevWidget::AddNewDevCallback(int result, void* user) {
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CDistributeDevData*>(taken);
        // The result belongs to the form that sent the request. If that form was closed and
        // destroyed meanwhile, only the request is left to delete.
        auto* form = request ? qobject_cast<QTermimalUseMngDevWidget*>(request->m_pOwner.data()) : nullptr;
        if (!form) {
            delete taken;
            return;
        }
        emit form->AddNewDevCallbackSignal(result, request);
    });
}

void QTermimalUseMngDevWidget::AddDevCallbackSlot(int nResult, void* pUserData) {
    // The signal carries a plain void*, so this cast relies on AddNewDevCallback being its sender,
    // which has already checked the type.
    auto* request = static_cast<CDistributeDevData*>(pUserData);
    request->m_pTimer->stop();
    QString text;
    switch (nResult) {
    case 0: text = tr("添加设备成功"); break;
    case 7: text = tr("添加设备失败, 设备ID已存在."); break;
    case 14: text = tr("添加设备失败, 无设备操作权限."); break;
    case 15: text = tr("添加设备失败, 设备已经被启用."); break;
    case 17: text = tr("添加设备失败, 设备ID未启用."); break;
    // Codes without a text of their own show the number, so 9 ends in "errCode= 9".
    default: text = QStringLiteral("%1,errCode= %2").arg(tr("添加设备失败")).arg(nResult); break;
    }
    // The new device is put into the tree from the data that was sent, without asking the server
    // again. If the tree or its model is missing, the device is still added on the server and only
    // the display step is left out.
    if (nResult == 0) {
        const _ADDNEWACCOUNTINFO& r = request->m_request.account;
        QDevTreeView* tree = deviceAdminHost().DeviceTreeByListType(1);
        QTreeViewModel* model = tree ? tree->TreeModel() : nullptr;
        if (model && model->root()) {
            auto* device = new CtreeitemData;
            device->m_nNodeType = TreeNodeDevice;
            device->m_strID = FieldText(r.accountId);
            // The tree shows alias and id together: alias Gate with id 100 becomes Gate(100).
            device->m_strName = QStringLiteral("%1(%2)").arg(FieldText(r.alias), device->m_strID);
            device->m_nID = r.areaId;
            device->m_nParentID = r.areaId;
            device->m_nDevKind = 0;
            TreeItem* parent = tree->FindItemById(static_cast<uint>(r.areaId));
            // An area that is not in this tree puts the device under the root, so that it still
            // shows up.
            if (!parent)
                parent = model->root();
            model->AppendItem(new TreeItem(device->m_strName, device, nullptr), parent, model->indexOfItem(parent), true);
            DeviceStatusTable& status = deviceAdminHost().DeviceStatus();
            // Only an entry that already exists is set back to 0; no new one is made for the
            // device.
            if (status.Contains(device->m_strID))
                status.SetWord(device->m_strID, 0);
        }
    }
    SetOperationResult(request->m_optRow, text, nResult == 0 ? 0 : 1);
    ShowNote(Red(text));
    StopWait(ui->m_pGif, m_pMovie);
    SetBusy(false);
    delete request;
}

void QTermimalUseMngDevWidget::SubmitModify() {
    SetBusy(true);
    // The edits are written over the record the server sent, so what is not assigned below, such
    // as device id, password and owner, goes back as it came. OnSubmitSlot guarantees that the
    // details have arrived.
    _ADDNEWACCOUNTINFO& r = m_record;
    record::WriteText(r.alias, ui->m_pLeNickname->text());
    record::WriteText(r.email, ui->m_pLeEmail->text());
    record::WriteText(r.remarks, ui->m_pLeRemarks->toPlainText());
    WriteContacts(r);
    r.serviceType = ui->m_pCombxServiceType->currentIndex() >= 0 ? ui->m_pCombxServiceType->currentData().toInt() : 0;
    record::WriteText(r.location, ui->m_pLeDevLocation->text());
    r.latitude = DoubleOf(ui->m_pLeLatitude->text());
    r.longitude = DoubleOf(ui->m_pLeLongitude->text());
    r.isPublic = ui->m_pCbxIsPublic->isChecked() ? 1 : 0;
    // ShowDetails fills the expiry for every user type, so this sends the stored time back even
    // when the field is hidden.
    r.expireTime = Seconds(ui->m_pDataTimeExpired->dateTime());
    // The area comes from the popup's last choice, or from the row the form was opened with.
    r.areaId = m_nAreaId;
    const QString devId = FieldText(r.accountId);
    const OptRecordId rowId = AddOperationRow(devId, tr("修改设备:") + devId);
    auto* request = new QUpdateUserSendBuffer(nullptr, this, QModelIndex(), nullptr, m_record, nullptr, this);
    request->m_optRow = rowId;
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    // The record inside the request is passed, not m_record, so the slot can later read what was
    // sent from the request even if the form shows another device by then.
    if (OSTREL_ModifyAccountInfo(&ModifyAccountInfoCallback, request->m_record, UserValueOf(id)) != 1) {
        const QString text = tr("链接服务器失败");
        SetBusy(false);
        ShowNote(text);
        StopWait(ui->m_pGif, m_pMovie);
        SetOperationResult(rowId, text, 2);
        RemoveRequest(id);
        delete request;
        return;
    }
    WatchRequestTimeout(request, kSubmitTimeLimitMs, [this, rowId] {
        SetBusy(false);
        StopWait(ui->m_pGif, m_pMovie);
        ShowNote(QOptResultWidget::TimeoutText());
        SetOperationResult(rowId, QOptResultWidget::TimeoutText(), 2);
    });
    ShowNote(tr("正在更新设备资料..."));
    StartWait(ui->m_pGif, m_pMovie);
}

void CALLBACK QTermimalUseMngDevWidget::ModifyAccountInfoCallback(int result, void* user) {
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QUpdateUserSendBuffer*>(taken);
        auto* form = request ? qobject_cast<QTermimalUseMngDevWidget*>(request->m_pOwner.data()) : nullptr;
        if (!form) {
            delete taken;
            return;
        }
        emit form->ModifyAccountInfoSignal(result, request);
    });
}

void QTermimalUseMngDevWidget::ModifyAccountInfoSlot(int nResult, QUpdateUserSendBuffer* pData) {
    pData->m_pTimer->stop();
    QString text;
    switch (nResult) {
    case 0: text = tr("更新资料成功"); break;
    // Codes 23 and 24 have a reason the user can act on, so it is added to the text; other
    // failures get the general text alone.
    case 23: text = tr("更新资料失败,") + tr("本账号可用积分不足."); break;
    case 24: text = tr("更新资料失败,") + tr("到期时间不能小于当前系统时间."); break;
    default: text = tr("更新资料失败"); break;
    }
    // The position may be among the changed values, so positions are refreshed after a success.
    if (nResult == 0)
        deviceAdminHost().RefreshDevicePositions();
    SetOperationResult(pData->m_optRow, text, nResult == 0 ? 1 : 2);
    if (nResult == 0) {
        ShowNote(Blue(text));
        const QString devId = FieldText(pData->m_record.accountId);
        const QString alias = FieldText(pData->m_record.alias);
        // The new alias must show in the main tree and in the list on screen. These can be the
        // same view, and the comparison below keeps it from being updated twice.
        QDevTreeView* mainTree = deviceAdminHost().MainDeviceTree();
        if (mainTree)
            mainTree->UpdateDevNameText(devId, alias);
        QDevTreeView* current = deviceAdminHost().CurrentDeviceList();
        if (current && current != mainTree)
            current->UpdateDevNameText(devId, alias);
    } else {
        ShowNote(Red(text));
    }
    StopWait(ui->m_pGif, m_pMovie);
    SetBusy(false);
    delete pData;
}

// --- area pop-up, position, details ------------------------------------------------------------------

void QTermimalUseMngDevWidget::CreateAreaPopupTree() {
    m_pAreaPopup = new QDevTreeView(this);
    m_pAreaPopup->setObjectName(QStringLiteral("m_pAreaPopupTree"));
    m_pAreaPopup->setProperty("setUseforPopAreaWidget", true);
    m_pAreaPopup->setHeaderHidden(true);
    m_pAreaPopup->hide();
    m_pAreaPopup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model must be there before FillAreaPopupTree resets it.
    m_pAreaPopup->InitModel(false);
    connect(m_pAreaPopup, &QTreeView::doubleClicked, this,
            &QTermimalUseMngDevWidget::OnAreaQTreeViewItemDataDoubleClicked);
    connect(m_pAreaPopup, &QTreeView::clicked, this, &QTermimalUseMngDevWidget::OnAreaQTreeViewItemDataClicked);
}

// Runs at every InitForm, so the popup follows the current areas and user. The reset comes first,
// or the rows of the previous opening would be listed twice.
void QTermimalUseMngDevWidget::FillAreaPopupTree() {
    m_pAreaPopup->ResetModel({tr("所有区域")}, true, true);
    const int userType = deviceAdminHost().CurrentUserType();
    const int ownArea = deviceAdminHost().OwnAreaId();
    for (const CtreeitemData* area : deviceAdminHost().AreaRows()) {
        if (!area || area->m_strName.isEmpty())
            continue;
        // User types other than 1 are not offered their own area, only the rest of the rows.
        if (userType != 1 && area->m_nID == ownArea)
            continue;
        // The popup gets its own copy, since the rows belong to the host. A copy that was not
        // added to the tree has no owner and is deleted here.
        auto* copy = new CtreeitemData(*area);
        if (!m_pAreaPopup->AddItemToParent(copy, static_cast<uint>(copy->m_nParentID)))
            delete copy;
    }
    m_pAreaPopup->expandAll();
}

// One button opens and closes the popup. The icon must change with it on each path, including the
// one where a click on an area closes the popup.
void QTermimalUseMngDevWidget::OnStopSearchSlot() {
    if (!m_pAreaPopup->isHidden()) {
        m_pAreaPopup->hide();
        m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchbtn.png"));
        return;
    }
    m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchcancel.png"));
    PlacePopup(m_pAreaPopup, ui->m_pLeArea, this, 311);
    m_pAreaPopup->raise();
    m_pAreaPopup->show();
}

void QTermimalUseMngDevWidget::OnAreaQTreeViewItemDataClicked(const QModelIndex& index) {
    ui->m_pLeArea->setText(index.data(Qt::DisplayRole).toString());
    // The text is taken from any clicked row, but the area id changes only when the row has a
    // payload; otherwise the earlier area stays in force.
    if (index.model())
        if (const CtreeitemData* area = PayloadOf(index.data(RolePayload)))
            m_nAreaId = area->m_nID;
    m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchbtn.png"));
    m_pAreaPopup->hide();
}

void QTermimalUseMngDevWidget::OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index) {
    // The first click of a double click has already chosen the area. Choosing it again sets the
    // same values, so the repeat does no harm.
    OnAreaQTreeViewItemDataClicked(index);
}

// Sends the position as the form holds it now, edited or not. SetPositionData is the way back: it
// writes the same location, longitude and latitude into the fields, and nothing reaches m_record
// before a submit.
void QTermimalUseMngDevWidget::OnGetPositionSlot() {
    emit GetPositionSignal(ui->m_pLeDevID->text(), DoubleOf(ui->m_pLeLongitude->text()),
                           DoubleOf(ui->m_pLeLatitude->text()), ui->m_pLeDevLocation->text());
}

void QTermimalUseMngDevWidget::SetPositionData(const double& longitude, const double& latitude,
                                               const QString& location) {
    ui->m_pLeDevLocation->setText(location);
    ui->m_pLeLongitude->setText(PositionText(longitude));
    ui->m_pLeLatitude->setText(PositionText(latitude));
}

void QTermimalUseMngDevWidget::OnEditFinishedSlot() {
    // A device id of 100 gives the alias quellin100. An empty id leaves the alias alone.
    if (!ui->m_pLeDevID->text().isEmpty())
        ui->m_pLeNickname->setText(QStringLiteral("quellin%1").arg(ui->m_pLeDevID->text()));
}

// Toggles the detail part; the link's text is not used, so InitForm can pass an empty one.
void QTermimalUseMngDevWidget::OnDetailInfoSlot(const QString&) {
    m_bDetailsShown = !m_bDetailsShown;
    const int height = m_bDetailsShown ? kExpandedHeight : kCollapsedHeight;
    ui->m_pGbxDevDetail->setVisible(m_bDetailsShown);
    // Equal minimum and maximum fix the height, so the user cannot resize the window between its
    // two states.
    setMinimumHeight(height);
    setMaximumHeight(height);
    const QString word = m_bDetailsShown ? tr("隐藏详细资料") : tr("显示详细资料");
    // The single arg call replaces both places marked %1, so the link's target and its visible
    // text are the same word.
    ui->label_3->setText(QStringLiteral("<html><head></head><body><p><style> a {text-decoration: none} </style>  "
                                        "<a href = '%1'>%1</a></p></body></html>")
                             .arg(word));
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window in the part of the primary screen left free by task bars. With 1920
        // free and a width of 800, it starts 560 from the left edge of that area. The new height
        // is used directly.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height) / 2);
    }
}
