/*
 * Keeps switches and their gangs in two levels of linked lists, each with a tail pointer so that
 * appending needs no walk. A record or node is filled before it is linked, and the linking is done
 * under the flag of the list or record that owns the chain. Clear, which the destructor also runs,
 * frees nodes and records, so pointers handed out earlier are dead afterwards.
 */
#include "SwitchRecords.h"

#include "SmartHomeRequests.h"

#include "typedxml/TypedXml.h"

#include <cstring>

void SetRecordName(char (&field)[256], const std::string& utf8) {
    // One byte is held back for the terminator, so at most 255 bytes are copied. The memset
    // supplies that terminator and wipes what a longer old name left behind.
    const std::string cut = CutUtf8(utf8, sizeof field - 1);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, cut.data(), cut.size());
}

RecordLock::RecordLock(std::atomic<int32_t>& flag) : flag_(flag) { SpinLock(flag_); }
RecordLock::~RecordLock() { SpinUnlock(flag_); }

SwitchDeviceRecord* SwitchDeviceList::AppendSwitchDevice(int devNo, int devType, int areaNo, int sn, int autoClose,
                                                         const std::string& name) {
    auto* record = new SwitchDeviceRecord;
    record->devNo = devNo;
    record->devType = devType;
    record->areaNo = areaNo;
    record->sn = sn;
    record->autoClose = autoClose;
    SetRecordName(record->name, name);
    RecordLock guard(lock_);
    if (tail_)
        tail_->next = record;
    else
        head_ = record;
    tail_ = record;
    return record;
}

SwitchNodeRecord* SwitchDeviceList::AppendSwitchNode(SwitchDeviceRecord* record, const std::string& name,
                                                     int onOffStatus) {
    if (!record) return nullptr;
    auto* node = new SwitchNodeRecord;
    SetRecordName(node->name, name);
    node->onOffStatus = onOffStatus;
    RecordLock guard(record->lock);
    if (record->lastNode)
        record->lastNode->next = node;
    else
        record->firstNode = node;
    record->lastNode = node;
    return node;
}

int SwitchDeviceList::Count() const {
    RecordLock guard(lock_);
    int n = 0;
    for (SwitchDeviceRecord* r = head_; r; r = r->next) ++n;
    return n;
}

void SwitchDeviceList::Clear() {
    RecordLock guard(lock_);
    while (head_) {
        SwitchDeviceRecord* record = head_;
        head_ = record->next;
        while (record->firstNode) {
            SwitchNodeRecord* node = record->firstNode;
            record->firstNode = node->next;
            delete node;
        }
        delete record;
    }
    // Without this the next append would write through a pointer to a freed record.
    tail_ = nullptr;
}
