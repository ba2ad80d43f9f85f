// The live view under full load, on a private X server against the simulated platform: 36 cameras
// of D1 H.264 at 25 fps in the 36-pane template, as "预览所有通道" fills it.
//
// 1. Processor time of the operator program's side over a measured stretch: the whole process less
//    the simulator's stream threads ("pembrook-stream"), plus what those threads spent inside the
//    program's data callbacks. Against it, bare libavcodec decoding of the same 36 streams (one
//    decoder each, taken in turn) for as many pictures, in the same run.
// 2. Every frame the simulator handed over during the stretch, followed to its pane: taken by the
//    play handle, decoded, drawn, or lost on the way.
// 3. Hand-over to picture: the clip's frame counter read back from each pane's window, against the
//    time the simulator handed that frame over, with 36 panes and with one. The play handle's
//    pacing keeps about a second of frames queued by design; its own stamps say how long a picture
//    took from leaving that queue to being drawn, which is what the program adds.
//
// Usage: ClientLiveViewBench [--renderer image|xlib|opengl] [seconds of the measured stretch, default 30]
//                            [seconds of each latency run, default 8]
// The renderer is chosen, not left to how the X server happens to be set up: "image" draws through
// shared-memory images (the X server offers MIT-SHM and its OpenGL, a software rasteriser, is
// refused), "xlib" through plain Xlib images (the server has no MIT-SHM), "opengl" through the
// server's OpenGL even though it is drawn by the processor (Mesa under Xvfb).
#include "ClientPaths.h"
#include "LeaveNoLogBehind.h"
#include "LiveViewScreenTable.h"
#include "PreviewWidget.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "Ui_PreviewWidget.h"

#include "ClipPackets.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "Pembrook/PembrookStreamControl.h"
#include "VandrelFigures.h"
#include "devicetree/DeviceStatusTable.h"
#include "devicetree/TreeHost.h"
#include "testing/XvfbServer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCameras = 36;
constexpr int kClipFrames = 4096; // more than any sample clip holds

std::atomic<int> g_loginResult{-100};
void CALLBACK OnLogin(int result, char*, int, char, char, char serverType, int, void*) {
    if (serverType == 2 && result == 0)
        return;
    g_loginResult = result;
}
void CALLBACK OnAlarm(_ALARM_INFO*) {}
void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO*) {}
void CALLBACK OnDevStatus(char*, char*, int, int) {}

QString CameraId(int i) { return QStringLiteral("CAM%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

// Runs the event loop for the given time, or until done says so.
template <typename Done>
bool RunFor(int ms, Done done) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}
void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

uint64_t NowNs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
double ClockSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Processor time of this process's threads by name, from the scheduler's own nanosecond counts.
std::map<std::string, double> ThreadSecondsByName() {
    std::map<std::string, double> byName;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return byName;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string folder = std::string("/proc/self/task/") + entry->d_name;
        std::string comm;
        std::getline(std::ifstream(folder + "/comm"), comm);
        unsigned long long runNs = 0;
        std::ifstream(folder + "/schedstat") >> runNs;
        byName[comm] += double(runNs) * 1e-9;
    }
    closedir(tasks);
    return byName;
}

// Frames handed over, per camera: how many, and when each clip frame was last handed over.
struct HandOvers {
    std::array<std::atomic<uint64_t>, kCameras> count{};
    std::vector<std::array<std::atomic<uint64_t>, kClipFrames>> when = std::vector<std::array<std::atomic<uint64_t>, kClipFrames>>(kCameras);
    void Note(const pembrook::VideoHandOver& h) {
        const int camera = std::atoi(h.devId.c_str() + 3) - 1;
        if (camera < 0 || camera >= kCameras || h.clipFrame < 0 || h.clipFrame >= kClipFrames)
            return;
        when[size_t(camera)][size_t(h.clipFrame)].store(h.steadyNs, std::memory_order_relaxed);
        count[size_t(camera)].fetch_add(1, std::memory_order_relaxed);
    }
};
HandOvers g_handOvers;

