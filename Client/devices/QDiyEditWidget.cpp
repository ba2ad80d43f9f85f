/*
 * Runs an inline name editor over a tree row: it sends area adds, renames and deletes and channel
 * renames to the server, then applies the answers to the trees on the GUI thread. InitEdit
 * supplies the id and SetModelIndex the row; OnModifySlot and DeleteArea need both. An area
 * request carries a heap context through a static callback to a signal, whose slot updates the row
 * and frees the context. A channel rename carries only a request number, exchanged for the request
 * object when the answer comes. Running timers are the busy state, so starting or stopping one
 * also decides whether the editor may hide.
 */
#include "QDiyEditWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTimer>

#include <atomic>

#include "ClientClock.h"
#include "CtreeitemData.h"
#include "DeviceAdminHost.h"
#include "DeviceForms.h"
#include "Ostrel/Ostrel.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "QUpdateChnnlNameSendBuffer.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "ServerResultText.h"
#include "TreeItemRole.h"

namespace {

// Holds the next id to hand out, not the last one used. Negative values keep unsaved rows apart
// from the ids the server returns for stored areas.
std::atomic<int> temporaryAreaCounter{-1};
int failedRowLingerMs = 3000;

QString Yellow(const QString& text) { return deviceforms::Coloured(QStringLiteral("#ffff33"), text); }

// The request number itself travels in the pointer-sized user value and is never dereferenced.
// UserValueOf(7) yields a pointer with the value 7, and this turns it back into 7; 32 bits fit in
// a pointer on both 32-bit and 64-bit builds.
uint32_t RequestIdOf(void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }
void* UserValueOf(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// Hands an area result to its editor on the GUI thread. The context is touched only there; an
// editor that has gone frees the context and drops the result.
void DeliverAreaResult(AreaRequestContext* context, std::function<void(QDiyEditWidget*)> apply) {
    // The editor is checked inside the posted function, not before posting, because a QPointer
    // test on another thread could race with the widget's destruction. A null context takes the
    // same path, since deleting null does nothing.
    PostToGuiThread([context, apply = std::move(apply)] {
        QDiyEditWidget* editor = context ? context->editor.data() : nullptr;
        if (!editor) {
            delete context;
            return;
        }
        // From here the slot behind the emitted signal owns the context and frees it. Each area
        // result signal must therefore keep exactly one connected slot: with none the context
        // leaks, with two it is freed twice.
        apply(editor);
    });
}

}  // namespace

// setupUi comes first because the label, button and line edit pointers have no value until it
// creates them. The view is the Qt parent, so it deletes the editor.
QDiyEditWidget::QDiyEditWidget(QDevTreeView* parent) : QWidget(parent), m_pView(parent) {
    setupUi();
    m_pMovie = new QMovie(QStringLiteral(":/Resources/wait.gif"), QByteArray(), this);
    m_pGif->setMovie(m_pMovie);
    m_pGif->hide();
    m_pLabelMsg->hide();
    lineEdit->installEventFilter(this);
    connect(m_pBtnModify, &QPushButton::clicked, this, &QDiyEditWidget::OnModifySlot);
    // The button and the end of editing share one slot, so one user action can reach it twice. For
    // areas, the unchanged-text and pending checks in OnModifySlot turn the second call into
    // nothing.
    connect(lineEdit, &QLineEdit::editingFinished, this, &QDiyEditWidget::OnModifySlot);
    // The results are emitted on the GUI thread (DeliverAreaResult, DeliverTakenRequest).
    connect(this, &QDiyEditWidget::AddAreaInfoResultSignal, this, &QDiyEditWidget::AddAreaInfoResultSlot);
    connect(this, &QDiyEditWidget::ModifyAreaInfoResultSignal, this, &QDiyEditWidget::ModifyAreaInfoResultSlot);
    connect(this, &QDiyEditWidget::DelAreaInfoResultSignal, this, &QDiyEditWidget::DelAreaInfoResultSlot);
    connect(this, &QDiyEditWidget::ModifyChannelNameResultSignal, this,
            &QDiyEditWidget::ModifyChannelNameResultSlot);
    hide();
}

QDiyEditWidget::~QDiyEditWidget() {
    // Channel renames still waiting go with the editor; their answers then find nothing. Area
    // contexts see the editor gone and free themselves when their answer comes.
    ForgetChildRequests(this);
}

void QDiyEditWidget::setupUi() {
    setObjectName(objectName().isEmpty() ? QStringLiteral("QDiyEditWidget") : objectName());
    setWindowTitle(QStringLiteral("Form"));
    resize(416, 39);
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 0, 0);
    layout->setSpacing(4);
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setPlaceholderText(tr("请输出区域名称..."));
    m_pBtnModify = new QPushButton(tr("修改"), this);
    m_pBtnModify->setObjectName(QStringLiteral("m_pBtnModify"));
    m_pGif = new QLabel(this);
    m_pGif->setObjectName(QStringLiteral("m_pGif"));
    m_pGif->setFixedSize(20, 20);
    m_pGif->setScaledContents(true);
    m_pLabelMsg = new QLabel(QStringLiteral("TextLabel"), this);
    m_pLabelMsg->setObjectName(QStringLiteral("m_pLabelMsg"));
    m_pLabelMsg->setMinimumWidth(200);
    // The label is fixed to rich text because coloured messages arrive as markup. Anything given
    // to ShowStatus is parsed that way, so a literal angle bracket in a message would have to be
    // escaped.
    m_pLabelMsg->setTextFormat(Qt::RichText);
    layout->addWidget(lineEdit, 1);
    layout->addWidget(m_pBtnModify);
    layout->addWidget(m_pGif);
    layout->addWidget(m_pLabelMsg);
}

