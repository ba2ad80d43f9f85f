#pragma once
#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// The G.711 A-law encoder of talk: one frame of 160 signed 16-bit samples in, 160 bytes out.
// (Vandrel has an unrelated class of the same name.)
class CAudioCore {
public:
    static constexpr int kFrameSamples = 160;
    static constexpr int kFrameBytes = kFrameSamples * 2;
    static constexpr int kOutputCapacity = 1024;

    CAudioCore() = default;
    virtual ~CAudioCore();
    CAudioCore(const CAudioCore&) = delete;
    CAudioCore& operator=(const CAudioCore&) = delete;

    // 0 on success, -1 when any step fails.
    int InitEncoder();
    void FreeEncoder();
    // Encodes up to 320 bytes; returns the number of A-law bytes in output(), 0 when none.
    int Encode(const uint8_t* data, int length);
    const uint8_t* output() const { return output_; }

private:
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    uint8_t* samples_ = nullptr;
    uint8_t* output_ = nullptr;
    int outputLength_ = 0;
};
