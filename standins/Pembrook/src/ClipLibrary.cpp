/*
 * Reads the sample video and sound from a folder at the first request and hands out shared
 * read-only clips. Video and Sound hold one lock from lookup to the end of loading, so SetFolder
 * cannot switch folders in the middle of a load. A failed load is not kept, so the next request
 * tries again. SetFolder empties the cache, while a stream that still holds a clip keeps it alive
 * through its shared pointer.
 */
#include "ClipLibrary.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "Pembrook/PembrookStreamControl.h"
#include "platform/ModulePath.h"

namespace pembrook {
namespace {
std::mutex g_mutex;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

ClipLibrary& ClipLibrary::Instance() {
    static ClipLibrary* library = new ClipLibrary();
    return *library;
}

void ClipLibrary::SetFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (folder == folder_) return;
    folder_ = folder;
    for (auto& video : videos_) video.reset();
    sound_.reset();
}

// Takes no lock itself: Video and Sound call it with g_mutex held, and locking again would
// deadlock.
std::string ClipLibrary::Folder() {
    if (!folder_.empty()) return folder_;
    if (const char* fromEnvironment = std::getenv(kMediaEnvironmentVariable)) return fromEnvironment;
    return platform::ModuleFolder(reinterpret_cast<const void*>(&ClipLibrary::Instance)) + "/media";
}

std::shared_ptr<const VideoClip> ClipLibrary::LoadVideo(const std::string& path, bool hevc) {
    auto clip = std::make_shared<VideoClip>();
    clip->hevc = hevc;
    clip->bytes = ReadAll(path);
    std::ifstream index(path + ".idx");
    if (clip->bytes.empty() || !index) return nullptr;
    std::string line;
    while (std::getline(index, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        VideoClip::AccessUnit unit;
        int key = 0;
        // A line such as "0 5120 1 0" is offset, size, key flag and milliseconds; one that does
        // not parse rejects the whole clip.
        if (!(fields >> unit.offset >> unit.size >> key >> unit.ptsMs)) return nullptr;
        if (unit.offset + unit.size > clip->bytes.size()) return nullptr;
        unit.key = key != 0;
        clip->units.push_back(unit);
    }
    // Decoding can only begin at a key unit, so the first one must be.
    if (clip->units.empty() || !clip->units.front().key) return nullptr;
    clip->durationMs = clip->units.back().ptsMs + 40;
    return clip;
}

std::shared_ptr<const VideoClip> ClipLibrary::Video(bool hevc, bool mainStream) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Slots 0 and 1 are H.264, 2 and 3 H.265, the main stream first in each pair.
    const int slot = (hevc ? 2 : 0) + (mainStream ? 0 : 1);
    if (!videos_[slot]) {
        const std::string name = std::string(mainStream ? "hd_" : "d1_") + (hevc ? "h265.h265" : "h264.h264");
        videos_[slot] = LoadVideo(Folder() + "/" + name, hevc);
    }
    return videos_[slot];
}

std::shared_ptr<const SoundClip> ClipLibrary::Sound() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!sound_) {
        auto sound = std::make_shared<SoundClip>();
        sound->bytes = ReadAll(Folder() + "/tone_8k.alaw");
        // Cuts to whole blocks: 1000 bytes become 960, and fewer than 160 leave nothing, which
        // counts as no sound.
        sound->bytes.resize(sound->bytes.size() / 160 * 160);
        if (sound->bytes.empty()) return nullptr;
        sound_ = sound;
    }
    return sound_;
}

} // namespace pembrook
