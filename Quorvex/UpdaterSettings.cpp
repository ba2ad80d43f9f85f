/*
 * Supplies the values compiled into the updater and reads the update server's address from
 * ConfigInfo.ini. Each read opens the file anew, so an edit made between two calls is seen.
 */
#include "UpdaterSettings.h"

#include "UpdaterPaths.h"

#include <string_view>

namespace {
constexpr std::string_view kP2PString = QUORVEX_P2P_STRING;

constexpr bool IsP2PLetters(std::string_view text) {
    for (char c : text)
        if (c < 'A' || c > 'P') return false;
    return true;
}
// A build with a string of another length or alphabet stops here instead of writing a bad value
// into installations.
static_assert(kP2PString.size() == 94 && IsP2PLetters(kP2PString),
              "the P2P service string is 94 capital letters from A to P");
} // namespace

QString UpdaterSettings::BuiltInUpdateHost() { return QStringLiteral(QUORVEX_UPDATE_HOST); }
QString UpdaterSettings::BuiltInPlatformAddress() { return QStringLiteral(QUORVEX_PLATFORM_ADDRESS); }
QString UpdaterSettings::BuiltInP2PString() {
    return QString::fromLatin1(kP2PString.data(), static_cast<int>(kP2PString.size()));
}

std::unique_ptr<QSettings> UpdaterSettings::OpenIni(const QString& path) {
    // Qt 6 reads and writes ini files as UTF-8.
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QString UpdaterSettings::UpdateHost() {
    // The built-in host stands in only for a missing key; an empty one is returned as it is.
    return OpenIni(UpdaterPaths::ConfigInfoIniPath())->value("UPDATE/URL", BuiltInUpdateHost()).toString();
}

int UpdaterSettings::UpdatePort() {
    return OpenIni(UpdaterPaths::ConfigInfoIniPath())->value("UPDATE/PORT", 80).toInt();
}

QString UpdaterSettings::UpdateListUrl() {
    auto ini = OpenIni(UpdaterPaths::ConfigInfoIniPath());
    const int port = ini->value("UPDATE/PORT", 80).toInt();
    const QString host = ini->value("UPDATE/URL", BuiltInUpdateHost()).toString();
    return QString("http://%1:%2/Update.xml").arg(host).arg(port);
}
