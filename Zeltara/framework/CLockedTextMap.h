#pragma once
// CLockedTextMap: a table of texts by unsigned 32-bit key (iterated from the smallest key up) with
// its own recursive lock, which the list pages hold by value to keep the lines read from the host.
// No operation takes the lock by itself: a caller locks around its own sequence, with Lock/Unlock or
// a CSectionLock on Section(). CSectionLock enters a section for its scope.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class CLockedTextMap {
public:
    using Map = std::map<uint32_t, std::wstring>;

    CLockedTextMap() = default;
    CLockedTextMap(const CLockedTextMap&) = delete;
    CLockedTextMap& operator=(const CLockedTextMap&) = delete;

    // The entry of the key, or End().
    Map::iterator Find(uint32_t key);
    Map::iterator End() { return map_.end(); }
    // The text of the key, made empty when the key is absent.
    std::wstring& GetOrAdd(uint32_t key) { return map_[key]; }
    void Clear() { map_.clear(); }
    size_t Size() const { return map_.size(); }
    Map::iterator Begin() { return map_.begin(); }

    void Lock() { section_.lock(); }
    void Unlock() { section_.unlock(); }
    std::recursive_mutex* Section() { return &section_; }

private:
    Map map_;
    std::recursive_mutex section_;
};

class CSectionLock {
public:
    explicit CSectionLock(std::recursive_mutex* section) : section_(section) { section_->lock(); }
    ~CSectionLock() { section_->unlock(); }
    CSectionLock(const CSectionLock&) = delete;
    CSectionLock& operator=(const CSectionLock&) = delete;

private:
    std::recursive_mutex* section_;
};
