#pragma once
#include <QString>

#include <sys/types.h>

// The self-update hand-over: a running program file cannot replace itself, so a small shell script
// waits for the updater to end, puts the new program file in place (copied beside the old one and
// renamed over it), starts it without arguments from the program folder and deletes itself.
namespace SelfUpdateScript {

// The script's text for the program folder, the new program file, the running program file, the
// script's own path and the pid of the updater to wait for.
QString Text(const QString& programFolder, const QString& newProgram, const QString& program,
             const QString& script, pid_t updaterPid);
// Writes the script (UTF-8, executable); false when it cannot be written.
bool Write(const QString& script, const QString& text);
// Runs the script in a session of its own, without input or output, outliving this process.
bool StartDetached(const QString& script);

} // namespace SelfUpdateScript
