/*
 * Reads and saves one account's rights in two request cycles of the same shape. A slot checks the
 * operator's rights, registers a request, sends its id to the library and starts a polling timer;
 * the static callback posts the answer to the GUI thread, where a signal leads to the result slot.
 * Result slot, time limit and destructor each take the request out of the table, so only the first
 * of them acts on it. m_strJurisdiction links the cycles: a read fills it, and a save builds on
 * it.
 */
#include "QPermissionWidget.h"

#include <QTimer>

#include <cstring>

#include "AccountHost.h"
#include "AccountReplies.h"
#include "CNormalSendBuffer.h"
#include "ClientClock.h"
#include "JurisdictionFlags.h"
#include "Ostrel/Ostrel.h"
#include "RequestTable.h"
#include "Ui_QPermissionWidget.h"

namespace {
const QString kBlue = QStringLiteral("0000ff");
const QString kRed = QStringLiteral("ff0000");
}  // namespace

QPermissionWidget::QPermissionWidget(const QString& accountId, QWidget* parent)
    : QWidget(parent), ui(new Ui_QPermissionWidget), m_strAccountId(accountId) {
    // Comes before the first request, so that the receiver is made here and not by a library
    // thread that posts an answer.
    AccountReplies::Prepare();
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    connect(ui->pushButton_3, &QPushButton::clicked, this, &QPermissionWidget::OnQuitSlot);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &QPermissionWidget::OnRefreshSlot);
    connect(ui->pushButton, &QPushButton::clicked, this, &QPermissionWidget::OnModifySlot);
    // Results are emitted on the GUI thread (AccountReplies), so they reach the slots directly.
    connect(this, &QPermissionWidget::GetJurisdictionCallbackSignal, this,
            &QPermissionWidget::GetJurisdictionCallbackSlot);
    connect(this, &QPermissionWidget::ModifyJurisdictionCallbackSignal, this,
            &QPermissionWidget::ModifyJurisdictionCallbackSlot);
    // Comes last because it needs the finished widgets and connections. It reads the account given
    // to the constructor; SetAccount changes the id later but starts no read.
    OnRefreshSlot();
}

// Pending requests point to this widget as their owner, so they go with it; an answer that comes
// later finds no request under its id.
QPermissionWidget::~QPermissionWidget() {
    for (uint32_t id : qAsConst(m_pendingIds))
        delete FindRequest(id, true);
    delete ui;
}

// Reading and saving both walk this one table, so a box cannot be shown from one position and
// saved to another.
std::vector<std::pair<QCheckBox*, int>> QPermissionWidget::Boxes() const {
    return {{ui->m_pCbxEnablePickupAlarm, RightReceiveAlarms},
            {ui->m_pCbxEnablePickupAlarm_2, RightHandleAlarms},
            {ui->m_pCbxEnableMngDev, RightManageDevices},
            {ui->m_pCbxEnableMngSubDev, RightManageSubDevices},
            {ui->checkBox, RightViewServerAlarmVideo},
            {ui->checkBox_2, RightViewDeviceRecordings},
            {ui->checkBox_3, RightDownloadDeviceRecordings},
            {ui->m_pCbxEnablePickupAlarm_3, RightViewRights},
            {ui->m_pCbxEnablePickupAlarm_4, RightChangeRights},
            {ui->checkBox_4, RightViewServerAlarmPictures},
            {ui->checkBox_5, RightSwitchAppliances}};
}

void QPermissionWidget::SetAccount(CTreeItemAccountData* payload, const QString& accountId) {
    m_pPayload = payload;
    m_strAccountId = accountId;
    if (!HasJurisdiction(accountHost().OwnRights(), RightChangeRights)) {
        ui->pushButton->hide();
        ui->widget->setEnabled(false);
    }
}

void QPermissionWidget::HideGifAndShowNoteMsgSlot(const QString& text, const QString& colour) {
    ui->m_pNoteWidget->show();
    ui->widget_4->hide();
    ui->m_pLaMsg->setText("<font color='#" + colour + "' size='+1'>" + text + "</font>");
}

