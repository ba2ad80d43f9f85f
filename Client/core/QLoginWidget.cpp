/*
 * Logs the operator in to the platform and, when the result asks for it, has a WeChat check code
 * confirmed before the dialog accepts. Each login or code attempt is a request object in the
 * shared request table; the library gets only its id, and the callbacks turn an answer into a
 * signal that the dialog's slots handle. A 100 ms timer on each request ends the wait when no
 * answer comes, and taking the request out of the table decides whether answer or time-out wins.
 * The option ini holds the account names and box states between runs. A successful login leaves
 * alias, user type, area and password behind for later readers.
 */
#include "QLoginWidget.h"

#include "ClientClock.h"
#include "ClientPaths.h"
#include "CustomShadowEffect.h"
#include "LanguageLoader.h"
#include "OutlivingProcess.h"
#include "LoginPasswordHash.h"
#include "LoginPushCallbacks.h"
#include "OptionIni.h"
#include "ProcessOfflineDevThread.h"
#include "QCheckCodeWidget.h"
#include "QLoginSendBuffer.h"
#include "QRegUserDialog.h"
#include "QSplashDialog.h"
#include "QTitleBarButton.h"
#include "RequestTable.h"

#include <Ostrel/Ostrel.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Set by the constructor and cleared by the destructor, but only if it still points to the dialog
// being destroyed.
QLoginWidget* g_pLoginWidget = nullptr;

// The text serves as both link target and visible label. The two-argument arg() fills both places
// in one pass, so a percent sign inside the text is not taken for a placeholder.
QString LinkHtml(const QString& text, const char* colour) {
    return QString("<html><head/><body><p><a style=\"text-decoration:none\" href=\"%1\"><span style=\" color:%2;\">%1"
                   "</span></a></p></body></html>")
        .arg(text, QLatin1String(colour));
}

// Each call opens the ini afresh, and destroying the object writes pending changes out. Callers
// therefore keep it in a short scope or use it as a temporary.
std::unique_ptr<QSettings> OptionSettings() {
    auto settings = std::make_unique<QSettings>(ClientPaths::OptionIniPath(), QSettings::IniFormat);
    return settings;
}

// userData carries the request id, not a pointer, so an answer that comes after a time-out finds
// no entry and is dropped. The alias is copied into a QString before the signal goes out, and a
// null alias becomes an empty string.
void CALLBACK OnLoginResultCallback(int nResult, char* alias, int nUserType, char cIsAllowSecDev, char cIsAllowDev,
                                    char cLoginServerType, int nAreaId, void* userData) {
    const uint64_t id = reinterpret_cast<uintptr_t>(userData);
    QLoginWidget* owner = nullptr;
    ReadRequest(id, [&owner](QSendToServerBuffer* request) {
        if (auto* login = qobject_cast<QLoginSendBuffer*>(request)) owner = login->m_pLoginWidget;
    });
    if (!owner) return;
    const QString aliasText = alias ? QString::fromUtf8(alias) : QString();
    emit owner->LoginResultSignal(nResult, aliasText, nUserType, cIsAllowSecDev, cIsAllowDev, cLoginServerType,
                                  nAreaId, userData);
}

// The signal carries the request pointer instead of the id, because the table no longer knows the
// id once the entry is taken out.
void CALLBACK OnWeChatSecurityCodeCallback(int result, void* userData) {
    const uint64_t id = reinterpret_cast<uintptr_t>(userData);
    // Taken out of the registry here: from now on only the slot owns the request, so a time-out
    // on the GUI thread can no longer delete it while the signal is on its way.
    auto* request = qobject_cast<QLoginSendBuffer*>(FindRequest(id, true));
    if (request && request->m_pLoginWidget) emit request->m_pLoginWidget->WeChatSecurityCodeSignal(result, request);
}

// Here userData is the dialog itself, not a request id: a logout registers no request and has no
// timer.
void CALLBACK OnLogoutPlatformCallback(int result, void* userData) {
    auto* owner = static_cast<QLoginWidget*>(userData);
    // The prompt is looked up again on the GUI thread.
    if (owner) emit owner->LogoutPlatformSignal(result, nullptr);
}

} // namespace

QLoginWidget* QLoginWidget::Instance() { return g_pLoginWidget; }

// Turns null by itself once the prompt is destroyed, because the member is a QPointer and the
// prompt deletes itself on close.
QCheckCodeWidget* QLoginWidget::CheckCodeWidget() const { return m_pCheckCodeWidget.data(); }

