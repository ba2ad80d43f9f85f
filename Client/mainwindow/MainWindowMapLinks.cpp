/*
 * Fills the shared table returned by mapLinks() with lambdas, so that map code can reach the
 * window and its pages through plain calls. Most of them capture the raw window pointer and read
 * its members at call time, so the window must outlive their use.
 */
#include "MainWindowMapLinks.h"

#include "MainWidget.h"
#include "MapLinks.h"
#include "devicetree/QDevTreeView.h"
#include "alarms/QAlarmMsgWidget.h"
#include "devices/QOptResultWidget.h"

#include <QPoint>

#include "devices/QDevManageWidget.h"
#include "devices/QTermimalUseMngDevWidget.h"
#include "liveview/QPreviewDialog.h"

void InstallMainWindowMapLinks(MainWidget* window) {
    MapLinks& links = mapLinks();
    links.isClosing = [window] { return window->IsClosing(); };
    links.viewMode = [window] { return window->IsViewMode(); };
    links.userType = [window] { return window->CurrentUserType(); };
    links.popupAlarmById = [window](const QString& alarmId) {
        // Without an alarm list the && stops early and the map gets false.
        return window->m_pAlarmMsgWidget && window->m_pAlarmMsgWidget->PopupAlarmById(alarmId);
    };
    links.devActionFromMap = [window](const QString& deviceId) {
        if (window->m_pCurrentListTree)
            window->m_pCurrentListTree->DevActionFromMap(deviceId);
    };
    links.previewDevice = [](QWidget* parent, const QString& id, const QString& name, const QString& latitude,
                             const QString& longitude) {
        return QPreviewDialog::OpenCascaded(parent, id, name, latitude, longitude) != nullptr;
    };
    links.setPositionData = [](QWidget* opener, double longitude, double latitude, const QString& location) {
        // The opener's class picks the receiver; qobject_cast yields null for other classes and
        // for a null opener, so the position is then dropped.
        if (auto* page = qobject_cast<QTermimalUseMngDevWidget*>(opener))
            page->SetPositionData(longitude, latitude, location);
        if (auto* page = qobject_cast<QDevManageWidget*>(opener))
            page->SetPositionData(longitude, latitude, location);
    };
}
