#pragma once
#include "FramelessWindow.h"

#include <Ostrel/OstrelRecords.h>

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QTimer;
class QTitleBarButton;
class QSendToServerBuffer;

// Sign-up of a new account and password reset, each confirmed by a check code sent by SMS.
class QRegUserDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr uint32_t kRequestTimeoutMs = 5000;
    static constexpr int kCountdownSeconds = 120;

    explicit QRegUserDialog(QWidget* parent = nullptr);
    ~QRegUserDialog() override;

    // A title containing the translated "重置" switches the dialog to password reset.
    void SetTitle(const QString& text);
    bool IsResetMode() const { return m_bResetMode; }
    // Closing drops the requests still pending, so their late answers find nothing.
    void done(int result) override;

    // The record that a submit sends for the current fields.
    _REGNEWACCOUNTINFO BuildRecord() const;
    static QString ColouredText(const QString& text, bool success);

    QWidget* m_pWidgetTitle = nullptr;
    QLabel* label_4 = nullptr;
    QTitleBarButton* m_pBtnClose = nullptr;
    QLabel* label = nullptr;
    QLineEdit* m_pLeUserID = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* m_pLePassword = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* m_pLeCheckCode = nullptr;
    QPushButton* m_pBtnGetCheckCode = nullptr;
    QPushButton* m_pBtnReg = nullptr;
    QWidget* m_pWidgetMsg = nullptr;
    QWidget* m_pWidgetMsg1 = nullptr;
    QLabel* m_pGif = nullptr;
    QLabel* m_pLabel = nullptr;
    QTimer* CountdownTimer() const { return m_pCountdownTimer; }

signals:
    void GetAuthCodeBySMSCallbackSignal(int nResult, void* pUserData);
    void AddNewAccountCallbackSignal(int nResult, void* pUserData);

private slots:
    void OnGetCheckCodeSlot();
    void OnRegSlot();
    void GetAuthCodeBySMSCallbackSlot(int nResult, void* pUserData);
    void AddNewAccountCallbackSlot(int nResult, void* pUserData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void ShowStatus(const QString& text);
    void ShowWait(bool show);
    void WatchTimeout(QSendToServerBuffer* request, uint32_t id, bool afterSubmit);
    void CountdownStep();
    void DropPendingRequests();

    FramelessWindow::ClampedDrag m_drag;
    QMovie* m_pMovie = nullptr;
    bool m_bFinished = false;
    bool m_bResetMode = false;
    int m_nCountdown = 0;
    QTimer* m_pCountdownTimer = nullptr;
    QList<uint32_t> m_pendingIds;
};
