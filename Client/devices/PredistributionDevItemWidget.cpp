/*
 * Shows one pre-distribution request, lets the operator edit it and agree or refuse, and carries
 * the answer back into the tree row. SetItemData copies the row's record into m_shown and fills
 * the fields; OnProcessSlot builds m_work from the row and the fields, and SendProcessRequest
 * registers a request and sends it. The library's callback hands the result to the GUI thread,
 * where the slot updates the row and the operation list and frees the request. The tree owns the
 * row and may free it at any moment, so m_pRow is looked up again before each use.
 */
#include "PredistributionDevItemWidget.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <cstring>

#include "CTreeItemPredistributionData.h"
#include "DeviceAdminHost.h"
#include "DeviceForms.h"
#include "FramelessWindow.h"
#include "MySortFilterProxyModel.h"
#include "Ostrel/Ostrel.h"
#include "PredistributionRows.h"
#include "QDevTreeView.h"
#include <QMovie>
#include "QOptResultWidget.h"
#include "QPngLineEdit.h"
#include "QProcessPredistributionDevSendBuffer.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "TreeItem.h"
#include "TreeItemRole.h"
#include "Ui_PredistributionDevItemWidget.h"

using namespace deviceforms;

namespace {

// The callback's user pointer carries the request's 32-bit id, not an address. The request is then
// found through the request table, so no object pointer has to stay valid inside the library.
uint32_t RequestIdOf(const void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }
void* UserValueOf(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// The array's size is deduced from the field, so the read is bounded by the right length. A plain
// pointer does not compile here.
template <size_t N>
QString FieldText(const char (&field)[N]) {
    return record::FieldText(field, N);
}

}  // namespace

PredistributionDevItemWidget::PredistributionDevItemWidget(QWidget* parent, QWidget*)
    : QWidget(parent), ui(new Ui_PredistributionDevItemWidget) {
    ui->setupUi(this);
    // Both records are plain data; zeroed, their texts read as empty until a request is shown. A
    // member with a constructor would not survive this.
    std::memset(&m_shown, 0, sizeof m_shown);
    std::memset(&m_work, 0, sizeof m_work);
    ui->m_pCbxAccountType->hide();
    // Made before anything else can run, because the key handler and SetItemData use m_pAreaPopup
    // without a null check.
    CreateAreaPopupTree();
    // Results are handed to the GUI thread by the callback (RequestRelay) and emitted there.
    connect(this, &PredistributionDevItemWidget::ProcessPredistributionDevCallbackSignal, this,
            &PredistributionDevItemWidget::ProcessPredistributionDevCallbackSlot);
    m_pMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    ui->m_pGif->setMovie(m_pMovie);
    ui->m_pGif->hide();
    ui->m_pLabelNoteMsg->hide();
    m_pAreaButton = new QPngLineEdit(QString(), ui->m_pLeArea, QStringLiteral(":/Resources/searchbtn.png"));
    connect(m_pAreaButton, &QPngLineEdit::BtnClickedSignal, this, &PredistributionDevItemWidget::OnStopSearchSlot);
    // The area can only be picked from the list, not typed.
    ui->m_pLeArea->setReadOnly(true);

    auto validator = [](const char* pattern, QObject* parent) {
        // Each validator belongs to its field and goes with it. It matches the whole input, so the
        // digits pattern also rejects a letter in front. Only typing is checked: stored values put
        // in with setText() show even when they do not fit.
        return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), parent);
    };
    ui->m_pLePwd->setValidator(validator(kIdPattern, ui->m_pLePwd));
    ui->m_pLePwdSure->setValidator(validator(kIdPattern, ui->m_pLePwdSure));
    for (QLineEdit* edit : {ui->m_pLeLinkPersion1Tel, ui->m_pLeLinkPersion1Phone, ui->m_pLeLinkPersion2Tel,
                            ui->m_pLeLinkPersion2Phone}) {
        edit->setValidator(validator(kDigitsPattern, edit));
        edit->setMaxLength(15);
    }
    ui->m_pLeEmail->setValidator(validator(kEmailPattern, ui->m_pLeEmail));
    ui->m_pLeLongitude->setValidator(validator(kLongitudePattern, ui->m_pLeLongitude));
    ui->m_pLeLatitude->setValidator(validator(kLatitudePattern, ui->m_pLeLatitude));
    ui->m_pLeAccountID->setReadOnly(true);
    ui->m_pLeAccountID->setMaxLength(16);
    ui->m_pLeAccountID->setInputMethodHints(Qt::ImhLatinOnly);
    ui->m_pLeNickName->setMaxLength(32);
    ui->m_pLePwd->setMaxLength(16);
    ui->m_pLePwd->setInputMethodHints(Qt::ImhLatinOnly);
    ui->m_pLePwd->setEchoMode(QLineEdit::Password);
    ui->m_pLePwdSure->setEchoMode(QLineEdit::Password);
    ui->m_pLeEmail->setMaxLength(64);
    ui->m_pLeLinkPersion1->setMaxLength(16);
    ui->m_pLeLinkPersion2->setMaxLength(16);
    ui->m_pLeLinkPersion1Addr->setMaxLength(128);
    ui->m_pLeLinkPersion2Addr->setMaxLength(128);
    ui->m_pLeOwner->setReadOnly(true);
    ui->m_pLeOwner->setMaxLength(32);
    ui->m_pLeOwner->setEnabled(false);
    ui->m_pLeSeviceType->setMaxLength(32);
    ui->m_pLeDevLocation->setMaxLength(128);
    ui->m_pLeLatitude->setMaxLength(10);
    ui->m_pLeLongitude->setMaxLength(10);
    // Hidden but kept, because SetItemData and OnProcessSlot still set and read the m_pCbxIsPublic
    // box.
    for (QWidget* w : {static_cast<QWidget*>(ui->m_pLabelIsOpen), static_cast<QWidget*>(ui->m_pCbxIsPublic),
                       static_cast<QWidget*>(ui->m_pLabelOpenTime), static_cast<QWidget*>(ui->m_pBtnSetOpenTimes)})
        w->hide();

    connect(ui->m_pBtnAgree, &QPushButton::clicked, this, &PredistributionDevItemWidget::OnProcessSlot);
    connect(ui->m_pBtnDisagree, &QPushButton::clicked, this, &PredistributionDevItemWidget::OnProcessSlot);
    // Closing only hides the form: it can be filled again, and a result still under way finds it
    // alive.
    connect(ui->m_pBtnClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->m_pLeAccountID, &QLineEdit::editingFinished, this, &PredistributionDevItemWidget::OnEditFinishedSlot);
}

