/*
 * Keeps client objects alive under numeric handles that callers can pass around. Add stores a
 * shared_ptr and returns its key, Find hands out a further reference, and Remove and RemoveAll
 * pass the table's own reference to the caller. One mutex covers each operation but is not held
 * while a caller uses the object.
 */
#pragma once
// Client objects by the handles given to the host program (their addresses). A handle the
// table does not hold names no client, whatever the caller passes.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace halvik {

template <typename T>
class HandleTable {
public:
    unsigned long Add(std::shared_ptr<T> object) {
        // 0 is never stored as a key, so callers can use it as the failure value.
        if (!object)
            return 0;
        // The address must be read before the pointer is moved away below. It stays unique while
        // the entry exists, because the table's reference keeps the object alive.
        unsigned long handle = reinterpret_cast<unsigned long>(object.get());
        std::lock_guard<std::mutex> lock(lock_);
        objects_[handle] = std::move(object);
        return handle;
    }

    std::shared_ptr<T> Find(unsigned long handle) {
        std::lock_guard<std::mutex> lock(lock_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    std::shared_ptr<T> Remove(unsigned long handle) {
        std::lock_guard<std::mutex> lock(lock_);
        auto it = objects_.find(handle);
        if (it == objects_.end())
            return nullptr;
        // Moved out before the erase, so the object is not destroyed under the lock. If this was
        // the last reference, the destructor runs in the caller.
        std::shared_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

    // Empties the table and leaves ending the clients to the caller, who does it after the lock is
    // released.
    std::vector<std::shared_ptr<T>> RemoveAll() {
        std::lock_guard<std::mutex> lock(lock_);
        std::vector<std::shared_ptr<T>> all;
        for (auto& entry : objects_)
            all.push_back(std::move(entry.second));
        objects_.clear();
        return all;
    }

    size_t Size() {
        std::lock_guard<std::mutex> lock(lock_);
        return objects_.size();
    }

private:
    std::mutex lock_;
    std::map<unsigned long, std::shared_ptr<T>> objects_;
};

} // namespace halvik
