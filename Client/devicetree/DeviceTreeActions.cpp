// QDevTreeView: the actions of its menus that act on devices, channels, areas, accounts and
// live alarms (the live previews and the drag are in QDevTreeView.cpp).
#include "QDevTreeView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include "CDelUserSendBuffer.h"
#include "CDistributeDevData.h"
#include "CTreeItemAccountData.h"
#include "ClientClock.h"
#include "DeviceStatusTable.h"
#include "MySortFilterProxyModel.h"
#include "NorrimCalls.h"
#include "Ostrel/Ostrel.h"
#include "QSetAHostStatusSendBuffer.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "TreeHost.h"
#include "TreeItemRole.h"
#include "TreePageHost.h"

namespace {

int g_nextTemporaryAreaId = -1;

constexpr int TemporaryAreaIdFloor = -10000;

// The free functions here have no tr() of their own, so their texts are looked up in the
// QDevTreeView context, as the class's tr() would do.
QString Tr(const char* text) { return QCoreApplication::translate("QDevTreeView", text); }

// The request id travels through the library's user pointer as a plain number: id 7 becomes the
// pointer value 7. A late callback thus holds no address that could dangle, and RequestIdOf turns
// the value back.
void* UserValue(uint32_t id) { return reinterpret_cast<void*>(uintptr_t(id)); }
uint32_t RequestIdOf(const void* user) { return uint32_t(reinterpret_cast<uintptr_t>(user)); }

// Callers register before they call the library, because the callback finds the request by this id
// and could otherwise arrive before the entry exists.
uint32_t Register(QSendToServerBuffer* request) {
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    return id;
}

// A row of the operation list as every tree request adds it: key, operation, the submission
// time and "已提交, 等待处理结果...".
COptLogData* MakeOptRow(const QString& key, const QString& operation) {
    // The English locale gives ASCII digits whatever locale the user has set.
    const QString time = QLocale(QLocale::English).toString(QDateTime::currentDateTime(),
                                                            QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    auto* row = new COptLogData(key, operation, time, Tr("已提交, 等待处理结果..."));
    row->m_nNodeType = TreeNodeOptRecord;
    return row;
}

// Hands the row to the operation list; a row no list takes is dropped, its id then names nothing.
OptRecordId AddOptRow(COptLogData* row) {
    // Read before the hand-over, since a refused row is deleted below. Callers go on with the id
    // alone and do not touch the row again.
    const OptRecordId id = row->m_recordId;
    if (!treePageHost().AddOptLog(row))
        delete row;
    return id;
}

QString Red(const QString& text) { return QStringLiteral("<font color='#ff0000' size='+1'>%1</font>").arg(text); }

// Rebuilds the operation's name from the mode byte kept in the request: 0 is armed away, 1 armed
// at home, and 2 or any other value disarmed.
QString ArmingText(char mode) {
    switch (mode) {
    case 0: return Tr("外出布防");
    case 1: return Tr("在家布防");
    default: return Tr("撤防");
    }
}

}  // namespace

// --- local recording --------------------------------------------------------------------------------

void QDevTreeView::RecordActionSlot() {
    // A device row switches its channels together, one library call for each entry of m_listExtra;
    // a channel row switches just its own, and other rows do nothing. Status bits change only
    // after the library has accepted the call.
    CtreeitemData* p = CurrentPayload();
    if (!p)
        return;
    DeviceStatusTable& status = treeHost().DeviceStatus();
    TreePageHost& pages = treePageHost();
    const QByteArray id = p->m_strID.toUtf8();
    if (p->m_nNodeType == TreeNodeDevice) {
        // Channels 0 to 15 decide, as the menu's text does.
        quint64 recordingBits = 0;
        // The 16 masks cover bits 42 to 57. One set bit among them is enough to make this a stop
        // for the whole device, so a half-recording device is stopped, not completed.
        for (int c = 0; c < DeviceStatusTable::GroupChannels; ++c)
            recordingBits |= DeviceStatusTable::RecordMask(c);
        const bool stop = (status.Word(p->m_strID) & recordingBits) != 0;
        QString text1, text2;
        // The two texts go only to the start call, so a stop skips the lookup.
        if (!stop)
            pages.LookupDeviceNode(p->m_strID, &text1, &text2);
        const QByteArray t1 = text1.toUtf8(), t2 = text2.toUtf8();
        for (int c = 0; c < p->m_listExtra.size(); ++c) {
            const int result = stop ? OSTREL_StopRecord(id.constData(), c, 1)
                                    : OSTREL_StartRecord(id.constData(), c, 1, t1.constData(), t2.constData());
            // A result of 0 means this channel did not switch: its bit stays as it was and the
            // loop goes on with the next channel.
            if (result == 0)
                continue;
            // Channels beyond the 22 recordable ones have no bit: the mask is 0.
            const quint64 mask = DeviceStatusTable::RecordMask(c);
            // Changes one bit under the table's lock, so other bits set meanwhile survive. A
            // device without a word gets none, because a nonzero word would make it count as
            // online.
            status.ModifyExisting(p->m_strID, [mask, stop](quint64 w) { return stop ? (w & ~mask) : (w | mask); });
            pages.UpdateRecordMarksAllScreens();
        }
        pages.UpdateFocusViewButtons();
        return;
    }
    if (p->m_nNodeType != TreeNodeChannel)
        return;
    const int c = p->m_nNumber;
    const quint64 mask = DeviceStatusTable::RecordMask(c);
    if (DeviceStatusTable::IsRecording(status.Word(p->m_strID), c)) {
        if (OSTREL_StopRecord(id.constData(), c, 1) == 0)
            return;
        status.ModifyExisting(p->m_strID, [mask](quint64 w) { return w & ~mask; });
        // The text offers the next action, so after a successful stop it reads "start local
        // recording", and after a start the reverse.
        pages.SetRecordTextOnAllScreens(Tr("开始本地录像"));
    } else {
        QString text1, text2;
        pages.LookupDeviceNode(p->m_strID, &text1, &text2);
        const QByteArray t1 = text1.toUtf8(), t2 = text2.toUtf8();
        if (OSTREL_StartRecord(id.constData(), c, 1, t1.constData(), t2.constData()) == 0)
            return;
        status.ModifyExisting(p->m_strID, [mask](quint64 w) { return w | mask; });
        pages.SetRecordTextOnAllScreens(Tr("停止本地录像"));
    }
    // Reached only after a successful start or stop, since both failure branches return earlier.
    pages.UpdateRecordMarksAllScreens();
}

// --- talk, parameters, playback ---------------------------------------------------------------------

void QDevTreeView::TalkActionSlot() {
    TreePageHost& pages = treePageHost();
    QString devId, devName, channelName;
    int channel = -1;
    // Checked before the selection, because the listening may be on a device other than the
    // current row, and the question must name that one.
    if (pages.ListenTarget(&devId, &devName, &channel, &channelName)) {
        const QString listened = channelName.isEmpty() ? QString::number(channel) : channelName;
        const QString question = Tr("设备") + QStringLiteral("%1(%2)").arg(devId, devName) + Tr("的通道") + listened +
                                 Tr("正在侦听,是否立即停止侦听并开启对讲？");
        if (!pages.Ask(question))
            return;
        // Talk and listening exclude each other: the talk starts once the listening has ended.
        pages.StopListeningThenTalk();
        return;
    }
    if (CurrentPayload())
        pages.ToggleTalk();
}

namespace {

// Reads the language at each opening, so a changed setting counts for the next dialog. Either
// function pointer may be null, and its step is then skipped.
void OpenParameterDialog(const CtreeitemData* p, int mode) {
    QSettings ini(treeHost().OptionIniPath(), QSettings::IniFormat);
    const QString language = ini.value(QStringLiteral("LocalBase/language"), QStringLiteral("zh-CN.qm")).toString();
    NorrimCalls& norrim = norrimCalls();
    // The files zh-CN.qm and th.qm give 0, every other one 1. A missing setting reads as zh-CN.qm
    // and so gives 0 as well. The language is set before the dialog opens.
    if (norrim.setLangFile)
        norrim.setLangFile(language == QLatin1String("zh-CN.qm") || language == QLatin1String("th.qm") ? 0 : 1);
    // data() hands the library a writable buffer of this local copy, not the row's own string.
    QByteArray id = p->m_strID.toUtf8();
    if (norrim.velmarDialog)
        norrim.velmarDialog(id.data(), mode, int(p->m_nDevKind));
}

}  // namespace

void QDevTreeView::RemoteDevCfgActionSlot() {
    if (CtreeitemData* p = CurrentPayload())
        OpenParameterDialog(p, 0);
}

void QDevTreeView::AiSwitchActionSlot() {
    if (CtreeitemData* p = CurrentPayload())
        OpenParameterDialog(p, -1);
}

void QDevTreeView::LocalPlaybackActionSlot() {
    if (CtreeitemData* p = CurrentPayload())
        treePageHost().StartLocalPlayback(p->m_strID, p->m_nNumber);
}

void QDevTreeView::RemotePlaybackActionActionSlot() {
    if (CtreeitemData* p = CurrentPayload())
        treePageHost().OpenRemotePlayback(this, p);
}

void QDevTreeView::RemoteDownloadActionActionSlot() {
    if (CurrentPayload())
        treePageHost().OpenRemoteDownload(this, currentIndex());
}

// --- arming and disarming -----------------------------------------------------------------------------

void QDevTreeView::WCBFActionSlot() { SendAlarmEnable(Tr("外出布防"), 0, 0); }
void QDevTreeView::ZJBFActionSlot() { SendAlarmEnable(Tr("在家布防"), 0, 1); }
void QDevTreeView::CFActionSlot() { SendAlarmEnable(Tr("撤防"), 0, 2); }

// Sends one arming request for the current device. The operation row and the waiting note come
// first, then the request is registered and passed to the library. A return of 1 leaves the rest
// to the answer or the timeout; any other value ends the request here as a failure.
void QDevTreeView::SendAlarmEnable(const QString& operationText, char zeroByte, char mode) {
    CtreeitemData* p = CurrentPayload();
    if (!p)
        return;
    const QString rowText = operationText + Tr(",设备: ") + p->m_strID;
    COptLogData* row = MakeOptRow(p->m_strID, rowText);
    const OptRecordId optRow = AddOptRow(row);
    TreePageHost& pages = treePageHost();
    pages.ShowWaitNote(Tr("正在") + rowText);
    // The view is passed as owner, which the callback casts back to QDevTreeView to emit the
    // result, and again as parent, so a pending request does not outlive it.
    auto* request = new QSetAHostStatusSendBuffer(nullptr, this, zeroByte, mode, this);
    request->m_optRow = optRow;
    const uint32_t id = Register(request);
    const QByteArray devId = p->m_strID.toUtf8();
    if (OSTREL_SetAlarmEnable(&AlarmEnableCallback, devId.constData(), zeroByte, mode, UserValue(id)) == 1) {
        // The lambda holds copies of the text and the row id and no row pointer, since the list
        // may have dropped the row by the time the limit passes.
        WatchRequestTimeout(request, AlarmEnableLimitMs, [operationText, optRow] {
            const QString text = QStringLiteral("%1%2").arg(operationText, Tr("超时"));
            treeHost().ShowNoteMsg(text, 2);
            treePageHost().SetOptResult(optRow, 2, text, 2);
        });
        return;
    }
    // The table entry goes before the request is deleted; the other way round, a lookup by id
    // could return a freed pointer.
    RemoveRequest(id);
    const QString text = operationText + Tr("失败,无法连接服务器.");
    treeHost().ShowNoteMsg(Red(text), 2);
    pages.SetOptResult(optRow, 2, text, 2);
    delete request;
}

// The user value is looked up as an id, not followed as a pointer. The casts check the request's
// type and its owner before the signal passes result and request on to the slot, which finishes
// both.
void CALLBACK QDevTreeView::AlarmEnableCallback(int result, const void* user) {
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<QSetAHostStatusSendBuffer*>(taken);
        if (auto* view = request ? qobject_cast<QDevTreeView*>(request->m_pOwner) : nullptr)
            emit view->AlarmEnableCallbackSignal(result, request);
    });
}

