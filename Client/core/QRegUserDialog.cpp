/*
 * Runs a registration or password-reset form against an asynchronous library. The user first asks
 * for a verification code, then submits the form; each step creates a request object, registers it
 * in the request table and gives the library only its numeric id. The library's callback turns
 * that id back into a request and emits a signal, whose slot updates the widgets and deletes the
 * request. A per-request timer covers answers that do not come. SetTitle chooses between the two
 * modes, and a mutex-guarded set of live dialogs keeps late callbacks from reaching a destroyed
 * one.
 */
#include "QRegUserDialog.h"

#include "CRegSendData.h"
#include "ClientClock.h"
#include "QGetCheckCodeSendData.h"
#include "QTitleBarButton.h"
#include "RequestTable.h"

#include <Ostrel/Ostrel.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Dialogs still alive: a callback on a library thread emits only on one of these, and a dialog
// leaves the set before its pending requests (its children) are destroyed.
QMutex& LiveDialogsMutex() {
    static QMutex mutex;
    return mutex;
}
QSet<QRegUserDialog*>& LiveDialogs() {
    static QSet<QRegUserDialog*> dialogs;
    return dialogs;
}

// user holds a request id, not a pointer, so a callback for a request that timed out or was
// dropped just finds nothing. The lock stays held while emitting, which makes the dialog's
// destructor wait until the signal is sent. As the library thread is not the dialog's, Qt queues
// the signal and the slot runs later on the dialog's thread.
template <typename Request, typename Emit>
void DeliverResult(void* user, Emit emitOn) {
    const uint64_t id = reinterpret_cast<uintptr_t>(user);
    QMutexLocker lock(&LiveDialogsMutex());
    auto* request = qobject_cast<Request*>(FindRequest(id, true));
    if (request && LiveDialogs().contains(request->m_pDialog)) emitOn(request);
}

void CALLBACK OnGetAuthCodeBySMSCallback(int result, void* user) {
    DeliverResult<QGetCheckCodeSendData>(user, [result](QGetCheckCodeSendData* request) {
        emit request->m_pDialog->GetAuthCodeBySMSCallbackSignal(result, request);
    });
}

void CALLBACK OnAddNewAccountCallback(int result, void* user) {
    DeliverResult<CRegSendData>(user, [result](CRegSendData* request) {
        emit request->m_pDialog->AddNewAccountCallbackSignal(result, request);
    });
}

// Copies at most size - 1 bytes and writes no terminator: the field must be zeroed beforehand, as
// BuildRecord does. With an 8-byte field, a 10-byte text leaves 7 bytes and the final zero. size
// must not be 0, since size - 1 would wrap.
void CopyText(char* field, size_t size, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::memcpy(field, bytes.constData(), std::min(static_cast<size_t>(bytes.size()), size - 1));
}

} // namespace

QRegUserDialog::QRegUserDialog(QWidget* parent) : QDialog(parent) {
    {
        QMutexLocker lock(&LiveDialogsMutex());
        LiveDialogs().insert(this);
    }
    setupUi();
    setWindowFlags(Qt::FramelessWindowHint);
    m_pMovie = new QMovie(":/Resources/wait.gif", QByteArray(), this);
    m_pGif->setMovie(m_pMovie);
    m_pWidgetMsg->hide();
    m_pGif->hide();
    m_pLabel->hide();
    // Default connections: when emitted from another thread, these run the slots on the dialog's
    // own thread, where widgets may be touched.
    connect(this, &QRegUserDialog::GetAuthCodeBySMSCallbackSignal, this, &QRegUserDialog::GetAuthCodeBySMSCallbackSlot);
    connect(this, &QRegUserDialog::AddNewAccountCallbackSignal, this, &QRegUserDialog::AddNewAccountCallbackSlot);
    setWindowIcon(QIcon("./images/logo.png"));
    setWindowTitle(tr("注册新用户"));
    const QRegularExpression word("[a-zA-Z0-9]+$");
    // The validator rejects typed characters outside the pattern but lets a field stay empty,
    // which is why the slots test for empty text themselves.
    m_pLeUserID->setValidator(new QRegularExpressionValidator(word, m_pLeUserID));
    m_pLePassword->setValidator(new QRegularExpressionValidator(word, m_pLePassword));
    m_pLeCheckCode->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]+$"), m_pLeCheckCode));
    m_pLePassword->setEchoMode(QLineEdit::Password);
    m_pBtnReg->setEnabled(false);
}

