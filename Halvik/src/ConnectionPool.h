#pragma once
// Idle connection objects of one kind, taken from the front and given back to the end. The
// pool owns every object it created; it frees them all when it is destroyed, after the I/O
// pool has stopped, so that no object is lost even when it never came back.
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

namespace halvik {

template <typename T>
class ConnectionPool {
public:
    ConnectionPool() = default;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // The first idle object, or a new one; null when none can be allocated.
    T* Take() {
        std::lock_guard<std::mutex> lock(lock_);
        if (!idle_.empty()) {
            T* object = idle_.front();
            idle_.pop_front();
            idleSet_.erase(object);
            return object;
        }
        ++created_;
        std::unique_ptr<T> object(new (std::nothrow) T);
        if (!object)
            return nullptr;
        all_.push_back(std::move(object));
        return all_.back().get();
    }

    // Appends the object to the idle list unless it is there already.
    void Give(T* object) {
        std::lock_guard<std::mutex> lock(lock_);
        if (!object || !idleSet_.insert(object).second)
            return;
        idle_.push_back(object);
    }

    int IdleCount() {
        std::lock_guard<std::mutex> lock(lock_);
        return int(idle_.size());
    }
    int CreatedCount() {
        std::lock_guard<std::mutex> lock(lock_);
        return created_;
    }
    bool IsIdle(T* object) {
        std::lock_guard<std::mutex> lock(lock_);
        return idleSet_.count(object) != 0;
    }

    void FreeAll() {
        std::lock_guard<std::mutex> lock(lock_);
        idle_.clear();
        idleSet_.clear();
        all_.clear();
    }

private:
    std::mutex lock_;
    std::deque<T*> idle_;
    std::unordered_set<T*> idleSet_;
    std::vector<std::unique_ptr<T>> all_;
    int created_ = 0;
};

} // namespace halvik