// A plain QWidget subclass does not draw its style sheet background by itself; drawing PE_Widget
// through the style makes it appear.
void QDiyEditWidget::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// The exchange succeeds only if no other thread took the id meanwhile; otherwise current is
// reloaded and the id worked out again, so two callers never get the same turn. With -10000
// stored, that id is returned and -10001 stored; the next call sees a value below -10000, returns
// -1 and stores -2.
int QDiyEditWidget::NextTemporaryAreaId() {
    int current = temporaryAreaCounter.load();
    int id;
    do {
        id = current < -10000 ? -1 : current;
    } while (!temporaryAreaCounter.compare_exchange_weak(current, id - 1));
    return id;
}

void QDiyEditWidget::ResetTemporaryAreaIdsForTesting() { temporaryAreaCounter = -1; }

void QDiyEditWidget::SetFailedRowLingerForTesting(int ms) { failedRowLingerMs = ms; }

// The timers are created on first use, hence the null checks. A channel rename starts neither of
// them, so the editor counts as idle and may hide while that answer is awaited.
bool QDiyEditWidget::IsBusy() const {
    return (m_pAddTimer && m_pAddTimer->isActive()) || (m_pModifyTimer && m_pModifyTimer->isActive());
}

bool QDiyEditWidget::IsModifyPending() const { return m_pModifyTimer && m_pModifyTimer->isActive(); }

// Setting the text in code does not emit editingFinished, so opening the editor sends no rename.
// The id is what the rename and delete requests send. The read-only state is left as it was.
void QDiyEditWidget::InitEdit(const QString& name, int id) {
    lineEdit->setText(name);
    lineEdit->setFocus();
    lineEdit->selectAll();
    StopWaiting();
    m_pLabelMsg->clear();
    m_pLabelMsg->hide();
    m_pBtnModify->setEnabled(true);
    m_nId = id;
}

// The index is stored as persistent, so it follows its row when others are inserted or removed. It
// turns invalid when the row goes, and then OnModifySlot and DeleteArea do nothing.
void QDiyEditWidget::SetModelIndex(const QModelIndex& index) { m_index = index; }

void QDiyEditWidget::SetActionText(const QString& caption) {
    m_pBtnModify->show();
    m_pBtnModify->setText(caption);
}

// Within this class this is the one place that can make the field writable again. A failed add and
// a delete leave it read-only, so reusing the editor for another row needs this call as well as
// InitEdit.
void QDiyEditWidget::SetEditable(bool editable) {
    m_pBtnModify->setEnabled(editable);
    lineEdit->setReadOnly(!editable);
}

