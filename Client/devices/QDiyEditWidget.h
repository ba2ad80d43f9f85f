#pragma once
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "platform/WinTypes.h"

class CtreeitemData;
class QDevTreeView;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QTimer;
class QUpdateChnnlNameSendBuffer;
class QDiyEditWidget;

// The user value of an area request: made for each request and freed by its result, or by the
// sender when the call is refused. The result finds the row again by id.
struct AreaRequestContext {
    int id;                        // the row's numeric id: the area, or the temporary id of a new one
    QString name;                  // the new name (add, modify) or the line edit's text (delete)
    QPersistentModelIndex index;   // the edited row
    QPointer<QDiyEditWidget> editor;
};

// The one-line editor laid over a row of a tree view: adds, renames and deletes areas on the area
// page, and renames channels in the device trees. Each view holds two, one for areas and one for
// channel names, as children that live as long as the view. 416 x 39.
//
// Area requests carry a context and are applied whenever their result comes; the channel rename
// is a pending request in RequestTable with a 5000 ms limit.
class QDiyEditWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32_t kAddTimeLimitMs = 3000;
    static constexpr uint32_t kModifyTimeLimitMs = 15000;

    explicit QDiyEditWidget(QDevTreeView* parent);
    ~QDiyEditWidget() override;

    void InitEdit(const QString& name, int id);
    void SetModelIndex(const QModelIndex& index);
    void SetActionText(const QString& caption);
    void SetEditable(bool editable);
    // Sends the add request of a new area row at once (its payload names the parent and the name).
    void AddArea(const QModelIndex& index, CtreeitemData* payload);
    // Sends the delete request of the edited area row.
    void DeleteArea();
    // Busy while an add, a rename or a delete of this editor waits for its result.
    bool IsBusy() const;
    bool IsModifyPending() const;
    QModelIndex EditedIndex() const { return m_index; }
    int EditedId() const { return m_nId; }
    QDevTreeView* View() const { return m_pView; }

    // The next temporary id of a new area row: -1, -2, ... -10000, then -1 again.
    static int NextTemporaryAreaId();
    static void ResetTemporaryAreaIdsForTesting();
    // How long a failed new row stays, showing why, before it goes (3000 ms).
    static void SetFailedRowLingerForTesting(int ms);

    void AddAreaFailed(const QString& text, int rowId, AreaRequestContext* context);

    static void CALLBACK AddAreaCallback(int result, int newAreaId, void* user);
    static void CALLBACK ModifyAreaInfoCallback(int result, void* user);
    static void CALLBACK DelAreaInfoCallback(int result, void* user);
    static void CALLBACK ModifyChannelNameCallback(int result, void* user);

    QLineEdit* lineEdit;
    QPushButton* m_pBtnModify;
    QLabel* m_pGif;
    QLabel* m_pLabelMsg;

signals:
    void AddAreaInfoResultSignal(int nResult, int nNodeID, void* pUserData);
    void ModifyAreaInfoResultSignal(int nResult, void* pUserData);
    void DelAreaInfoResultSignal(int nResult, void* pUserData);
    void ModifyChannelNameResultSignal(int nResult, QUpdateChnnlNameSendBuffer* pUserData);

public slots:
    void OnModifySlot();
    Q_INVOKABLE void HideIfIdle();
    void AddAreaInfoResultSlot(int nResult, int nNodeID, void* pUserData);
    void ModifyAreaInfoResultSlot(int nResult, void* pUserData);
    void DelAreaInfoResultSlot(int nResult, void* pUserData);
    void ModifyChannelNameResultSlot(int nResult, QUpdateChnnlNameSendBuffer* pUserData);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void ShowStatus(const QString& richText);
    void StartWaiting(const QString& text);
    void StopWaiting();
    void StartModifyTimer(bool forDelete);
    void OnAddTick();
    void OnModifyTick();
    void RenameChannel(CtreeitemData* row, const QString& name);
    void ChannelRenameTimedOut();
    // The row of the editor's view with that numeric id, in the view's own model.
    QModelIndex RowById(int id) const;

    QDevTreeView* m_pView;
    QMovie* m_pMovie;
    QPersistentModelIndex m_index;
    int m_nId = 0;
    QTimer* m_pAddTimer = nullptr;
    uint32_t m_nAddStartTick = 0;
    int m_nAddingId = 0;
    QTimer* m_pModifyTimer = nullptr;
    uint32_t m_nModifyStartTick = 0;
    bool m_bModifyIsDelete = false;
    bool m_bApplyingDelete = false;
};