QLoginWidget::QLoginWidget(QWidget* parent) : QDialog(parent) {
    g_pLoginWidget = this;
    // The check-code signal is delivered through a queued connection, which can only carry
    // argument types known to the meta-type system.
    qRegisterMetaType<QLoginSendBuffer*>("QLoginSendBuffer*");

    setupUi();
    setWindowIcon(QIcon("./images/logo.png"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    auto* shadow = new CustomShadowEffect(widget_login);
    shadow->setBlurRadius(5.0);
    shadow->setDistance(2.0);
    shadow->setColor(QColor(0, 0, 0, 80));
    widget_login->setGraphicsEffect(shadow);
    m_pMovie = new QMovie(":/Resources/wait.gif", QByteArray(), this);
    m_pGif->setMovie(m_pMovie);
    // Needs the movie created above, and must come before the first show so that the hidden
    // widgets already hold their place in the layout.
    KeepStatusRoom();
    m_pWidgetMsg->hide();
    m_pGif->hide();
    m_pLabel->hide();

    connect(this, &QLoginWidget::LoginResultSignal, this, &QLoginWidget::LoginResultSlot);
    // Queued, so the slot runs from the event loop and never inside the library's callback.
    connect(this, &QLoginWidget::LogoutPlatformSignal, this, &QLoginWidget::LogoutPlatformSlot, Qt::QueuedConnection);
    // Queued even when the callback arrives on this thread: SendSecurityCode has then returned,
    // and the request's id and timer are set up before the slot looks at them.
    connect(this, &QLoginWidget::WeChatSecurityCodeSignal, this, &QLoginWidget::WeChatSecurityCodeSlot,
            Qt::QueuedConnection);
    connect(m_pBtnLogin, &QPushButton::clicked, this, &QLoginWidget::OnLoginSlot);
    connect(m_pLePwd, &QLineEdit::returnPressed, this, &QLoginWidget::OnLoginSlot);
    connect(m_pBtnLogin_2, &QPushButton::clicked, this, &QLoginWidget::OnLangsSlot);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::close);
    // The three links share one slot, which tells them apart by sender().
    for (QLabel* link : {m_pLabelReg, m_pLabelGotPwd, m_pLaCheckUpdate})
        connect(link, &QLabel::linkActivated, this, &QLoginWidget::OnLinkActivatedSlot);
    connect(m_pCbxRmbUserName, &QCheckBox::toggled, this, &QLoginWidget::OnRmbUsernameCheckedSlot);
    connect(m_pCbxAutoLogin, &QCheckBox::toggled, this, &QLoginWidget::OnAutoLoginSlot);
    connect(m_pCbxRmbPwd, &QCheckBox::toggled, this, &QLoginWidget::OnRmbPwdCheckedSlot);

    m_pComboxUser->setView(new QListView(m_pComboxUser));
    m_pComboxUser->setEditable(true);
    // The completer exists only while the box is editable, so setEditable(true) has to come first.
    // Matching is case-sensitive, so typing "ab" does not complete to "ABC".
    m_pComboxUser->completer()->setCaseSensitivity(Qt::CaseSensitive);

    LoadUserList();

    {
        const std::unique_ptr<QSettings> settings = OptionSettings();
        settings->value("LocalBase/rmbpwd");
        settings->value("LocalBase/autologin");
        const bool rememberName = settings->value("LocalBase/rmbusername", false).toBool();
        m_pCbxRmbPwd->hide();
        m_pCbxAutoLogin->hide();
        // The toggled handlers are already connected and write to the ini. Without the blockers,
        // restoring a ticked box here would store the value just read once more. They end with
        // this scope, before the operator can click.
        const QSignalBlocker blockPwd(m_pCbxRmbPwd);
        const QSignalBlocker blockAuto(m_pCbxAutoLogin);
        const QSignalBlocker blockName(m_pCbxRmbUserName);
        // These two boxes start unticked on each run, whatever the ini says; only the name box
        // takes its stored state.
        m_pCbxRmbPwd->setChecked(false);
        m_pCbxAutoLogin->setChecked(false);
        m_pCbxRmbUserName->setChecked(rememberName);
    }

    // The pointer is valid only while the thread object lives: finishing schedules its deletion,
    // and the destroyed handler below resets the pointer, so the destructor can tell whether
    // anything is left to stop.
    m_pStatusThread = new ProcessOfflineDevThread(this);
    connect(m_pStatusThread, &QThread::finished, m_pStatusThread, &QObject::deleteLater);
    // The receiver is the thread object, which belongs to the thread that built it, not to the one
    // it runs. A signal emitted from the running thread is therefore queued to the dialog's
    // thread.
    connect(m_pStatusThread, &ProcessOfflineDevThread::SetDevStatusCallbackSignal, m_pStatusThread,
            &ProcessOfflineDevThread::SetDevStatusCallbackSlot);
    connect(m_pStatusThread, &QObject::destroyed, this, [this] { m_pStatusThread = nullptr; });
    ProcessOfflineDevThread::SetLoginThread(m_pStatusThread);
    m_pStatusThread->start(QThread::InheritPriority);
    // Hidden but still in force: its state, restored above, decides in LoginResultSlot whether the
    // account name is remembered.
    m_pCbxRmbUserName->hide();

    OptionSettings()->value("LocalBase/language", "zh-CN.qm");
    // Has to follow setupUi, whose retranslateUi filled in the default titles that this call may
    // replace.
    SetBrandTexts();
}

// The status thread must have stopped before its object goes, since Qt does not allow a running
// QThread to be destroyed. Deleting it here also keeps the child clean-up of the base class from
// meeting it while it runs.
QLoginWidget::~QLoginWidget() {
    if (m_pStatusThread) {
        m_pStatusThread->StopAndWait();
        delete m_pStatusThread;
    }
    if (g_pLoginWidget == this) g_pLoginWidget = nullptr;
    // The updater outlives the dialog.
    ReleaseOutlivingProcess(m_pUpdaterProcess);
}

// Builds the form once, at a fixed size. The controls are children of widget_login, so the shadow
// effect set on that panel takes in the whole form. Texts come last through retranslateUi, which
// needs every widget to exist.
void QLoginWidget::setupUi() {
    setObjectName("QLoginWidget");
    setFixedSize(510, 410);
    auto* outer = new QGridLayout(this);
    // The 5 pixel margin leaves a transparent border around the panel, where its shadow can be
    // drawn.
    outer->setContentsMargins(5, 5, 5, 5);
    widget_login = new QWidget(this);
    widget_login->setObjectName("widget_login");
    outer->addWidget(widget_login, 0, 0);
    auto* panel = new QVBoxLayout(widget_login);

    auto* titleRow = new QHBoxLayout();
    m_pLabelLogo = new QLabel(widget_login);
    m_pLabelLogo->setObjectName("m_pLabelLogo");
    QFont small = m_pLabelLogo->font();
    small.setPointSize(8);
    m_pLabelLogo->setFont(small);
    m_pLabelLogo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleRow->addWidget(m_pLabelLogo, 1);
    m_pBtnClose = new QTitleBarButton(widget_login);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setFixedSize(31, 18);
    titleRow->addWidget(m_pBtnClose);
    panel->addLayout(titleRow);

    label_4 = new QLabel(widget_login);
    label_4->setObjectName("label_4");
    label_4->setAlignment(Qt::AlignCenter);
    panel->addWidget(label_4);
    label_5 = new QLabel(widget_login);
    label_5->setObjectName("label_5");
    label_5->setAlignment(Qt::AlignCenter);
    panel->addWidget(label_5);

    auto* fields = new QGridLayout();
    label = new QLabel(widget_login);
    label->setObjectName("label");
    fields->addWidget(label, 0, 0, Qt::AlignRight);
    m_pComboxUser = new QComboBox(widget_login);
    m_pComboxUser->setObjectName("m_pComboxUser");
    m_pComboxUser->setMinimumSize(222, 27);
    fields->addWidget(m_pComboxUser, 0, 1);
    label_2 = new QLabel(widget_login);
    label_2->setObjectName("label_2");
    fields->addWidget(label_2, 1, 0, Qt::AlignRight);
    m_pLePwd = new QLineEdit(widget_login);
    m_pLePwd->setObjectName("m_pLePwd");
    m_pLePwd->setMinimumSize(222, 30);
    m_pLePwd->setEchoMode(QLineEdit::Password);
    // The limit counts characters, not bytes: OnLoginSlot sends UTF-8, so 32 characters of three
    // bytes each become 96 bytes.
    m_pLePwd->setMaxLength(32);
    fields->addWidget(m_pLePwd, 1, 1);
    panel->addLayout(fields);

    auto* boxes = new QHBoxLayout();
    m_pCbxRmbUserName = new QCheckBox(widget_login);
    m_pCbxRmbUserName->setObjectName("m_pCbxRmbUserName");
    m_pCbxRmbPwd = new QCheckBox(widget_login);
    m_pCbxRmbPwd->setObjectName("m_pCbxRmbPwd");
    m_pCbxAutoLogin = new QCheckBox(widget_login);
    m_pCbxAutoLogin->setObjectName("m_pCbxAutoLogin");
    boxes->addWidget(m_pCbxRmbUserName);
    boxes->addWidget(m_pCbxRmbPwd);
    boxes->addWidget(m_pCbxAutoLogin);
    panel->addLayout(boxes);

    auto* buttons = new QHBoxLayout();
    m_pBtnLogin = new QPushButton(widget_login);
    m_pBtnLogin->setObjectName("m_pBtnLogin");
    m_pBtnLogin_2 = new QPushButton(widget_login);
    m_pBtnLogin_2->setObjectName("m_pBtnLogin_2");
    buttons->addWidget(m_pBtnLogin);
    buttons->addWidget(m_pBtnLogin_2);
    panel->addLayout(buttons);

    m_pWidgetMsg = new QWidget(widget_login);
    m_pWidgetMsg->setObjectName("m_pWidgetMsg");
    auto* msgLayout = new QHBoxLayout(m_pWidgetMsg);
    msgLayout->setContentsMargins(0, 0, 0, 0);
    m_pWidgetMsg1 = new QWidget(m_pWidgetMsg);
    m_pWidgetMsg1->setObjectName("m_pWidgetMsg1");
    auto* gifLayout = new QHBoxLayout(m_pWidgetMsg1);
    gifLayout->setContentsMargins(0, 0, 0, 0);
    m_pGif = new QLabel(m_pWidgetMsg1);
    m_pGif->setObjectName("m_pGif");
    gifLayout->addWidget(m_pGif, 0, Qt::AlignHCenter);
    msgLayout->addWidget(m_pWidgetMsg1);
    panel->addWidget(m_pWidgetMsg);

    widget = new QWidget(widget_login);
    widget->setObjectName("widget");
    auto* lineLayout = new QHBoxLayout(widget);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabel = new QLabel(widget);
    m_pLabel->setObjectName("m_pLabel");
    // The messages carry font tags, so the format is fixed instead of being guessed from each
    // text.
    m_pLabel->setTextFormat(Qt::RichText);
    m_pLabel->setAlignment(Qt::AlignCenter);
    lineLayout->addWidget(m_pLabel);
    panel->addWidget(widget);

    auto* links = new QHBoxLayout();
    m_pLabelReg = new QLabel(widget_login);
    m_pLabelReg->setObjectName("m_pLabelReg");
    m_pLabelGotPwd = new QLabel(widget_login);
    m_pLabelGotPwd->setObjectName("m_pLabelGotPwd");
    m_pLaCheckUpdate = new QLabel(widget_login);
    m_pLaCheckUpdate->setObjectName("m_pLaCheckUpdate");
    m_pLaCheckUpdate->setFont(small);
    for (QLabel* link : {m_pLabelReg, m_pLabelGotPwd, m_pLaCheckUpdate}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setTextFormat(Qt::RichText);
        links->addWidget(link);
    }
    panel->addLayout(links);

    // Hidden boxes stay in the chain, and Qt passes over them when Tab is pressed.
    setTabOrder(m_pComboxUser, m_pLePwd);
    setTabOrder(m_pLePwd, m_pBtnLogin);
    setTabOrder(m_pBtnLogin, m_pBtnLogin_2);
    setTabOrder(m_pBtnLogin_2, m_pCbxRmbPwd);
    setTabOrder(m_pCbxRmbPwd, m_pCbxAutoLogin);
    setTabOrder(m_pCbxAutoLogin, m_pBtnClose);
    setTabOrder(m_pBtnClose, m_pCbxRmbUserName);
    retranslateUi();
}

void QLoginWidget::KeepStatusRoom() {
    // The wait animation and the message line come and go while the operator types; they keep
    // their room while hidden, so that the fields and buttons do not move under the mouse.
    m_pMovie->jumpToFrame(0);
    // currentPixmap() is filled only after a frame has been decoded, which is why the jump to
    // frame 0 comes first.
    m_pGif->setFixedSize(m_pMovie->currentPixmap().size());
    // A sample failure line is measured because its larger font makes it the tall case; the empty
    // label would give too small a height. The sample is cleared again before anything is shown.
    m_pLabel->setText(FailureText(QStringLiteral("X")));
    m_pLabel->setMinimumHeight(m_pLabel->sizeHint().height());
    m_pLabel->clear();
    // The casts give the braced list a single element type, without which the loop does not
    // compile.
    for (QWidget* keeper : {m_pWidgetMsg, static_cast<QWidget*>(m_pGif), static_cast<QWidget*>(m_pLabel)}) {
        QSizePolicy policy = keeper->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        keeper->setSizePolicy(policy);
    }
}

// Also puts the default titles back into label_4 and label_5, so a caller that changes the
// language must run SetBrandTexts afterwards.
void QLoginWidget::retranslateUi() {
    label_4->setText(tr("Quellin平台客户端"));
    label_5->setText(tr("Quellin平台客户端6.0全新上线"));
    label->setText(tr("用户帐号："));
    label_2->setText(tr("用户密码："));
    m_pLePwd->setPlaceholderText(tr("请输入密码."));
    m_pBtnLogin->setText(tr("登录"));
    m_pBtnLogin_2->setText(tr("设置"));
    m_pBtnClose->setToolTip(tr("关闭"));
    m_pCbxRmbUserName->setText(tr("记住用户名"));
    m_pCbxRmbPwd->setText(tr("记住密码"));
    m_pCbxAutoLogin->setText(tr("自动登录"));
    m_pLabelReg->setText(LinkHtml(tr("注册帐号"), "#d9dce5"));
    m_pLabelGotPwd->setText(LinkHtml(tr("重置密码"), "#d9dce5"));
    m_pLaCheckUpdate->setText(LinkHtml(tr("检查更新"), "#abacae"));
}

void QLoginWidget::SetBrandTexts() {
    const QString version = OptionSettings()->value("LocalBase/version", "6.0.0.0").toString();
    m_pLabelLogo->setText(tr(" 版本") + QString(": %1").arg(version));
    QString title = tr("Quellin平台客户端");
    QString subtitle = tr("Quellin平台客户端6.0全新上线");
    if (!LanguageLoader::FactoryIniPath().isEmpty()) {
        QSettings branding(LanguageLoader::FactoryIniPath(), QSettings::IniFormat);
        title = branding.value("LocalBase/title", title).toString();
        subtitle = branding.value("LocalBase/subTilte", subtitle).toString();
    }
    label_4->setText(title);
    label_5->setText(subtitle);
    setWindowTitle(m_pLabelLogo->text());
}

// --- Remembered account names ---------------------------------------------------------------------

void QLoginWidget::LoadUserList() {
    const std::unique_ptr<QSettings> settings = OptionSettings();
    const int count = settings->value("UserList/UserCnt", 0).toInt();
    // Walks from the highest index down so that the name saved last comes first: stored names a,
    // b, c give the list c, b, a, and the edit field starts with c.
    for (int k = count - 1; k >= 0; --k) {
        const QString name = settings->value(QString("UserList/User%1").arg(k)).toString();
        // Empty and overlong entries are skipped, so the list can be shorter than UserCnt.
        if (name.isEmpty() || name.length() > kMaxUserNameLength) continue;
        m_listUser.append(name);
        m_pComboxUser->addItem(name);
    }
    const QString first = m_listUser.isEmpty() ? QString() : m_listUser.first();
    m_pComboxUser->setEditText(first);
    m_pComboxUser->setCurrentText(first);
}

void QLoginWidget::RememberUser(const QString& name) {
    // A name stands once; the oldest entry makes room for a ninth, and this login's name goes last,
    // which the next start reads first.
    m_listUser.removeAll(name);
    while (m_listUser.size() >= kMaxRememberedUsers) m_listUser.removeFirst();
    // The loop above leaves at most seven names, so the list ends at eight or fewer. It also trims
    // a longer stored list: ten other names lose three, and this one makes eight.
    m_listUser.append(name);
}

void QLoginWidget::SaveUserList() {
    const std::unique_ptr<QSettings> settings = OptionSettings();
    // The whole group goes first. Otherwise a list that shrank from five names to three would
    // leave User3 and User4 behind in the file.
    settings->remove("UserList");
    settings->setValue("UserList/UserCnt", m_listUser.size());
    qDebug() << settings->fileName() << "m_listUser.size()" << m_listUser.size();
    for (int i = 0; i < m_listUser.size(); ++i) {
        const QString key = QString("UserList/User%1").arg(i);
        settings->setValue(key, m_listUser.at(i));
        qDebug() << key;
    }
}

// --- Login ----------------------------------------------------------------------------------------

QString QLoginWidget::GetUserName() const { return m_pComboxUser->currentText(); }

QString QLoginWidget::GetPassword() {
    QString handedOver;
    // The swap leaves the member empty, so a second call returns an empty string.
    handedOver.swap(m_strPassword);
    return handedOver;
}

void QLoginWidget::HideWaitWidgets() {
    m_pWidgetMsg->hide();
    m_pGif->hide();
    m_pLabel->hide();
}

QString QLoginWidget::GetTitleText() const { return m_pLabelLogo->text(); }

// The reason is placed inside HTML, so a "<" in it would be read as markup.
QString QLoginWidget::FailureText(const QString& reason) {
    return "<font color='#ff0000' size='+1'>" + tr("登录失败: ") + reason + "</font>";
}

// Expects a failure code; LoginResultSlot treats 0 and 98 as success and does not ask for their
// text. An unlisted code is shown as a number, so 7 gives the fallback text followed by 7.
QString QLoginWidget::ReasonForResult(int result) {
    switch (result) {
    case -1: return tr("请检查网络是否正常.");
    case 3: return tr("账号不存在.");
    case 6: return tr("密码不正确.");
    case 16: return tr("账号已经过期.");
    default: return QString("%1%2").arg(tr("登录失败,错误码: ")).arg(result);
    }
}

void QLoginWidget::StripBracketsFromLoginButton() {
    QString text = m_pBtnLogin->text();
    // Removes each bracketed part that has no further bracket inside, together with its brackets:
    // "Login[3]" becomes "Login". Text without brackets is left as it is.
    text.replace(QRegularExpression("\\[([^\\[\\]]*)\\]"), QString());
    m_pBtnLogin->setText(text);
}

void QLoginWidget::StopAnimation() {
    m_pMovie->stop();
    m_pGif->hide();
}

// Undoes the three locks that OnLoginSlot sets once a login is under way. Each path that ends the
// wait has to call it, or the operator cannot try again.
void QLoginWidget::UnlockInputs() {
    m_pComboxUser->setEnabled(true);
    m_pLePwd->setReadOnly(false);
    m_pBtnLogin->setEnabled(true);
}

// Leaves the animation label alone: a login in progress shows it separately, while a failure
// message appears without it.
void QLoginWidget::ShowMsgSlot(QString strMsg) {
    m_pLabel->setText(strMsg);
    m_pWidgetMsg->show();
    m_pLabel->show();
}

void QLoginWidget::OnLoginSlot() {
    // Return still reaches the read-only password field while a login waits; a second login would
    // answer with the field already cleared and keep an empty unlock password.
    if (!m_pBtnLogin->isEnabled()) return;
    StripBracketsFromLoginButton();
    m_strAlias.clear();
    m_nUserType = 0;
    // Named byte arrays keep the UTF-8 buffers alive for the whole library call, which takes raw
    // char pointers.
    QByteArray account = m_pComboxUser->currentText().toUtf8();
    QByteArray password = m_pLePwd->text().toUtf8();

    m_pWidgetMsg->show();
    m_pLabel->show();
    auto* request = new QLoginSendBuffer(this);
    // Registered before the call is issued, so that even a very early callback can find its owner
    // by the id.
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    const int issued =
        OSTREL_LoginPlatform(&OnLoginResultCallback, &OnAlarmInfoCallback, &OnAlarmHostStatusCallback,
                             &OnDevStatusCallback, account.data(), password.data(), reinterpret_cast<void*>(uintptr_t(id)));
    // Wipes only this UTF-8 copy. The field keeps its text, because LoginResultSlot reads the
    // password from there when the login succeeds.
    password.fill('\0');
    // Non-zero means only that the login was issued; its outcome arrives later through
    // OnLoginResultCallback.
    if (issued) {
        m_pComboxUser->setEnabled(false);
        m_pLePwd->setReadOnly(true);
        m_pBtnLogin->setEnabled(false);
        m_pGif->show();
        m_pMovie->start();
        ShowMsgSlot(tr("正在登录..."));
        // The handler captures the id and looks the request up on each tick, so it never holds a
        // pointer to a request that has been deleted.
        connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { OnLoginRequestTimer(id); });
        // The start tick must be set before the timer runs, as each time-out check measures from
        // it.
        request->m_nStartTick = ClientClock::Tick();
        request->m_pTimer->start(100);
        return;
    }
    // Taken out of the table before the delete, so that no lookup can return a dead object.
    RemoveRequest(id);
    delete request;
    UnlockInputs();
    StopAnimation();
    ShowMsgSlot(FailureText(tr("连接服务器失败")));
}

