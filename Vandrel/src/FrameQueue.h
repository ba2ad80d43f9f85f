#pragma once
#include "platform/SpinFlag.h"

#include <cstdint>
#include <memory>

namespace vandrel {

struct FrameItem {
    int length = 0;
    const uint8_t* payload = nullptr;
    uint64_t timestamp = 0;
    uint32_t tag = 0;
    uint64_t inputNs = 0; // steady clock when the producer handed the packet over
};

struct FrameNode {
    int length = 0;
    int capacity = 0; // bytes the buffer holds, excluding the spare zero byte
    std::unique_ptr<uint8_t[]> buffer;
    uint64_t timestamp = 0;
    uint32_t tag = 0;
    uint64_t inputNs = 0;
    FrameNode* next = nullptr;
};

// Copied video packets between the producer and the play thread, oldest first. Nodes and their
// buffers are kept for reuse, so a steady stream allocates only when a larger packet arrives.
class FrameQueue {
public:
    explicit FrameQueue(int capacity) : capacity_(capacity) {}
    ~FrameQueue() { Free(); }
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // New count; 0 when the queue is full (it holds at most capacity + 1 packets); -1 for null.
    int Push(const FrameItem* item);
    FrameNode* Pop();
    void Recycle(FrameNode* node);
    void Clear();
    void Free();

    int count();
    int capacity() const { return capacity_; }

private:
    static void Append(FrameNode*& head, FrameNode*& tail, FrameNode* node);

    platform::SpinFlag lock_{10};
    FrameNode* queuedHead_ = nullptr;
    FrameNode* queuedTail_ = nullptr;
    FrameNode* freeHead_ = nullptr;
    FrameNode* freeTail_ = nullptr;
    int count_ = 0;
    const int capacity_;
};

} // namespace vandrel
