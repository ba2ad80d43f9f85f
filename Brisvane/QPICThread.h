#pragma once
#include <QSharedMemory>
#include <QString>
#include <QThread>

#include <atomic>

// Takes the play requests the operator program writes into the shared memory "QPICThread": every
// 10 ms it locks the segment, takes a request found there ("<device id>_<channel>", UTF-8, NUL
// ended), zeroes the whole segment and hands the request to the page through RecvMsgSignal (to be
// connected queued). It ends when its stop flag is set, or at once when there is no segment.
class QPICThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 10;

    explicit QPICThread(QObject* parent = nullptr, const QString& key = QStringLiteral("QPICThread"));
    ~QPICThread() override;

    // Set by the GUI thread, read by the loop once per cycle.
    std::atomic<bool> m_bStop{false};

signals:
    void RecvMsgSignal(QString strMsg);

protected:
    void run() override;

private:
    QString m_strKey;
    QSharedMemory* m_pSharedMemory;
};
