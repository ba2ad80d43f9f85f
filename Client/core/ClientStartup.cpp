/*
 * Prepares the surroundings the program runs in: a registry value for the map pages, Qt's library
 * paths, the map type inside the page files, and the sound settings. The steps share no state of
 * their own; folders come from ClientPaths and settings from OptionIni.
 */
#include "ClientStartup.h"

#include "ClientPaths.h"
#include "LanguageLoader.h"
#include "OptionIni.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

#include <system/RegistryStore.h>

int ClientStartup::BrowserEmulationValue(const QString& mapType) {
    return mapType == QLatin1String("baidu") ? 9999 : 10000;
}

void ClientStartup::WriteBrowserEmulation(const QString& mapType, const platform::RegistryStore& registry) {
    registry.WriteDword(
        "SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION", "Client.exe",
        static_cast<uint32_t>(BrowserEmulationValue(mapType)));
}

void ClientStartup::SetLibraryPaths() {
    const QString folder = ClientPaths::ProgramFolder();
    // This replaces Qt's whole list, so its default plugin folders are no longer searched.
    QCoreApplication::setLibraryPaths(QStringList{folder, folder + "/plugins"});
}

void ClientStartup::RewriteMapType(const QString& mapType) {
    qDebug() << "map type" << mapType;
    const QString folder = ClientPaths::ProgramFolder();
    const QString line = "var mapType = '" + mapType + "';";
    for (const char* file : {"/js/loadMap.js", "/AlarmMarker.html", "/GetPosition.html", "/position.html"})
        LanguageLoader::ReplaceLineInFile(folder + file, QStringLiteral("var mapType = "), line);
}

void ClientStartup::ApplyDefaultSoundFiles() {
    static const char* const keys[] = {"Alarm/strWCBFSound", "Alarm/strZJBFSound", "Alarm/strCFSound",
                                       "Alarm/strAlarmSound", "Others/strOnlineSound", "Others/strOfflineSound"};
    for (const char* key : keys) {
        // The empty fallback makes a missing key look like a blank one, so both take their value
        // from DefaultValue below.
        QString value = OptionIni::Value(key, QString()).toString();
        if (value.isEmpty()) value = OptionIni::DefaultValue(key).toString();
        OptionIni::SetValue(key, value);
    }
}
