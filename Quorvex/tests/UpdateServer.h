#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The tests' update server (update_server.py under Debian's python3) on 127.0.0.1 with a port of
// the system's choosing, serving a folder. It ends with the object, or by itself when this process
// goes (its standard input closes).
class UpdateServer {
public:
    // rules: "PATTERN=MODE" (see update_server.py).
    explicit UpdateServer(const QString& root, const QStringList& rules = {});
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    QString url(const QString& path) const;
    // The raw heads of the requests so far.
    QByteArray log() const;
    QString error() const { return m_error; }

private:
    QTemporaryDir m_logDir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
