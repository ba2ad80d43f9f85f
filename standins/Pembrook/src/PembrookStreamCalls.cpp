// The stream calls of the simulated platform: every call is logged like the others; answers come
// on the simulator's answer thread, stream data on each stream's own delivery thread.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"
#include "RecordingCalls.h"
#include "Simulator.h"
#include "StreamRegistry.h"
#include "platform/TextCodec.h"

using pembrook::CallGate;
using pembrook::FormatArgument;
using pembrook::SimStream;
using pembrook::Simulator;
using pembrook::StreamKind;
using pembrook::StreamRegistry;

namespace {

// Simulates live, replay, talk and P2P streams behind opaque handles. An open call passes
// Simulator::Enter, which logs it and yields a gate, then registers a SimStream and returns its
// address at once; starting the stream and calling back follow as work posted to the answer
// thread. P2P differs: its stream is created in that work and the handle arrives through the
// callback. Later calls turn a handle back into a stream through StreamRegistry, by kind: Find
// leaves it registered, Take removes it for closing.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// What a stream needs to know of its device; false when the world has no such device channel.
struct DeviceFacts {
    // Kept apart from online, because OpenResult answers an unknown device and an offline one with
    // different results.
    bool known = false;
    bool online = false;
    bool hevc = false;
    bool hasSound = false;
    // Zero for a device that lists no channels; OpenResult then still accepts channel 0.
    int channels = 0;
};

// Takes the id as clients pass it, in GBK, and converts it for the lookup. A null id becomes an
// empty one. The facts are copied out, so no pointer into the world is used after WithWorld
// returns.
DeviceFacts Facts(const char* devId) {
    const std::string id = platform::GbkToUtf8(Text(devId));
    return Simulator::Instance().WithWorld([&](pembrook::World& world) {
        DeviceFacts facts;
        if (const pembrook::WorldDevice* device = world.FindDevice(id)) {
            facts.known = true;
            facts.online = device->online;
            // An exact comparison: any other spelling of the codec counts as not HEVC.
            facts.hevc = device->codec == "H.265";
            facts.hasSound = device->hasSound;
            facts.channels = static_cast<int>(device->channels.size());
        }
        return facts;
    });
}

// Result of opening a stream of a device channel: 0, 17 unknown device, -1 offline or no such
// channel.
int OpenResult(const DeviceFacts& facts, int channel) {
    // Has to be tested first: the facts of an unknown device also say offline, and would otherwise
    // give PLATFORM_NO_ANSWER.
    if (!facts.known) return PLATFORM_NO_SUCH_DEVICE;
    // With 4 channels, 0 to 3 pass and 4 is refused. The lower bound of 1 lets channel 0 through
    // on a device that lists none.
    if (!facts.online || channel < 0 || channel >= std::max(1, facts.channels)) return PLATFORM_NO_ANSWER;
    return PLATFORM_OK;
}

// Queues work on the answer thread after the gate's latency; shaping of the result is done by
// the caller, since not every stream callback starts with a result.
int Post(CallGate gate, std::function<void()> work, int extraDelayMs = 0) {
    // The gate is a copy, so the caller's stays intact. The forced result is dropped here because
    // the callers have already worked it into what their work reports.
    gate.forcedResult.reset();
    gate.latency += std::chrono::milliseconds(extraDelayMs);
    return Simulator::Instance().Answer(gate, static_cast<ResultCallback>(nullptr), nullptr, std::move(work));
}

// A completion answer: success, or the result a test forced on this call.
void AnswerDone(const CallGate& gate, ResultCallback callback, void* user) {
    // Without a callback nothing is queued, and the caller has only the return value to go by.
    if (callback) Simulator::Instance().Answer(gate, callback, user, [callback, user] { callback(PLATFORM_OK, user); });
}

std::string Hex(const void* p) { return FormatArgument(p); }

// Ties a download's own reports to its start answer, which they must follow.
struct DownloadLink {
    // Filled in once the stream exists. The report function is built before that, so it reaches
    // the address through this link.
    void* handle = nullptr;
    std::mutex mutex;
    std::condition_variable answered;
    // Remembers the answer, so a report that comes after it does not wait for a notification that
    // has already passed.
    bool given = false;

    void AnswerGiven() {
        {
            // The flag changes under the mutex; otherwise a waiter that has just tested it and is
            // about to sleep could miss the wake-up.
            std::lock_guard<std::mutex> lock(mutex);
            given = true;
        }
        answered.notify_all();
    }
    // Bounded: a platform shut down before answering drops the answer.
    void WaitForStartAnswer() {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate returns at once when the answer is already given and ignores spurious
        // wake-ups. After five seconds the report goes ahead without it.
        answered.wait_for(lock, std::chrono::seconds(5), [this] { return given; });
    }
};

} // namespace

