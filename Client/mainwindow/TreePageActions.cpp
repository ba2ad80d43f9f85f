/*
 * Carries out what the device trees ask for by passing each request to the main window, the live
 * view, the account and device administration functions, or a dialog opened here. Calls that need
 * the live view or a panel of the main window test the pointer first and do nothing, or return
 * false, when it is null. Playback pages and download dialogs have no parent: they are made on a
 * view's first request, kept in a hash by view, and deleted by the destructor. The local player is
 * a separate process that gets its request through MainWidget::CallPlayer.
 */
#include "TreePageActions.h"

#include "MainWidget.h"
#include "devices/PredistributionDevItemWidget.h"
#include "devices/QDeviceInfoWidget.h"
#include "devices/QDiyEditWidget.h"
#include "devices/QTermimalUseMngDevWidget.h"
#include "playback/DownloadWidget.h"
#include "playback/PlayBackPage.h"
#include "alarms/QAlarmMsgWidget.h"
#include "devices/QOptResultWidget.h"

#include "AccountActions.h"
#include "DeviceAdminActions.h"
#include "ClientPaths.h"
#include "QDevMapWidget.h"
#include "QLogicAreaMng.h"
#include "QMessageBoxEx.h"
#include "QNoteMsgWidget.h"
#include "VoiceState.h"
#include "devicetree/QDevTreeView.h"
#include "devicetree/QTreeViewModel.h"
#include "liveview/PreviewWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>

#include <type_traits>
#include <utility>

namespace {

// The logic-area dialog the trees open, one for the program.
QPointer<QLogicAreaMng> g_pLogicAreaDialog;

void ShowCentred(QWidget* form)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(1680, 1050);
    // Half the leftover space goes to each side: an 800x600 form on a 1920x1080 screen moves to
    // 560,240.
    form->move((area.width() - form->width()) / 2, (area.height() - form->height()) / 2);
    form->show();
    form->setFocus(Qt::OtherFocusReason);
}

// What the editors and forms offer beyond the calls every one of them has.
template <typename T, typename = void>
struct HasIsBusy : std::false_type {};
// Chosen when IsBusy() can be called on a const T; otherwise substitution fails without an error
// and the false version above applies.
template <typename T>
struct HasIsBusy<T, std::void_t<decltype(std::declval<const T&>().IsBusy())>> : std::true_type {};
// The device administration's editor of area and channel names in a tree.
class DiyEditor : public TreeRowEditor
{
public:
    // The view owns the editor and may delete it while this object still exists. The QPointer then
    // reads null, which is why the calls below test it first; destroying this object does not
    // delete the editor.
    explicit DiyEditor(QDevTreeView* view) : m_pEditor(new QDiyEditWidget(view)) { m_pEditor->hide(); }
    QWidget* Widget() const override { return m_pEditor; }
    void InitEdit(const QString& name, int numericId) override
    {
        if (m_pEditor)
            m_pEditor->InitEdit(name, numericId);
    }
    void SetModelIndex(const QModelIndex& index) override
    {
        if (m_pEditor)
            m_pEditor->SetModelIndex(index);
    }
    void SetActionText(const QString& text) override
    {
        if (m_pEditor)
            m_pEditor->SetActionText(text);
    }
    void SetEditable(bool editable) override
    {
        if (m_pEditor)
            m_pEditor->SetEditable(editable);
    }
    void AddArea(const QModelIndex& index, CtreeitemData* payload) override
    {
        if (m_pEditor)
            m_pEditor->AddArea(index, payload);
    }
    void DeleteArea() override
    {
        if (m_pEditor)
            m_pEditor->DeleteArea();
    }
    void HideIfIdle() override
    {
        if (m_pEditor)
            m_pEditor->HideIfIdle();
    }
    bool IsBusy() const override
    {
        if constexpr (HasIsBusy<QDiyEditWidget>::value)
            return m_pEditor && m_pEditor->IsBusy();
        return false;
    }

private:
    QPointer<QDiyEditWidget> m_pEditor;  // a child of its view
};

} // namespace

// Built from the executable's folder, so the result does not depend on the current working
// directory.
QString LocalPlayerProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Brisvane"); }

TreePageActions::TreePageActions(MainWidget* window) : m_pWindow(window) {}

TreePageActions::~TreePageActions()
{
    for (const QPointer<QWidget>& page : m_playbackPages)
        delete page.data();
    for (const QPointer<QWidget>& dialog : m_downloadDialogs)
        delete dialog.data();
}

// The device administration's one form, made with the first device tree.
QWidget* TreePageActions::DeviceAccountForm() const { return DeviceAdminActions::TerminalDeviceForm(); }

// --- the main window -------------------------------------------------------------------------------

bool TreePageActions::Ask(const QString& text)
{
    QMessageBoxEx box(m_pWindow);
    box.SetMessage(text);
    // exec() blocks until the box closes, and only a result of 1 counts as consent.
    return box.exec() == 1;
}