// --- the clip's frame counter, read back from a window ---------------------------------------

// As the sample clips draw it: four seven-segment digits, each size wide and 2 size high with
// strokes of size / 5, at x = 16 + d (size + size / 4), y = 16, size = picture height / 12.
const unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

struct Rect {
    int x, y, w, h;
};

class CounterReader {
public:
    explicit CounterReader(Display* display) : display_(display) {}

    // The number the window shows, or -1 when it shows none that reads cleanly.
    int Read(Window window, int pictureWidth, int pictureHeight) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.width < 8 || attributes.height < 8)
            return -1;
        // The picture fills the window less a one-pixel frame.
        const double sx = double(attributes.width - 2) / pictureWidth, sy = double(attributes.height - 2) / pictureHeight;
        const int size = pictureHeight / 12;
        const int grabW = std::min(attributes.width, int(std::ceil((16 + 4 * (size + size / 4)) * sx)) + 3);
        const int grabH = std::min(attributes.height, int(std::ceil((16 + 2 * size) * sy)) + 3);
        XImage* image = XGetImage(display_, window, 0, 0, unsigned(grabW), unsigned(grabH), AllPlanes, ZPixmap);
        if (!image)
            return -1;
        if (const char* dump = std::getenv("TARSEL_BENCH_DUMP")) {
            if (std::FILE* f = std::fopen(dump, "wb")) {
                std::fprintf(f, "P6 %d %d 255\n", image->width, image->height);
                for (int y = 0; y < image->height; ++y)
                    for (int x = 0; x < image->width; ++x) {
                        const unsigned long p = XGetPixel(image, x, y);
                        const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
                        std::fwrite(rgb, 1, 3, f);
                    }
                std::fclose(f);
            }
            unsetenv("TARSEL_BENCH_DUMP");
        }
        int value = 0;
        for (int d = 0; d < 4 && value >= 0; ++d) {
            const int x = 16 + d * (size + size / 4), y = 16, w = size, h = 2 * size, t = size / 5;
            // Each segment's stroke less the corners it shares with its neighbours.
            const Rect segments[7] = {{x + t, y, w - 2 * t, t},         {x + w - t, y + t, t, h / 2 - 2 * t},
                                      {x + w - t, y + h / 2 + t, t, h / 2 - 2 * t}, {x + t, y + h - t, w - 2 * t, t},
                                      {x, y + h / 2 + t, t, h / 2 - 2 * t}, {x, y + t, t, h / 2 - 2 * t},
                                      {x + t, y + h / 2 - t / 2, w - 2 * t, t}};
            unsigned char lit = 0;
            for (int s = 0; s < 7; ++s)
                if (Lit(image, segments[s], sx, sy))
                    lit |= static_cast<unsigned char>(1u << s);
            const unsigned char* digit = std::find(kSegments, kSegments + 10, lit);
            value = digit == kSegments + 10 ? -1 : value * 10 + int(digit - kSegments);
        }
        XDestroyImage(image);
        return value;
    }

private:
    // Whether the stroke r of the picture shows bright in the window. A stroke a few window pixels
    // thick lands a pixel higher or lower depending on how the renderer samples (nearest picture
    // pixel, or filtered at the pixel's centre): the band around it is searched for its brightest
    // line along the stroke, lit when most of that line is bright.
    static bool Lit(XImage* image, const Rect& r, double sx, double sy) {
        const int x0 = int(std::floor(r.x * sx)), x1 = int(std::ceil((r.x + r.w) * sx)) + 2;
        const int y0 = int(std::floor(r.y * sy)), y1 = int(std::ceil((r.y + r.h) * sy)) + 2;
        const bool horizontal = r.w > r.h;
        const int lineFirst = horizontal ? y0 : x0, lineEnd = std::min(horizontal ? y1 : x1, horizontal ? image->height : image->width);
        const int alongFirst = (horizontal ? x0 : y0) + 1;
        const int alongEnd = std::min((horizontal ? x1 : y1) - 1, horizontal ? image->width : image->height);
        for (int line = lineFirst; line < lineEnd; ++line) {
            int bright = 0, seen = 0;
            for (int along = alongFirst; along < alongEnd; ++along) {
                const unsigned long p = horizontal ? XGetPixel(image, along, line) : XGetPixel(image, line, along);
                const int luma = int(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
                bright += luma > 128;
                ++seen;
            }
            if (seen > 0 && bright * 2 > seen)
                return true;
        }
        return false;
    }
    Display* display_;
};