void QDiyEditWidget::HideIfIdle() {
    if (!IsBusy())
        hide();
}

bool QDiyEditWidget::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field hides an idle editor; the field still reports editingFinished afterwards,
    // so a changed name is sent.
    if (watched == lineEdit && event->type() == QEvent::FocusOut && isVisible())
        HideIfIdle();
    return QWidget::eventFilter(watched, event);
}

void QDiyEditWidget::ShowStatus(const QString& richText) {
    m_pLabelMsg->setText(richText);
    m_pLabelMsg->show();
}

void QDiyEditWidget::StartWaiting(const QString& text) {
    deviceforms::StartWait(m_pGif, m_pMovie);
    ShowStatus(text);
}

void QDiyEditWidget::StopWaiting() { deviceforms::StopWait(m_pGif, m_pMovie); }

// The view looks up unsigned ids, so a temporary id is searched by its wrapped value: -1 becomes
// 4294967295. An invalid index means the row is gone, and callers must test for it.
QModelIndex QDiyEditWidget::RowById(int id) const {
    return m_pView ? m_pView->FindIndexById(static_cast<uint>(id)) : QModelIndex();
}

// --- adding an area --------------------------------------------------------------------------------

void QDiyEditWidget::AddArea(const QModelIndex& index, CtreeitemData* payload) {
    if (!payload)
        return;
    // The temporary id is stored rather than relying on the index alone, because the answer finds
    // the row by id.
    auto* context = new AreaRequestContext{payload->m_nID, payload->m_strName, index, this};
    QByteArray name = payload->m_strName.toUtf8();
    const int issued = OSTREL_AddArea(&AddAreaCallback, payload->m_nParentID, name.data(), context);
    if (issued != 1) {
        // The context goes along to be freed there, since a refused call will bring no callback.
        AddAreaFailed(tr("新区域添加失败,无法连接服务器."), payload->m_nID, context);
        return;
    }
    m_pBtnModify->hide();
    m_pBtnModify->setEnabled(false);
    StartWaiting(tr("正在添加..."));
    m_nAddingId = payload->m_nID;
    if (!m_pAddTimer) {
        m_pAddTimer = new QTimer(this);
        connect(m_pAddTimer, &QTimer::timeout, this, &QDiyEditWidget::OnAddTick);
    }
    m_nAddStartTick = ClientClock::Tick();
    m_pAddTimer->start(100);
}

// The unsigned difference stays right when the tick counter wraps: a start of 0xFFFFFF00 and a
// present value of 0x100 give 512 ms. The check runs every 100 ms and needs more than 3000, so the
// timeout comes slightly after the limit.
void QDiyEditWidget::OnAddTick() {
    if (static_cast<uint32_t>(ClientClock::Tick() - m_nAddStartTick) > kAddTimeLimitMs)
        AddAreaFailed(tr("新区域添加失败,执行超时..."), m_nAddingId, nullptr);
}

// Shared by a refused call, a timeout and an error answer. A timeout passes a null context because
// the request still holds it and its callback will free it; the other two hand over ownership
// here.
void QDiyEditWidget::AddAreaFailed(const QString& text, int rowId, AreaRequestContext* context) {
    if (m_pAddTimer)
        m_pAddTimer->stop();
    m_pBtnModify->show();
    m_pBtnModify->setEnabled(false);
    StopWaiting();
    ShowStatus(Yellow(text));
    lineEdit->setReadOnly(true);
    const QModelIndex row = RowById(rowId);
    // An index gives out its model only as const, hence the cast. The row gets the plain text,
    // while the label gets the coloured markup.
    if (row.isValid())
        const_cast<QAbstractItemModel*>(row.model())->setData(row, text, Qt::EditRole);
    // The failed row stays long enough to be read, then goes; it is found again by its id.
    QTimer::singleShot(failedRowLingerMs, this, [this, rowId] {
        // The timer is bound to this editor, so nothing runs if the editor is destroyed during the
        // wait.
        const QModelIndex failed = RowById(rowId);
        if (failed.isValid())
            const_cast<QAbstractItemModel*>(failed.model())->removeRows(failed.row(), 1, failed.parent());
        hide();
    });
    delete context;
}

