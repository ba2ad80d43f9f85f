// Any play file must end file play or be read through, never crash, overrun or allocate without
// bound.
#include "PlayHandle.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("vandrel-playfile-fuzz." + std::to_string(getpid()))).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    vandrel::PlayHandle handle(8, "null");
    handle.SetFileRecordInterval(0);
    handle.OpenStream();
    if (handle.StartPlayFile(path.c_str()) != 0)
        return 0;
    while (handle.filePlayRunning())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    handle.CloseStream();
    return 0;
}
