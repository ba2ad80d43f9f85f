#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

struct _ALARM_INFO;

// Rules of the main window that depend only on their inputs.
namespace MainWindowRules {

// Device status words: arm bits 1 to 8, pair i in bits 2i+1 (armed away) and 2i+2 (at home).
constexpr quint64 kArmBitsMask = 0x1FE;

// The decimal value of the leading digits of an alarm's event-code text (0 without any).
int AlarmEventCode(const QString& eventCodeText);
// Arm-state alarms (1401 disarmed, 3401 armed away, 3441 and 3456 at home) give the arm bits the
// device gets; other codes return false and leave them alone.
bool ArmBitsOfAlarm(int eventCode, quint64* armBits);
// The Option.ini keys of an alarm's sound and of its enable switch.
void AlarmSoundKeys(int eventCode, QString* soundKey, QString* enableKey);
// Writes the device position kept in the alarm's account block into the alarm's own position
// floats (the alarm list and the map read those): the float at 744 from the double at 4200, the
// float at 740 from the double at 4208, each narrowed.
void CopyAlarmPosition(_ALARM_INFO* alarm);
// Arm bits from the states of the four sub-systems of an alarm host (3 away, 2 at home).
quint64 ArmBitsOfSubsystems(const int states[4]);

// Tree header "所有[在线|离线]设备[count/total]". status(id, &word) is false for a device without a
// status word; such devices never count.
QString TreeHeaderText(int filterFlags, const QStringList& deviceIds,
                       const std::function<bool(const QString&, quint64*)>& status);

// A pixel size the form gives for the designed 1680-pixel screen, in proportion on a narrower one,
// as the panels it lies in are.
constexpr int ForScreenWidth(int designed, int screenWidth)
{
    return screenWidth < 1680 ? designed * screenWidth / 1680 : designed;
}

// View templates "ViewModel/m<k>" of the local settings: the pane counts of those that split at
// "@" into exactly five parts.
QVector<QPair<QString, int>> ViewTemplates(const QStringList& templateTexts);

}  // namespace MainWindowRules
