/*
 * Installs a batch of files and undoes the work when a step fails. Add collects source and target
 * pairs; Apply stages a copy of each beside its target, then swaps them in by renaming, and hands
 * the first failure to RollBack. The kept and swapped fields of each entry and the list of made
 * folders record what was done, and RollBack works through them in reverse order.
 */
#include "FileReplacement.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<int> s_swapFailureIndex{-1};

// A downloaded file carries no mode: a new program or script must still be runnable.
bool LooksExecutable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    // The literal is split because "E" is a hex digit and would be read as part of the \x7f
    // escape.
    return head.startsWith("\x7f" "ELF") || head.startsWith("#!");
}
} // namespace

void FileReplacement::SetSwapFailureForTesting(int index) { s_swapFailureIndex = index; }

void FileReplacement::Add(const QString& source, const QString& target) {
    m_entries.append(Entry{source, target, target + ".quorvex-new", QString(), false});
}

bool FileReplacement::MakeParentFolder(const QString& target) {
    const QString parent = QFileInfo(target).absolutePath();
    QStringList missing;
    // Climbs to the nearest existing folder. With only /opt/app there, the target /opt/app/a/b/x
    // lists a, then a/b, and only folders made here are recorded for removal.
    for (QString folder = parent; !QFileInfo::exists(folder); folder = QFileInfo(folder).absolutePath()) {
        missing.prepend(folder);
        if (folder == "/") break;
    }
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder)) return false;
        m_madeFolders << folder;
    }
    return QFileInfo(parent).isDir();
}

bool FileReplacement::Stage(Entry& entry) {
    const QFileInfo target(entry.target);
    if (target.exists() && (!m_bOverwrite || target.isDir())) return false;
    if (!MakeParentFolder(entry.target)) return false;
    // QFile::copy refuses an existing destination, so a leftover from an interrupted run has to go
    // first.
    QFile::remove(entry.staged);
    if (!QFile::copy(entry.source, entry.staged)) return false;
    if (QFileInfo(entry.staged).size() != QFileInfo(entry.source).size()) return false;
    QFile staged(entry.staged);
    QFileDevice::Permissions permissions = staged.permissions();
    if (target.exists()) {
        permissions = QFile(entry.target).permissions();
    } else if (LooksExecutable(entry.staged)) {
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    }
    return staged.setPermissions(permissions);
}

bool FileReplacement::Swap(Entry& entry, int index) {
    if (index == s_swapFailureIndex) return false;
    // exists() follows links and is false for a dangling one, so the link itself is checked too.
    if (QFileInfo::exists(entry.target) || QFileInfo(entry.target).isSymLink()) {
        const QString kept = entry.target + ".quorvex-old";
        QFile::remove(kept);
        if (!QFile::rename(entry.target, kept)) return false;
        // Recorded only once the old file has moved, since RollBack renames back whatever kept
        // names.
        entry.kept = kept;
    }
    if (::rename(QFile::encodeName(entry.staged).constData(), QFile::encodeName(entry.target).constData()) != 0)
        return false;
    entry.swapped = true;
    return true;
}

bool FileReplacement::Apply() {
    m_failedTarget.clear();
    for (Entry& entry : m_entries) {
        if (!Stage(entry)) {
            m_failedTarget = entry.target;
            qWarning().noquote() << "update file could not be staged:" << entry.target;
            RollBack();
            return false;
        }
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        qDebug().noquote() << m_entries[i].source;
        if (!Swap(m_entries[i], i)) {
            m_failedTarget = m_entries[i].target;
            qWarning().noquote() << "update file could not be put in place:" << m_entries[i].target;
            RollBack();
            return false;
        }
    }
    for (const Entry& entry : m_entries)
        if (!entry.kept.isEmpty()) QFile::remove(entry.kept);
    return true;
}

void FileReplacement::RollBack() {
    // If the second of two swaps fails, that entry may have kept set but not swapped: its old file
    // returns and its staged copy is removed, then the first entry is undone in full.
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        Entry& entry = m_entries[i];
        if (entry.swapped) {
            QFile::remove(entry.target);
            entry.swapped = false;
        }
        if (!entry.kept.isEmpty()) {
            // rename(2) puts the old file back under its name even if a new one is still there.
            ::rename(QFile::encodeName(entry.kept).constData(), QFile::encodeName(entry.target).constData());
            entry.kept.clear();
        }
        QFile::remove(entry.staged);
    }
    // Innermost folders go first, as rmdir removes only empty ones.
    for (int i = m_madeFolders.size() - 1; i >= 0; --i) QDir().rmdir(m_madeFolders[i]);
    m_madeFolders.clear();
}
