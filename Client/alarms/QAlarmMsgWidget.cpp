#include "QAlarmMsgWidget.h"

#include <QBackingStore>
#include <QGridLayout>
#include <QPainter>
#include <QTimer>
#include <QHeaderView>

#include "AlarmHost.h"
#include "CAlarmMsgData.h"
#include "OptionIni.h"
#include "QDevTreeView.h"
#include "QPickupAlarmWidget.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "TreeItemRole.h"

namespace {

QString DeviceIdOf(const CAlarmMsgData* row) {
    return row && row->m_pAlarmInfo ? record::Text(row->Record(), CAlarmMsgData::RecordBytes, 32, 128) : QString();
}

QString AlarmIdOf(const CAlarmMsgData* row) {
    return row && row->m_pAlarmInfo ? record::Text(row->Record(), CAlarmMsgData::RecordBytes, 0, 16) : QString();
}

CAlarmMsgData* RowAt(const QModelIndex& index) {
    return index.isValid() ? dynamic_cast<CAlarmMsgData*>(PayloadOf(index.data(RolePayload))) : nullptr;
}

// A dialog's first show would make its window's shared image and write its pages for the first
// time (the fill of the background, 10-25 ms) while the alarms wait: made and written now, at the
// size the dialog shows at, the show paints into pages that are there.
bool BackingStoreNeedsPreparing(QPickupAlarmWidget* dialog) {
    const QBackingStore* store = dialog->backingStore();
    return !dialog->isVisible() && store && store->size() != dialog->SizeWhenShown();
}

void PrepareBackingStore(QPickupAlarmWidget* dialog) {
    QBackingStore* store = dialog->backingStore();
    if (!store)
        return;
    const QRect area(QPoint(), dialog->SizeWhenShown());
    store->resize(area.size());
    store->beginPaint(area);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter painter(device);
        painter.fillRect(area, dialog->palette().window());
    }
    store->endPaint();
}

}  // namespace

QAlarmMsgWidget::QAlarmMsgWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("QAlarmMsgWidget");
    setWindowTitle(tr("平台客户端"));
    m_pLayout = new QGridLayout(this);
    m_pLayout->setObjectName("gridLayout");
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pTreeWidget = new QDevTreeView(this);
    m_pTreeWidget->setObjectName("m_pTreeWidget");
    m_pTreeWidget->setFrameShape(QFrame::NoFrame);
    m_pTreeWidget->setSortingEnabled(false);
    m_pTreeWidget->setRootIsDecorated(false);
    m_pTreeWidget->header()->setSortIndicatorShown(false);
    m_pTreeWidget->header()->setStretchLastSection(true);
    m_pTreeWidget->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTreeWidget->setProperty("ForAlamMsgListProperty", true);
    m_pLayout->addWidget(m_pTreeWidget, 0, 0);

    m_mapHeader = {{0, tr("设备ID")},       {1, tr("设备名称")},        {2, tr("报警时间")}, {3, tr("报警通道")},
                   {4, tr("警情ID")},       {5, tr("警情代码")},        {6, tr("警情内容")},
                   {7, tr("警情分区:防区")}, {8, tr("警情防区名称")},     {9, tr("经度")},     {10, tr("纬度")},
                   {11, tr("高度")},        {12, tr("码流")}};
    m_pTreeWidget->InitModel(false);
    m_pTreeWidget->ResetModel(Headers(), true, true);
    ApplyColumnWidths();
    connect(m_pTreeWidget, &QAbstractItemView::doubleClicked, this, &QAlarmMsgWidget::OnDbClickedItemSlot);
    connect(m_pTreeWidget, &QAbstractItemView::clicked, this, &QAlarmMsgWidget::OnClickedItemSlot);

    // The dialogs belong to the main window; without one (a list of its own) they are the list's.
    QWidget* owner = alarmHost().MainWindow();
    m_bOwnsDialogs = owner == nullptr;
    for (int i = 0; i < kDialogCount; ++i) {
        auto* dialog = new QPickupAlarmWidget(owner);
        dialog->setObjectName(QStringLiteral("QPickupAlarmWidget"));
        dialog->SetAlarmList(this);
        dialog->hide();
        m_dialogs[size_t(i)] = dialog;
    }
    // Dialogs that open by themselves appear one after the other: each brings a window and a live
    // stream, and a burst of alarms would otherwise open all five in one pass of the event loop.
    m_pRevealTimer = new QTimer(this);
    m_pRevealTimer->setSingleShot(true);
    m_pRevealTimer->setInterval(kRevealSpacingMs);
    connect(m_pRevealTimer, &QTimer::timeout, this, &QAlarmMsgWidget::RevealNextDialog);
    // The dialogs' windows are made while the program is idle, one per pass, so that the first
    // alarms to pop up do not wait for the window system.
    QTimer::singleShot(0, this, &QAlarmMsgWidget::PrepareNextDialogWindow);
    qRegisterMetaType<QPickupAlarmWidget*>("QPickupAlarmWidget*");
    qRegisterMetaType<CAlarmMsgData*>("CAlarmMsgData *");
    connect(this, &QAlarmMsgWidget::PopupPickupAlarmWinSignal, this, &QAlarmMsgWidget::PopupPickupAlarmWinSlot,
            Qt::QueuedConnection);
}

