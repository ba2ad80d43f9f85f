// Register, look up and take pending requests from 8 threads at once, as platform callbacks and
// the GUI thread do, against a plain mutex-guarded map doing the same work.
#include "CNormalSendBuffer.h"
#include "RequestTable.h"

#include <benchmark/benchmark.h>

#include <map>
#include <mutex>

namespace {

// Times one register, one lookup and one take per iteration, on a RequestTable and on a
// mutex-guarded std::map. Both tables are shared by all threads of a run, so the eight-thread
// figures include contention. The last benchmark repeats the loop on a table filled beforehand.
RequestTable g_table;

struct PlainTable {
    std::mutex lock;
    std::map<uint64_t, void*> entries;
    uint32_t lastId = 0;
};
PlainTable g_plain;

void RegistryRegisterFindTake(benchmark::State& state) {
    CNormalSendBuffer request("BENCH0001", nullptr, 0, 0, 0);
    // The variant carries only the pointer, so request must outlive the loop. Building it here
    // keeps that cost out of the timing.
    const QVariant held = QVariant::fromValue(&request);
    for (auto _ : state) {
        const uint32_t id = g_table.Register(held);
        benchmark::DoNotOptimize(g_table.Find(id, false));
        benchmark::DoNotOptimize(g_table.Find(id, true));
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
// Rates use wall-clock time, because time spent blocked on a lock hardly shows as CPU time.
BENCHMARK(RegistryRegisterFindTake)->Threads(1)->Threads(8)->UseRealTime();

void PlainMapRegisterFindTake(benchmark::State& state) {
    int object = 0;
    for (auto _ : state) {
        uint32_t id;
        {
            std::lock_guard<std::mutex> guard(g_plain.lock);
            // Ids run from 1 to 0xFFFFFFFE: after 0xFFFFFFFE the counter returns to 0 and the next
            // id is 1, so neither 0 nor 0xFFFFFFFF is handed out.
            if (g_plain.lastId >= 0xFFFFFFFEu) g_plain.lastId = 0;
            id = ++g_plain.lastId;
            g_plain.entries[id] = &object;
        }
        {
            // Each step locks separately, so other threads can come in between, as they can
            // between three separate calls.
            std::lock_guard<std::mutex> guard(g_plain.lock);
            benchmark::DoNotOptimize(g_plain.entries.find(id)->second);
        }
        {
            std::lock_guard<std::mutex> guard(g_plain.lock);
            auto it = g_plain.entries.find(id);
            benchmark::DoNotOptimize(it->second);
            g_plain.entries.erase(it);
        }
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(PlainMapRegisterFindTake)->Threads(1)->Threads(8)->UseRealTime();

// A busy table: 10000 requests pending while the threads work.
void RegistryWithPendingRequests(benchmark::State& state) {
    static RequestTable table;
    static CNormalSendBuffer pending("PENDING", nullptr, 0, 0, 0);
    // Thread 0 fills the table before the loop, whose start waits for all threads. The count check
    // prevents a second fill when the benchmark function is called again.
    if (state.thread_index() == 0 && table.Count() == 0)
        for (int i = 0; i < 10000; ++i) table.Register(QVariant::fromValue(&pending));
    CNormalSendBuffer request("BENCH0001", nullptr, 0, 0, 0);
    const QVariant held = QVariant::fromValue(&request);
    for (auto _ : state) {
        const uint32_t id = table.Register(held);
        benchmark::DoNotOptimize(table.Find(id, false));
        benchmark::DoNotOptimize(table.Find(id, true));
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(RegistryWithPendingRequests)->Threads(8)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