void CALLBACK QDiyEditWidget::AddAreaCallback(int result, int newAreaId, void* user) {
    auto* context = static_cast<AreaRequestContext*>(user);
    DeliverAreaResult(context, [result, newAreaId, context](QDiyEditWidget* editor) {
        emit editor->AddAreaInfoResultSignal(result, newAreaId, context);
    });
}

// Also runs for an answer that arrives after the timeout. If the temporary row has been removed by
// then, the lookup fails and only the context is freed.
void QDiyEditWidget::AddAreaInfoResultSlot(int nResult, int nNodeID, void* pUserData) {
    auto* context = static_cast<AreaRequestContext*>(pUserData);
    m_pBtnModify->show();
    m_pBtnModify->setEnabled(true);
    if (m_pAddTimer)
        m_pAddTimer->stop();
    StopWaiting();
    if (nResult != 0) {
        // The platform refused the area: its temporary row must not stay as if it existed.
        AddAreaFailed(QStringLiteral("%1errcode:%2").arg(tr("新区域添加失败,")).arg(nResult), context->id, context);
        // AddAreaFailed has already freed the context, so falling through would use it after
        // deletion and free it again.
        return;
    }
    hide();
    const QModelIndex row = RowById(context->id);
    QTreeViewModel* model = m_pView ? m_pView->TreeModel() : nullptr;
    CtreeitemData* payload = row.isValid() ? PayloadOf(row.data(RolePayload)) : nullptr;
    // SetItemPayload is called on the tree model, so the row must be an index of that same model
    // and not of another one set on the view.
    if (model && payload && row.model() == model) {
        model->SetItemPayload(row, 1, nNodeID);
        // The host gets its own payload, typed as a normal area, while the row here keeps its own
        // object. It is copied after the server's id has been passed to SetItemPayload.
        auto* copy = new CtreeitemData(*payload);
        copy->m_nNodeType = TreeNodeArea;
        if (deviceAdminHost().AddArea(copy)) {
            if (QDevTreeView* mainTree = deviceAdminHost().MainDeviceTree()) {
                const QModelIndex added = mainTree->FindIndexById(static_cast<uint>(nNodeID));
                // scrollTo accepts only indexes of the model the view is showing, so a result from
                // a different model is skipped.
                if (added.isValid() && mainTree->model() == added.model())
                    mainTree->scrollTo(added);
            }
            deviceAdminHost().RepaintCurrentTreeItem();
        }
    }
    delete context;
}

// --- renaming ----------------------------------------------------------------------------------------

void QDiyEditWidget::OnModifySlot() {
    // Removing the row or hiding the editor during a delete can take focus from the field and emit
    // editingFinished. Without the flag, that would send a rename for the area just deleted.
    if (m_bApplyingDelete || !m_index.isValid())
        return;
    const QString text = lineEdit->text();
    // Compares with what the row shows now, so leaving the field unchanged sends nothing. This
    // also comes before the empty check, so an empty row left empty gives no message.
    if (text == m_index.data(Qt::DisplayRole).toString())
        return;
    if (text.isEmpty()) {
        ShowStatus(tr("请输入名称"));
        return;
    }
    CtreeitemData* row = PayloadOf(m_index.data(RolePayload));
    if (!row)
        return;
    // Area rows on this page take the area request; a row of another type is treated as a channel,
    // using its device id and number.
    if (row->m_nNodeType == TreeNodeNewArea) {
        if (IsModifyPending())
            return;  // one rename or delete of this editor at a time
        auto* context = new AreaRequestContext{m_nId, text, m_index, this};
        QByteArray name = text.toUtf8();
        if (OSTREL_ModifyAreaInfo(&ModifyAreaInfoCallback, m_nId, name.data(), context) != 1) {
            delete context;
            ShowStatus(deviceforms::Red(tr("更新失败,无法连接服务器.")));
            return;
        }
        m_pBtnModify->setEnabled(false);
        StartWaiting(tr("正在更新..."));
        StartModifyTimer(false);
        return;
    }
    RenameChannel(row, text);
}

