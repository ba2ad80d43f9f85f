#pragma once
#include <QWidget>

#include <cstdint>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CtreeitemData;
class QDevTreeView;
class QGetDevInfoSendBuffer;
class QMovie;
class QPngLineEdit;
class QUpdateUserSendBuffer;
class Ui_QTermimalUseMngDevWidget;

// The device account form: adds a device account under an area with the logged-in account as its
// owner (OSTREL_DistributionDev, operation 2), or shows the account of a device of the tree and
// sends its changes (OSTREL_ModifyAccountInfo). One for the program, made by the main window,
// frameless and modal; every opening goes through InitForm.
//
// A modification is sent only from the details of the device the form was opened for: the held
// record is zeroed at every opening and filled only by that device's own details reply.
class QTermimalUseMngDevWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSubmitTimeLimitMs = 5000;
    static constexpr int kDetailsTimeLimitMs = 10000;
    static constexpr int kExpandedHeight = 655;
    static constexpr int kCollapsedHeight = 280;

    explicit QTermimalUseMngDevWidget(QWidget* parent = nullptr);
    ~QTermimalUseMngDevWidget() override;

    // Prepares the form: add true for a new device under the area row, false to modify the device
    // row; the caller shows it afterwards. The area id is the row's numeric id.
    void InitForm(bool add, CtreeitemData* row);
    void SetPositionData(const double& longitude, const double& latitude, const QString& location);
    void SetSubmitEnabled(bool enabled);

    bool CheckInput();
    void RequestDevDetails(const QString& devId);
    void FillAreaPopupTree();
    bool IsAddMode() const { return m_bAddMode; }
    bool HasDeviceDetails() const { return m_bDetailsArrived; }
    const _ADDNEWACCOUNTINFO& DeviceAccount() const { return m_record; }
    QDevTreeView* AreaPopup() const { return m_pAreaPopup; }

    static void CALLBACK AddNewDevCallback(int result, void* user);
    static void CALLBACK GetAccountInfoCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* reply, void* user);
    static void CALLBACK ModifyAccountInfoCallback(int result, void* user);

    int m_nAreaId = 0;  // the area a new device goes to; set by the opener and by an area pick
    Ui_QTermimalUseMngDevWidget* ui;

signals:
    void GetPositionSignal(QString strDevID, double dbLongitude, double dbLatitude, QString strLocation);
    void AddNewDevCallbackSignal(int nResult, void* pUserData);
    void GetAccountInfoCallbackSignal(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, QGetDevInfoSendBuffer* pData);
    void ModifyAccountInfoSignal(int nResult, QUpdateUserSendBuffer* pData);

public slots:
    void OnDetailInfoSlot(const QString& strText);
    void OnSubmitSlot();
    void OnGetPositionSlot();
    void OnEditFinishedSlot();
    void OnStopSearchSlot();
    void OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index);
    void OnAreaQTreeViewItemDataClicked(const QModelIndex& index);
    void AddDevCallbackSlot(int nResult, void* pUserData);
    void GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, QGetDevInfoSendBuffer* pData);
    void ModifyAccountInfoSlot(int nResult, QUpdateUserSendBuffer* pData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QWidget*> SixteenFields() const;
    QList<QWidget*> DetailFields() const;
    void EmptyFields();
    void SetBusy(bool busy);
    void ShowNote(const QString& richText);
    void SubmitAdd();
    void SubmitModify();
    void WriteContacts(_ADDNEWACCOUNTINFO& record) const;
    void ShowDetails(const _ADDNEWACCOUNTINFO& record);
    void CreateAreaPopupTree();

    bool m_bAddMode = true;
    bool m_bDetailsShown = false;
    bool m_bFirstOpening = true;
    bool m_bDetailsArrived = false;
    QString m_strDetailsId;  // the device whose details the form waits for or shows
    QPngLineEdit* m_pAreaButton = nullptr;
    QDevTreeView* m_pAreaPopup = nullptr;
    QMovie* m_pMovie = nullptr;
    _ADDNEWACCOUNTINFO m_record;
};
