#pragma once
#include "FramelessWindow.h"

#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QStringList>

#include <cstdint>

class QCheckBox;
class QCheckCodeWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QLoginSendBuffer;
class QMenu;
class QMovie;
class QPushButton;
class QSplashDialog;
class QTitleBarButton;
class ProcessOfflineDevThread;

// The first window of the program: logs the operator in to the platform. It stays alive after it
// closes, because it owns the device-status merging thread and keeps the login's data for the
// main window.
class QLoginWidget : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxRememberedUsers = 8;
    static constexpr int kMaxUserNameLength = 32;
    static constexpr uint32_t kLoginTimeoutMs = 15000;
    static constexpr uint32_t kSecurityCodeTimeoutMs = 5000;

    explicit QLoginWidget(QWidget* parent = nullptr);
    ~QLoginWidget() override;

    // The one login dialog of the process (null before it is built and after it is gone).
    static QLoginWidget* Instance();

    void SetSplashDialog(QSplashDialog* splash) { m_pSplashDialog = splash; }
    ProcessOfflineDevThread* GetStatusThread() const { return m_pStatusThread; }

    QString GetAlias() const { return m_strAlias; }
    int GetAreaId() const { return m_nAreaId; }
    QString GetUserName() const;
    // Hands the password over once: the dialog's copy is cleared by this call. The unlock check
    // of the screen lock uses the salted hash kept at login instead (LoginPasswordHash).
    QString GetPassword();
    int GetUserType() const { return m_nUserType; }
    void HideWaitWidgets();
    QString GetTitleText() const;

    // The language menu as OnLangsSlot shows it (owned by the caller).
    QMenu* BuildLangsMenu(QWidget* parent);
    void OnLangActionTriggered(const QString& languageFile);
    void SetBrandTexts();

    // The open WeChat check-code prompt, null when none.
    QCheckCodeWidget* CheckCodeWidget() const;
    QProcess* UpdaterProcess() const { return m_pUpdaterProcess; }
    QStringList RememberedUsers() const { return m_listUser; }

    // Form.
    QWidget* widget_login = nullptr;
    QLabel* m_pLabelLogo = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* label_5 = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* m_pComboxUser = nullptr;
    QLineEdit* m_pLePwd = nullptr;
    QPushButton* m_pBtnLogin = nullptr;
    QPushButton* m_pBtnLogin_2 = nullptr;
    QTitleBarButton* m_pBtnClose = nullptr;
    QCheckBox* m_pCbxRmbUserName = nullptr;
    QCheckBox* m_pCbxRmbPwd = nullptr;
    QCheckBox* m_pCbxAutoLogin = nullptr;
    QWidget* m_pWidgetMsg = nullptr;
    QWidget* m_pWidgetMsg1 = nullptr;
    QLabel* m_pGif = nullptr;
    QWidget* widget = nullptr;
    QLabel* m_pLabel = nullptr;
    QLabel* m_pLabelReg = nullptr;
    QLabel* m_pLabelGotPwd = nullptr;
    QLabel* m_pLaCheckUpdate = nullptr;

    // The red failure line for a login result (and for the two local failures).
    static QString FailureText(const QString& reason);
    static QString ReasonForResult(int result);

signals:
    void LoginResultSignal(int nResult, QString strAlias, int nUserType, char cIsAllowSecDev, char cIsAllowDev,
                           char cLoginServerType, int nAreaId, void* pUserData);
    void LogoutPlatformSignal(int nResult, void* pUserData);
    void WeChatSecurityCodeSignal(int nResult, QLoginSendBuffer* pUserData);

public slots:
    void OnLoginSlot();
    void LoginResultSlot(int nResult, QString strAlias, int nUserType, char cIsAllowSecDev, char cIsAllowDev,
                         char cLoginServerType, int nAreaId, void* pUserData);
    void LoginTimeoutSlot();
    void ShowMsgSlot(QString strMsg);
    void LogoutPlatformSlot(int nResult, void* pUserData);
    void OnLangsSlot();
    void OnLinkActivatedSlot(QString link);
    void OnRmbUsernameCheckedSlot(bool bChecked);
    void OnAutoLoginSlot(bool bChecked);
    void OnRmbPwdCheckedSlot(bool bChecked);
    void ExternalProcessQuitSlot(int exitCode, QProcess::ExitStatus exitStatus);
    void WeChatSecurityCodeSlot(int nResult, QLoginSendBuffer* pUserData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class QLoginWidgetTestAccess;

    void setupUi();
    void retranslateUi();
    void KeepStatusRoom();
    void LoadUserList();
    void SaveUserList();
    void RememberUser(const QString& name);
    void StripBracketsFromLoginButton();
    void UnlockInputs();
    void StopAnimation();
    void OnLoginRequestTimer(uint64_t id);

    void ShowCheckCodeWidget();
    void SendSecurityCode();
    void OnSecurityCodeTimer(uint64_t id);
    void CancelCheckCode();

    QSplashDialog* m_pSplashDialog = nullptr;
    ProcessOfflineDevThread* m_pStatusThread = nullptr;
    QProcess* m_pUpdaterProcess = nullptr;
    int m_nUserType = 0;
    QString m_strAlias;
    QString m_strPassword;
    int m_nAreaId = 0;
    QStringList m_listUser;
    FramelessWindow::ClampedDrag m_drag;
    QMovie* m_pMovie = nullptr;
    QPointer<QCheckCodeWidget> m_pCheckCodeWidget;
    uint64_t m_nSecurityCodeRequestId = 0;  // the last check-code request issued; 0 for none
};