void QLoginWidget::OnLoginRequestTimer(uint64_t id) {
    QSendToServerBuffer* request = FindRequest(id);
    if (!request) return;
    // Exactly 15000 still waits. With a tick every 100 ms, the time-out comes at the first check
    // past the limit, not on the dot.
    if (ClientClock::Tick() - request->m_nStartTick <= kLoginTimeoutMs) return;
    LoginTimeoutSlot();
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->stop();
    RemoveRequest(id);
    // This runs inside the timeout signal of the request's own timer, so the deletion waits for
    // the event loop. An answer arriving later finds no entry and changes nothing.
    request->deleteLater();
}

// Handles the screen only; OnLoginRequestTimer removes the request itself.
void QLoginWidget::LoginTimeoutSlot() {
    UnlockInputs();
    StopAnimation();
    m_pLabel->setText(FailureText(tr("超时, 请稍候再试...")));
    m_pWidgetMsg->show();
    m_pLabel->show();
}

// A login can be answered more than once, with the server type telling the answers apart. Success
// from type 2 is an interim step, success from type 1 completes the login, and anything else ends
// the attempt. For example, type 2 with result 0 returns early and the wait goes on; type 1 with
// 98 then opens the check-code prompt. Type 2 with result 6 shows the wrong-password line and
// unlocks the form.
void QLoginWidget::LoginResultSlot(int nResult, QString strAlias, int nUserType, char, char, char cLoginServerType,
                                   int nAreaId, void* pUserData) {
    const uint64_t id = reinterpret_cast<uintptr_t>(pUserData);
    const bool succeeded = nResult == 0 || nResult == 98;
    const bool pushServerOnly = succeeded && cLoginServerType == 2;
    // The second argument takes the entry out of the table. An interim success leaves it in, with
    // its timer running, so the 15 second limit covers both steps together. If the entry has
    // already gone, the time-out won and this answer is ignored.
    QSendToServerBuffer* request = FindRequest(id, !pushServerOnly);
    if (!request) return;
    if (cLoginServerType == 1) request->m_pTimer->stop();

    if (pushServerOnly) {
        qDebug() << tr("信息推送服务器登录成功, 正在登录注册服务器...");
        return;
    }
    if (succeeded && cLoginServerType == 1) {
        request->deleteLater();
        if (m_pSplashDialog) m_pSplashDialog->show();
        {
            // This scope ends before SaveUserList opens its own settings object, so the box states
            // are written out first.
            const std::unique_ptr<QSettings> settings = OptionSettings();
            settings->setValue("LocalBase/autologin", m_pCbxAutoLogin->isChecked());
            // The order matters: with automatic login off, false is written first and the next
            // line turns it back to true if the name box is ticked, so that box decides.
            if (!m_pCbxAutoLogin->isChecked()) settings->setValue("LocalBase/rmbusername", false);
            if (m_pCbxRmbUserName->isChecked()) settings->setValue("LocalBase/rmbusername", true);
        }
        if (m_pCbxRmbUserName->isChecked()) {
            RememberUser(m_pComboxUser->currentText());
            SaveUserList();
        }
        m_nUserType = nUserType;
        m_strAlias = strAlias;
        // Must be read before the field is cleared below. This copy waits for GetPassword, which
        // empties it.
        m_strPassword = m_pLePwd->text();
        LoginPasswordHash::Set(m_strPassword);
        m_nAreaId = nAreaId;
        m_pLePwd->clear();
        m_pLabel->hide();
        UnlockInputs();
        // With 98 the platform has accepted the password but still wants the check code. The call
        // below returns only when the prompt is gone, and accept() then comes from
        // WeChatSecurityCodeSlot, so nothing may follow here. The wait animation is left running
        // until that slot or LogoutPlatformSlot stops it.
        if (nResult == 98) {
            ShowCheckCodeWidget();
            return;
        }
        StopAnimation();
        accept();
        return;
    }
    // A success from some other server type also reaches this point; it releases the form without
    // a failure line.
    if (!succeeded) ShowMsgSlot(FailureText(ReasonForResult(nResult)));
    StopAnimation();
    UnlockInputs();
    RemoveRequest(id);
    request->deleteLater();
}

