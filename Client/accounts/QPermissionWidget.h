#pragma once
#include <QSet>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

#include "Ostrel/OstrelCallbacks.h"

class CTreeItemAccountData;
class QCheckBox;
class Ui_QPermissionWidget;

// The rights editor of one account, laid over the account form: reads the account's rights text,
// shows eleven rights as check boxes and saves the text with only those eleven positions changed.
// Reading needs the operator's right 40, saving its right 39; the platform checks both again.
class QPermissionWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32_t kTimeLimitMs = 15000;
    static constexpr int kRightsBufferBytes = 513;

    QPermissionWidget(const QString& accountId, QWidget* parent = nullptr);
    ~QPermissionWidget() override;

    // Binds the editor to the account; without the operator's right 39 it cannot save.
    void SetAccount(CTreeItemAccountData* payload, const QString& accountId);
    // The boxes with their positions, in the order a save writes them.
    std::vector<std::pair<QCheckBox*, int>> Boxes() const;

    static void CALLBACK GetJurisdictionCallback(int result, char* const rights, void* user);
    static void CALLBACK ModifyJurisdictionCallback(int result, void* user);

    Ui_QPermissionWidget* ui;
    QString m_strAccountId;
    QString m_strJurisdiction;  // the rights text last read or saved
    bool m_bClosing = false;
    int m_nCloseDelayMs = 25000;  // "返回" hides at once and closes this much later
    CTreeItemAccountData* m_pPayload = nullptr;  // kept for the opener; not used

signals:
    void GetJurisdictionCallbackSignal(int nResult, char* pszJurisdiction, void* pUserData);
    void ModifyJurisdictionCallbackSignal(int nResult, void* pUserData);

public slots:
    void OnQuitSlot();
    void OnRefreshSlot();
    void OnModifySlot();
    void GetJurisdictionCallbackSlot(int nResult, char* pszJurisdiction, void* pUserData);
    void ModifyJurisdictionCallbackSlot(int nResult, void* pUserData);
    // Shows the message bar with text in colour ("0000ff", "ff0000"), without the wait animation.
    void HideGifAndShowNoteMsgSlot(const QString& text, const QString& colour);

private:
    void ShowWaiting(const QString& text);
    void CheckTimeLimit(uint32_t requestId, bool read);

    QSet<uint32_t> m_pendingIds;
};