void QDevTreeView::AlarmEnableCallbackSlot(int nResult, const QSetAHostStatusSendBuffer* pSendBuffer) {
    if (!pSendBuffer)
        return;
    // Stopped before the outcome is written, so that the timeout cannot replace a real answer with
    // its own text.
    pSendBuffer->m_pTimer->stop();
    const QString operation = ArmingText(pSendBuffer->m_cMode);
    QString text;
    // Failure is the starting assumption, and just result 0 turns the state to 1. Result 2 has its
    // own text, device not online; others show their number, so 5 ends in "errCode=5".
    int state = 2;
    if (nResult == 0) {
        text = operation + Tr("成功.");
        state = 1;
    } else if (nResult == 2) {
        text = operation + Tr("失败: 设备不在线。");
    } else {
        text = QStringLiteral("%1%2: errCode=").arg(operation, Tr("失败")) + QString::number(nResult);
    }
    treePageHost().SetOptResult(pSendBuffer->m_optRow, 2, text, state);
    treeHost().ShowNoteMsg(QStringLiteral("<font color='#ffffff' size='+1'>%1</font>").arg(text), 2);
    // The callback has taken the request out of the table, so this slot is its last holder and has
    // to delete it.
    delete pSendBuffer;
}

// --- accounts and devices -----------------------------------------------------------------------------