QRegUserDialog::~QRegUserDialog() {
    // Taking the lock waits for a callback that is just emitting; once this dialog is out of the
    // set, later callbacks skip it.
    QMutexLocker lock(&LiveDialogsMutex());
    LiveDialogs().remove(this);
    DropPendingRequests();
}

// accept and reject both come through here, so unanswered requests are dropped whenever the dialog
// finishes, even if the object lives on and is shown again.
void QRegUserDialog::done(int result) {
    DropPendingRequests();
    QDialog::done(result);
}

// Looks each request up by id, because a callback may already have taken it. Such a request is
// left to its queued slot, or goes with the dialog as its child.
void QRegUserDialog::DropPendingRequests() {
    for (uint32_t id : m_pendingIds) {
        if (QSendToServerBuffer* request = FindRequest(id, true)) delete request;
    }
    m_pendingIds.clear();
}

void QRegUserDialog::setupUi() {
    setObjectName("QRegUserDialog");
    resize(332, 223);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 0);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName("m_pWidgetTitle");
    m_pWidgetTitle->setMinimumHeight(20);
    m_pWidgetTitle->setMaximumHeight(24);
    auto* gridLayout_2 = new QGridLayout(m_pWidgetTitle);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(6, 0, 6, 0);
    label_4 = new QLabel(m_pWidgetTitle);
    label_4->setObjectName("label_4");
    label_4->setStyleSheet("color:white;");
    gridLayout_2->addWidget(label_4, 0, 0);
    m_pBtnClose = new QTitleBarButton(m_pWidgetTitle);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setFixedSize(31, 18);
    gridLayout_2->addWidget(m_pBtnClose, 0, 1);
    gridLayout->addWidget(m_pWidgetTitle, 0, 0, 1, 4);

    auto* widget = new QWidget(this);
    widget->setObjectName("widget");
    widget->setStyleSheet("QLineEdit{min-height:24px}");
    auto* gridLayout_4 = new QGridLayout(widget);
    gridLayout_4->setObjectName("gridLayout_4");
    gridLayout_4->setContentsMargins(9, 0, 9, 9);
    auto* widget_3 = new QWidget(widget);
    widget_3->setObjectName("widget_3");
    widget_3->setMinimumHeight(80);
    auto* gridLayout_5 = new QGridLayout(widget_3);
    gridLayout_5->setObjectName("gridLayout_5");
    const Qt::Alignment labelAlign = Qt::AlignRight | Qt::AlignVCenter;
    label = new QLabel(widget_3);
    label->setObjectName("label");
    label->setAlignment(labelAlign);
    gridLayout_5->addWidget(label, 0, 0);
    m_pLeUserID = new QLineEdit(widget_3);
    m_pLeUserID->setObjectName("m_pLeUserID");
    m_pLeUserID->setMaxLength(64);
    gridLayout_5->addWidget(m_pLeUserID, 0, 1, 1, 2);
    label_2 = new QLabel(widget_3);
    label_2->setObjectName("label_2");
    label_2->setAlignment(labelAlign);
    gridLayout_5->addWidget(label_2, 1, 0);
    m_pLePassword = new QLineEdit(widget_3);
    m_pLePassword->setObjectName("m_pLePassword");
    m_pLePassword->setMaxLength(32);
    gridLayout_5->addWidget(m_pLePassword, 1, 1, 1, 2);
    label_3 = new QLabel(widget_3);
    label_3->setObjectName("label_3");
    label_3->setAlignment(labelAlign);
    gridLayout_5->addWidget(label_3, 2, 0);
    m_pLeCheckCode = new QLineEdit(widget_3);
    m_pLeCheckCode->setObjectName("m_pLeCheckCode");
    // Six digits give at most 999999, so toInt in BuildRecord cannot overflow.
    m_pLeCheckCode->setMaxLength(6);
    gridLayout_5->addWidget(m_pLeCheckCode, 2, 1);
    m_pBtnGetCheckCode = new QPushButton(widget_3);
    m_pBtnGetCheckCode->setObjectName("m_pBtnGetCheckCode");
    m_pBtnGetCheckCode->setMinimumSize(80, 24);
    gridLayout_5->addWidget(m_pBtnGetCheckCode, 2, 2);
    gridLayout_4->addWidget(widget_3, 0, 0);

    auto* widget_4 = new QWidget(widget);
    widget_4->setObjectName("widget_4");
    widget_4->setMinimumHeight(50);
    // widget_4 has no layout; its children are placed by hand. The button covers x 130 to 190 and
    // the animation starts at 200, while the status line takes the 30 pixels above both.
    m_pBtnReg = new QPushButton(widget_4);
    m_pBtnReg->setObjectName("m_pBtnReg");
    m_pBtnReg->setGeometry(130, 30, 61, 24);
    m_pBtnReg->setMinimumSize(50, 24);
    m_pWidgetMsg = new QWidget(widget_4);
    m_pWidgetMsg->setObjectName("m_pWidgetMsg");
    m_pWidgetMsg->setGeometry(200, 30, 111, 41);
    auto* gridLayout_3 = new QGridLayout(m_pWidgetMsg);
    gridLayout_3->setObjectName("gridLayout_3");
    gridLayout_3->setSpacing(0);
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    m_pWidgetMsg1 = new QWidget(m_pWidgetMsg);
    m_pWidgetMsg1->setObjectName("m_pWidgetMsg1");
    auto* verticalLayout = new QVBoxLayout(m_pWidgetMsg1);
    verticalLayout->setObjectName("verticalLayout");
    m_pGif = new QLabel(m_pWidgetMsg1);
    m_pGif->setObjectName("m_pGif");
    verticalLayout->addWidget(m_pGif, 0, Qt::AlignHCenter);
    gridLayout_3->addWidget(m_pWidgetMsg1, 0, 0);
    auto* widget_2 = new QWidget(widget_4);
    widget_2->setObjectName("widget_2");
    widget_2->setGeometry(0, 0, 311, 30);
    auto* horizontalLayout = new QHBoxLayout(widget_2);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabel = new QLabel(widget_2);
    m_pLabel->setObjectName("m_pLabel");
    horizontalLayout->addWidget(m_pLabel, 0, Qt::AlignHCenter);
    gridLayout_4->addWidget(widget_4, 1, 0);
    gridLayout->addWidget(widget, 1, 0, 1, 4);

    retranslateUi();
    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pBtnReg, &QPushButton::clicked, this, &QRegUserDialog::OnRegSlot);
    connect(m_pBtnGetCheckCode, &QPushButton::clicked, this, &QRegUserDialog::OnGetCheckCodeSlot);
}