// The counterpart of HideGifAndShowNoteMsgSlot: always blue, with widget_4 shown until a result or
// the time limit changes the bar.
void QPermissionWidget::ShowWaiting(const QString& text) {
    ui->m_pNoteWidget->show();
    ui->widget_4->show();
    ui->m_pLaMsg->setText("<font color='#" + kBlue + "' size='+1'>" + text + "</font>");
}

void QPermissionWidget::OnRefreshSlot() {
    if (!HasJurisdiction(accountHost().OwnRights(), RightViewRights)) {
        HideGifAndShowNoteMsgSlot(tr("权限不足"), kRed);
        return;
    }
    auto* request = new CNormalSendBuffer(QString(), this, 0, 0, 0);
    request->m_strText1 = m_strAccountId;
    // Registered before the call, since the callback may run on another thread before the call
    // returns and drops ids it cannot find.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    QByteArray account = m_strAccountId.toUtf8();
    // A return value other than 1 means that the request was not taken on, so it is removed at
    // once instead of waiting for the time limit.
    if (OSTREL_GetJurisdiction(&GetJurisdictionCallback, account.data(), AccountReplies::UserValue(id)) != 1) {
        RemoveRequest(id);
        delete request;
        HideGifAndShowNoteMsgSlot(tr("读取数据失败：服务器无响应 "), kRed);
        return;
    }
    // Not too late for a fast answer: its slot is queued to this thread and runs only after this
    // function has returned.
    m_pendingIds.insert(id);
    ShowWaiting(tr("正在读取数据。。。 "));
    connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { CheckTimeLimit(id, true); });
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
}

void CALLBACK QPermissionWidget::GetJurisdictionCallback(int result, char* const rights, void* user) {
    const uint32_t id = AccountReplies::RequestId(user);
    if (!FindRequest(id, false))
        return;  // timed out
    // The text is the library's only during this call.
    QByteArray copy = rights ? QByteArray(rights) : QByteArray();
    // This lookup leaves the request in the table, because the slot behind the signal takes it
    // out. The lambda is mutable since the signal wants a char*, and the copy it owns keeps the
    // text alive while the slot runs.
    AccountReplies::Post([id, result, copy]() mutable {
        auto* request = qobject_cast<CNormalSendBuffer*>(FindRequest(id, false));
        auto* editor = request ? qobject_cast<QPermissionWidget*>(request->m_pOwner) : nullptr;
        if (editor)
            emit editor->GetJurisdictionCallbackSignal(result, copy.data(), AccountReplies::UserValue(id));
    });
}

void QPermissionWidget::GetJurisdictionCallbackSlot(int nResult, char* pszJurisdiction, void* pUserData) {
    const uint32_t id = AccountReplies::RequestId(pUserData);
    auto* request = qobject_cast<CNormalSendBuffer*>(FindRequest(id, true));
    if (!request)
        return;
    m_pendingIds.remove(id);
    request->m_pTimer->stop();
    // A failed read leaves m_strJurisdiction as it was and locks the boxes; a good one replaces
    // the text, sets each box from it and unlocks them.
    if (nResult == 0) {
        m_strJurisdiction = QString::fromUtf8(pszJurisdiction ? pszJurisdiction : "");
        ui->m_pNoteWidget->hide();
        for (const auto& box : Boxes())
            box.first->setChecked(HasJurisdiction(m_strJurisdiction, box.second));
        ui->widget->setEnabled(true);
    } else {
        HideGifAndShowNoteMsgSlot(tr("读取数据错误：") + QStringLiteral("code=%1").arg(nResult), kRed);
        ui->widget->setEnabled(false);
    }
    delete request;
}

