/*
 * Builds and starts the shell script that finishes a self-update once the updater has ended. Text
 * composes the commands from paths quoted as shell words, Write stores them as an executable file,
 * and StartDetached runs that file; they are meant to be called in this order. The updater must
 * end soon after the start, because the script waits for its pid before it touches the program
 * file.
 */
#include "SelfUpdateScript.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>

namespace {
// One shell word whatever the path holds: quotes, spaces, "$" and non-ASCII characters included.
QString Quoted(const QString& path) {
    QString quoted = path;
    // Within single quotes only the quote itself is special, so each one closes the word, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}
} // namespace

QString SelfUpdateScript::Text(const QString& programFolder, const QString& newProgram, const QString& program,
                               const QString& script, pid_t updaterPid) {
    const QString S = Quoted(program);
    const QString staged = Quoted(program + ".new");
    QString text;
    text += "#!/bin/sh\n";
    // Waits for the updater that wrote this script (at most 30 s).
    text += QString("n=0; while kill -0 %1 2>/dev/null && [ $n -lt 300 ]; do sleep 0.1; n=$((n+1)); done\n")
                .arg(updaterPid);
    // The new file takes the old one's mode before the rename, and a failed copy or chmod stops
    // the chain, so the old program stays and is started below. The three-argument arg()
    // substitutes in one pass, so a "%2" within a path is left alone.
    text += QString("cp -f %1 %2 && chmod --reference=%3 %2 && mv -f %2 %3\n").arg(Quoted(newProgram), staged, S);
    text += QString("cd %1\n").arg(Quoted(programFolder));
    // Started in the background, so that the script goes on to delete itself instead of waiting
    // for the program to end.
    text += QString("%1 </dev/null >/dev/null 2>&1 &\n").arg(S);
    text += QString("rm -f %1\n").arg(Quoted(script));
    return text;
}

bool SelfUpdateScript::Write(const QString& script, const QString& text) {
    QSaveFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(text.toUtf8()) < 0) {
        file.cancelWriting();
        return false;
    }
    // The text takes the script's name only here, so a failed write leaves no half script under
    // it.
    if (!file.commit()) return false;
    return QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::ExeOther);
}

bool SelfUpdateScript::StartDetached(const QString& script) {
    QProcess process;
    process.setProgram("setsid");
    process.setArguments({"/bin/sh", script});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}
