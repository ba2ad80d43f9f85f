// CPU cost of drawing one 1080p picture into a 1080p X window, and into a 320x180 pane: the
// OpenGL renderer against the plain Xlib image path and the MIT-SHM image path, measured in the
// same run under a private Xvfb. Each draw gets a changed picture, as a 25 fps stream does. Under
// Xvfb OpenGL is Mesa's software rasteriser, which the renderer refuses unless
// TARSEL_SOFTWARE_OPENGL=1: set it to measure that path.
// Before that, the image path's conversion alone: a D1 picture into a live-view pane and onto a
// full screen, the table path against the vector path, alternating in one run, with the picture
// in the cache and flushed from it (as a picture decoded on another thread arrives); for a picture
// that says nothing of its colours (BT.601 video range) and for a full-range BT.709 one.
// "VandrelRendererBench conversion [rounds]" measures the conversion only.
#include "platform/window/ImageRenderer.h"
#include "platform/window/ScaledPictureConverter.h"
#include "platform/window/VideoRenderer.h"
#include "testing/XvfbServer.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace platform::window;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::vector<uint8_t> Picture(const I420Layout& layout, int shift) {
    std::vector<uint8_t> p(layout.size());
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            p[static_cast<size_t>(y) * layout.width + x] = static_cast<uint8_t>((x + y + shift) & 0xFF);
    for (size_t i = layout.uOffset(); i < p.size(); ++i)
        p[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(shift)) & 0xFF);
    return p;
}

