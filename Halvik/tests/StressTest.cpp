// A thousand client programs at once: clean ones (whole frames or one byte per write) mixed
// with short and oversized payloads, bad magic and abrupt closes. Every message of a clean
// client is handled exactly once, and every connection goes back to its pool.
#include "ServerSideFixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <thread>

using namespace halvik;
using namespace halvik_test;

namespace {

enum class Kind { Whole, ByteByByte, OddSizes, BadMagic, AbruptClose };

Kind KindOf(int client) {
    switch (client % 8) {
    case 4: return Kind::ByteByByte;
    case 5: return Kind::OddSizes;
    case 6: return Kind::BadMagic;
    case 7: return Kind::AbruptClose;
    default: return Kind::Whole;
    }
}

bool Clean(Kind kind) { return kind == Kind::Whole || kind == Kind::ByteByByte; }

constexpr int kMessages = 5;

Bytes ShortMessageRecord(int client, int message) {
    Bytes record(580, 0);
    const std::string tag = "c" + std::to_string(client) + "-" + std::to_string(message);
    memcpy(record.data() + 16, tag.data(), tag.size());
    return record;
}

Bytes LoginFrame(int client) {
    return Frame(0x6002, Concat({UserRecord("user" + std::to_string(client % 50), "pw"), Bytes{0}}));
}

int ClientCount() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Each client holds two descriptors in this process: its own and the server's.
    return int(std::min<rlim_t>(1000, (limit.rlim_cur - 200) / 2));
}

} // namespace

TEST_F(HalvikServerSide, AThousandClientsWithFaultsAmongThemAreServedOnce) {
    const int clients = ClientCount();
    ASSERT_GE(clients, 100);
    std::vector<int> fds(size_t(clients), -1);
    for (int i = 0; i < clients; ++i) {
        fds[size_t(i)] = Connect();
        ASSERT_GE(fds[size_t(i)], 0) << i;
    }

    std::atomic<int> failures{0};
    const int threads = 8;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::vector<int> mine;
            for (int i = t; i < clients; i += threads)
                mine.push_back(i);
            // Every client writes its whole script before any waits for an answer.
            for (int i : mine) {
                const int fd = fds[size_t(i)];
                Bytes script = LoginFrame(i);
                switch (KindOf(i)) {
                case Kind::Whole:
                case Kind::ByteByByte:
                    for (int m = 0; m < kMessages; ++m)
                        script = Concat({script, Frame(0x6005, ShortMessageRecord(i, m))});
                    script = Concat({script, Frame(0x6001, UserRecord("user" + std::to_string(i % 50), "pw"))});
                    break;
                case Kind::OddSizes:
                    script = Concat({script, Frame(0x6005, Bytes(100, 1)), Frame(0x8098, Bytes(10, 2)),
                                     Frame(0x6005, Concat({ShortMessageRecord(i, 90), Bytes(500, 3)}))});
                    break;
                case Kind::BadMagic:
                    script = Concat({script, Bytes{0x55, 0xAB, 0, 0, 0, 0, 5, 0x60}, Frame(0x6005, ShortMessageRecord(i, 91))});
                    break;
                case Kind::AbruptClose: {
                    const Bytes cut = Frame(0x6005, ShortMessageRecord(i, 92));
                    script = Concat({script, Bytes(cut.begin(), cut.begin() + 300)});
                    break;
                }
                }
                bool ok = true;
                if (KindOf(i) == Kind::ByteByByte) {
                    for (size_t b = 0; ok && b < script.size(); ++b)
                        ok = FakePeer::WriteAll(fd, &script[b], 1);
                } else {
                    ok = FakePeer::WriteAll(fd, script);
                }
                if (!ok)
                    ++failures;
                if (KindOf(i) == Kind::AbruptClose) {
                    close(fd);
                    fds[size_t(i)] = -1;
                }
            }
            // Clean clients get every answer: the login, each message and the logout, all 0.
            for (int i : mine) {
                if (!Clean(KindOf(i)))
                    continue;
                Bytes replies = FakePeer::ReadExact(fds[size_t(i)], 12 * (kMessages + 2), 30000);
                if (replies.size() != size_t(12 * (kMessages + 2))) {
                    ++failures;
                    continue;
                }
                for (size_t r = 0; r < replies.size(); r += 12)
                    if (ReadI32(replies.data() + r + 8) != 0)
                        ++failures;
            }
            for (int i : mine)
                if (fds[size_t(i)] >= 0)
                    close(fds[size_t(i)]);
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(failures.load(), 0);

    // The listener takes connections in the order they came: once a last one is answered, every
    // connection of the clients has been taken by a thread (none can still come in after the wait).
    const int last = Connect();
    ASSERT_EQ(Login(last, "last"), 0);
    close(last);

    // Every connection ends and goes back to its pool; nobody stays logged in.
    ASSERT_TRUE(WaitUntil(
        [&] { return Library().GsmConnections().IdleCount() == Library().GsmConnections().CreatedCount(); }, 30000));
    EXPECT_EQ(Library().Registry().ConnectionCount(), 0u);

    std::map<std::string, int> seen;
    {
        std::lock_guard<std::mutex> lock(events_.lock);
        for (const Bytes& record : events_.shortMessages)
            ++seen[reinterpret_cast<const char*>(record.data() + 16)];
        int online = 0;
        for (auto& event : events_.online)
            online += event.first ? 1 : -1;
        EXPECT_EQ(online, 0) << "every login has its logout or close";
    }
    int cleanMessages = 0;
    for (int i = 0; i < clients; ++i) {
        if (!Clean(KindOf(i)))
            continue;
        for (int m = 0; m < kMessages; ++m) {
            const std::string tag = "c" + std::to_string(i) + "-" + std::to_string(m);
            EXPECT_EQ(seen[tag], 1) << tag;
            ++cleanMessages;
        }
    }
    EXPECT_GE(int(seen.size()), cleanMessages);
}