void QDevTreeView::AddUserActionSlot() { treePageHost().OpenNewAccountForm(); }

void QDevTreeView::DelSelsActionSlot() { treePageHost().DeleteSelectedAccounts(this); }

void QDevTreeView::OpenAccountEditor(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const CtreeitemData* p = PayloadOf(index.data(RolePayload));
    if (!p || p->m_nNodeType != TreeNodeAccount)
        return;
    treePageHost().OpenAccountEditor(this, index);
}

void QDevTreeView::QueryDevInfoActionSlot() {
    // The cast covers two cases at once: it is null without a current row and for a row that is
    // not an account, whose record would have a different layout or not exist.
    auto* account = dynamic_cast<CTreeItemAccountData*>(CurrentPayload());
    if (!account)
        return;
    // Byte 0 of the record is the type and bytes 1 to 128 hold the account ID, the same field the
    // row's constructor decodes.
    const QString id = record::Text(account->Record(), account->RecordSize(), 1, 128);
    const int type = record::Value<uint8_t>(account->Record(), account->RecordSize(), 0);
    // The form's area lies 100 pixels inside the view on each side, so a view of 900 by 700 gives
    // 700 by 500.
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    treePageHost().OpenDeviceInfo(id, type, area.adjusted(100, 100, -100, -100));
}

