#include "PlayHandle.h"

#include "CVideoCore.h"
#include "DebugLog.h"
#include "StreamPacket.h"
#include "platform/Tick.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace vandrel {
namespace {

std::atomic<int> g_inputCount{0};

constexpr uint32_t kPlayFileMagic = 0x12345678;
constexpr long kPlayFileHeaderSize = 508;
constexpr int kFallbackWidth = 1920;
constexpr int kFallbackHeight = 1088;

bool IsPlayFileTag(uint32_t tag) {
    return tag == kTagH264Key || tag == kTagVideo || tag == kTagAudio || tag == kTagPrivate;
}

} // namespace

PlayHandle::PlayHandle(int queueCapacity, std::string audioDevice)
    : queue_(queueCapacity), player_(std::move(audioDevice)) {}

PlayHandle::~PlayHandle() {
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

int PlayHandle::OpenStream() {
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
        play.join();
        VANDREL_DEBUG("play线程已关闭。\n\t");
        platform::SleepMs(30);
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

int PlayHandle::InputStreamData(const uint8_t* packet, unsigned int length) {
    if (!audioOn_ && audioPathOpen_)
        CloseAudioPath();
    if (!packet || length < 4)
        return 0;
    const uint32_t tag = PacketTag(packet);

    if (tag == kTagAudio) {
        if (!audioOn_)
            return 0;
        audioPathOpen_ = 1;
        if (!waveOutOpen_) {
            if (player_.Open() != 1 && player_.state() != WaveOutPlayer::kOpen)
                return 0;
            waveOutOpen_ = 1;
        }
        if (length != kAudioPacketSize)
            return 0;
        std::memcpy(accumulator_ + accumulatedBlocks_ * kAudioSamplesPerPacket, packet + kAudioSamplesOffset,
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
    if (length < kVideoHeaderSize)
        return 0;
    const uint32_t payloadLength = ReadLe32(packet + 4);
    if (payloadLength > length - kVideoHeaderSize)
        return 0;
    const uint8_t* payload = packet + kVideoHeaderSize;

    if (!decoderReady_) {
        const int made = InputVideoBeforeDecoder(tag, payload, payloadLength);
        if (made <= 0)
            return 0;
    }

    if (IsKeyFrameTag(tag))
        waitingKeyFrame_ = 0;
    if (waitingKeyFrame_)
        return -1;

    ReportReplayPosition(packet);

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
    item.timestamp = ReadLe64(packet + 16);
    item.tag = tag;
    if (queue_.Push(&item) == 0) {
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
        if (running_ && !playThreadStarted_) {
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
    if (tag != kTagH264Key || payloadLength < 5 || (payload[4] & 0x1F) != 7)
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

void PlayHandle::ReportReplayPosition(const uint8_t* packet) {
    const int second = packet[8] * 3600 + packet[9] * 60 + packet[10];
    if (firstPacketSecond_ == 0)
        firstPacketSecond_ = second;
    lock_.Lock();
    ReplayTimeCallback callback = replayCallback_;
    void* user = replayUser_;
    lock_.Unlock();
    if (!callback)
        return;
    if (replayCounter_ == 0) {
        if (firstReplayPending_) {
            firstReplayPending_ = 0;
            callback(0, 0, user);
        } else {
            const int seconds = second < firstPacketSecond_ ? second + 86400 : second;
            callback(0, static_cast<unsigned int>(seconds), user);
        }
    }
    replayCounter_ = (replayCounter_ + 1) % 25;
}

void PlayHandle::PlayThread() {
    // A cycle is: a rest of at least 10 ms, one packet decoded, and a wait that stretches the
    // cycle to the pacing interval less one millisecond per queued packet. The rest and the wait
    // are slept as one, so the thread wakes once per picture.
    uint32_t restMs = 10;
    // Each stream's thread counts its own run of empty cycles.
    int emptyCycles = 0;
    lock_.Lock();
    int running = running_;
    lock_.Unlock();
    while (running) {
        {
            std::unique_lock<std::mutex> rest(restMutex_);
            restWake_.wait_for(rest, std::chrono::milliseconds(restMs), [this] { return closing_; });
        }
        restMs = 10;
        const uint32_t t0 = platform::TickCount();
        const int n = queue_.count();
        if (n == 0) {
            lock_.Lock();
            if (++emptyCycles >= 5) {
                if (pacingMs_ < maxPacingMs_)
                    ++pacingMs_;
                emptyCycles = 0;
            }
            lock_.Unlock();
            restMs += 20;
        } else if (n > 0) {
            FrameNode* node = queue_.Pop();
            if (!node) {
                restMs += 20;
            } else {
                lock_.Lock();
                emptyCycles = 0;
                core_.Decode(node->tag, node->buffer.get(), node->length, node->timestamp);
                const int interval = pacingMs_;
                lock_.Unlock();
                queue_.Recycle(node);
                const int elapsed = static_cast<int>(platform::TickCount() - t0);
                const int wait = interval - n - elapsed - 10;
                if (wait <= 0) {
                    lock_.Lock();
                    if (pacingMs_ > kMinPacingMs)
                        --pacingMs_;
                    lock_.Unlock();
                } else {
                    restMs += static_cast<uint32_t>(wait);
                }
            }
        } else {
            restMs += 20;
        }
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
    uint8_t head[4];
    const bool hasHeader = std::fread(head, 1, 4, file) == 4 && ReadLe32(head) == kPlayFileMagic;
    std::fseek(file, hasHeader ? kPlayFileHeaderSize : 0, SEEK_SET);

    std::vector<uint8_t> record;
    uint8_t header[kVideoHeaderSize];
    while (filePlayRunning_ && !std::feof(file)) {
        const auto started = std::chrono::steady_clock::now();
        if (std::fread(header, 1, 4, file) != 4)
            break;
        long tagOffset = std::ftell(file) - 4;
        bool ended = false;
        while (!IsPlayFileTag(PacketTag(header))) {
            const int c = std::fgetc(file);
            if (c == EOF) {
                ended = true;
                break;
            }
            std::memmove(header, header + 1, 3);
            header[3] = static_cast<uint8_t>(c);
            ++tagOffset;
        }
        if (ended)
            break;
        const uint32_t tag = PacketTag(header);
        const bool video = tag == kTagH264Key || tag == kTagVideo;
        const size_t headerSize = video ? kVideoHeaderSize : kShortHeaderSize;
        if (std::fread(header + 4, 1, headerSize - 4, file) != headerSize - 4)
            break;
        const uint32_t payloadLength = ReadLe32(header + 4);
        if (payloadLength > (video ? kMaxFileVideoPayload : kMaxFileShortPayload)) {
            // Not a record after all: look for the next tag one byte further on.
            std::fseek(file, tagOffset + 1, SEEK_SET);
            continue;
        }
        if (tag == kTagPrivate) {
            record.resize(payloadLength + 1);
            if (std::fread(record.data(), 1, payloadLength, file) != payloadLength)
                break;
        } else {
            record.resize(headerSize + payloadLength + 1);
            std::memcpy(record.data(), header, headerSize);
            if (std::fread(record.data() + headerSize, 1, payloadLength, file) != payloadLength)
                break;
            InputStreamData(record.data(), static_cast<unsigned int>(headerSize + payloadLength));
        }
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