void QPermissionWidget::OnModifySlot() {
    // Tested at each save and not just in SetAccount, since the operator's rights can change in
    // between, for instance by saving its own account here.
    if (!HasJurisdiction(accountHost().OwnRights(), RightChangeRights)) {
        HideGifAndShowNoteMsgSlot(tr("权限不足"), kRed);
        return;
    }
    auto* request = new CNormalSendBuffer(QString(), this, 0, 0, 0);
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    // Every position without a box goes back as it was read.
    QString rights = m_strJurisdiction;
    for (const auto& box : Boxes())
        AppendJurisdictionFlag(rights, box.second, box.first->isChecked());
    char buffer[kRightsBufferBytes] = {};
    // At most 512 bytes are copied, so the last byte of the zeroed buffer always ends the text: of
    // 600 bytes the first 512 go in and buffer[512] stays 0.
    const QByteArray bytes = rights.toUtf8().left(kRightsBufferBytes - 1);
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    request->m_strText1 = m_strAccountId;
    // The new text waits in the request and becomes m_strJurisdiction only on success, so a failed
    // save leaves the last confirmed text as the base of the next one.
    request->m_strText3 = rights;
    QByteArray account = m_strAccountId.toUtf8();
    if (OSTREL_ModifyJurisdiction(&ModifyJurisdictionCallback, account.data(), buffer, AccountReplies::UserValue(id)) !=
        1) {
        RemoveRequest(id);
        delete request;
        HideGifAndShowNoteMsgSlot(tr("设置权限失败：服务器无响应 "), kRed);
        return;
    }
    m_pendingIds.insert(id);
    ShowWaiting(tr("正在设置权限。。。 "));
    connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { CheckTimeLimit(id, false); });
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
}

// Works like GetJurisdictionCallback, but the answer is only a number, so there is no text to copy
// before posting.
void CALLBACK QPermissionWidget::ModifyJurisdictionCallback(int result, void* user) {
    const uint32_t id = AccountReplies::RequestId(user);
    if (!FindRequest(id, false))
        return;
    AccountReplies::Post([id, result] {
        auto* request = qobject_cast<CNormalSendBuffer*>(FindRequest(id, false));
        auto* editor = request ? qobject_cast<QPermissionWidget*>(request->m_pOwner) : nullptr;
        if (editor)
            emit editor->ModifyJurisdictionCallbackSignal(result, AccountReplies::UserValue(id));
    });
}

void QPermissionWidget::ModifyJurisdictionCallbackSlot(int nResult, void* pUserData) {
    const uint32_t id = AccountReplies::RequestId(pUserData);
    auto* request = qobject_cast<CNormalSendBuffer*>(FindRequest(id, true));
    if (!request)
        return;
    m_pendingIds.remove(id);
    request->m_pTimer->stop();
    if (nResult == 0) {
        HideGifAndShowNoteMsgSlot(tr("修改权限成功 "), kBlue);
        // Text and account both come from the request, not from the boxes or m_strAccountId, which
        // may have changed since the save was sent.
        m_strJurisdiction = request->m_strText3;
        // The operator's own rights change at once, unchecking "允许修改权限" included.
        if (request->m_strText1 == accountHost().CurrentAccountName())
            accountHost().SetOwnRights(m_strJurisdiction);
    } else {
        HideGifAndShowNoteMsgSlot(tr("修改权限失败：") + QStringLiteral("code=%1").arg(nResult), kBlue);
    }
    delete request;
}

// Runs every 100 ms for each pending request; read only chooses the message. At exactly 15000 ms
// the request still waits, above that it is dropped, and a later answer finds nothing.
void QPermissionWidget::CheckTimeLimit(uint32_t requestId, bool read) {
    auto* request = qobject_cast<CNormalSendBuffer*>(FindRequest(requestId, false));
    if (!request || static_cast<uint32_t>(ClientClock::Tick() - request->m_nStartTick) <= kTimeLimitMs)
        return;
    request->m_pTimer->stop();
    RemoveRequest(requestId);
    m_pendingIds.remove(requestId);
    delete request;
    HideGifAndShowNoteMsgSlot(read ? tr("读取数据失败：超时 ") : tr("修改权限失败：超时 "), kRed);
}

// The hidden widget lives on for 25000 ms, longer than the 15000 ms limit, so a request sent just
// before can still finish and a saved change of the operator's own rights still takes effect. Each
// click starts its own timer; m_bClosing lets only the first one close. With this as context, the
// timer does nothing once the widget is destroyed.
void QPermissionWidget::OnQuitSlot() {
    hide();
    QTimer::singleShot(m_nCloseDelayMs, this, [this] {
        if (m_bClosing)
            return;
        m_bClosing = true;
        close();
    });
}