QAlarmMsgWidget::~QAlarmMsgWidget() {
    if (m_bOwnsDialogs)
        for (const QPointer<QPickupAlarmWidget>& dialog : m_dialogs)
            delete dialog.data();
}

QStringList QAlarmMsgWidget::Headers() const { return m_mapHeader.values(); }

void QAlarmMsgWidget::ApplyColumnWidths() {
    m_pTreeWidget->setColumnWidth(2, 130);
    // The alarm id is kept for finding rows, not shown: a width of 0 under the header's minimum.
    m_pTreeWidget->setColumnHidden(4, true);
}

QTreeViewModel* QAlarmMsgWidget::Model() const { return m_pTreeWidget->TreeModel(); }

QPickupAlarmWidget* QAlarmMsgWidget::Dialog(int index) const {
    return index >= 0 && index < kDialogCount ? m_dialogs[size_t(index)].data() : nullptr;
}

QModelIndex QAlarmMsgWidget::CurrentIndex() const { return m_pTreeWidget->currentIndex(); }

QPickupAlarmWidget* QAlarmMsgWidget::FirstFreeDialog() const {
    for (const QPointer<QPickupAlarmWidget>& dialog : m_dialogs)
        if (dialog && !dialog->IsInUse())
            return dialog;
    return nullptr;
}

