/*
 * Decides what becomes of a call into the simulated platform and when its answer comes. Enter logs
 * the call and turns the one-shot settings into a CallGate, which Answer then uses to post the
 * work on the answer queue, put it aside through Hold or drop it. Pushes take the second queue
 * through PostPush. Init must have succeeded before calls are issued, and UInit ends that again
 * while keeping the world, the log and the shaping for the next Init. The world, session, log and
 * shaping share mutex_; the held answers have heldMutex_.
 */
#include "Simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "DemoPushSchedule.h"
#include "DemoWorld.h"
#include "PictureServer.h"
#include "WorldLoader.h"
#include "platform/IniFile.h"
#include "platform/ModulePath.h"

namespace pembrook {

Simulator& Simulator::Instance() {
    // Never destroyed: callbacks may still be unwinding on its threads at process exit.
    static Simulator* instance = new Simulator();
    return *instance;
}

// The caller holds mutex_. The environment variable wins whenever it is set, even to nothing: an
// empty value leads to the built-in world without a look at the ini file. On failure world_ and
// worldChosen_ stay as they were, so the next Init tries again.
bool Simulator::ChooseWorld(std::string* error) {
    std::string path;
    if (const char* fromEnvironment = std::getenv(kWorldEnvironmentVariable)) {
        path = fromEnvironment;
    } else {
        const std::string folder = platform::ModuleFolder(reinterpret_cast<const void*>(&Simulator::Instance));
        platform::IniFile settings;
        if (settings.Load(folder + "/Pembrook.ini")) path = settings.GetString("World", "file");
    }
    World world;
    if (path.empty()) {
        world = DemoWorld::Build();
        world.scheduledPushes = true;
    } else if (!WorldLoader::FromFile(path, &world, error)) {
        return false;
    }
    world_ = std::move(world);
    worldChosen_ = true;
    return true;
}

// Returns 1 also when already running. A failure asked for by FailNextInit is spent before that
// check, so it turns even a repeated Init into 0 while the platform runs on.
int Simulator::Init() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failNextInit_) {
        failNextInit_ = false;
        return 0;
    }
    if (running_) return 1;
    std::string error;
    if (!worldChosen_ && !ChooseWorld(&error)) {
        std::fprintf(stderr, "Pembrook: world refused: %s\n", error.c_str());
        return 0;
    }
    // mutex_ is still held here, so Enter and PostPush cannot see running_ as true before both
    // queues have started.
    answers_.Start();
    pushes_.Start();
    running_ = true;
    PictureServer::Instance().Start(PictureServer::ConfiguredPort());
    DemoPushSchedule::Instance().Start();
    return 1;
}

int Simulator::UInit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) return 0;
        // Cleared before the queues stop, so that Enter issues no further call and PostPush
        // refuses new work while they wind down.
        running_ = false;
        session_ = Session();
    }
    // Outside the lock: work that is running may still take it before it returns.
    DemoPushSchedule::Instance().Stop();
    answers_.Stop();
    pushes_.Stop();
    {
        std::lock_guard<std::mutex> lock(heldMutex_);
        held_.clear();
    }
    PictureServer::Instance().Stop();
    return 1;
}

bool Simulator::IsRunning() {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

// The caller holds mutex_, since each draw changes random_. Both ends are included: the defaults
// give 1 to 5 ms. The distribution requires its upper bound not to lie below the lower one, hence
// the max.
std::chrono::milliseconds Simulator::DrawLatency() {
    std::uniform_int_distribution<int> spread(latencyMinMs_, std::max(latencyMinMs_, latencyMaxMs_));
    return std::chrono::milliseconds(spread(random_));
}

// The call is logged before anything is decided, so calls made while stopped and refused calls
// show up too. A full log of 20000 entries loses its oldest 10000 first and holds 10001 after this
// call.
CallGate Simulator::Enter(const char* name, std::vector<std::string> args) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A long-running program must not grow without bound; tests read far fewer.
    if (log_.size() >= kCallLogLimit) log_.erase(log_.begin(), log_.begin() + kCallLogLimit / 2);
    log_.push_back({name, std::move(args)});
    CallGate gate;
    if (!running_) return gate;
    // A refusal leaves early, so a pending delay, forced result, loss or hold is not used up and
    // applies to the next call that is issued.
    if (refuseNext_) {
        gate.refusal = *refuseNext_;
        refuseNext_.reset();
        return gate;
    }
    gate.issue = true;
    // The one-time delay comes on top of the drawn latency: with 1 to 5 ms and DelayNext(200) this
    // answer takes 201 to 205 ms.
    gate.latency = DrawLatency() + std::chrono::milliseconds(delayNextMs_);
    delayNextMs_ = 0;
    gate.forcedResult = failNext_;
    failNext_.reset();
    gate.lost = loseNext_;
    loseNext_ = false;
    gate.held = holdNext_;
    holdNext_ = false;
    // One match is removed per call, so asking twice for the same name holds its next two issued
    // calls. A HoldNext pending at the same time is spent on this call as well.
    const auto named = std::find(holdNamed_.begin(), holdNamed_.end(), name);
    if (named != holdNamed_.end()) {
        gate.held = true;
        holdNamed_.erase(named);
    }
    return gate;
}

