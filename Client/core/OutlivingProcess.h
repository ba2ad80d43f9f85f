#pragma once

class QProcess;

// Hands over a child process whose owner is going: a running child is left to run (a destroyed
// QProcess would kill it) and its QProcess is freed once it ends; one that has ended is freed now.
void ReleaseOutlivingProcess(QProcess* process);