void CALLBACK QDiyEditWidget::ModifyAreaInfoCallback(int result, void* user) {
    auto* context = static_cast<AreaRequestContext*>(user);
    DeliverAreaResult(context, [result, context](QDiyEditWidget* editor) {
        emit editor->ModifyAreaInfoResultSignal(result, context);
    });
}

void QDiyEditWidget::ModifyAreaInfoResultSlot(int nResult, void* pUserData) {
    auto* context = static_cast<AreaRequestContext*>(pUserData);
    m_pBtnModify->show();
    m_pBtnModify->setEnabled(true);
    if (m_pModifyTimer)
        m_pModifyTimer->stop();
    StopWaiting();
    // The row is found by the area's id: rows above it may have come or gone meanwhile.
    const QModelIndex row = RowById(context->id);
    CtreeitemData* payload = row.isValid() ? PayloadOf(row.data(RolePayload)) : nullptr;
    // A row that has gone counts as a failure too, so errcode:0 here means the server accepted the
    // name but no row with that id was found.
    if (nResult != 0 || !payload) {
        ShowStatus(QStringLiteral("%1errcode:%2").arg(tr("更新失败.")).arg(nResult));
    } else if (payload->m_nNodeType == TreeNodeNewArea) {
        deviceAdminHost().RenameArea(context->id, context->name);
        // The view needs no null check here, because a valid row can only have come from it. The
        // shown text is set on column 0 and the payload separately, so both must be updated
        // together.
        if (QTreeViewModel* model = m_pView->TreeModel()) {
            model->setData(row.sibling(row.row(), 0), context->name, Qt::DisplayRole);
            model->SetItemPayload(row, 2, context->name);
        }
        ShowStatus(tr("更新成功."));
    }
    delete context;
}

// Rename and delete share one timer, which is why only one of them may be pending; the flag merely
// selects the timeout text. The timer is created and connected once, then restarted.
void QDiyEditWidget::StartModifyTimer(bool forDelete) {
    m_bModifyIsDelete = forDelete;
    if (!m_pModifyTimer) {
        m_pModifyTimer = new QTimer(this);
        connect(m_pModifyTimer, &QTimer::timeout, this, &QDiyEditWidget::OnModifyTick);
    }
    m_nModifyStartTick = ClientClock::Tick();
    m_pModifyTimer->start(100);
}

// At exactly 15000 ms it still waits. Stopping the timer ends the pending state, so the user can
// try again.
void QDiyEditWidget::OnModifyTick() {
    if (static_cast<uint32_t>(ClientClock::Tick() - m_nModifyStartTick) <= kModifyTimeLimitMs)
        return;
    // The context stays with the request: a result that comes later is still applied.
    m_pBtnModify->show();
    m_pBtnModify->setEnabled(true);
    m_pModifyTimer->stop();
    StopWaiting();
    ShowStatus(m_bModifyIsDelete ? tr("删除操作超时.") : tr("更新超时."));
}

// --- deleting an area --------------------------------------------------------------------------------

void QDiyEditWidget::DeleteArea() {
    if (!m_index.isValid() || IsModifyPending())
        return;
    CtreeitemData* row = PayloadOf(m_index.data(RolePayload));
    // The row's own id is used for finding and removing it later, with the editor's id as fallback
    // when the row has no payload. The request itself sends the editor's id.
    auto* context = new AreaRequestContext{row ? row->m_nID : m_nId, lineEdit->text(), m_index, this};
    if (OSTREL_DeleteArea(&DelAreaInfoCallback, m_nId, context) != 1) {
        delete context;
        ShowStatus(deviceforms::Red(tr("删除失败,无法连接服务器.")));
        return;
    }
    m_pBtnModify->show();
    m_pBtnModify->setEnabled(false);
    lineEdit->setReadOnly(true);
    StartWaiting(tr("正在删除..."));
    StartModifyTimer(true);
}

void CALLBACK QDiyEditWidget::DelAreaInfoCallback(int result, void* user) {
    auto* context = static_cast<AreaRequestContext*>(user);
    DeliverAreaResult(context, [result, context](QDiyEditWidget* editor) {
        emit editor->DelAreaInfoResultSignal(result, context);
    });
}