// CPU seconds used so far by this process's children (the Xvfb it started).
double ChildrenCpuSeconds() {
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(getpid()) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return 0;
    while (dirent* entry = readdir(dir)) {
        std::ifstream children(tasks + "/" + entry->d_name + "/children");
        int child = 0;
        while (children >> child) {
            std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream fields(line.substr(close + 2));
            std::string field;
            unsigned long long utime = 0, stime = 0;
            for (int i = 3; i <= 15 && fields >> field; ++i) {
                if (i == 14)
                    utime = std::stoull(field);
                if (i == 15)
                    stime = std::stoull(field);
            }
            total += static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    closedir(dir);
    return total;
}

struct Result {
    double serverCpuMsPerFrame = 0;
    double cpuMsPerFrame = 0;
    double wallMsPerFrame = 0;
    bool ok = false;
};

Result Measure(VideoRenderer& renderer, HWND window, const std::vector<std::vector<uint8_t>>& pictures, int frames,
               const PictureColour& colour = {}) {
    Result r;
    const I420Layout layout(kWidth, kHeight);
    if (renderer.Create(window, kWidth, kHeight) != VideoRenderer::kCreated)
        return r;
    for (int i = 0; i < 5; ++i) // warm-up: first uploads, shader compilation, image allocation
        renderer.Draw(pictures[static_cast<size_t>(i) % pictures.size()].data(), layout, true, colour);
    const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = Seconds(CLOCK_MONOTONIC);
    const double server0 = ChildrenCpuSeconds();
    for (int i = 0; i < frames; ++i)
        if (renderer.Draw(pictures[static_cast<size_t>(i) % pictures.size()].data(), layout, true, colour) != 0)
            return r;
    r.cpuMsPerFrame = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1000.0 / frames;
    r.wallMsPerFrame = (Seconds(CLOCK_MONOTONIC) - wall0) * 1000.0 / frames;
    r.serverCpuMsPerFrame = (ChildrenCpuSeconds() - server0) * 1000.0 / frames;
    r.ok = true;
    renderer.Destroy();
    return r;
}

void Evict(const std::vector<uint8_t>& bytes) {
#if defined(__x86_64__)
    for (size_t i = 0; i < bytes.size(); i += 64)
        _mm_clflush(bytes.data() + i);
    _mm_mfence();
#endif
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const PictureColour kFull709{ColourRange::Full, ColourMatrix::Bt709};

void MeasureConversion(int rounds, const PictureColour& colour) {
    const I420Layout layout(720, 576);
    const std::vector<uint8_t> picture = Picture(layout, 11);
    const I420Planes planes = I420Planes::Of(picture.data(), layout, colour);
    struct Target { int width, height, bytesPerPixel; };
    const Target targets[] = {{280, 166, 4}, {280, 166, 2}, {1680, 1000, 4}, {1680, 1000, 2}};
    std::printf("D1 picture conversion, %s, median of %d per path (us per picture)%s\n",
                colour == PictureColour() ? "BT.601 video range" : "BT.709 full range", rounds,
                ScaledPictureConverter::VectorPathAvailable() ? "" : "; no vector path on this processor");
    for (const Target& t : targets) {
        std::vector<uint8_t> image(static_cast<size_t>(t.width) * t.height * t.bytesPerPixel);
        for (bool cold : {true, false}) {
            ScaledPictureConverter tables(ScaledPictureConverter::Path::TablesOnly), fastest;
            std::vector<double> tableTimes, vectorTimes;
            for (int i = -3; i < rounds; ++i)
                for (ScaledPictureConverter* converter : {&tables, &fastest}) {
                    if (cold)
                        Evict(picture);
                    const double start = Seconds(CLOCK_MONOTONIC);
                    converter->Convert(planes, image.data(), t.width, t.height, t.width * t.bytesPerPixel,
                                       t.bytesPerPixel);
                    const double us = (Seconds(CLOCK_MONOTONIC) - start) * 1e6;
                    if (i >= 0)
                        (converter == &tables ? tableTimes : vectorTimes).push_back(us);
                }
            const double before = Median(tableTimes), after = Median(vectorTimes);
            std::printf("  %4dx%-4d %d-bit %-4s  tables %8.1f   vector %8.1f   %.2fx\n", t.width, t.height,
                        t.bytesPerPixel * 8, cold ? "cold" : "hot", before, after, before / after);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "conversion") == 0) {
        for (const PictureColour& colour : {PictureColour(), kFull709})
            MeasureConversion(argc > 2 ? std::atoi(argv[2]) : 200, colour);
        return 0;
    }
    for (const PictureColour& colour : {PictureColour(), kFull709})
        MeasureConversion(200, colour);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
    testing_support::XvfbServer xvfb("1928x1088x24");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no Xvfb: %s\n", xvfb.error().c_str());
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth + 2, kHeight + 2, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    const I420Layout layout(kWidth, kHeight);
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.push_back(Picture(layout, i * 37));

    // The same pictures into a pane of a 36-pane grid: the cost should follow the window's pixels.
    const Window pane = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 322, 182, 0, 0, 0);
    XMapWindow(display, pane);
    XSync(display, False);

    std::unique_ptr<VideoRenderer> gl = MakeRenderer(RendererKind::Accelerated);
    ImageRenderer xlib(false), shm(true);
    const Result xlibResult = Measure(xlib, window, pictures, frames);
    const Result glResult = Measure(*gl, window, pictures, frames);
    const Result shmResult = Measure(shm, window, pictures, frames);
    const Result xlibPane = Measure(xlib, pane, pictures, frames);
    const Result glPane = Measure(*gl, pane, pictures, frames);
    const Result shmPane = Measure(shm, pane, pictures, frames);
    const Result glFull709 = Measure(*gl, window, pictures, frames, kFull709);
    const Result shmFull709 = Measure(shm, window, pictures, frames, kFull709);

    std::printf("1080p frames drawn per path: %d; CPU of this process, and of the X server it started\n", frames);
    auto line = [](const char* name, const Result& r) {
        if (r.ok)
            std::printf("  %-28s %7.2f ms CPU/frame  (+ server %5.2f ms)  %7.2f ms wall/frame\n", name,
                        r.cpuMsPerFrame, r.serverCpuMsPerFrame, r.wallMsPerFrame);
        else
            std::printf("  %-28s unavailable\n", name);
    };
    line("Xlib image (RGB565)", xlibResult);
    line("MIT-SHM image (RGB565)", shmResult);
    line("OpenGL (GLX, shader)", glResult);
    line("MIT-SHM image, BT.709 full", shmFull709);
    line("OpenGL, BT.709 full", glFull709);
    std::printf("1080p pictures into a 320x180 pane:\n");
    line("Xlib image (RGB565)", xlibPane);
    line("MIT-SHM image (RGB565)", shmPane);
    line("OpenGL (GLX, shader)", glPane);
    if (xlibResult.ok && glResult.ok)
        std::printf("  OpenGL / Xlib CPU ratio: %.2f (client), %.2f (client + server)\n",
                    glResult.cpuMsPerFrame / xlibResult.cpuMsPerFrame,
                    (glResult.cpuMsPerFrame + glResult.serverCpuMsPerFrame) /
                        (xlibResult.cpuMsPerFrame + xlibResult.serverCpuMsPerFrame));
    XCloseDisplay(display);
    return 0;
}
