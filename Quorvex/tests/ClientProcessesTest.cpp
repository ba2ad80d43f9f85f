// Which processes of a process table count as the installation's running operator program: a
// table laid out as /proc, with the states, flags, names and program links the kernel shows.
#include "ClientProcesses.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Far above the pids a test machine hands out, so none is taken for this process itself.
constexpr pid_t kFirstPid = 3900001;

struct Process {
    const char* name;     // comm, as the kernel cuts it to 15 characters
    char state;           // R, S, D, Z...
    unsigned flags;       // the kernel's task flags; 0x4 is PF_EXITING
    const char* program;  // target of the exe link, relative to the installation; nullptr: unreadable
};

// Writes one process entry; stat holds a name with a space and a parenthesis, as comm may.
void AddProcess(const QString& table, pid_t pid, const Process& process, const QString& install) {
    const QString folder = QString("%1/%2").arg(table).arg(pid);
    QDir().mkpath(folder);
    const QByteArray stat = QByteArray::number(pid) + " (" + process.name + " (x)) " + process.state +
                            " 1 1 1 0 -1 " + QByteArray::number(process.flags) + " 0 0 0 0 0 0 0 0 20 0 1 0\n";
    ASSERT_TRUE(testfiles::Write(folder + "/stat", stat));
    ASSERT_TRUE(testfiles::Write(folder + "/comm", QByteArray(process.name) + "\n"));
    if (process.program) {
        ASSERT_TRUE(QFile::link(install + "/" + process.program, folder + "/exe"));
    }
}
} // namespace

TEST(ClientProcesses, CountsOnlyTheInstallationsLiveProgram) {
    struct Case {
        const char* name;
        Process process;
        int pids;       // counted as the installation's Client
        bool undecided; // a Client that cannot be told apart
    };
    const Case cases[] = {
        {"the installation's Client", {"Client", 'S', 0x400000, "Client"}, 1, false},
        {"its program file replaced while it runs", {"Client", 'R', 0x400000, "Client (deleted)"}, 1, false},
        {"a Client of another installation", {"Client", 'S', 0x400000, "../elsewhere/Client"}, 0, false},
        {"a zombie of the installation's Client", {"Client", 'Z', 0x400004, "Client"}, 0, false},
        {"a Client whose program cannot be read", {"Client", 'S', 0x400000, nullptr}, 0, true},
        // Between letting go of its memory and turning into a zombie, an ending process has no
        // program link and still shows a running state: it is gone, whichever program it was.
        {"a Client that is ending", {"Client", 'R', 0x400004, nullptr}, 0, false},
        {"an ending Client in uninterruptible sleep", {"Client", 'D', 0x400044, nullptr}, 0, false},
        {"another program that cannot be read", {"sleep", 'S', 0x400000, nullptr}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        QDir().mkpath(base.filePath("install"));
        const QString install = QFileInfo(base.filePath("install")).canonicalFilePath();
        const QString table = base.filePath("proc");
        ASSERT_TRUE(testfiles::Write(install + "/Client", "program"));
        AddProcess(table, kFirstPid, c.process, install);
        const ClientProcesses::Scan scan = ClientProcesses::FindRunningIn(table, install + "/Client");
        EXPECT_EQ(scan.pids.size(), c.pids);
        EXPECT_EQ(scan.undecided, c.undecided);
        EXPECT_EQ(scan.Running(), c.pids > 0 || c.undecided);
    }
}
