#pragma once
// The switch devices of the smart switch dialog as the device listed them: one record per switch
// with its nodes (gangs) in a list of their own. The dialog owns the list; records live until it
// closes. Names are UTF-8 in 256-byte fields, always terminated.
//
// Lock flags: every read or write of a record's or node's fields is made holding its flag
// (SpinLock of the typed XML library), record before node; the list's own flag guards its links.
#include <atomic>
#include <cstdint>
#include <string>

struct SwitchNodeRecord {
    char name[256] = {};
    int32_t onOffStatus = 0;  // 1 on, any other value off
    std::atomic<int32_t> lock{0};
    SwitchNodeRecord* next = nullptr;
};

struct SwitchDeviceRecord {
    int32_t devNo = 0;
    int32_t devType = 0;
    int32_t areaNo = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t openDelay = 0;
    int32_t sn = 0;         // nodes as the device counts them
    int32_t autoClose = 0;
    char name[256] = {};
    char secondText[256] = {};
    SwitchNodeRecord* firstNode = nullptr;
    SwitchNodeRecord* lastNode = nullptr;
    std::atomic<int32_t> lock{0};
    SwitchDeviceRecord* next = nullptr;
};

// Stores a UTF-8 text in a 256-byte name field, cut to whole characters.
void SetRecordName(char (&field)[256], const std::string& utf8);

// Holds a record's or node's flag for its scope.
class RecordLock {
public:
    explicit RecordLock(std::atomic<int32_t>& flag);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

private:
    std::atomic<int32_t>& flag_;
};

class SwitchDeviceList {
public:
    SwitchDeviceList() = default;
    ~SwitchDeviceList() { Clear(); }
    SwitchDeviceList(const SwitchDeviceList&) = delete;
    SwitchDeviceList& operator=(const SwitchDeviceList&) = delete;

    // A new record at the end with the given fields (its node list empty).
    SwitchDeviceRecord* AppendSwitchDevice(int devNo, int devType, int areaNo, int sn, int autoClose,
                                           const std::string& name);
    // A new node at the end of the record's nodes.
    SwitchNodeRecord* AppendSwitchNode(SwitchDeviceRecord* record, const std::string& name, int onOffStatus);
    SwitchDeviceRecord* First() const { return head_; }
    int Count() const;
    void Clear();

private:
    SwitchDeviceRecord* head_ = nullptr;
    SwitchDeviceRecord* tail_ = nullptr;
    mutable std::atomic<int32_t> lock_{0};
};
