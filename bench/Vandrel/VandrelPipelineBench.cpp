// CPU cost of playing a D1 25 fps H.264 clip through a play handle, against bare libavcodec
// decoding of the same packets measured in the same run; then 36 handles at once in real time,
// without and with X windows (under a private Xvfb).
#include "PlayHandle.h"

#include "ClipPackets.h"
#include "testing/XvfbServer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <X11/Xlib.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using vandrel_test::Clip;

namespace {

double CpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Bare decoding: every packet copied into an AVPacket and decoded, pictures received; paced
// decoding sleeps between packets as a 25 fps stream does, which leaves caches cold.
double BareCpuPerFrame(const Clip& clip, int rounds, int pauseMs = 0) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    long pictures = 0;
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int r = 0; r < rounds; ++r) {
        for (const auto& p : clip.packets) {
            av_new_packet(pkt, static_cast<int>(p.size() - 32));
            memcpy(pkt->data, p.data() + 32, p.size() - 32);
            avcodec_send_packet(ctx, pkt);
            av_packet_unref(pkt);
            while (avcodec_receive_frame(ctx, frame) == 0)
                ++pictures;
            if (pauseMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    }
    const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return pictures ? cpu / static_cast<double>(pictures) : 0;
}

struct RunResult {
    vandrel::DrawDelays delays;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long fed = 0;
    long decoded = 0;
    long refused = 0;
    int worstBacklog = 0; // packets fed but not yet decoded, worst handle at the end
};

// Feeds each handle at 25 fps from its own producer thread for the given time.
RunResult PlayRealTime(const Clip& clip, int handles, double seconds, const std::vector<HWND>& windows) {
    std::vector<std::unique_ptr<vandrel::PlayHandle>> players;
    for (int i = 0; i < handles; ++i) {
        players.push_back(std::make_unique<vandrel::PlayHandle>(125, "null"));
        if (i < static_cast<int>(windows.size()))
            players.back()->core().AddWindow(windows[static_cast<size_t>(i)], nullptr, nullptr, nullptr, 0, nullptr);
        players.back()->OpenStream();
    }
    std::vector<long> fed(static_cast<size_t>(handles), 0), refused(static_cast<size_t>(handles), 0);
    const long frames = static_cast<long>(seconds * 25);
    const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<std::thread> producers;
    for (int i = 0; i < handles; ++i) {
        producers.emplace_back([&, i] {
            auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(i % 40);
            for (long f = 0; f < frames; ++f) {
                std::this_thread::sleep_until(next);
                next += std::chrono::milliseconds(40);
                const auto& p = clip.packets[static_cast<size_t>(f) % clip.packets.size()];
                if (players[static_cast<size_t>(i)]->InputStreamData(p.data(), static_cast<unsigned>(p.size())) != 0)
                    ++refused[static_cast<size_t>(i)];
                ++fed[static_cast<size_t>(i)];
            }
        });
    }
    for (auto& t : producers)
        t.join();
    RunResult result;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.cpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    for (int i = 0; i < handles; ++i) {
        const long decoded = static_cast<long>(players[static_cast<size_t>(i)]->core().picturesDecoded());
        result.fed += fed[static_cast<size_t>(i)];
        result.refused += refused[static_cast<size_t>(i)];
        result.decoded += decoded;
        result.worstBacklog = std::max(result.worstBacklog, static_cast<int>(fed[static_cast<size_t>(i)] - decoded));
        result.delays.Add(players[static_cast<size_t>(i)]->core().drawDelays());
    }
    for (auto& p : players)
        p->CloseStream();
    return result;
}

FILE* g_figures = stdout;

void Report(const char* name, const RunResult& r, double bare, double paced) {
    const double perFrame = r.decoded ? r.cpuSeconds / static_cast<double>(r.decoded) : 0;
    // The play thread keeps about 26 packets queued at 25 fps (its pacing settles there), so a
    // backlog well under the queue capacity and no refusals mean the handles keep up.
    const bool realTime = r.refused == 0 && r.worstBacklog < 60;
    std::fprintf(g_figures, "%-28s fed %6ld decoded %6ld refused %4ld worst backlog %3d | CPU %.2f s in %.2f s wall (%.0f%% of one core)"
                " | %.3f ms CPU/frame (%.2fx bare, %.2fx bare at 25 fps) | real time: %s\n",
                name, r.fed, r.decoded, r.refused, r.worstBacklog, r.cpuSeconds, r.wallSeconds,
                100.0 * r.cpuSeconds / r.wallSeconds, perFrame * 1e3, bare > 0 ? perFrame / bare : 0, paced > 0 ? perFrame / paced : 0,
                realTime ? "yes" : "NO");
    const vandrel::DrawDelays& d = r.delays;
    if (d.pictures)
        std::fprintf(g_figures, "%-28s drawn %6llu (%.1f%% of decoded, %llu replaced undrawn) | queue->drawn mean %.1f ms, p95 %d ms, max %.1f ms"
                     " | packet->drawn mean %.0f ms, max %.0f ms\n", "", static_cast<unsigned long long>(d.pictures),
                     r.decoded ? 100.0 * static_cast<double>(d.pictures) / static_cast<double>(r.decoded) : 0,
                     static_cast<unsigned long long>(d.overwritten),
                     static_cast<double>(d.queueToDrawSumUs) / 1e3 / static_cast<double>(d.pictures),
                     d.QueueToDrawPercentileMs(0.95), static_cast<double>(d.queueToDrawMaxUs) / 1e3,
                     static_cast<double>(d.inputToDrawSumUs) / 1e3 / static_cast<double>(d.pictures),
                     static_cast<double>(d.inputToDrawMaxUs) / 1e3);
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 8;
    int handles = 36;
    // Which renderer draws the windows: the one the fall-back order picks (auto), or one forced:
    // opengl (software rasteriser allowed), shm (the image path), xlib (the image path on a
    // server without MIT-SHM).
    std::string renderer = "auto";
    // --windows-only skips the runs without windows (for profiling the drawing).
    bool windowsOnly = false;
    for (int i = 1; i < argc; ++i)
        windowsOnly = windowsOnly || !std::strcmp(argv[i], "--windows-only");
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--handles"))
            handles = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--renderer"))
            renderer = argv[i + 1];
    }
    if (renderer == "opengl")
        setenv("TARSEL_SOFTWARE_OPENGL", "1", 1);
    else if (renderer == "shm" || renderer == "xlib")
        setenv("MESA_GL_VERSION_OVERRIDE", "1.1", 1); // too old for the OpenGL renderer
    const Clip clip = vandrel_test::LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    if (!clip.ok) {
        std::fprintf(stderr, "sample clip missing: build the sample_media target\n");
        return 1;
    }
    // The library prints its debug lines to standard output; the figures go to the original one.
    std::fflush(stdout);
    g_figures = fdopen(dup(STDOUT_FILENO), "w");
    setvbuf(g_figures, nullptr, _IOLBF, 0);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);

    const double bare = BareCpuPerFrame(clip, 5);
    std::fprintf(g_figures, "bare libavcodec (D1 H.264)   %.3f ms CPU/frame\n", bare * 1e3);
    const double paced = BareCpuPerFrame(clip, 1, 40);
    std::fprintf(g_figures, "bare libavcodec, 25 fps      %.3f ms CPU/frame\n", paced * 1e3);
    if (!windowsOnly) {
        const RunResult single = PlayRealTime(clip, 1, seconds, {});
        Report("1 handle, no window", single, bare, paced);
        const RunResult many = PlayRealTime(clip, handles, seconds, {});
        Report((std::to_string(handles) + " handles, no windows").c_str(), many, bare, paced);
    }

    testing_support::XvfbServer xvfb("1920x1080x24", 1, renderer != "xlib");
    if (!xvfb.ok()) {
        std::fprintf(g_figures, "no Xvfb: window run skipped (%s)\n", xvfb.error().c_str());
        return 0;
    }
    Display* display = XOpenDisplay(nullptr);
    std::vector<HWND> windows;
    for (int i = 0; i < handles; ++i) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), (i % 6) * 320, (i / 6) * 180, 320,
                                             180, 0, 0, 0);
        XMapWindow(display, w);
        windows.push_back(w);
    }
    XSync(display, False);
    if (!windowsOnly) {
        const RunResult one = PlayRealTime(clip, 1, seconds, windows);
        Report(("1 handle, 320x180 window (" + renderer + ")").c_str(), one, bare, paced);
    }
    const RunResult drawn = PlayRealTime(clip, handles, seconds, windows);
    Report((std::to_string(handles) + " handles, 320x180 windows (" + renderer + ")").c_str(), drawn, bare, paced);
    XCloseDisplay(display);
    return 0;
}
