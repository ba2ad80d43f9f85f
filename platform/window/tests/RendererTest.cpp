// Each renderer drawing a known picture into a real X window, read back from the server.
#include "platform/window/ColourConversion.h"
#include "platform/window/GlProgram.h"
#include "platform/window/GlxWindowContext.h"
#include "platform/window/ImageRenderer.h"
#include "platform/window/VideoRenderer.h"
#include "testing/XvfbServer.h"

#include "testing/ColourReference.h"

#include <gtest/gtest.h>
// Xlib's macros collide with gtest's names, so Xlib comes after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "testing/XWindowTree.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace platform::window;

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

constexpr int kWidth = 320, kHeight = 240, kBlock = 16;

// Luma varies per pixel; chroma is constant over 16 x 16 blocks, so a filtering scaler and a
// nearest-neighbour one agree at block centres.
std::vector<uint8_t> TestPicture(const I420Layout& layout) {
    std::vector<uint8_t> p(layout.size());
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            p[static_cast<size_t>(y * layout.width + x)] = static_cast<uint8_t>(30 + (x * 190) / layout.width);
    for (int y = 0; y < layout.chromaHeight(); ++y)
        for (int x = 0; x < layout.chromaWidth(); ++x) {
            const int bx = x * 2 / kBlock, by = y * 2 / kBlock;
            const size_t at = static_cast<size_t>(y * layout.chromaWidth() + x);
            p[layout.uOffset() + at] = static_cast<uint8_t>(40 + (bx * 37 + by * 11) % 180);
            p[layout.vOffset() + at] = static_cast<uint8_t>(40 + (bx * 13 + by * 29) % 180);
        }
    return p;
}

struct Rgb { int r, g, b; };

Rgb VideoRange(int y, int u, int v) {
    auto clamp = [](double c) { return c < 0 ? 0 : c > 255 ? 255 : static_cast<int>(std::lround(c)); };
    const double yy = 1.164383 * (y - 16);
    return {clamp(yy + 1.596027 * (v - 128)), clamp(yy - 0.391762 * (u - 128) - 0.812968 * (v - 128)),
            clamp(yy + 2.017232 * (u - 128))};
}

