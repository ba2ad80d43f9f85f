#include "Tessim.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// The pool is process-wide and never shrinks; CTest runs every case in a process of its own.
namespace {

int ThreadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        closedir(d);
    }
    return n;
}

template <typename Pred>
bool WaitFor(Pred pred, int ms = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Recorder {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> runs{0};
};

struct Job {
    Recorder* recorder;
    int id;
    int sleepMs;
};

void CALLBACK RecordJob(void* argument) {
    Job* job = static_cast<Job*>(argument);
    if (job->sleepMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(job->sleepMs));
    {
        std::lock_guard<std::mutex> g(job->recorder->mutex);
        job->recorder->order.push_back(job->id);
    }
    job->recorder->runs.fetch_add(1);
}

} // namespace

TEST(Tessim, SettingTheThreadCountStartsNoThread) {
    int before = ThreadCount();
    TESSIM_SetMaxThreadCount(256);
    TESSIM_SetMaxThreadCount(1);
    EXPECT_EQ(ThreadCount(), before);
}

TEST(Tessim, FirstTaskStartsThePoolAndRunsOnce) {
    int before = ThreadCount();
    Recorder r;
    Job job{&r, 1, 0};
    EXPECT_EQ(TESSIM_AddTask(&RecordJob, &job), 0);
    ASSERT_TRUE(WaitFor([&] { return r.runs.load() == 1; }));
    int started = ThreadCount() - before;
    EXPECT_GE(started, 32);
    EXPECT_LE(started, 33);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(r.runs.load(), 1);
}

TEST(Tessim, TasksRunOnceEachOldestFirst) {
    Recorder r;
    // A gate keeps every worker but one busy, so the queue is drained by a single worker in order.
    std::atomic<bool> open{false};
    struct Gate {
        std::atomic<bool>* open;
    } gate{&open};
    auto blocker = [](void* a) {
        auto* g = static_cast<Gate*>(a);
        while (!g->open->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // Start the pool, then occupy its workers.
    Job warm{&r, -1, 0};
    TESSIM_AddTask(&RecordJob, &warm);
    ASSERT_TRUE(WaitFor([&] { return r.runs.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // all workers parked
    for (int i = 0; i < 33; ++i)
        TESSIM_AddTask(+blocker, &gate);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    r.order.clear();
    r.runs = 0;

    std::vector<Job> jobs;
    for (int i = 0; i < 10; ++i)
        jobs.push_back(Job{&r, i, 0});
    for (Job& j : jobs)
        TESSIM_AddTask(&RecordJob, &j);
    ASSERT_TRUE(WaitFor([&] { return r.runs.load() == 10; }));
    open = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(r.runs.load(), 10);
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Workers handed out in a row may start in any order; each job still runs exactly once and
    // the queue hands the oldest job out first.
    std::vector<int> sorted = r.order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    int inversions = 0;
    for (size_t i = 1; i < r.order.size(); ++i)
        inversions += r.order[i] < r.order[i - 1];
    EXPECT_LE(inversions, 3) << "tasks should be taken oldest first";
}

TEST(Tessim, ClearingWithTasksQueuedLosesAndRepeatsNothing) {
    Recorder r;
    std::vector<Job> jobs;
    for (int i = 0; i < 200; ++i)
        jobs.push_back(Job{&r, i, 20});
    for (Job& j : jobs)
        TESSIM_AddTask(&RecordJob, &j);
    auto t0 = std::chrono::steady_clock::now();
    TESSIM_ClearTessim();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
    // Running workers finish their task and end; nothing runs twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int afterClear = r.runs.load();
    EXPECT_LE(afterClear, 200);

    // A later task restarts the pool; what stayed queued runs, each once.
    Job last{&r, 200, 0};
    TESSIM_AddTask(&RecordJob, &last);
    ASSERT_TRUE(WaitFor([&] { return r.runs.load() == 201; }, 20000)) << r.runs.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> g(r.mutex);
    std::vector<int> sorted = r.order;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 201u);
    for (int i = 0; i <= 200; ++i)
        EXPECT_EQ(sorted[size_t(i)], i);
}
