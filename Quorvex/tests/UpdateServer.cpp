/*
 * Starts a child process, learns its port from the first line it prints and stops it in the
 * destructor. The constructor blocks until that line is there, so the port can be used at once,
 * but callers must ask ok() first: a failed start leaves port 0 and a reason in m_error. Request
 * heads travel through a log file in a folder the object owns.
 */
#include "UpdateServer.h"

#include "testing/ChildProcessLifetime.h"

#include <QElapsedTimer>
#include <QFile>

UpdateServer::UpdateServer(const QString& root, const QStringList& rules) {
    QStringList arguments{QStringLiteral(QUORVEX_TEST_SERVER), "--root", root, "--log",
                          m_logDir.filePath("requests.log"), "--lifetime", "600"};
    for (const QString& rule : rules) arguments << "--rule" << rule;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QUORVEX_TEST_PYTHON), arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = "the server did not start: " + m_process.errorString();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray line;
    // The line may come in pieces. A second without output is no failure while the child runs.
    while (!line.contains('\n') && timer.elapsed() < 20000) {
        if (!m_process.waitForReadyRead(1000) && m_process.state() != QProcess::Running) break;
        line += m_process.readAllStandardOutput();
    }
    if (line.startsWith("PORT ")) m_port = line.mid(5).trimmed().toInt();
    if (m_port <= 0) m_error = "the server gave no port: " + QString::fromLatin1(line);
}

UpdateServer::~UpdateServer() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.closeWriteChannel();
    testing_support::StopChild(m_process);
}

QString UpdateServer::url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

QByteArray UpdateServer::log() const {
    QFile file(m_logDir.filePath("requests.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
