// Pictures drawn into real X windows, read back from the server.
#include "Vandrel.h"
#include "VandrelFigures.h"
#include "VandrelTesting.h"

#include "ClipPackets.h"
#include "TestWait.h"
#include "platform/window/ColourConversion.h"
#include "testing/ColourReference.h"
#include "testing/XvfbServer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status...) collide with gtest's names, so Xlib comes after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "testing/XWindowTree.h"

#include <atomic>
#include <future>
#include <memory>
#include <cstdlib>
#include <thread>

using vandrel_test::Clip;
using vandrel_test::LoadClip;
using vandrel_test::Packet;
using vandrel_test::WaitFor;

namespace {

// Makes Mesa offer only the given OpenGL version to contexts made while it lives.
struct ScopedOpenGlVersion {
    explicit ScopedOpenGlVersion(const char* version) { setenv("MESA_GL_VERSION_OVERRIDE", version, 1); }
    ~ScopedOpenGlVersion() { unsetenv("MESA_GL_VERSION_OVERRIDE"); }
};

// Keeps the OpenGL renderer on Mesa's software rasteriser, which it otherwise leaves to the image
// path, while it lives.
struct ScopedSoftwareOpenGl {
    ScopedSoftwareOpenGl() { setenv("TARSEL_SOFTWARE_OPENGL", "1", 1); }
    ~ScopedSoftwareOpenGl() { unsetenv("TARSEL_SOFTWARE_OPENGL"); }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> y, u, v; // tightly packed
};

// Decodes a key frame with plain libavcodec, as the reference for what the windows must show.
Picture ReferenceDecode(const Packet& key, bool hevc) {
    Picture out;
    const AVCodec* codec = avcodec_find_decoder(hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        return out;
    AVPacket* pkt = av_packet_alloc();
    av_new_packet(pkt, static_cast<int>(key.size() - 32));
    memcpy(pkt->data, key.data() + 32, key.size() - 32);
    AVFrame* frame = av_frame_alloc();
    avcodec_send_packet(ctx, pkt);
    avcodec_send_packet(ctx, nullptr);
    if (avcodec_receive_frame(ctx, frame) == 0) {
        out.width = frame->width;
        out.height = frame->height;
        for (int row = 0; row < frame->height; ++row)
            out.y.insert(out.y.end(), frame->data[0] + row * frame->linesize[0], frame->data[0] + row * frame->linesize[0] + frame->width);
        for (int row = 0; row < frame->height / 2; ++row) {
            out.u.insert(out.u.end(), frame->data[1] + row * frame->linesize[1], frame->data[1] + row * frame->linesize[1] + frame->width / 2);
            out.v.insert(out.v.end(), frame->data[2] + row * frame->linesize[2], frame->data[2] + row * frame->linesize[2] + frame->width / 2);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return out;
}

int Clamp(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v + 0.5); }

// Mean absolute difference per channel between the window and the reference picture over a grid.
double WindowDifference(Display* display, Window window, const Picture& ref) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(ref.width), static_cast<unsigned>(ref.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return 1e9;
    double total = 0;
    int samples = 0;
    for (int gy = 4; gy < ref.height; gy += 23) {
        for (int gx = 4; gx < ref.width; gx += 29) {
            const double yy = 1.164 * (ref.y[static_cast<size_t>(gy * ref.width + gx)] - 16);
            const size_t c = static_cast<size_t>((gy / 2) * (ref.width / 2) + gx / 2);
            const double u = ref.u[c] - 128.0, v = ref.v[c] - 128.0;
            const int r = Clamp(yy + 1.596 * v), g = Clamp(yy - 0.391 * u - 0.813 * v), b = Clamp(yy + 2.018 * u);
            const unsigned long pixel = XGetPixel(image, gx, gy);
            total += std::abs(static_cast<int>((pixel >> 16) & 0xFF) - r) + std::abs(static_cast<int>((pixel >> 8) & 0xFF) - g) +
                     std::abs(static_cast<int>(pixel & 0xFF) - b);
            samples += 3;
        }
    }
    XDestroyImage(image);
    return total / samples;
}

// A window of the given size at the screen's corner, mapped (requests sent, not yet drawn).
Window MapWindow(Display* display, int width, int height) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

// The picture as the image path shows it: RGB565.
std::vector<uint16_t> Rgb565Picture(const Picture& ref) {
    std::vector<uint16_t> picture(static_cast<size_t>(ref.width * ref.height));
    platform::window::ConvertI420ToRgb565(ref.y.data(), ref.v.data(), ref.u.data(), picture.data(), ref.width,
                                          ref.height);
    return picture;
}

struct Rgb565Mismatches {
    int bad = -1;  // -1: the window could not be read
    int samples = 0;
};

// The sampled pixels of the window, one pixel of border in from its corner, that are not the
// colour of the RGB565 picture of width x height.
Rgb565Mismatches CountRgb565Mismatches(Display* display, Window window, const std::vector<uint16_t>& picture,
                                       int width, int height) {
    Rgb565Mismatches counted;
    XImage* shown =
        XGetImage(display, window, 1, 1, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!shown)
        return counted;
    counted.bad = 0;
    for (int y = 0; y < height; y += 7) {
        for (int x = 0; x < width; x += 5, ++counted.samples) {
            const uint16_t p = picture[static_cast<size_t>(y * width + x)];
            const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            const unsigned long want = (static_cast<unsigned long>((r << 3) | (r >> 2)) << 16) |
                                       (static_cast<unsigned long>((g << 2) | (g >> 4)) << 8) |
                                       static_cast<unsigned long>((b << 3) | (b >> 2));
            counted.bad += (XGetPixel(shown, x, y) & 0xFFFFFF) != want;
        }
    }
    XDestroyImage(shown);
    return counted;
}

// Feeds the key frame from this thread until the first-picture callback has begun (a few key
// frames make the first picture); false if it has not begun in time.
bool FeedUntilTheFirstPicture(void* handle, const Packet& key, std::future<void>& entered) {
    for (int i = 0; i < 200 && entered.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready; ++i)
        PLAYAPI_InputStreamData(handle, key.data(), static_cast<unsigned>(key.size()));
    return entered.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

struct FirstPictures {
    std::atomic<int> calls[2] = {{0}, {0}};
    std::atomic<int> badResult{0};
    static void Callback(int result, void* context, void* user) {
        auto* self = static_cast<FirstPictures*>(user);
        if (result != 0)
            ++self->badResult;
        const intptr_t index = reinterpret_cast<intptr_t>(context);
        if (index == 0 || index == 1)
            ++self->calls[index];
        else
            ++self->badResult;
    }
};

// Feeds the key frame over and over on a thread of its own, as a producer would.
class Feeder {
public:
    Feeder(void* handle, const Packet& key) : handle_(handle), key_(key), thread_([this] { Run(); }) {}
    ~Feeder() {
        stop_ = true;
        thread_.join();
    }

private:
    void Run() {
        while (!stop_) {
            PLAYAPI_InputStreamData(handle_, key_.data(), static_cast<unsigned>(key_.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void* handle_;
    const Packet& key_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

class PlayWindows : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(PlayWindows, TwoWindowsShowTheDecodedPictureAndReportItOncePerRegistration) {
    const std::string clipName = std::get<0>(GetParam());
    const int replay = std::get<1>(GetParam());
    // The accelerated renderer draws these windows, on Xvfb's software rasteriser too.
    const ScopedSoftwareOpenGl softwareOpenGl;
    testing_support::XvfbServer xvfb("1600x1200x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Clip clip = LoadClip(std::string(TARSEL_MEDIA_DIR) + clipName);
    ASSERT_TRUE(clip.ok);
    const Picture ref = ReferenceDecode(clip.packets[0], clip.hevc);
    ASSERT_EQ(ref.width, 704);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window windows[2];
    for (int i = 0; i < 2; ++i) {
        windows[i] = XCreateSimpleWindow(display, DefaultRootWindow(display), i * 720, 0, 704, 576, 0, 0, 0);
        XMapWindow(display, windows[i]);
    }
    XSync(display, False);
    ASSERT_TRUE(WaitFor([&] {
        XWindowAttributes a0, a1;
        XGetWindowAttributes(display, windows[0], &a0);
        XGetWindowAttributes(display, windows[1], &a1);
        return a0.map_state == IsViewable && a1.map_state == IsViewable;
    }));
    const double blank = WindowDifference(display, windows[0], ref);

    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    FirstPictures first;
    ASSERT_EQ(PLAYAPI_SetReplayMark(h, nullptr, replay, nullptr), 0);
    for (intptr_t i = 0; i < 2; ++i)
        ASSERT_EQ(PLAYAPI_AddPlayWnd(h, windows[i], FirstPictures::Callback, reinterpret_cast<void*>(i), &first), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    {
        Feeder feeder(h, clip.packets[0]);
        ASSERT_TRUE(WaitFor([&] { return first.calls[0] >= 1 && first.calls[1] >= 1; }));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(WaitFor([&] { return WindowDifference(display, windows[i], ref) < 4.0; }))
                << "window " << i << " differs by " << WindowDifference(display, windows[i], ref) << " (blank " << blank << ")";
        EXPECT_GT(blank, 20.0) << "the reference is not a black picture";
        // The accelerated renderer drew it: its one-pixel border has the clear colour 0x0993EE.
        XImage* corner = XGetImage(display, windows[0], 0, 0, 1, 1, AllPlanes, ZPixmap);
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(XGetPixel(corner, 0, 0) & 0xFFFFFF, 0x0993EEu);
        XDestroyImage(corner);

        // Removing one window and adding it again arms its callback once more; the other window's
        // registration has already fired.
        ASSERT_EQ(PLAYAPI_RemovePlayWnd(h, windows[0]), 0);
        ASSERT_EQ(PLAYAPI_AddPlayWnd(h, windows[0], FirstPictures::Callback, reinterpret_cast<void*>(0), &first), 0);
        ASSERT_TRUE(WaitFor([&] { return first.calls[0] == 2; }));
    }
    EXPECT_EQ(first.calls[1].load(), 1);

    // A new stream on the same handle shows pictures only in windows registered again.
    ASSERT_EQ(PLAYAPI_CloseStream(h), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    ASSERT_EQ(PLAYAPI_AddPlayWnd(h, windows[1], FirstPictures::Callback, reinterpret_cast<void*>(1), &first), 0);
    {
        Feeder feeder(h, clip.packets[0]);
        ASSERT_TRUE(WaitFor([&] { return first.calls[1] == 2; }));
    }
    EXPECT_EQ(first.calls[0].load(), 2);
    EXPECT_EQ(first.badResult.load(), 0);
    ASSERT_EQ(PLAYAPI_CloseStream(h), 0);
    ASSERT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Clips, PlayWindows,
                         ::testing::Values(std::make_tuple(std::string("/d1_h264.h264"), 0),
                                           std::make_tuple(std::string("/d1_h265.h265"), 0),
                                           std::make_tuple(std::string("/d1_h264.h264"), 1)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
                             const std::string& clip = std::get<0>(info.param);
                             return clip.substr(1, clip.find('.') - 1) + (std::get<1>(info.param) ? "_replay" : "_live");
                         });

TEST(PlayWindowsGone, DestroyedWindowIsSkippedWithoutHarm) {
    testing_support::XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    ASSERT_TRUE(clip.ok);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = MapWindow(display, 320, 240);
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    FirstPictures first;
    ASSERT_EQ(PLAYAPI_AddPlayWnd(h, window, FirstPictures::Callback, nullptr, &first), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    {
        Feeder feeder(h, clip.packets[0]);
        ASSERT_TRUE(WaitFor([&] { return first.calls[0] == 1; }));
        vandrel::WindowFigures figures;
        ASSERT_TRUE(vandrel::FiguresOfWindow(window, &figures));
        const uint64_t handled = figures.picturesDrawn + figures.replacedUndrawn;
        XDestroyWindow(display, window);
        XSync(display, False);
        // Keep feeding while the window is gone: drawing must fail quietly, not end the process.
        ASSERT_TRUE(WaitFor([&] {
            return vandrel::FiguresOfWindow(window, &figures) &&
                   figures.picturesDrawn + figures.replacedUndrawn >= handled + 3;
        })) << "pictures for the window that is gone";
    }
    EXPECT_EQ(PLAYAPI_RemovePlayWnd(h, window), 0);
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
    XCloseDisplay(display);
}

// The figures follow every packet of a stream to its window: what arrived, was queued, decoded,
// drawn or replaced; windows no handle shows have none.
TEST(PlayWindowFigures, AccountForEveryPacketOfTheStream) {
    testing_support::XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    ASSERT_TRUE(clip.ok);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = MapWindow(display, 176, 144);
    vandrel::WindowFigures figures;
    EXPECT_FALSE(vandrel::FiguresOfWindow(window, &figures));
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    ASSERT_EQ(PLAYAPI_AddPlayWnd(h, window, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    // Two packets before the first key frame wait for it and are not queued.
    constexpr int kPackets = 40;
    for (int i = 0; i < kPackets; ++i) {
        const Packet& p = clip.packets[static_cast<size_t>((i + 23) % clip.packets.size())];
        PLAYAPI_InputStreamData(h, p.data(), static_cast<unsigned>(p.size()));
    }
    ASSERT_TRUE(WaitFor([&] {
        return vandrel::FiguresOfWindow(window, &figures) && figures.packetsWaiting == 0 &&
               figures.picturesDecoded == kPackets - 2 && figures.picturesDrawn + figures.replacedUndrawn + 1 >= figures.picturesDecoded;
    })) << figures.picturesDecoded << " decoded, " << figures.picturesDrawn << " drawn";
    EXPECT_EQ(figures.videoPacketsArrived, uint64_t(kPackets));
    EXPECT_EQ(figures.videoPacketsQueued, uint64_t(kPackets - 2));
    EXPECT_EQ(figures.pictureWidth, 704);
    EXPECT_EQ(figures.pictureHeight, 576);
    // Each picture is drawn or counted replaced; only the first may wait for the window's renderer.
    EXPECT_LE(figures.picturesDrawn + figures.replacedUndrawn, figures.picturesDecoded);
    uint64_t histogram = 0;
    for (uint32_t n : figures.queueToDrawMs)
        histogram += n;
    EXPECT_EQ(histogram, figures.picturesDrawn);
    EXPECT_GT(figures.inputToDrawSumUs, figures.queueToDrawSumUs);
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
    EXPECT_FALSE(vandrel::FiguresOfWindow(window, &figures));
    XCloseDisplay(display);
}

namespace {

// Writes a window's pixels as a PNG file, for looking at what a test saw.
bool SaveWindowPng(Display* display, Window window, int width, int height, const std::string& path) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    bool saved = false;
    if (ctx && frame && pkt) {
        ctx->width = width;
        ctx->height = height;
        ctx->pix_fmt = AV_PIX_FMT_RGB24;
        ctx->time_base = AVRational{1, 25};
        frame->format = AV_PIX_FMT_RGB24;
        frame->width = width;
        frame->height = height;
        if (avcodec_open2(ctx, codec, nullptr) == 0 && av_frame_get_buffer(frame, 0) == 0) {
            for (int y = 0; y < height; ++y) {
                uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
                for (int x = 0; x < width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    row[3 * x] = static_cast<uint8_t>(pixel >> 16);
                    row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
                    row[3 * x + 2] = static_cast<uint8_t>(pixel);
                }
            }
            if (avcodec_send_frame(ctx, frame) == 0 && avcodec_receive_packet(ctx, pkt) == 0) {
                if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
                    saved = std::fwrite(pkt->data, 1, static_cast<size_t>(pkt->size), file) ==
                            static_cast<size_t>(pkt->size);
                    saved = std::fclose(file) == 0 && saved;
                }
            }
        }
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    XDestroyImage(image);
    return saved;
}

struct GrowingCase {
    const char* clip;
    int replay;
    const char* renderer; // "opengl", or "image" with an OpenGL too old for the accelerated one
    const char* shot;     // file name when TARSEL_VANDREL_SHOTS names a folder for screenshots
};

void PrintTo(const GrowingCase& c, std::ostream* out) {
    *out << c.clip << " " << c.renderer << (c.replay ? " replay" : " live");
}

} // namespace

// A stream whose picture grows beyond the size the decoder was first made for (a D1 camera
// switched to full HD live; a 4-megapixel H.265 camera): the windows, their renderers made for the
// first picture, show the larger pictures.
class PlayWindowsGrowing : public ::testing::TestWithParam<GrowingCase> {};

TEST_P(PlayWindowsGrowing, TheWindowShowsThePicturesAfterTheSizeChange) {
    const GrowingCase& c = GetParam();
    std::unique_ptr<ScopedSoftwareOpenGl> softwareOpenGl;
    std::unique_ptr<ScopedOpenGlVersion> oldOpenGl;
    if (std::string(c.renderer) == "opengl")
        softwareOpenGl = std::make_unique<ScopedSoftwareOpenGl>();
    else
        oldOpenGl = std::make_unique<ScopedOpenGlVersion>("1.1");
    testing_support::XvfbServer xvfb("2600x1500x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Clip clip = LoadClip(std::string(TARSEL_MEDIA_DIR) + c.clip);
    ASSERT_TRUE(clip.ok);
    // The last key frame opens the part of the final size.
    size_t last = clip.packets.size() - 1;
    while (last > 0 && !clip.key[last])
        --last;
    const Picture ref = ReferenceDecode(clip.packets[last], clip.hevc);
    ASSERT_GE(ref.width, 1920);
    // The image path shows RGB565: with one pixel of border on each side its picture lands
    // unscaled and is compared exactly.
    const bool image = std::string(c.renderer) == "image";
    const std::vector<uint16_t> expected565 = image ? Rgb565Picture(ref) : std::vector<uint16_t>();
    const int border = image ? 1 : 0;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = MapWindow(display, ref.width + 2 * border, ref.height + 2 * border);
    // Mean difference per channel from the picture (OpenGL), or the share of sampled pixels that
    // are not its RGB565 colour (image path).
    auto difference = [&]() -> double {
        if (!image)
            return WindowDifference(display, window, ref);
        const Rgb565Mismatches shown = CountRgb565Mismatches(display, window, expected565, ref.width, ref.height);
        return shown.bad < 0 ? 1e9 : 100.0 * shown.bad / shown.samples;
    };
    ASSERT_TRUE(WaitFor([&] {
        XWindowAttributes a;
        XGetWindowAttributes(display, window, &a);
        return a.map_state == IsViewable;
    }));

    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    // A failed check still closes the handle while the display lives: its drawing threads would
    // otherwise lose their connections with the server and end the whole run.
    const std::unique_ptr<void, void (*)(void*)> closeHandle(h, [](void* handle) {
        PLAYAPI_CloseStream(handle);
        PLAYAPI_ClosePlayHandle(handle);
    });
    FirstPictures first;
    ASSERT_EQ(PLAYAPI_SetReplayMark(h, nullptr, c.replay, nullptr), 0);
    ASSERT_EQ(PLAYAPI_AddPlayWnd(h, window, FirstPictures::Callback, nullptr, &first), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    // The pictures before the change are shown first, so the renderer is made for them.
    for (size_t i = 0; i < last; ++i)
        ASSERT_EQ(PLAYAPI_InputStreamData(h, clip.packets[i].data(), static_cast<unsigned>(clip.packets[i].size())), 0);
    if (last > 0) {
        ASSERT_TRUE(WaitFor([&] { return first.calls[0] == 1; }));
    }
    {
        Feeder feeder(h, clip.packets[last]);
        ASSERT_TRUE(WaitFor([&] { return difference() < (image ? 0.01 : 4.0); }))
            << "the window differs from the " << ref.width << "x" << ref.height << " picture by " << difference();
        vandrel::WindowFigures figures;
        ASSERT_TRUE(vandrel::FiguresOfWindow(window, &figures));
        EXPECT_EQ(figures.pictureWidth, ref.width);
        EXPECT_EQ(figures.pictureHeight, ref.height);
        if (const char* shots = std::getenv("TARSEL_VANDREL_SHOTS")) {
            EXPECT_TRUE(SaveWindowPng(display, window, ref.width + 2 * border, ref.height + 2 * border,
                                      std::string(shots) + "/" + c.shot));
        }
    }
    EXPECT_EQ(first.calls[0].load(), 1);
    EXPECT_EQ(first.badResult.load(), 0);
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Streams, PlayWindowsGrowing,
                         ::testing::Values(GrowingCase{"/grow_h264.h264", 0, "opengl", "h264-grow.png"},
                                           GrowingCase{"/grow_h264.h264", 0, "image", "h264-grow-image.png"},
                                           GrowingCase{"/grow_h264.h264", 1, "opengl", "h264-grow-replay.png"},
                                           GrowingCase{"/qhd_h265.h265", 0, "opengl", "h265-1440.png"}),
                         [](const ::testing::TestParamInfo<GrowingCase>& info) {
                             const std::string clip = info.param.clip;
                             return clip.substr(1, clip.find('.') - 1) + "_" + info.param.renderer +
                                    (info.param.replay ? "_replay" : "_live");
                         });

// Without a usable OpenGL, too old or only a software rasteriser, the window shows the RGB565
// picture of the image path.
class PlayWindowsFallBack : public ::testing::TestWithParam<std::string> {};

TEST_P(PlayWindowsFallBack, WithoutAUsableOpenGLTheWindowShowsTheRgb565Picture) {
    // Mesa offers OpenGL 1.1 (too old for the accelerated renderer's program), or its software
    // rasteriser, which the renderer leaves to the image path.
    std::unique_ptr<ScopedOpenGlVersion> oldOpenGl;
    if (GetParam() == "OpenGlTooOld")
        oldOpenGl = std::make_unique<ScopedOpenGlVersion>("1.1");
    testing_support::XvfbServer xvfb("1024x768x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    ASSERT_TRUE(clip.ok);
    const Picture ref = ReferenceDecode(clip.packets[0], false);
    ASSERT_EQ(ref.width, 704);
    const std::vector<uint16_t> expected = Rgb565Picture(ref);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // One pixel of border on each side: the picture lands unscaled.
    const Window window = MapWindow(display, ref.width + 2, ref.height + 2);
    auto mismatches = [&] {
        return CountRgb565Mismatches(display, window, expected, ref.width, ref.height).bad;
    };
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    FirstPictures first;
    ASSERT_EQ(PLAYAPI_AddPlayWnd(h, window, FirstPictures::Callback, nullptr, &first), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    {
        Feeder feeder(h, clip.packets[0]);
        ASSERT_TRUE(WaitFor([&] { return first.calls[0] == 1; }));
        ASSERT_TRUE(WaitFor([&] { return mismatches() == 0; })) << mismatches() << " pixels differ";
    }
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Causes, PlayWindowsFallBack, ::testing::Values("OpenGlTooOld", "SoftwareRasteriser"));

// A caller may close the handle from inside its first-picture callback, or from a thread that the
// callback waits for (a GUI thread it hands work to): the close returns, and the callback with it.
// A close that waited for the callback would hang; the waits here fail the test instead.
class CloseFromPreview : public ::testing::TestWithParam<std::string> {};

TEST_P(CloseFromPreview, TheCloseReturnsAndNothingOfTheHandleIsUsedAfterIt) {
    const std::string how = GetParam();
    testing_support::XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    ASSERT_TRUE(clip.ok);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = MapWindow(display, 352, 288);

    struct Shared {
        void* handle = nullptr;
        std::string how;
        std::promise<void> entered, released, returned;
        std::promise<int> closed;
        std::shared_future<void> release;
    };
    // Deliberately leaked when a close hangs: the stuck threads still point at it.
    auto* shared = new Shared;
    shared->how = how;
    shared->release = shared->released.get_future().share();
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&shared->handle), 0);
    const PreviewResultCallback callback = [](int, void*, void* user) {
        auto* s = static_cast<Shared*>(user);
        s->entered.set_value();
        if (s->how == "ClosePlayHandle") {
            PLAYAPI_ClosePlayHandle(s->handle);
        } else if (s->how == "CloseStreamThenClosePlayHandle") {
            PLAYAPI_CloseStream(s->handle);
            PLAYAPI_ClosePlayHandle(s->handle);
        } else {
            s->release.wait(); // the other thread closes while this callback waits for it
        }
        s->returned.set_value();
    };
    ASSERT_EQ(PLAYAPI_AddPlayWnd(shared->handle, window, callback, nullptr, shared), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(shared->handle), 0);
    std::future<void> entered = shared->entered.get_future();
    std::future<void> returned = shared->returned.get_future();
    // Fed from here, so no packet follows the close.
    ASSERT_TRUE(FeedUntilTheFirstPicture(shared->handle, clip.packets[0], entered)) << "no first picture";
    if (how == "CloseWhileTheCallbackWaits") {
        std::future<int> closeResult = shared->closed.get_future();
        std::thread([shared] {
            PLAYAPI_CloseStream(shared->handle);
            shared->closed.set_value(PLAYAPI_ClosePlayHandle(shared->handle));
        }).detach();
        ASSERT_EQ(closeResult.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "the close waited for the callback";
        EXPECT_EQ(closeResult.get(), 0);
        shared->released.set_value();
    }
    ASSERT_EQ(returned.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the close never returned";
    XCloseDisplay(display);
    delete shared;
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseFromPreview,
                         ::testing::Values("ClosePlayHandle", "CloseStreamThenClosePlayHandle",
                                           "CloseWhileTheCallbackWaits"));

namespace {

// Holds one armed feed inside the library until it is released.
struct FeedHold {
    std::atomic<bool> armed{false};
    std::promise<void> held;
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
};
std::atomic<FeedHold*> g_feedHold{nullptr};

void HoldArmedFeed(void*) {
    FeedHold* hold = g_feedHold.load();
    if (!hold || !hold->armed.exchange(false))
        return;
    hold->held.set_value();
    hold->release.wait();
}

struct ScopedFeedHook {
    explicit ScopedFeedHook(FeedHold* hold) {
        g_feedHold = hold;
        vandrel::SetInputHookForTesting(HoldArmedFeed);
    }
    ~ScopedFeedHook() {
        vandrel::SetInputHookForTesting(nullptr);
        g_feedHold = nullptr;
    }
};

} // namespace

// A feed that is inside the library when the first-picture callback closes the handle: the close
// withdraws the handle at once (later calls get -1 without touching it), waits for that feed to
// leave and only then frees the handle. Without the wait the feed goes on in freed memory.
TEST(CloseWhileAFeedIsInside, TheHandleIsFreedOnlyAfterTheFeedLeft) {
    testing_support::XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    ASSERT_TRUE(clip.ok);
    const Packet& key = clip.packets[0];
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = MapWindow(display, 352, 288);

    struct Shared {
        void* handle = nullptr;
        std::promise<void> entered, returned;
        std::shared_future<void> feedHeld;
        std::atomic<int> closeResult{1};
    };
    // Deliberately leaked when the close hangs: the stuck threads still point at it.
    auto* shared = new Shared;
    auto* hold = new FeedHold;
    shared->feedHeld = hold->held.get_future().share();
    ScopedFeedHook hook(hold);
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&shared->handle), 0);
    const PreviewResultCallback callback = [](int, void*, void* user) {
        auto* s = static_cast<Shared*>(user);
        s->entered.set_value();
        s->feedHeld.wait(); // the close comes while a feed is inside
        s->closeResult = PLAYAPI_ClosePlayHandle(s->handle);
        s->returned.set_value();
    };
    ASSERT_EQ(PLAYAPI_AddPlayWnd(shared->handle, window, callback, nullptr, shared), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(shared->handle), 0);
    std::future<void> entered = shared->entered.get_future();
    std::future<void> returned = shared->returned.get_future();
    ASSERT_TRUE(FeedUntilTheFirstPicture(shared->handle, key, entered)) << "no first picture";

    // Once the feed is held, the close begins; the feed is let go when the handle is seen withdrawn.
    std::atomic<bool> withdrawnWhileHeld{false};
    std::thread watcher([&] {
        shared->feedHeld.wait();
        withdrawnWhileHeld = WaitFor([&] { return PLAYAPI_SetAudioPlayState(shared->handle, 1) == -1; });
        hold->released.set_value();
    });
    hold->armed = true;
    const int fed = PLAYAPI_InputStreamData(shared->handle, key.data(), static_cast<unsigned>(key.size()));
    watcher.join();
    EXPECT_TRUE(withdrawnWhileHeld) << "the close never began, or freed the handle under the feed";
    EXPECT_EQ(fed, 0);
    ASSERT_EQ(returned.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the close never returned";
    EXPECT_EQ(shared->closeResult, 0);
    // The handle is gone: further calls, a second close among them, are refused.
    EXPECT_EQ(PLAYAPI_InputStreamData(shared->handle, key.data(), static_cast<unsigned>(key.size())), -1);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(shared->handle), -1);
    XCloseDisplay(display);
    delete hold;
    delete shared;
}

namespace {

struct ColourWindowCase {
    const char* clip;
    const char* renderer; // "opengl", or "image" with an OpenGL too old for the accelerated one
    int depth;
};

void PrintTo(const ColourWindowCase& c, std::ostream* out) { *out << c.clip << " " << c.renderer << " " << c.depth; }

} // namespace

// Cameras that signal full range, BT.709 or both, and one re-configured from BT.601 video range to
// full range BT.709 while streaming, through a play handle into a window: the window shows each
// picture as FFmpeg draws it with the stream's flags.
class PlayWindowsColour : public ::testing::TestWithParam<ColourWindowCase> {};

TEST_P(PlayWindowsColour, TheWindowShowsThePictureAsItsStreamSignalsIt) {
    const ColourWindowCase& c = GetParam();
    std::unique_ptr<ScopedSoftwareOpenGl> softwareOpenGl;
    std::unique_ptr<ScopedOpenGlVersion> oldOpenGl;
    const bool image = std::string(c.renderer) == "image";
    if (image)
        oldOpenGl = std::make_unique<ScopedOpenGlVersion>("1.1");
    else
        softwareOpenGl = std::make_unique<ScopedSoftwareOpenGl>();
    testing_support::XvfbServer xvfb("800x600x" + std::to_string(c.depth));
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    const std::string path = std::string(TARSEL_MEDIA_DIR) + "/" + c.clip;
    Clip clip = LoadClip(path);
    ASSERT_TRUE(clip.ok);
    const std::vector<colour_reference::DecodedFrame> reference = colour_reference::DecodeStream(path, clip.hevc);
    ASSERT_EQ(reference.size(), clip.packets.size());
    const platform::window::I420Layout layout = reference.front().layout;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // One pixel of border on each side: the picture lands unscaled.
    const Window window = MapWindow(display, layout.width + 2, layout.height + 2);

    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    const std::unique_ptr<void, void (*)(void*)> closeHandle(h, [](void* handle) {
        PLAYAPI_CloseStream(handle);
        PLAYAPI_ClosePlayHandle(handle);
    });
    ASSERT_EQ(PLAYAPI_AddPlayWnd(h, window, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    const colour_reference::Tolerance tolerance = image ? colour_reference::kRgb565 : colour_reference::kFullDepth;
    // Each key frame of the stream in turn: a camera that changes its signal does so at one, and
    // its picture is then told from the one before by the shading.
    std::vector<uint32_t> before;
    for (size_t key = 0; key < clip.packets.size(); ++key) {
        if (!clip.key[key])
            continue;
        SCOPED_TRACE("key frame " + std::to_string(key));
        const colour_reference::DecodedFrame& frame = reference[key];
        const std::vector<uint32_t> expected = colour_reference::SwscaleAsFfmpeg(frame);
        if (!before.empty()) {
            ASSERT_LT(colour_reference::Psnr(colour_reference::SceneShading(before, layout),
                                             colour_reference::SceneShading(expected, layout)),
                      30.0)
                << "the picture after the change looks like the one before";
        }
        before = expected;
        colour_reference::SceneComparison scene{"not drawn", 0};
        Feeder feeder(h, clip.packets[key]);
        const bool shown = WaitFor([&] {
            const std::vector<uint32_t> drawn =
                testing_support::WindowPixels(display, window, 1, 1, layout.width, layout.height);
            if (drawn.size() != expected.size())
                return false;
            scene = colour_reference::CompareScene(drawn, expected, layout, tolerance);
            return scene.off.empty() && scene.shadingPsnr >= colour_reference::kSceneShadingMinPsnr;
        });
        std::printf("%s, %s at %d bits, key frame %zu (%s): shading %.1f dB against FFmpeg\n", c.clip, c.renderer,
                    c.depth, key, colour_reference::NameOf(frame.colour()).c_str(), scene.shadingPsnr);
        EXPECT_TRUE(shown) << "shading " << scene.shadingPsnr << " dB\n" << scene.off;
        vandrel::WindowFigures figures;
        ASSERT_TRUE(vandrel::FiguresOfWindow(window, &figures));
        EXPECT_STREQ(figures.renderer, image ? "shared image" : "opengl");
    }
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Cameras, PlayWindowsColour,
                         ::testing::Values(ColourWindowCase{"full_h264.h264", "opengl", 24},
                                           ColourWindowCase{"full_h264.h264", "image", 16},
                                           ColourWindowCase{"bt709_h264.h264", "opengl", 24},
                                           ColourWindowCase{"bt709_h264.h264", "image", 24},
                                           ColourWindowCase{"full709_h265.h265", "opengl", 24},
                                           ColourWindowCase{"full709_h265.h265", "image", 24},
                                           ColourWindowCase{"colour_switch_h264.h264", "opengl", 24},
                                           ColourWindowCase{"colour_switch_h264.h264", "image", 16}),
                         [](const ::testing::TestParamInfo<ColourWindowCase>& info) {
                             const std::string clip = info.param.clip;
                             return clip.substr(0, clip.find('.')) + "_" + info.param.renderer + "_" +
                                    std::to_string(info.param.depth);
                         });
