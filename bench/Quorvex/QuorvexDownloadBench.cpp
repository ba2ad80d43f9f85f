// Fetches a 100 MB file from a local HTTP server with the updater's DownloadControl (25 ranged
// parts in parallel) and with curl (one plain GET), a few rounds each, and prints the best time of
// each and their ratio. Goal: DownloadControl at least 0.9 of curl's speed.
#include "DownloadControl.h"
#include "FileMd5.h"
#include "UpdateServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
constexpr qint64 kFileSize = 100 * 1000 * 1000;
constexpr int kRounds = 5;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Seconds for one fetch with the updater's download; negative when the file did not arrive whole.
double FetchWithControl(const QString& url, const QString& target, const QString& md5) {
    QFile::remove(target);
    QElapsedTimer timer;
    timer.start();
    DownloadControl control;
    QEventLoop loop;
    bool success = false;
    QObject::connect(&control, &DownloadControl::FileDownloadFinished, &loop, [&](bool ok) {
        success = ok;
        loop.quit();
    });
    control.StartDownload(QUrl(url), control.GetFileSize(url), target);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    return success && FileMd5(target) == md5 ? seconds : -1;
}

double FetchWithCurl(const QString& url, const QString& target, const QString& md5) {
    QFile::remove(target);
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.start("curl", {"-s", "-f", "-o", target, url});
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0) return -1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    return FileMd5(target) == md5 ? seconds : -1;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QTemporaryDir root, local;
    {
        QByteArray bytes(kFileSize, Qt::Uninitialized);
        QRandomGenerator generator(20);
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(root.filePath("big.bin"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
    }
    const QString md5 = FileMd5(root.filePath("big.bin"));
    UpdateServer server(root.path());
    if (!server.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    const QString url = server.url("/big.bin");
    qInstallMessageHandler(Quiet);  // the parts' progress lines; curl -s prints nothing either

    double ours = 1e9, theirs = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const double a = FetchWithControl(url, local.filePath("ours.bin"), md5);
        const double b = FetchWithCurl(url, local.filePath("curl.bin"), md5);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "round %d: a fetch failed (ours %.3f s, curl %.3f s)\n", round, a, b);
            return 1;
        }
        std::printf("round %d: DownloadControl %.3f s, curl %.3f s\n", round, a, b);
        ours = std::min(ours, a);
        theirs = std::min(theirs, b);
    }
    const double mb = kFileSize / 1e6;
    const double ratio = theirs / ours;
    std::printf("best: DownloadControl %.3f s (%.0f MB/s), curl %.3f s (%.0f MB/s)\n", ours, mb / ours, theirs,
                mb / theirs);
    std::printf("speed ratio DownloadControl/curl: %.2f (goal >= 0.90): %s\n", ratio, ratio >= 0.9 ? "met" : "missed");
    return 0;
}