QModelIndex QAlarmMsgWidget::FindAlarm(const QString& alarmId) const {
    QTreeViewModel* model = Model();
    if (!model || model->rowCount() == 0)
        return QModelIndex();
    const QModelIndexList hits =
        model->match(model->index(0, 0), RoleAlarmKey, alarmId, 1, Qt::MatchExactly | TreeMatchFlags);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

void QAlarmMsgWidget::AddAlarmItem(CAlarmMsgData* row, bool allowPopup) {
    QTreeViewModel* model = Model();
    if (alarmHost().IsClosing() || !model || !row) {
        delete row;
        return;
    }
    if (model->rowCount() > kRowsBeforeEmptying) {
        // Emptied whole, never trimmed row by row: the alarm that finds 65 rows becomes the only one.
        alarmHost().RemoveMapOverlay();
        m_pTreeWidget->ResetModel(Headers(), true, true);
        ApplyColumnWidths();
    }
    model->StartDelayDeleteThread();
    row->m_nState = CAlarmMsgData::StateUnread;
    if (!model->InsertTopItem(row, false)) {
        delete row;
        return;
    }
    if (!allowPopup || !OptionIni::Value(QStringLiteral("LocalBase/autoPopupAlarmDlg"), false).toBool())
        return;
    QPickupAlarmWidget* dialog = FirstFreeDialog();
    if (!dialog)
        return;
    dialog->SetInUse(true);
    dialog->ShowAlarmInfo(row, QModelIndex(), false);
    m_revealQueue.append(dialog);
    if (!m_pRevealTimer->isActive())
        RevealNextDialog();
}

void QAlarmMsgWidget::PrepareNextDialogWindow() {
    // One dialog a turn of the event loop, so a flood of alarms is never held up by all five.
    for (QPickupAlarmWidget* dialog : m_dialogs) {
        if (!dialog)
            continue;
        const bool windowMissing = !dialog->testAttribute(Qt::WA_WState_Created);
        if (windowMissing || BackingStoreNeedsPreparing(dialog)) {
            dialog->winId();
            PrepareBackingStore(dialog);
            QTimer::singleShot(0, this, &QAlarmMsgWidget::PrepareNextDialogWindow);
            return;
        }
    }
}

void QAlarmMsgWidget::RevealNextDialog() {
    while (!m_revealQueue.isEmpty()) {
        QPointer<QPickupAlarmWidget> dialog = m_revealQueue.takeFirst();
        if (!dialog || !dialog->IsInUse())
            continue;  // closed before its turn
        QWidget* window = alarmHost().MainWindow();
        dialog->show();
        // The preview starts on the next turn of the event loop: the show and the stream's
        // opening each take a few milliseconds, and alarms keep arriving between them.
        QTimer::singleShot(0, dialog, [dialog] {
            if (dialog->IsInUse() && dialog->isVisible())
                dialog->StartPreview();
        });
        if (!window || !(window->isVisible() && window->isActiveWindow() && !window->isMinimized()))
            alarmHost().ShowOnTop();
        // In front of the main window also while the operator works in it: shown behind, the
        // dialog would stay unseen with its preview running.
        dialog->raise();
        dialog->activateWindow();
        m_pRevealTimer->start();
        return;
    }
}

void QAlarmMsgWidget::CloseAllPickupDialogs() {
    for (const QPointer<QPickupAlarmWidget>& dialog : m_dialogs)
        if (dialog)
            dialog->OnCloseSlot();
}

void QAlarmMsgWidget::CenterPickupDialogs() {
    for (const QPointer<QPickupAlarmWidget>& dialog : m_dialogs)
        if (dialog)
            dialog->CenterOnScreen();
}

void QAlarmMsgWidget::OnClickedItemSlot(const QModelIndex& index) {
    const CAlarmMsgData* row = RowAt(index);
    if (!row || !row->m_pAlarmInfo)
        return;
    const char* alarm = row->Record();
    constexpr size_t n = CAlarmMsgData::RecordBytes;
    alarmHost().SetMapCenter(DeviceIdOf(row), alarm, double(record::Value<float>(alarm, n, 740)),
                             double(record::Value<float>(alarm, n, 744)), 15);
}

void QAlarmMsgWidget::OnDbClickedItemSlot(const QModelIndex& index) {
    CAlarmMsgData* row = RowAt(index);
    if (!row || !row->m_pAlarmInfo)
        return;
    if (row->m_nState == CAlarmMsgData::StateUnread)
        alarmHost().SetAlarmInfoReaded(AlarmIdOf(row), Model()->getItem(index.sibling(index.row(), 0)), index, row,
                                       true);
    const QString deviceId = DeviceIdOf(row);
    for (const QPointer<QPickupAlarmWidget>& dialog : m_dialogs) {
        if (dialog && dialog->IsInUse() && dialog->GetDeviceId() == deviceId) {
            dialog->ShowAlarmInfo(row, QModelIndex(), false);
            return;
        }
    }
    QPickupAlarmWidget* dialog = FirstFreeDialog();
    if (!dialog)
        dialog = m_dialogs[0];
    if (!dialog)
        return;
    m_pendingPopups.insert(dialog, AlarmIdOf(row));
    emit PopupPickupAlarmWinSignal(dialog, row);
}

void QAlarmMsgWidget::PopupPickupAlarmWinSlot(QPickupAlarmWidget* pDlg, CAlarmMsgData* pData) {
    Q_UNUSED(pData)
    // The row is looked up again: the list may have been emptied since the double click.
    const QString alarmId = m_pendingPopups.take(pDlg);
    CAlarmMsgData* row = RowAt(FindAlarm(alarmId));
    bool known = false;
    for (const QPointer<QPickupAlarmWidget>& dialog : m_dialogs)
        known = known || dialog == pDlg;
    if (!known || !row)
        return;
    pDlg->OnCloseSlot();
    pDlg->SetInUse(true);
    pDlg->ShowAlarmInfo(row, QModelIndex(), false);
    pDlg->show();
    m_pTreeWidget->expandAll();
    m_pTreeWidget->viewport()->update();
}

bool QAlarmMsgWidget::PopupAlarmById(const QString& alarmId) {
    const QModelIndex hit = FindAlarm(alarmId);
    if (!hit.isValid())
        return false;
    OnDbClickedItemSlot(hit);
    return true;
}

void QAlarmMsgWidget::MarkReadAndShow(const QModelIndex& index) {
    CAlarmMsgData* row = RowAt(index);
    if (!row || !row->m_pAlarmInfo)
        return;
    if (row->m_nState == CAlarmMsgData::StateUnread)
        alarmHost().SetAlarmInfoReaded(AlarmIdOf(row), Model()->getItem(index.sibling(index.row(), 0)), index, row,
                                       true);
    const QString deviceId = DeviceIdOf(row);
    QPickupAlarmWidget* chosen = nullptr;
    for (const QPointer<QPickupAlarmWidget>& dialog : m_dialogs) {
        if (dialog && dialog->IsInUse() && dialog->GetDeviceId() == deviceId) {
            chosen = dialog;
            break;
        }
    }
    for (int i = kDialogCount - 1; !chosen && i >= 0; --i)
        if (m_dialogs[size_t(i)] && m_dialogs[size_t(i)]->IsInUse())
            chosen = m_dialogs[size_t(i)];
    if (chosen)
        chosen->ShowAlarmInfo(row, QModelIndex(), false);
}

void QAlarmMsgWidget::SelectAdjacentAlarm(const QModelIndex& current, bool next) {
    if (!current.isValid())
        return;
    const QModelIndex target = current.sibling(current.row() + (next ? 1 : -1), 0);
    if (!target.isValid())
        return;
    m_pTreeWidget->setCurrentIndex(target);
    MarkReadAndShow(target);
}

void QAlarmMsgWidget::SelectPreviousAlarm() { SelectAdjacentAlarm(m_pTreeWidget->currentIndex(), false); }

void QAlarmMsgWidget::ShowCurrentAlarm() {
    const QModelIndex current = m_pTreeWidget->currentIndex();
    if (!current.isValid())
        return;
    MarkReadAndShow(current.sibling(current.row(), 0));
}

bool QAlarmMsgWidget::ApplyHandling(const QString& alarmId, int state) {
    const QModelIndex hit = FindAlarm(alarmId);
    CAlarmMsgData* row = RowAt(hit);
    if (!row)
        return false;
    row->m_nState = state;
    if (state != CAlarmMsgData::StateProcessed) {
        m_pTreeWidget->viewport()->update();
        return false;
    }
    Model()->removeRows(hit.row(), 1, hit.parent());
    return true;
}
