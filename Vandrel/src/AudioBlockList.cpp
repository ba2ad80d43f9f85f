/*
 * Passes audio blocks between threads in first-in, first-out order, with one mutex guarding both
 * the queue and its running total. Ownership moves with the block: into the queue on success, out
 * of it on Pop, which returns null at once when nothing waits.
 */
#include "AudioBlockList.h"

#include "platform/Tick.h"

namespace vandrel {

int AudioBlockList::Push(std::unique_ptr<AudioBlock>& block) {
    if (!block)
        return 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (blocks_.size() < kMaxBlocks) {
                blocks_.push_back(std::move(block));
                ++pushed_;
                return 1;
            }
        }
        // Sleeps with the mutex released, so Pop can make room meanwhile; a refused caller has
        // been held for about 600 ms.
        if (attempt < 2)
            platform::SleepMs(300);
    }
    return 0;
}

std::unique_ptr<AudioBlock> AudioBlockList::Pop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (blocks_.empty())
        return nullptr;
    std::unique_ptr<AudioBlock> block = std::move(blocks_.front());
    blocks_.pop_front();
    return block;
}

void AudioBlockList::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.clear();
}

size_t AudioBlockList::count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.size();
}

} // namespace vandrel

namespace vandrel {

uint64_t AudioBlockList::pushed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pushed_;
}

} // namespace vandrel
