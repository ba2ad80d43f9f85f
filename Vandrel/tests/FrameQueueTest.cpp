/*
 * Checks the queue's contract from a single thread: Push returns the new depth, 0 when full or -1
 * for a bad item, and Pop hands out the oldest node or null. A popped node stays with the caller
 * until Recycle gives it back, so its buffer is read before that call.
 */
#include "FrameQueue.h"
#include "StreamPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using vandrel::FrameItem;
using vandrel::FrameNode;
using vandrel::FrameQueue;

TEST(FrameQueue, HoldsCapacityPlusOneThenRefuses) {
    for (int capacity : {1, 50, 125, 199}) {
        FrameQueue queue(capacity);
        uint8_t byte = 7;
        FrameItem item{1, &byte, 0, vandrel::kTagVideo};
        // With capacity 50, pushes 1 to 51 return 1 to 51; the 52nd returns 0 and the count stays
        // at 51.
        for (int i = 1; i <= capacity + 1; ++i)
            ASSERT_EQ(queue.Push(&item), i) << "capacity " << capacity;
        EXPECT_EQ(queue.Push(&item), 0) << "capacity " << capacity;
        EXPECT_EQ(queue.count(), capacity + 1);
    }
}

TEST(FrameQueue, RejectsBadItemsAndKeepsOrderAndContents) {
    FrameQueue queue(10);
    EXPECT_EQ(queue.Push(nullptr), -1);
    FrameItem negative{-1, nullptr, 0, 0};
    EXPECT_EQ(queue.Push(&negative), -1);
    FrameItem missing{4, nullptr, 0, 0};
    EXPECT_EQ(queue.Push(&missing), -1);

    // An empty vector's data() may be null, so a null pointer must pass with length 0, though it
    // is refused with length 4.
    const std::vector<std::vector<uint8_t>> payloads = {{1, 2, 3}, {}, std::vector<uint8_t>(5000, 0xAB)};
    uint64_t stamp = 100;
    for (const auto& p : payloads) {
        FrameItem item{static_cast<int>(p.size()), p.data(), stamp++, vandrel::kTagH264Key};
        ASSERT_GT(queue.Push(&item), 0);
    }
    stamp = 100;
    for (const auto& p : payloads) {
        FrameNode* node = queue.Pop();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->length, static_cast<int>(p.size()));
        EXPECT_EQ(node->timestamp, stamp++);
        EXPECT_EQ(node->tag, vandrel::kTagH264Key);
        EXPECT_TRUE(std::equal(p.begin(), p.end(), node->buffer.get()));
        EXPECT_EQ(node->buffer[p.size()], 0) << "payload is followed by a zero byte";
        queue.Recycle(node);
    }
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.count(), 0);
}

TEST(FrameQueue, ReusedNodeGrowsForLargerPayloadAndClearEmpties) {
    FrameQueue queue(10);
    std::vector<uint8_t> small(10, 1), large(100000, 2);
    FrameItem a{10, small.data(), 0, 0};
    queue.Push(&a);
    // The 10-byte node goes back first, so the 100000-byte push can take it and must enlarge its
    // buffer.
    queue.Recycle(queue.Pop());
    FrameItem b{100000, large.data(), 0, 0};
    queue.Push(&b);
    FrameNode* node = queue.Pop();
    ASSERT_NE(node, nullptr);
    EXPECT_GE(node->capacity, 100000);
    EXPECT_EQ(node->buffer[99999], 2);
    queue.Recycle(node);
    for (int i = 0; i < 5; ++i)
        queue.Push(&a);
    queue.Clear();
    EXPECT_EQ(queue.count(), 0);
    EXPECT_EQ(queue.Pop(), nullptr);
    // A result of 1 shows that the depth restarts from zero and the cleared queue still accepts
    // items.
    EXPECT_EQ(queue.Push(&a), 1);
}