Rgb Expand565(uint16_t p) {
    const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

class TestWindow {
public:
    TestWindow(int width, int height) {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, 0, 0);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~TestWindow() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool ok() const { return display_ && window_; }
    HWND id() const { return window_; }
    void Resize(int width, int height) {
        XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display_, False);
    }
    void DestroyWindow() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    // The window's pixel at (x, y); 16-bit visuals come back raw in rawOut.
    Rgb Pixel(int x, int y, unsigned long* rawOut = nullptr) {
        XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return {-1, -1, -1};
        const unsigned long p = XGetPixel(image, 0, 0);
        const int depth = image->depth;
        XDestroyImage(image);
        if (rawOut)
            *rawOut = p;
        if (depth == 16)
            return Expand565(static_cast<uint16_t>(p));
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }

    // The pixels of a rectangle of the window as 0x00RRGGBB, row by row; empty when unreadable.
    std::vector<uint32_t> Pixels(int x, int y, int width, int height) {
        return testing_support::WindowPixels(display_, window_, x, y, width, height);
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

int Distance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Picture pixel (x, y) as the window shows it at (x + 1, y + 1): the client area inset by one;
// in a window stretched by (sx, sy) since, at that place stretched.
template <class Expected>
int WorstBlockCentre(TestWindow& window, const std::vector<uint8_t>& picture, const I420Layout& layout,
                     Expected expected, double sx = 1.0, double sy = 1.0) {
    int worst = 0;
    for (int by = 0; by < layout.height / kBlock; by += 2)
        for (int bx = 0; bx < layout.width / kBlock; bx += 3) {
            const int x = bx * kBlock + kBlock / 2, y = by * kBlock + kBlock / 2;
            const size_t c = static_cast<size_t>((y / 2) * layout.chromaWidth() + x / 2);
            const Rgb want = expected(picture[static_cast<size_t>(y * layout.width + x)],
                                      picture[layout.uOffset() + c], picture[layout.vOffset() + c]);
            worst = std::max(worst, Distance(window.Pixel(static_cast<int>((x + 1.5) * sx), static_cast<int>((y + 1.5) * sy)), want));
        }
    return worst;
}

Rgb Table565(int y, int u, int v) {
    const uint8_t yy = static_cast<uint8_t>(y), uu = static_cast<uint8_t>(u), vv = static_cast<uint8_t>(v);
    const uint8_t ys[4] = {yy, yy, yy, yy};
    uint16_t out[4];
    ConvertI420ToRgb565(ys, &vv, &uu, out, 2, 2);
    return Expand565(out[0]);
}

} // namespace

TEST(GlRenderer, DrawsTheConvertedPictureInsideTheClearedBorder) {
    const ScopedSoftwareOpenGl softwareOpenGl;
    testing_support::XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    TestWindow window(kWidth + 2, kHeight + 2);
    ASSERT_TRUE(window.ok());
    const I420Layout layout(kWidth, kHeight);
    const std::vector<uint8_t> picture = TestPicture(layout);
    auto renderer = MakeRenderer(RendererKind::Accelerated);
    ASSERT_EQ(renderer->Create(window.id(), kWidth, kHeight), VideoRenderer::kCreated);
    EXPECT_STREQ(renderer->Way(), "opengl");
    ASSERT_EQ(renderer->Draw(picture.data(), layout, true), 0);
    EXPECT_LE(WorstBlockCentre(window, picture, layout, VideoRange), 2);
    // The one-pixel border keeps the clear colour 0x0993EE.
    EXPECT_EQ(Distance(window.Pixel(0, 0), Rgb{0x09, 0x93, 0xEE}), 0);
    EXPECT_EQ(Distance(window.Pixel(kWidth + 1, kHeight / 2), Rgb{0x09, 0x93, 0xEE}), 0);

    // A resize stretches the drawing made for the window's size at creation over the window as it
    // is now, as a windowed device's present stretches its back buffer: the picture fills the new
    // window inside the stretched border.
    struct Size { int width, height; };
    for (const Size& size : {Size{2 * (kWidth + 2), 2 * (kHeight + 2)}, Size{kWidth + 2, kHeight + 80},
                             Size{(kWidth + 2) / 2, (kHeight + 2) / 2}}) {
        window.Resize(size.width, size.height);
        ASSERT_EQ(renderer->Draw(picture.data(), layout, true), 0);
        const double sx = double(size.width) / (kWidth + 2), sy = double(size.height) / (kHeight + 2);
        EXPECT_EQ(Distance(window.Pixel(0, 0), Rgb{0x09, 0x93, 0xEE}), 0) << size.width << "x" << size.height;
        EXPECT_LE(WorstBlockCentre(window, picture, layout, VideoRange, sx, sy), 2) << size.width << "x" << size.height;
    }

    // Pictures of another size than at creation are drawn, scaled, and never overrun anything.
    const I420Layout small(64, 48);
    const std::vector<uint8_t> smallPicture = TestPicture(small);
    EXPECT_EQ(renderer->Draw(smallPicture.data(), small, true), 0);

    window.DestroyWindow();
    EXPECT_EQ(renderer->Draw(picture.data(), layout, true), -1);
    renderer->Destroy();
}

TEST(GlRenderer, RefusesBadPlanesAndReportsAMissingWindowAsNotNow) {
    const ScopedSoftwareOpenGl softwareOpenGl;
    testing_support::XvfbServer xvfb("640x480x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    auto renderer = MakeRenderer(RendererKind::Accelerated);
    EXPECT_EQ(renderer->Create(0, kWidth, kHeight), VideoRenderer::kNotNow);
    EXPECT_EQ(renderer->Create(0x3fffff0, kWidth, kHeight), VideoRenderer::kNotNow);
    TestWindow window(100, 100);
    ASSERT_TRUE(window.ok());
    ASSERT_EQ(renderer->Create(window.id(), 16, 16), VideoRenderer::kCreated);
    const I420Layout tiny(1, 1);
    const uint8_t one[2] = {};
    EXPECT_EQ(renderer->Draw(one, tiny, true), -1);
    EXPECT_EQ(renderer->Draw(nullptr, I420Layout(16, 16), true), -1);
}

TEST(GlRenderer, ReportsUnsupportedWhenOpenGLIsTooOldSoTheImagePathTakesOver) {
    // Mesa then offers OpenGL 1.1: no shader stages, so no program can be made.
    const ScopedSoftwareOpenGl softwareOpenGl;
    const ScopedOpenGlVersion oldOpenGl("1.1");
    testing_support::XvfbServer xvfb("640x480x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    TestWindow window(kWidth + 2, kHeight + 2);
    ASSERT_TRUE(window.ok());
    auto renderer = MakeRenderer(RendererKind::Accelerated);
    EXPECT_EQ(renderer->Create(window.id(), kWidth, kHeight), VideoRenderer::kUnsupported);
}

// Xvfb's OpenGL is Mesa's software rasteriser: drawing through it costs the CPU more than images do,
// so the renderer reports it as unsupported and the fall-back order takes the image path.
TEST(GlRenderer, ReportsASoftwareRasteriserAsUnsupportedUnlessAllowed) {
    testing_support::XvfbServer xvfb("640x480x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    TestWindow window(kWidth + 2, kHeight + 2);
    ASSERT_TRUE(window.ok());
    auto renderer = MakeRenderer(RendererKind::Accelerated);
    EXPECT_EQ(renderer->Create(window.id(), kWidth, kHeight), VideoRenderer::kUnsupported);
    const ScopedSoftwareOpenGl softwareOpenGl;
    EXPECT_EQ(renderer->Create(window.id(), kWidth, kHeight), VideoRenderer::kCreated);
    renderer->Destroy();
}

TEST(GlRenderer, TellsSoftwareRasterisersByTheirRendererText) {
    struct Case { const char* text; bool software; };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"Mesa X11 swrast", true},
        {"Software Rasterizer", true}, {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false}, {"AMD Radeon RX 580 (radeonsi, polaris10)", false},
        {"", false}, {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSoftwareRasteriser(c.text), c.software) << (c.text ? c.text : "(null)");
}

struct ImageCase {
    const char* name;
    const char* screen;
    bool sharedMemory;
    int mode;
    const char* way;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class ImageRendererModes : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageRendererModes, DrawsTheTableConversionExactly) {
    const ImageCase& c = GetParam();
    testing_support::XvfbServer xvfb(c.screen);
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    TestWindow window(kWidth + 2, kHeight + 2);
    ASSERT_TRUE(window.ok());
    const I420Layout layout(kWidth, kHeight);
    const std::vector<uint8_t> picture = TestPicture(layout);
    ImageRenderer renderer(c.sharedMemory);
    EXPECT_STREQ(renderer.Way(), "");
    ASSERT_EQ(renderer.Create(window.id(), kWidth, kHeight), VideoRenderer::kCreated);
    EXPECT_TRUE(renderer.ready());
    ASSERT_EQ(renderer.mode(), c.mode);
    EXPECT_STREQ(renderer.Way(), c.way);
    ASSERT_EQ(renderer.Draw(picture.data(), layout, true), 0);
    EXPECT_EQ(WorstBlockCentre(window, picture, layout, Table565), 0);

    // Every pixel of a row, raw: on a 16-bit screen the window holds the 565 words themselves.
    std::vector<uint16_t> converted(layout.lumaSize());
    ConvertI420ToRgb565(picture.data(), picture.data() + layout.vOffset(), picture.data() + layout.uOffset(),
                        converted.data(), kWidth, kHeight);
    for (int x = 0; x < kWidth; x += 7) {
        unsigned long raw = 0;
        const Rgb shown = window.Pixel(x + 1, 101, &raw);
        const uint16_t want = converted[static_cast<size_t>(100 * kWidth + x)];
        ASSERT_EQ(Distance(shown, Expand565(want)), 0) << "x " << x;
        if (std::string(c.screen).find("x16") != std::string::npos) {
            ASSERT_EQ(raw, want) << "x " << x;
        }
    }

    // A picture of another size gets buffers of its own size.
    const I420Layout large(kWidth * 2, kHeight * 2);
    const std::vector<uint8_t> largePicture = TestPicture(large);
    EXPECT_EQ(renderer.Draw(largePicture.data(), large, true), 0);

    if (c.mode == ImageRenderer::kModeXlib) {
        EXPECT_EQ(renderer.Blit(picture.data(), kWidth, picture.data() + layout.uOffset(),
                                picture.data() + layout.vOffset()),
                  -9);
    }
    window.DestroyWindow();
    EXPECT_EQ(renderer.Draw(picture.data(), layout, true), -1);
}

INSTANTIATE_TEST_SUITE_P(Screens, ImageRendererModes,
                         ::testing::Values(ImageCase{"SharedRgb565_24", "640x480x24", true, ImageRenderer::kModeRgb565, "shared image"},
                                           ImageCase{"SharedRgb565_16", "640x480x16", true, ImageRenderer::kModeRgb565, "shared image"},
                                           ImageCase{"Xlib_24", "640x480x24", false, ImageRenderer::kModeXlib, "xlib image"},
                                           ImageCase{"Xlib_16", "640x480x16", false, ImageRenderer::kModeXlib, "xlib image"}),
                         [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(ImageRenderer, ScalesToTheInsetWindow) {
    testing_support::XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    TestWindow window(2 * kWidth + 2, 2 * kHeight + 2);
    ASSERT_TRUE(window.ok());
    const I420Layout layout(kWidth, kHeight);
    const std::vector<uint8_t> picture = TestPicture(layout);
    for (bool shared : {true, false}) {
        ImageRenderer renderer(shared);
        ASSERT_EQ(renderer.Create(window.id(), kWidth, kHeight), VideoRenderer::kCreated);
        ASSERT_EQ(renderer.Draw(picture.data(), layout, true), 0);
        // Picture pixel (x, y) covers window pixels (2x + 1, 2y + 1) and (2x + 2, 2y + 2).
        for (const auto& [x, y] : {std::pair{8, 8}, {150, 100}, {kWidth - 1, kHeight - 1}}) {
            const size_t c = static_cast<size_t>((y / 2) * layout.chromaWidth() + x / 2);
            const Rgb want = Table565(picture[static_cast<size_t>(y * kWidth + x)], picture[layout.uOffset() + c],
                                      picture[layout.vOffset() + c]);
            EXPECT_EQ(Distance(window.Pixel(2 * x + 1, 2 * y + 1), want), 0) << shared << " " << x << "," << y;
            EXPECT_EQ(Distance(window.Pixel(2 * x + 2, 2 * y + 2), want), 0) << shared << " " << x << "," << y;
        }
    }
}

// A resized window gets the picture over its new inset area at the next draw, also when the
// picture is unchanged (a repaint), as a blit to the client area does.
TEST(ImageRenderer, FollowsAResizedWindow) {
    testing_support::XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    const I420Layout layout(kWidth, kHeight);
    const std::vector<uint8_t> picture = TestPicture(layout);
    for (bool shared : {true, false}) {
        TestWindow window(kWidth + 2, kHeight + 2);
        ASSERT_TRUE(window.ok());
        ImageRenderer renderer(shared);
        ASSERT_EQ(renderer.Create(window.id(), kWidth, kHeight), VideoRenderer::kCreated);
        ASSERT_EQ(renderer.mode(), shared ? ImageRenderer::kModeRgb565 : ImageRenderer::kModeXlib);
        ASSERT_EQ(renderer.Draw(picture.data(), layout, true), 0);
        window.Resize(2 * kWidth + 2, 2 * kHeight + 2);
        ASSERT_EQ(renderer.Draw(picture.data(), layout, false), 0);
        EXPECT_EQ(renderer.mode(), shared ? ImageRenderer::kModeRgb565 : ImageRenderer::kModeXlib);
        for (const auto& [x, y] : {std::pair{8, 8}, {150, 100}, {kWidth - 1, kHeight - 1}}) {
            const size_t c = static_cast<size_t>((y / 2) * layout.chromaWidth() + x / 2);
            const Rgb want = Table565(picture[static_cast<size_t>(y * kWidth + x)], picture[layout.uOffset() + c],
                                      picture[layout.vOffset() + c]);
            EXPECT_EQ(Distance(window.Pixel(2 * x + 2, 2 * y + 2), want), 0) << shared << " " << x << "," << y;
        }
        // Back to a smaller size: the picture follows again.
        window.Resize(kWidth / 2 + 2, kHeight / 2 + 2);
        ASSERT_EQ(renderer.Draw(picture.data(), layout, true), 0);
        const size_t c = static_cast<size_t>((100 / 2) * layout.chromaWidth() + 150 / 2);
        EXPECT_EQ(Distance(window.Pixel(75 + 1, 50 + 1), Table565(picture[static_cast<size_t>(100 * kWidth + 150)],
                                                              picture[layout.uOffset() + c], picture[layout.vOffset() + c])),
                  0) << shared;
    }
}

// A stream's pictures are put without a round trip each: the server reads one while the next is
// converted. The draw after a picture has waited for it, and a window destroyed between pictures
// still ends the drawing.
TEST(ImageRenderer, StreamedPicturesReachTheWindowAndAGoneWindowIsNoticed) {
    testing_support::XvfbServer xvfb("640x480x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    TestWindow window(kWidth + 2, kHeight + 2);
    ASSERT_TRUE(window.ok());
    const I420Layout layout(kWidth, kHeight);
    const std::vector<uint8_t> first = TestPicture(layout);
    std::vector<uint8_t> later = first;
    for (size_t i = 0; i < layout.lumaSize(); ++i)
        later[i] = static_cast<uint8_t>(255 - later[i]);
    ImageRenderer renderer(true);
    ASSERT_EQ(renderer.Create(window.id(), kWidth, kHeight), VideoRenderer::kCreated);
    ASSERT_EQ(renderer.mode(), ImageRenderer::kModeRgb565);
    ASSERT_EQ(renderer.Draw(first.data(), layout, true), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(renderer.Draw(i % 2 ? first.data() : later.data(), layout, true), 0) << i;
    ASSERT_EQ(renderer.Draw(later.data(), layout, true), 0);
    ASSERT_EQ(renderer.Draw(later.data(), layout, false), 0);
    EXPECT_EQ(WorstBlockCentre(window, later, layout, Table565), 0);

    ASSERT_EQ(renderer.Draw(first.data(), layout, true), 0);
    window.DestroyWindow();
    EXPECT_EQ(renderer.Draw(later.data(), layout, true), -1);
    renderer.Destroy();
}

TEST(GlProgram, AColourStageRefusedWithThePrecisionLineIsBuiltWithoutIt) {
    testing_support::XvfbServer xvfb("640x480x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    GlxWindowContext context;
    ASSERT_EQ(context.Create(window.id(), 16), GlxWindowContext::kCreated);
    const char* vertex = "attribute vec2 position;\nvoid main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
    // GLSL 1.10, the default without a version line, reserves the precision keyword.
    const char* fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    bool usedPrecision = true;
    const unsigned program = BuildGlProgram(vertex, fragment, true, &usedPrecision);
    EXPECT_NE(program, 0u);
    EXPECT_FALSE(usedPrecision) << "the driver took the precision line: the retry was not exercised";
    // A stage that compiles in neither form gives no program, and nothing is thrown.
    EXPECT_EQ(BuildGlProgram(vertex, "void main() { undeclared = 1.0; }\n", true), 0u);
    EXPECT_EQ(BuildGlProgram("not a shader", fragment, false), 0u);
    context.ReleaseCurrent();
}

TEST(GlVersion, ReadsMajorAndMinorFromTheVersionText) {
    struct Case { const char* text; int major, minor; bool atLeast; };
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 1, 2, true}, {"1.1 Mesa 22.3.6", 1, 2, false},
        {"1.2", 1, 2, true}, {"2.1 Mesa", 2, 0, true}, {"1.4", 2, 0, false}, {"", 1, 0, false},
        {nullptr, 1, 0, false}, {"OpenGL ES 3.2", 1, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlVersionAtLeast(c.text, c.major, c.minor), c.atLeast) << (c.text ? c.text : "(null)");
}

using colour_reference::kFullDepth;
using colour_reference::kRgb565;

struct ColourCase {
    const char* name;
    const char* screen;
    RendererKind kind;
    bool sharedMemory;
    const char* way;
    colour_reference::Tolerance tolerance;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class RendererColours : public ::testing::TestWithParam<ColourCase> {
protected:
    std::unique_ptr<VideoRenderer> Make() const {
        if (GetParam().kind == RendererKind::Image)
            return std::make_unique<ImageRenderer>(GetParam().sharedMemory);
        return MakeRenderer(GetParam().kind);
    }
    // The picture drawn by a new renderer into a new black window of the picture's size plus the
    // border, read back from the server once it is there: the images are put before Draw returns,
    // OpenGL's swap may still be on its way. The pictures' first pixel is not black.
    std::vector<uint32_t> Drawn(const std::vector<uint8_t>& picture, const I420Layout& layout,
                                const PictureColour& colour) {
        TestWindow window(layout.width + 2, layout.height + 2);
        if (!window.ok())
            return {};
        std::unique_ptr<VideoRenderer> renderer = Make();
        if (renderer->Create(window.id(), layout.width, layout.height) != VideoRenderer::kCreated)
            return {};
        EXPECT_STREQ(renderer->Way(), GetParam().way);
        if (renderer->Draw(picture.data(), layout, true, colour) != 0)
            return {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (window.Pixels(1, 1, 1, 1) == std::vector<uint32_t>{0u} && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<uint32_t> pixels = window.Pixels(1, 1, layout.width, layout.height);
        renderer->Destroy();
        return pixels;
    }
};

// A picture of each description as a stream signals it: without one, BT.601 video range.
TEST_P(RendererColours, DrawEveryDescriptionAsFfmpegDoes) {
    const ColourCase& c = GetParam();
    const ScopedSoftwareOpenGl softwareOpenGl;
    testing_support::XvfbServer xvfb(c.screen);
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();

    const PictureColour colours[] = {{ColourRange::Video, ColourMatrix::Bt601},
                                     {ColourRange::Full, ColourMatrix::Bt601},
                                     {ColourRange::Video, ColourMatrix::Bt709},
                                     {ColourRange::Full, ColourMatrix::Bt709}};
    for (const PictureColour& colour : colours) {
        SCOPED_TRACE(colour_reference::NameOf(colour));
        const I420Layout barsLayout(kWidth, kHeight);
        std::vector<colour_reference::Sample> samples;
        const std::vector<uint8_t> bars = colour_reference::ColourBars(barsLayout, &samples, colour);
        const std::vector<uint32_t> barsReference = colour_reference::Swscale(bars, barsLayout, colour);
        ASSERT_FALSE(barsReference.empty()) << "swscale refused the picture";
        const std::vector<uint32_t> drawnBars = Drawn(bars, barsLayout, colour);
        ASSERT_EQ(drawnBars.size(), barsReference.size()) << "not drawn";
        const std::string off = colour_reference::BarsOffBy(
            samples, barsReference, kWidth,
            [&](int x, int y) { return drawnBars[static_cast<size_t>(y) * kWidth + x]; }, c.tolerance);
        EXPECT_TRUE(off.empty()) << off;

        const I420Layout naturalLayout(704, 576);
        const std::vector<uint8_t> natural = colour_reference::NaturalPicture(naturalLayout, colour);
        const std::vector<uint32_t> drawnNatural = Drawn(natural, naturalLayout, colour);
        ASSERT_EQ(drawnNatural.size(), naturalLayout.lumaSize()) << "not drawn";
        const double psnr =
            colour_reference::Psnr(drawnNatural, colour_reference::Swscale(natural, naturalLayout, colour));
        std::printf("%s, %s: 704x576 picture %.1f dB against swscale\n", c.name,
                    colour_reference::NameOf(colour).c_str(), psnr);
        EXPECT_GE(psnr, 38.0);
    }
}

// The pictures of cameras that signal full range, BT.709 or both, as FFmpeg's encoders made them
// and its decoder gives them.
TEST_P(RendererColours, DrawCameraPicturesAsFfmpegDoes) {
    const ColourCase& c = GetParam();
    const ScopedSoftwareOpenGl softwareOpenGl;
    testing_support::XvfbServer xvfb(c.screen);
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    for (const colour_reference::ColourClip& clip : colour_reference::ColourClips()) {
        SCOPED_TRACE(clip.file);
        const auto frames = colour_reference::DecodeStream(std::string(TARSEL_MEDIA_DIR) + "/" + clip.file, clip.hevc);
        ASSERT_FALSE(frames.empty());
        const colour_reference::DecodedFrame& frame = frames.front();
        const std::vector<uint32_t> reference = colour_reference::SwscaleAsFfmpeg(frame);
        const std::vector<uint32_t> drawn = Drawn(frame.packed, frame.layout, frame.colour());
        ASSERT_EQ(drawn.size(), reference.size()) << "not drawn";
        const auto scene = colour_reference::CompareScene(drawn, reference, frame.layout, c.tolerance);
        EXPECT_TRUE(scene.off.empty()) << scene.off;
        std::printf("%s, %s: shading %.1f dB against FFmpeg\n", c.name, clip.file, scene.shadingPsnr);
        EXPECT_GE(scene.shadingPsnr, colour_reference::kSceneShadingMinPsnr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renderers, RendererColours,
    ::testing::Values(
        ColourCase{"SharedImage_24", "800x600x24", RendererKind::Image, true, "shared image", kRgb565},
        ColourCase{"SharedImage_16", "800x600x16", RendererKind::Image, true, "shared image", kRgb565},
        ColourCase{"XlibImage_24", "800x600x24", RendererKind::Image, false, "xlib image", kRgb565},
        ColourCase{"XlibImage_16", "800x600x16", RendererKind::Image, false, "xlib image", kRgb565},
        ColourCase{"OpenGl", "800x600x24", RendererKind::Accelerated, false, "opengl", kFullDepth}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });
