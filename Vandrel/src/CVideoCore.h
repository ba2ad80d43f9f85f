#pragma once
#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace vandrel {

// Finds the picture size of a stream by decoding its first key frame once.
class CVideoCore {
public:
    enum Codec { kH264, kH265 };
    static constexpr int kMinWidth = 176;
    static constexpr int kMinHeight = 144;

    ~CVideoCore() { Close(); }

    int Open(Codec codec);
    // width * height * 3 / 2 for a picture of at least 176 x 144; 0 when no picture came out;
    // -1 otherwise (data not starting with 00 00 00 01, a smaller picture, a size change).
    int Probe(const uint8_t* data, int length);
    void Close();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    Codec codec_ = kH264;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace vandrel