void QDevTreeView::TUAddDevActionSlot() {
    if (CtreeitemData* p = CurrentPayload())
        treePageHost().OpenDeviceAccountForm(1, p, true);
}

void QDevTreeView::TUModifyDevActionSlot() {
    // The last argument is false only when this view is the device tree of list type 0.
    if (CtreeitemData* p = CurrentPayload())
        treePageHost().OpenDeviceAccountForm(0, p, this != treeHost().DeviceTreeByListType(0));
}

// Opens the change form for a device known only by its id. Without such a form it does nothing and
// still returns true; false means that this tree has no usable row for the id.
bool QDevTreeView::DevActionFromMap(const QString& devId) {
    TreePageHost& pages = treePageHost();
    if (!pages.HasDeviceAccountForm())
        return true;
    const QModelIndex row = FindDevIndex(devId);
    CtreeitemData* p = row.isValid() ? PayloadOf(row.data(RolePayload)) : nullptr;
    if (!p)
        return false;
    pages.OpenDeviceAccountForm(0, p, this != treeHost().DeviceTreeByListType(0));
    return true;
}

void QDevTreeView::DevUnBindAllUserActionSlot() { emit UnBindAllUserSignal(); }
void QDevTreeView::DevUnBindUserActionSlot() { emit UnBindDevsToUsersSignal(); }