// --- bare decoding ------------------------------------------------------------------------------

// Decodes pictures of the clip with one decoder per stream, the streams taken in turn, as the
// panes' decoders take them; processor time per picture.
double BareDecodeSecondsPerPicture(const vandrel_test::Clip& clip, int streams, long pictures) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    std::vector<AVCodecContext*> decoders;
    for (int i = 0; i < streams; ++i) {
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        ctx->thread_count = 1;
        ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
        avcodec_open2(ctx, codec, nullptr);
        decoders.push_back(ctx);
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    long decoded = 0;
    size_t index = 0;
    const double start = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    while (decoded < pictures) {
        const auto& p = clip.packets[index % clip.packets.size()];
        for (AVCodecContext* ctx : decoders) {
            av_new_packet(pkt, int(p.size() - 32));
            memcpy(pkt->data, p.data() + 32, p.size() - 32);
            avcodec_send_packet(ctx, pkt);
            av_packet_unref(pkt);
            while (avcodec_receive_frame(ctx, frame) == 0)
                ++decoded;
        }
        ++index;
    }
    const double cpu = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    for (AVCodecContext* ctx : decoders)
        avcodec_free_context(&ctx);
    return cpu / double(decoded);
}

// Decodes the same streams as they arrive: one decoder and one thread per stream, a packet every
// 40 ms, for the given time; processor time per picture of those threads. This is the decoding the
// panes cannot do without, in the conditions they do it in (caches cold after each wait).
double PacedDecodeSecondsPerPicture(const vandrel_test::Clip& clip, int streams, int seconds) {
    std::atomic<long> pictures{0};
    std::vector<double> cpu(static_cast<size_t>(streams), 0.0);
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < streams; ++i) {
        threads.emplace_back([&, i] {
            const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
            AVCodecContext* ctx = avcodec_alloc_context3(codec);
            ctx->thread_count = 1;
            ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
            avcodec_open2(ctx, codec, nullptr);
            AVPacket* pkt = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            auto next = start + std::chrono::milliseconds(i);
            const double cpuStart = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
            for (long n = 0; n < long(seconds) * 25; ++n) {
                std::this_thread::sleep_until(next);
                next += std::chrono::milliseconds(40);
                const auto& p = clip.packets[size_t(n) % clip.packets.size()];
                av_new_packet(pkt, int(p.size() - 32));
                memcpy(pkt->data, p.data() + 32, p.size() - 32);
                avcodec_send_packet(ctx, pkt);
                av_packet_unref(pkt);
                while (avcodec_receive_frame(ctx, frame) == 0)
                    ++pictures;
            }
            cpu[size_t(i)] = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
            av_frame_free(&frame);
            av_packet_free(&pkt);
            avcodec_free_context(&ctx);
        });
    }
    for (std::thread& t : threads)
        t.join();
    double total = 0;
    for (double c : cpu)
        total += c;
    return pictures ? total / double(pictures.load()) : 0;
}

// --- the set-up ---------------------------------------------------------------------------------