PredistributionDevItemWidget::~PredistributionDevItemWidget() {
    // Has to run here, while the form's child objects still exist; the base class destructor
    // deletes them afterwards.
    ForgetChildRequests(this);
    delete ui;
}

void PredistributionDevItemWidget::mousePressEvent(QMouseEvent* event) { FramelessWindow::StartNativeMove(this, event); }

void PredistributionDevItemWidget::keyPressEvent(QKeyEvent* event) {
    // Other keys end here and are not passed on. Escape works in two steps: the first press closes
    // an open area list, the next one hides the form.
    if (event->key() != Qt::Key_Escape)
        return;
    if (!m_pAreaPopup->isHidden())
        m_pAreaPopup->hide();
    else
        hide();
}

void PredistributionDevItemWidget::paintEvent(QPaintEvent*) { FramelessWindow::PaintRoundedPanel(this); }

QTreeViewModel* PredistributionDevItemWidget::SourceModel() const {
    // The view may be destroyed while the form is open, so the pointer is asked each time. A null
    // model then makes the row lookup come out empty.
    QDevTreeView* view = m_pView.data();
    if (!view)
        return nullptr;
    if (QTreeViewModel* model = view->TreeModel())
        return model;
    return view->SortFilterModel() ? qobject_cast<QTreeViewModel*>(view->SortFilterModel()->sourceModel()) : nullptr;
}

// The rule for m_pRow: it may be dereferenced only right after this returned a valid index. The
// request id and device id are passed along because an address alone does not prove that it is
// still the same row.
QModelIndex PredistributionDevItemWidget::LiveRow() const {
    return PredistributionRows::Find(SourceModel(), m_pRow, m_nRowRequestId, m_strRowDevId);
}

void PredistributionDevItemWidget::ShowNote(const QString& richText) {
    ui->m_pLabelNoteMsg->setText(richText);
    ui->m_pLabelNoteMsg->show();
}

