#pragma once
#include <QString>

// Where the operator program finds its runtime files. The program folder is the folder of the
// running program; tests point it at a scratch folder instead.
namespace ClientPaths {
QString ProgramFolder();
void SetProgramFolderForTesting(const QString& folder);  // empty: back to the program's folder
QString OptionIniPath();      // <program folder>/Option.ini
QString ConfigInfoIniPath();  // <program folder>/ConfigInfo.ini
QString SoundFolder();        // <program folder>/sound/
} // namespace ClientPaths