void TreePageActions::ShowWaitNote(const QString& text)
{
    if (m_pWindow->m_pNoteMsgWidget)
        m_pWindow->m_pNoteMsgWidget->ShowWaitMsg(text, -1, true);
}

void TreePageActions::PlaceNoteMsgWidget() { m_pWindow->PlaceNoteMsgWidget(); }

bool TreePageActions::AddOptLog(COptLogData* row)
{
    // False covers two cases: there is no result panel, or the panel returned null for the row.
    return m_pWindow->m_pOptResultWidget && m_pWindow->m_pOptResultWidget->AddOptLog(row, nullptr) != nullptr;
}

void TreePageActions::SetOptResult(OptRecordId row, int column, const QString& text, int state)
{
    if (m_pWindow->m_pOptResultWidget)
        m_pWindow->m_pOptResultWidget->SetOptResult(row, column, text, state);
}

bool TreePageActions::LookupDeviceNode(const QString& devId, QString* text1, QString* text2)
{
    return m_pWindow->LookupDeviceNode(devId, *text1, *text2);
}

// --- the live view -----------------------------------------------------------------------------------

void TreePageActions::SetRecordTextOnAllScreens(const QString& text)
{
    if (PreviewWidget* view = GetPreviewWidget())
        view->SetRecordTextOnAllScreens(text);
}

void TreePageActions::UpdateRecordMarksAllScreens()
{
    if (PreviewWidget* view = GetPreviewWidget())
        view->UpdateRecordMarksAllScreens();
}

void TreePageActions::UpdateFocusViewButtons()
{
    if (PreviewWidget* view = GetPreviewWidget())
        view->UpdateFocusViewButtons();
}

bool TreePageActions::ListenTarget(QString* devId, QString* devName, int* channel, QString* channelName)
{
    const VoiceState& voice = CurrentVoiceState();
    // The four outputs are written only while listening, so after false they still hold the
    // caller's values. On true all four pointers must be valid.
    if (!voice.listening)
        return false;
    *devId = voice.deviceId;
    *devName = voice.deviceName;
    *channel = voice.listenChannel;
    *channelName = voice.listenChannelName;
    return true;
}

void TreePageActions::StopListeningThenTalk()
{
    if (PreviewWidget* view = GetPreviewWidget())
        view->StopListeningThenTalk();
}

void TreePageActions::ToggleTalk()
{
    if (PreviewWidget* view = GetPreviewWidget())
        view->OnTalkSlot();
}

// --- pages and dialogs -----------------------------------------------------------------------------------

void TreePageActions::StartLocalPlayback(const QString& devId, int channel)
{
    // A reference to the main window's own pointer, so deleting and replacing the process below
    // also updates what the window sees. A running player gets the request at once; an ended one,
    // or none, leads to a new process.
    QProcess*& player = m_pWindow->m_pPlayerProcess;
    if (player && player->state() == QProcess::Running) {
        m_pWindow->CallPlayer(devId, channel);
        return;
    }
    if (player && player->state() == QProcess::Starting)
        return;  // the request that started it is handed over once it runs
    // A player that ended without its end being handled is replaced: the operator asked for one.
    delete player;
    player = new QProcess(m_pWindow);
    QObject::connect(player, &QProcess::finished, m_pWindow, &MainWidget::ExternalProcessQuitSlot);
    QPointer<QProcess> started(player);
    // The signal arrives after this method has returned, so the request is captured by value. The
    // check drops it if the process has been deleted or another has taken its place. Connecting
    // before start() makes sure the signal is not missed.
    QObject::connect(player, &QProcess::started, m_pWindow, [window = m_pWindow, started, devId, channel] {
        if (started && window->m_pPlayerProcess == started)
            window->CallPlayer(devId, channel);
    });
    // QProcess emits no finished signal when a program fails to start, so ExternalProcessQuitSlot
    // is not called then. The process stays in NotRunning, and the next request replaces it and
    // tries again.
    QObject::connect(player, &QProcess::errorOccurred, m_pWindow, [started](QProcess::ProcessError error) {
        if (started && error == QProcess::FailedToStart)
            qDebug() << "local player failed to start:" << started->program();
    });
    // Started without waiting: the GUI thread never blocks on the player.
    player->start(LocalPlayerProgram(), QStringList(), QIODevice::ReadWrite);
}

void TreePageActions::OpenRemotePlayback(QDevTreeView* view, CtreeitemData* channel)
{
    // operator[] inserts a null entry for a view that has none, and the entry also reads null once
    // its page has been destroyed; both cases make a new page. The reference is valid only until
    // the hash is next changed.
    QPointer<QWidget>& slot = m_playbackPages[view];
    if (!slot) {
        slot = new PlayBackPage(nullptr);
        // Makes the page modal without exec(): show() returns at once while the program's other
        // windows take no input. It has to be set before the page is shown.
        slot->setAttribute(Qt::WA_ShowModal);
    }
    auto* page = static_cast<PlayBackPage*>(slot.data());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(1680, 1050);
    page->move((area.width() - page->width()) / 2, (area.height() - page->height()) / 2);
    page->OpenForDevice(channel);
    page->show();
    page->setFocus(Qt::OtherFocusReason);
}