void QDevTreeView::TUDelDevActionSlot() {
    if (!treePageHost().Ask(Tr("您确定要删除选中的设备吗?")))
        return;
    // Types 1 and 3 delete each selected row with a request of its own, type 9 takes back the
    // current row alone, and other types send nothing.
    const int userType = treeHost().CurrentUserType();
    if (userType == 1 || userType == 3) {
        if (!selectionModel())
            return;
        // Payloads are gathered first, so the sending loop does not walk a selection that could
        // change while requests go out.
        QList<CtreeitemData*> rows;
        for (const QModelIndex& index : selectionModel()->selectedRows(0))
            if (CtreeitemData* p = PayloadOf(index.data(RolePayload)))
                rows << p;
        for (CtreeitemData* p : rows) {
            OptRecordId row;
            // A request the library did not issue would leave its row waiting for ever.
            if (!SendDeleteAccount(p->m_strID, Tr("删除设备:") + p->m_strID, p, 0, &row))
                treePageHost().SetOptResult(row, 2, Tr("删除设备失败,无法连接服务器."), 2);
        }
    } else if (userType == 9) {
        if (CtreeitemData* p = CurrentPayload())
            SendCancelDistribution(p);
    }
}

// Returns true once the library has taken the request; the answer or the timeout then completes
// the operation row. On false the request is already deleted but the row still says it is waiting,
// so the caller must close it through the id returned in row, which may be null if not wanted.
bool QDevTreeView::SendDeleteAccount(const QString& id, const QString& operationText, CtreeitemData* payload,
                                     int32_t firstField, OptRecordId* row) {
    const OptRecordId optRow = AddOptRow(MakeOptRow(id, operationText));
    if (row)
        *row = optRow;
    // The payload's address is stored as a number to search for later. The account ID kept beside
    // it lets the result slot check that a row found at that address is still the same one.
    auto* request = new CDelUserSendBuffer(nullptr, this, reinterpret_cast<intptr_t>(payload), this);
    request->m_nReserved = firstField;
    request->m_optRow = optRow;
    request->m_strAccountId = id;
    const uint32_t requestId = Register(request);
    QByteArray account = id.toUtf8();
    // Any nonzero return counts as accepted here, while the arming and distribution calls are
    // tested for exactly 1.
    if (OSTREL_DeleteAccount(&DeleteAccountCallback, account.data(), UserValue(requestId)) != 0) {
        WatchRequestTimeout(request, DeleteLimitMs, [optRow] {
            treePageHost().SetOptResult(optRow, 2, Tr("失败: 执行超时. "), 2);
        });
        return true;
    }
    RemoveRequest(requestId);
    delete request;
    return false;
}

void CALLBACK QDevTreeView::DeleteAccountCallback(int result, void* user) {
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CDelUserSendBuffer*>(taken);
        if (auto* view = request ? qobject_cast<QDevTreeView*>(request->m_pOwner) : nullptr)
            emit view->DeleteAccountCallbackSignal(result, request);
    });
}

void QDevTreeView::DeleteAccountCallbackSlot(int nResult, CDelUserSendBuffer* pSendBuffer) {
    if (!pSendBuffer)
        return;
    pSendBuffer->m_pTimer->stop();
    QString text;
    // Result 14 covers two reasons in one text: no right to delete, or an attempt to delete one's
    // own account.
    if (nResult == 0)
        text = Tr("成功.");
    else if (nResult == 14)
        text = Tr("失败: 没有操作权限或自己不能删除自己");
    else
        text = Tr("失败: ") + QStringLiteral("errCode=%1").arg(nResult);
    treePageHost().SetOptResult(pSendBuffer->m_optRow, 2, text, nResult == 0 ? 1 : 2);
    if (nResult == 0) {
        // The row goes only while it still shows the deleted account: its payload's address may
        // belong to a newer row by now.
        auto* payload = reinterpret_cast<CtreeitemData*>(pSendBuffer->m_nValue);
        QTreeViewModel* model = SearchModel();
        // The order of the tests matters: m_strID is read only after match has found the address
        // in the model, as the pointer may be stale until then. The row count comes before match
        // so that the search has a valid start index.
        if (payload && model && model->rowCount() > 0 &&
            !model->match(model->index(0, 0), RolePayload, QVariant::fromValue(payload), 1, TreeMatchFlags).isEmpty() &&
            payload->m_strID == pSendBuffer->m_strAccountId)
            RemoveItemByData(payload);
        // Stands outside the row test, so the host learns of the deletion even when this tree no
        // longer shows the row.
        treeHost().DeviceDeleted(pSendBuffer->m_strAccountId);
    }
    delete pSendBuffer;
}

