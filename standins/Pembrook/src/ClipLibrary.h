#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pembrook {

// One sample clip: an Annex-B elementary stream cut into access units by its ".idx" file.
struct VideoClip {
    struct AccessUnit {
        size_t offset = 0;
        uint32_t size = 0;
        bool key = false;
        uint32_t ptsMs = 0;
    };
    bool hevc = false;
    std::string bytes;
    std::vector<AccessUnit> units;
    uint32_t durationMs = 0;  // one pass, the last frame's 40 ms included
};

// The A-law sound every device with sound sends, looped in 160-byte blocks.
struct SoundClip {
    std::string bytes;
};

// Loads the clips of the media folder once and keeps them for every stream.
class ClipLibrary {
public:
    static ClipLibrary& Instance();

    void SetFolder(const std::string& folder);
    // Null when the clip cannot be read.
    std::shared_ptr<const VideoClip> Video(bool hevc, bool mainStream);
    std::shared_ptr<const SoundClip> Sound();

private:
    ClipLibrary() = default;
    std::string Folder();
    std::shared_ptr<const VideoClip> LoadVideo(const std::string& path, bool hevc);

    std::string folder_;
    std::shared_ptr<const VideoClip> videos_[4];
    std::shared_ptr<const SoundClip> sound_;
};

} // namespace pembrook
