/*
 * Runs the add, edit and delete commands of the account list views. A delete is registered under a
 * numeric id, and the platform library gets only that id; its answer is posted to the GUI thread,
 * where the request is looked up again. Answer, time limit and destruction of the view each take
 * the request out of the table before deleting it, so the first one ends it and the others find
 * nothing. Editing reuses one shared form that is refilled for each row, while adding makes a new
 * form per call.
 */
#include "AccountActions.h"

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "AccountHost.h"
#include "AccountReplies.h"
#include "CDelUserSendBuffer.h"
#include "CTreeItemAccountData.h"
#include "ClientClock.h"
#include "MySortFilterProxyModel.h"
#include "Ostrel/Ostrel.h"
#include "QDevTreeView.h"
#include "QOptResultWidget.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "SetAccountInfoWidget.h"
#include "TreeItemRole.h"

namespace AccountActions {
namespace {

// Texts are looked up under the context "QDevTreeView", because free functions have no class
// context; translations filed under another context are not found.
QString tr(const char* text) { return QCoreApplication::translate("QDevTreeView", text); }

// The QPointer turns null when the form is destroyed, so the next OpenAccountEditor makes a new
// one instead of using a dead pointer.
QPointer<SetAccountInfoWidget>& EditorPointer() {
    static QPointer<SetAccountInfoWidget> editor;
    return editor;
}

// Without a primary screen the area counts as 1680 x 1050: a form of 400 x 300 then goes to (640,
// 375).
void ShowCentred(QWidget* form) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(1680, 1050);
    form->move((area.width() - form->width()) / 2, (area.height() - form->height()) / 2);
    form->show();
    form->setFocus(Qt::OtherFocusReason);
}

// Falls back to the model behind the proxy when the view names no tree model itself; null when
// neither leads to a QTreeViewModel.
QTreeViewModel* SourceModelOf(QDevTreeView* view) {
    if (QTreeViewModel* model = view->TreeModel())
        return model;
    return view->SortFilterModel() ? qobject_cast<QTreeViewModel*>(view->SortFilterModel()->sourceModel()) : nullptr;
}

// Only an index of the proxy is mapped; one that already belongs to the source model passes
// through unchanged.
QModelIndex ToSource(QDevTreeView* view, const QModelIndex& index) {
    if (view->SortFilterModel() && index.model() == view->SortFilterModel())
        return view->SortFilterModel()->mapToSource(index);
    return index;
}

// The row is addressed by the request's m_optRow, and the text goes to column 2. Mark 1 stands for
// success and 2 for failure or timeout; without a list the result is dropped.
void WriteResult(const CDelUserSendBuffer* request, const QString& text, int mark) {
    if (QOptResultWidget* list = accountHost().OptResultWidget())
        list->SetOptResult(request->m_optRow, 2, text, mark);
}

// Ends a delete on the GUI thread. Result 0 is success and 14 has a text of its own; another value
// is shown as a number, so 7 gives "errCode=7".
void DeleteResult(uint32_t id, int result) {
    auto* request = qobject_cast<CDelUserSendBuffer*>(FindRequest(id, true));
    if (!request)
        return;  // timed out meanwhile
    request->m_pTimer->stop();
    QString text;
    if (result == 0)
        text = tr("成功.");
    else if (result == 14)
        text = tr("失败: 没有操作权限或自己不能删除自己");
    else
        text = tr("失败: ") + QStringLiteral("errCode=%1").arg(result);
    WriteResult(request, text, result == 0 ? 1 : 2);
    auto* view = qobject_cast<QDevTreeView*>(request->m_pOwner);
    QTreeViewModel* model = view ? SourceModelOf(view) : nullptr;
    if (result == 0 && model && model->rowCount() > 0) {
        // The row is found by the payload's address, and removed only while it still shows the
        // deleted account: a new search may have freed the payload and reused its address.
        auto* payload = reinterpret_cast<CtreeitemData*>(request->m_nValue);
        const QModelIndexList hits = model->match(model->index(0, 0), RolePayload,
                                                  QVariant::fromValue(payload), 1, TreeMatchFlags);
        // The order of this test matters: payload may dangle until a hit shows that the model
        // still holds it, so m_strID is read only afterwards.
        if (!hits.isEmpty() && payload->m_strID == request->m_strAccountId)
            view->RemoveItemByData(payload);
    }
    delete request;
}

// The lookup here only saves a useless post. DeleteResult must look again, since the request can
// end while the work is queued.
void CALLBACK DeleteAccountCallback(int result, void* user) {
    const uint32_t id = AccountReplies::RequestId(user);
    if (FindRequest(id, false))
        AccountReplies::Post([id, result] { DeleteResult(id, result); });
}

// The unsigned 32-bit difference stays right when the tick wraps: from 4294967000 to 4704 it is
// 5000, still within the limit, and at 4705 the request times out.
void CheckDeleteTimeLimit(uint32_t id) {
    auto* request = qobject_cast<CDelUserSendBuffer*>(FindRequest(id, false));
    if (!request || static_cast<uint32_t>(ClientClock::Tick() - request->m_nStartTick) <= kDeleteTimeLimitMs)
        return;
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->stop();
    RemoveRequest(id);
    WriteResult(request, QOptResultWidget::TimeoutText(), 2);
    delete request;
}

}  // namespace