// Takes a device back with operation 0, naming the device and the current account as its owner.
// Unlike SendDeleteAccount it reports a refused call itself, so the caller has nothing to follow
// up.
void QDevTreeView::SendCancelDistribution(CtreeitemData* payload) {
    const QString operationText = Tr("删除设备:") + payload->m_strID;
    COptLogData* row = MakeOptRow(payload->m_strID, operationText);
    const OptRecordId optRow = AddOptRow(row);
    TreePageHost& pages = treePageHost();
    pages.ShowWaitNote(Tr("正在") + operationText);
    // No row pointer is given, so the constructor sets no row id and the next line must. The
    // payload travels as the user pointer, by which the result slot finds the tree row.
    auto* request = new CDistributeDevData(nullptr, this, this, payload);
    request->m_optRow = optRow;
    request->m_request.account.accountType = 6;
    // Ids fill 128-byte fields and keep their terminating zero.
    record::WriteText(request->m_request.account.accountId, payload->m_strID);
    record::WriteText(request->m_request.account.ownerId, treeHost().CurrentAccountName());
    // Kept equal to the 0 passed to the library below, which means take back.
    request->m_nOperation = 0;
    const uint32_t id = Register(request);
    if (OSTREL_DistributionDev(&CancelDistributeDevCallback, &request->m_request, 0, UserValue(id)) == 1) {
        WatchRequestTimeout(request, DeleteLimitMs, [optRow] {
            const QString text = Tr("删除设备超时");
            treeHost().ShowNoteMsg(text, 2);
            treePageHost().SetOptResult(optRow, 2, text, 2);
        });
        return;
    }
    RemoveRequest(id);
    const QString text = Tr("删除设备失败,无法连接服务器.");
    treeHost().ShowNoteMsg(Red(text), 2);
    pages.SetOptResult(optRow, 2, text, 2);
    delete request;
}

void CALLBACK QDevTreeView::CancelDistributeDevCallback(int result, void* user) {
    DeliverTakenRequest(RequestIdOf(user), [result](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CDistributeDevData*>(taken);
        // The owner is a QPointer and reads as null once the view is destroyed, in which case no
        // signal is emitted. The static_cast yields the plain pointer that qobject_cast needs.
        if (auto* view = request ? qobject_cast<QDevTreeView*>(static_cast<QObject*>(request->m_pOwner)) : nullptr)
            emit view->TUCancelDistributeDevResultSignal(result, request);
    });
}

void QDevTreeView::TUCancelDistributeDevResultSlot(int nResult, CDistributeDevData* pSendBuffer) {
    if (!pSendBuffer)
        return;
    pSendBuffer->m_nStartTick = ClientClock::Tick();
    pSendBuffer->m_pTimer->stop();
    QString text, colour = QStringLiteral("#ff0000");
    int state = 2;
    // Result 0 also removes the tree row. Three failures have their own texts: 17 for an unknown
    // device ID, 3 for an unknown user and 18 for a user who does not own the device; others show
    // their number.
    if (nResult == 0) {
        QTreeViewModel* model = SearchModel();
        auto* payload = static_cast<CtreeitemData*>(pSendBuffer->m_pUser);
        if (model && model->rowCount() > 0) {
            // The stored address serves only as a search key and is not followed, because the row
            // may have gone while the request was pending. No hit means nothing is left to remove.
            const QModelIndexList hits =
                model->match(model->index(0, 0), RolePayload, QVariant::fromValue(payload), 1, TreeMatchFlags);
            if (!hits.isEmpty() && hits.first().isValid())
                model->removeRows(hits.first().row(), 1, hits.first().parent());
        }
        text = Tr("删除设备成功.");
        colour = QStringLiteral("#000000");
        state = 0;
    } else if (nResult == 17) {
        text = Tr("删除设备失败,") + Tr("设备ID不存在.");
    } else if (nResult == 3) {
        text = Tr("删除设备失败,") + Tr("用户不存在.");
    } else if (nResult == 18) {
        text = Tr("删除设备失败,") + Tr("用户不是这个设备的拥有者.");
    } else {
        text = Tr("删除设备失败: ") + QStringLiteral("errCode=%1").arg(nResult);
    }
    treePageHost().PlaceNoteMsgWidget();
    // Giving both texts to one arg call fills the places in a single pass, so a "%1" or "%2"
    // inside the message itself is not replaced.
    treeHost().ShowNoteMsg(QStringLiteral("<font color='%1' size='+1'>%2</font>").arg(colour, text), 2);
    treePageHost().SetOptResult(pSendBuffer->m_optRow, 2, text, state);
    delete pSendBuffer;
}

