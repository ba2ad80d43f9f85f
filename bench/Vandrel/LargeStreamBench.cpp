// Live 8- and 15-megapixel H.265 cameras beside a D1 one: each stream fed at 25 fps in real time
// into its own window under a private Xvfb. Reports the pictures shown of the pictures sent and
// the hand-over-to-drawn latency (median and 95th percentile, over the whole run and over its
// first and last thirds) beside the D1 stream's of the same run, with the machine's load.
//
// Usage: VandrelLargeStreamBench [--seconds N] [--only uhd|5k] [--renderer auto|opengl|shm]
// The large clips are encoded once (libx265) into the benchmark's media folder and reused.
#include "PlayHandle.h"

#include "ClipPackets.h"
#include "testing/XvfbServer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using vandrel::DrawDelays;
using vandrel::PlayHandle;
using vandrel_test::Clip;

namespace {

// Points at standard output until main swaps it for a duplicate of the original descriptor;
// figures must go through this and not through printf.
FILE* g_figures = stdout;

// The name is what --only is compared with and also the start of the clip's file name; bitRate is
// in bits per second.
struct LargeClip {
    const char* name;
    int width;
    int height;
    int bitRate;
};
const LargeClip kLargeClips[] = {
    {"uhd", 3840, 2160, 8000000},
    {"5k", 5120, 2880, 12000000},
};
constexpr int kClipFrames = 50; // two key-frame intervals, fed in a loop
// Sets the encoder's time base, the feeding pace and the bit rate sum. The x265 parameter string
// repeats it as a literal 25, so the two have to change together.
constexpr int kFps = 25;

// A camera-like scene: a drifting texture, a moving block and sensor noise, so the encoder spends
// its bit rate as it would on a real one.
void Paint(AVFrame* f, int index, uint32_t* seed) {
    for (int y = 0; y < f->height; ++y) {
        uint8_t* row = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        // The row's factor does not depend on x, so it is worked out once per row and not for each
        // of up to 5120 pixels.
        const double wave = std::cos((y - index * 3) * 0.011);
        for (int x = 0; x < f->width; ++x) {
            *seed = *seed * 1664525u + 1013904223u;
            // Takes three bits from the generator's top byte, as the low bits of such a generator
            // repeat after short periods. The result runs from -4 to 3. The seed lives with the
            // caller, so the noise differs from picture to picture.
            const int noise = static_cast<int>((*seed >> 24) & 7) - 4;
            row[x] = static_cast<uint8_t>(std::clamp(
                static_cast<int>(120 + 80 * std::sin((x + index * 6) * 0.013) * wave) + noise, 16, 235));
        }
    }
    // For 3840x2160 the block is 360 pixels square and moves 24 to the right per picture, reaching
    // x = 1176 in the last of 50. The max keeps the remainder defined when the block is as wide as
    // the picture.
    const int block = f->height / 6;
    const int bx = (index * 24) % std::max(1, f->width - block);
    for (int y = f->height / 3; y < f->height / 3 + block; ++y)
        std::memset(f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0] + bx, 220, static_cast<size_t>(block));
    // Chroma planes have half the luma's width and height in YUV 4:2:0. U is a fixed ramp from 96
    // to 159 across; V is the same ramp downwards, shifted one row per picture.
    for (int y = 0; y < f->height / 2; ++y) {
        uint8_t* u = f->data[1] + static_cast<ptrdiff_t>(y) * f->linesize[1];
        uint8_t* v = f->data[2] + static_cast<ptrdiff_t>(y) * f->linesize[2];
        for (int x = 0; x < f->width / 2; ++x) {
            u[x] = static_cast<uint8_t>(96 + (x * 64) / (f->width / 2));
            v[x] = static_cast<uint8_t>(96 + ((y + index) % (f->height / 2)) * 64 / (f->height / 2));
        }
    }
}