// The close buttons are not in this list and are not disabled by name. The casts give the list one
// common pointer type.
void PredistributionDevItemWidget::SetBusy(bool busy) {
    for (QWidget* w : {static_cast<QWidget*>(ui->groupBox), static_cast<QWidget*>(ui->groupBox_2),
                       static_cast<QWidget*>(ui->m_pBtnDisagree), static_cast<QWidget*>(ui->m_pBtnAgree)})
        w->setEnabled(!busy);
}

void PredistributionDevItemWidget::SetItemData(CTreeItemPredistributionData* pData, const QModelIndex& sourceIndex,
                                               TreeItem* pItem) {
    if (!pData)
        return;
    // A copy, so the form can go on showing and sending the request after the row is gone.
    m_shown = PredistributionRows::RecordOf(pData);
    const _PREDISTRIBUTIONDEV& r = m_shown;
    const _ADDNEWACCOUNTINFO& a = r.account;
    const QString title = pData->m_strName + tr(" 预分配设备资料");
    ui->m_pLabelTitle->setText(title);
    setWindowTitle(title);
    // Pointer and ids are remembered together and must always be set together, as LiveRow()
    // compares them all.
    m_pRow = pData;
    m_pRowItem = pItem;
    m_sourceIndex = sourceIndex;
    m_nRowRequestId = r.requestId;
    m_strRowDevId = pData->m_strID;
    // Only a request in state 0 ("待处理") can still be decided; for the others the form just
    // displays.
    ui->m_pBtnDisagree->setVisible(r.state == 0);
    ui->m_pBtnAgree->setVisible(r.state == 0);

    ui->m_pLeAccountType->setText(tr("设备"));
    ui->m_pLeAccountID->setText(FieldText(a.accountId));
    ui->m_pLeNickName->setText(FieldText(a.alias));
    ui->m_pLePwd->setText(FieldText(a.password));
    // Both fields get the stored password, so the comparison in CheckInput passes unless one of
    // them is edited.
    ui->m_pLePwdSure->setText(FieldText(a.password));

    m_nSelectedAreaId = a.areaId;
    QString area;
    // An area the host does not know is shown with its number, for instance "未知区域(12)", rather
    // than as an empty field.
    if (!deviceAdminHost().AreaName(a.areaId, &area))
        area = QStringLiteral("%1(%2)").arg(tr("未知区域")).arg(a.areaId);
    ui->m_pLeArea->setText(area);

    const QLocale locale = EditorLocale();
    for (QDateTimeEdit* edit : {ui->m_pDataTimeCreate, ui->m_pDataTimeExpired, ui->m_pDtCommit, ui->m_pDtProcess})
        ApplyLocale(edit, locale);
    ui->m_pDataTimeCreate->setDateTime(LocalTime(a.createTime));
    ui->m_pDataTimeExpired->setDateTime(LocalTime(a.expireTime));

    ui->m_pLeEmail->setText(FieldText(a.email));
    ui->m_pLeRemarks->setText(FieldText(a.remarks));
    ui->m_pLeLinkPersion1->setText(FieldText(a.contact1.name));
    ui->m_pLeLinkPersion2->setText(FieldText(a.contact2.name));
    ui->m_pLeLinkPersion1Tel->setText(FieldText(a.contact1.phone));
    ui->m_pLeLinkPersion2Tel->setText(FieldText(a.contact2.phone));
    ui->m_pLeLinkPersion1Phone->setText(FieldText(a.contact1.mobile));
    ui->m_pLeLinkPersion2Phone->setText(FieldText(a.contact2.mobile));
    ui->m_pLeLinkPersion1Addr->setText(FieldText(a.contact1.address));
    ui->m_pLeLinkPersion2Addr->setText(FieldText(a.contact2.address));
    ui->m_pLeOwner->setText(FieldText(a.ownerId));
    ui->m_pLeSeviceType->setText(QStringLiteral("%1").arg(a.serviceType));
    ui->m_pLeDevLocation->setText(FieldText(a.location));
    ui->m_pLeLatitude->setText(PositionText(a.latitude));
    ui->m_pLeLongitude->setText(PositionText(a.longitude));
    ui->m_pLeCommitUser->setText(FieldText(r.submitter));
    ui->m_pDtCommit->setDateTime(LocalTime(r.submitTime));

    // A right of 0 selects the second entry, every other value the first.
    ui->m_pCbxPower->setCurrentIndex(r.operationRight == 0 ? 1 : 0);
    const QString processor = FieldText(r.processor);
    const QString ownName = deviceAdminHost().CurrentAccountName();
    // A request nobody has processed yet shows the operator, who would be the one to process it.
    ui->m_pLeProcessUser->setText(processor.isEmpty() ? ownName : processor);
    ui->m_pDtProcess->setDateTime(LocalTime(r.processTime));
    ui->m_pLeProcessRemarks->setText(FieldText(r.processRemark));

    const QString owner = FieldText(a.ownerId);
    const bool checkable = !owner.isEmpty() && owner != ownName;
    // Taking checkability away also clears the check mark, so a mark left from the request shown
    // before does not carry over.
    ui->m_pCbxIsPublic->setCheckable(checkable);
    if (!checkable)
        ui->m_pCbxIsPublic->setChecked(false);

    ui->m_pLeArea->setEnabled(true);
    ui->m_pLabelEndTime->setEnabled(true);
    ui->m_pDataTimeExpired->setEnabled(true);
    // The form is reused: the note, the wait animation and an open area list may stem from the
    // previous request.
    ui->m_pLabelNoteMsg->hide();
    StopWait(ui->m_pGif, m_pMovie);
    m_pAreaPopup->hide();
    // Filled afresh for each request, since areas or the operator may have changed. The lookup
    // below has to come after it, because filling replaces the rows an index refers to.
    FillAreaPopupTree();
    const QModelIndex current = FindAreaIndex(m_nSelectedAreaId);
    if (current.isValid())
        m_pAreaPopup->setCurrentIndex(current);
    m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchbtn.png"));
}

