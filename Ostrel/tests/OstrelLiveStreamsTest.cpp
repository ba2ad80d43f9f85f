// Live streams, playback sessions, snapshots and volume through the exports, over the simulated
// platform and the real decoding library drawing into windows on a private X display.
#include "StreamTestSupport.h"

#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "VandrelFigures.h"

namespace stream_test {
namespace {

// Packets the play thread of the window's stream has taken from its queue, never more than it
// took (the queued count is read before the waiting one).
uint64_t PacketsTaken(void* window) {
    // A window without figures counts as 0, so a wait for the number to rise can begin before the
    // window shows a stream.
    vandrel::WindowFigures figures;
    if (!vandrel::FiguresOfWindow(reinterpret_cast<HWND>(window), &figures)) return 0;
    // With 10 queued and 3 waiting, 7 were taken. A packet queued between the two readings raises
    // only the waiting count, to 4, and the result drops to 6, which errs on the low side.
    return figures.videoPacketsQueued - static_cast<uint64_t>(figures.packetsWaiting);
}

uint64_t PicturesDecoded(void* window) {
    vandrel::WindowFigures figures;
    return vandrel::FiguresOfWindow(reinterpret_cast<HWND>(window), &figures) ? figures.picturesDecoded : 0;
}

// Video packets written into a record file so far.
size_t RecordFileVideoPackets(const std::string& path) {
    // The file is read anew at each call, so a wait can poll this while a download is still being
    // written.
    size_t video = 0;
    for (const Packet& packet : ReadRecordFile(path)) video += dorvalis::IsVideoPacket(packet.data());
    return video;
}

class LiveStreams : public StreamFixture {
protected:
    void SetUp() override { StartOstrel(true); }
};

// The second start waits for the first window's picture, because a start made while the stream is
// still opening is refused. From then on the windows share one session, which closes when the last
// of them stops.
TEST_F(LiveStreams, TwoWindowsShareOneOpenStream) {
    void* first = NewWindow();
    void* second = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, first, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1)) << "first picture in the first window";
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, second, nullptr, nullptr, User(2)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1)) << "first picture in the second window";
    const Call a = calls_.For(User(1))[0];
    const Call b = calls_.For(User(2))[0];
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(b.result, 0);
    EXPECT_NE(a.pointer, nullptr);
    EXPECT_EQ(a.pointer, b.pointer) << "one session serves both windows";
    EXPECT_EQ(CountCalls("IPNC_OpenStream"), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 1);

    // Asking again for a window that shows the stream answers at once, on the caller's thread.
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, first, nullptr, nullptr, User(3)), 1);
    // There is no wait before this check: the callback has to have run by the time the start
    // returns, and on the calling thread, unlike the callback that follows a first picture.
    ASSERT_EQ(calls_.For(User(3)).size(), 1u);
    EXPECT_EQ(calls_.For(User(3))[0].thread, std::this_thread::get_id());
    EXPECT_EQ(calls_.For(User(3))[0].pointer, a.pointer);
    EXPECT_EQ(CountCalls("IPNC_OpenStream"), 1);

    EXPECT_EQ(OSTREL_StopPreView(OnResult, const_cast<char*>("CAM01"), 0, first, User(4)), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 1) << "the second window still shows it";
    EXPECT_EQ(OSTREL_StopPreView(OnResult, const_cast<char*>("CAM01"), 0, second, User(5)), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 0);
    // The window has already left the stream, so this stop returns 0. Its callback is still
    // called, with -1, so a caller hears of the failure both ways.
    EXPECT_EQ(OSTREL_StopPreView(OnResult, const_cast<char*>("CAM01"), 0, second, User(6)), 0);
    EXPECT_EQ(calls_.For(User(4))[0].result, 0);
    EXPECT_EQ(calls_.For(User(6))[0].result, -1);
}