bool WriteWorld(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString devices;
    for (int i = 0; i < kCameras; ++i)
        devices += QStringLiteral("%1{ \"id\": \"%2\", \"name\": \"摄像机%3\", \"type\": \"0x02000001\", \"area\": 1, "
                                  "\"online\": true, \"channels\": [\"通道\"] }\n")
                       .arg(i ? "," : "", CameraId(i)).arg(i + 1);
    file.write(QStringLiteral("{ \"accounts\": [ { \"name\": \"admin\", \"password\": \"123456\", \"userType\": 1, "
                              "\"alias\": \"管理员\", \"areaId\": 0, \"rights\": \"%1\" } ],\n"
                              "  \"areas\": [ { \"id\": 1, \"name\": \"总部\" } ],\n  \"devices\": [\n%2] }\n")
                   .arg(QString(69, QLatin1Char('1')), devices)
                   .toUtf8());
    return true;
}

void WriteTemplates(const QString& folder) {
    QSettings ini(folder + "/Option.ini", QSettings::IniFormat);
    QString grid = QStringLiteral("36@6,6@1,1,1,1,1,1@1,1,1,1,1,1@");
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            grid += QStringLiteral("%1%2,%3,1,1").arg(r || c ? "->" : "").arg(r).arg(c);
    ini.setValue("ViewModel/cnt", 2);
    ini.setValue("ViewModel/m0", "1@1,1@1@1@0,0,1,1");
    ini.setValue("ViewModel/m1", grid);
    ini.setValue("ViewModel/lastModelIndex", 1);
}

struct PaneFigures {
    uint64_t handedOver = 0;
    vandrel::WindowFigures figures;
};

std::vector<PaneFigures> TakeFigures(PreviewWidget* view, int panes) {
    std::vector<PaneFigures> all(static_cast<size_t>(panes));
    for (int i = 0; i < panes; ++i) {
        all[size_t(i)].handedOver = g_handOvers.count[size_t(i)].load();
        vandrel::FiguresOfWindow(HWND(view->Pane(i)->Tile()->WindowHandle()), &all[size_t(i)].figures);
    }
    return all;
}

// The delays from leaving the queue to drawn between two readings, over all panes.
struct QueueDelays {
    uint64_t pictures = 0;
    double meanMs = 0;
    int p95Ms = 0;
};
QueueDelays DelaysBetween(const std::vector<PaneFigures>& before, const std::vector<PaneFigures>& after) {
    std::array<uint64_t, vandrel::WindowFigures::kDelayBuckets> buckets{};
    QueueDelays d;
    uint64_t sumUs = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        for (int b = 0; b < vandrel::WindowFigures::kDelayBuckets; ++b)
            buckets[size_t(b)] += after[i].figures.queueToDrawMs[b] - before[i].figures.queueToDrawMs[b];
        d.pictures += after[i].figures.picturesDrawn - before[i].figures.picturesDrawn;
        sumUs += after[i].figures.queueToDrawSumUs - before[i].figures.queueToDrawSumUs;
    }
    d.meanMs = d.pictures ? double(sumUs) / double(d.pictures) / 1000.0 : 0;
    uint64_t seen = 0;
    for (int b = 0; b < vandrel::WindowFigures::kDelayBuckets; ++b) {
        seen += buckets[size_t(b)];
        if (double(seen) >= 0.95 * double(d.pictures)) {
            d.p95Ms = b + 1;
            break;
        }
    }
    return d;
}

bool StartPanes(PreviewWidget* view, int panes) {
    for (int i = 0; i < panes; ++i)
        view->PreviewSlot(false, CameraId(i), 0, 1, view->Pane(i));
    return RunFor(60000, [&] {
        for (int i = 0; i < panes; ++i) {
            vandrel::WindowFigures f;
            if (view->Pane(i)->P2PState() != 1 ||
                !vandrel::FiguresOfWindow(HWND(view->Pane(i)->Tile()->WindowHandle()), &f) || f.picturesDrawn < 30)
                return false;
        }
        return true;
    });
}