void QRegUserDialog::retranslateUi() {
    label_4->setText(tr("注册新用户"));
    m_pBtnClose->setToolTip(tr("关闭"));
    label->setText(tr("用户ID:"));
    m_pLeUserID->setPlaceholderText(tr("请输入用户ID"));
    label_2->setText(tr("密码:"));
    m_pLePassword->setPlaceholderText(tr("请输入密码"));
    label_3->setText(tr("验证码:"));
    m_pLeCheckCode->setPlaceholderText(tr("请输入验证码"));
    m_pBtnGetCheckCode->setText(tr("获取验证码"));
    m_pBtnReg->setText(tr("提交"));
}

void QRegUserDialog::SetTitle(const QString& text) {
    label_4->setText(text);
    setWindowTitle(text);
    // The mode follows the wording: a title containing the translated "重置", such as "重置密码",
    // switches to reset. Nothing switches back, so a later title without the word leaves reset
    // mode on. The password field then stays hidden until a code has been obtained.
    if (text.contains(tr("重置"), Qt::CaseSensitive)) {
        m_bResetMode = true;
        label_2->hide();
        m_pLePassword->hide();
    }
}

QString QRegUserDialog::ColouredText(const QString& text, bool success) {
    return QString("<font color='%1' size='+1'>%2</font>").arg(success ? "#000000" : "#ff0000", text);
}

void QRegUserDialog::ShowStatus(const QString& text) {
    m_pLabel->show();
    m_pLabel->setText(text);
}

void QRegUserDialog::ShowWait(bool show) {
    m_pWidgetMsg->setVisible(show);
    m_pGif->setVisible(show);
    if (show)
        m_pMovie->start();
    else
        m_pMovie->stop();
}

_REGNEWACCOUNTINFO QRegUserDialog::BuildRecord() const {
    _REGNEWACCOUNTINFO info;
    // Zeroing supplies the terminators CopyText relies on and clears whatever is not set below.
    std::memset(&info, 0, sizeof info);
    CopyText(info.szAccountId, sizeof info.szAccountId, m_pLeUserID->text());
    CopyText(info.szPassword, sizeof info.szPassword, m_pLePassword->text());
    bool ok = false;
    const int code = m_pLeCheckCode->text().toInt(&ok);
    // An empty or non-numeric code is sent as 0; "012345" becomes 12345.
    info.nCheckCode = ok ? code : 0;
    info.byMode = m_bResetMode ? 1 : 0;
    return info;
}