// --- deciding ----------------------------------------------------------------------------------------

bool PredistributionDevItemWidget::CheckInput() {
    QString message;
    QWidget* focus = nullptr;
    // Only one problem is reported at a time; the field named here receives the focus below.
    auto fail = [&](const QString& text, QWidget* field) {
        message = text;
        focus = field;
    };
    const int userType = deviceAdminHost().CurrentUserType();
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
        if (userType == 1 || userType == 3)
            fail(tr("用户区域不能为空."), ui->m_pLeArea);
    } else if (ui->m_pLeLinkPersion1->text().isEmpty()) {
        fail(tr("联系人1姓名不能为空."), ui->m_pLeLinkPersion1);
    } else if (ui->m_pLeLinkPersion1Addr->text().isEmpty()) {
        fail(tr("联系人1地址不能为空."), ui->m_pLeLinkPersion1Addr);
    } else if (ui->m_pLeLinkPersion1Phone->text().isEmpty() && ui->m_pLeLinkPersion1Tel->text().isEmpty()) {
        // One of the two numbers is enough; the complaint puts the focus on the phone field.
        fail(tr("联系人1的电话或手机号码请选填一个."), ui->m_pLeLinkPersion1Tel);
    }
    if (message.isEmpty())
        return true;
    focus->setFocus(Qt::OtherFocusReason);
    // The faulty text is selected so that typing replaces it at once.
    if (auto* edit = qobject_cast<QLineEdit*>(focus))
        edit->selectAll();
    ShowNote(Red(message));
    StopWait(ui->m_pGif, m_pMovie);
    return false;
}