// Writes <path> and <path>.idx as the sample clips are written (offset, size, key, time).
bool EncodeLargeClip(const std::string& path, const LargeClip& c) {
    // Asked for by name because the x265-params option below belongs to this encoder. Where FFmpeg
    // was built without it, the function returns false before any file is touched.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx265");
    if (!codec)
        return false;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = c.width;
    ctx->height = c.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so pts is simply the picture number; the index turns it into
    // milliseconds, picture 7 becoming 280.
    ctx->time_base = AVRational{1, kFps};
    ctx->framerate = AVRational{kFps, 1};
    ctx->gop_size = kFps;
    // Without B-frames the packets come out in display order, and the measured latency holds no
    // wait for reordering.
    ctx->max_b_frames = 0;
    ctx->bit_rate = c.bitRate;
    av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
    // Parameter sets are repeated at each key frame, so when feeding wraps from the clip's last
    // packet to its first, decoding can start afresh there.
    av_opt_set(ctx->priv_data, "x265-params", "keyint=25:min-keyint=25:bframes=0:repeat-headers=1:log-level=error", 0);
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return false;
    }
    // Both files grow under a temporary name, so an encoding that is cut short is not found as a
    // finished clip by the next run.
    const std::string part = path + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    std::FILE* idx = std::fopen((part + ".idx").c_str(), "w");
    if (!out || !idx)
        return false;
    std::fprintf(idx, "# offset size key pts_ms\n");
    AVFrame* frame = av_frame_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = c.width;
    frame->height = c.height;
    av_frame_get_buffer(frame, 32);
    AVPacket* pkt = av_packet_alloc();
    long offset = 0;
    // An encoder may hold pictures back, so one send can yield no packet or several; this takes
    // what is ready and stops at the first nonzero return. Offsets add up the sizes: packets of
    // 1000 and 300 bytes start at 0 and 1000.
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            std::fwrite(pkt->data, 1, static_cast<size_t>(pkt->size), out);
            std::fprintf(idx, "%ld %d %d %ld\n", offset, pkt->size, (pkt->flags & AV_PKT_FLAG_KEY) ? 1 : 0,
                         static_cast<long>(pkt->pts * 1000 / kFps));
            offset += pkt->size;
            av_packet_unref(pkt);
        }
    };
    uint32_t seed = 12345;
    for (int i = 0; i < kClipFrames; ++i) {
        // The encoder may still hold a reference to the buffer of the last picture; this gives the
        // frame its own copy then, so painting cannot alter a picture being encoded.
        av_frame_make_writable(frame);
        Paint(frame, i, &seed);
        frame->pts = i;
        avcodec_send_frame(ctx, frame);
        drain();
    }
    // A null frame tells the encoder that the input has ended, and the drain after it collects the
    // pictures still held back.
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    std::fclose(out);
    std::fclose(idx);
    // The index is renamed first and the clip last, so a newly made clip does not appear under its
    // final name ahead of its index.
    std::rename((part + ".idx").c_str(), (path + ".idx").c_str());
    return std::rename(part.c_str(), path.c_str()) == 0;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

int ProcessThreads() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The 8 skipped below is the length of "Threads:"; atoi passes over the blanks that
        // follow. If no such line is found the result is 0.
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    }
    return 0;
}

// Leaves 32 bytes of each packet out of the sum, so packets must be at least that long, as the
// size is unsigned. One packet counts as one picture: 50 packets last 2 s, and 2,000,000 bytes in
// them make 8 Mbit/s.
double MegabitsPerSecond(const Clip& clip) {
    double bytes = 0;
    for (const auto& p : clip.packets)
        bytes += static_cast<double>(p.size() - 32);
    return bytes * 8 / (static_cast<double>(clip.packets.size()) / kFps) / 1e6;
}

// While a run lasts, the stream's producer thread alone writes sent and refused, and the sampler
// alone writes samples. RunBeside reads them after joining those threads, which is why they need
// no lock.
struct StreamRun {
    std::string label;
    const Clip* clip = nullptr;
    HWND window = 0;
    std::unique_ptr<PlayHandle> handle;
    long sent = 0;
    long refused = 0;
    std::vector<DrawDelays> samples; // one a second, cumulative
};

// The delays of the pictures drawn between two cumulative samples.
DrawDelays Between(const DrawDelays& from, const DrawDelays& to) {
    // Only the picture count and the delay buckets are subtracted; other fields keep their
    // defaults, so do not read the overwritten count from the result. A bucket at 40 and later at
    // 65 gives 25.
    DrawDelays d;
    d.pictures = to.pictures - from.pictures;
    for (int i = 0; i < DrawDelays::kInputBuckets; ++i)
        d.inputToDraw[i] = to.inputToDraw[i] - from.inputToDraw[i];
    return d;
}