// Reads every pane's counter until the time is up; one delay per counter change seen.
struct LatencyRun {
    std::vector<double> delaysMs;
    long reads = 0, unreadable = 0;
    double cycleMs = 0;
};
LatencyRun MeasureLatency(PreviewWidget* view, int panes, int seconds) {
    std::vector<Window> windows;
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < panes; ++i) {
        windows.push_back(Window(view->Pane(i)->Tile()->WindowHandle()));
        vandrel::WindowFigures f;
        vandrel::FiguresOfWindow(HWND(windows.back()), &f);
        sizes.emplace_back(f.pictureWidth, f.pictureHeight);
    }
    LatencyRun run;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        Display* display = XOpenDisplay(nullptr);
        CounterReader counter(display);
        std::vector<int> last(size_t(panes), -1);
        long cycles = 0;
        const uint64_t started = NowNs();
        while (!stop) {
            for (int i = 0; i < panes; ++i) {
                const int value = counter.Read(windows[size_t(i)], sizes[size_t(i)].first, sizes[size_t(i)].second);
                const uint64_t seen = NowNs();
                ++run.reads;
                if (value < 0 || value >= kClipFrames) {
                    ++run.unreadable;
                    continue;
                }
                if (value != last[size_t(i)] && last[size_t(i)] >= 0) {
                    const uint64_t handed = g_handOvers.when[size_t(i)][size_t(value)].load();
                    if (handed && handed < seen && seen - handed < 10'000'000'000ull)
                        run.delaysMs.push_back(double(seen - handed) / 1e6);
                }
                last[size_t(i)] = value;
            }
            ++cycles;
        }
        run.cycleMs = double(NowNs() - started) / 1e6 / double(std::max(1L, cycles));
        XCloseDisplay(display);
    });
    RunFor(seconds * 1000);
    stop = true;
    reader.join();
    return run;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void ReportLatency(const char* name, const LatencyRun& run, const QueueDelays& queue) {
    double mean = 0;
    for (double d : run.delaysMs)
        mean += d;
    mean = run.delaysMs.empty() ? 0 : mean / double(run.delaysMs.size());
    std::printf("%-9s hand-over -> on the window: %zu frames seen, mean %.0f ms, p50 %.0f ms, p95 %.0f ms "
                "(pane windows read every %.1f ms; %ld of %ld reads unreadable)\n",
                name, run.delaysMs.size(), mean, Percentile(run.delaysMs, 0.5), Percentile(run.delaysMs, 0.95),
                run.cycleMs, run.unreadable, run.reads);
    std::printf("%-9s queue left -> drawn (decoding, drawing): %llu pictures, mean %.1f ms, p95 %d ms; "
                "so the pacing holds about %.0f ms, %.1f frames\n",
                name, static_cast<unsigned long long>(queue.pictures), queue.meanMs, queue.p95Ms, mean - queue.meanMs,
                (mean - queue.meanMs) / 40.0);
}

const LeaveNoLogBehind g_leaveNoLogBehind;

} // namespace

