/*
 * Gives the alarm pages one access point to the main window, with fallback behaviour while no host
 * is installed. A call to alarmHost() picks the installed host or a default one at that moment.
 * The base class methods take the window and closing state from the main-window link. The map,
 * marker and list methods do nothing or return null or empty values, so a derived host overrides
 * just those it can serve.
 */
#include "AlarmHost.h"

#include "NorrimCalls.h"
#include "OptionIni.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "MainWindowLink.h"

namespace {
AlarmHost& defaultHost() {
    static AlarmHost host;
    return host;
}
// Not owned. A host must be replaced or reset to null before it is destroyed, or alarmHost()
// returns a dangling reference.
AlarmHost* installedHost = nullptr;
}  // namespace

AlarmHost::~AlarmHost() = default;

QWidget* AlarmHost::MainWindow() { return g_pMainWindowLink ? g_pMainWindowLink->Window() : nullptr; }
bool AlarmHost::IsClosing() { return g_pMainWindowLink && g_pMainWindowLink->IsClosing(); }

// A hidden window has to be shown before it can be raised and take the focus, hence this order.
void AlarmHost::ShowOnTop() {
    QWidget* window = MainWindow();
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

void AlarmHost::RemoveMapOverlay() {}
void AlarmHost::SetMapCenter(const QString&, const char*, double, double, int) {}
void AlarmHost::RemoveAlarmMarker(const QString&, const char*) {}
void AlarmHost::SetAlarmInfoReaded(const QString&, TreeItem*, const QModelIndex&, CtreeitemData*, bool) {}
QString AlarmHost::GetDeviceName(int) { return QString(); }
QString AlarmHost::CurrentAlias() { return QString(); }
void AlarmHost::SetGuideLabel(const QString&, const QString&, const QString&, const QString&) {}
void AlarmHost::SetUnreadAlarmCount(int) {}
QOptResultWidget* AlarmHost::OptResultWidget() { return nullptr; }
QAlarmMsgWidget* AlarmHost::AlarmMsgWidget() { return nullptr; }
QQueryLogWidget* AlarmHost::QueryLogWidget() { return nullptr; }

QRect AlarmHost::PickupDialogScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void AlarmHost::OpenSwitchControl(const QString& deviceId, uint32_t deviceKind) {
    // The switch dialog is Norrim's mode -1; the call returns when it closes.
    NorrimCalls& norrim = norrimCalls();
    if (norrim.setLangFile)
        norrim.setLangFile(OptionIni::OutsideModuleLanguage(OptionIni::Value("LocalBase/language").toString()));
    // The named array keeps the UTF-8 buffer alive for the whole blocking call, and data()
    // supplies the writable pointer.
    QByteArray id = deviceId.toUtf8();
    if (norrim.velmarDialog)
        norrim.velmarDialog(id.data(), -1, int(deviceKind));
}

AlarmHost& alarmHost() { return installedHost ? *installedHost : defaultHost(); }

void SetAlarmHost(AlarmHost* host) { installedHost = host; }
