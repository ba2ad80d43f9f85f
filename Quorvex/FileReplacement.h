#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Puts the files of an update in place as one step. Each new file is first copied beside its
// target ("<target>.quorvex-new"); only when every copy is there are the targets swapped, the
// replaced files kept aside ("<target>.quorvex-old") until all new ones are in place. Any failure
// puts the old installation back whole: replaced files return, new files and made folders go.
class FileReplacement {
public:
    // overwrite false refuses a target that exists.
    explicit FileReplacement(bool overwrite = true) : m_bOverwrite(overwrite) {}

    void Add(const QString& source, const QString& target);
    int Count() const { return m_entries.size(); }

    // True when every file is in place; false with the installation as it was.
    bool Apply();
    // The target that stopped Apply, for the operator's note.
    QString FailedTarget() const { return m_failedTarget; }

    // Tests: make the swap of the entry with this index fail (-1: none).
    static void SetSwapFailureForTesting(int index);

private:
    struct Entry {
        QString source;
        QString target;
        QString staged;
        QString kept;           // the replaced file while the swap runs; empty when there was none
        bool swapped = false;
    };
    bool Stage(Entry& entry);
    bool Swap(Entry& entry, int index);
    bool MakeParentFolder(const QString& target);
    void RollBack();

    bool m_bOverwrite;
    QList<Entry> m_entries;
    QStringList m_madeFolders;  // in the order made, outermost first
    QString m_failedTarget;
};