extern "C" {

// A null return means that no callback will follow. A handle means only that the request was
// accepted: the callback brings the result, and after a failure the handle is no longer
// registered.
PEMBROOK_API void* IPNC_OpenStream(StreamOpenCallback callback, const char* devId, int channel,
                                   int streamSelector, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const CallGate gate = sim.Enter("IPNC_OpenStream",
                                    {FormatArgument(callback), FormatArgument(devId), FormatArgument(channel),
                                     FormatArgument(streamSelector), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue || !devId) return nullptr;
    const DeviceFacts facts = Facts(devId);
    SimStream::Setup setup;
    setup.kind = StreamKind::Live;
    setup.devId = devId;
    setup.channel = channel;
    // Only selector 1 asks for the other stream; 0, 2 or any other value gives the main one.
    setup.mainStream = streamSelector != 1;
    setup.hevc = facts.hevc;
    setup.hasSound = facts.hasSound;
    auto stream = std::make_shared<SimStream>(setup);
    // Registered before the answer is queued, because the queued work looks the stream up and the
    // client may set its data callback as soon as it has the handle. The registry also keeps the
    // stream alive after this function returns.
    StreamRegistry::Instance().Add(stream);
    void* handle = stream.get();
    // A forced result replaces the check of the device completely: a forced PLATFORM_OK opens a
    // stream even on an offline device.
    const int result = gate.forcedResult ? *gate.forcedResult : OpenResult(facts, channel);
    // The caller's id may be gone by the time the answer runs, so the work carries its own copy.
    const std::string id = devId;
    Post(gate, [=] {
        if (result == PLATFORM_OK) {
            // The lookup is needed because the client may have closed the handle before the
            // answer. Nothing is started then, but the callback still reports the result.
            if (auto open = StreamRegistry::Instance().Find(handle, StreamKind::Live)) open->Start();
        } else {
            // Removed before the callback runs, so closing the handle from inside it returns 0.
            StreamRegistry::Instance().Take(handle, StreamKind::Live);
        }
        if (callback) callback(result, id.c_str(), streamSelector, channel, handle, user);
    });
    return handle;
}

PEMBROOK_API int IPNC_CloseStream(void* streamHandle, int reserved) {
    Simulator::Instance().Enter("IPNC_CloseStream", {Hex(streamHandle), FormatArgument(reserved)});
    // Taking the stream out makes a second close return 0. The local pointer keeps the object
    // alive until Stop has returned.
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Take(streamHandle, StreamKind::Live);
    if (!stream) return 0;
    stream->Stop();
    return 1;
}

// Shared by the four setters of data callbacks. The name puts the public call into the log, and
// the kind keeps handles apart: a replay handle given to the live setter returns 0. There is no
// completion answer, only the return value.
static int SetDataCallback(const char* name, void* handle, StreamKind kind, StreamDataCallback callback,
                           void* user, int reserved) {
    Simulator::Instance().Enter(name, {Hex(handle), FormatArgument(callback), FormatArgument(user),
                                       FormatArgument(reserved)});
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Find(handle, kind);
    if (!stream) return 0;
    stream->SetDataCallback(callback, user);
    return 1;
}

PEMBROOK_API int IPNC_SetVideoDataCallbackFun(void* streamHandle, StreamDataCallback callback, void* user,
                                              int reserved) {
    return SetDataCallback("IPNC_SetVideoDataCallbackFun", streamHandle, StreamKind::Live, callback, user,
                           reserved);
}

PEMBROOK_API int IPNC_SwitchVideo(void* streamHandle, int reserved) {
    Simulator::Instance().Enter("IPNC_SwitchVideo", {Hex(streamHandle), FormatArgument(reserved)});
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Find(streamHandle, StreamKind::Live);
    if (!stream) return 0;
    stream->SwitchVideo();
    return 1;
}

PEMBROOK_API int IPNC_SwitchVoiceState(void* streamHandle, ResultCallback callback, int on, void* user,
                                       int reserved) {
    Simulator& sim = Simulator::Instance();
    const CallGate gate = sim.Enter("IPNC_SwitchVoiceState", {Hex(streamHandle), FormatArgument(callback),
                                                              FormatArgument(on), FormatArgument(user),
                                                              FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Find(streamHandle, StreamKind::Live);
    // Live and P2P streams share this call, so the second kind is tried when the first finds
    // nothing. Replay and talk handles return 0.
    if (!stream) stream = StreamRegistry::Instance().Find(streamHandle, StreamKind::P2P);
    if (!stream) return 0;
    if (!gate.forcedResult) stream->SetVoice(on != 0);  // a failed switch leaves the sound as it was
    AnswerDone(gate, callback, user);
    return 1;
}

PEMBROOK_API int IPNC_StartVideoRecord(void* streamHandle, int fileMinutes, RecordFileNameCallback callback,
                                       void* user, int reserved) {
    Simulator::Instance().Enter("IPNC_StartVideoRecord",
                                {Hex(streamHandle), FormatArgument(fileMinutes), FormatArgument(callback),
                                 FormatArgument(user), FormatArgument(reserved)});
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().FindRecordable(streamHandle);
    // A handle that cannot record and a recording that fails to start both give 0; the caller
    // cannot tell them apart.
    return stream && stream->StartRecord(fileMinutes, callback, user) ? 1 : 0;
}

PEMBROOK_API int IPNC_StopVideoRecord(void* streamHandle, int reserved) {
    Simulator::Instance().Enter("IPNC_StopVideoRecord", {Hex(streamHandle), FormatArgument(reserved)});
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().FindRecordable(streamHandle);
    return stream && stream->StopRecord() ? 1 : 0;
}

// Serves both playback and download; the plan decides which. Playback reports its start once
// through the callback, while a download goes on using the same callback for its progress and its
// end.
PEMBROOK_API void* IPNC_StartRePlay(ReplayTimeCallback callback, const char* devId, int channel,
                                    _REPLAYDATE* date, _REPLAY_TIME* time, int value1, int value2,
                                    const char* filePath, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const CallGate gate = sim.Enter(
        "IPNC_StartRePlay", {FormatArgument(callback), FormatArgument(devId), FormatArgument(channel),
                             FormatArgument(date), FormatArgument(time), FormatArgument(value1),
                             FormatArgument(value2), FormatArgument(filePath), FormatArgument(user),
                             FormatArgument(reserved)});
    if (!gate.issue || !devId || !date || !time) return nullptr;
    // The planner learns only whether a file path was given, not which. From here on device and
    // channel come from the plan, not from the arguments.
    const pembrook::ReplayPlan plan =
        pembrook::RecordingCalls::PlanReplay(devId, channel, *date, *time, value1, value2, filePath != nullptr);
    const DeviceFacts facts = Facts(plan.devId.c_str());
    SimStream::Setup setup;
    setup.kind = StreamKind::Replay;
    setup.devId = plan.devId;
    setup.channel = plan.channel;
    setup.hevc = facts.hevc;
    setup.hasSound = facts.hasSound;
    setup.startSecondOfDay = plan.startSecond;
    setup.endSecondOfDay = plan.endSecond;
    if (filePath) setup.downloadPath = filePath;
    // Made for playback too, so the answer below can release it without asking which case it is;
    // in playback nobody waits on it.
    auto link = std::make_shared<DownloadLink>();
    if (plan.download) {
        // The device reports a download itself and ends it: the handle leaves the registry with
        // its last report, so a stop afterwards finds nothing.
        setup.pace = pembrook::RecordingCalls::DownloadPaceFactor();
        setup.recorded = plan.recorded;
        setup.failAtSecond = plan.failAtSecond;
        setup.failResult = plan.failResult;
        // The report holds the link and a bare handle instead of the stream. A shared pointer here
        // would make the stream own itself through its setup and never be freed.
        setup.report = [callback, user, link](int result, unsigned seconds) {
            link->WaitForStartAnswer();
            // Any result but PLATFORM_OK is the last report, so the handle goes before the client
            // hears of it. Progress reports leave it registered.
            if (result != PLATFORM_OK) StreamRegistry::Instance().Take(link->handle, StreamKind::Replay);
            if (callback) callback(result, seconds, user);
        };
    }
    auto stream = std::make_shared<SimStream>(setup);
    StreamRegistry::Instance().Add(stream);
    void* handle = stream.get();
    // Must be set before the answer is queued, since starting the stream there can bring the first
    // report.
    link->handle = handle;
    int result = gate.forcedResult ? *gate.forcedResult : OpenResult(facts, plan.channel);
    // A failure of the plan counts only when opening would have worked: an offline device answers
    // PLATFORM_NO_ANSWER whatever the plan says. A forced PLATFORM_OK does not hide a failing
    // plan.
    if (result == PLATFORM_OK && plan.result != PLATFORM_OK) result = plan.result;
    // Playback answers with the second it starts at, so a plan starting at 3610 reports 3610. A
    // download counts from 0.
    const unsigned seconds = plan.download ? 0u : static_cast<unsigned>(setup.startSecondOfDay);
    Post(gate, [=] {
        int answer = result;
        if (answer == PLATFORM_OK) {
            auto replay = StreamRegistry::Instance().Find(handle, StreamKind::Replay);
            // A download whose file cannot be written fails instead of running into nothing.
            if (replay && !replay->Start()) answer = PLATFORM_NO_ANSWER;
        }
        // Covers both a request that had failed already and a start that failed just now.
        if (answer != PLATFORM_OK) StreamRegistry::Instance().Take(handle, StreamKind::Replay);
        if (callback) callback(answer, answer == PLATFORM_OK ? seconds : 0, user);
        // Comes after the callback and on every path, with or without a callback. Released any
        // earlier, a download report could overtake the start answer.
        link->AnswerGiven();
    });
    return handle;
}

PEMBROOK_API int IPNC_SetReplayVideoDataCallbackFun(void* replayHandle, StreamDataCallback callback, void* user,
                                                    int reserved) {
    return SetDataCallback("IPNC_SetReplayVideoDataCallbackFun", replayHandle, StreamKind::Replay, callback,
                           user, reserved);
}

PEMBROOK_API int IPNC_PauseRePlay(void* replayHandle, int pause, int reserved) {
    Simulator::Instance().Enter("IPNC_PauseRePlay", {Hex(replayHandle), FormatArgument(pause),
                                                     FormatArgument(reserved)});
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Find(replayHandle, StreamKind::Replay);
    if (!stream) return 0;
    // Any nonzero value pauses and 0 resumes.
    stream->SetPaused(pause != 0);
    return 1;
}

PEMBROOK_API int IPNC_SetRePlayRate(void* replayHandle, int rate, int reserved) {
    Simulator::Instance().Enter("IPNC_SetRePlayRate", {Hex(replayHandle), FormatArgument(rate),
                                                       FormatArgument(reserved)});
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Find(replayHandle, StreamKind::Replay);
    if (!stream) return 0;
    stream->SetRate(rate);
    return 1;
}

PEMBROOK_API int IPNC_StopRePlay(void* replayHandle, ResultCallback callback, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const CallGate gate = sim.Enter("IPNC_StopRePlay", {Hex(replayHandle), FormatArgument(callback),
                                                        FormatArgument(user), FormatArgument(reserved)});
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Take(replayHandle, StreamKind::Replay);
    if (!stream) return 0;
    // Stopped before the completion is queued, so the client is not told of an end that has yet to
    // happen.
    stream->Stop();
    // The gate holds back only the answer: the stream is stopped and 1 returned even when the gate
    // does not let the call through.
    if (gate.issue) AnswerDone(gate, callback, user);
    return 1;
}

PEMBROOK_API void* IPNC_StartTalk(ResultCallback callback, const char* devId, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const CallGate gate = sim.Enter("IPNC_StartTalk", {FormatArgument(callback), FormatArgument(devId),
                                                       FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue || !devId) return nullptr;
    const DeviceFacts facts = Facts(devId);
    SimStream::Setup setup;
    setup.kind = StreamKind::Talk;
    setup.devId = devId;
    // Set for the stream regardless of the device; whether the device has sound is judged from its
    // facts below.
    setup.hasSound = true;
    auto stream = std::make_shared<SimStream>(setup);
    StreamRegistry::Instance().Add(stream);
    void* handle = stream.get();
    // Talk names no channel, so channel 0 is checked; it passes for any device that is known and
    // online.
    int result = gate.forcedResult ? *gate.forcedResult : OpenResult(facts, 0);
    // Applies after a forced PLATFORM_OK as well: a device without sound cannot be made to talk.
    if (result == PLATFORM_OK && !facts.hasSound) result = PLATFORM_NO_ANSWER;
    Post(gate, [=] {
        if (result == PLATFORM_OK) {
            if (auto talk = StreamRegistry::Instance().Find(handle, StreamKind::Talk)) talk->Start();
        }
        if (callback) callback(result, user);
    });
    return handle;
}

PEMBROOK_API int IPNC_SetTalkCallbackInfo(void* talkHandle, StreamDataCallback callback, void* user,
                                          int reserved) {
    return SetDataCallback("IPNC_SetTalkCallbackInfo", talkHandle, StreamKind::Talk, callback, user, reserved);
}

PEMBROOK_API int IPNC_SendTalkData(void* talkHandle, const unsigned char* frame, int length, int reserved) {
    // Not logged: fifty frames a second would crowd out every other call.
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Find(talkHandle, StreamKind::Talk);
    // Lengths from 4 to 164 are accepted, both ends included; 3 and 165 return 0.
    if (!stream || !frame || length < 4 || length > 164) return 0;
    // The stream keeps the id as the client passed it, so it is converted from GBK before the
    // frame is noted under it.
    StreamRegistry::Instance().NoteTalkFrame(platform::GbkToUtf8(stream->setup().devId), frame, length);
    return 1;
}

PEMBROOK_API int IPNC_StopTalk(void* talkHandle, ResultCallback callback, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const CallGate gate = sim.Enter("IPNC_StopTalk", {Hex(talkHandle), FormatArgument(callback),
                                                      FormatArgument(user), FormatArgument(reserved)});
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Take(talkHandle, StreamKind::Talk);
    if (!stream) return 0;
    stream->Stop();
    if (gate.issue) AnswerDone(gate, callback, user);
    return 1;
}

// A return of 1 says only that an answer will be queued. The callback has no result argument, so a
// null handle stands for failure, and the client has no handle before it.
PEMBROOK_API int IPNC_RequestP2PStream(P2PStreamCallback callback, const char* devId, int channel,
                                       int streamSelector, const char* text1, const char* text2, void* user,
                                       int reserved) {
    Simulator& sim = Simulator::Instance();
    const CallGate gate = sim.Enter(
        "IPNC_RequestP2PStream", {FormatArgument(callback), FormatArgument(devId), FormatArgument(channel),
                                  FormatArgument(streamSelector), FormatArgument(text1), FormatArgument(text2),
                                  FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    if (!devId) return 0;
    const DeviceFacts facts = Facts(devId);
    // TakeP2PFailure stands first so that it is called for every request that gets this far, even
    // one that fails for another reason. Any forced result counts as a failure, PLATFORM_OK
    // included, since only its presence is tested.
    const bool fail = StreamRegistry::Instance().TakeP2PFailure() || gate.forcedResult.has_value() ||
                      OpenResult(facts, channel) != PLATFORM_OK;
    SimStream::Setup setup;
    setup.kind = StreamKind::P2P;
    setup.devId = devId;
    setup.channel = channel;
    setup.mainStream = streamSelector != 1;
    setup.hevc = facts.hevc;
    setup.hasSound = facts.hasSound;
    Post(gate, [=] {
        if (fail) {
            if (callback) callback(nullptr, user);
            return;
        }
        auto stream = std::make_shared<SimStream>(setup);
        // Closing brings nothing but the handle, so the callback and its user value are stored
        // with the stream, and before it is registered, so that it cannot be found without them.
        stream->p2pCallback = callback;
        stream->p2pUser = user;
        StreamRegistry::Instance().Add(stream);
        stream->Start();
        // Comes last: the stream is registered and started by now, so the client can use the
        // handle inside the callback.
        if (callback) callback(stream.get(), user);
    }, StreamRegistry::Instance().P2PDelay());
    return 1;
}

PEMBROOK_API int IPNC_CloseP2PStream(void* p2pHandle, int reserved) {
    Simulator& sim = Simulator::Instance();
    const CallGate gate = sim.Enter("IPNC_CloseP2PStream", {Hex(p2pHandle), FormatArgument(reserved)});
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().Take(p2pHandle, StreamKind::P2P);
    if (!stream) return 0;
    stream->Stop();
    // The session's last callback: its slot may be reused after it.
    P2PStreamCallback callback = stream->p2pCallback;
    void* user = stream->p2pUser;
    // The work carries copies of the callback and user value, not the stream, which may be gone by
    // then. A null handle marks the end, as it marks a failed request. Post drops a forced result,
    // so a close cannot be made to fail that way.
    if (callback) Post(gate, [callback, user] { callback(nullptr, user); });
    return 1;
}

PEMBROOK_API int IPNC_SetP2pVideoDataCallbackFun(void* p2pHandle, StreamDataCallback callback, void* user,
                                                 int reserved) {
    return SetDataCallback("IPNC_SetP2pVideoDataCallbackFun", p2pHandle, StreamKind::P2P, callback, user,
                           reserved);
}

}  // extern "C"