// Both streams run at once in one process, so the D1 stream meets the same load and serves as the
// yardstick. The windows belong to the caller and are used again for the next clip.
void RunBeside(const Clip& large, const std::string& largeLabel, const Clip& d1, double seconds, HWND largeWindow,
               HWND d1Window) {
    StreamRun runs[2];
    runs[0].label = largeLabel;
    runs[0].clip = &large;
    runs[0].window = largeWindow;
    runs[1].label = "D1 H.264 704x576";
    runs[1].clip = &d1;
    runs[1].window = d1Window;
    for (StreamRun& r : runs) {
        r.handle = std::make_unique<PlayHandle>(125, "null");
        r.handle->core().AddWindow(r.window, nullptr, nullptr, nullptr, 0, nullptr);
        r.handle->OpenStream();
    }
    const std::string loadBefore = LoadAverage();
    const long frames = static_cast<long>(seconds * kFps);
    std::atomic<bool> feeding{true};
    std::vector<std::thread> producers;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the threads run; the
        // other locals are captured by reference and outlive the threads, which are joined below.
        producers.emplace_back([&, i] {
            StreamRun& r = runs[i];
            // The second stream starts 13 ms later within the 40 ms period, so that the two
            // packets do not fall due together.
            auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(i * 13);
            for (long f = 0; f < frames; ++f) {
                std::this_thread::sleep_until(next);
                // The deadline advances from the previous deadline and not from the present time,
                // so a late wake-up does not slow the average rate; overdue packets follow without
                // sleeping.
                next += std::chrono::milliseconds(1000 / kFps);
                const auto& p = r.clip->packets[static_cast<size_t>(f) % r.clip->packets.size()];
                if (r.handle->InputStreamData(p.data(), static_cast<unsigned>(p.size())) != 0)
                    ++r.refused;
                // Refused packets count as sent too and are not offered again, so they lower the
                // percentage shown.
                ++r.sent;
            }
        });
    }
    int mostThreads = 0;
    std::thread sampler([&] {
        while (feeding) {
            for (StreamRun& r : runs)
                r.samples.push_back(r.handle->core().drawDelays());
            mostThreads = std::max(mostThreads, ProcessThreads());
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    for (auto& t : producers)
        t.join();
    // The stream's tail: what is still queued or being decoded is shown, or never will be.
    const auto tailEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits for both queues to empty, but at most 5 seconds, so a stream that cannot keep up does
    // not hold the run for long.
    while (std::chrono::steady_clock::now() < tailEnd &&
           (runs[0].handle->queue().count() > 0 || runs[1].handle->queue().count() > 0))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // An empty queue does not mean an idle decoder: pictures already taken from it get this time
    // to be decoded and drawn.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    feeding = false;
    // The sampler looks at the flag once a second, so this can take that long. After it, samples
    // and mostThreads can be read without a race.
    sampler.join();
    const std::string loadAfter = LoadAverage();

    std::fprintf(g_figures, "%s at %.1f Mbit/s beside a D1 stream, %.0f s at 25 fps each; load %s before, %s after;"
                 " %d threads in the process at most\n", largeLabel.c_str(), MegabitsPerSecond(large), seconds,
                 loadBefore.c_str(), loadAfter.c_str(), mostThreads);
    std::fprintf(g_figures, "  %-26s %6s %7s %7s %6s %8s | hand-over->drawn ms: %5s %5s | p50 first third, last third\n",
                 "stream", "sent", "decoded", "drawn", "shown", "replaced", "p50", "p95");
    int p50[2] = {}, p95[2] = {};
    for (int i = 0; i < 2; ++i) {
        StreamRun& r = runs[i];
        const DrawDelays all = r.handle->core().drawDelays();
        // The final totals close the list, so it is never empty. With 15 samples the first third
        // is everything up to sample 5, and the last third is what was added between samples 10
        // and 14.
        r.samples.push_back(all);
        const size_t n = r.samples.size();
        const DrawDelays first = Between(DrawDelays(), r.samples[std::min(n - 1, n / 3)]);
        const DrawDelays last = Between(r.samples[std::min(n - 1, 2 * n / 3)], r.samples.back());
        p50[i] = all.InputToDrawPercentileMs(0.5);
        p95[i] = all.InputToDrawPercentileMs(0.95);
        const uint64_t decoded = r.handle->core().picturesDecoded();
        std::fprintf(g_figures, "  %-26s %6ld %7llu %7llu %5.1f%% %8llu | %26d %5d | %5d, %5d\n", r.label.c_str(),
                     r.sent, static_cast<unsigned long long>(decoded), static_cast<unsigned long long>(all.pictures),
                     r.sent ? 100.0 * static_cast<double>(all.pictures) / static_cast<double>(r.sent) : 0,
                     static_cast<unsigned long long>(all.overwritten), p50[i], p95[i],
                     first.InputToDrawPercentileMs(0.5), last.InputToDrawPercentileMs(0.5));
    }
    // Positive means the large stream is slower: medians of 40 and 12 ms print as +28.
    std::fprintf(g_figures, "  latency beside D1: p50 %+d ms, p95 %+d ms\n\n", p50[0] - p50[1], p95[0] - p95[1]);
    for (StreamRun& r : runs)
        r.handle->CloseStream();
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 12;
    std::string only;
    std::string renderer = "auto";
    // Stops one short of the end because each option reads the word after it; an option given
    // last, without a value, is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--only"))
            only = argv[i + 1];
        if (!std::strcmp(argv[i], "--renderer"))
            renderer = argv[i + 1];
    }
    // The environment has to be set before any renderer is created. Any other value, "auto"
    // included, leaves it as it is.
    if (renderer == "opengl")
        setenv("TARSEL_SOFTWARE_OPENGL", "1", 1);
    else if (renderer == "shm")
        setenv("MESA_GL_VERSION_OVERRIDE", "1.1", 1); // too old for the OpenGL renderer
    const Clip d1 = vandrel_test::LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    if (!d1.ok) {
        std::fprintf(stderr, "sample clip missing: build the sample_media target\n");
        return 1;
    }
    const std::string mediaDir = TARSEL_BENCH_MEDIA_DIR;
    mkdir(mediaDir.c_str(), 0755);
    // The library prints its debug lines to standard output; the figures go to the original one.
    std::fflush(stdout);
    // The duplicate must be taken before dup2 below redirects descriptor 1, or the figures would
    // end in /dev/null as well.
    g_figures = fdopen(dup(STDOUT_FILENO), "w");
    // Line buffering sends each line out as soon as it is complete, even into a file or pipe, so
    // progress can be followed during a long run.
    setvbuf(g_figures, nullptr, _IOLBF, 0);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);

    testing_support::XvfbServer xvfb("1920x1080x24", 1, true);
    if (!xvfb.ok()) {
        std::fprintf(g_figures, "no Xvfb (%s)\n", xvfb.error().c_str());
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    // The two windows lie side by side, 960 + 704 = 1664 of the 1920 pixels, so neither hides the
    // other.
    const Window largeWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 960, 540, 0, 0, 0);
    const Window d1Window = XCreateSimpleWindow(display, DefaultRootWindow(display), 960, 0, 704, 576, 0, 0, 0);
    XMapWindow(display, largeWindow);
    XMapWindow(display, d1Window);
    XSync(display, False);
    std::fprintf(g_figures, "%u processors; renderer %s; windows 960x540 (large) and 704x576 (D1)\n\n",
                 std::thread::hardware_concurrency(), renderer.c_str());
    for (const LargeClip& c : kLargeClips) {
        if (!only.empty() && only != c.name)
            continue;
        const std::string path = mediaDir + "/" + c.name + "_h265.h265";
        vandrel_test::Clip clip = vandrel_test::LoadClip(path);
        // An existing clip is used as it is; after a change to Paint or the encoder settings,
        // delete the clip from the media folder to have it made again.
        if (!clip.ok) {
            std::fprintf(g_figures, "encoding %s (%dx%d, once)...\n", path.c_str(), c.width, c.height);
            if (!EncodeLargeClip(path, c)) {
                std::fprintf(g_figures, "cannot encode %s\n", path.c_str());
                return 1;
            }
            clip = vandrel_test::LoadClip(path);
        }
        const std::string label = "H.265 " + std::to_string(c.width) + "x" + std::to_string(c.height);
        RunBeside(clip, label, d1, seconds, largeWindow, d1Window);
    }
    XCloseDisplay(display);
    return 0;
}