// --- areas, channel names, map, zones, outside modules, live alarms ----------------------------------

int QDevTreeView::TakeTemporaryAreaId() {
    // Hands out the current id and steps down: -1, -2 and so on to -10000, after which the next is
    // -1 again. The counter has no lock, so ids are to be taken on the GUI thread.
    const int id = g_nextTemporaryAreaId;
    g_nextTemporaryAreaId = id - 1 < TemporaryAreaIdFloor ? -1 : id - 1;
    return id;
}

void QDevTreeView::ResetTemporaryAreaIdsForTesting() { g_nextTemporaryAreaId = -1; }

// Created on first use and then kept. The result is null when the host supplies no editor, which
// is why callers test it; the next call then tries again.
TreeRowEditor* QDevTreeView::AreaEditor() {
    if (!m_pAreaEditor)
        m_pAreaEditor = treePageHost().CreateRowEditor(this, false);
    return m_pAreaEditor.get();
}

TreeRowEditor* QDevTreeView::ChannelNameEditor() {
    if (!m_pChannelNameEditor)
        m_pChannelNameEditor = treePageHost().CreateRowEditor(this, true);
    return m_pChannelNameEditor.get();
}

void QDevTreeView::PlaceEditor(TreeRowEditor* editor, const QModelIndex& index, const QString& name) {
    QWidget* widget = editor->Widget();
    if (!widget)
        return;
    // visualRect counts from the viewport, which begins below the header, so the header's height
    // is added: a row at 40 under a 25-pixel header puts the editor at 65. A name 80 pixels wide
    // gives a width of 580.
    const QRect r = visualRect(index);
    const int width = QLabel().fontMetrics().horizontalAdvance(name) + 500;
    widget->setGeometry(r.left(), r.top() + header()->height(), width, r.height() + 1);
}

void QDevTreeView::AddAreaActionSlot() {
    const QModelIndex index = currentIndex();
    CtreeitemData* p = index.isValid() ? PayloadOf(index.data(RolePayload)) : nullptr;
    TreeRowEditor* editor = AreaEditor();
    // Adding, changing and deleting areas share one editor, so while it is busy a new action is
    // dropped, not queued.
    if (!p || !editor || editor->IsBusy())
        return;
    // Starts as a copy of the parent's payload; only id, name, parent id and node type are
    // replaced, and the other copied fields stay the parent's.
    auto* area = new CtreeitemData(*p);
    area->m_nID = TakeTemporaryAreaId();
    area->m_strName = Tr("新区域");
    area->m_nParentID = p->m_nID;
    area->m_nNodeType = TreeNodeNewArea;
    // An accepted area belongs to the tree from here on; a refused one is deleted, and its
    // temporary id is not handed back.
    if (!AddItemToParent(area, uint(p->m_nID))) {
        delete area;
        return;
    }
    // Expanding comes before placing the editor, because a row inside a collapsed parent has no
    // visible rectangle.
    expandAll();
    // The cast makes the temporary id -1 the unsigned value 4294967295. The index found belongs to
    // the source model, so it is mapped to the proxy before the view uses it.
    QModelIndex added = FindIndexById(uint(area->m_nID));
    if (m_pProxy && added.isValid())
        added = m_pProxy->mapFromSource(added);
    PlaceEditor(editor, added, area->m_strName);
    editor->InitEdit(area->m_strName, area->m_nID);
    editor->SetModelIndex(added);
    editor->SetActionText(Tr("添加"));
    // The name is locked because AddArea follows at once, without waiting for input.
    editor->SetEditable(false);
    editor->Widget()->show();
    editor->AddArea(added, area);
}

