// Hand-off cost per packet of 36 live sub streams: from the simulated platform's delivery
// threads through Ostrel into Vandrel's stream input (windows on a private X display), against
// a plain copy of the same packets in the same run. Prints one line per arm and their ratio.
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Ostrel/Ostrel.h"
#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"
#include "Pembrook/PembrookStreamControl.h"
#include "testing/XvfbServer.h"

namespace {

// ThroughOstrel lays these out six to a row: 36 panes of 176x144 fill 1056x864 of the 1280x1024
// screen, and up to 42 would fit. The label "(36)" that main prints is written out separately, so
// change both together.
constexpr int kStreams = 36;
constexpr auto kWarmUp = std::chrono::seconds(2);
constexpr auto kMeasure = std::chrono::seconds(5);

// The ids must come out exactly as DeviceId makes them, BENCH00 to BENCH35, because both arms open
// the streams by that id.
std::string World() {
    std::string devices;
    for (int i = 0; i < kStreams; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "BENCH%02d", i);
        if (i) devices += ",";
        devices += std::string("{\"id\":\"") + id + "\",\"name\":\"cam\",\"type\":\"0x01000001\",\"area\":1," +
                   "\"channels\":[\"c\"],\"sound\":true,\"codec\":\"H.264\"}";
    }
    return "{\"accounts\":[{\"name\":\"a\",\"userType\":1}],\"areas\":[{\"id\":1,\"name\":\"x\"}],\"devices\":[" +
           devices + "]}";
}

std::string DeviceId(int i) {
    char id[16];
    std::snprintf(id, sizeof id, "BENCH%02d", i);
    return id;
}

struct Arm {
    double nanosecondsPerPacket = 0;
    double packetsPerSecond = 0;
};

// Both arms are read through the same platform counters. They are reset after the warm-up, so the
// cost of opening streams and of first allocations stays out of the figures.
Arm Measure() {
    std::this_thread::sleep_for(kWarmUp);
    pembrook::ResetDeliveryTiming();
    std::this_thread::sleep_for(kMeasure);
    const pembrook::DeliveryTiming timing = pembrook::CurrentDeliveryTiming();
    Arm arm;
    // With no packets delivered the cost stays 0, which main takes as "no ratio". Otherwise
    // 1,800,000 ns over 9,000 packets gives 200 ns each.
    if (timing.packets) arm.nanosecondsPerPacket = double(timing.nanoseconds) / double(timing.packets);
    arm.packetsPerSecond = double(timing.packets) / std::chrono::duration<double>(kMeasure).count();
    return arm;
}

// Baseline: the platform's streams into a callback that copies each packet once.
thread_local std::vector<unsigned char> t_copy;
std::atomic<int> g_opened{0};
void CALLBACK CopyPacket(void*, unsigned char* data, unsigned int length, void*, int) {
    // The buffer belongs to the delivering thread, so no lock is needed, and once it has held that
    // thread's largest packet, resizing allocates nothing more.
    t_copy.resize(length);
    std::memcpy(t_copy.data(), data, length);
}
void CALLBACK Opened(int result, const char*, int, int, void*, void*) {
    // Only result 0 counts as opened; PlainCopy waits until the count reaches kStreams. The
    // counter is atomic because the callback and the waiting loop may run on different threads.
    if (result == 0) ++g_opened;
}

Arm PlainCopy() {
    IPNC_Init(nullptr, 0);
    std::vector<void*> handles;
    for (int i = 0; i < kStreams; ++i) handles.push_back(IPNC_OpenStream(Opened, DeviceId(i).c_str(), 0, 1, nullptr, 0));
    while (g_opened < kStreams) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The copying callback is attached only after all streams have opened, so the measurement
    // starts with the full load.
    for (void* handle : handles) IPNC_SetVideoDataCallbackFun(handle, CopyPacket, nullptr, 0);
    const Arm arm = Measure();
    for (void* handle : handles) IPNC_CloseStream(handle, 0);
    IPNC_UInt(0);
    return arm;
}

Arm ThroughOstrel(Display* display) {
    OSTREL_Init();
    std::vector<Window> windows;
    for (int i = 0; i < kStreams; ++i) {
        // Column is i % 6 and row is i / 6: stream 7 gets x = 176, y = 144, so no pane covers
        // another.
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), (i % 6) * 176,
                                                  (i / 6) * 144, 176, 144, 0, 0, 0);
        XMapWindow(display, window);
        windows.push_back(window);
    }
    // Waits until the server has handled the create and map requests; a window id used earlier
    // over another connection could still be unknown to it.
    XSync(display, False);
    for (int i = 0; i < kStreams; ++i) {
        OSTREL_StartPreView(nullptr, const_cast<char*>(DeviceId(i).c_str()), 1, 0,
                            reinterpret_cast<void*>(windows[i]), nullptr, nullptr, nullptr);
    }
    const Arm arm = Measure();
    // Previews are closed and the library shut down before the windows go, since drawing into a
    // destroyed window is an X error, which by default ends the process.
    for (int i = 0; i < kStreams; ++i) OSTREL_ClosePreView(nullptr, const_cast<char*>(DeviceId(i).c_str()), 0, nullptr);
    OSTREL_UnInit();
    for (Window window : windows) XDestroyWindow(display, window);
    return arm;
}

} // namespace

int main() {
    testing_support::XvfbServer xvfb("1280x1024x24");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X display: %s\n", xvfb.error().c_str());
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
    std::string error;
    if (!pembrook::LoadWorldText(World(), "bench world", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The arms run one after the other, each closing its streams and shutting its library down
    // before returning, so they never share the processor.
    const Arm plain = PlainCopy();
    const Arm ostrel = ThroughOstrel(display);
    std::printf("plain copy:                %8.0f ns/packet  %8.0f packets/s\n", plain.nanosecondsPerPacket,
                plain.packetsPerSecond);
    std::printf("Ostrel into Vandrel (36):  %8.0f ns/packet  %8.0f packets/s\n", ostrel.nanosecondsPerPacket,
                ostrel.packetsPerSecond);
    if (plain.nanosecondsPerPacket > 0)
        std::printf("ratio: %.2f\n", ostrel.nanosecondsPerPacket / plain.nanosecondsPerPacket);
    XCloseDisplay(display);
    return 0;
}
