// A platform request through Ostrel against the same request made to Pembrook directly, and a
// whole device-list answer of the demo world. Answers come with no added latency, so the figures
// are the cost of the hand-off itself.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "Ostrel/Ostrel.h"
#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"

namespace {

std::atomic<int> g_answers{0};
std::atomic<int> g_listEnds{0};

void CALLBACK OnResult(int, void*) { g_answers.fetch_add(1, std::memory_order_release); }
void CALLBACK OnDevice(int, _DEVICE_NODE* node, void*) {
    if (!node) g_listEnds.fetch_add(1, std::memory_order_release);
}

void AwaitCount(std::atomic<int>& counter, int target) {
    while (counter.load(std::memory_order_acquire) < target) std::this_thread::yield();
}

struct Platform {
    Platform() {
        pembrook::LoadDemoWorld();
        pembrook::SetAnswerLatency(0, 0);
        OSTREL_Init();
    }
    ~Platform() { OSTREL_UnInit(); }
};

void BM_DirectPembrookRequest(benchmark::State& state) {
    Platform platform;
    char dev[] = "NVR260001";
    int issued = 0;
    for (auto _ : state) {
        IPNC_PTZCtl(OnResult, dev, 1, 2, 3, 4, nullptr, 0);
        AwaitCount(g_answers, ++issued);
    }
    g_answers = 0;
    pembrook::ClearCallLog();
}

void BM_RequestThroughOstrel(benchmark::State& state) {
    Platform platform;
    char dev[] = "NVR260001";
    int issued = 0;
    for (auto _ : state) {
        OSTREL_PTZCtl(OnResult, dev, 1, 2, 3, 4, nullptr);
        AwaitCount(g_answers, ++issued);
    }
    g_answers = 0;
    pembrook::ClearCallLog();
}

void BM_DemoDeviceListThroughOstrel(benchmark::State& state) {
    Platform platform;
    int lists = 0;
    for (auto _ : state) {
        OSTREL_GetDevList(OnDevice, 2, 0, nullptr);
        AwaitCount(g_listEnds, ++lists);
    }
    g_listEnds = 0;
    pembrook::ClearCallLog();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DirectPembrookRequest)->UseRealTime();
BENCHMARK(BM_RequestThroughOstrel)->UseRealTime();
BENCHMARK(BM_DemoDeviceListThroughOstrel)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