void PredistributionDevItemWidget::OnProcessSlot() {
    // Both buttons share this slot and only sender() tells them apart, so a direct call without a
    // sender would count as a refusal.
    const bool agree = sender() == ui->m_pBtnAgree;
    // Only an agreement needs complete data; a refusal goes out with whatever the fields hold.
    if (agree && !CheckInput())
        return;
    // The row as it is now, or as it was shown when a new query has freed it.
    const QModelIndex live = LiveRow();
    // m_work is a member because the result slot copies it into the row long after this function
    // has returned. SetItemData leaves it alone, so showing another request meanwhile does not
    // disturb it.
    m_work = live.isValid() ? PredistributionRows::RecordOf(m_pRow) : m_shown;
    _ADDNEWACCOUNTINFO& a = m_work.account;
    record::WriteText(a.alias, ui->m_pLeNickName->text());
    a.expireTime = Seconds(ui->m_pDataTimeExpired->dateTime());
    record::WriteText(a.email, ui->m_pLeEmail->text());
    record::WriteText(a.remarks, ui->m_pLeRemarks->text());
    record::WriteText(a.contact1.name, ui->m_pLeLinkPersion1->text());
    record::WriteText(a.contact1.phone, ui->m_pLeLinkPersion1Tel->text());
    record::WriteText(a.contact1.mobile, ui->m_pLeLinkPersion1Phone->text());
    record::WriteText(a.contact1.address, ui->m_pLeLinkPersion1Addr->text());
    record::WriteText(a.contact2.name, ui->m_pLeLinkPersion2->text());
    record::WriteText(a.contact2.phone, ui->m_pLeLinkPersion2Tel->text());
    record::WriteText(a.contact2.mobile, ui->m_pLeLinkPersion2Phone->text());
    record::WriteText(a.contact2.address, ui->m_pLeLinkPersion2Addr->text());
    record::WriteText(a.ownerId, ui->m_pLeOwner->text());
    // A text that is not a number is sent as 0, and so are the two position fields below when
    // empty.
    a.serviceType = IntOf(ui->m_pLeSeviceType->text());
    record::WriteText(a.location, ui->m_pLeDevLocation->text());
    a.latitude = DoubleOf(ui->m_pLeLatitude->text());
    a.longitude = DoubleOf(ui->m_pLeLongitude->text());
    const QString owner = FieldText(a.ownerId);
    // For an owner that is empty or the operator, SetItemData made the box uncheckable, so the
    // flag becomes 0. For another owner the record keeps the value it had.
    if (owner.isEmpty() || owner == deviceAdminHost().CurrentAccountName())
        a.isPublic = ui->m_pCbxIsPublic->isChecked() ? 1 : 0;
    SendProcessRequest(agree);
}

void PredistributionDevItemWidget::SendProcessRequest(bool agree) {
    // Locked before sending, so a second click cannot start another decision or change m_work
    // while this one runs. Each way out has to unlock again: a failed send, the timeout and the
    // result slot.
    SetBusy(true);
    m_work.account.accountType = 6;
    const QModelIndex live = LiveRow();
    if (live.isValid()) {
        // A changed copy reaches the row only through SetRecord. The row gets the same account
        // type as the record being sent.
        _PREDISTRIBUTIONDEV row = PredistributionRows::RecordOf(m_pRow);
        row.account.accountType = 6;
        PredistributionRows::SetRecord(m_pRow, row);
    }
    // The decision uses the numbers of the request states, 1 "已通过" and 2 "已拒绝", which lets the
    // result slot store it as the new state.
    const int decision = agree ? 1 : 2;
    const QString operation = agree ? tr("同意") : tr("不同意");
    // Agreeing to request 42 is listed as "处理预分配项ID:42(同意)".
    COptLogData* optRow = QOptResultWidget::MakeSubmitted(
        QString(), QStringLiteral("%1:%2(%3)").arg(tr("处理预分配项ID")).arg(m_shown.requestId).arg(operation));
    // Taken before the row is handed over: from then on the list owns it, and later updates go by
    // id instead of by pointer.
    const OptRecordId optId = optRow->m_recordId;
    QOptResultWidget* list = deviceAdminHost().OptResultWidget();
    // A row the list did not accept is still owned here. The null pointer then goes into the
    // request, while updates by id continue to be tried.
    if (!list || !list->AddOptLog(optRow, nullptr)) {
        delete optRow;
        optRow = nullptr;
    }
    auto* request = new QProcessPredistributionDevSendBuffer(optRow, m_pRow, this, decision, m_pRowItem, this);
    request->m_optRow = optId;
    // The request carries its own copies of the ids, because the form may be showing another row
    // when the result arrives.
    request->m_nRequestId = m_nRowRequestId;
    request->m_strDevId = m_strRowDevId;
    // Registered before the send, since the result may come in before the call returns and must
    // find its entry.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    // Any return value but 1 counts as not sent. The entry leaves the table before the request is
    // deleted, so a lookup cannot hand out a dead pointer.
    if (OSTREL_ProcessPredistributionDev(&PredistributionDevItemCallback, &m_work, static_cast<unsigned char>(decision),
                                         m_work.processRemark, UserValueOf(id)) != 1) {
        RemoveRequest(id);
        delete request;
        SetBusy(false);
        return;
    }
    // Started only after a successful send, so the failure path above has no timer to stop. The
    // operation id is captured by value and the list is asked for again when the time is up.
    WatchRequestTimeout(request, kTimeLimitMs, [this, optId] {
        if (QOptResultWidget* results = deviceAdminHost().OptResultWidget())
            results->SetOptResult(optId, 2, QOptResultWidget::TimeoutText(), 2);
        ShowNote(QOptResultWidget::TimeoutText());
        StopWait(ui->m_pGif, m_pMovie);
        SetBusy(false);
    });
}

