#pragma once
#include <QByteArray>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <array>

class CAlarmMsgData;
class QDevTreeView;
class QGridLayout;
class QPickupAlarmWidget;
class QTimer;
class QTreeViewModel;

// The live alarm list of the login: every alarm the platform pushes, newest first, in 13 columns.
// It is emptied (with the alarm map's markers) by the alarm that finds more than 64 rows, so it
// never holds more than 65. It owns five pick-up dialogs: one opens by itself for a new alarm when
// "LocalBase/autoPopupAlarmDlg" is on, on a double click, and when the alarm map asks for an alarm
// by its id; a single click centres the alarm map on the alarm. GUI thread only.
class QAlarmMsgWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogCount = 5;
    static constexpr int kRowsBeforeEmptying = 64;
    // Dialogs opened by alarms appear at most one per this interval.
    static constexpr int kRevealSpacingMs = 150;

    explicit QAlarmMsgWidget(QWidget* parent = nullptr);
    ~QAlarmMsgWidget() override;

    // Takes the row (it is deleted when it is not listed); allowPopup is false for arming and
    // disarming alarms.
    void AddAlarmItem(CAlarmMsgData* row, bool allowPopup);
    void CloseAllPickupDialogs();
    void CenterPickupDialogs();
    // Opens the dialog of the alarm with that id (the map's "PopupAlarmPickup"); false when no row
    // carries it.
    bool PopupAlarmById(const QString& alarmId);
    // The dialogs' previous and next buttons, and the row that became current after a removal.
    void SelectAdjacentAlarm(const QModelIndex& current, bool next);
    void SelectPreviousAlarm();
    void ShowCurrentAlarm();
    // A handling answer: the alarm's row takes the state; a processed alarm's row leaves the list.
    // True when the row was removed; nothing happens for an alarm no row carries.
    bool ApplyHandling(const QString& alarmId, int state);

    QModelIndex CurrentIndex() const;
    QDevTreeView* TreeView() const { return m_pTreeWidget; }
    QTreeViewModel* Model() const;
    QPickupAlarmWidget* Dialog(int index) const;
    // The row's index of the alarm with that id, invalid when none.
    QModelIndex FindAlarm(const QString& alarmId) const;

signals:
    void PopupPickupAlarmWinSignal(QPickupAlarmWidget* pDlg, CAlarmMsgData* pData);

public slots:
    void OnClickedItemSlot(const QModelIndex& index);
    void OnDbClickedItemSlot(const QModelIndex& index);
    void PopupPickupAlarmWinSlot(QPickupAlarmWidget* pDlg, CAlarmMsgData* pData);

private:
    QStringList Headers() const;
    void ApplyColumnWidths();
    void MarkReadAndShow(const QModelIndex& index);
    QPickupAlarmWidget* FirstFreeDialog() const;
    void RevealNextDialog();
    void PrepareNextDialogWindow();

    QGridLayout* m_pLayout = nullptr;
    QDevTreeView* m_pTreeWidget = nullptr;
    QMap<int, QString> m_mapHeader;
    std::array<QPointer<QPickupAlarmWidget>, kDialogCount> m_dialogs;
    bool m_bOwnsDialogs = false;
    // The alarm a queued pop-up is for, by dialog: the row is found again by it when the pop-up
    // runs, since the list may have been emptied in between.
    QMap<QPickupAlarmWidget*, QString> m_pendingPopups;
    // Dialogs taken by alarms, waiting for their turn to appear.
    QList<QPointer<QPickupAlarmWidget>> m_revealQueue;
    QTimer* m_pRevealTimer = nullptr;
};
