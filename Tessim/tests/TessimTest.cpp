#include "Tessim.h"

#include "testing/LiveThreads.h"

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
#include <memory>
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

// The pool's own workers: the threads that carry the name the pool gives them and can still run
// their code. Other threads of the process (a sanitizer's, a test's) are none of the pool's.
std::vector<std::string> Workers() { return testing_support::LiveThreadsNamed("tessim-worker"); }

// True when every worker of the pool waits in the kernel on a futex: each is parked (a worker
// pausing between tasks sleeps, one at a task runs or sleeps in it) and no task can run until one
// is added.
bool WorkersParked() {
    for (const std::string& task : Workers()) {
        std::ifstream call(task + "/syscall");
        std::string number;
        // A worker that ended meanwhile has no file left and waits for nothing.
        if (call >> number && (number == "running" || std::atol(number.c_str()) != SYS_futex))
            return false;
    }
    return true;
}

// What workers touch outlives the test: a check that fails returns at once, while a worker may
// still be at a task. Kept, reachable, until the process ends, as the pool keeps its own records.
template <typename T>
T& Lasting() {
    static auto* kept = new std::vector<std::shared_ptr<void>>;
    auto object = std::make_shared<T>();
    kept->push_back(object);
    return *object;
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
    ASSERT_TRUE(Workers().empty());
    struct State {
        Recorder recorder;
        Job job{};
    };
    State& s = Lasting<State>();
    s.job = Job{&s.recorder, 1, 0};
    EXPECT_EQ(TESSIM_AddTask(&RecordJob, &s.job), 0);
    ASSERT_TRUE(WaitFor([&] { return s.recorder.runs.load() == 1; }));
    const size_t started = Workers().size();
    EXPECT_GE(started, 32u);
    EXPECT_LE(started, 33u);
    ASSERT_TRUE(WaitFor(WorkersParked));
    EXPECT_EQ(s.recorder.runs.load(), 1);
}

TEST(Tessim, TasksRunOnceEachOldestFirst) {
    struct Gate {
        std::atomic<bool>* open;
    };
    struct Turn {
        Recorder* recorder;
        int id;
        std::atomic<int>* turns;
        std::vector<int>* taken;
    };
    struct State {
        Recorder recorder;
        // Jobs note their turn as the first thing they do, without a lock: the order noted is the
        // order the workers took them in, bar a worker that loses the processor in between.
        std::atomic<int> turns{0};
        std::vector<int> taken = std::vector<int>(10, -1);
        // A gate keeps every worker but one busy, so the queue is drained by a single worker in
        // order.
        std::atomic<bool> open{false};
        Gate gate{&open};
        Job warm{};
        std::vector<Turn> jobs;
    };
    State& s = Lasting<State>();
    Recorder& r = s.recorder;
    auto blocker = [](void* a) {
        auto* g = static_cast<Gate*>(a);
        while (!g->open->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // Start the pool, then occupy its workers.
    s.warm = Job{&r, -1, 0};
    TESSIM_AddTask(&RecordJob, &s.warm);
    ASSERT_TRUE(WaitFor([&] { return r.runs.load() == 1; }));
    ASSERT_TRUE(WaitFor(WorkersParked)) << "all workers parked";
    for (int i = 0; i < 33; ++i)
        TESSIM_AddTask(+blocker, &s.gate);
    r.order.clear();
    r.runs = 0;

    auto noteTurn = [](void* a) {
        auto* t = static_cast<Turn*>(a);
        (*t->taken)[static_cast<size_t>(t->turns->fetch_add(1))] = t->id;
        Job job{t->recorder, t->id, 0};
        RecordJob(&job);
    };
    for (int i = 0; i < 10; ++i)
        s.jobs.push_back(Turn{&r, i, &s.turns, &s.taken});
    for (Turn& j : s.jobs)
        TESSIM_AddTask(+noteTurn, &j);
    ASSERT_TRUE(WaitFor([&] { return r.runs.load() == 10; }));
    s.open = true;
    ASSERT_TRUE(WaitFor(WorkersParked)) << "the blockers ended and their workers parked";
    EXPECT_EQ(r.runs.load(), 10);
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Workers handed out in a row may start in any order; each job still runs exactly once and
    // the queue hands the oldest job out first.
    std::vector<int> sorted = r.order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    int inversions = 0;
    for (size_t i = 1; i < s.taken.size(); ++i)
        inversions += s.taken[i] < s.taken[i - 1];
    EXPECT_LE(inversions, 3) << "tasks should be taken oldest first";
}

TEST(Tessim, ClearingWithTasksQueuedLosesAndRepeatsNothing) {
    struct Gate {
        std::atomic<bool>* open;
        std::atomic<bool>* entered;
    };
    struct State {
        Recorder recorder;
        // A task that runs until the gate opens: the clear must not wait for it.
        std::atomic<bool> open{false};
        std::atomic<bool> entered{false};
        Gate gate{&open, &entered};
        std::vector<Job> jobs;
        Job last{};
    };
    State& s = Lasting<State>();
    Recorder& r = s.recorder;
    TESSIM_AddTask(+[](void* a) {
        auto* g = static_cast<Gate*>(a);
        g->entered->store(true);
        while (!g->open->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, &s.gate);
    ASSERT_TRUE(WaitFor([&] { return s.entered.load(); }));
    for (int i = 0; i < 200; ++i)
        s.jobs.push_back(Job{&r, i, 20});
    for (Job& j : s.jobs)
        TESSIM_AddTask(&RecordJob, &j);
    auto clearing = std::async(std::launch::async, [] { TESSIM_ClearTessim(); });
    const bool returned = clearing.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    s.open = true;
    ASSERT_TRUE(returned) << "the clear waited for a running task";
    // Running workers finish their task and end; nothing runs twice.
    ASSERT_TRUE(WaitFor(WorkersParked));
    int afterClear = r.runs.load();
    EXPECT_LE(afterClear, 200);

    // A later task restarts the pool; what stayed queued runs, each once.
    s.last = Job{&r, 200, 0};
    TESSIM_AddTask(&RecordJob, &s.last);
    ASSERT_TRUE(WaitFor([&] { return r.runs.load() == 201; }, 60000)) << r.runs.load();
    ASSERT_TRUE(WaitFor(WorkersParked));
    std::lock_guard<std::mutex> g(r.mutex);
    std::vector<int> sorted = r.order;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 201u);
    for (int i = 0; i <= 200; ++i)
        EXPECT_EQ(sorted[size_t(i)], i);
}