Session Simulator::CurrentSession() {
    std::lock_guard<std::mutex> lock(mutex_);
    return session_;
}

void Simulator::SetSession(const Session& session) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Ignored while stopped, so work that finishes during UInit cannot bring back the session just
    // cleared.
    if (running_) session_ = session;
}

bool Simulator::LoadWorld(World world) {
    std::lock_guard<std::mutex> lock(mutex_);
    world_ = std::move(world);
    worldChosen_ = true;
    return true;
}

// The next Init that finds the platform stopped chooses a world anew. While it is running, calls
// see a default World, because Init returns before it would choose.
void Simulator::ForgetWorld() {
    std::lock_guard<std::mutex> lock(mutex_);
    worldChosen_ = false;
    world_ = World();
}

bool Simulator::PostPush(std::function<void()> work) {
    std::chrono::milliseconds latency;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) return false;
        latency = DrawLatency();
    }
    // Posted after mutex_ is released. If UInit comes in between, the queue's own result tells the
    // caller.
    return pushes_.Post(latency, std::move(work));
}

// Repairs its input instead of refusing it: (-5, 3) becomes 0 to 3, and (10, 3) becomes 10 to 10.
void Simulator::SetLatency(int minMs, int maxMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    latencyMinMs_ = std::max(0, minMs);
    latencyMaxMs_ = std::max(latencyMinMs_, maxMs);
}

void Simulator::DelayNext(int ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    delayNextMs_ = std::max(0, ms);
}

void Simulator::FailNext(int result) {
    std::lock_guard<std::mutex> lock(mutex_);
    failNext_ = result;
}

void Simulator::LoseNext() {
    std::lock_guard<std::mutex> lock(mutex_);
    loseNext_ = true;
}

void Simulator::HoldNext() {
    std::lock_guard<std::mutex> lock(mutex_);
    holdNext_ = true;
}

void Simulator::HoldNextOf(std::string callName) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdNamed_.push_back(std::move(callName));
}

bool Simulator::Hold(std::chrono::milliseconds latency, std::function<void()> work) {
    std::lock_guard<std::mutex> lock(heldMutex_);
    held_.emplace_back(latency, std::move(work));
    return true;
}

// The latency starts to count at the release, not when the answer was held. With five held, a
// count of 2 queues the two oldest and keeps three; a count of 5 or more takes them all.
int Simulator::ReleaseHeld(int count) {
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> released;
    {
        std::lock_guard<std::mutex> lock(heldMutex_);
        if (count < 0 || size_t(count) >= held_.size()) {
            released.swap(held_);
        } else {
            released.assign(std::make_move_iterator(held_.begin()), std::make_move_iterator(held_.begin() + count));
            held_.erase(held_.begin(), held_.begin() + count);
        }
    }
    // heldMutex_ is free again by now, so Hold and Held are not blocked while the answers are
    // queued.
    for (auto& [latency, work] : released) answers_.Post(latency, std::move(work));
    return static_cast<int>(released.size());
}

int Simulator::Held() {
    std::lock_guard<std::mutex> lock(heldMutex_);
    return static_cast<int>(held_.size());
}

void Simulator::RefuseNext(int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    refuseNext_ = value;
}

void Simulator::FailNextInit() {
    std::lock_guard<std::mutex> lock(mutex_);
    failNextInit_ = true;
}

// Goes back to the same values the members start with, so a changed default has to be changed in
// both places. The world, the log and the state of random_ are kept.
void Simulator::ResetShaping() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        latencyMinMs_ = 1;
        latencyMaxMs_ = 5;
        delayNextMs_ = 0;
        failNext_.reset();
        loseNext_ = false;
        holdNext_ = false;
        holdNamed_.clear();
        refuseNext_.reset();
        failNextInit_ = false;
    }
    // An answer a finished test left held would otherwise never come.
    ReleaseHeld();
}

std::vector<CallRecord> Simulator::Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

void Simulator::ClearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

// Held answers are not counted, as they are in neither queue until ReleaseHeld.
int Simulator::Pending() { return answers_.Pending() + pushes_.Pending(); }

} // namespace pembrook
