#pragma once
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CTreeItemPredistributionData;
class QDevTreeView;
class QMovie;
class QPngLineEdit;
class QProcessPredistributionDevSendBuffer;
class QTreeViewModel;
class TreeItem;
class Ui_PredistributionDevItemWidget;

// The detail form of one pre-distribution request: shows every field of a list row, lets the
// operator correct the device account, and agrees to or refuses the request. One for the program,
// made by the list view on the first double click of a request row, frameless and modal, 557 x 703.
//
// The form keeps a copy of the shown row's record: a new query may free the row while the form is
// open or a decision is pending. A result writes into the row only after it was found again.
class PredistributionDevItemWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTimeLimitMs = 5000;

    explicit PredistributionDevItemWidget(QWidget* parent = nullptr, QWidget* unused = nullptr);
    ~PredistributionDevItemWidget() override;

    void SetItemData(CTreeItemPredistributionData* pData, const QModelIndex& sourceIndex, TreeItem* pItem);
    bool CheckInput();
    void SendProcessRequest(bool agree);
    // The result text of a decision: "执行成功.", "分配失败," with the reason, or "分配失败errCode=%1".
    static QString ProcessResultText(int code);

    void CreateAreaPopupTree();
    void FillAreaPopupTree();
    QModelIndex FindAreaIndex(int areaId) const;
    QDevTreeView* AreaPopup() const { return m_pAreaPopup; }
    // The record the last decision sent.
    const _PREDISTRIBUTIONDEV& SentRecord() const { return m_work; }

    static void CALLBACK PredistributionDevItemCallback(int result, void* user);

    QPointer<QDevTreeView> m_pView;  // the view that opened the form; not owned
    Ui_PredistributionDevItemWidget* ui;

signals:
    void ProcessPredistributionDevCallbackSignal(int nResult, QProcessPredistributionDevSendBuffer* pUserData);

public slots:
    void OnProcessSlot();
    void ProcessPredistributionDevCallbackSlot(int nResult, QProcessPredistributionDevSendBuffer* pUserData);
    void OnEditFinishedSlot();
    void OnStopSearchSlot();
    void OnAreaQTreeViewItemDataClicked(const QModelIndex& index);
    void OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTreeViewModel* SourceModel() const;
    // The row's index while the view's model still holds the shown row, else invalid.
    QModelIndex LiveRow() const;
    void SetBusy(bool busy);
    void ShowNote(const QString& richText);

    CTreeItemPredistributionData* m_pRow = nullptr;  // the list's; read only once found again
    TreeItem* m_pRowItem = nullptr;
    QPersistentModelIndex m_sourceIndex;
    int m_nRowRequestId = 0;
    QString m_strRowDevId;
    _PREDISTRIBUTIONDEV m_shown;  // the row's record as it was shown
    _PREDISTRIBUTIONDEV m_work;   // what a decision sends
    QMovie* m_pMovie = nullptr;
    QPngLineEdit* m_pAreaButton = nullptr;
    QDevTreeView* m_pAreaPopup = nullptr;
    int m_nSelectedAreaId = 0;
};
