// A test that fails with a child program running shows all the child printed, what the test had
// already read included; a test that passes shows none of it.
#include "testing/ChildOutput.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

// Set for the copy of this program that runs one inner case.
constexpr char kInner[] = "TARSEL_CHILD_OUTPUT_INNER";

// The child: a line on each channel, the first of them read by the test before it checks the end.
void RunChild(int exitCode) {
    QProcess child;
    testing_support::ChildOutput output(child, &::testing::Test::HasFailure, "the child");
    child.start("/bin/sh", {"-c", QString("echo early words; read -r go; echo last words >&2; exit %1").arg(exitCode)});
    ASSERT_TRUE(child.waitForStarted(20000));
    QByteArray early;
    while (!early.contains('\n') && child.waitForReadyRead(20000))
        early += output.readNew();
    ASSERT_EQ(early, "early words\n");
    child.write("go\n");
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitCode(), 0);
}

struct Case {
    const char* innerCase;
    bool shown;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.innerCase; }

class ChildOutputShown : public ::testing::TestWithParam<Case> {};

} // namespace

TEST(ChildOutputInner, ChildFails) {
    if (!std::getenv(kInner))
        GTEST_SKIP() << "runs only inside ChildOutputShown";
    RunChild(3);
}

TEST(ChildOutputInner, ChildSucceeds) {
    if (!std::getenv(kInner))
        GTEST_SKIP() << "runs only inside ChildOutputShown";
    RunChild(0);
}

TEST_P(ChildOutputShown, OnlyWhenTheTestFails) {
    const Case& c = GetParam();
    QProcess inner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kInner, "1");
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start("/proc/self/exe", {QString("--gtest_filter=ChildOutputInner.%1").arg(c.innerCase)});
    ASSERT_TRUE(inner.waitForStarted(20000));
    ASSERT_TRUE(inner.waitForFinished(30000)) << inner.readAll().toStdString();
    const QByteArray printed = inner.readAll();
    const std::string text = printed.toStdString();
    EXPECT_EQ(inner.exitCode() != 0, c.shown) << text;
    EXPECT_EQ(printed.contains("---- output of the child (ended) ----\nearly words\nlast words\n"
                               "---- end of the output of the child ----"),
              c.shown)
        << text;
    EXPECT_EQ(printed.contains("words"), c.shown) << text;
}

INSTANTIATE_TEST_SUITE_P(Inner, ChildOutputShown,
                         ::testing::Values(Case{"ChildFails", true}, Case{"ChildSucceeds", false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.innerCase); });
