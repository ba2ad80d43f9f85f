/*
 * Runs a worker that sleeps on a condition variable until Request sets a flag, then measures and
 * emits the result. The destructor sets the stop flag, wakes the worker and joins it.
 */
#include "ProcessMemorySampler.h"

#include "ProcessProbes.h"

// m_thread is declared last, so the mutex, condition and flags exist before Run starts.
ProcessMemorySampler::ProcessMemorySampler(QObject* parent) : QObject(parent), m_thread([this] { Run(); }) {}

ProcessMemorySampler::~ProcessMemorySampler() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ProcessMemorySampler::Request() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

void ProcessMemorySampler::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping)
            return;
        m_requested = false;
        // Unlocked while measuring, so Request need not wait; a request made meanwhile starts
        // another round.
        lock.unlock();
        const quint32 bytes = ProcessMemoryUsage();
        // Queued to the receivers: this object lives on the thread that asked.
        emit Measured(bytes);
        lock.lock();
    }
}
