#pragma once
#include <QString>

// Opens the parameter dialogs of a device through Norrim, on the GUI thread, and returns when they
// close: the language of Norrim's texts from "LocalBase/language" (0 for "zh-CN.qm" or "th.qm",
// else 1), then mode 0 for the parameter menu or -1 for the smart-switch dialog, with the device's
// 32-bit information word. Alarm hosts open Zeltara's window whatever the mode. While the dialogs
// run, the program's other windows take no input.
namespace DeviceParameters {

constexpr int kParameterMenu = 0;
constexpr int kSwitchDialog = -1;

void Open(const QString& deviceId, int mode, quint32 deviceInfo);

} // namespace DeviceParameters
