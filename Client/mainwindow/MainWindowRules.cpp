/*
 * Turns alarm codes, sub-system states, device status words and view templates into the values and
 * texts the main window works with. The functions keep no state between calls, and those with
 * output pointers write through them unchecked, so callers must pass valid ones. The number
 * AlarmEventCode gets from an event-code text is the kind of code that ArmBitsOfAlarm and
 * AlarmSoundKeys switch on.
 */
#include "liveview/ViewModelTemplate.h"
#include "MainWindowRules.h"

#include "Ostrel/OstrelRecords.h"

#include <QCoreApplication>

#include <cstring>

namespace MainWindowRules {

int AlarmEventCode(const QString& eventCodeText)
{
    int digits = 0;
    // isDigit() also accepts digits of other scripts, which toInt() can't convert, hence the ASCII
    // limit. "3401abc" stops after four digits and gives 3401.
    while (digits < eventCodeText.size() && eventCodeText[digits].isDigit() && eventCodeText[digits].unicode() < 128)
        ++digits;
    return digits == 0 ? 0 : eventCodeText.left(digits).toInt();
}

bool ArmBitsOfAlarm(int eventCode, quint64* armBits)
{
    switch (eventCode) {
    case 1401: *armBits = 0; return true;
    case 3401: *armBits = 1ull << 1; return true;
    case 3441:
    case 3456: *armBits = 1ull << 2; return true;
    default: return false;
    }
}

// Codes without a sound of their own share the general stem. For 3441 the keys are
// "Alarm/strZJBFSound" and "Alarm/strZJBFSoundEnable".
void AlarmSoundKeys(int eventCode, QString* soundKey, QString* enableKey)
{
    const char* stem = "Alarm/strAlarmSound";
    switch (eventCode) {
    case 1401: stem = "Alarm/strCFSound"; break;
    case 3401: stem = "Alarm/strWCBFSound"; break;
    case 3441:
    case 3456: stem = "Alarm/strZJBFSound"; break;
    default: break;
    }
    *soundKey = QString::fromLatin1(stem);
    *enableKey = *soundKey + QLatin1String("Enable");
}

void CopyAlarmPosition(_ALARM_INFO* alarm)
{
    // By byte position: the record's field names for these doubles differ between its users.
    char* bytes = reinterpret_cast<char*>(alarm);
    double first = 0, second = 0;
    // memcpy reads and writes the raw offsets without alignment or aliasing trouble; the offsets
    // must follow any change to the record's layout.
    std::memcpy(&first, bytes + 4200, sizeof first);
    std::memcpy(&second, bytes + 4208, sizeof second);
    const float at744 = float(first), at740 = float(second);
    std::memcpy(bytes + 744, &at744, sizeof at744);
    std::memcpy(bytes + 740, &at740, sizeof at740);
}

quint64 ArmBitsOfSubsystems(const int states[4])
{
    quint64 bits = 0;
    for (int i = 0; i < 4; ++i) {
        // States {3, 2, 0, 0} set bits 1 and 4, giving 18; a state other than 2 or 3 leaves both
        // bits of its pair clear.
        if (states[i] == 3)
            bits |= 1ull << (2 * i + 1);
        else if (states[i] == 2)
            bits |= 1ull << (2 * i + 2);
    }
    return bits;
}

QString TreeHeaderText(int filterFlags, const QStringList& deviceIds,
                       const std::function<bool(const QString&, quint64*)>& status)
{
    const bool countOnline = filterFlags == 0 || (filterFlags & 1);
    const bool countOffline = (filterFlags & 2) != 0;
    int count = 0;
    for (const QString& id : deviceIds) {
        quint64 word = 0;
        if (!status(id, &word))
            continue;
        // With filter 0 and three devices whose words are 0, 2 and missing, only the second counts
        // and the header ends in [1/3].
        if ((countOnline && word != 0) || (countOffline && word == 0))
            ++count;
    }
    QString state;
    if (filterFlags == 1)
        state = QCoreApplication::translate("MainWidget", "在线");
    else if (filterFlags & 2)
        state = QCoreApplication::translate("MainWidget", "离线");
    return QString("%1%2%3[%4/%5]")
        .arg(QCoreApplication::translate("MainWidget", "所有"), state,
             QCoreApplication::translate("MainWidget", "设备"))
        .arg(count)
        .arg(deviceIds.size());
}

QVector<QPair<QString, int>> ViewTemplates(const QStringList& templateTexts)
{
    QVector<QPair<QString, int>> templates;
    // The same templates the live view lists, so that positions in both choosers agree.
    for (const QString& text : templateTexts) {
        if (!ViewModelTemplate::HasFiveFields(text))
            continue;
        const QString caption = ViewModelTemplate::Caption(text);
        // A caption that is not a decimal number gives a pane count of 0, and the entry stays in
        // the list.
        templates.append({QString("%1%2").arg(caption, QCoreApplication::translate("MainWidget", "窗口")),
                          caption.toInt(nullptr, 10)});
    }
    return templates;
}

}  // namespace MainWindowRules