void CALLBACK PredistributionDevItemWidget::PredistributionDevItemCallback(int result, void* user) {
    // The result is captured by value because the function may run after this callback has
    // returned. It owns the taken request: either it deletes it here, when the form is gone or the
    // type does not fit, or it passes it to the slot, which deletes it.
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QProcessPredistributionDevSendBuffer*>(taken);
        auto* form = request ? qobject_cast<PredistributionDevItemWidget*>(request->m_pOwner.data()) : nullptr;
        if (!form) {
            delete taken;
            return;
        }
        emit form->ProcessPredistributionDevCallbackSignal(result, request);
    });
}

void PredistributionDevItemWidget::ProcessPredistributionDevCallbackSlot(int nResult,
                                                                         QProcessPredistributionDevSendBuffer* request) {
    // Stopped first, so the timeout cannot report a request that already has its result.
    request->m_pTimer->stop();
    QTreeViewModel* model = SourceModel();
    // Searched with the request's own pointer and ids, not the form's, for the form may have moved
    // on. Without a match the row is left alone, but the operation list and the note are still
    // updated.
    const QModelIndex row =
        PredistributionRows::Find(model, request->m_pRow, request->m_nRequestId, request->m_strDevId);
    const QString processor = deviceAdminHost().CurrentAccountName();
    if (row.isValid()) {
        if (nResult == 0) {
            // On success the row takes over the whole edited record, with the decision as its
            // state: agreeing stores 1, refusing 2. The edits may show in several columns, so all
            // the cells are rewritten.
            _PREDISTRIBUTIONDEV record = m_work;
            record.state = static_cast<uint8_t>(request->m_nDecision);
            record::WriteText(record.processor, processor);
            PredistributionRows::SetRecord(request->m_pRow, record);
            PredistributionRows::RewriteCells(model, row);
            if (m_pView)
                m_pView->setFocus();
        } else {
            PredistributionRows::ApplyResult(request->m_pRow, nResult, request->m_nDecision, processor);
            // After a failure the edited fields are not copied. The record is read again once the
            // result has been applied, and just the state (column 9) and the processor (column 8)
            // are refreshed from it. A state without a text leaves its cell empty.
            const _PREDISTRIBUTIONDEV record = PredistributionRows::RecordOf(request->m_pRow);
            model->setData(row.sibling(row.row(), 9), deviceAdminHost().PredistributionStateTexts().value(record.state), Qt::DisplayRole);
            model->setData(row.sibling(row.row(), 8), FieldText(record.processor), Qt::DisplayRole);
        }
    }
    const QString text = ProcessResultText(nResult);
    if (QOptResultWidget* list = deviceAdminHost().OptResultWidget())
        list->SetOptResult(request->m_optRow, 2, text, nResult == 0 ? 1 : 2);
    ShowNote(text);
    StopWait(ui->m_pGif, m_pMovie);
    SetBusy(false);
    // The request ends its life here; nothing may refer to it afterwards.
    delete request;
}

QString PredistributionDevItemWidget::ProcessResultText(int code) {
    switch (code) {
    case 0: return tr("执行成功.");
    case 3: return tr("分配失败,") + tr("用户不存在.");
    case 15: return tr("分配失败,") + tr("设备已经被分配.");
    case 17: return tr("分配失败,") + tr("设备ID不存在.");
    case 18: return tr("分配失败,") + tr("用户不是这个设备的拥有者.");
    // A code without its own text is shown by number: 5 gives "分配失败errCode=5".
    default: return tr("分配失败") + QStringLiteral("errCode=%1").arg(code);
    }
}

