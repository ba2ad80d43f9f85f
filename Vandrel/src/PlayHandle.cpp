#include "PlayHandle.h"

#include "CVideoCore.h"
#include "PacketParser.h"
#include "DebugLog.h"
#include "StreamPacket.h"
#include "platform/Tick.h"

#include <pthread.h>
#include <chrono>
#include <cstring>
#include <mutex>
#include <algorithm>
#include <vector>

namespace vandrel {
namespace {

std::atomic<int> g_inputCount{0};
std::atomic<void (*)(void*)> g_inputHook{nullptr};

constexpr int kFallbackWidth = 1920;
constexpr int kFallbackHeight = 1088;

} // namespace

namespace {

// The handles alive in the process, for their figures; a handle is listed while it exists.
std::mutex g_liveHandlesMutex;
std::vector<PlayHandle*> g_liveHandles;

} // namespace

PlayHandle::PlayHandle(int queueCapacity, std::string audioDevice)
    : queue_(queueCapacity), player_(std::move(audioDevice)) {
    std::lock_guard<std::mutex> guard(g_liveHandlesMutex);
    g_liveHandles.push_back(this);
}

bool PlayHandle::FindWindowFigures(HWND window, WindowFigures* figures) {
    std::lock_guard<std::mutex> guard(g_liveHandlesMutex);
    for (PlayHandle* handle : g_liveHandles) {
        if (!handle->core_.WindowFigures(window, figures))
            continue;
        figures->videoPacketsArrived = handle->videoPacketsArrived_.load(std::memory_order_relaxed);
        figures->videoPacketsQueued = handle->videoPacketsQueued_.load(std::memory_order_relaxed);
        figures->packetsWaiting = handle->queue_.count();
        figures->picturesDecoded = handle->core_.picturesDecoded();
        figures->pictureWidth = handle->core_.pictureWidth();
        figures->pictureHeight = handle->core_.pictureHeight();
        return true;
    }
    return false;
}

PlayHandle::~PlayHandle() {
    {
        std::lock_guard<std::mutex> guard(g_liveHandlesMutex);
        g_liveHandles.erase(std::find(g_liveHandles.begin(), g_liveHandles.end(), this));
    }
    StopPlayFile();
    if (filePlayThread_.joinable())
        filePlayThread_.join();
    lock_.Lock();
    running_ = 0;
    std::thread play = std::move(playThread_);
    lock_.Unlock();
    if (play.joinable())
        play.join();
    core_.StopRenderThread();
    core_.DetachWindows();
    player_.Close();
}

int PlayHandle::PacingWaitAfterDecode(int* intervalMs, int queued, int elapsedMs) {
    const int wait = *intervalMs - queued - elapsedMs - kPacingRestMs;
    if (wait > 0)
        return wait;
    if (*intervalMs > kMinPacingMs)
        --*intervalMs;
    return 0;
}

int PlayHandle::PacingRestAfterDecode(int* intervalMs, int queued, int elapsedMs, bool lockWanted) {
    const int left = *intervalMs - queued - elapsedMs;
    const int wait = PacingWaitAfterDecode(intervalMs, queued, elapsedMs);
    if (wait > 0)
        return kPacingRestMs + wait;
    if (lockWanted)
        return kPacingRestMs; // a waiter retries every kPacingRestMs
    return std::max(left, 0);
}

void PlayHandle::PacingEmptyCycle(int* intervalMs, int* emptyCycles, int maxMs) {
    if (++*emptyCycles < kEmptyCyclesPerStep)
        return;
    if (*intervalMs < maxMs)
        ++*intervalMs;
    *emptyCycles = 0;
}

int PlayHandle::OpenStream() {
    std::lock_guard<std::mutex> stream(streamMutex_);
    // Packets given while no stream was open have no play thread to take them; they would hold the
    // queue full, so a new stream starts empty.
    queue_.Clear();
    {
        std::lock_guard<std::mutex> rest(restMutex_);
        closing_ = false;
    }
    lock_.Lock();
    running_ = 1;
    firstPacketSecond_ = 0;
    waitingKeyFrame_ = 1;
    lock_.Unlock();
    firstReplayPending_ = 1;
    replayCounter_ = 0;
    waveOutOpen_ = 0;
    firstInputPrinted_ = 0;
    return 0;
}

int PlayHandle::CloseStream() {
    std::lock_guard<std::mutex> stream(streamMutex_);
    return CloseStreamLocked();
}

int PlayHandle::CloseStreamLocked() {
    core_.LeaveStepping();
    lock_.Lock();
    running_ = 0;
    std::thread play = std::move(playThread_);
    lock_.Unlock();
    {
        std::lock_guard<std::mutex> rest(restMutex_);
        closing_ = true;
    }
    restWake_.notify_all();
    if (play.joinable()) {
        VANDREL_DEBUG("等待play线程关闭。\n\t");
        // The join returns once the thread has run to its very end, so no grace period follows:
        // a pause here would hold every caller's close (the live view's hand-over to P2P among
        // them, on the GUI thread) for nothing.
        play.join();
        VANDREL_DEBUG("play线程已关闭。\n\t");
    }
    core_.StopRenderThread();
    core_.DetachWindows();
    decoderReady_ = 0;
    if (audioPathOpen_)
        CloseAudioPath();
    firstReplayPending_ = 1;
    replayCounter_ = 0;
    waveOutOpen_ = 0;
    lock_.Lock();
    playThreadStarted_ = 0;
    lock_.Unlock();
    return 0;
}

void PlayHandle::CloseAudioPath() {
    player_.Close();
    waveOutOpen_ = 0;
    player_.blocks().Clear();
    audioPathOpen_ = 0;
}

void PlayHandle::SetInputHookForTesting(void (*hook)(void* handle)) { g_inputHook.store(hook); }

int PlayHandle::InputStreamData(const uint8_t* packet, unsigned int length) {
    ReplayCall due;
    const int result = InputStreamData(packet, length, &due);
    // The caller's callback runs with no lock of ours held: it may close or reopen the stream.
    if (due.callback)
        due.callback(0, due.seconds, due.user);
    return result;
}

int PlayHandle::InputStreamData(const uint8_t* packet, unsigned int length, ReplayCall* due) {
    std::lock_guard<std::mutex> stream(streamMutex_);
    if (void (*hook)(void*) = g_inputHook.load(std::memory_order_relaxed))
        hook(this);
    return InputStreamDataLocked(packet, length, &due->callback, &due->seconds, &due->user);
}

int PlayHandle::InputStreamDataLocked(const uint8_t* packet, unsigned int length, ReplayTimeCallback* replayCall,
                                      unsigned int* replaySeconds, void** replayUser) {
    if (!audioOn_ && audioPathOpen_)
        CloseAudioPath();
    const ParsedPacket parsed = ParsePacket(packet, length);
    const uint32_t tag = parsed.tag;

    if (parsed.kind == ParsedPacket::kAudio) {
        if (!audioOn_)
            return 0;
        audioPathOpen_ = 1;
        if (!waveOutOpen_) {
            if (player_.Open() != 1 && player_.state() != WaveOutPlayer::kOpen)
                return 0;
            waveOutOpen_ = 1;
        }
        if (!parsed.audioUsable())
            return 0;
        std::memcpy(accumulator_ + accumulatedBlocks_ * kAudioSamplesPerPacket, parsed.samples,
                    kAudioSamplesPerPacket);
        if (++accumulatedBlocks_ == 6) {
            auto block = std::make_unique<AudioBlock>();
            block->fill(0);
            std::memcpy(block->data(), accumulator_, kAudioBlockBytesUsed);
            player_.blocks().Push(block); // a refused block is freed here
            accumulatedBlocks_ = 0;
            std::memset(accumulator_, 0, sizeof accumulator_);
        }
        return 0;
    }

    // Video: the header must be there and the payload must lie inside the packet.
    if (parsed.kind != ParsedPacket::kVideo)
        return 0;
    const uint32_t payloadLength = parsed.payloadLength;
    const uint8_t* payload = parsed.payload;
    videoPacketsArrived_.fetch_add(1, std::memory_order_relaxed);

    if (!decoderReady_) {
        const int made = InputVideoBeforeDecoder(tag, payload, payloadLength);
        if (made <= 0)
            return 0;
    }

    if (IsKeyFrameTag(tag))
        waitingKeyFrame_ = 0;
    if (waitingKeyFrame_)
        return -1;

    ReportReplayPosition(parsed.secondOfDay, replayCall, replaySeconds, replayUser);

    lock_.Lock();
    const bool open = running_ != 0;
    lock_.Unlock();
    if (open && !firstInputPrinted_) {
        firstInputPrinted_ = 1;
        VANDREL_DEBUG("g_inputCount = %d.\n\t", g_inputCount++);
    }

    FrameItem item;
    item.length = static_cast<int>(payloadLength);
    item.payload = payload;
    item.timestamp = parsed.timestamp;
    item.tag = tag;
    item.inputNs = DrawDelays::Now();
    if (queue_.Push(&item) > 0) {
        videoPacketsQueued_.fetch_add(1, std::memory_order_relaxed);
    } else {
        lock_.Lock();
        if (pacingMs_ > kMinPacingMs)
            --pacingMs_;
        lock_.Unlock();
        VANDREL_DEBUG("缓冲满。\r\n");
        waitingKeyFrame_ = 1;
    }

    if (!waitingKeyFrame_) {
        std::lock_guard<platform::SpinFlag> guard(lock_);
        // A closed stream gets no play thread: it would end at once and be started again by the
        // next packet.
        if (running_ && !playThreadStarted_ && !playCyclesByCaller_) {
            playThreadStarted_ = 1;
            if (playThread_.joinable())
                playThread_.join(); // the previous one has already given up the flag
            playThread_ = std::thread(&PlayHandle::PlayThread, this);
        }
    }
    return 0;
}

// 1 when the decoder now exists; 0 when the packet is dropped.
int PlayHandle::InputVideoBeforeDecoder(uint32_t tag, const uint8_t* payload, uint32_t payloadLength) {
    if (tag == kTagH265Key) {
        if (!core_.CreateDecoder(tag, 0, 0))
            return 0;
        decoderReady_ = 1;
        return 1;
    }
    // The sequence parameter set must follow a four-byte start code at the payload's start.
    if (tag != kTagH264Key || !StartsWithSequenceParameterSet(payload, payloadLength))
        return 0;
    int width = kFallbackWidth;
    int height = kFallbackHeight;
    CVideoCore probe;
    if (probe.Open(CVideoCore::kH264) == 0 && probe.Probe(payload, static_cast<int>(payloadLength)) > 0) {
        width = probe.width();
        height = probe.height();
    }
    probe.Close();
    if (!core_.CreateDecoder(tag, width, height))
        return 0;
    decoderReady_ = 1;
    return 1;
}

void PlayHandle::ReportReplayPosition(int second, ReplayTimeCallback* call, unsigned int* seconds,
                                      void** callUser) {
    if (firstPacketSecond_ == 0)
        firstPacketSecond_ = second;
    lock_.Lock();
    ReplayTimeCallback callback = replayCallback_;
    void* user = replayUser_;
    lock_.Unlock();
    if (!callback)
        return;
    if (replayCounter_ == 0) {
        *call = callback;
        *callUser = user;
        if (firstReplayPending_) {
            firstReplayPending_ = 0;
            *seconds = 0;
        } else {
            *seconds = static_cast<unsigned int>(second < firstPacketSecond_ ? second + 86400 : second);
        }
    }
    replayCounter_ = (replayCounter_ + 1) % 25;
}

void PlayHandle::PlayThread() {
    pthread_setname_np(pthread_self(), "vandrel-play");
    // A cycle is: a rest, one packet decoded, and a wait that stretches the cycle to the pacing
    // interval less one millisecond per queued packet. The rest and the wait are slept as one, so
    // the thread wakes once per picture; a stream behind its pace skips them.
    uint32_t restMs = kPacingRestMs;
    // Each stream's thread counts its own run of empty cycles.
    int emptyCycles = 0;
    lock_.Lock();
    int running = running_;
    lock_.Unlock();
    while (running) {
        if (restMs > 0) {
            std::unique_lock<std::mutex> rest(restMutex_);
            restWake_.wait_for(rest, std::chrono::milliseconds(restMs), [this] { return closing_; });
        }
        bool decoded = false;
        restMs = PlayCycle(&emptyCycles, &decoded);
        lock_.Lock();
        running = running_;
        lock_.Unlock();
    }
    // One step under the handle lock, so no play thread of a new stream starts in between.
    lock_.Lock();
    playThreadStarted_ = 0;
    queue_.Clear();
    lock_.Unlock();
}

uint32_t PlayHandle::PlayCycle(int* emptyCycles, bool* decoded) {
    constexpr uint32_t kEmptyRestMs = kPacingRestMs + 20;
    const uint32_t t0 = platform::TickCount();
    const int n = queue_.count();
    if (n == 0) {
        lock_.Lock();
        PacingEmptyCycle(&pacingMs_, emptyCycles, maxPacingMs_);
        // Nothing to decode: the pictures still inside the decoder are the newest there are.
        core_.PushOutPictures();
        lock_.Unlock();
        return kEmptyRestMs;
    }
    FrameNode* node = n > 0 ? queue_.Pop() : nullptr;
    if (!node)
        return kEmptyRestMs;
    lock_.Lock();
    *emptyCycles = 0;
    core_.NotePacketTimes(node->inputNs, DrawDelays::Now());
    core_.Decode(node->tag, node->buffer.get(), node->length, node->timestamp);
    // Pictures frame threads still hold wait to be shown as queued packets do: counted with them,
    // they keep a stream's delay that of a stream decoded on one thread.
    const int waiting = n + core_.picturesHeld();
    lock_.Unlock();
    queue_.Recycle(node);
    *decoded = true;
    const int elapsed = static_cast<int>(platform::TickCount() - t0);
    lock_.Lock();
    const int rest = PacingRestAfterDecode(&pacingMs_, waiting, elapsed, lock_.waiters() > 0);
    lock_.Unlock();
    return static_cast<uint32_t>(rest);
}

bool PlayHandle::RunPlayCycle() {
    bool decoded = false;
    PlayCycle(&callerEmptyCycles_, &decoded);
    return decoded;
}

int PlayHandle::SetReplayMark(ReplayTimeCallback callback, int replay, void* user) {
    lock_.Lock();
    replayCallback_ = callback;
    replayUser_ = user;
    lock_.Unlock();
    core_.SetReplay(replay);
    return 0;
}

int PlayHandle::SetAudioPlayState(int on) {
    audioOn_ = on;
    return 0;
}

int PlayHandle::GetOutVolume(unsigned long* volume) {
    if (!waveOutOpen_)
        return -1;
    VANDREL_DEBUG("开始获取音量。\r\n");
    const int result = player_.GetVolume(volume);
    VANDREL_DEBUG("获取音量结束。\r\n");
    return result;
}

int PlayHandle::SetOutVolume(unsigned long volume) {
    if (!waveOutOpen_)
        return -1;
    return player_.SetVolume(volume);
}

int PlayHandle::pacingInterval() {
    std::lock_guard<platform::SpinFlag> guard(lock_);
    return pacingMs_;
}

bool PlayHandle::playThreadStarted() {
    std::lock_guard<platform::SpinFlag> guard(lock_);
    return playThreadStarted_ != 0;
}

int PlayHandle::StartPlayFile(const char* path) {
    if (!path)
        return -1;
    std::lock_guard<std::mutex> guard(fileMutex_);
    if (playFile_ || filePlayRunning_)
        return -1;
    if (filePlayThread_.joinable())
        filePlayThread_.join(); // a finished earlier file
    playFile_ = std::fopen(path, "rb");
    if (!playFile_)
        return -1;
    filePlayRunning_ = 1;
    filePlayThread_ = std::thread(&PlayHandle::FilePlayThread, this);
    return 0;
}

int PlayHandle::StopPlayFile() {
    filePlayRunning_ = 0;
    return 0;
}

void PlayHandle::FilePlayThread() {
    FILE* file;
    {
        std::lock_guard<std::mutex> guard(fileMutex_);
        file = playFile_;
    }
    PlayFileReader reader(file);
    std::vector<uint8_t> record;
    uint32_t tag = 0;
    while (filePlayRunning_) {
        const auto started = std::chrono::steady_clock::now();
        if (!reader.Next(&tag, &record))
            break;
        if (tag != kTagPrivate)
            InputStreamData(record.data(), static_cast<unsigned int>(record.size()));
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - started).count();
        const int interval = fileRecordIntervalMs_;
        if (elapsed < interval)
            platform::SleepMs(static_cast<uint32_t>(interval - elapsed));
    }
    std::lock_guard<std::mutex> guard(fileMutex_);
    std::fclose(file);
    playFile_ = nullptr;
    filePlayRunning_ = 0;
}

} // namespace vandrel