void TreePageActions::OpenRemoteDownload(QDevTreeView* view, const QModelIndex& device)
{
    QPointer<QWidget>& slot = m_downloadDialogs[view];
    if (!slot) {
        slot = new DownloadWidget(nullptr);
        slot->setAttribute(Qt::WA_ShowModal);
    }
    // The cast holds because this method alone fills m_downloadDialogs, and only with
    // DownloadWidget objects. A reused dialog gets its device anew at each opening, before it is
    // shown.
    auto* dialog = static_cast<DownloadWidget*>(slot.data());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(1680, 1050);
    dialog->move((area.width() - dialog->width()) / 2, (area.height() - dialog->height()) / 2);
    dialog->SetDevice(device);
    dialog->show();
    dialog->setFocus(Qt::OtherFocusReason);
}

void TreePageActions::OpenPredistributionItem(QDevTreeView* view, CtreeitemData*, const QModelIndex& sourceIndex,
                                              TreeItem*)
{
    DeviceAdminActions::OpenPredistributionDetail(view, sourceIndex);
}

void TreePageActions::OpenNewAccountForm() { AccountActions::OpenAddAccountForm(); }

void TreePageActions::OpenAccountEditor(QDevTreeView* view, const QModelIndex& index)
{
    AccountActions::OpenAccountEditor(view, index);
}

void TreePageActions::DeleteSelectedAccounts(QDevTreeView* view) { AccountActions::DeleteSelectedAccounts(view); }

void TreePageActions::OpenDeviceInfo(const QString& accountId, int accountType, const QRect& globalRect)
{
    // Lives on the stack, so it is destroyed once exec() returns. Without a parent its geometry is
    // in screen coordinates, as globalRect requires.
    QDeviceInfoWidget dialog(accountId, accountType, nullptr);
    dialog.setGeometry(globalRect);
    dialog.exec();
}

bool TreePageActions::HasDeviceAccountForm() { return DeviceAdminActions::TerminalDeviceForm() != nullptr; }

bool TreePageActions::OpenDeviceAccountForm(int mode, CtreeitemData* payload, bool submitEnabled)
{
    QTermimalUseMngDevWidget* form = DeviceAdminActions::TerminalDeviceForm();
    if (!form || !payload)
        return false;
    // Mode 1 passes true to InitForm and ignores submitEnabled; mode 0 passes false and then
    // applies submitEnabled; other modes pass false and leave the submit state as InitForm left
    // it. The check above must stay first, as payload is dereferenced here.
    form->m_nAreaId = payload->m_nID;
    form->InitForm(mode == 1, payload);
    if (mode == 0)
        form->SetSubmitEnabled(submitEnabled);
    ShowCentred(form);
    return true;
}

void TreePageActions::ShowDeviceOnMap(const QString& devId)
{
    m_pWindow->OnChangePageSlot(2);
    // The pointer is tested after the page change, so a map widget created during that change
    // would be found. The map is selected before the device is located on it.
    if (m_pWindow->m_pDevMapWidget) {
        m_pWindow->m_pDevMapWidget->SetCurrentMap(1);
        m_pWindow->m_pDevMapWidget->LocateDevice(devId);
    }
}

void TreePageActions::OpenLogicAreas(CtreeitemData* device)
{
    // One dialog at a time for the whole program.
    if (g_pLogicAreaDialog)
        return;
    auto* dialog = new QLogicAreaMng(nullptr);
    g_pLogicAreaDialog = dialog;
    dialog->setAttribute(Qt::WA_ShowModal);
    dialog->setWindowFlags(Qt::FramelessWindowHint);
    dialog->SetDevice(device);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(1680, 1050);
    dialog->move((area.width() - dialog->width()) / 2, (area.height() - dialog->height()) / 2);
    dialog->setFocus(Qt::OtherFocusReason);
    dialog->exec();
    // exec() runs its own event loop, in which further requests arrive and return at the check
    // above. If the dialog was deleted meanwhile, the QPointer is null and differs from dialog, so
    // the stale pointer is not used. Clearing it afterwards lets the next request open a dialog.
    if (g_pLogicAreaDialog == dialog)
        dialog->OnCloseSlot();
    g_pLogicAreaDialog = nullptr;
}

std::unique_ptr<TreeRowEditor> TreePageActions::CreateRowEditor(QDevTreeView* view, bool)
{
    // The flag is ignored: area and channel names get the same kind of editor. The caller owns the
    // returned wrapper, not the widget inside it.
    return std::make_unique<DiyEditor>(view);
}