// Stopping the window's own stream from inside its first-picture callback returns, and the stream
// is gone; a stop that waited for the callback would hang, and the wait here fails instead.
TEST_F(LiveStreams, AStopFromInsideThePreviewCallbackReturns) {
    struct Stop {
        void* window = nullptr;
        std::promise<int> stopped;
    };
    auto* stop = new Stop;  // left to the stuck thread when the stop hangs
    stop->window = NewWindow();
    std::future<int> stopped = stop->stopped.get_future();
    // The lambda captures nothing, so that it converts to a plain function pointer. The window and
    // the promise reach it through the user pointer instead.
    const PreviewResultCallback callback = [](int, void*, void* user) {
        auto* s = static_cast<Stop*>(user);
        // The promise is set with the stop's return value, so the future becomes ready only after
        // the stop has come back. The stop gets no callback of its own.
        s->stopped.set_value(OSTREL_StopPreView(nullptr, const_cast<char*>("CAM01"), 0, s->window, nullptr));
    };
    ASSERT_EQ(OSTREL_StartPreView(callback, const_cast<char*>("CAM01"), 1, 0, stop->window, nullptr, nullptr, stop), 1);
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the stop never returned";
    EXPECT_EQ(stopped.get(), 1);
    // The count is polled, not read once as after a stop from outside, since the closing need not
    // be over when a stop inside the callback returns.
    EXPECT_TRUE(WaitUntil([] { return pembrook::CurrentStreamCounts().live == 0; })) << "the stream closed";
    delete stop;
}

TEST_F(LiveStreams, ASecondWindowWhileTheStreamOpensGetsZero) {
    void* first = NewWindow();
    void* second = NewWindow();
    // Holding the platform's answer keeps the stream in the state between asked for and open for
    // as long as the test needs, so the second start can't come too late to be refused.
    pembrook::HoldNextAnswerOf("IPNC_OpenStream");
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, first, nullptr, nullptr, User(1)), 1);
    EXPECT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, second, nullptr, nullptr, User(2)), 0);
    // The return value is the number of answers let go. A 1 proves that the open was really
    // pending while the second window asked.
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1) << "the stream opens only now";
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    EXPECT_EQ(calls_.For(User(1))[0].result, 0);
    EXPECT_TRUE(calls_.For(User(2)).empty()) << "the refused window was not queued";
    EXPECT_EQ(CountCalls("IPNC_OpenStream"), 1);
}

// A nonzero forcedResult makes the platform's next answer fail with that number. With 0 nothing is
// forced, and the failure has to come from the device id itself.
struct OpenFailure {
    const char* name;
    const char* devId;
    int forcedResult;  // 0: none
};
void PrintTo(const OpenFailure& failure, std::ostream* out) { *out << failure.name; }

// LiveStreams already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class LiveStreamOpenFailures : public LiveStreams, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(LiveStreamOpenFailures, ReachTheWaitingWindowAndLeaveNothingRegistered) {
    const OpenFailure failure = GetParam();
    void* window = NewWindow();
    void* other = NewWindow();
    if (failure.forcedResult) pembrook::FailNextAnswer(failure.forcedResult);
    // The start returns 1 even though the open is going to fail: the return value says that the
    // request was taken, and the outcome comes later through the callback.
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>(failure.devId), 0, 0, window, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    const Call call = calls_.For(User(1))[0];
    // The callback gets -1 whatever the cause was; the forced 12 of the first case does not reach
    // it.
    EXPECT_EQ(call.result, -1);
    EXPECT_EQ(call.pointer, nullptr);
    EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 0);
    // The key is free again: a new start opens the stream anew rather than being refused.
    pembrook::FailNextAnswer(PLATFORM_NO_ANSWER);
    // The second open is made to fail too, so that the -1 and the two opens expected below hold
    // for all three causes, including CAM01, whose stream would otherwise open.
    EXPECT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>(failure.devId), 0, 0, other, nullptr, nullptr, User(2)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(calls_.For(User(2))[0].result, -1);
    EXPECT_EQ(CountCalls("IPNC_OpenStream"), 2);
}