void QDiyEditWidget::DelAreaInfoResultSlot(int nResult, void* pUserData) {
    auto* context = static_cast<AreaRequestContext*>(pUserData);
    m_pBtnModify->show();
    m_pBtnModify->setEnabled(true);
    if (m_pModifyTimer)
        m_pModifyTimer->stop();
    StopWaiting();
    // Stays set until the row is removed and the editor hidden, and must be cleared on every path,
    // or this editor would ignore all later renames.
    m_bApplyingDelete = true;
    if (nResult != 0) {
        ShowStatus(tr("请先确保该区域下已无用户或设备关联"));
        m_pBtnModify->hide();
        lineEdit->setReadOnly(true);
    } else if (deviceAdminHost().RemoveArea(context->id)) {
        // Looked up only after the host has removed the area, and tested in case the row is
        // already gone. If the host returns false, the row and the editor both stay.
        const QModelIndex row = RowById(context->id);
        if (row.isValid())
            const_cast<QAbstractItemModel*>(row.model())->removeRows(row.row(), 1, row.parent());
        hide();
    }
    delete context;
    m_bApplyingDelete = false;
}

// --- renaming a channel ------------------------------------------------------------------------------

void QDiyEditWidget::RenameChannel(CtreeitemData* row, const QString& name) {
    const QString devId = row->m_strID;
    deviceAdminHost().ShowBanner(QStringLiteral("%1[%2]%3").arg(tr("正在更新设备"), devId, tr("的通道名称")), -1, true);
    auto* request = new QUpdateChnnlNameSendBuffer(this, devId, row->m_nNumber, name, row, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    QByteArray device = devId.toUtf8();
    QByteArray text = name.toUtf8();
    if (OSTREL_ModifyChannelName(&ModifyChannelNameCallback, device.data(), row->m_nNumber, text.data(),
                                 UserValueOf(id)) != 1) {
        // Taken out of the table before deletion, so that the table never holds a pointer to a
        // freed request.
        RemoveRequest(id);
        delete request;
        deviceAdminHost().ShowBanner(deviceforms::Red(tr("更新设备通道信息失败,无法连接服务器.")), 2, false);
        return;
    }
    WatchRequestTimeout(request, QUpdateChnnlNameSendBuffer::kTimeLimitMs, [this] { ChannelRenameTimedOut(); });
}

void QDiyEditWidget::ChannelRenameTimedOut() { deviceAdminHost().ShowBanner(tr("更新超时"), 2, false); }

void CALLBACK QDiyEditWidget::ModifyChannelNameCallback(int result, void* user) {
    // The function owns the request it is given and must pass it on or delete it. The cast gives
    // null for null or for another request type, and the owner pointer is null once the editor is
    // gone; both cases end in the delete.
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QUpdateChnnlNameSendBuffer*>(taken);
        QDiyEditWidget* editor = request ? request->m_pOwner.data() : nullptr;
        if (!editor) {
            delete taken;
            return;
        }
        emit editor->ModifyChannelNameResultSignal(result, request);
    });
}

// Takes ownership of the request and frees it last, after its fields have been read. On success
// the main tree is updated by device id and channel number, whichever tree the edit was made in;
// on failure only the banner changes.
void QDiyEditWidget::ModifyChannelNameResultSlot(int nResult, QUpdateChnnlNameSendBuffer* request) {
    request->m_pTimer->stop();
    QString colour = QStringLiteral("#ccff00");
    QString text = QStringLiteral("%1%2").arg(tr("更新设备通道"), GetResultText(nResult));
    if (nResult == 0) {
        colour = QStringLiteral("#FFFFFF");
        text = tr("更新设备通道名称成功.");
        HideIfIdle();
        if (QDevTreeView* mainTree = deviceAdminHost().MainDeviceTree())
            if (QTreeViewModel* model = mainTree->TreeModel())
                model->UpdateChannelName(request->m_strDevID, request->m_nChannel, request->m_strName);
    }
    deviceAdminHost().ShowBanner(deviceforms::Coloured(colour, text), 2, false);
    delete request;
}
