#pragma once
#include <QSettings>
#include <QString>

#include <memory>

// The settings files beside the programs, and the values built into the updater. The built-in
// values are build settings (see CMakeLists.txt); they only fill keys that an installation lacks.
namespace UpdaterSettings {

// The update server host: default of UPDATE/URL and fallback of NET/AUTHSERVERIP.
QString BuiltInUpdateHost();
// The platform server address written for NET/REGSERVERIP and NET/INFOPUSHSERVERIP.
QString BuiltInPlatformAddress();
// The already encoded P2P service string (94 letters A to P), only ever written.
QString BuiltInP2PString();

// An ini file in UTF-8; changes reach the file when the object goes.
std::unique_ptr<QSettings> OpenIni(const QString& path);

// UPDATE/URL and UPDATE/PORT of ConfigInfo.ini, with their defaults.
QString UpdateHost();
int UpdatePort();
// http://<UPDATE/URL>:<UPDATE/PORT>/Update.xml
QString UpdateListUrl();

} // namespace UpdaterSettings
