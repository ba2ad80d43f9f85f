/*
 * Derives the installation's file locations from the program folder, afresh on each call, so a
 * changed override takes effect at once. Without overrides the answers come from QCoreApplication,
 * which must exist by then.
 */
#include "UpdaterPaths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// Empty means not set. The two are independent: moving the folder does not move the updater
// program.
QString g_programFolderOverride;
QString g_updaterProgramOverride;
} // namespace

QString UpdaterPaths::ProgramFolder() {
    if (!g_programFolderOverride.isEmpty()) return g_programFolderOverride;
    return QCoreApplication::applicationDirPath();
}

QString UpdaterPaths::CacheFolder() { return ProgramFolder() + "/tmp"; }
QString UpdaterPaths::ConfigInfoIniPath() { return ProgramFolder() + "/ConfigInfo.ini"; }
QString UpdaterPaths::OptionIniPath() { return ProgramFolder() + "/Option.ini"; }
QString UpdaterPaths::UpdateListPath() { return ProgramFolder() + "/Update.xml"; }

QString UpdaterPaths::UpdaterProgramPath() {
    if (!g_updaterProgramOverride.isEmpty()) return g_updaterProgramOverride;
    return QCoreApplication::applicationFilePath();
}

QString UpdaterPaths::UpdaterProgramName() { return QFileInfo(UpdaterProgramPath()).fileName(); }

void UpdaterPaths::SetProgramFolderForTesting(const QString& folder) {
    // Callers append "/name", so closing slashes go: "/a/b//" becomes "/a/b", while "/" alone
    // stays.
    QString cleaned = folder;
    while (cleaned.size() > 1 && cleaned.endsWith('/')) cleaned.chop(1);
    g_programFolderOverride = cleaned;
}

void UpdaterPaths::SetUpdaterProgramForTesting(const QString& programPath) { g_updaterProgramOverride = programPath; }
