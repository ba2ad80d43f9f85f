/*
 * Reads and writes Option.ini through one QSettings object per thread and supplies defaults for
 * known keys. Value with a key alone gets its default from DefaultValue and passes it to the
 * two-argument form, which syncs with the disk before reading; SetValue syncs after writing. Fixed
 * defaults sit in a hash built once, while paths and translated text are worked out at each call.
 * The language and colour helpers touch no settings.
 */
#include "OptionIni.h"

#include "ClientPaths.h"

#include <QCoreApplication>
#include <QHash>
#include <QSettings>
#include <QStringList>

#include <memory>

namespace {

struct SoundKey {
    const char* key;
    const char* file;
};

constexpr SoundKey kSoundKeys[] = {
    {"Alarm/strWCBFSound", "wcbufang.wav"},    {"Alarm/strZJBFSound", "lsbufang.wav"},
    {"Alarm/strCFSound", "chefang.wav"},       {"Alarm/strAlarmSound", "alarm.wav"},
    {"Others/strOnlineSound", "online.wav"},   {"Others/strOfflineSound", "offline.wav"},
};

// Built on first use and only read afterwards; C++ guards the initialisation of a local static, so
// threads may call this concurrently.
const QHash<QString, QVariant>& FixedDefaults() {
    static const QHash<QString, QVariant> defaults = [] {
        QHash<QString, QVariant> d;
        d.insert("LocalBase/language", QStringLiteral("zh-CN.qm"));
        d.insert("LocalBase/version", QStringLiteral("6.0.0.0"));
        for (const char* key : {"LocalBase/rmbusername", "LocalBase/rmbpwd", "LocalBase/autologin",
                                "LocalBase/autoPopupAlarmDlg", "LocalBase/autoPosMap", "LocalBase/AutoDelDevs",
                                "LocalBase/ForVessa", "Alarm/strWCBFSoundEnable", "Alarm/strZJBFSoundEnable",
                                "Alarm/strCFSoundEnable", "Alarm/strAlarmSoundEnable",
                                "Others/strOnlineSoundEnable", "Others/strOfflineSoundEnable", "ViewModel/mode"})
            d.insert(key, false);
        d.insert("UserList/UserCnt", 0);
        d.insert("Others/strMapType", QStringLiteral("baidu"));
        d.insert("AlarmItemColor/UnreadAcolor", QStringLiteral("0,0,0"));
        // Covers seventeen keys, AcolorDiy0 to AcolorDiy16, all black.
        for (int category = 0; category <= 16; ++category)
            d.insert(QStringLiteral("AlarmItemColor/AcolorDiy%1").arg(category), QStringLiteral("0,0,0"));
        return d;
    }();
    return defaults;
}

// One settings object per thread for the file: making one per call cost more than the alarm it
// was read for. sync() before each read takes in what another program wrote since (it compares
// the file's size and time as a new object would), and after each write puts the value on disk.
QSettings& ThreadSettings() {
    thread_local std::unique_ptr<QSettings> settings;
    const QString path = ClientPaths::OptionIniPath();
    // Also replaces the object when the ini path has changed since this thread's last call.
    if (!settings || settings->fileName() != path)
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return *settings;
}

} // namespace

QVariant OptionIni::DefaultValue(const QString& key) {
    // Folder and file name are joined without a separator, so the folder text has to end in one.
    for (const SoundKey& sound : kSoundKeys)
        if (key == QLatin1String(sound.key)) return ClientPaths::SoundFolder() + sound.file;
    if (key == QLatin1String("LocalBase/OAPath")) return ClientPaths::ProgramFolder();
    // Translated when read, so the map page shows it in the operator's language.
    if (key == QLatin1String("LastMapPos/addr")) return QCoreApplication::translate("OptionIni", "北京市天安门");
    return FixedDefaults().value(key);
}

QVariant OptionIni::Value(const QString& key) { return Value(key, DefaultValue(key)); }

// QSettings returns an unquoted 255,0,0 as a list of three items, for which toString alone would
// give an empty text.
QString OptionIni::TextValue(const QString& key, const QString& defaultValue) {
    const QVariant value = Value(key, defaultValue);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

QVariant OptionIni::Value(const QString& key, const QVariant& defaultValue) {
    QSettings& settings = ThreadSettings();
    settings.sync();
    return settings.value(key, defaultValue);
}

void OptionIni::SetValue(const QString& key, const QVariant& value) {
    QSettings& settings = ThreadSettings();
    settings.setValue(key, value);
    settings.sync();
}

bool OptionIni::IsChineseLanguage(const QString& languageFile) { return languageFile == QLatin1String("zh-CN.qm"); }

// th.qm gives 0 here although IsChineseLanguage is false for it, so neither result can be derived
// from the other.
int OptionIni::OutsideModuleLanguage(const QString& languageFile) {
    return languageFile == QLatin1String("zh-CN.qm") || languageFile == QLatin1String("th.qm") ? 0 : 1;
}

QColor OptionIni::ColorFromText(const QString& text) {
    const QStringList parts = text.split(',');
    // An empty text splits into one part and so ends here as black.
    if (parts.size() != 3) return QColor(0, 0, 0);
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Spaces around a number are accepted, so "255, 128, 0" parses; "256,0,0" fails the range
        // test and turns the whole colour black.
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255) return QColor(0, 0, 0);
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Alpha is not stored, so a translucent colour comes back opaque from ColorFromText.
QString OptionIni::ColorToText(const QColor& color) {
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}
