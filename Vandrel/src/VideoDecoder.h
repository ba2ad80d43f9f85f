#pragma once
#include "platform/window/PictureColour.h"

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace vandrel {

struct DecodedPicture {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int width = 0;
    int height = 0;
    int yStride = 0;
    int uvStride = 0;
    // What the samples mean, as the stream signals it for this picture.
    platform::window::PictureColour colour;
    // The decoder's own reference-counted frame when the planes are its buffers, else null (the
    // planes are then reused by the next picture).
    const AVFrame* frame = nullptr;
};

// Keeps a decoded frame's buffers alive, and unchanged, for as long as the result is held: the
// decoder writes later pictures elsewhere. Null when the picture has no such frame.
std::shared_ptr<const void> HoldFrame(const DecodedPicture& picture);

class PictureSink {
public:
    virtual void OnDecodedPicture(const DecodedPicture& picture) = 0;

protected:
    ~PictureSink() = default;
};

// The H.264 and H.265 decoders of a stream, over FFmpeg, with the results the play path relies
// on: a decoder made for a maximum picture size, made again for a larger size by a key frame that
// brings one (other larger pictures are refused), 4:2:0 planes out.
class VideoDecoder {
public:
    enum Kind { kNone = -1, kH264 = 0, kH265 = 1 };
    static constexpr int kH265MaxWidth = 1920;
    static constexpr int kH265MaxHeight = 1088;

    VideoDecoder() = default;
    ~VideoDecoder() { Destroy(); }
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // 0 made, -1 failed; the kind is remembered either way. H.264 is sized in macroblocks from the
    // probed picture (width / 16 + 8 by height / 16 + 8); H.265 takes its fixed maximum, or the
    // size of a larger key frame once one comes.
    int Create(int kind, int width, int height);
    void Destroy();
    // H.264: the last frame result (-1 needs more data, -2 no picture left). H.265: 0, or -1
    // without an instance.
    int Decode(const uint8_t* data, int length, uint64_t timestamp, PictureSink& sink);

    int kind() const { return kind_; }
    bool exists() const { return context_ != nullptr; }
    int widthInMacroblocks() const { return widthMb_; }
    int heightInMacroblocks() const { return heightMb_; }
    int maxWidth() const { return maxWidth_; }
    int maxHeight() const { return maxHeight_; }

private:
    // One step of the frame interface: 0 a picture is out, -1 more data needed, -2 drained.
    int DecodeFrame(const uint8_t* data, int length, uint64_t timestamp, DecodedPicture& out);
    bool ToPlanar420(DecodedPicture& out);
    // The size limits of a decoder of the current kind made for a picture of this size.
    void SizeFor(int width, int height);

    int kind_ = kNone;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* converted_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int widthMb_ = 0;
    int heightMb_ = 0;
    int maxWidth_ = 0;
    int maxHeight_ = 0;
};

} // namespace vandrel
