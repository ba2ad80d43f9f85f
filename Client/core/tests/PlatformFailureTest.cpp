// The program started where the platform library cannot start (here: the simulated platform refuses
// a world file that does not exist) ends silently with exit code 0.
#include <testing/ChildOutput.h>
#include <testing/ProgramFolderCopy.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ClientProgram, EndsSilentlyWhenThePlatformCannotStart) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TARSEL_WORLD", scratch.filePath("no-such-world.json"));
    environment.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    // The program writes its settings and logs beside itself: it runs from a copy.
    const testing_support::ProgramFolderCopy program(TARSEL_BIN_DIR);
    ASSERT_TRUE(program.ok()) << program.error();
    QProcess client;
    testing_support::ChildOutput clientOutput(client, &::testing::Test::HasFailure, "the operator program");
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(scratch.path());
    client.start(QString::fromStdString(program.file("Client")), QStringList());
    ASSERT_TRUE(client.waitForStarted(30000));
    if (!client.waitForFinished(45000)) {
        client.kill();
        client.waitForFinished();
        FAIL() << "the program did not end";
    }
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
}