void QDevTreeView::ModifyAreaActionSlot() {
    const QModelIndex index = currentIndex();
    CtreeitemData* p = index.isValid() ? PayloadOf(index.data(RolePayload)) : nullptr;
    TreeRowEditor* editor = AreaEditor();
    if (!p || !editor || editor->IsBusy())
        return;
    PlaceEditor(editor, index, p->m_strName);
    editor->InitEdit(p->m_strName, p->m_nID);
    editor->SetModelIndex(index);
    editor->SetActionText(Tr("修改"));
    // Here the name can be typed. This slot sends no request itself, so the change has to start
    // from the editor.
    editor->SetEditable(true);
    editor->Widget()->show();
}

void QDevTreeView::DelAreaActionSlot() {
    const QModelIndex index = currentIndex();
    CtreeitemData* p = index.isValid() ? PayloadOf(index.data(RolePayload)) : nullptr;
    TreeRowEditor* editor = AreaEditor();
    if (!p || !editor || editor->IsBusy())
        return;
    PlaceEditor(editor, index, p->m_strName);
    // Text, id and index must be set before DeleteArea, which takes no arguments and has to work
    // from them.
    editor->InitEdit(p->m_strName, p->m_nID);
    editor->SetModelIndex(index);
    editor->SetActionText(Tr("删除"));
    editor->Widget()->show();
    // No question: the editor shows the request's progress and result.
    editor->DeleteArea();
}

void QDevTreeView::ChgChannlNameActionSlot() {
    const QModelIndex index = currentIndex();
    CtreeitemData* p = index.isValid() ? PayloadOf(index.data(RolePayload)) : nullptr;
    // Channel names have an editor of their own, so an area request in progress does not block
    // renaming a channel.
    TreeRowEditor* editor = ChannelNameEditor();
    if (!p || !editor || editor->IsBusy())
        return;
    PlaceEditor(editor, index, p->m_strName);
    editor->InitEdit(p->m_strName, p->m_nID);
    editor->SetModelIndex(index);
    editor->SetActionText(Tr("修改"));
    editor->SetEditable(true);
    editor->Widget()->show();
}

void QDevTreeView::DevMapPosActionSlot() {
    if (CtreeitemData* p = CurrentPayload())
        treePageHost().ShowDeviceOnMap(p->m_strID);
}

void QDevTreeView::LogicAreaMngActionSlot() {
    if (CtreeitemData* p = CurrentPayload())
        treePageHost().OpenLogicAreas(p);
}

void QDevTreeView::MaintenaceMngActionActionSlot() {
    if (CtreeitemData* p = CurrentPayload())
        treePageHost().OpenMaintenanceList(p->m_strID);
}

void QDevTreeView::DoorMngActionSlot() {
    // A current row is required, but the list that opens depends on the current account and its
    // type, not on that row.
    if (!currentIndex().isValid())
        return;
    treePageHost().OpenAccessControlList(treeHost().CurrentAccountName(), treeHost().CurrentUserType());
}

void QDevTreeView::CleanLogSelItemActionSlot() {
    QAbstractItemModel* m = model();
    if (!m || !selectionModel())
        return;
    // Pointers are collected before the first removal, because removing a row shifts those below
    // it and makes the selection's indexes stale.
    QList<CtreeitemData*> payloads;
    for (const QModelIndex& index : selectionModel()->selectedRows(0))
        if (CtreeitemData* p = PayloadOf(index.data(RolePayload)))
            payloads << p;
    // The alarms stay on the platform: only the list lets them go.
    for (CtreeitemData* p : payloads) {
        if (m->rowCount() == 0)
            break;
        // Each payload is searched again by address to get its present row: with rows 2 and 5
        // selected, removing 2 moves the other to 4. A payload no longer in the model is skipped.
        const QModelIndexList hits = m->match(m->index(0, 0), RolePayload, QVariant::fromValue(p), 1, TreeMatchFlags);
        if (!hits.isEmpty() && hits.first().isValid())
            m->removeRows(hits.first().row(), 1, hits.first().parent());
    }
}
