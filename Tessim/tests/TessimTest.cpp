#include "Tessim.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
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

// True when every other thread of the process waits in the kernel on a futex: each worker is parked
// (a worker pausing between tasks sleeps, one at a task runs or sleeps in it) and no task can run
// until one is added.
bool OtherThreadsParked() {
    const long self = syscall(SYS_gettid);
    DIR* d = opendir("/proc/self/task");
    if (!d)
        return false;
    bool parked = true;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' || std::atol(e->d_name) == self)
            continue;
        std::ifstream call(std::string("/proc/self/task/") + e->d_name + "/syscall");
        std::string number;
        // A thread that ended meanwhile has no file left and waits for nothing.
        if (call >> number && (number == "running" || std::atol(number.c_str()) != SYS_futex)) {
            parked = false;
            break;
        }
    }
    closedir(d);
    return parked;
}

template <typename Pred>
bool WaitFor(Pred pred, int ms = 30000) {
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
    ASSERT_TRUE(WaitFor(OtherThreadsParked));
    EXPECT_EQ(r.runs.load(), 1);
}

TEST(Tessim, TasksRunOnceEachOldestFirst) {
    Recorder r;
    // Jobs note their turn as the first thing they do, without a lock: the order noted is the order
    // the workers took them in, bar a worker that loses the processor in between.
    std::atomic<int> turns{0};
    std::vector<int> taken(10, -1);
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
    ASSERT_TRUE(WaitFor(OtherThreadsParked)) << "all workers parked";
    for (int i = 0; i < 33; ++i)
        TESSIM_AddTask(+blocker, &gate);
    r.order.clear();
    r.runs = 0;

    struct Turn {
        Recorder* recorder;
        int id;
        std::atomic<int>* turns;
        std::vector<int>* taken;
    };
    auto noteTurn = [](void* a) {
        auto* t = static_cast<Turn*>(a);
        (*t->taken)[static_cast<size_t>(t->turns->fetch_add(1))] = t->id;
        Job job{t->recorder, t->id, 0};
        RecordJob(&job);
    };
    std::vector<Turn> jobs;
    for (int i = 0; i < 10; ++i)
        jobs.push_back(Turn{&r, i, &turns, &taken});
    for (Turn& j : jobs)
        TESSIM_AddTask(+noteTurn, &j);
    ASSERT_TRUE(WaitFor([&] { return r.runs.load() == 10; }));
    open = true;
    ASSERT_TRUE(WaitFor(OtherThreadsParked)) << "the blockers ended and their workers parked";
    EXPECT_EQ(r.runs.load(), 10);
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Workers handed out in a row may start in any order; each job still runs exactly once and
    // the queue hands the oldest job out first.
    std::vector<int> sorted = r.order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    int inversions = 0;
    for (size_t i = 1; i < taken.size(); ++i)
        inversions += taken[i] < taken[i - 1];
    EXPECT_LE(inversions, 3) << "tasks should be taken oldest first";
}

TEST(Tessim, ClearingWithTasksQueuedLosesAndRepeatsNothing) {
    Recorder r;
    // A task that runs until the gate opens: the clear must not wait for it.
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
    struct Gate {
        std::atomic<bool>* open;
        std::atomic<bool>* entered;
    } gate{&open, &entered};
    TESSIM_AddTask(+[](void* a) {
        auto* g = static_cast<Gate*>(a);
        g->entered->store(true);
        while (!g->open->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, &gate);
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    std::vector<Job> jobs;
    for (int i = 0; i < 200; ++i)
        jobs.push_back(Job{&r, i, 20});
    for (Job& j : jobs)
        TESSIM_AddTask(&RecordJob, &j);
    auto clearing = std::async(std::launch::async, [] { TESSIM_ClearTessim(); });
    const bool returned = clearing.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    open = true;
    ASSERT_TRUE(returned) << "the clear waited for a running task";
    // Running workers finish their task and end; nothing runs twice.
    ASSERT_TRUE(WaitFor(OtherThreadsParked));
    int afterClear = r.runs.load();
    EXPECT_LE(afterClear, 200);

    // A later task restarts the pool; what stayed queued runs, each once.
    Job last{&r, 200, 0};
    TESSIM_AddTask(&RecordJob, &last);
    ASSERT_TRUE(WaitFor([&] { return r.runs.load() == 201; }, 60000)) << r.runs.load();
    ASSERT_TRUE(WaitFor(OtherThreadsParked));
    std::lock_guard<std::mutex> g(r.mutex);
    std::vector<int> sorted = r.order;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 201u);
    for (int i = 0; i <= 200; ++i)
        EXPECT_EQ(sorted[size_t(i)], i);
}
