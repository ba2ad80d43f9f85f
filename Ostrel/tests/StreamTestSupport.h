/*
 * Gives stream tests a ready world, a way to catch asynchronous callbacks and an orderly shutdown.
 * StartOstrel loads the world, initialises the library and points g_calls at the fixture's
 * recorder. The free callback functions then turn their differing arguments into one record shape,
 * from whatever thread they run on, and tests wait on the recorder by total count or by user
 * value. Callbacks use g_calls unchecked, so StartOstrel must have completed before one can fire.
 * TearDown closes the streams before it takes away the recorder, the windows and the folder.
 */
#pragma once
// What the stream tests share: a small world with cameras, temporary record drives, X windows on
// a private Xvfb display, and a recorder of callbacks that waits for conditions.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
// Xlib's macros of these names would rename test code.
#undef None
#undef Bool
#undef Status
#undef Success

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Dorvalis/DorvalisRecordFormat.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "Pembrook/PembrookStreamControl.h"
#include "testing/XvfbServer.h"

namespace stream_test {

constexpr auto kTimeout = std::chrono::seconds(20);

// TearDown closes streams by these device ids and by channels 0 and 1, so a device or a third
// channel added here must be added there too.
inline const char* kWorld = R"({
  "accounts": [ { "name": "admin", "password": "123456", "userType": 1 } ],
  "areas": [ { "id": 1, "name": "总部" } ],
  "devices": [
    { "id": "CAM01", "name": "前门", "type": "0x01000001", "area": 1, "online": true,
      "channels": ["通道1", "通道2"], "sound": true, "codec": "H.264" },
    { "id": "CAM02", "name": "后门", "type": "0x01000001", "area": 1, "online": true,
      "channels": ["通道1"], "sound": true, "codec": "H.265" },
    { "id": "OFF01", "name": "仓库", "type": "0x01000001", "area": 1, "online": false,
      "channels": ["通道1"], "codec": "H.264" }
  ]
})";

// One callback as it came: result, the pointer argument, the user value, the thread.
struct Call {
    int result = 0;
    // What it holds depends on the callback: a session, a number of seconds stored as a pointer
    // value, or null when the callback has nothing to put here.
    void* pointer = nullptr;
    void* user = nullptr;
    std::thread::id thread;
    std::string text;
};

class Calls {
public:
    void Add(Call call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
        // Wakes all waiters because each may wait for a different count or user value.
        changed_.notify_all();
    }
    std::vector<Call> Snapshot() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    size_t Count() { return Snapshot().size(); }
    // True once at least count calls are recorded, counting those that came before the wait began.
    // It can therefore return with more than count.
    bool WaitForCount(size_t count, std::chrono::milliseconds timeout = kTimeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
    }
    // Calls whose user value is the given one.
    std::vector<Call> For(void* user) {
        std::vector<Call> found;
        // Filters a copy, so callbacks can go on recording meanwhile.
        for (const Call& call : Snapshot())
            if (call.user == user) found.push_back(call);
        return found;
    }
    bool WaitFor(void* user, size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] {
            size_t n = 0;
            // Reads calls_ directly: the predicate runs with mutex_ held, and Snapshot would try
            // to lock the same non-recursive mutex again.
            for (const Call& call : calls_) n += call.user == user;
            return n >= count;
        });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

// The callbacks are plain functions and their user value belongs to the test, so the recorder is
// reached through this global. It is set only between StartOstrel and TearDown.
inline Calls* g_calls = nullptr;

inline void CALLBACK OnPreview(int result, void* session, void* user) {
    g_calls->Add({result, session, user, std::this_thread::get_id(), {}});
}
inline void CALLBACK OnResult(int result, void* user) {
    g_calls->Add({result, nullptr, user, std::this_thread::get_id(), {}});
}
inline void CALLBACK OnReplayTime(int result, unsigned int seconds, void* user) {
    // The seconds travel as a pointer value, not an address: 90 seconds is recorded as 0x5a and
    // must be cast back, never dereferenced.
    g_calls->Add({result, reinterpret_cast<void*>(static_cast<uintptr_t>(seconds)), user,
                  std::this_thread::get_id(), {}});
}
inline void CALLBACK OnP2PStream(void* session, void* user) {
    // This callback carries no result, so 0 is recorded in its place.
    g_calls->Add({0, session, user, std::this_thread::get_id(), {}});
}
inline void CALLBACK OnP2PPlay(int result, long session, void* user) {
    g_calls->Add({result, reinterpret_cast<void*>(session), user, std::this_thread::get_id(), {}});
}
inline void CALLBACK OnSnapshot(int result, const char* path, const void* user) {
    // The path is copied into the record, which outlives the callback's argument. A null path
    // becomes an empty string, since a std::string must not be built from null.
    g_calls->Add({result, nullptr, const_cast<void*>(user), std::this_thread::get_id(), path ? path : ""});
}