int main(int argc, char** argv) {
    std::string renderer = "image";
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--renderer" && i + 1 < argc)
            renderer = argv[++i];
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    const int seconds = numbers.size() > 0 ? std::max(5, numbers[0]) : 30;
    const int latencySeconds = numbers.size() > 1 ? std::max(2, numbers[1]) : 8;
    const std::map<std::string, std::string> expectedWay = {
        {"image", "shared image"}, {"xlib", "xlib image"}, {"opengl", "opengl"}};
    if (!expectedWay.count(renderer)) {
        std::fprintf(stderr, "unknown renderer \"%s\": image, xlib or opengl\n", renderer.c_str());
        return 2;
    }
    if (renderer == "opengl")
        setenv("TARSEL_SOFTWARE_OPENGL", "1", 1);
    else
        unsetenv("TARSEL_SOFTWARE_OPENGL");
    testing_support::XvfbServer xvfb("1680x1050x24", 1, renderer != "xlib");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    ClientPaths::SetProgramFolderForTesting(folder.path());
    WriteTemplates(folder.path());
    std::string error;
    pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
    if (!WriteWorld(folder.filePath("world.json")) ||
        !pembrook::LoadWorldFile(folder.filePath("world.json").toStdString(), &error)) {
        std::fprintf(stderr, "world: %s\n", error.c_str());
        return 1;
    }
    char account[] = "admin";
    char password[] = "123456";
    if (OSTREL_Init() != 1 ||
        OSTREL_LoginPlatform(&OnLogin, &OnAlarm, &OnHostStatus, &OnDevStatus, account, password, nullptr) != 1 ||
        !RunFor(20000, [] { return g_loginResult != -100; }) || g_loginResult != 0) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    DeviceStatusTable& status = treeHost().DeviceStatus();
    for (int i = 0; i < kCameras; ++i)
        status.SetWord(CameraId(i), DeviceStatusTable::OnlineBit);
    pembrook::SetVideoHandOverObserver([](const pembrook::VideoHandOver& h) { g_handOvers.Note(h); });

    // The live view as it sits in the main window on a 1680 x 1050 screen.
    auto* view = new PreviewWidget;
    view->setObjectName("m_pVideoView");
    view->resize(1190, 800);
    view->show();
    view->RebuildGrid();
    RunFor(500);
    if (!StartPanes(view, kCameras)) {
        std::fprintf(stderr, "the 36 panes did not all start playing\n");
        return 1;
    }
    vandrel::WindowFigures first;
    vandrel::FiguresOfWindow(HWND(view->Pane(0)->Tile()->WindowHandle()), &first);
    for (int i = 0; i < kCameras; ++i) {
        vandrel::WindowFigures f;
        vandrel::FiguresOfWindow(HWND(view->Pane(i)->Tile()->WindowHandle()), &f);
        if (expectedWay.at(renderer) != f.renderer) {
            std::fprintf(stderr, "pane %d draws through \"%s\", not the chosen %s\n", i, f.renderer, renderer.c_str());
            return 1;
        }
    }
    std::printf("36 panes of %dx%d pictures in windows of %dx%d drawn through the %s renderer (%s), %d s measured\n",
                first.pictureWidth, first.pictureHeight, view->Pane(0)->Tile()->width(),
                view->Pane(0)->Tile()->height(), renderer.c_str(), first.renderer, seconds);
    RunFor(3000); // settle

    // 1 and 2: processor time and the frames' fate.
    const std::vector<PaneFigures> before = TakeFigures(view, kCameras);
    const pembrook::DeliveryTiming timingBefore = pembrook::CurrentDeliveryTiming();
    const std::map<std::string, double> threadsBefore = ThreadSecondsByName();
    const double processBefore = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto wallStart = std::chrono::steady_clock::now();
    RunFor(seconds * 1000);
    const double processCpu = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
    std::map<std::string, double> threads = ThreadSecondsByName();
    for (auto& [name, cpu] : threads)
        cpu -= threadsBefore.count(name) ? threadsBefore.at(name) : 0.0;
    const double simCpu = threads["pembrook-stream"];
    const pembrook::DeliveryTiming timingAfter = pembrook::CurrentDeliveryTiming();
    const std::vector<PaneFigures> after = TakeFigures(view, kCameras);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double callbackCpu = double(timingAfter.cpuNanoseconds - timingBefore.cpuNanoseconds) * 1e-9;
    const double clientCpu = processCpu - simCpu + callbackCpu;

    long handed = 0, arrived = 0, queued = 0, decoded = 0, drawn = 0, replaced = 0, worstGap = 0, lostPanes = 0;
    for (int i = 0; i < kCameras; ++i) {
        const auto& b = before[size_t(i)];
        const auto& a = after[size_t(i)];
        const long h = long(a.handedOver - b.handedOver);
        const long in = long(a.figures.videoPacketsArrived - b.figures.videoPacketsArrived);
        const long q = long(a.figures.videoPacketsQueued - b.figures.videoPacketsQueued);
        const long dec = long(a.figures.picturesDecoded - b.figures.picturesDecoded);
        const long dr = long(a.figures.picturesDrawn - b.figures.picturesDrawn);
        const long rep = long(a.figures.replacedUndrawn - b.figures.replacedUndrawn);
        handed += h;
        arrived += in;
        queued += q;
        decoded += dec;
        drawn += dr;
        replaced += rep;
        // What was queued in the stretch and not drawn by its end is still in the queue (or the one
        // picture between decoder and window); anything more was lost.
        const long expectedDrawn = q + b.figures.packetsWaiting - a.figures.packetsWaiting;
        const long gap = std::labs(expectedDrawn - dr);
        worstGap = std::max(worstGap, gap);
        // The two counts are read a moment apart, so one frame may be on its way between them.
        if (std::labs(q - h) > 1 || rep != 0 || gap > 2)
            ++lostPanes;
    }
    const vandrel_test::Clip clip = vandrel_test::LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    const double barePerPicture = BareDecodeSecondsPerPicture(clip, kCameras, decoded);
    const double pacedPerPicture = PacedDecodeSecondsPerPicture(clip, kCameras, seconds);
    const double clientPerPicture = clientCpu / double(std::max(1L, decoded));
    std::printf("frames handed over %ld, taken by the play handles %ld, queued %ld, decoded %ld, drawn %ld, "
                "replaced before drawn %ld; worst pane: %ld pictures apart from its queue's account; panes that lost "
                "frames: %ld\n",
                handed, arrived, queued, decoded, drawn, replaced, worstGap, lostPanes);
    std::printf("processor time over %.1f s: process %.2f s, simulator stream threads %.2f s of which %.2f s inside the "
                "program's callbacks -> program %.2f s (%.0f%% of one core), %.3f ms per picture\n",
                wall, processCpu, simCpu, callbackCpu, clientCpu, 100.0 * clientCpu / wall, clientPerPicture * 1e3);
    std::printf("by thread name:");
    for (const auto& [name, cpu] : threads)
        if (cpu >= 0.05)
            std::printf(" %s %.2f s;", name.c_str(), cpu);
    std::printf("\n");
    std::printf("bare libavcodec, 36 decoders at 25 fps each on a thread of its own: %.3f ms per picture -> "
                "ratio %.2fx (aim <= 1.2x through the image path)\n",
                pacedPerPicture * 1e3, clientPerPicture / pacedPerPicture);
    std::printf("bare libavcodec, 36 decoders in turn without pause (caches warm): %.3f ms per picture -> ratio %.2fx\n",
                barePerPicture * 1e3, clientPerPicture / barePerPicture);

    // 3: latency with 36 panes, then with one.
    {
        const std::vector<PaneFigures> b = TakeFigures(view, kCameras);
        const LatencyRun run = MeasureLatency(view, kCameras, latencySeconds);
        ReportLatency("36 panes", run, DelaysBetween(b, TakeFigures(view, kCameras)));
    }
    view->StopAllPreviews();
    RunFor(1500);
    view->Form()->cbxViewMode->setCurrentIndex(0);
    RunFor(500);
    if (!StartPanes(view, 1)) {
        std::fprintf(stderr, "the single pane did not start playing\n");
        return 1;
    }
    {
        RunFor(2000);
        const std::vector<PaneFigures> b = TakeFigures(view, 1);
        const LatencyRun run = MeasureLatency(view, 1, latencySeconds);
        ReportLatency("1 pane", run, DelaysBetween(b, TakeFigures(view, 1)));
    }
    pembrook::SetVideoHandOverObserver({});
    view->StopAllPreviews();
    RunFor(1000);
    delete view;
    OSTREL_UnInit();
    return 0;
}
