#pragma once
#include <QString>

// Where the updater finds the installation it updates. The program folder is the folder of the
// running updater, with forward slashes and no closing slash; tests point it at a scratch folder.
namespace UpdaterPaths {
QString ProgramFolder();
QString CacheFolder();        // <program folder>/tmp
QString ConfigInfoIniPath();  // <program folder>/ConfigInfo.ini
QString OptionIniPath();      // <program folder>/Option.ini
QString UpdateListPath();     // <program folder>/Update.xml
// The running updater's own program file and its base name (the self-update replaces it).
QString UpdaterProgramPath();
QString UpdaterProgramName();

// Empty texts return to the running program's own folder and file.
void SetProgramFolderForTesting(const QString& folder);
void SetUpdaterProgramForTesting(const QString& programPath);
} // namespace UpdaterPaths
