/*
 * Keeps a running flag and a language choice in two atomics and opens modal list dialogs while the
 * flag is set. Each dialog call checks its arguments and CanShowDialog, builds a QuillonListDialog
 * on the stack with texts from Pick, and blocks in exec until the user closes it. The language is
 * read while the texts are put together, so a later change leaves an open dialog as it is.
 */
#include "Quillon.h"

#include "QuillonListDialog.h"

#include <QApplication>
#include <QThread>

#include <atomic>

namespace {
std::atomic<bool> g_running{false};
std::atomic<int> g_language{0};

bool CanShowDialog()
{
    // Widgets live only on the GUI thread of a widget application.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return g_running && app && QThread::currentThread() == app->thread();
}

QString Pick(const char* chinese, const char* english)
{
    return QString::fromUtf8(g_language == 0 ? chinese : english);
}
}  // namespace

QLAPI_API int QLAPI_CALL QLAPI_Start()
{
    // exchange sets the flag and hands back its old value in one step, so of two starts at once
    // just one gets 1.
    return g_running.exchange(true) ? 0 : 1;
}

QLAPI_API int QLAPI_CALL QLAPI_Stop()
{
    return g_running.exchange(false) ? 1 : 0;
}

QLAPI_API int QLAPI_CALL QLAPI_SetSystemLanguage(int language)
{
    g_language = language == 0 ? 0 : 1;
    return 1;
}

QLAPI_API int QLAPI_CALL QLAPI_MaintenaceListDialog(const char* devId)
{
    if (!devId || !*devId || !CanShowDialog())
        return 0;
    QuillonListDialog dialog(
        "QuillonMaintenanceListDialog", Pick("维护工单", "Maintenance orders"),
        Pick("设备: %1", "Device: %1").arg(QString::fromUtf8(devId)),
        {Pick("工单号", "Order"), Pick("状态", "State"), Pick("时间", "Time"), Pick("内容", "Details")},
        Pick("该设备没有维护工单", "No maintenance orders for this device"), Pick("关闭", "Close"));
    dialog.exec();
    return 1;
}

QLAPI_API int QLAPI_CALL QLAPI_AccessControlListDialog(const char* account, int userType)
{
    // Only a null account is refused here; an empty one still opens the dialog, unlike an empty
    // device id above.
    if (!account || !CanShowDialog())
        return 0;
    QuillonListDialog dialog(
        "QuillonAccessControlListDialog", Pick("门禁管理", "Access control"),
        Pick("账号: %1 (用户类型 %2)", "Account: %1 (user type %2)")
            .arg(QString::fromUtf8(account))
            .arg(userType),
        {Pick("门禁设备", "Door device"), Pick("状态", "State"), Pick("最近事件", "Last event")},
        Pick("没有门禁设备", "No access-control devices"), Pick("关闭", "Close"));
    dialog.exec();
    return 1;
}
