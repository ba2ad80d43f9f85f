#pragma once
#include <atomic>
#include <mutex>

#include "platform/SpinFlag.h"

// Ostrel's spin flags sleep 10 ms between attempts and have no time-out.
constexpr unsigned kOstrelSpinRetryMs = 10;

// Fields every session-table node starts with. A node derives from it and adds its session.
struct SessionNodeBase {
    platform::SpinFlag lock{kOstrelSpinRetryMs};
    std::atomic<bool> inUse{false};
};

// A process-wide singly linked list of session nodes. Nodes are never freed: releasing clears a
// node and marks it free, and the next registration reuses the first free node before it
// appends. The list flag is held only to read the head or to append; locks are taken in the
// order list flag, node flag, window-entry flag.
template <typename Node>
class SessionTable {
public:
    SessionTable() = default;
    // The process-wide tables are never destroyed; this serves tables with a shorter life.
    ~SessionTable() {
        Link* link = head_;
        while (link) {
            Link* next = link->next.load();
            delete link;
            link = next;
        }
    }
    SessionTable(const SessionTable&) = delete;
    SessionTable& operator=(const SessionTable&) = delete;

    // Returns a node marked in use and held by its flag; the caller fills it and unlocks it.
    Node* Acquire() {
        for (Link* link = Head(); link; link = link->next.load()) {
            if (link->node.inUse) continue;
            link->node.lock.Lock();
            if (!link->node.inUse) {
                link->node.inUse = true;
                return &link->node;
            }
            link->node.lock.Unlock();
        }
        Link* fresh = new Link;
        std::lock_guard<platform::SpinFlag> guard(listLock_);
        // List flag before node flag, as everywhere; nobody can reach the fresh node yet, so
        // its flag is free and the list flag is held only for the append.
        fresh->node.lock.Lock();
        fresh->node.inUse = true;
        if (tail_) {
            tail_->next.store(fresh);
        } else {
            head_ = fresh;
        }
        tail_ = fresh;
        return &fresh->node;
    }

    // Clears a node and marks it free. The caller holds the node's flag and keeps holding it.
    static void Release(Node* node) {
        node->ResetSession();
        node->inUse = false;
    }

    // Calls visit(node) for every node in table order until it returns false. The visitor
    // takes node flags itself.
    template <typename Visit>
    void ForEach(Visit&& visit) {
        for (Link* link = Head(); link; link = link->next.load()) {
            if (!visit(link->node)) return;
        }
    }

    // The first in-use node, in table order, for which match(node) holds; it is returned with its
    // flag held (match runs under it), or null.
    template <typename Match>
    Node* FindLocked(Match&& match) {
        for (Link* link = Head(); link; link = link->next.load()) {
            Node& node = link->node;
            if (!node.inUse) continue;
            node.lock.Lock();
            if (node.inUse && match(node)) return &node;
            node.lock.Unlock();
        }
        return nullptr;
    }

    int NodeCount() {
        int count = 0;
        for (Link* link = Head(); link; link = link->next.load()) ++count;
        return count;
    }

private:
    struct Link {
        Node node;
        // Appended under the list flag and walked without it.
        std::atomic<Link*> next{nullptr};
    };

    Link* Head() {
        std::lock_guard<platform::SpinFlag> guard(listLock_);
        return head_;
    }

    platform::SpinFlag listLock_{kOstrelSpinRetryMs};
    Link* head_ = nullptr;
    Link* tail_ = nullptr;
};