void QRegUserDialog::WatchTimeout(QSendToServerBuffer* request, uint32_t id, bool afterSubmit) {
    // Polls every 100 ms and gives up once more than kRequestTimeoutMs has passed since
    // m_nStartTick. The lambda keeps the id rather than the pointer: if a callback has taken the
    // request but its slot has not run yet, the lookup fails and nothing happens.
    connect(request->m_pTimer, &QTimer::timeout, this, [this, id, afterSubmit] {
        QSendToServerBuffer* pending = FindRequest(id);
        if (!pending || ClientClock::Tick() - pending->m_nStartTick <= kRequestTimeoutMs) return;
        pending->m_pTimer->stop();
        // Out of the table first, so that a late callback cannot find the request.
        RemoveRequest(id);
        m_pendingIds.removeAll(id);
        ShowStatus(tr("失败: 执行超时. "));
        ShowWait(false);
        m_pBtnGetCheckCode->setEnabled(true);
        if (afterSubmit) m_pBtnReg->setEnabled(true);
        // deleteLater, because this code runs inside a signal of the request's own timer.
        pending->deleteLater();
    });
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
}

void QRegUserDialog::OnGetCheckCodeSlot() {
    if (m_pLeUserID->text().isEmpty()) {
        ShowStatus(tr("请输入用户名"));
        m_pLeUserID->setFocus();
        return;
    }
    if (!m_bResetMode && m_pLePassword->text().isEmpty()) {
        ShowStatus(tr("请输入密码"));
        m_pLePassword->setFocus();
        return;
    }
    m_pBtnGetCheckCode->setEnabled(false);
    m_pBtnReg->setEnabled(false);
    auto* request = new QGetCheckCodeSendData(m_pLeUserID->text(), this, this);
    // Registered before the library call, so that even an immediate callback can find it.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    QByteArray account = m_pLeUserID->text().toUtf8();
    // The third argument is 0 for a reset and 1 for a registration, the reverse of byMode in
    // BuildRecord.
    const int issued = OSTREL_GetSecurityCode(&OnGetAuthCodeBySMSCallback, account.data(), m_bResetMode ? 0 : 1,
                                              reinterpret_cast<void*>(uintptr_t(id)));
    // Only 1 counts as issued. A callback on the library thread may already have fired, but its
    // queued slot waits until this function returns, so the id is in m_pendingIds before the slot
    // removes it.
    if (issued == 1) {
        m_pendingIds.append(id);
        WatchTimeout(request, id, false);
        ShowStatus(tr("正在获取验证码..."));
        ShowWait(true);
        return;
    }
    ShowStatus(tr("获取验证码异常. "));
    ShowWait(false);
    m_pBtnGetCheckCode->setEnabled(true);
    m_pBtnReg->setEnabled(false);
    // Unregistered before it is deleted, or the table would keep a dangling pointer.
    RemoveRequest(id);
    delete request;
}

void QRegUserDialog::GetAuthCodeBySMSCallbackSlot(int nResult, void* pUserData) {
    // The slot owns the request from here: it stops the timer before another poll and deletes the
    // object at the end.
    auto* request = static_cast<QGetCheckCodeSendData*>(pUserData);
    m_pendingIds.removeAll(static_cast<uint32_t>(request->m_nRequestID));
    request->m_pTimer->stop();
    ShowWait(false);
    QString text;
    switch (nResult) {
    case 0: text = tr("获取验证码完成"); break;
    case 112326: text = tr("发送短信失败"); break;
    case 160040: text = tr("验证码超出同模板同号码天发送上限"); break;
    case 7: text = tr("获取验证码失败,用户ID已存在."); break;
    default: text = tr("获取验证码失") + QString(",errCode=%1").arg(nResult); break;
    }
    // A reset reveals the password field only now. The countdown limits how soon another code can
    // be asked for, and CountdownStep enables the button again when it ends.
    if (nResult == 0 && m_bResetMode) {
        label_2->show();
        m_pLePassword->show();
        m_nCountdown = kCountdownSeconds;
        // Created once and restarted for later codes, so that CountdownStep is not connected
        // twice.
        if (!m_pCountdownTimer) {
            m_pCountdownTimer = new QTimer(this);
            m_pBtnGetCheckCode->setEnabled(false);
            connect(m_pCountdownTimer, &QTimer::timeout, this, &QRegUserDialog::CountdownStep);
        }
        m_pCountdownTimer->start(1000);
    }
    if (!m_bResetMode) m_pBtnGetCheckCode->setEnabled(true);
    m_pBtnReg->setEnabled(true);
    ShowStatus(ColouredText(text, nResult == 0));
    delete request;
}

