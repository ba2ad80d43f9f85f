#include "ClientProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cerrno>
#include <unistd.h>

namespace {
// The state letter of /proc/<pid>/stat; 0 when the process is gone.
char ProcessState(pid_t pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // The name in parentheses may hold spaces and parentheses itself: the state follows the last ")".
    const int close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size()) return 0;
    return text[close + 2];
}

bool Alive(pid_t pid) {
    const char state = ProcessState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

// The program file of a process; empty when it cannot be read (another user's process, a kernel thread).
QString ProgramFile(pid_t pid) {
    char target[4096];
    const QByteArray link = QString("/proc/%1/exe").arg(pid).toLocal8Bit();
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0) return QString();
    return QFile::decodeName(QByteArray(target, static_cast<int>(n)));
}

QString ProcessName(pid_t pid) {
    QFile comm(QString("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool WaitGone(const QList<pid_t>& pids, int ms) {
    for (int waited = 0;; waited += 20) {
        bool any = false;
        for (pid_t pid : pids) any = any || Alive(pid);
        if (!any) return true;
        if (waited >= ms) return false;
        QThread::msleep(20);
    }
}
} // namespace

ClientProcesses::Scan ClientProcesses::FindRunning(const QString& clientProgram) {
    Scan scan;
    const QString wanted = QFileInfo(clientProgram).canonicalFilePath().isEmpty()
                               ? QDir::cleanPath(QFileInfo(clientProgram).absoluteFilePath())
                               : QFileInfo(clientProgram).canonicalFilePath();
    const QString wantedName = QFileInfo(clientProgram).fileName().left(15);  // comm holds 15 characters
    const pid_t self = getpid();
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&numeric));
        if (!numeric || pid == self || !Alive(pid)) continue;
        QString program = ProgramFile(pid);
        if (program.isEmpty()) {
            if (ProcessName(pid) == wantedName && Alive(pid)) scan.undecided = true;
            continue;
        }
        // A program file replaced or removed while running still names its old path.
        if (program.endsWith(" (deleted)")) program.chop(10);
        if (program == wanted) scan.pids << pid;
    }
    return scan;
}

bool ClientProcesses::End(const QList<pid_t>& pids, int graceMs) {
    if (pids.isEmpty()) return true;
    for (pid_t pid : pids) ::kill(pid, SIGTERM);
    if (WaitGone(pids, graceMs)) return true;
    for (pid_t pid : pids)
        if (Alive(pid)) ::kill(pid, SIGKILL);
    return WaitGone(pids, graceMs);
}
