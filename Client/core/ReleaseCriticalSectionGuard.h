#pragma once

// Leaves a critical section that the caller has already entered when the scope ends, on every
// return path. Works with any lockable (std::mutex, QMutex...).
template <class Lockable>
class ReleaseCriticalSectionGuard {
public:
    explicit ReleaseCriticalSectionGuard(Lockable& lock) : m_lock(lock) {}
    ~ReleaseCriticalSectionGuard() { m_lock.unlock(); }
    ReleaseCriticalSectionGuard(const ReleaseCriticalSectionGuard&) = delete;
    ReleaseCriticalSectionGuard& operator=(const ReleaseCriticalSectionGuard&) = delete;

private:
    Lockable& m_lock;
};
