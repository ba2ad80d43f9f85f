#pragma once
#include <QModelIndex>
#include <QPointer>
#include <QSet>

#include <functional>
#include <QWidget>

#include "COptLogData.h"
#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CTreeItemAccountData;
class QDevTreeView;
class QMovie;
class QPngLineEdit;
class QUpdateUserSendBuffer;
class TreeItem;
class Ui_SetAccountInfoWidget;

// The account form: built in add mode for every new account, or the one modify-mode form that
// shows any account row and sends its changes, the type change of a retail user, the WeChat
// unbinding and the rights editor. Frameless and application-modal, 564 x 669.
//
// The form keeps a copy of the shown row's record: a new search may reset the list and free the
// row while the form is open. A result reaches the row only after the row was found again, with
// the same account, in the opener's model.
class SetAccountInfoWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32_t kTimeLimitMs = 5000;

    explicit SetAccountInfoWidget(bool addMode, QWidget* parent = nullptr);
    ~SetAccountInfoWidget() override;

    void ShowAccountInfo(CTreeItemAccountData* pData, const QModelIndex& sourceIndex, TreeItem* pItem);

    // The type's text in this form: "超级管理员", "运营用户", ... empty for codes without one.
    static QString AccountTypeText(int type);
    void FillAccountTypes();
    void SelectListAccountType();
    bool CheckInputs();
    void CreateAreaPopupTree();
    void FillAreaTree();
    QModelIndex FindAreaIndex(int areaId) const;
    // True while an add, modify, type change or unbinding waits for its result.
    bool IsBusy() const { return !m_pendingIds.isEmpty(); }

    static void CALLBACK AddNewAccountCallback(int result, void* user);
    static void CALLBACK ModifyAccountInfoCallback(int result, void* user);
    static void CALLBACK ChangeUserTypeCallback(int result, void* user);
    static void CALLBACK WeChatUnbindCallback(int result, void* user);

    QPointer<QDevTreeView> m_pOpener;  // the list view that opened the modify form; not owned
    bool m_bAddMode;
    Ui_SetAccountInfoWidget* ui;
    TreeItem* m_pRowItem = nullptr;               // the opener's row; not owned
    CTreeItemAccountData* m_pRowPayload = nullptr;  // the opener's row payload; not owned
    _ADDNEWACCOUNTINFO m_record;                  // the record the form sends
    QMovie* m_pMovie = nullptr;
    QPngLineEdit* m_pAreaButton = nullptr;
    QDevTreeView* m_pAreaPopup = nullptr;
    int m_nSelectedAreaId = 0;

signals:
    void AddNewAccountSignal(CTreeItemAccountData* pData);
    void ModifyAccountInfoSignal(int nResult, QUpdateUserSendBuffer* pData);
    void AddNewAccountCallbackSignal(int nResult, QUpdateUserSendBuffer* pUserData);
    void WeChatUnbindSignal(int nResult, QUpdateUserSendBuffer* pData);
    void ChangeUserTypeCallbackSignal(int nResult, void* pUserData);

public slots:
    void OnModifySlot();
    void ModifyAccountInfoSlot(int nResult, QUpdateUserSendBuffer* pUserData);
    void WeChatUnbindSlot(int nResult, QUpdateUserSendBuffer* pData);
    void OnStopSearchSlot();
    void OnSearchTextChangedSlot(const QString& strText);
    void OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index);
    void OnAreaQTreeViewItemDataClicked(const QModelIndex& index);
    void OnUserTypeChngSlot(int index);
    void AddNewAccountCallbackSlot(int nResult, QUpdateUserSendBuffer* pUserData);
    void OnEditFinishedSlot();
    void OnUnbindWcSlot();
    void OnPermissionSlot();
    void OnChnUserTypeSlot();
    void ChangeUserTypeCallbackSlot(int nResult, void* pUserData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool IsAdministrator() const;
    void SetBusy(bool busy);
    void ShowNote(const QString& richText);
    void ShowRed(const QString& text);
    void ShowWaiting(const QString& text);
    void StopWaiting();
    void FillCommonFields(_ADDNEWACCOUNTINFO& record) const;
    // Adds the submitted operation row and returns its id (0 when there is no list).
    OptRecordId AddOperationRow(const QString& operation) const;
    // Registers the request and issues it through call; false when it was not issued, after the
    // operation row and the form were told so (nothing stays registered).
    bool Send(QUpdateUserSendBuffer* request, const std::function<int(void*)>& call, const QString& waitText,
              const QString& failureText);
    void CheckTimeLimit(uint32_t requestId);
    // The request is done with: the form is idle again and the request deleted.
    void Finish(QUpdateUserSendBuffer* request);
    // Whether the request's row is still in the opener's model with the request's account.
    bool RowStillShown(const QUpdateUserSendBuffer* request) const;
    bool RowStillShown(CTreeItemAccountData* payload, TreeItem* item, const QString& accountId) const;
    void RewriteRow(const QUpdateUserSendBuffer* request);
    void PlaceAreaPopup();
    QString AreaText(int areaId) const;

    _ADDNEWACCOUNTINFO m_shownRecord;  // the shown row's record as it was shown
    QSet<uint32_t> m_pendingIds;
};
