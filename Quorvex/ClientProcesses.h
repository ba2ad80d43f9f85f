#pragma once
#include <QList>
#include <QString>

#include <sys/types.h>

// The operator program of one installation as the process table shows it.
namespace ClientProcesses {

struct Scan {
    QList<pid_t> pids;       // processes running <program folder>/Client
    bool undecided = false;  // a process named Client whose program file could not be read
    bool Running() const { return !pids.isEmpty() || undecided; }
};

// Looks through /proc for processes whose program file is clientProgram (also after that file was
// replaced or deleted). Zombies and processes that are ending are not running. Programs of the same
// name elsewhere are not this installation's; one whose program file cannot be read cannot be told
// apart and counts.
Scan FindRunning(const QString& clientProgram);
// The same over another folder laid out as /proc.
Scan FindRunningIn(const QString& processTable, const QString& clientProgram);

// Asks each process to end (SIGTERM), waits up to graceMs for them to go, then kills the rest
// (SIGKILL) and waits up to graceMs again. True when none of them is left.
bool End(const QList<pid_t>& pids, int graceMs = 3000);

} // namespace ClientProcesses
