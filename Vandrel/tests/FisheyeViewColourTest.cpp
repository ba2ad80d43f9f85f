// The colours of the fisheye views, drawn under Xvfb and read back from the view's framebuffer.
#include "FisheyeView.h"
#include "platform/window/GlxWindowContext.h"
#include "testing/ColourReference.h"
#include "testing/XvfbServer.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <GL/glew.h>
#include <gtest/gtest.h>
// Xlib's macros collide with gtest's names, so Xlib comes after it.
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vandrel;
using platform::window::ColourMatrix;
using platform::window::ColourRange;
using platform::window::GlxWindowContext;
using platform::window::I420Layout;
using platform::window::PictureColour;

namespace {

constexpr int kWidth = 128, kHeight = 96, kBlock = 16;

// The picture over the whole viewport, as it is: the views' colour stage and nothing else.
class FlatView final : public FisheyeView {
public:
    explicit FlatView(HWND window) : FisheyeView(window) {
        positions_ = {-1, 1, 0, -1, -1, 0, 1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
        texCoords_ = {0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
    }

protected:
    void PrepareMatrices() override {}
};

// An RGB scene of flat 16 x 16 blocks, each a colour of its own.
std::vector<uint8_t> BlockScene() {
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int bx = x / kBlock, by = y / kBlock;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<uint8_t>((bx * 73 + by * 31) % 256);
            p[1] = static_cast<uint8_t>((bx * 29 + by * 97 + 40) % 256);
            p[2] = static_cast<uint8_t>((bx * 151 + by * 53 + 90) % 256);
        }
    return rgb;
}

// The scene as a camera that signals the description sends it.
std::vector<uint8_t> SceneIn(const PictureColour& colour) {
    const I420Layout layout(kWidth, kHeight);
    std::vector<uint8_t> picture(layout.size());
    const std::vector<uint8_t> rgb = BlockScene();
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!sws)
        return {};
    const int* coefficients = sws_getCoefficients(colour_reference::SwsMatrix(colour.matrix));
    sws_setColorspaceDetails(sws, coefficients, 1, coefficients, colour.range == ColourRange::Full ? 1 : 0, 0,
                             1 << 16, 1 << 16);
    const uint8_t* in[1] = {rgb.data()};
    const int inStride[1] = {kWidth * 3};
    uint8_t* out[3] = {picture.data(), picture.data() + layout.uOffset(), picture.data() + layout.vOffset()};
    const int outStride[3] = {kWidth, layout.chromaWidth(), layout.chromaWidth()};
    sws_scale(sws, in, inStride, 0, kHeight, out, outStride);
    sws_freeContext(sws);
    return picture;
}

struct Rgb {
    int r, g, b;
};

// The block centres of what the view drew (the framebuffer's rows run bottom up).
std::vector<Rgb> DrawnBlockCentres(FisheyeView& view, GlxWindowContext& context, const std::vector<uint8_t>& picture,
                                   const PictureColour& colour) {
    view.SetPicture(picture.data(), picture.size(), kWidth, kHeight, colour);
    if (!view.Draw(true))
        return {};
    glFinish();
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    context.SwapBuffers();
    std::vector<Rgb> centres;
    for (int by = 0; by < kHeight / kBlock; ++by)
        for (int bx = 0; bx < kWidth / kBlock; ++bx) {
            const int x = bx * kBlock + kBlock / 2, y = kHeight - 1 - (by * kBlock + kBlock / 2);
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            centres.push_back({p[0], p[1], p[2]});
        }
    return centres;
}

int WorstDistance(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    if (a.size() != b.size() || a.empty())
        return 999;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max({worst, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
    return worst;
}

} // namespace

// The views' colour stage is the formula they have for pictures that say nothing; a picture of
// another range or matrix shows as the same scene sent in BT.601 video range does, so a full-range
// or BT.709 fisheye camera looks as a plain one does.
TEST(FisheyeViewColours, EveryDescriptionShowsAsTheSameSceneInBt601VideoRange) {
    testing_support::XvfbServer xvfb("640x480x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    {
        GlxWindowContext context;
        ASSERT_EQ(context.Create(window, 16), GlxWindowContext::kCreated);
        FlatView view(window);
        ASSERT_TRUE(view.InitialiseGl());
        view.Size(kWidth, kHeight);

        // Pictures that say nothing keep the stage's own formula.
        const PictureColour plain;
        const std::vector<uint8_t> plainScene = SceneIn(plain);
        const std::vector<Rgb> plainDrawn = DrawnBlockCentres(view, context, plainScene, plain);
        ASSERT_FALSE(plainDrawn.empty()) << "nothing drawn";
        const I420Layout layout(kWidth, kHeight);
        std::vector<Rgb> formula;
        for (int by = 0; by < kHeight / kBlock; ++by)
            for (int bx = 0; bx < kWidth / kBlock; ++bx) {
                const int x = bx * kBlock + kBlock / 2, y = by * kBlock + kBlock / 2;
                const size_t c = static_cast<size_t>(y / 2) * layout.chromaWidth() + x / 2;
                const double yy = 1.1643 * (plainScene[static_cast<size_t>(y) * kWidth + x] / 255.0 - 0.0625);
                const double u = plainScene[layout.uOffset() + c] / 255.0 - 0.5;
                const double v = plainScene[layout.vOffset() + c] / 255.0 - 0.5;
                auto level = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
                formula.push_back({level(yy + 1.2802 * v), level(yy - 0.214821 * u - 0.380589 * v),
                                   level(yy + 2.127982 * u)});
            }
        EXPECT_LE(WorstDistance(plainDrawn, formula), 1);

        for (const PictureColour& colour : colour_reference::AllColours()) {
            SCOPED_TRACE(colour_reference::NameOf(colour));
            const std::vector<Rgb> drawn = DrawnBlockCentres(view, context, SceneIn(colour), colour);
            EXPECT_LE(WorstDistance(drawn, plainDrawn), 3);
        }
        // And back: the view follows the description of each picture.
        EXPECT_LE(WorstDistance(DrawnBlockCentres(view, context, plainScene, plain), plainDrawn), 0);
        view.ReleaseGl();
        context.ReleaseCurrent();
    }
    XCloseDisplay(display);
}
