#pragma once
#include <QWidget>

#include <cstdint>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CDevStorageInitSendData;
class QDevTreeView;
class QLabel;
class QLineEdit;
class QMovie;
class QPngLineEdit;
class QPushButton;
class QTableWidget;
class QTitleBarButton;

// The window "添加设备" that adds devices to the platform in batches: the operator picks an area,
// types or scans device ids into a queue and submits it; the devices go out by area, at most 45
// per OSTREL_AddDevices call, and every row shows its own result. Made once by the main window,
// application-modal, 472 x 553.
class QClubAddDevWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDevicesPerCall = 45;
    static constexpr int kMaxIdBytes = 16;

    explicit QClubAddDevWidget(QWidget* parent = nullptr);
    ~QClubAddDevWidget() override;

    void InitAreaTree();
    QDevTreeView* AreaPopup() const { return m_pAreaPopup; }
    int ChosenAreaId() const { return m_nAreaId; }
    // The node buffer as the last OSTREL_AddDevices call read it.
    const _DEVICE_INIT_STORAGE_NODE* NodeBuffer() const { return m_nodes; }
    // The status texts of a failed device's code.
    static QString FailureText(int code);

    static void CALLBACK ClubAddDevCallback(int result, int sentCount, int failedCount,
                                            const _DEVICE_INIT_STORAGE_NODE* nodes, const void* user);

    QWidget* m_pWidgetTitle;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose;
    QTableWidget* tableWidget;
    QLabel* label_2;
    QLineEdit* m_pLeArea;
    QLabel* label;
    QLineEdit* lineEdit;
    QPushButton* m_pBtnAgree_2;
    QLabel* m_pGif;
    QLabel* m_pLabelNoteMsg;
    QPushButton* m_pBtnAgree;

signals:
    void ClubAddDevCallbackSignal(int nResult, int nSendCnt, int nFailedCnt, const DEVICE_INIT_STORAGE_NODE* pNode,
                                  const void* pUserData);

public slots:
    void OnAddSlot();
    void OnCloseSlot();
    void OnStopSearchSlot();
    void OnAreaQTreeViewItemDataClicked(const QModelIndex& index);
    void OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index);
    void OnReturnPressedSlot();
    void OnCleanListSlot();
    void ClubAddDevCallbackSlot(int nResult, int nSendCnt, int nFailedCnt, const DEVICE_INIT_STORAGE_NODE* pNode,
                                const void* pUserData);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    // The row of the first cell, column by column, whose text contains the text; -1 when none.
    int FindRowContaining(const QString& text) const;
    // The row whose device id is exactly the id; -1 when none.
    int FindDeviceRow(const QString& devId) const;
    void SetStatus(int row, const QString& text);
    void SetRequestStatus(const CDevStorageInitSendData* request, const QString& text);
    void SetButtonsEnabled(bool enabled);
    void ShowNote(const QString& richText);
    void CheckTimeLimit(CDevStorageInitSendData* request, uint32_t id);

    QDevTreeView* m_pAreaPopup = nullptr;
    QPngLineEdit* m_pAreaButton = nullptr;
    QMovie* m_pMovie = nullptr;
    int m_nAreaId = 0;
    _DEVICE_INIT_STORAGE_NODE m_nodes[kDevicesPerCall];
};
