#pragma once
#include <memory>
#include <vector>

#include "Ostrel/OstrelRecords.h"

// The GUI thread's own copy of an account query reply, which belongs to the platform library only
// during its callback.
struct AccountReplyCopy {
    // More records than a reply can sensibly carry are taken as a broken count.
    static constexpr int kMaxRecords = 100000;

    bool hasReply = false;  // false: the call that ends a list
    int count = 0;          // a count query's number, or the number of records
    std::vector<_ADDNEWACCOUNTINFO> nodes;

    static std::shared_ptr<AccountReplyCopy> From(const _GET_ACCOUNT_INFO_RESPONSE* reply) {
        auto copy = std::make_shared<AccountReplyCopy>();
        if (!reply)
            return copy;
        copy->hasReply = true;
        copy->count = reply->count;
        if (reply->nodes && reply->count > 0 && reply->count <= kMaxRecords)
            copy->nodes.assign(reply->nodes, reply->nodes + reply->count);
        else if (reply->nodes)
            copy->count = 0;
        return copy;
    }

    // A reply over the copy, valid while the copy lives; null for the end of a list.
    GET_ACCOUNT_INFO_RESPONSE* Reply() {
        if (!hasReply)
            return nullptr;
        m_view.count = nodes.empty() ? count : static_cast<int32_t>(nodes.size());
        m_view.nodes = nodes.empty() ? nullptr : nodes.data();
        return &m_view;
    }

private:
    GET_ACCOUNT_INFO_RESPONSE m_view{0, nullptr};
};
