// The document pool from many threads at once, built with ThreadSanitizer: every thread takes a
// document, parses its own text into it and reads its own value back, and gives it back. A
// document handed to two threads at once, or a list changed without its flag, fails the run.
#include "typedxml/TypedXml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

TEST(XmlPoolThreads, EachDocumentHasOneUserAtATime) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    std::mutex ownersLock;
    std::map<XmlDocumentHandle, int> owners;
    std::atomic<int> mismatches{0}, doubleOwners{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                XmlDocumentHandle doc = round % 2 ? GetEmptyXmlDocument() : AcquireXmlDocument();
                {
                    std::lock_guard<std::mutex> lock(ownersLock);
                    if (!owners.emplace(doc, t).second) ++doubleOwners;
                }
                const std::string value = std::to_string(t * 100000 + round);
                const std::string text = "<Root><Host><GetSys><V>S32,0,0|" + value + "</V></GetSys></Host></Root>";
                if (ParseXmlText(doc, text.c_str()) != 1) ++mismatches;
                char type[kTypedTypeBuffer] = {}, v[kTypedValueBuffer] = {};
                if (GetTypedXmlValue(doc, "Root/Host/GetSys/V", type, nullptr, nullptr, nullptr, v) != 1 || value != v)
                    ++mismatches;
                {
                    std::lock_guard<std::mutex> lock(ownersLock);
                    owners.erase(doc);
                }
                ReleaseXmlDocument(doc);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(doubleOwners.load(), 0);
    const XmlPoolCounts counts = XmlPoolCountsForTesting();
    EXPECT_EQ(counts.inUse, 0);
    EXPECT_EQ(counts.free, counts.made);
    EXPECT_LE(counts.made, kThreads);  // documents are reused, not made per reply
}