SetAccountInfoWidget* OpenAddAccountForm() {
    auto* form = new SetAccountInfoWidget(true, nullptr);
    QObject::connect(form, &SetAccountInfoWidget::AddNewAccountSignal, form,
                     [](CTreeItemAccountData* row) { accountHost().AddNewAccount(row); });
    form->setAttribute(Qt::WA_ShowModal);
    // Set before the form is shown, because changing the window flags hides a widget that is
    // already visible.
    form->setWindowFlags(Qt::FramelessWindowHint);
    ShowCentred(form);
    return form;
}

SetAccountInfoWidget* OpenAccountEditor(QDevTreeView* opener, const QModelIndex& index) {
    if (!opener || !index.isValid())
        return nullptr;
    const QModelIndex source = ToSource(opener, index);
    QTreeViewModel* model = SourceModelOf(opener);
    if (!model || source.model() != model)
        return nullptr;
    // The payload is read from column 0 of the row, so an index in another column opens the same
    // account.
    auto* row = dynamic_cast<CTreeItemAccountData*>(PayloadOf(source.sibling(source.row(), 0).data(RolePayload)));
    if (!row || row->m_nNodeType != TreeNodeAccount)
        return nullptr;
    QPointer<SetAccountInfoWidget>& editor = EditorPointer();
    if (!editor) {
        editor = new SetAccountInfoWidget(false, nullptr);
        editor->setAttribute(Qt::WA_ShowModal);
    }
    // The form may still hold the view and mode of its last use, so both are set before it is
    // filled.
    editor->m_pOpener = opener;
    editor->m_bAddMode = false;
    editor->ShowAccountInfo(row, source, model->getItem(source));
    ShowCentred(editor);
    return editor;
}

SetAccountInfoWidget* AccountEditor() { return EditorPointer(); }

int DeleteSelectedAccounts(QDevTreeView* view) {
    if (!view || !view->selectionModel())
        return 0;
    if (!accountHost().Ask(tr("您确定要删除选中的用户吗?")))
        return 0;
    int issued = 0;
    // The selection is read after the question was answered, so it is the one that exists at that
    // moment.
    for (const QModelIndex& index : view->selectionModel()->selectedRows(0)) {
        auto* row = dynamic_cast<CTreeItemAccountData*>(PayloadOf(index.data(RolePayload)));
        if (!row || row->m_nNodeType != TreeNodeAccount)
            continue;
        const QString id = record::Text(row->Record(), row->RecordSize(), 1, 128);
        COptLogData* optRow = QOptResultWidget::MakeSubmitted(id, tr("删除用户:") + id);
        auto* request = new CDelUserSendBuffer(optRow, view, reinterpret_cast<intptr_t>(row));
        request->m_strAccountId = id;
        QOptResultWidget* list = accountHost().OptResultWidget();
        // The list owns the row only if AddOptLog accepts it. Otherwise it is freed here, and the
        // delete goes on without a visible row.
        if (!list || !list->AddOptLog(optRow, nullptr))
            delete optRow;
        // Registered before sending, because the answer can arrive on another thread before the
        // call returns.
        const uint32_t requestId = RegisterRequest(QVariant::fromValue(request));
        QByteArray account = id.toUtf8();
        if (OSTREL_DeleteAccount(&DeleteAccountCallback, account.data(), AccountReplies::UserValue(requestId)) != 1) {
            RemoveRequest(requestId);
            WriteResult(request, tr("删除用户失败,无法连接服务器."), 2);
            delete request;
            continue;
        }
        // The request goes with the view; its answer then finds nothing.
        QObject::connect(view, &QObject::destroyed, request, [requestId] { delete FindRequest(requestId, true); });
        // Connecting after the send is early enough: DeleteResult is queued to the GUI thread and
        // cannot run before this function returns to the event loop.
        QObject::connect(request->m_pTimer, &QTimer::timeout, request, [requestId] { CheckDeleteTimeLimit(requestId); });
        request->m_nStartTick = ClientClock::Tick();
        // Polling every 100 ms means a timeout is noticed up to about 100 ms after the limit.
        request->m_pTimer->start(100);
        ++issued;
    }
    return issued;
}

// Existing actions are recognised by their translated text, so it must match the text the menus
// were built with.
void SetAddUserActionEnabled(QDevTreeView* view, bool enabled) {
    if (!view)
        return;
    view->setProperty("addUserActionEnabled", enabled);
    const QString text = tr("添加新用户");
    for (QAction* action : view->findChildren<QAction*>())
        if (action->text() == text)
            action->setEnabled(enabled);
}

}  // namespace AccountActions