// The last argument turns the name field into the suffix of the test's name, so the names must
// differ and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Causes, LiveStreamOpenFailures,
                         ::testing::Values(OpenFailure{"PlatformFails", "CAM01", 12},
                                           OpenFailure{"DeviceOffline", "OFF01", 0},
                                           OpenFailure{"UnknownDevice", "NONE9", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveStreams, ARefusedOpenAndBadArgumentsRegisterNothing) {
    void* window = NewWindow();
    // A refused call differs from a failed answer: the start itself returns 0 and no callback
    // follows, where a failed answer lets the start return 1 and calls back with -1.
    pembrook::RefuseNextCall(0);
    EXPECT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 0, 0, window, nullptr, nullptr, User(1)), 0);
    // These starts spoil one argument at a time: an empty device id, no window, a negative fourth
    // argument and a negative selector. The rest stays valid, so a 1 here points to the check that
    // is gone.
    EXPECT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>(""), 0, 0, window, nullptr, nullptr, User(1)), 0);
    EXPECT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 0, 0, nullptr, nullptr, nullptr, User(1)), 0);
    EXPECT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 0, -1, window, nullptr, nullptr, User(1)), 0);
    EXPECT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), -1, 0, window, nullptr, nullptr, User(1)), 0);
    EXPECT_EQ(OSTREL_StopPreView(nullptr, const_cast<char*>("CAM01"), 0, window, nullptr), 0);
    EXPECT_EQ(OSTREL_SuspendPreView("CAM01", -1, 1), 0);
    // Nothing stayed behind: the next start opens a stream.
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, window, nullptr, nullptr, User(2)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(calls_.For(User(2))[0].result, 0);
    // The same call returned 0 above, when no stream was open. Now -1 is accepted for a stream
    // that was started with 0.
    EXPECT_EQ(OSTREL_SuspendPreView("CAM01", -1, 1), 1);
    EXPECT_EQ(OSTREL_SuspendPreView("CAM01", 0, 0), 1);
    // The five refused starts share User(1), so this one check shows that none of them called
    // back. It comes after a whole stream start, which leaves a late callback time to arrive.
    EXPECT_TRUE(calls_.For(User(1)).empty());
}

TEST_F(LiveStreams, SwitchingMovesTheWindowBetweenMainAndSubStream) {
    void* window = NewWindow();
    void* mainWindow = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, window, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // Only the sub stream is open: the device switches the stream itself.
    EXPECT_EQ(OSTREL_SwitchVideo(const_cast<char*>("CAM01"), 0, window), 1);
    // No main stream is registered that the window could join, so the request is passed on to the
    // platform.
    EXPECT_EQ(CountCalls("IPNC_SwitchVideo"), 1);

    // With the main stream open in another window the window moves to it and the sub stream,
    // left without windows, closes.
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 0, 0, mainWindow, nullptr, nullptr, User(2)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    // The device's own switch left the first session registered as the sub stream, so a request
    // for the main stream opens a second session and does not share the first.
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 2);
    // This is the same call as before with another outcome, because the main stream is now open.
    // The window joins that session, so the platform's open count stays at 2 and the live count
    // falls from 2 to 1.
    EXPECT_EQ(OSTREL_SwitchVideo(const_cast<char*>("CAM01"), 0, window), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 1);
    EXPECT_EQ(CountCalls("IPNC_OpenStream"), 2);
    // The window now shows the main stream: asking for it answers at once.
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 0, 0, window, nullptr, nullptr, User(3)), 1);
    ASSERT_EQ(calls_.For(User(3)).size(), 1u);
    // Equal pointers show that the window was really moved to the session of mainWindow. The live
    // count alone would also fit a window that had merely lost its stream.
    EXPECT_EQ(calls_.For(User(3))[0].pointer, calls_.For(User(2))[0].pointer);
    EXPECT_EQ(OSTREL_SwitchVideo(const_cast<char*>("NONE9"), 0, window), 0);
}

TEST_F(LiveStreams, AWindowAskingForAnotherStreamLeavesItsOldOne) {
    void* window = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, window, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // The window is not stopped first: the new start takes it out of the CAM01 session, which then
    // has no window left and closes.
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM02"), 0, 0, window, nullptr, nullptr, User(2)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(calls_.For(User(2))[0].result, 0);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 1) << "the sub stream of CAM01 closed";
    // Closing takes no window, unlike stopping; it ends the stream itself. A second close finds no
    // stream, returns 0 and calls back with -1.
    EXPECT_EQ(OSTREL_ClosePreView(OnResult, const_cast<char*>("CAM02"), 0, User(3)), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 0);
    EXPECT_EQ(OSTREL_ClosePreView(OnResult, const_cast<char*>("CAM02"), 0, User(4)), 0);
    EXPECT_EQ(calls_.For(User(3))[0].result, 0);
    EXPECT_EQ(calls_.For(User(4))[0].result, -1);
}