void QRegUserDialog::CountdownStep() {
    // The label shows the value before the decrement: a count of 3 gives (3), then (2); on the
    // next tick n is 1, the count reaches 0 and the plain text replaces (1) at once.
    const int n = m_nCountdown;
    m_nCountdown = n - 1;
    m_pBtnGetCheckCode->setText(QString("%1(%2)").arg(tr("重新获取")).arg(n));
    if (m_nCountdown <= 0) {
        m_pCountdownTimer->stop();
        m_pBtnGetCheckCode->setEnabled(true);
        m_pBtnGetCheckCode->setText(tr("获取验证码"));
    }
}

void QRegUserDialog::OnRegSlot() {
    // After a success the same button reads "返回登录" and closes the dialog with 1, which equals
    // QDialog::Accepted.
    if (m_bFinished) {
        done(1);
        return;
    }
    if (m_pLeUserID->text().isEmpty()) {
        ShowStatus(tr("请输入用户名"));
        m_pLeUserID->setFocus();
        return;
    }
    if (m_pLePassword->text().isEmpty()) {
        ShowStatus(tr("请输入密码"));
        m_pLePassword->setFocus();
        return;
    }
    m_pBtnGetCheckCode->setEnabled(false);
    _REGNEWACCOUNTINFO info = BuildRecord();
    auto* request = new CRegSendData(this, info, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    const int issued = OSTREL_RegisterUser(&OnAddNewAccountCallback, request->m_info, reinterpret_cast<void*>(uintptr_t(id)));
    std::memset(&info, 0, sizeof info);
    if (issued == 1) {
        m_pendingIds.append(id);
        WatchTimeout(request, id, true);
        ShowStatus(tr("正在注册账号..."));
        ShowWait(true);
        return;
    }
    m_pBtnGetCheckCode->setEnabled(true);
    RemoveRequest(id);
    delete request;
}

void QRegUserDialog::AddNewAccountCallbackSlot(int nResult, void* pUserData) {
    auto* request = static_cast<CRegSendData*>(pUserData);
    m_pendingIds.removeAll(static_cast<uint32_t>(request->m_nRequestID));
    request->m_pTimer->stop();
    ShowWait(false);
    // Taken from the submitted record, so the message names the operation this request was sent
    // for.
    const QString operation = request->m_info.byMode == 1 ? tr("重置密码") : tr("注册");
    QString text;
    if (nResult == 0) {
        text = QString("%1%2").arg(tr("成功."), operation);
        m_pBtnReg->setText(tr("返回登录"));
        m_bFinished = true;
        if (m_bResetMode) {
            // Stopped so that a later tick cannot write the countdown back over the button text.
            if (m_pCountdownTimer) m_pCountdownTimer->stop();
            m_pBtnGetCheckCode->setText(tr("获取验证码"));
        }
    } else if (nResult == 7) {
        text = tr("注册失败,用户ID已存在.");
    } else if (nResult == 21) {
        text = QString("%1%2").arg(operation, tr("失败,验证码错误."));
    } else if (nResult == 22) {
        text = QString("%1%2").arg(operation, tr("失败,验证码超时."));
    } else {
        // The first arg call fills %1 and %2, the second %3: a registration that ends with result
        // 5 reads "注册失败,errCode=5".
        text = QString("%1%2,errCode=%3").arg(operation, tr("失败")).arg(nResult);
    }
    ShowStatus(ColouredText(text, nResult == 0));
    m_pBtnGetCheckCode->setEnabled(true);
    // The submitted password leaves memory with the request.
    std::memset(&request->m_info, 0, sizeof request->m_info);
    delete request;
}

void QRegUserDialog::mousePressEvent(QMouseEvent* event) { m_drag.Press(this, event); }

void QRegUserDialog::mouseReleaseEvent(QMouseEvent* event) { m_drag.Release(event); }

void QRegUserDialog::mouseMoveEvent(QMouseEvent* event) { m_drag.Move(this, event); }
