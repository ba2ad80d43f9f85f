// Shows what the suite has built so far: runs tasks on the worker pool and lists the sample
// clips that the simulated platform streams.
#include "Tessim.h"

#include "platform/ModulePath.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {
std::atomic<int> g_done{0};
void CALLBACK Greet(void* arg) {
    std::printf("  task %d ran on a pool worker\n", int(reinterpret_cast<intptr_t>(arg)));
    g_done.fetch_add(1);
}
} // namespace

int main() {
    std::printf("Tarsel demo\n");
    for (intptr_t i = 1; i <= 3; ++i)
        TESSIM_AddTask(&Greet, reinterpret_cast<void*>(i));
    while (g_done.load() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string media = platform::ProgramFolder() + "/../bin/media/";
    for (const char* clip : {"d1_h264.h264", "d1_h265.h265", "hd_h264.h264", "hd_h265.h265"}) {
        std::ifstream idx(media + clip + ".idx");
        int frames = 0, keys = 0;
        long off, size;
        int key;
        long pts;
        std::string line;
        while (std::getline(idx, line))
            if (std::sscanf(line.c_str(), "%ld %ld %d %ld", &off, &size, &key, &pts) == 4) {
                ++frames;
                keys += key;
            }
        std::printf("  clip %-14s %4d frames, %d key frames\n", clip, frames, keys);
    }
    return 0;
}
