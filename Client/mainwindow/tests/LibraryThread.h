#pragma once
// Runs fn on a thread of its own, as the platform library calls back, while the GUI thread keeps
// serving the queued hand-offs that the callback makes.
#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <thread>

inline void OnLibraryThread(const std::function<void()>& fn)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        fn();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
}
