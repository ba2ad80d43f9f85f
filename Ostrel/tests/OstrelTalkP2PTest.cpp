// Two-way talk and P2P sessions through the exports, over the simulated platform.
#include "StreamTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <random>

namespace stream_test {
namespace {

// The G.711 A-law expansion; samples made this way are encoded back to their code by any
// correct encoder, whatever its rounding.
int16_t AlawToLinear(uint8_t code) {
    // A-law codes travel with every other bit inverted, which the XOR undoes. Then bit 7 is the
    // sign, with a set bit meaning positive, bits 4 to 6 are the segment and bits 0 to 3 the step.
    // Code 0xD5 becomes 0x80 and yields 8; code 0x55 becomes 0 and yields -8.
    code ^= 0x55;
    int value = (code & 0x0F) << 4;
    const int segment = (code & 0x70) >> 4;
    if (segment == 0) {
        value += 8;
    } else {
        // Adding 8 puts the sample in the middle of its step, where rounding cannot move it to a
        // neighbouring code, and 0x100 is the implied leading bit. Code 0xAA becomes 0xFF: 240 +
        // 264 = 504, shifted by 6 gives 32256, the largest value, which still fits 16 bits.
        value += 0x108;
        if (segment > 1) value <<= segment - 1;
    }
    return static_cast<int16_t>((code & 0x80) ? value : -value);
}

class Talk : public StreamFixture {
protected:
    void SetUp() override {
        StartOstrel(false);
        // Received frames are kept by the simulated platform, not by the fixture. Clearing them
        // lets the tests take the first frame they see as the first one of their own talk.
        pembrook::ClearReceivedTalkFrames();
    }
    // A file of samples whose A-law codes are known, as the microphone's input.
    void UseMicrophoneInput(int frames) {
        // The fixed seed gives the same codes in each run, so a failing frame can be reproduced.
        std::mt19937 random(1217);
        // One frame is 160 samples and A-law makes one byte of each. Twelve frames are 1920 codes,
        // written to the file as 3840 bytes of 16-bit samples. The codes are kept as the expected
        // bodies.
        codes_.resize(static_cast<size_t>(frames) * 160);
        std::vector<int16_t> samples(codes_.size());
        for (size_t i = 0; i < codes_.size(); ++i) {
            codes_[i] = static_cast<uint8_t>(random());
            samples[i] = AlawToLinear(codes_[i]);
        }
        const std::string path = folder_ + "/microphone.pcm";
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(samples.data(), sizeof(int16_t), samples.size(), file);
        // Closing flushes the samples, so the file is complete before the variable below names it
        // as the input.
        std::fclose(file);
        ::setenv("TARSEL_TALK_INPUT", ("file:" + path).c_str(), 1);
    }
    // Waits while a running talk hands over this many packets of the device's sound, 20 ms each as
    // the microphone's frames are: a microphone still running would have sent frames meanwhile.
    static bool TalkSoundPasses(uint64_t packets) {
        // The count runs on over the process, so the wait is measured from its present value.
        const uint64_t start = pembrook::DeliveredPacketCount();
        return WaitUntil([&] { return pembrook::DeliveredPacketCount() >= start + packets; });
    }
    std::vector<uint8_t> codes_;
};

TEST_F(Talk, MicrophoneBuffersReachTheDeviceAsByteExactTalkFrames) {
    constexpr int kFrames = 12;
    UseMicrophoneInput(kFrames);
    ASSERT_EQ(OSTREL_StartTalk(OnResult, "CAM01", User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    EXPECT_EQ(calls_.For(User(1))[0].result, 0);
    // The answer to the start does not mean that sound has been sent yet, so the frames are
    // awaited separately.
    ASSERT_TRUE(WaitUntil([] { return pembrook::ReceivedTalkFrames("CAM01").size() >= kFrames; }));
    const auto frames = pembrook::ReceivedTalkFrames("CAM01");
    // A frame is a 4-byte head and 160 bytes of sound, 164 together. Frame 3 must carry codes 480
    // to 639. Counting from frame 0 also proves that nothing was lost or sent twice at the
    // beginning.
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(frames[i].size(), 164u) << "frame " << i;
        const std::vector<uint8_t> head(frames[i].begin(), frames[i].begin() + 4);
        EXPECT_EQ(head, (std::vector<uint8_t>{0x00, 0x01, 0x50, 0x00})) << "frame " << i;
        const std::vector<uint8_t> body(frames[i].begin() + 4, frames[i].end());
        const std::vector<uint8_t> expected(codes_.begin() + i * 160, codes_.begin() + (i + 1) * 160);
        EXPECT_EQ(body, expected) << "frame " << i;
    }

    // A second start for the same device answers at once on the caller's thread.
    ASSERT_EQ(OSTREL_StartTalk(OnResult, "CAM01", User(2)), 1);
    // There is deliberately no wait: the answer must already be there when the call returns. A
    // delayed one would fail here, and one from another thread fails the thread check.
    ASSERT_EQ(calls_.For(User(2)).size(), 1u);
    EXPECT_EQ(calls_.For(User(2))[0].result, 0);
    EXPECT_EQ(calls_.For(User(2))[0].thread, std::this_thread::get_id());
    EXPECT_EQ(CountCalls("IPNC_StartTalk"), 1);
    // The talk's own play handle takes a volume once its sound output is open (with the device's first sound).
    EXPECT_TRUE(WaitUntil([] { return OSTREL_SetOutVolume("CAM01", 0, 0, 0x8000, 0) == 0; }))
        << "the talk's own play handle";
}

TEST_F(Talk, OneMicrophoneServesTheLatestTalkAndStopsForAll) {
    // At 20 ms a frame, 1000 frames are 20 seconds of input, so the silence after the stop cannot
    // be mistaken for the file having run out.
    UseMicrophoneInput(1000);
    ASSERT_EQ(OSTREL_StartTalk(OnResult, "CAM01", User(1)), 1);
    ASSERT_TRUE(WaitUntil([] { return !pembrook::ReceivedTalkFrames("CAM01").empty(); }));
    ASSERT_EQ(OSTREL_StartTalk(OnResult, "CAM02", User(2)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(calls_.For(User(2))[0].result, 0);
    ASSERT_TRUE(WaitUntil([] { return pembrook::ReceivedTalkFrames("CAM02").size() >= 3; }))
        << "the running microphone now feeds the second device";
    // The first talk is stopped although the microphone now feeds the second one. The microphone
    // is shared, and stopping either talk halts it, while the other talk and the sound coming from
    // its device go on.
    EXPECT_EQ(OSTREL_StopTalk(OnResult, "CAM01", User(3)), 1);
    const size_t afterStop = pembrook::ReceivedTalkFrames("CAM02").size();
    ASSERT_TRUE(TalkSoundPasses(15)) << "the second talk's sound";
    // Fifteen packets are about 300 ms, in which a running microphone would have added some 15
    // frames. One more is allowed for a frame that was already under way when the count was taken.
    EXPECT_LE(pembrook::ReceivedTalkFrames("CAM02").size(), afterStop + 1) << "the microphone stopped for both";
    EXPECT_EQ(pembrook::CurrentStreamCounts().talks, 1) << "the second talk itself still runs";
    EXPECT_EQ(OSTREL_StopTalk(OnResult, "CAM02", User(4)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(4), 1)) << "Pembrook answers the stop";
    // Once the talk is gone, a stop is refused by its return value alone and the callback is not
    // used.
    EXPECT_EQ(OSTREL_StopTalk(OnResult, "CAM02", User(5)), 0);
    EXPECT_TRUE(calls_.For(User(5)).empty());
}

TEST_F(Talk, WithoutAMicrophoneTheTalkStillRuns) {
    ::setenv("TARSEL_TALK_INPUT", "file:/nonexistent/microphone.pcm", 1);
    ASSERT_EQ(OSTREL_StartTalk(OnResult, "CAM01", User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // The missing input does not turn into a failed start: the caller still hears 0 and the talk
    // counts as running, with no frames sent.
    EXPECT_EQ(calls_.For(User(1))[0].result, 0);
    EXPECT_EQ(pembrook::CurrentStreamCounts().talks, 1);
    EXPECT_TRUE(pembrook::ReceivedTalkFrames("CAM01").empty());
}

TEST_F(Talk, FailuresReachTheCallerAndRefusalsRegisterNothing) {
    ASSERT_EQ(OSTREL_StartTalk(OnResult, "OFF01", User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // An unreachable device is reported late. The start itself is accepted with 1 and the failure
    // follows through the callback, whereas the refused starts below return 0 and leave the
    // callback silent.
    EXPECT_EQ(calls_.For(User(1))[0].result, -1);
    pembrook::RefuseNextCall(0);
    // This start uses up the refusal, so the null device id on the next line is turned down
    // without its help.
    EXPECT_EQ(OSTREL_StartTalk(OnResult, "CAM01", User(2)), 0);
    EXPECT_EQ(OSTREL_StartTalk(OnResult, nullptr, User(2)), 0);
    EXPECT_EQ(OSTREL_StopTalk(OnResult, "CAM01", User(2)), 0) << "nothing was registered";
    EXPECT_TRUE(calls_.For(User(2)).empty());
}

TEST_F(Talk, ATalkLeftOverFromBeforeARestartStopsTheMicrophoneOfTheNewContext) {
    UseMicrophoneInput(1000);
    ASSERT_EQ(OSTREL_StartTalk(OnResult, "CAM01", User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // The talk's node outlives the context; the microphone it reached does not.
    ASSERT_EQ(OSTREL_UnInit(), 1);
    ASSERT_EQ(OSTREL_Init(), 1);
    ASSERT_EQ(OSTREL_StartTalk(OnResult, "CAM02", User(2)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(calls_.For(User(2))[0].result, 0);
    ASSERT_TRUE(WaitUntil([] { return pembrook::ReceivedTalkFrames("CAM02").size() >= 3; }));
    // This stop finds the old CAM01 entry and halts the microphone started since for CAM02. The
    // restart is needed for the case: the entry must be one made before the present context
    // existed.
    OSTREL_StopTalk(nullptr, "CAM01", nullptr);
    const size_t afterStop = pembrook::ReceivedTalkFrames("CAM02").size();
    // 300 ms is the length of 15 microphone frames, enough for a microphone still running to
    // exceed the single frame allowed below.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(pembrook::ReceivedTalkFrames("CAM02").size(), afterStop + 1) << "the one microphone stopped";
    EXPECT_EQ(OSTREL_StopTalk(OnResult, "CAM01", User(3)), 0) << "the old node was released";
}

class P2P : public StreamFixture {
protected:
    void SetUp() override { StartOstrel(true); }
    // Requests a session of CAM01 with the given channel and selector, which together form its key
    // within the device. Successful sessions are noted in the fixture's list, while a refused
    // request returns null and is not noted.
    void* Request(int channel, int selector, int user) {
        void* session = OSTREL_RequestP2PStream(OnP2PStream, const_cast<char*>("CAM01"), channel, selector,
                                                const_cast<char*>("t1"), const_cast<char*>("t2"), User(user));
        if (session) sessions_.push_back(session);
        return session;
    }
};

TEST_F(P2P, ASecondSessionOfADeviceWaitsUntilTheFirstConnects) {
    pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");  // the first connects when released
    void* first = Request(0, 1, 1);
    ASSERT_NE(first, nullptr);
    // A key that is still connecting is refused outright: null is returned, and the check further
    // down shows that this caller is never called back.
    EXPECT_EQ(Request(0, 1, 2), nullptr) << "the same key is still connecting";
    void* second = Request(1, 1, 3);
    // The caller receives a usable pointer before the platform has heard of the session. It can be
    // closed at this stage, and the final answer brings the same pointer.
    ASSERT_NE(second, nullptr) << "another channel gets its session at once";
    EXPECT_NE(second, first);
    EXPECT_EQ(CountCalls("IPNC_RequestP2PStream"), 1) << "and is requested only after the first connects";
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    EXPECT_EQ(calls_.For(User(1))[0].pointer, first);
    ASSERT_TRUE(calls_.WaitFor(User(3), 1));
    EXPECT_EQ(calls_.For(User(3))[0].pointer, second);
    EXPECT_EQ(CountCalls("IPNC_RequestP2PStream"), 2);
    EXPECT_TRUE(calls_.For(User(2)).empty());

    // A connected key answers at once; a device with a connected session is requested at once.
    EXPECT_EQ(Request(0, 1, 4), first);
    ASSERT_EQ(calls_.For(User(4)).size(), 1u);
    EXPECT_EQ(calls_.For(User(4))[0].thread, std::this_thread::get_id());
    ASSERT_NE(Request(0, 0, 5), nullptr);
    EXPECT_EQ(CountCalls("IPNC_RequestP2PStream"), 3);
}

TEST_F(P2P, WhenTheFirstSessionFailsTheWaitingOneFailsToo) {
    pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");
    // The failure is armed together with the hold. Without the hold the first session could fail
    // before the second was queued behind it, and the shared failure would not be tested.
    pembrook::FailNextP2PConnect();
    void* first = Request(0, 1, 1);
    void* second = Request(1, 1, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1) << "the first fails only now, the second waiting for it";
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // The waiting caller is told with a null pointer, just like the first, though the platform
    // never saw its request.
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(calls_.For(User(1))[0].pointer, nullptr);
    EXPECT_EQ(calls_.For(User(2))[0].pointer, nullptr);
    EXPECT_EQ(CountCalls("IPNC_RequestP2PStream"), 1) << "the waiting one was never requested";
    // Both slots are free again: the key can be asked anew and connects.
    void* again = Request(0, 1, 3);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(calls_.WaitFor(User(3), 1));
    EXPECT_EQ(calls_.For(User(3))[0].pointer, again);
}

TEST_F(P2P, ARefusedRequestIsResetAtOnceAndARefusedDelayedOneFailsItsCaller) {
    // The first half uses a device of its own, so its request goes straight to the platform. The
    // second half uses CAM01, where a session can be made to wait.
    auto requestCam02 = [&](int user) {
        void* session = OSTREL_RequestP2PStream(OnP2PStream, const_cast<char*>("CAM02"), 0, 1, nullptr, nullptr,
                                                User(user));
        if (session) sessions_.push_back(session);
        return session;
    };
    pembrook::RefuseNextCall(0);
    // A request refused by the platform is reported by the null return alone. The same key is then
    // accepted at once, which a session left in the connecting state would prevent.
    EXPECT_EQ(requestCam02(1), nullptr);
    void* again = requestCam02(2);
    ASSERT_NE(again, nullptr) << "nothing of the refused session stays";
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(calls_.For(User(2))[0].pointer, again);
    EXPECT_TRUE(calls_.For(User(1)).empty());

    // A session waiting for the device's first one to connect.

    pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");
    void* first = Request(1, 0, 3);
    void* waiting = Request(1, 1, 4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(waiting, nullptr);
    // The order matters: the first session's request has already been made, so the refusal can
    // only strike the one sent for the waiting session. Armed earlier, it would have hit the
    // first.
    pembrook::RefuseNextCall(0);  // the waiting session's own request, once the first connects
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    ASSERT_TRUE(calls_.WaitFor(User(3), 1));
    EXPECT_EQ(calls_.For(User(3))[0].pointer, first);
    ASSERT_TRUE(calls_.WaitFor(User(4), 1));
    EXPECT_EQ(calls_.For(User(4))[0].pointer, nullptr);
    // The caller still has the pointer it was given, but the failed session behind it has been
    // reset and cannot be played.
    EXPECT_EQ(OSTREL_PlayP2PStream(OnP2PPlay, waiting, NewWindow(), User(5)), 0) << "it was reset";
}

TEST_F(P2P, AHandleThatArrivesForASessionClosedWhileConnectingIsClosed) {
    pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");
    void* session = OSTREL_RequestP2PStream(OnP2PStream, const_cast<char*>("CAM01"), 0, 1, nullptr, nullptr, User(1));
    ASSERT_NE(session, nullptr);
    // The close succeeds before there is a platform handle to close. That handle has to be closed
    // when it arrives, or the platform's session would stay open with no owner.
    EXPECT_EQ(OSTREL_CloseP2PStream(session), 1);
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1) << "the handle arrives after the close";
    ASSERT_TRUE(WaitUntil([] { return CountCalls("IPNC_CloseP2PStream") == 1; })) << "closed once it came";
    ASSERT_TRUE(WaitUntil([] { return pembrook::CurrentStreamCounts().p2p == 0; }));
    EXPECT_TRUE(calls_.For(User(1)).empty()) << "its caller hears nothing";
}

TEST_F(P2P, AWaitingSessionClosedByItsCallerLeavesItsNodeToTheNextRequest) {
    pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");
    void* first = Request(0, 1, 1);
    void* waiting = Request(1, 1, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(waiting, nullptr);
    ASSERT_EQ(OSTREL_CloseP2PStream(waiting), 1);
    void* next = Request(1, 1, 3);
    // The new session has the very address of the closed one. The closed session's waiting thread
    // must therefore not go by the address: it would take the newcomer for its own session and
    // request it a second time.
    ASSERT_EQ(next, waiting) << "the freed node is reused";
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1) << "the first connects only now";
    ASSERT_TRUE(calls_.WaitFor(User(3), 1));
    EXPECT_EQ(calls_.For(User(3))[0].pointer, next);
    // Longer than a poll of the closed session's waiting thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The two requests are the first session's and the new one's. A third would come from the
    // closed session's thread.
    EXPECT_EQ(CountCalls("IPNC_RequestP2PStream"), 2) << "the closed session asked for nothing";
    EXPECT_EQ(calls_.For(User(3)).size(), 1u);
    EXPECT_TRUE(calls_.For(User(2)).empty());
    EXPECT_EQ(pembrook::CurrentStreamCounts().p2p, 2);
}

TEST_F(P2P, WindowsShowASessionAndTheLastOneClosesIt) {
    pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");  // the first window comes before the connection
    void* session = Request(0, 1, 1);
    ASSERT_NE(session, nullptr);
    void* window = NewWindow();
    // A refused play registers nothing and does not answer, so the same caller number can be used
    // again after the connection.
    EXPECT_EQ(OSTREL_PlayP2PStream(OnP2PPlay, session, window, User(2)), 0) << "not connected yet";
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    ASSERT_EQ(OSTREL_PlayP2PStream(OnP2PPlay, session, window, User(2)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1)) << "first picture";
    EXPECT_EQ(calls_.For(User(2))[0].result, 0);
    EXPECT_EQ(calls_.For(User(2))[0].pointer, session);
    // Playing the session again in the same window adds no second hold on it: the single stop
    // below is enough to close the session.
    ASSERT_EQ(OSTREL_PlayP2PStream(OnP2PPlay, session, window, User(3)), 1);
    ASSERT_EQ(calls_.For(User(3)).size(), 1u) << "a shown window answers at once";
    EXPECT_EQ(pembrook::CurrentStreamCounts().p2p, 1);
    EXPECT_EQ(OSTREL_StopP2PPlay(session, window), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().p2p, 0) << "the last window closed the session";
    EXPECT_EQ(OSTREL_StopP2PPlay(nullptr, window), 0);
    EXPECT_EQ(OSTREL_CloseP2PStream(nullptr), 0);
}

TEST_F(P2P, AClosedSessionKeepsItsSlotUntilThePlatformsLastCallback) {
    void* first = Request(0, 1, 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // The close also stops the session's data, which answers nothing: only the close is held.
    pembrook::HoldNextAnswerOf("IPNC_CloseP2PStream");
    EXPECT_EQ(OSTREL_CloseP2PStream(first), 1);
    ASSERT_EQ(pembrook::HeldAnswers(), 1) << "the closed handle's last callback";
    void* second = Request(0, 1, 2);
    ASSERT_NE(second, nullptr);
    // The pointer shows which slot was taken. The old slot has to stay reserved, because a
    // callback for its closed handle is still to come and would otherwise land in the new session.
    EXPECT_NE(second, first) << "the closed slot is still held";
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(calls_.For(User(2))[0].pointer, second);
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    // Releasing an answer does not mean it has been handled. Without this wait the two counts
    // below could be taken too early and miss a wrong call.
    ASSERT_TRUE(AnswersDelivered()) << "the last callback was handled";
    EXPECT_EQ(calls_.For(User(1)).size(), 1u) << "the closed session's caller hears nothing more";
    EXPECT_EQ(calls_.For(User(2)).size(), 1u);
}

// The usual teardown, the last window stopped and then the session closed, leaves the platform's
// last callback for the old handle still due; so does a second close. That callback must never
// reach a request that has taken the node since.
TEST_F(P2P, ALateCallbackOfAClosedHandleNeverReachesTheNextRequest) {
    for (const bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "window stopped first" : "closed with its window");
        // Each round has its own caller numbers, 1 to 4 and 11 to 14, so answers of the first
        // round are not counted in the second.
        const int base = stopFirst ? 0 : 10;
        void* first = Request(0, 1, base + 1);
        ASSERT_TRUE(calls_.WaitFor(User(base + 1), 1));
        ASSERT_EQ(calls_.For(User(base + 1))[0].pointer, first);
        void* window = NewWindow();
        ASSERT_EQ(OSTREL_PlayP2PStream(OnP2PPlay, first, window, User(base + 2)), 1);
        // The last callback of the closed handle comes only when released, after the next request.
        pembrook::HoldNextAnswerOf("IPNC_CloseP2PStream");
        if (stopFirst) {
            EXPECT_EQ(OSTREL_StopP2PPlay(first, window), 1);
        } else {
            EXPECT_EQ(OSTREL_CloseP2PStream(first), 1);
        }
        // This close is accepted with 1 but must not reach the platform again, which the count of
        // one IPNC_CloseP2PStream below confirms.
        EXPECT_EQ(OSTREL_CloseP2PStream(first), 1) << "a second close changes nothing";
        ASSERT_EQ(pembrook::HeldAnswers(), 1);
        void* next = Request(0, 1, base + 3);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, first) << "the closed session's slot is held until its last callback";
        ASSERT_TRUE(calls_.WaitFor(User(base + 3), 1));
        EXPECT_EQ(calls_.For(User(base + 3))[0].pointer, next);
        EXPECT_EQ(CountCalls("IPNC_CloseP2PStream"), 1);
        ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1);
        ASSERT_TRUE(AnswersDelivered()) << "the late callback was handled";
        // Past the late callback: the new session is still connected and plays.
        EXPECT_EQ(calls_.For(User(base + 3)).size(), 1u) << "the new caller heard only its own answer";
        // A late callback applied to the wrong session would have marked the new one closed. The
        // count shows that it is still connected, and the play that follows shows that it still
        // works.
        EXPECT_EQ(pembrook::CurrentStreamCounts().p2p, 1);
        void* shown = NewWindow();
        EXPECT_EQ(OSTREL_PlayP2PStream(OnP2PPlay, next, shown, User(base + 4)), 1);
        ASSERT_TRUE(calls_.WaitFor(User(base + 4), 1)) << "first picture of the new session";
        EXPECT_EQ(OSTREL_StopP2PPlay(next, shown), 1);
        ASSERT_TRUE(WaitUntil([] { return pembrook::CurrentStreamCounts().p2p == 0; }));
        // The freed slot serves again once the platform's last callback for it has been handled.
        ASSERT_TRUE(AnswersDelivered());
        // A round makes two closes, the old session's and the new one's. Left in the log, they
        // would make the second round's check find 3 where it expects 1.
        pembrook::ClearCallLog();
    }
}

TEST_F(P2P, ARecordedSessionOutlivesItsLastWindow) {
    void* session = Request(0, 1, 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    void* window = NewWindow();
    ASSERT_EQ(OSTREL_PlayP2PStream(OnP2PPlay, session, window, User(2)), 1);
    // Channel 0 and selector 1 match the session's key, so the recording becomes a second holder
    // beside the window. Stopping the window leaves the session open, and the StopRecord that
    // follows removes the last holder and closes it.
    ASSERT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 0) << "records already";
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 0) << "the P2P session records, no live stream";
    EXPECT_EQ(OSTREL_StopP2PPlay(session, window), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().p2p, 1);
    EXPECT_EQ(OSTREL_StopRecord("CAM01", 0, 1), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().p2p, 0);
}

} // namespace
} // namespace stream_test