TEST_F(LiveStreams, ARecordedStreamClosesWhenItsOnlyWindowLeavesForAnotherDevice) {
    void* window = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, window, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    ASSERT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1);
    // The recording begins some time after the start of the record returns, so its count is
    // polled. Without this wait the 0 expected later could be a recording that had not begun.
    ASSERT_TRUE(WaitUntil([] { return pembrook::CurrentStreamCounts().recordings == 1; }));
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM02"), 0, 0, window, nullptr, nullptr, User(2)), 1);
    // These counts are read before CAM02 has shown a picture, so the old stream and its recording
    // have to be gone by the time the start returns. A running recording does not keep a stream
    // without windows open.
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 1) << "only the new stream is open";
    EXPECT_EQ(pembrook::CurrentStreamCounts().recordings, 0) << "the recording ended with its stream";
    EXPECT_EQ(CountCalls("IPNC_CloseStream"), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(calls_.For(User(2))[0].result, 0);
}

// Selector 1 asks for the sub stream; every other selector for the main stream.
struct SelectorPair {
    const char* name;
    int first;
    int second;
    // This is 1 when both selectors mean the same stream and 2 when they differ. The test uses it
    // for the opens, for the live streams and to decide whether the two session pointers must be
    // equal.
    int expectedOpens;
};
void PrintTo(const SelectorPair& pair, std::ostream* out) { *out << pair.name; }

class LiveStreamSelectors : public LiveStreams, public ::testing::WithParamInterface<SelectorPair> {};

TEST_P(LiveStreamSelectors, MapToMainOrSubStream) {
    const SelectorPair pair = GetParam();
    void* first = NewWindow();
    void* second = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), pair.first, 0, first, nullptr, nullptr,
                                  User(1)),
              1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), pair.second, 0, second, nullptr, nullptr,
                                  User(2)),
              1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(CountCalls("IPNC_OpenStream"), pair.expectedOpens);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, pair.expectedOpens);
    // For selectors 2 and 0 one open is expected, so the pointers must match. For 2 and 1 two are
    // expected, and the comparison must come out false.
    EXPECT_EQ(calls_.For(User(1))[0].pointer == calls_.For(User(2))[0].pointer, pair.expectedOpens == 1);
    // The platform is asked with the caller's selector as given.
    const auto log = pembrook::CallLog();
    for (const auto& call : log)
        if (call.name == "IPNC_OpenStream") {
            // The loop stops at the first open in the log, which belongs to pair.first. For
            // TwoThenZeroShareMain it must read "2", although 2 and 0 lead to the same stream. The
            // log keeps arguments as text, hence the conversion.
            EXPECT_EQ(call.args[3], std::to_string(pair.first));
            break;
        }
}

