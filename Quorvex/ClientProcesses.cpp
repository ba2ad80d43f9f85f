#include "ClientProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cerrno>
#include <unistd.h>

namespace {
const char kProcessTable[] = "/proc";

// The fields of <table>/<pid>/stat after the name; empty when the process is gone.
QList<QByteArray> StatFields(const QString& table, pid_t pid) {
    QFile stat(QString("%1/%2/stat").arg(table).arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = stat.readAll();
    // The name in parentheses may hold spaces and parentheses itself: the fields follow the last ")".
    const int close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size()) return {};
    return text.mid(close + 2).split(' ');
}

bool Alive(const QString& table, pid_t pid) {
    const QList<QByteArray> fields = StatFields(table, pid);
    if (fields.isEmpty() || fields[0].isEmpty()) return false;
    const char state = fields[0][0];
    return state != 'Z' && state != 'X';
}

// A process on its way out (the kernel's PF_EXITING, in the flags field) has already let go of its
// memory, and with it of the link to its program file, before it turns into a zombie.
bool Exiting(const QString& table, pid_t pid) {
    constexpr unsigned kExitingFlag = 0x4;
    const QList<QByteArray> fields = StatFields(table, pid);
    return fields.size() > 6 && (fields[6].toUInt() & kExitingFlag) != 0;
}

// The program file of a process; empty when it cannot be read (another user's process, a kernel
// thread, a process that is ending).
QString ProgramFile(const QString& table, pid_t pid) {
    char target[4096];
    const QByteArray link = QFile::encodeName(QString("%1/%2/exe").arg(table).arg(pid));
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0) return QString();
    return QFile::decodeName(QByteArray(target, static_cast<int>(n)));
}

QString ProcessName(const QString& table, pid_t pid) {
    QFile comm(QString("%1/%2/comm").arg(table).arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool WaitGone(const QList<pid_t>& pids, int ms) {
    for (int waited = 0;; waited += 20) {
        bool any = false;
        for (pid_t pid : pids) any = any || Alive(kProcessTable, pid);
        if (!any) return true;
        if (waited >= ms) return false;
        QThread::msleep(20);
    }
}
} // namespace

ClientProcesses::Scan ClientProcesses::FindRunning(const QString& clientProgram) {
    return FindRunningIn(kProcessTable, clientProgram);
}

ClientProcesses::Scan ClientProcesses::FindRunningIn(const QString& processTable, const QString& clientProgram) {
    Scan scan;
    const QString wanted = QFileInfo(clientProgram).canonicalFilePath().isEmpty()
                               ? QDir::cleanPath(QFileInfo(clientProgram).absoluteFilePath())
                               : QFileInfo(clientProgram).canonicalFilePath();
    const QString wantedName = QFileInfo(clientProgram).fileName().left(15);  // comm holds 15 characters
    const pid_t self = getpid();
    const QStringList entries = QDir(processTable).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&numeric));
        if (!numeric || pid == self || !Alive(processTable, pid)) continue;
        QString program = ProgramFile(processTable, pid);
        if (program.isEmpty()) {
            // Looked at after the failed read: an ending process loses its program link first.
            if (ProcessName(processTable, pid) == wantedName && Alive(processTable, pid) &&
                !Exiting(processTable, pid))
                scan.undecided = true;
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
        if (Alive(kProcessTable, pid)) ::kill(pid, SIGKILL);
    return WaitGone(pids, graceMs);
}
