/*
 * A locked queue of packet copies built from two linked lists, queued and free. Push takes a node
 * from the free list, or allocates one, and fills it; Pop lends the oldest to the caller, and
 * Recycle returns it for reuse.
 */
#include "FrameQueue.h"

#include <cstring>
#include <mutex>

namespace vandrel {

void FrameQueue::Append(FrameNode*& head, FrameNode*& tail, FrameNode* node) {
    node->next = nullptr;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
}

int FrameQueue::Push(const FrameItem* item) {
    if (!item || item->length < 0 || (item->length > 0 && !item->payload))
        return -1;
    std::lock_guard<platform::SpinFlag> lock(lock_);
    // Tested before adding, so with capacity 3 a fourth packet is accepted and returns 4, and the
    // next returns 0.
    if (count_ > capacity_)
        return 0;
    FrameNode* node = freeHead_;
    if (node) {
        freeHead_ = node->next;
        if (!freeHead_)
            freeTail_ = nullptr;
    } else {
        node = new FrameNode;
    }
    // Buffers only grow. The extra byte holds a zero after the payload, and gives even an empty
    // packet a buffer.
    if (!node->buffer || node->capacity < item->length) {
        node->buffer.reset(new uint8_t[static_cast<size_t>(item->length) + 1]);
        node->capacity = item->length;
    }
    if (item->length > 0)
        std::memcpy(node->buffer.get(), item->payload, static_cast<size_t>(item->length));
    node->buffer[static_cast<size_t>(item->length)] = 0;
    node->length = item->length;
    node->timestamp = item->timestamp;
    node->tag = item->tag;
    node->inputNs = item->inputNs;
    Append(queuedHead_, queuedTail_, node);
    return ++count_;
}

// The node is in neither list until Recycle, so Clear and Free do not reach it.
FrameNode* FrameQueue::Pop() {
    std::lock_guard<platform::SpinFlag> lock(lock_);
    FrameNode* node = queuedHead_;
    if (!node)
        return nullptr;
    queuedHead_ = node->next;
    if (!queuedHead_)
        queuedTail_ = nullptr;
    node->next = nullptr;
    --count_;
    return node;
}

void FrameQueue::Recycle(FrameNode* node) {
    if (!node)
        return;
    std::lock_guard<platform::SpinFlag> lock(lock_);
    Append(freeHead_, freeTail_, node);
}

void FrameQueue::Clear() {
    std::lock_guard<platform::SpinFlag> lock(lock_);
    while (FrameNode* node = queuedHead_) {
        // Advance first, because Append overwrites node->next.
        queuedHead_ = node->next;
        Append(freeHead_, freeTail_, node);
    }
    queuedTail_ = nullptr;
    count_ = 0;
}

void FrameQueue::Free() {
    std::lock_guard<platform::SpinFlag> lock(lock_);
    for (FrameNode* head : {queuedHead_, freeHead_}) {
        while (head) {
            FrameNode* next = head->next;
            delete head;
            head = next;
        }
    }
    queuedHead_ = queuedTail_ = freeHead_ = freeTail_ = nullptr;
    count_ = 0;
}

int FrameQueue::count() {
    std::lock_guard<platform::SpinFlag> lock(lock_);
    return count_;
}

} // namespace vandrel