// Returns the dialog to its logged-out state whatever the result, so both arguments are ignored.
// Closing the prompt deletes it, which also ends the event loop in ShowCheckCodeWidget.
void QLoginWidget::LogoutPlatformSlot(int, void*) {
    if (m_pCheckCodeWidget) m_pCheckCodeWidget->close();
    m_strAlias.clear();
    m_strPassword.clear();
    LoginPasswordHash::Clear();
    m_pLePwd->clear();
    m_pLabel->hide();
    UnlockInputs();
    StopAnimation();
}

// --- WeChat check code ----------------------------------------------------------------------------

void QLoginWidget::ShowCheckCodeWidget() {
    auto* prompt = new QCheckCodeWidget(this);
    // Closing has to destroy the prompt, because its destruction is what ends the event loop
    // below.
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    connect(prompt, &QCheckCodeWidget::OkSignal, this, &QLoginWidget::SendSecurityCode);
    connect(prompt, &QCheckCodeWidget::CancelSignal, this, &QLoginWidget::CancelCheckCode);
    prompt->ResetInput(QString());
    prompt->SetValue(QString());
    // The second point is the bottom-right corner, not a size. In the 510 by 410 dialog the prompt
    // runs from (10, 10) to (500, 400), and as QRect counts both corners it is 491 by 391 pixels.
    prompt->setGeometry(QRect(QPoint(10, 10), QPoint(width() - 10, height() - 10)));
    m_pCheckCodeWidget = prompt;
    prompt->show();
    prompt->SetPlaceholder(tr("请输入微信验证码"));
    // Waits here while events go on being handled, so the code can be sent, answered, timed out or
    // cancelled. Hiding the prompt does not end the loop; only destroying it does.
    QEventLoop loop;
    connect(prompt, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void QLoginWidget::SendSecurityCode() {
    if (!m_pCheckCodeWidget) return;
    // Locked while a code is on its way, so that a second one cannot be sent on top of it.
    m_pCheckCodeWidget->SetInputEnabled(false);
    auto* request = new QLoginSendBuffer(this, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    QByteArray code = m_pCheckCodeWidget->GetValue().toUtf8();
    if (OSTREL_WeChatSecurityCode(&OnWeChatSecurityCodeCallback, code.data(), reinterpret_cast<void*>(uintptr_t(id)))) {
        // Remembered so that CancelCheckCode can find the pending request, which is otherwise
        // known only to the timer handler and the library.
        m_nSecurityCodeRequestId = id;
        m_pCheckCodeWidget->ShowBusy(tr("正在验证..."));
        connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { OnSecurityCodeTimer(id); });
        request->m_nStartTick = ClientClock::Tick();
        request->m_pTimer->start(100);
        return;
    }
    RemoveRequest(id);
    delete request;
    m_pCheckCodeWidget->ShowNote(tr("连接服务器失败"));
    m_pCheckCodeWidget->SetInputEnabled(true);
}

// Works like OnLoginRequestTimer with a limit of 5000. Removing the entry makes a later answer
// find nothing, so it can neither accept the login nor change the note.
void QLoginWidget::OnSecurityCodeTimer(uint64_t id) {
    QSendToServerBuffer* request = FindRequest(id);
    if (!request || ClientClock::Tick() - request->m_nStartTick <= kSecurityCodeTimeoutMs) return;
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->stop();
    RemoveRequest(id);
    request->deleteLater();
    // Cleared only if it still names this request, so a newer one keeps its id.
    if (m_nSecurityCodeRequestId == id) m_nSecurityCodeRequestId = 0;
    if (!m_pCheckCodeWidget) return;
    m_pCheckCodeWidget->ShowNote(tr("验证超时"));
    // The delayed reset works on the prompt that timed out, not on whichever one is open 1.5
    // seconds later. The guarded pointer turns null if that prompt has been closed by then.
    QPointer<QCheckCodeWidget> prompt = m_pCheckCodeWidget;
    QTimer::singleShot(1500, this, [prompt] {
        if (!prompt) return;
        prompt->ResetInput(QString());
        prompt->SetInputEnabled(true);
    });
}

// The callback has already taken the request out of the table, so this slot is its last holder and
// releases it on each path.
void QLoginWidget::WeChatSecurityCodeSlot(int nResult, QLoginSendBuffer* pUserData) {
    if (!pUserData) return;
    QLoginSendBuffer* request = pUserData;
    request->m_pTimer->stop();
    if (m_nSecurityCodeRequestId == request->m_nRequestID) m_nSecurityCodeRequestId = 0;
    if (!m_pCheckCodeWidget || m_pCheckCodeWidget->isHidden()) {
        // "取消" was pressed and the account is being logged out: a code confirmed meanwhile must
        // not let the login through.
        request->deleteLater();
        return;
    }
    if (nResult == 0) {
        // Closing the prompt ends the event loop that LoginResultSlot is still waiting in;
        // accept() then finishes the dialog.
        if (m_pCheckCodeWidget) m_pCheckCodeWidget->close();
        StopAnimation();
        accept();
    } else if (m_pCheckCodeWidget) {
        // -1 is reported as a lost connection, any other non-zero result as a wrong code.
        m_pCheckCodeWidget->ShowNote(nResult == -1 ? tr("连接已断开") : tr("验证码错误"));
    }
    request->deleteLater();
}

// The password step has already succeeded by now, so cancelling means logging out of the platform.
// The prompt stays locked and is closed by LogoutPlatformSlot, either when the answer arrives or
// at once if the logout could not be issued.
void QLoginWidget::CancelCheckCode() {
    if (m_pCheckCodeWidget) m_pCheckCodeWidget->SetInputEnabled(false);
    // The code still on its way is dropped like a timed-out one: its answer, or its time-out,
    // would otherwise reach a later login's prompt.
    if (QSendToServerBuffer* pending = FindRequest(m_nSecurityCodeRequestId, true)) {
        pending->m_pTimer->stop();
        pending->deleteLater();
    }
    m_nSecurityCodeRequestId = 0;
    // Without an answer to wait for, the prompt would stay hidden with its event loop running.
    if (!OSTREL_LogoutPlatform(&OnLogoutPlatformCallback, this)) LogoutPlatformSlot(-1, nullptr);
}

// --- Language menu, links and the hidden boxes ------------------------------------------------------

QMenu* QLoginWidget::BuildLangsMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName("LangMenu");
    QMenu* languages = menu->addMenu(QIcon("./images/sysmenu/help.png"), tr("语言"));
    languages->setObjectName("SysSubMenu");
    const QDir folder(ClientPaths::ProgramFolder() + "/langs");
    // Size order puts the largest file first and Reversed turns that round, so the menu lists the
    // smallest language file first.
    const QFileInfoList files =
        folder.entryInfoList({"*.qm"}, QDir::Files | QDir::NoSymLinks, QDir::Size | QDir::Reversed);
    for (const QFileInfo& file : files) {
        const QString base = file.completeBaseName();
        if (base == "cn") continue;
        QString text;
        if (base == "zh-CN")
            text = QStringLiteral("简体中文");
        else if (base == "en")
            text = QStringLiteral("English");
        else if (base == "th")
            text = QStringLiteral("泰文");
        else
            text = tr("简体中文");
        QAction* action = languages->addAction(text);
        // The complete base name drops only the last suffix, so adding ".qm" gives back the file
        // name that LoadLanguage is called with.
        const QString fileName = base + ".qm";
        action->setData(fileName);
        connect(action, &QAction::triggered, this, [this, fileName] { OnLangActionTriggered(fileName); });
    }
    return menu;
}

void QLoginWidget::OnLangsSlot() {
    QMenu* menu = BuildLangsMenu(this);
    // Blocks until the menu closes, and a chosen language is applied through the action's own
    // handler. The menu is built anew each time, so its labels follow the current language and
    // folder contents.
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

void QLoginWidget::OnLangActionTriggered(const QString& languageFile) {
    // The language must be loaded before the texts are set again, and the brand titles come last
    // because retranslateUi overwrites them with the defaults.
    LanguageLoader::LoadLanguage(languageFile);
    retranslateUi();
    SetBrandTexts();
}

void QLoginWidget::OnLinkActivatedSlot(QString) {
    // The link string is the translated label and changes with the language, so the sending label
    // is compared instead.
    QObject* link = sender();
    if (link == m_pLabelReg) {
        QRegUserDialog dialog;
        dialog.exec();
    } else if (link == m_pLabelGotPwd) {
        // Password reset uses the same dialog as registration, with only the title changed.
        QRegUserDialog dialog;
        dialog.SetTitle(tr("重置密码"));
        dialog.exec();
    } else if (link == m_pLaCheckUpdate) {
        // While a process object is held, a further click does nothing, so a second updater is not
        // started beside it.
        if (m_pUpdaterProcess) return;
        m_pUpdaterProcess = new QProcess(this);
        connect(m_pUpdaterProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                &QLoginWidget::ExternalProcessQuitSlot);
        m_pUpdaterProcess->setProcessChannelMode(QProcess::ForwardedChannels);
        m_pUpdaterProcess->start(ClientPaths::ProgramFolder() + "/Quorvex", QStringList(), QIODevice::ReadWrite);
        // Blocks the dialog until the updater has started, for at most 30 seconds.
        m_pUpdaterProcess->waitForStarted(30000);
    }
}

void QLoginWidget::ExternalProcessQuitSlot(int, QProcess::ExitStatus exitStatus) {
    if (exitStatus == QProcess::CrashExit) {
        qDebug() << "process exit crash";
        return;
    }
    if (!m_pUpdaterProcess) return;
    // After a normal exit the process object is released and the pointer reset, which lets the
    // link start the updater again. Deletion is deferred because this slot runs inside the
    // process's own signal.
    m_pUpdaterProcess->close();
    m_pUpdaterProcess->deleteLater();
    m_pUpdaterProcess = nullptr;
}

void QLoginWidget::OnRmbUsernameCheckedSlot(bool bChecked) {
    OptionSettings()->setValue("LocalBase/rmbusername", bChecked);
}

// Ticking automatic login also ticks and stores password remembering; unticking it leaves that
// setting as it was.
void QLoginWidget::OnAutoLoginSlot(bool bChecked) {
    StripBracketsFromLoginButton();
    const std::unique_ptr<QSettings> settings = OptionSettings();
    settings->setValue("LocalBase/autologin", bChecked);
    if (bChecked) {
        m_pCbxRmbPwd->setChecked(true);
        settings->setValue("LocalBase/rmbpwd", true);
    }
}

void QLoginWidget::OnRmbPwdCheckedSlot(bool) {}

// --- Window -----------------------------------------------------------------------------------------

void QLoginWidget::mousePressEvent(QMouseEvent* event) { m_drag.Press(this, event); }

// The window has no system title bar to drag by, so the press, move and release handlers together
// pass the mouse to m_drag.
void QLoginWidget::mouseReleaseEvent(QMouseEvent* event) { m_drag.Release(event); }

void QLoginWidget::mouseMoveEvent(QMouseEvent* event) { m_drag.Move(this, event); }

// Repeats the geometry from ShowCheckCodeWidget, so an open prompt keeps covering the form when
// the dialog's size changes.
void QLoginWidget::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_pCheckCodeWidget) m_pCheckCodeWidget->setGeometry(QRect(QPoint(10, 10), QPoint(width() - 10, height() - 10)));
}
