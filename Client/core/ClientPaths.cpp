/*
 * Derives the runtime file paths from the program folder, which is looked up afresh on each call,
 * so a new override takes effect at once.
 */
#include "ClientPaths.h"

#include <QCoreApplication>

#include <platform/ModulePath.h>

namespace {
QString& ProgramFolderOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString ClientPaths::ProgramFolder() {
    if (!ProgramFolderOverride().isEmpty()) return ProgramFolderOverride();
    // applicationDirPath needs an application object; calls made before one exists go to the
    // platform layer.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QString::fromStdString(platform::ProgramFolder());
}

void ClientPaths::SetProgramFolderForTesting(const QString& folder) { ProgramFolderOverride() = folder; }

QString ClientPaths::OptionIniPath() { return ProgramFolder() + "/Option.ini"; }

QString ClientPaths::ConfigInfoIniPath() { return ProgramFolder() + "/ConfigInfo.ini"; }

QString ClientPaths::SoundFolder() { return ProgramFolder() + "/sound/"; }
