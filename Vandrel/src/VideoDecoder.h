#pragma once
#include "platform/window/PictureColour.h"

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVCodecParserContext;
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

// What the play path knows of a packet; the pictures that come out of it carry it, also when the
// decoder hands them out some packets later.
struct PacketStamp {
    uint64_t timestamp = 0;
    uint64_t inputNs = 0;     // handed to the handle
    uint64_t leftQueueNs = 0; // taken from the queue
    bool keyTagged = false;   // framed as a key frame
};

class PictureSink {
public:
    virtual void OnDecodedPicture(const DecodedPicture& picture) = 0;

protected:
    ~PictureSink() = default;
};

// The H.264 and H.265 decoders of a stream, over FFmpeg, with the results the play path relies
// on: a decoder made for a maximum picture size, made again for a larger size by a whole picture
// that starts the stream anew at that size (other larger pictures are refused), 4:2:0 planes out.
//
// Pictures above full HD are decoded by several frame threads, so a large stream keeps a camera's
// pace; such a decoder hands a picture out a few packets after its own, until PushOutPictures.
class VideoDecoder {
public:
    enum Kind { kNone = -1, kH264 = 0, kH265 = 1 };
    static constexpr int kH265MaxWidth = 1920;
    static constexpr int kH265MaxHeight = 1088;
    // Pictures up to this many pixels take one thread; larger ones one more per as many again.
    static constexpr int kOneThreadPixels = 1920 * 1088;
    static constexpr int kMaxThreadsPerStream = 4;

    // The threads a stream of pictures of this size asks for.
    static int ThreadsWanted(int width, int height);
    // Threads beyond the first of each decoder, over all decoders of the process, and the bound
    // they stay within (the processors the process may run on, less one), so many large streams do
    // not oversubscribe the machine: a decoder made when the bound is reached takes fewer threads.
    static int ExtraThreadsInUse();
    static int ExtraThreadBound();
    // For tests: every decoder made afterwards asks for this many threads whatever its size (0:
    // by size), so small clips go through frame threads.
    static void SetThreadsWantedForTesting(int threads);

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
    int Decode(const uint8_t* data, int length, const PacketStamp& packet, PictureSink& sink);
    int Decode(const uint8_t* data, int length, uint64_t timestamp, PictureSink& sink);
    // Hands out what frame threads still hold of the packets given so far, oldest first, the
    // pictures of at most `packets` of them (a stream that pauses or ends, a single step), without
    // ending the stream: decoding goes on with the next packet. The pictures a stream's B-frames
    // hold back for reordering stay, as with one thread. The number of pictures handed out.
    int PushOutPictures(PictureSink& sink, int packets = kMaxThreadsPerStream);
    // Pictures of packets given so far that frame threads have not handed out yet.
    int picturesHeld() const { return packetsHeld_; }
    // While a picture is handed to a sink: the packet it came from.
    const PacketStamp& pictureStamp() const { return pictureStamp_; }

    int kind() const { return kind_; }
    bool exists() const { return context_ != nullptr; }
    int widthInMacroblocks() const { return widthMb_; }
    int heightInMacroblocks() const { return heightMb_; }
    int maxWidth() const { return maxWidth_; }
    int maxHeight() const { return maxHeight_; }
    int threadCount() const { return threads_; }

private:
    static constexpr int kStampRing = 64; // more than frame threads and reordering hold at once

    // One step of the frame interface: 0 a picture is out, -1 more data needed, -2 drained.
    int DecodeFrame(const uint8_t* data, int length, const PacketStamp* packet, DecodedPicture& out);
    // The same without a packet: the next picture the decoder has.
    int ReceivePicture(DecodedPicture& out);
    // Sends a packet, stamped so that its pictures find their stamp again; a delimiter has no
    // stamp. True when frame threads hand out what one of the stream's packets made.
    bool SendPacket(const uint8_t* data, int length, const PacketStamp* packet);
    // Frame threads: a packet was given to them. True when the one it moved out was the stream's.
    bool NoteInFlight(bool streamPacket);
    // Opens the codec context with up to this many threads, as the process-wide bound allows.
    bool OpenContext(int threads);
    void CloseContext();
    // At a key-framed packet: when its parameter sets give a size that asks for another number of
    // threads, the pictures still held are handed out and the context is made again.
    void FitThreadsTo(const uint8_t* data, int length, PictureSink& sink);
    // Every picture still held, the reordered ones too; the context takes packets again afterwards
    // only once flushed.
    void DrainInto(PictureSink& sink);
    bool ToPlanar420(DecodedPicture& out);
    // The size limits of a decoder of the current kind made for a picture of this size.
    void SizeFor(int width, int height);

    int kind_ = kNone;
    AVCodecContext* context_ = nullptr;
    int threads_ = 0;
    int threadsWanted_ = 0;
    // What the frame threads hold, oldest first, at most threads_ - 1: true for a packet of the
    // stream, false for a delimiter. A packet given to them hands out what the oldest one made.
    bool inFlight_[kMaxThreadsPerStream] = {};
    int inFlightFirst_ = 0;
    int inFlightCount_ = 0;
    int packetsHeld_ = 0; // the stream's packets among them
    AVCodecParserContext* parser_ = nullptr;
    AVCodecContext* parserContext_ = nullptr;
    int64_t nextSequence_ = 0;
    struct StampSlot {
        int64_t sequence = -1;
        PacketStamp stamp;
    };
    StampSlot stamps_[kStampRing];
    PacketStamp pictureStamp_;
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
