#include "MainWindowMapLinks.h"

#include "MainWidget.h"
#include "MapLinks.h"
#include "devicetree/QDevTreeView.h"
#include "PendingWidgets.h"

#include <QPoint>

#if __has_include("liveview/QPreviewDialog.h")
#include "liveview/QPreviewDialog.h"
#define TARSEL_HAVE_PREVIEW_DIALOG 1
#endif
#if __has_include("devices/QDevManageWidget.h")
#include "devices/QDevManageWidget.h"
#define TARSEL_HAVE_DEV_MANAGE 1
#endif
#if __has_include("devices/QTermimalUseMngDevWidget.h")
#include "devices/QTermimalUseMngDevWidget.h"
#define TARSEL_HAVE_TERMINAL_DEVICES 1
#endif

void InstallMainWindowMapLinks(MainWidget* window) {
    MapLinks& links = mapLinks();
    links.isClosing = [window] { return window->IsClosing(); };
    links.viewMode = [window] { return window->IsViewMode(); };
    links.userType = [window] { return window->CurrentUserType(); };
#if __has_include("alarms/QAlarmMsgWidget.h")
    links.popupAlarmById = [window](const QString& alarmId) {
        return window->m_pAlarmMsgWidget && window->m_pAlarmMsgWidget->PopupAlarmById(alarmId);
    };
#endif
    links.devActionFromMap = [window](const QString& deviceId) {
        if (window->m_pCurrentListTree)
            window->m_pCurrentListTree->DevActionFromMap(deviceId);
    };
#ifdef TARSEL_HAVE_PREVIEW_DIALOG
    links.previewDevice = [](QWidget* parent, const QString& id, const QString& name, const QString& latitude,
                             const QString& longitude) {
        return QPreviewDialog::OpenCascaded(parent, id, name, latitude, longitude) != nullptr;
    };
#endif
    links.setPositionData = [](QWidget* opener, double longitude, double latitude, const QString& location) {
#ifdef TARSEL_HAVE_TERMINAL_DEVICES
        if (auto* page = qobject_cast<QTermimalUseMngDevWidget*>(opener))
            page->SetPositionData(longitude, latitude, location);
#endif
#ifdef TARSEL_HAVE_DEV_MANAGE
        if (auto* page = qobject_cast<QDevManageWidget*>(opener))
            page->SetPositionData(longitude, latitude, location);
#endif
        Q_UNUSED(opener) Q_UNUSED(longitude) Q_UNUSED(latitude) Q_UNUSED(location)
    };
}