void PredistributionDevItemWidget::OnEditFinishedSlot() {
    // Replaces whatever the nickname field held; the id "1001" gives "quellin1001". An empty id
    // leaves the nickname as it is.
    if (!ui->m_pLeAccountID->text().isEmpty())
        ui->m_pLeNickName->setText(QStringLiteral("quellin%1").arg(ui->m_pLeAccountID->text()));
}

// --- area pop-up -------------------------------------------------------------------------------------

void PredistributionDevItemWidget::CreateAreaPopupTree() {
    // A child of the form and not a window of its own, which is what PlacePopup expects of its
    // coordinates.
    m_pAreaPopup = new QDevTreeView(this);
    m_pAreaPopup->setObjectName(QStringLiteral("m_pAreaPopupTree"));
    m_pAreaPopup->setProperty("setUseforPopAreaWidget", true);
    m_pAreaPopup->setHeaderHidden(true);
    m_pAreaPopup->hide();
    m_pAreaPopup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pAreaPopup->InitModel(false);
    connect(m_pAreaPopup, &QTreeView::clicked, this, &PredistributionDevItemWidget::OnAreaQTreeViewItemDataClicked);
    connect(m_pAreaPopup, &QTreeView::doubleClicked, this,
            &PredistributionDevItemWidget::OnAreaQTreeViewItemDataDoubleClicked);
}

void PredistributionDevItemWidget::FillAreaPopupTree() {
    m_pAreaPopup->ResetModel({tr("所有区域")}, true, true);
    const int userType = deviceAdminHost().CurrentUserType();
    const int ownArea = deviceAdminHost().OwnAreaId();
    for (const CtreeitemData* area : deviceAdminHost().AreaRows()) {
        if (!area || area->m_strName.isEmpty())
            continue;
        // Operators of a type other than 1 are not offered their own area.
        if (userType != 1 && area->m_nID == ownArea)
            continue;
        // The host's rows stay with the host, so the tree gets a copy. If the tree finds no place
        // for it, the copy is still owned here and is deleted, and that area is missing from the
        // list.
        auto* copy = new CtreeitemData(*area);
        if (!m_pAreaPopup->AddItemToParent(copy, static_cast<uint>(copy->m_nParentID)))
            delete copy;
    }
    m_pAreaPopup->expandAll();
}

QModelIndex PredistributionDevItemWidget::FindAreaIndex(int areaId) const {
    // Asks the view's own model, so the index found fits setCurrentIndex() on the same view. An
    // empty model has no first index to start the search from.
    QAbstractItemModel* model = m_pAreaPopup->model();
    if (!model || model->rowCount() == 0)
        return QModelIndex();
    const QModelIndexList hits = model->match(model->index(0, 0), RoleNumericId, areaId, 1, TreeMatchFlags);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

void PredistributionDevItemWidget::OnStopSearchSlot() {
    // The button works as a switch, and its picture shows what the next click does: cancel while
    // the list is open, search while it is closed.
    if (!m_pAreaPopup->isHidden()) {
        m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchbtn.png"));
        m_pAreaPopup->hide();
        return;
    }
    m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchcancel.png"));
    // 311 is the height wanted; PopupRect shortens it when the form has less room. The position is
    // worked out at each opening, so it follows a changed form size.
    PlacePopup(m_pAreaPopup, ui->m_pLeArea, this, 311);
    m_pAreaPopup->raise();
    m_pAreaPopup->show();
}

void PredistributionDevItemWidget::OnAreaQTreeViewItemDataClicked(const QModelIndex& index) {
    // The click may land in any column, while the area's name is in column 0 of the same row.
    ui->m_pLeArea->setText(index.sibling(index.row(), 0).data(Qt::DisplayRole).toString());
    if (const CtreeitemData* area = PayloadOf(index.data(RolePayload)))
        m_nSelectedAreaId = area->m_nID;
    m_pAreaButton->SetPngImage(QStringLiteral(":/Resources/searchbtn.png"));
    m_pAreaPopup->hide();
}

void PredistributionDevItemWidget::OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index) {
    // Picks the area just as a single click does; after a click on the same row it only sets the
    // same values again.
    OnAreaQTreeViewItemDataClicked(index);
}