// Makes distinct, recognisable user values to tell calls apart: User(1) is 0x1001. They point at
// nothing and serve only for comparison.
inline void* User(int n) { return reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + n)); }

// Polls every 10 ms on the calling thread and tests the condition before the deadline, so a
// condition that already holds succeeds even with a zero timeout. No lock is held, so done must
// itself read shared state in a thread-safe way.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits until every answer the platform queued has been handed over and its callback has returned.
inline bool AnswersDelivered() {
    return WaitUntil([] { return pembrook::PendingAnswers() == 0; });
}

// StartOstrel clears the log after OSTREL_Init, so calls made during start-up are not counted.
inline int CountCalls(const std::string& name) {
    int n = 0;
    for (const auto& record : pembrook::CallLog()) n += record.name == name;
    return n;
}

using Packet = std::vector<uint8_t>;

// The whole packets of a record file, read independently of the library under test.
inline std::vector<Packet> ReadRecordFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Packet> packets;
    // A file that cannot be opened reads as empty and ends here too, so an empty result does not
    // tell a missing file from one with a wrong signature.
    if (bytes.size() < 16 || bytes.compare(0, 8, "TSREC001") != 0) return packets;
    size_t offset = 16;
    // A packet's size includes its head. With 100 bytes and two packets of 40, offsets run 16, 56,
    // 96; the last 4 bytes are too few for a head and are ignored. A packet reaching past the end
    // is dropped as well.
    while (offset + 8 <= bytes.size()) {
        const auto* head = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
        const size_t size = static_cast<size_t>(dorvalis::RecordPacketSize(head));
        if (offset + size > bytes.size()) break;
        packets.emplace_back(head, head + size);
        offset += size;
    }
    return packets;
}

inline std::string MakeTempFolder() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/ostrel-streams-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    return folder ? folder : "";
}

// Ostrel over the simulated platform with the world above, record drives in a temporary folder
// and, when asked, a private X display with windows to show streams in.
class StreamFixture : public ::testing::Test {
protected:
    // A failed ASSERT only leaves this function, not the calling test, so callers should check for
    // fatal failures before going on.
    void StartOstrel(bool withDisplay) {
        if (withDisplay) {
            xvfb_ = std::make_unique<testing_support::XvfbServer>("1024x768x24");
            ASSERT_TRUE(xvfb_->ok()) << xvfb_->error();
            display_ = XOpenDisplay(nullptr);
            ASSERT_NE(display_, nullptr);
        }
        folder_ = MakeTempFolder();
        ASSERT_FALSE(folder_.empty());
        ::setenv("TARSEL_DORVALIS_HOME", (folder_ + "/config").c_str(), 1);
        ::setenv("TARSEL_RECORD_ROOT", (folder_ + "/records").c_str(), 1);
        pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
        std::string error;
        ASSERT_TRUE(pembrook::LoadWorldText(kWorld, "stream world", &error)) << error;
        pembrook::ResetShaping();
        ASSERT_EQ(OSTREL_Init(), 1);
        pembrook::ClearCallLog();
        g_calls = &calls_;
    }
    // Also runs after StartOstrel stopped halfway, hence the checks on display_ and folder_.
    void TearDown() override {
        // Play handles draw into the display until their streams close; close them all first.
        for (const char* devId : {"CAM01", "CAM02", "OFF01", "NONE9"}) {
            for (int channel = 0; channel < 2; ++channel) {
                OSTREL_ClosePreView(nullptr, const_cast<char*>(devId), channel, nullptr);
                OSTREL_StopRePlay(nullptr, devId, channel, nullptr);
                OSTREL_StopRecord(devId, channel, 0);
                OSTREL_StopRecord(devId, channel, 1);
            }
            OSTREL_StopTalk(nullptr, devId, nullptr);
        }
        for (void* session : sessions_) OSTREL_CloseP2PStream(session);
        // Shut down while g_calls is still set, so a callback delivered during shutdown still
        // finds its recorder.
        OSTREL_UnInit();
        g_calls = nullptr;
        for (Window window : windows_) XDestroyWindow(display_, window);
        if (display_) XCloseDisplay(display_);
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    // Needs StartOstrel(true), which opens display_. The result is the X window id stored as a
    // pointer value.
    void* NewWindow() {
        const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 352, 288, 0, 0, 0);
        XMapWindow(display_, window);
        // Waits until the server has handled the requests, so the window exists before its id is
        // used over another connection.
        XSync(display_, False);
        windows_.push_back(window);
        return reinterpret_cast<void*>(window);
    }

    Calls calls_;
    std::vector<void*> sessions_;  // P2P sessions to close at the end
    std::unique_ptr<testing_support::XvfbServer> xvfb_;
    Display* display_ = nullptr;
    std::vector<Window> windows_;
    std::string folder_;
};

} // namespace stream_test
