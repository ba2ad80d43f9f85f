// A fisheye window set drawn into real X windows: plain and dewarped views, read back from the
// server, that change with a drag, a preset, a mode change, and answer snapshots and a stop.
#include "FisheyeMessages.h"
#include "Vandrel.h"

#include "ClipPackets.h"
#include "TestWait.h"
#include "platform/message/WindowMessages.h"
#include "testing/ColourReference.h"
#include "testing/XvfbServer.h"

#include <gtest/gtest.h>
// Xlib's macros collide with gtest's names, so Xlib comes after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using vandrel_test::Clip;
using vandrel_test::LoadClip;
using vandrel_test::Packet;
using vandrel_test::WaitFor;
namespace message = platform::message;
using namespace vandrel;
using namespace vandrel;

namespace {

class Feeder {
public:
    Feeder(void* handle, const Packet& key) : handle_(handle), key_(key), thread_([this] { Run(); }) {}
    ~Feeder() { Stop(); }
    // The handle must not be closed while packets still go in.
    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Run() {
        while (!stop_) {
            PLAYAPI_InputStreamData(handle_, key_.data(), static_cast<unsigned>(key_.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }
    void* handle_;
    const Packet& key_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

using Pixels = std::vector<uint32_t>;

struct TestScreen {
    Display* display = nullptr;
    Window Make(int x, int y, int w, int h) {
        Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                                            static_cast<unsigned>(h), 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }
    Pixels Grab(Window window) {
        XWindowAttributes a;
        XGetWindowAttributes(display, window, &a);
        Pixels out;
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image)
            return out;
        for (int y = 0; y < a.height; y += 2)
            for (int x = 0; x < a.width; x += 2)
                out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return out;
    }
};

// Mean absolute difference per channel.
double Difference(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double total = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            total += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    return total / (3.0 * a.size());
}

double Brightness(const Pixels& p) {
    double total = 0;
    for (uint32_t v : p)
        total += ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF);
    return p.empty() ? 0 : total / (3.0 * p.size());
}

} // namespace

TEST(FisheyeWindows, ViewsDrawAndFollowDragPresetModeSnapshotAndStop) {
    testing_support::XvfbServer xvfb("1280x720x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    ASSERT_TRUE(clip.ok);
    TestScreen screen;
    screen.display = XOpenDisplay(nullptr);
    ASSERT_NE(screen.display, nullptr);
    const Window mainWindow = screen.Make(0, 0, 320, 320);
    const Window slot1 = screen.Make(330, 0, 240, 240);
    const Window slot2 = screen.Make(0, 330, 480, 160);
    const Window control = screen.Make(600, 0, 10, 10);

    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    ASSERT_EQ(PLAYAPI_PlayFishEye(h, mainWindow, slot1, slot2, 0, control, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    Feeder feeder(h, clip.packets[0]);

    // Every window of the set shows a picture.
    for (Window w : {mainWindow, slot1, slot2})
        ASSERT_TRUE(WaitFor([&] { return Brightness(screen.Grab(w)) > 20.0; })) << "window " << w;
    // The views are up and subclassed once their windows take messages.
    ASSERT_TRUE(WaitFor([&] { return message::WindowData(slot2) && message::WindowData(slot1); }));

    // A horizontal drag in slot 2 turns its panorama.
    Pixels before = screen.Grab(slot2);
    message::PostMessage(slot2, message::kLButtonDown, 0, message::PointParam(200, 80));
    for (int x = 205; x <= 260; x += 5)
        message::PostMessage(slot2, message::kMouseMove, 0, message::PointParam(x, 80));
    ASSERT_TRUE(WaitFor([&] { return Difference(screen.Grab(slot2), before) > 8.0; }))
        << "the panorama did not turn: " << Difference(screen.Grab(slot2), before);
    message::PostMessage(slot2, DragEndMessage, 0, 0);

    // A preset moves the circle's marker, and with it the magnified region of slot 1.
    const Pixels mainBefore = screen.Grab(mainWindow);
    const Pixels zoomBefore = screen.Grab(slot1);
    message::SendMessage(control, FisheyePresetMessage, 40, 250);
    ASSERT_TRUE(WaitFor([&] { return Difference(screen.Grab(slot1), zoomBefore) > 8.0; }))
        << "the zoom view did not move: " << Difference(screen.Grab(slot1), zoomBefore);
    ASSERT_TRUE(WaitFor([&] { return Difference(screen.Grab(mainWindow), mainBefore) > 0.5; }))
        << "the marker did not show";

    // Dragging the marker with the mouse moves the magnified region too. The preset point lies
    // outside radius 48 of the map, so the marker sits on that circle: at window (64, 232).
    const Pixels zoomAtPreset = screen.Grab(slot1);
    message::PostMessage(mainWindow, message::kLButtonDown, 0, message::PointParam(64, 232));
    for (int step = 1; step <= 10; ++step)
        message::PostMessage(mainWindow, message::kMouseMove, 0, message::PointParam(64 + 18 * step, 232 - 13 * step));
    ASSERT_TRUE(WaitFor([&] { return Difference(screen.Grab(slot1), zoomAtPreset) > 8.0; }))
        << "the marker drag did not move the zoom view";
    message::PostMessage(mainWindow, message::kLButtonUp, 0, message::PointParam(244, 102));

    // A click in the zoom window hides the marker in the main window.
    const Pixels withMarker = screen.Grab(mainWindow);
    message::PostMessage(slot1, message::kLButtonDown, 0, message::PointParam(10, 10));
    ASSERT_TRUE(WaitFor([&] { return Difference(screen.Grab(mainWindow), withMarker) > 0.5; }))
        << "the marker did not hide";

    // Dewarped mode: the main window shows the turning cylinder.
    const Pixels plain = screen.Grab(mainWindow);
    message::SendMessage(control, FisheyeModeMessage, 0, 1);
    ASSERT_TRUE(WaitFor([&] { return Difference(screen.Grab(mainWindow), plain) > 8.0; }));
    const Pixels dewarped = screen.Grab(mainWindow);
    ASSERT_TRUE(WaitFor([&] { return Difference(screen.Grab(mainWindow), dewarped) > 1.0; }))
        << "the dewarped view does not turn on its own";

    // Snapshots: a path that does not fit is refused at once; a good one is written. Pictures keep
    // coming, so a request placed for the long path would be served with 0: -1 says it never was.
    const std::string folder = ::testing::TempDir();
    const std::string tooLong = folder + "/" + std::string(300, 'a') + ".jpg";
    EXPECT_EQ(message::SendMessage(control, FisheyeSnapshotMessage, 0, reinterpret_cast<LPARAM>(tooLong.c_str())),
              -1);
    const std::string path = folder + "/fisheye_" + std::to_string(getpid()) + ".jpg";
    std::remove(path.c_str());
    EXPECT_EQ(message::SendMessage(control, FisheyeSnapshotMessage, 0, reinterpret_cast<LPARAM>(path.c_str())), 0);
    std::ifstream jpeg(path, std::ios::binary);
    unsigned char soi[2] = {};
    jpeg.read(reinterpret_cast<char*>(soi), 2);
    EXPECT_TRUE(soi[0] == 0xFF && soi[1] == 0xD8) << "not a JPEG file";
    std::remove(path.c_str());

    // Stop: the set ends and the windows are plain caller windows again.
    message::SendMessage(control, FisheyeStopMessage, 0, 0);
    EXPECT_FALSE(message::WindowData(mainWindow));
    EXPECT_FALSE(message::WindowData(slot1));
    EXPECT_FALSE(message::WindowData(slot2));
    EXPECT_FALSE(message::WindowData(control));
    feeder.Stop();
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
    XCloseDisplay(screen.display);
}

TEST(FisheyeWindows, ClosingTheHandleEndsTheSetWithoutAStopMessage) {
    testing_support::XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h265.h265");
    ASSERT_TRUE(clip.ok);
    TestScreen screen;
    screen.display = XOpenDisplay(nullptr);
    ASSERT_NE(screen.display, nullptr);
    const Window mainWindow = screen.Make(0, 0, 200, 200);
    const Window slot1 = screen.Make(210, 0, 160, 160);
    const Window slot2 = screen.Make(0, 210, 320, 120);
    const Window control = screen.Make(400, 0, 10, 10);
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    ASSERT_EQ(PLAYAPI_PlayFishEye(h, mainWindow, slot1, slot2, 0, control, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    {
        Feeder feeder(h, clip.packets[0]);
        ASSERT_TRUE(WaitFor([&] { return Brightness(screen.Grab(slot2)) > 20.0; }));
        // Registering the set again re-arms it: the main window keeps being drawn.
        ASSERT_TRUE(WaitFor([&] { return Brightness(screen.Grab(mainWindow)) > 20.0; }));
        ASSERT_EQ(PLAYAPI_PlayFishEye(h, mainWindow, slot1, slot2, 0, control, 0, 0, 0, 0, 0), 0);
        XClearWindow(screen.display, mainWindow);
        XSync(screen.display, False);
        ASSERT_TRUE(WaitFor([&] { return Brightness(screen.Grab(mainWindow)) > 20.0; }))
            << "the re-armed main window is no longer drawn";
        EXPECT_TRUE(WaitFor([&] { return message::WindowData(mainWindow) != nullptr; }));
        // The slot windows, whose view threads kept running, take their input again too.
        EXPECT_TRUE(WaitFor([&] { return message::WindowData(slot1) && message::WindowData(slot2); }))
            << "slot 1 " << bool(message::WindowData(slot1)) << ", slot 2 " << bool(message::WindowData(slot2));
        const Pixels before = screen.Grab(slot2);
        message::PostMessage(slot2, message::kLButtonDown, 0, message::PointParam(100, 50));
        for (int x = 105; x <= 160; x += 5)
            message::PostMessage(slot2, message::kMouseMove, 0, message::PointParam(x, 50));
        EXPECT_TRUE(WaitFor([&] { return Difference(screen.Grab(slot2), before) > 8.0; }))
            << "a drag in slot 2 no longer turns its panorama";
        message::PostMessage(slot2, message::kLButtonUp, 0, message::PointParam(160, 50));
        message::SendMessage(control, FisheyeModeMessage, 0, 1);
    }
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
    // Messages to the set's windows after the handle is gone are dropped, not delivered to freed views.
    EXPECT_FALSE(message::WindowData(control));
    message::PostMessage(control, FisheyeModeMessage, 0, 0);
    message::Flush();
    XCloseDisplay(screen.display);
}

// A fisheye camera that signals full range and BT.709: its snapshot shows the picture as FFmpeg
// draws it with the stream's flags.
TEST(FisheyeWindows, SnapshotsShowThePictureAsItsStreamSignalsIt) {
    testing_support::XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    const std::string clipPath = TARSEL_MEDIA_DIR "/full709_h265.h265";
    Clip clip = LoadClip(clipPath);
    ASSERT_TRUE(clip.ok);
    const auto reference = colour_reference::DecodeStream(clipPath, true);
    ASSERT_FALSE(reference.empty());
    TestScreen screen;
    screen.display = XOpenDisplay(nullptr);
    ASSERT_NE(screen.display, nullptr);
    const Window mainWindow = screen.Make(0, 0, 320, 320);
    const Window control = screen.Make(400, 0, 10, 10);
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    ASSERT_EQ(PLAYAPI_PlayFishEye(h, mainWindow, 0, 0, 0, control, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    Feeder feeder(h, clip.packets[0]);
    ASSERT_TRUE(WaitFor([&] { return message::WindowData(control) && Brightness(screen.Grab(mainWindow)) > 20.0; }));

    const std::string path = ::testing::TempDir() + "/fisheye_colour_" + std::to_string(getpid()) + ".jpg";
    std::remove(path.c_str());
    ASSERT_EQ(message::SendMessage(control, FisheyeSnapshotMessage, 0, reinterpret_cast<LPARAM>(path.c_str())), 0);
    const colour_reference::DecodedFrame shot = colour_reference::DecodeImageFile(path);
    std::remove(path.c_str());
    const colour_reference::DecodedFrame& frame = reference.front();
    ASSERT_EQ(shot.layout.width, frame.layout.width);
    ASSERT_EQ(shot.layout.height, frame.layout.height);
    const std::vector<uint32_t> shown = colour_reference::SwscaleAsFfmpeg(shot);
    const std::vector<uint32_t> expected = colour_reference::SwscaleAsFfmpeg(frame);
    const auto scene = colour_reference::CompareScene(shown, expected, frame.layout);
    EXPECT_TRUE(scene.off.empty()) << scene.off;
    std::printf("fisheye snapshot of full709_h265.h265: shading %.1f dB against FFmpeg\n", scene.shadingPsnr);
    EXPECT_GE(scene.shadingPsnr, colour_reference::kSceneShadingMinPsnr);

    message::SendMessage(control, FisheyeStopMessage, 0, 0);
    feeder.Stop();
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
    XCloseDisplay(screen.display);
}
