#pragma once
#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Measures ProcessMemoryUsage on a thread of its own. The kernel walks every page table of the
// process for the figure, which in a large client takes over 10 ms: on the GUI thread that stalls
// whatever waits in the event loop, alarms included.
class ProcessMemorySampler : public QObject {
    Q_OBJECT
public:
    explicit ProcessMemorySampler(QObject* parent = nullptr);
    ~ProcessMemorySampler() override;

    // Asks for a measurement; Measured brings it to this object's thread. Requests made while one
    // is pending are served by that one.
    void Request();

signals:
    void Measured(quint32 bytes);

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    std::thread m_thread;
};
