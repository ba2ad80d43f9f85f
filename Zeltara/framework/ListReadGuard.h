#pragma once
// The end of a paged list read that the host does not move on. A page asks for the next part of
// its list while its offset is below the host's total; a reply that adds no line (a failure, Ln 0
// or negative) would make it ask for the same part for ever. After three replies in a row that
// leave the offset where it was, or lower, the read ends as if the list were complete; a single
// failed reply is still asked again.
#include <climits>
#include <cstdint>

class ListReadGuard {
public:
    static constexpr int kStalledReplies = 3;

    // A fresh read from offset.
    void Restart(int offset = 0) {
        offset_ = offset;
        stalls_ = 0;
    }
    // After a reply: the offset the next request would carry. False when the read must end.
    bool Advance(int offset) {
        if (offset > offset_)
            stalls_ = 0;
        else if (++stalls_ >= kStalledReplies)
            return false;
        offset_ = offset;
        return true;
    }

private:
    int offset_ = 0;
    int stalls_ = 0;
};

// Offsets and counts grow by a reply's Ln, which the host may give as anything up to 2^31 - 1.
inline int SaturatingAdd(int a, int b) {
    const int64_t sum = int64_t(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}
