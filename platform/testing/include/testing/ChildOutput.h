#pragma once
#include <QByteArray>
#include <QProcess>

#include <cstdio>
#include <string>

namespace testing_support {

// All that a child program prints, both channels merged, kept as the test reads it. If the test
// has failed by the time this ends, the whole of it goes to stderr: a check on the child's exit code
// then shows the child's own account of it (a sanitizer's report, a last log line). Make it before
// the process starts and after the QProcess (so it ends first), and read through it, not readAll().
// testFailed is ::testing::Test::HasFailure or QTest::currentTestFailed.
class ChildOutput {
public:
    ChildOutput(QProcess& process, bool (*testFailed)(), std::string name)
        : process_(process), testFailed_(testFailed), name_(std::move(name)) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~ChildOutput() {
        if (!testFailed_())
            return;
        readNew();
        std::fprintf(stderr, "---- output of %s (%s) ----\n", name_.c_str(),
                     process_.state() == QProcess::NotRunning ? "ended" : "still running");
        std::fwrite(all_.constData(), 1, static_cast<size_t>(all_.size()), stderr);
        if (!all_.endsWith('\n'))
            std::fputc('\n', stderr);
        std::fprintf(stderr, "---- end of the output of %s ----\n", name_.c_str());
        std::fflush(stderr);
    }
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;

    // What arrived since the last read.
    QByteArray readNew() {
        const QByteArray fresh = process_.readAll();
        all_ += fresh;
        return fresh;
    }
    // Everything so far, what has just arrived included.
    const QByteArray& all() {
        readNew();
        return all_;
    }

private:
    QProcess& process_;
    bool (*testFailed_)();
    std::string name_;
    QByteArray all_;
};

} // namespace testing_support
