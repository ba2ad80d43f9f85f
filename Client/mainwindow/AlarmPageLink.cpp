/*
 * Carries requests from the alarm code to the main window and hands back the window's state and
 * its pages. Most methods forward directly; the map calls depend on the map page being there, and
 * the pickup dialog's screen is worked out here. The object is the registered alarm host from its
 * constructor to its destructor, and it uses the window unchecked, so the window must outlive it.
 */
#include "AlarmPageLink.h"

#include <QGuiApplication>
#include <QScreen>

#include "MainWidget.h"
#include "QDevMapWidget.h"

AlarmPageLink::AlarmPageLink(MainWidget* window) : m_pWindow(window) { SetAlarmHost(this); }

AlarmPageLink::~AlarmPageLink() { SetAlarmHost(nullptr); }

QWidget* AlarmPageLink::MainWindow() { return m_pWindow; }
bool AlarmPageLink::IsClosing() { return m_pWindow->IsClosing(); }
void AlarmPageLink::ShowOnTop() { m_pWindow->ShowOnTop(); }
void AlarmPageLink::RemoveMapOverlay() { m_pWindow->RemoveMapOverlay(); }

void AlarmPageLink::SetMapCenter(const QString& deviceId, const char* alarmRecord, double longitude, double latitude,
                                 int zoom) {
    // Without a map page the request is dropped, not kept for later: a map made afterwards does
    // not learn of this centre.
    if (m_pWindow->m_pDevMapWidget)
        m_pWindow->m_pDevMapWidget->SetMapCenter(deviceId, alarmRecord, longitude, latitude, zoom);
}

void AlarmPageLink::RemoveAlarmMarker(const QString& deviceId, const char* alarmRecord) {
    // With no map page there is no marker to take away, so nothing is done.
    if (m_pWindow->m_pDevMapWidget)
        m_pWindow->m_pDevMapWidget->RemoveAlarmMarker(deviceId, alarmRecord);
}

void AlarmPageLink::SetAlarmInfoReaded(const QString& alarmKey, TreeItem* row, const QModelIndex& index,
                                       CtreeitemData* payload, bool liveRow) {
    m_pWindow->SetAlarmInfoReaded(alarmKey, row, index, payload, liveRow);
}

QString AlarmPageLink::GetDeviceName(int id) { return m_pWindow->GetDeviceName(id); }
QString AlarmPageLink::CurrentAlias() { return m_pWindow->Session().alias; }

void AlarmPageLink::SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                                  const QString& text4) {
    m_pWindow->SetGuideLabel(text1, text2, text3, text4);
}

void AlarmPageLink::SetUnreadAlarmCount(int count) { m_pWindow->SetUnreadAlarmCount(count); }
// This and the next two hand out the window's pointers as they stand at the time of the call,
// without a null check.
QOptResultWidget* AlarmPageLink::OptResultWidget() { return m_pWindow->m_pOptResultWidget; }
QAlarmMsgWidget* AlarmPageLink::AlarmMsgWidget() { return m_pWindow->m_pAlarmMsgWidget; }
QQueryLogWidget* AlarmPageLink::QueryLogWidget() { return m_pWindow->m_pQueryLogWidget; }

QRect AlarmPageLink::PickupDialogScreen() {
    // Docked in the main window: the primary screen; moved to a screen of its own: that screen.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int moved = m_pWindow->MsgListScreen();
    // The index is checked against the current screens, because a screen can be unplugged. With
    // two screens, 1 gives the second one, while -1 or 2 falls through to the primary screen. The
    // geometry is in desktop coordinates, so its left edge need not be 0.
    if (moved >= 0 && moved < screens.size())
        return screens[moved]->geometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Qt has no primary screen when no display is connected; the caller then gets an empty
    // rectangle.
    return primary ? primary->geometry() : QRect();
}