INSTANTIATE_TEST_SUITE_P(Pairs, LiveStreamSelectors,
                         ::testing::Values(SelectorPair{"TwoThenZeroShareMain", 2, 0, 1},
                                           SelectorPair{"ZeroThenTwoShareMain", 0, 2, 1},
                                           SelectorPair{"SubThenSub", 1, 1, 1},
                                           SelectorPair{"TwoThenSubOpensBoth", 2, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveStreams, VolumeReachesTheStreamOfItsKind) {
    void* window = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, window, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // The last argument picks the kind of stream: 1 is live, 0 talk and 2 playback. The volume
    // calls return 0 for success and -1 for failure, while the start calls return 1 and 0.
    EXPECT_EQ(OSTREL_SetOutVolume("CAM01", 1, 0, 0x40002000ul, 1), 0);
    unsigned long volume = 0;
    EXPECT_EQ(OSTREL_GetOutVolume("CAM01", 1, 0, &volume, 1), 0);
    EXPECT_EQ(volume, 0x40002000ul);
    EXPECT_EQ(OSTREL_SetOutVolume("CAM01", 1, 0, 1, 3), -1) << "unknown kind";
    // The second argument is 0 here and was 1 above. An open sub stream does not stand in for the
    // main stream.
    EXPECT_EQ(OSTREL_SetOutVolume("CAM01", 0, 0, 1, 1), -1) << "the main stream is not open";
    EXPECT_EQ(OSTREL_SetOutVolume("CAM01", 0, 0, 1, 0), -1) << "no talk";
    EXPECT_EQ(OSTREL_SetOutVolume("CAM01", 0, 0, 1, 2), -1) << "no playback";
}

TEST_F(LiveStreams, ASnapshotOfAPlayingWindowIsAJpegNamedAfterItsStream) {
    void* window = NewWindow();
    void* idle = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 1, window, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // Paused, the stream decodes no picture, so the first snapshot stays pending. A picture already
    // being decoded when the pause comes still lands: once the play thread has taken the next
    // packet, it has.
    ASSERT_EQ(OSTREL_SuspendPreView("CAM01", 1, 1), 1);
    const uint64_t taken = PacketsTaken(window);
    // Packets are still taken from the queue during a pause, though no picture is decoded from
    // them, so this wait ends. Until it does, a late picture could complete the first snapshot and
    // the second request would not be refused.
    ASSERT_TRUE(WaitUntil([&] { return PacketsTaken(window) > taken; }));
    ASSERT_EQ(OSTREL_Snapshot(OnSnapshot, window, User(2)), 1);
    EXPECT_EQ(OSTREL_Snapshot(OnSnapshot, window, User(3)), 0) << "one is pending already";
    EXPECT_EQ(OSTREL_Snapshot(OnSnapshot, idle, User(4)), 0) << "the window shows nothing";
    // Resuming lets pictures be decoded again, and the next one completes the pending snapshot.
    ASSERT_EQ(OSTREL_SuspendPreView("CAM01", 1, 0), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    const Call shot = calls_.For(User(2))[0];
    EXPECT_EQ(shot.result, 0);
    // Searching backwards from position 0 can match only at the start of the text, so this tests
    // for a prefix. The rest of the file name is left open.
    EXPECT_EQ(shot.text.rfind(folder_ + "/records/D/CAM01_1/pictures/", 0), 0u) << shot.text;
    std::ifstream file(shot.text, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The checks below index from both ends, so a missing or tiny file has to stop the test here.
    ASSERT_GT(bytes.size(), 4u);
    // A JPEG begins with the marker FF D8 and ends with FF D9; the last two bytes also show that
    // the file was written to its end. The casts matter where char is signed, because 0xFF would
    // compare as -1.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xD8);
    EXPECT_EQ(static_cast<uint8_t>(bytes[bytes.size() - 2]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[bytes.size() - 1]), 0xD9);
    EXPECT_TRUE(calls_.For(User(3)).empty());
    EXPECT_TRUE(calls_.For(User(4)).empty());
}

TEST_F(LiveStreams, ASnapshotWithoutARecordDriveIsRefused) {
    _RECORDDISKINFO info = {};
    ASSERT_EQ(OSTREL_WriteDiskConfigInfo(&info), 1);  // no drive at all
    void* window = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, window, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    EXPECT_EQ(OSTREL_Snapshot(OnSnapshot, window, User(2)), 0);
    // A snapshot taken would have been written with the next picture.
    const uint64_t decoded = PicturesDecoded(window);
    // Two more pictures are awaited because one may already have been in decoding when the
    // snapshot was asked for. If 5 were decoded, the wait ends at 7, and the seventh began after
    // the request.
    ASSERT_TRUE(WaitUntil([&] { return PicturesDecoded(window) >= decoded + 2; }));
    EXPECT_TRUE(calls_.For(User(2)).empty());
}

class Playback : public StreamFixture {
protected:
    void SetUp() override { StartOstrel(true); }
    // The date and time are members because the start takes them by address; the tests share
    // 10:30:00, which is second 37800 of the day.
    _REPLAYDATE date_{2026, 12, 17};
    _REPLAY_TIME time_{10, 30, 0};
};

TEST_F(Playback, StartResumeRateAndSteppingReachThePlatformAndThePlayHandle) {
    void* window = NewWindow();
    ASSERT_EQ(OSTREL_StartRePlay(OnReplayTime, "CAM01", 0, &date_, &time_, 0, 0, window, nullptr, User(1)), 1);
    // Pembrook's start result, then the play handle's progress: 0 first, then a second of day.
    ASSERT_TRUE(calls_.WaitFor(User(1), 3));
    const auto progress = calls_.For(User(1));
    EXPECT_EQ(progress[0].result, 0);
    // The number travels in the pointer argument itself, so it is converted and not dereferenced:
    // 10 * 3600 + 30 * 60 = 37800.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(progress[0].pointer), 10u * 3600 + 30 * 60);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(progress[1].pointer), 0u);
    // Playing has moved on by the time of this report, so the second of day may be later than the
    // start but not earlier.
    EXPECT_GE(reinterpret_cast<uintptr_t>(progress[2].pointer), 10u * 3600 + 30 * 60);

    pembrook::ReplayState state;
    ASSERT_TRUE(pembrook::CurrentReplayState("CAM01", 0, &state));
    EXPECT_EQ(OSTREL_SetRePlayRate(OnResult, "CAM01", 0, 2, nullptr), 1);  // "最快"
    ASSERT_TRUE(pembrook::CurrentReplayState("CAM01", 0, &state));
    EXPECT_EQ(state.rate, 2);

    struct Step {
        const char* what;
        std::function<int()> call;
        int expected;  // kVandrelsOwn: whatever the play handle answers
        bool paused;
    };
    // This value marks the rows whose return value is not compared. Their pause state is still
    // checked.
    constexpr int kVandrelsOwn = -100;
    // The rows run in this order on one session, and the expected pause state alternates between
    // true and false. A call that did nothing would leave the state of the row before it and fail.
    const Step steps[] = {
        {"step forward", [] { return OSTREL_OneFrameRePlay("CAM01", 0, 1); }, kVandrelsOwn, true},
        {"position -1 resumes", [] { return OSTREL_PosOneFrameRePlay("CAM01", 0, -1); }, 1, false},
        {"position 40 pauses", [] { return OSTREL_PosOneFrameRePlay("CAM01", 0, 40); }, 1, true},
        {"leave stepping", [] { return OSTREL_OneFrameRePlay("CAM01", 0, 0); }, kVandrelsOwn, false},
    };
    for (const Step& step : steps) {
        const int result = step.call();
        if (step.expected != kVandrelsOwn) {
            EXPECT_EQ(result, step.expected) << step.what;
        }
        ASSERT_TRUE(pembrook::CurrentReplayState("CAM01", 0, &state));
        EXPECT_EQ(state.paused, step.paused) << step.what;
    }

    // A second start only resumes the running session, whatever it names.
    ASSERT_EQ(OSTREL_PosOneFrameRePlay("CAM01", 0, 40), 1);
    // The session was paused just above, so the resume can be seen in the pause state. The other
    // time, 08:00, would need a new platform start to take effect, and none is made.
    _REPLAY_TIME other{8, 0, 0};
    EXPECT_EQ(OSTREL_StartRePlay(OnReplayTime, "CAM01", 0, &date_, &other, 0, 0, window, nullptr, User(2)), 1);
    ASSERT_TRUE(pembrook::CurrentReplayState("CAM01", 0, &state));
    EXPECT_FALSE(state.paused);
    EXPECT_EQ(CountCalls("IPNC_StartRePlay"), 1);
    EXPECT_TRUE(calls_.For(User(2)).empty());

    EXPECT_EQ(OSTREL_StopRePlay(OnResult, "CAM01", 0, User(3)), 1);
    // The stop's result comes from the platform's answer and not from the call itself, so it has
    // to be awaited before the replay count is read.
    ASSERT_TRUE(calls_.WaitFor(User(3), 1)) << "Pembrook answers the stop";
    EXPECT_EQ(pembrook::CurrentStreamCounts().replays, 0);
    // With the session gone, the remaining calls find nothing to act on. Stepping reports that as
    // -1, while the stop, the position and the rate return 0.
    EXPECT_EQ(OSTREL_StopRePlay(OnResult, "CAM01", 0, User(4)), 0);
    EXPECT_EQ(OSTREL_OneFrameRePlay("CAM01", 0, 1), -1);
    EXPECT_EQ(OSTREL_OneFrameRePlay("", 0, 1), -1);
    EXPECT_EQ(OSTREL_PosOneFrameRePlay("CAM01", 0, 1), 0);
    EXPECT_EQ(OSTREL_SetRePlayRate(nullptr, "CAM01", 0, 1, nullptr), 0);
}

TEST_F(Playback, RefusedStartsAndFailuresRegisterNothing) {
    EXPECT_EQ(OSTREL_StartRePlay(OnReplayTime, "CAM01", 0, &date_, &time_, 0, 0, nullptr, nullptr, User(1)), 0)
        << "neither window nor file";
    EXPECT_EQ(OSTREL_StartRePlay(OnReplayTime, "CAM01", 0, nullptr, &time_, 0, 0, NewWindow(), nullptr, User(1)), 0);
    EXPECT_EQ(OSTREL_StartRePlay(OnReplayTime, "CAM01", -1, &date_, &time_, 0, 0, NewWindow(), nullptr, User(1)), 0);
    // The three bad starts were turned down before the platform was asked, not by its answer.
    EXPECT_EQ(CountCalls("IPNC_StartRePlay"), 0);

    pembrook::FailNextAnswer(23);
    ASSERT_EQ(OSTREL_StartRePlay(OnReplayTime, "CAM01", 0, &date_, &time_, 0, 0, NewWindow(), nullptr, User(2)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    // A failed playback passes the platform's own number to the caller, where a failed live stream
    // reports -1.
    EXPECT_EQ(calls_.For(User(2))[0].result, 23);
    // A stop returns 0 when it finds no session. There is no wait before it, so the release must
    // be done once the caller has seen the failure.
    EXPECT_EQ(OSTREL_StopRePlay(nullptr, "CAM01", 0, nullptr), 0) << "the failed session was released";
}

TEST_F(Playback, AStopBeforeThePlatformAnswersStillClearsTheWindow) {
    void* window = NewWindow();
    const Window xWindow = reinterpret_cast<Window>(window);
    // A repaint request arrives as an Expose event, which the X server sends to this connection
    // only after it has been selected.
    XSelectInput(display_, xWindow, ExposureMask);
    XSync(display_, False);
    XEvent event;
    // XSync has brought in the events caused so far, and this loop removes the Expose events among
    // them. One left over from showing the window would otherwise pass for the repaint that the
    // stop asks for.
    while (XCheckWindowEvent(display_, xWindow, ExposureMask, &event)) {
    }
    pembrook::HoldNextAnswerOf("IPNC_StartRePlay");
    ASSERT_EQ(OSTREL_StartRePlay(OnReplayTime, "CAM01", 0, &date_, &time_, 0, 0, window, nullptr, User(1)), 1);
    EXPECT_EQ(OSTREL_StopRePlay(OnResult, "CAM01", 0, User(2)), 1) << "no play handle yet";
    // The platform is told to stop even though it has not yet answered the start.
    EXPECT_EQ(CountCalls("IPNC_StopRePlay"), 1);
    EXPECT_TRUE(WaitUntil([&] { return XCheckWindowEvent(display_, xWindow, ExposureMask, &event) != 0; }))
        << "the window is asked to repaint";
    EXPECT_EQ(OSTREL_StopRePlay(OnResult, "CAM01", 0, User(3)), 0);
    // The platform's answer to the start comes after the stop, to a session that is gone.
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    // Without this wait the next check could run before the late answer had arrived, and would
    // pass without testing anything.
    ASSERT_TRUE(AnswersDelivered());
    EXPECT_TRUE(calls_.For(User(1)).empty());
}

TEST_F(Playback, ADownloadHasNoPlayHandleAndStillStops) {
    const std::string path = folder_ + "/download.trec";
    // A file path takes the place of the window; a start with neither is refused.
    ASSERT_EQ(OSTREL_StartRePlay(OnReplayTime, "CAM01", 0, &date_, &time_, 0, 0, nullptr,
                                 const_cast<char*>(path.c_str()), User(1)),
              1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    // A play handle would have reported the first and the 26th picture by now.
    ASSERT_TRUE(WaitUntil([&] { return RecordFileVideoPackets(path) > 30; }));
    // The one call is the platform's start result. Playback in a window makes at least three
    // calls, and more than 30 video packets in the file are enough to have passed the 26th
    // picture.
    EXPECT_EQ(calls_.For(User(1)).size(), 1u) << "no progress without a play handle";
    EXPECT_EQ(OSTREL_StopRePlay(nullptr, "CAM01", 0, nullptr), 1);
    EXPECT_EQ(CountCalls("IPNC_StopRePlay"), 1);
}

} // namespace
} // namespace stream_test
