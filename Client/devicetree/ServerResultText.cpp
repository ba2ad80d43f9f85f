/*
 * Maps a platform result code to one translated line; a code without its own case keeps its
 * number, so 9 yields the general failure text plus ",errCode=9".
 */
#include "ServerResultText.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("QUtilTool", text); }
}  // namespace

QString GetResultText(int code) {
    switch (code) {
    case 0: return tr("执行成功.");
    case 3: return tr("执行失败,") + tr("用户不存在.");
    case 14: return tr("操作失败, 权限不足.");
    case 15: return tr("执行失败,") + tr("设备已经被分配.");
    case 17: return tr("执行失败,") + tr("设备ID不存在.");
    case 18: return tr("执行失败,") + tr("用户不是这个设备的拥有者.");
    default: return tr("执行失败") + QStringLiteral(",errCode=%1").arg(code);
    }
}
