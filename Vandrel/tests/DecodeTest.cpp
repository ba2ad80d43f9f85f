#include "CVideoCore.h"
#include "DecodeCore.h"
#include "JpegSnapshot.h"
#include "LibraryState.h"
#include "PlayHandle.h"
#include "VideoDecoder.h"

#include "ClipPackets.h"
#include "testing/ColourReference.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace vandrel;
using platform::window::I420Layout;

namespace {

// Width and height of the first picture in an image file, read back through FFmpeg.
std::pair<int, int> JpegSize(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return {-1, -1};
    avformat_find_stream_info(format, nullptr);
    std::pair<int, int> size{-1, -1};
    if (format->nb_streams > 0 && format->streams[0]->codecpar->codec_id == AV_CODEC_ID_MJPEG)
        size = {format->streams[0]->codecpar->width, format->streams[0]->codecpar->height};
    avformat_close_input(&format);
    return size;
}

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + name + "." + std::to_string(getpid());
}

// A picture as the player packs it: I420, tightly packed.
struct Packed {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

Packed Pack(const uint8_t* const planes[3], const int strides[3], int width, int height) {
    const I420Layout layout(width, height);
    Packed out{width, height, std::vector<uint8_t>(layout.size())};
    uint8_t* o = out.bytes.data();
    for (int row = 0; row < height; ++row, o += width)
        std::memcpy(o, planes[0] + static_cast<ptrdiff_t>(row) * strides[0], static_cast<size_t>(width));
    for (int p = 1; p < 3; ++p) {
        for (int row = 0; row < layout.chromaHeight(); ++row, o += layout.chromaWidth())
            std::memcpy(o, planes[p] + static_cast<ptrdiff_t>(row) * strides[p], static_cast<size_t>(layout.chromaWidth()));
    }
    return out;
}

// Every picture plain libavcodec makes of the clip, in order: the reference for the player's. A
// live stream does not end: without the drain at the end, the pictures a stream with B-frames
// holds for reordering stay in the decoder, as they do in the player's.
std::vector<Packed> ReferenceDecode(const vandrel_test::Clip& clip, bool drainAtEnd = true) {
    std::vector<Packed> pictures;
    const AVCodec* codec = avcodec_find_decoder(clip.hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        return pictures;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto receive = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            const uint8_t* planes[3] = {frame->data[0], frame->data[1], frame->data[2]};
            const int strides[3] = {frame->linesize[0], frame->linesize[1], frame->linesize[2]};
            pictures.push_back(Pack(planes, strides, frame->width, frame->height));
            av_frame_unref(frame);
        }
    };
    for (const auto& packet : clip.packets) {
        av_new_packet(pkt, static_cast<int>(packet.size() - 32));
        std::memcpy(pkt->data, packet.data() + 32, packet.size() - 32);
        avcodec_send_packet(ctx, pkt);
        av_packet_unref(pkt);
        receive();
    }
    if (drainAtEnd) {
        avcodec_send_packet(ctx, nullptr);
        receive();
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return pictures;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty())
        return 0;
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        squares += d * d;
    }
    if (squares == 0)
        return 99;
    return 10 * std::log10(255.0 * 255.0 * double(a.size()) / squares);
}

// Keeps a packed copy of every picture the decoder hands out, and its description.
struct CollectingSink : PictureSink {
    std::vector<Packed> pictures;
    std::vector<platform::window::PictureColour> colours;
    void OnDecodedPicture(const DecodedPicture& p) override {
        const uint8_t* planes[3] = {p.y, p.u, p.v};
        const int strides[3] = {p.yStride, p.uvStride, p.uvStride};
        pictures.push_back(Pack(planes, strides, p.width, p.height));
        colours.push_back(p.colour);
    }
};

// The colour clips, and the camera re-configured from BT.601 video range to full range BT.709
// after five pictures.
struct ColourStream {
    const char* file;
    bool hevc;
};
const ColourStream kColourStreams[] = {
    {"full_h264.h264", false}, {"bt709_h264.h264", false}, {"full709_h265.h265", true}, {"colour_switch_h264.h264", false}};
constexpr size_t kColourSwitchAt = 5;

// Streams whose pictures outgrow the size the decoder is first made for: a D1 camera switched to
// full HD while streaming (each part opens with SPS, PPS and IDR), a camera whose open-GOP encoder
// goes on at a larger size with a plain I-frame (no IDR, no recovery point: FFmpeg does not call
// it a key frame, the packet's tag does), and a 4-megapixel H.265 camera.
struct GrowingStream {
    const char* clip;
    int kind;
    int probedWidth, probedHeight; // what the stream's first key frame makes the decoder for
    int firstWidth, lastWidth, lastHeight;
    int heldForReordering; // pictures a live decoder still holds after the last packet (B-frames)
};
const GrowingStream kGrowingStreams[] = {
    {"/grow_h264.h264", VideoDecoder::kH264, 704, 576, 704, 1920, 1080, 0},
    {"/grow_open_gop_h264.h264", VideoDecoder::kH264, 176, 144, 176, 352, 288, 2},
    {"/qhd_h265.h265", VideoDecoder::kH265, 0, 0, 2560, 2560, 1440, 0},
};

} // namespace

TEST(VideoDecoder, SizesTheH264DecoderInMacroblocks) {
    struct Case { int w, h, wMb, hMb; };
    const Case cases[] = {{1280, 720, 88, 53}, {1920, 1088, 128, 76}, {704, 576, 52, 44}};
    for (const Case& c : cases) {
        VideoDecoder decoder;
        ASSERT_EQ(decoder.Create(VideoDecoder::kH264, c.w, c.h), 0);
        EXPECT_EQ(decoder.widthInMacroblocks(), c.wMb);
        EXPECT_EQ(decoder.heightInMacroblocks(), c.hMb);
    }
    VideoDecoder unknown;
    EXPECT_EQ(unknown.Create(7, 0, 0), -1);
    EXPECT_EQ(unknown.kind(), 7);
}

TEST(VideoDecoder, AKeyFrameLargerThanTheDecoderWasMadeForMakesItAgainForItsSize) {
    const auto clip = vandrel_test::LoadClip(TARSEL_MEDIA_DIR "/hd_h264.h264");
    ASSERT_TRUE(clip.ok);
    struct Case { int madeW, madeH, wMb, hMb; };
    // 1920 x 1080 fits a decoder made for 1920 x 1080 as it is; one made for CIF is made again
    // for the key frame's size.
    const Case cases[] = {{1920, 1080, 128, 75}, {352, 288, 128, 75}};
    for (const Case& c : cases) {
        VideoDecoder decoder;
        ASSERT_EQ(decoder.Create(VideoDecoder::kH264, c.madeW, c.madeH), 0);
        CollectingSink sink;
        const auto& key = clip.packets[0];
        decoder.Decode(key.data() + 32, static_cast<int>(key.size() - 32), 0, sink);
        ASSERT_EQ(sink.pictures.size(), 1u) << c.madeW;
        EXPECT_EQ(sink.pictures[0].width, 1920);
        EXPECT_EQ(sink.pictures[0].height, 1080);
        EXPECT_EQ(decoder.widthInMacroblocks(), c.wMb) << c.madeW;
        EXPECT_EQ(decoder.heightInMacroblocks(), c.hMb) << c.madeW;
    }
}

TEST(VideoDecoder, EveryPictureOfAGrowingStreamComesOutAsFfmpegDecodesIt) {
    for (const GrowingStream& s : kGrowingStreams) {
        SCOPED_TRACE(s.clip);
        const auto clip = vandrel_test::LoadClip(std::string(TARSEL_MEDIA_DIR) + s.clip);
        ASSERT_TRUE(clip.ok);
        ASSERT_EQ(ReferenceDecode(clip).size(), clip.packets.size()) << "FFmpeg decodes every picture";
        const std::vector<Packed> reference = ReferenceDecode(clip, false);
        ASSERT_EQ(reference.size() + static_cast<size_t>(s.heldForReordering), clip.packets.size());
        VideoDecoder decoder;
        ASSERT_EQ(decoder.Create(s.kind, s.probedWidth, s.probedHeight), 0);
        CollectingSink sink;
        for (const auto& packet : clip.packets)
            decoder.Decode(packet.data() + 32, static_cast<int>(packet.size() - 32), 0, sink);
        ASSERT_EQ(sink.pictures.size(), reference.size());
        EXPECT_EQ(sink.pictures.front().width, s.firstWidth);
        EXPECT_EQ(sink.pictures.back().width, s.lastWidth);
        EXPECT_EQ(sink.pictures.back().height, s.lastHeight);
        for (size_t i = 0; i < reference.size(); ++i) {
            ASSERT_EQ(sink.pictures[i].width, reference[i].width) << "picture " << i;
            ASSERT_EQ(sink.pictures[i].height, reference[i].height) << "picture " << i;
            EXPECT_GE(Psnr(sink.pictures[i].bytes, reference[i].bytes), 45.0) << "picture " << i;
        }
    }
}

// Each picture carries the range and matrix its stream signals with it, also when a camera changes
// them mid-stream; the samples stay as the decoder gave them.
TEST(VideoDecoder, EveryPictureCarriesTheRangeAndMatrixItsStreamSignals) {
    using platform::window::ColourMatrix;
    using platform::window::ColourRange;
    for (const ColourStream& s : kColourStreams) {
        SCOPED_TRACE(s.file);
        const std::string path = std::string(TARSEL_MEDIA_DIR) + "/" + s.file;
        const auto clip = vandrel_test::LoadClip(path);
        ASSERT_TRUE(clip.ok);
        const auto reference = colour_reference::DecodeStream(path, s.hevc);
        ASSERT_EQ(reference.size(), clip.packets.size());
        VideoDecoder decoder;
        ASSERT_EQ(decoder.Create(s.hevc ? VideoDecoder::kH265 : VideoDecoder::kH264, 320, 240), 0);
        CollectingSink sink;
        for (const auto& packet : clip.packets)
            decoder.Decode(packet.data() + 32, static_cast<int>(packet.size() - 32), 0, sink);
        ASSERT_EQ(sink.pictures.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            EXPECT_EQ(sink.colours[i], reference[i].colour())
                << "picture " << i << ": " << colour_reference::NameOf(sink.colours[i]) << ", FFmpeg's flags say "
                << colour_reference::NameOf(reference[i].colour());
            EXPECT_EQ(sink.pictures[i].bytes, reference[i].packed) << "picture " << i;
        }
    }
    // The switching camera says nothing first, then full range BT.709.
    const auto switching = colour_reference::DecodeStream(TARSEL_MEDIA_DIR "/colour_switch_h264.h264", false);
    ASSERT_EQ(switching.size(), 2 * kColourSwitchAt);
    EXPECT_EQ(switching.front().colour(), platform::window::PictureColour());
    EXPECT_EQ(switching.back().colour(), (platform::window::PictureColour{ColourRange::Full, ColourMatrix::Bt709}));
}

namespace {

// One key frame of the colour scene's bars coded in 4:2:2 at full range, as some cameras send:
// the Annex B bytes, and FFmpeg's own rendering of what its decoder makes of them.
struct Coded422 {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> rendering;
    I420Layout layout;
};

Coded422 Encode422FullRange() {
    SilenceFfmpegLog();
    Coded422 out;
    const int width = 128, height = 64;
    out.layout = I420Layout(width, height);
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        return out;
    AVCodecContext* ctx = avcodec_alloc_context3(encoder);
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = AV_PIX_FMT_YUV422P;
    ctx->color_range = AVCOL_RANGE_JPEG;
    ctx->time_base = AVRational{1, 25};
    av_opt_set(ctx->priv_data, "crf", "8", 0);
    av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
    av_opt_set(ctx->priv_data, "x264-params", "log-level=error", 0);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = AV_PIX_FMT_YUV422P;
    frame->width = width;
    frame->height = height;
    if (avcodec_open2(ctx, encoder, nullptr) == 0 && av_frame_get_buffer(frame, 0) == 0) {
        // Eight full-range bars of 16 pixels: grey steps 4 to 255 above, colours below.
        static const uint8_t bars[8][3] = {{4, 4, 4},     {38, 38, 38}, {190, 190, 190}, {255, 255, 255},
                                           {255, 255, 0}, {0, 255, 255}, {255, 0, 0},    {0, 0, 255}};
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(&rgb[(static_cast<size_t>(y) * width + x) * 3], bars[(x / 16 + (y >= 32 ? 4 : 0)) % 8], 3);
        SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV422P,
                                         SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(sws, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
        const uint8_t* in[1] = {rgb.data()};
        const int inStride[1] = {width * 3};
        sws_scale(sws, in, inStride, 0, height, frame->data, frame->linesize);
        sws_freeContext(sws);
        frame->pts = 0;
        avcodec_send_frame(ctx, frame);
        avcodec_send_frame(ctx, nullptr);
        while (avcodec_receive_packet(ctx, packet) == 0) {
            out.bytes.insert(out.bytes.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
    avcodec_free_context(&ctx);
    // FFmpeg's decoder and swscale on the 4:2:2 frame, as FFmpeg shows it.
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    ctx = avcodec_alloc_context3(decoder);
    if (!out.bytes.empty() && avcodec_open2(ctx, decoder, nullptr) == 0 && av_new_packet(packet, static_cast<int>(out.bytes.size())) == 0) {
        std::memcpy(packet->data, out.bytes.data(), out.bytes.size());
        av_frame_unref(frame);
        if (avcodec_send_packet(ctx, packet) == 0 && avcodec_send_packet(ctx, nullptr) == 0 &&
            avcodec_receive_frame(ctx, frame) == 0) {
            const auto format = static_cast<AVPixelFormat>(frame->format);
            SwsContext* sws = sws_getContext(width, height, format, width, height, AV_PIX_FMT_RGB32, SWS_BILINEAR,
                                             nullptr, nullptr, nullptr);
            const int* coefficients = sws_getCoefficients(frame->colorspace);
            sws_setColorspaceDetails(sws, coefficients, frame->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ422P,
                                     coefficients, 0, 0, 1 << 16, 1 << 16);
            out.rendering.resize(out.layout.lumaSize());
            uint8_t* target[1] = {reinterpret_cast<uint8_t*>(out.rendering.data())};
            const int targetStride[1] = {width * 4};
            sws_scale(sws, frame->data, frame->linesize, 0, height, target, targetStride);
            sws_freeContext(sws);
            for (uint32_t& pixel : out.rendering)
                pixel &= 0xFFFFFF;
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

} // namespace

// A picture of another chroma format comes out as 4:2:0 with its samples still in the range its
// stream signals, and is drawn by it as FFmpeg draws the original.
TEST(VideoDecoder, APictureOfAnotherChromaFormatKeepsItsRange) {
    const Coded422 coded = Encode422FullRange();
    ASSERT_FALSE(coded.bytes.empty()) << "libx264 made no 4:2:2 picture";
    ASSERT_FALSE(coded.rendering.empty());
    VideoDecoder decoder;
    ASSERT_EQ(decoder.Create(VideoDecoder::kH264, coded.layout.width, coded.layout.height), 0);
    CollectingSink sink;
    decoder.Decode(coded.bytes.data(), static_cast<int>(coded.bytes.size()), 0, sink);
    ASSERT_EQ(sink.pictures.size(), 1u);
    const platform::window::PictureColour colour = sink.colours[0];
    EXPECT_EQ(colour.range, platform::window::ColourRange::Full);
    const std::vector<uint32_t> drawn = colour_reference::Swscale(sink.pictures[0].bytes, coded.layout, colour);
    std::vector<colour_reference::Sample> samples;
    for (int bar = 0; bar < 8; ++bar)
        for (int y : {16, 48})
            samples.push_back({"bar " + std::to_string(bar) + (y > 32 ? " below" : " above"), bar * 16 + 8, y});
    const std::string off = colour_reference::BarsOffBy(
        samples, coded.rendering, coded.layout.width,
        [&](int x, int y) { return drawn[static_cast<size_t>(y) * coded.layout.width + x]; }, colour_reference::kFullDepth);
    EXPECT_TRUE(off.empty()) << off;
}

namespace {

constexpr double kSnapshotMinPsnr = 32.0;

std::vector<uint8_t> ToRgb(const uint8_t* const planes[3], const int strides[3], int width, int height,
                           AVPixelFormat format);
std::vector<uint8_t> JpegRgb(const std::string& path, int width, int height);

struct SnapshotAnswers {
    std::atomic<int> calls{0};
    std::atomic<int> result{-2};
    static void Callback(int result, const char*, void* user) {
        auto* self = static_cast<SnapshotAnswers*>(user);
        self->result = result;
        ++self->calls;
    }
};

int Input(PlayHandle& h, const vandrel_test::Packet& p) {
    return h.InputStreamData(p.data(), static_cast<unsigned>(p.size()));
}

void RunQueuedCycles(PlayHandle& handle) {
    while (handle.RunPlayCycle()) {
    }
}

} // namespace

// Through the play path, a packet at a time as a live stream comes: the stream's first key frame
// makes the decoder, every picture FFmpeg makes of the packets so far reaches the core at its size
// and in its order, and a snapshot asked after the size change is answered with FFmpeg's picture at
// the new size; the request after it is taken as well.
TEST(DecodeCore, PicturesAndSnapshotsFollowAStreamThatGrows) {
    for (const GrowingStream& s : kGrowingStreams) {
        SCOPED_TRACE(s.clip);
        const auto clip = vandrel_test::LoadClip(std::string(TARSEL_MEDIA_DIR) + s.clip);
        ASSERT_TRUE(clip.ok);
        const std::vector<Packed> reference = ReferenceDecode(clip, false);
        PlayHandle handle(125, "null");
        handle.SetPlayCyclesByCaller(true);
        handle.OpenStream();
        const std::string path = TempPath(std::string("grow") + (clip.hevc ? "265" : "264") + ".jpg");
        SnapshotAnswers answers;
        size_t snapshotOf = 0;
        for (size_t i = 0; i < clip.packets.size(); ++i) {
            ASSERT_EQ(Input(handle, clip.packets[i]), 0) << i;
            RunQueuedCycles(handle);
            const size_t decoded = handle.core().picturesDecoded();
            ASSERT_GT(decoded, 0u) << "after packet " << i;
            ASSERT_LE(decoded, reference.size()) << "after packet " << i;
            ASSERT_EQ(handle.core().pictureWidth(), reference[decoded - 1].width) << "picture " << decoded - 1;
            ASSERT_EQ(handle.core().pictureHeight(), reference[decoded - 1].height) << "picture " << decoded - 1;
            // Asked once the first picture of the final size is out, answered by the next one.
            if (answers.calls == 0 && snapshotOf == 0 && reference[decoded - 1].width == s.lastWidth &&
                decoded < reference.size()) {
                ASSERT_EQ(handle.core().RequestSnapshot(path.c_str(), SnapshotAnswers::Callback, &answers), 0);
                snapshotOf = decoded;
            }
        }
        EXPECT_EQ(handle.core().picturesDecoded(), reference.size());
        ASSERT_NE(snapshotOf, 0u) << "no picture of the final size came out";
        ASSERT_EQ(answers.calls.load(), 1) << "the snapshot after the change was not answered";
        EXPECT_EQ(answers.result.load(), 0);
        const Packed& shot = reference[snapshotOf];
        ASSERT_EQ(JpegSize(path), std::make_pair(shot.width, shot.height));
        {
            const I420Layout layout(shot.width, shot.height);
            const uint8_t* planes[3] = {shot.bytes.data(), shot.bytes.data() + layout.uOffset(),
                                        shot.bytes.data() + layout.vOffset()};
            const int strides[3] = {shot.width, layout.chromaWidth(), layout.chromaWidth()};
            EXPECT_GE(Psnr(JpegRgb(path, shot.width, shot.height),
                           ToRgb(planes, strides, shot.width, shot.height, AV_PIX_FMT_YUV420P)),
                      kSnapshotMinPsnr)
                << "snapshot of picture " << snapshotOf;
        }

        std::remove(path.c_str());
        ASSERT_EQ(handle.core().RequestSnapshot(path.c_str(), SnapshotAnswers::Callback, &answers), 0)
            << "the earlier request is still pending";
        const size_t lastKey = static_cast<size_t>(
            std::find(clip.key.rbegin(), clip.key.rend(), true) - clip.key.rbegin());
        ASSERT_EQ(Input(handle, clip.packets[clip.packets.size() - 1 - lastKey]), 0);
        RunQueuedCycles(handle);
        EXPECT_EQ(answers.calls.load(), 2);
        EXPECT_EQ(JpegSize(path), std::make_pair(s.lastWidth, s.lastHeight));
        std::remove(path.c_str());
        EXPECT_EQ(handle.CloseStream(), 0);
    }
}

namespace {

// Feeds a clip's packets, tagged as their framing tags them.
void DecodePackets(VideoDecoder& decoder, const vandrel_test::Clip& clip, size_t from, size_t to, PictureSink& sink) {
    for (size_t i = from; i < to && i < clip.packets.size(); ++i) {
        PacketStamp stamp;
        stamp.keyTagged = clip.key[i];
        const auto& p = clip.packets[i];
        decoder.Decode(p.data() + 32, static_cast<int>(p.size() - 32), stamp, sink);
    }
}

// Every decoder made in the scope asks for this many threads.
struct ForcedThreads {
    explicit ForcedThreads(int threads) { VideoDecoder::SetThreadsWantedForTesting(threads); }
    ~ForcedThreads() { VideoDecoder::SetThreadsWantedForTesting(0); }
};

} // namespace

// Pictures above full HD are decoded by several threads, D1 and full HD by one; the stream's
// first key frame decides, also for H.265, whose decoder is made without a size.
TEST(VideoDecoder, LargePicturesTakeSeveralThreadsAndSmallOnesOne) {
    struct Case { const char* clip; int kind, probedWidth, probedHeight; bool several; };
    const Case cases[] = {
        {"/d1_h264.h264", VideoDecoder::kH264, 704, 576, false},
        {"/d1_h265.h265", VideoDecoder::kH265, 0, 0, false},
        {"/hd_h265.h265", VideoDecoder::kH265, 0, 0, false},
        {"/hd_h264.h264", VideoDecoder::kH264, 1920, 1080, false},
        {"/qhd_h265.h265", VideoDecoder::kH265, 0, 0, true},
    };
    EXPECT_EQ(VideoDecoder::ThreadsWanted(704, 576), 1);
    EXPECT_EQ(VideoDecoder::ThreadsWanted(1920, 1088), 1);
    EXPECT_EQ(VideoDecoder::ThreadsWanted(2560, 1440), 2);
    EXPECT_EQ(VideoDecoder::ThreadsWanted(3840, 2160), 4);
    EXPECT_EQ(VideoDecoder::ThreadsWanted(5120, 2880), VideoDecoder::kMaxThreadsPerStream);
    // A machine of one processor has no thread to give.
    const bool threadsToGive = VideoDecoder::ExtraThreadBound() > 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const auto clip = vandrel_test::LoadClip(std::string(TARSEL_MEDIA_DIR) + c.clip);
        ASSERT_TRUE(clip.ok);
        VideoDecoder decoder;
        ASSERT_EQ(decoder.Create(c.kind, c.probedWidth, c.probedHeight), 0);
        CollectingSink sink;
        DecodePackets(decoder, clip, 0, 3, sink);
        EXPECT_EQ(decoder.threadCount() > 1, c.several && threadsToGive) << decoder.threadCount();
        EXPECT_LE(decoder.threadCount(), VideoDecoder::kMaxThreadsPerStream);
    }
    EXPECT_EQ(VideoDecoder::ExtraThreadsInUse(), 0) << "decoders give their threads back";
}

// However many large streams play, the threads beyond one a stream stay within the bound; later
// streams take what is left, down to one thread, and what a closed stream gives back is taken by
// the next one.
TEST(VideoDecoder, ThreadsOfAllDecodersStayWithinTheProcessBound) {
    const auto clip = vandrel_test::LoadClip(TARSEL_MEDIA_DIR "/qhd_h265.h265");
    ASSERT_TRUE(clip.ok);
    const int bound = VideoDecoder::ExtraThreadBound();
    std::vector<std::unique_ptr<VideoDecoder>> decoders;
    CollectingSink sink;
    for (int i = 0; i < bound + 2; ++i) {
        decoders.push_back(std::make_unique<VideoDecoder>());
        ASSERT_EQ(decoders.back()->Create(VideoDecoder::kH265, 0, 0), 0);
        DecodePackets(*decoders.back(), clip, 0, 1, sink);
        decoders.back()->PushOutPictures(sink);
        ASSERT_LE(VideoDecoder::ExtraThreadsInUse(), bound) << "after decoder " << i;
    }
    EXPECT_EQ(VideoDecoder::ExtraThreadsInUse(), bound) << "the streams take every thread there is";
    EXPECT_EQ(decoders.back()->threadCount(), 1);
    int extra = 0;
    for (const auto& d : decoders)
        extra += d->threadCount() - 1;
    EXPECT_EQ(extra, VideoDecoder::ExtraThreadsInUse());
    EXPECT_EQ(sink.pictures.size(), decoders.size()) << "every stream decodes";
    if (bound > 0) {
        const int given = decoders.front()->threadCount() - 1;
        decoders.front()->Destroy();
        VideoDecoder next;
        ASSERT_EQ(next.Create(VideoDecoder::kH265, 0, 0), 0);
        DecodePackets(next, clip, 0, 1, sink);
        EXPECT_EQ(next.threadCount() - 1, given);
    }
    decoders.clear();
}

// Frame threads hand a picture out some packets after its own; pushed out, they give every picture
// FFmpeg makes, in order, the stream going on afterwards with its references whole: a paused or
// ended stream shows its last picture, and a step of one packet shows one picture.
TEST(VideoDecoder, FrameThreadsHandOutEveryPictureInOrderWhenPushedOut) {
    struct Case { const char* clip; int kind, probedWidth, probedHeight; };
    const Case cases[] = {
        {"/d1_h264.h264", VideoDecoder::kH264, 704, 576},
        {"/d1_h265.h265", VideoDecoder::kH265, 0, 0},
    };
    constexpr size_t kPackets = 60; // beyond the first key frame interval
    const ForcedThreads threads(VideoDecoder::kMaxThreadsPerStream);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        auto clip = vandrel_test::LoadClip(std::string(TARSEL_MEDIA_DIR) + c.clip);
        ASSERT_TRUE(clip.ok);
        clip.packets.resize(kPackets);
        clip.key.resize(kPackets);
        const std::vector<Packed> reference = ReferenceDecode(clip);
        ASSERT_EQ(reference.size(), kPackets);
        if (VideoDecoder::ExtraThreadBound() == 0)
            GTEST_SKIP() << "one processor: no frame threads";

        // Half the clip at once, then pushed out: a stream that pauses.
        VideoDecoder decoder;
        ASSERT_EQ(decoder.Create(c.kind, c.probedWidth, c.probedHeight), 0);
        CollectingSink sink;
        DecodePackets(decoder, clip, 0, kPackets / 2, sink);
        ASSERT_GT(decoder.threadCount(), 1);
        const size_t before = sink.pictures.size();
        EXPECT_LT(before, kPackets / 2) << "frame threads hold the newest pictures";
        EXPECT_EQ(static_cast<size_t>(decoder.PushOutPictures(sink)), kPackets / 2 - before);
        EXPECT_EQ(sink.pictures.size(), kPackets / 2);
        EXPECT_EQ(decoder.PushOutPictures(sink), 0) << "nothing is left to push";
        // The rest a packet at a time, each pushed out: single steps.
        for (size_t i = kPackets / 2; i < kPackets; ++i) {
            DecodePackets(decoder, clip, i, i + 1, sink);
            decoder.PushOutPictures(sink);
            ASSERT_EQ(sink.pictures.size(), i + 1) << "a step of one packet shows its picture";
        }
        for (size_t i = 0; i < kPackets; ++i) {
            ASSERT_EQ(sink.pictures[i].width, reference[i].width) << "picture " << i;
            EXPECT_EQ(Psnr(sink.pictures[i].bytes, reference[i].bytes), 99) << "picture " << i;
        }
    }
}

TEST(CVideoCore, ProbesTheKeyFrameSize) {
    const auto clip = vandrel_test::LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    ASSERT_TRUE(clip.ok);
    const auto& key = clip.packets[0];
    CVideoCore probe;
    ASSERT_EQ(probe.Open(CVideoCore::kH264), 0);
    EXPECT_EQ(probe.Probe(key.data() + 32, static_cast<int>(key.size() - 32)), 704 * 576 * 3 / 2);
    EXPECT_EQ(probe.width(), 704);
    EXPECT_EQ(probe.height(), 576);
    const uint8_t threeByteStart[] = {0, 0, 1, 0x67, 0x42};
    EXPECT_EQ(probe.Probe(threeByteStart, sizeof threeByteStart), -1);
    EXPECT_EQ(probe.Probe(nullptr, 0), -1);
}

TEST(JpegSnapshot, WritesPicturesOfTheirOwnSizeIncludingOddOnes) {
    struct Case { int w, h; };
    const Case cases[] = {{704, 576}, {1920, 1081}, {177, 145}};
    // A BT.601 picture goes plane by plane, one of another matrix sample by sample.
    const platform::window::PictureColour colours[] = {
        {}, {platform::window::ColourRange::Full, platform::window::ColourMatrix::Bt709}};
    for (const Case& c : cases) {
        for (const platform::window::PictureColour& colour : colours) {
            const I420Layout layout(c.w, c.h);
            // Exactly the packed size: an encoder reading past it would be caught by the sanitiser
            // builds and by the chroma rows being wrong here.
            std::vector<uint8_t> picture(layout.size(), 128);
            const std::string path = TempPath("snap_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg");
            ASSERT_EQ(WriteJpegSnapshot(path.c_str(), picture.data(), layout, colour), 0)
                << c.w << "x" << c.h << " " << colour_reference::NameOf(colour);
            EXPECT_EQ(JpegSize(path), std::make_pair(c.w, c.h));
            std::remove(path.c_str());
        }
    }
    std::vector<uint8_t> picture(I420Layout(16, 16).size(), 0);
    EXPECT_EQ(WriteJpegSnapshot("/nonexistent-folder/x.jpg", picture.data(), I420Layout(16, 16), {}), -1);
    EXPECT_EQ(WriteJpegSnapshot(nullptr, picture.data(), I420Layout(16, 16), {}), -1);
    EXPECT_EQ(WriteJpegSnapshot("x.jpg", picture.data(), I420Layout(0, 16), {}), -1);
}

namespace {

// RGB24 of a picture through swscale, which reads each format's own range (YUVJ formats full).
std::vector<uint8_t> ToRgb(const uint8_t* const planes[3], const int strides[3], int width, int height,
                           AVPixelFormat format) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    SwsContext* sws = sws_getContext(width, height, format, width, height, AV_PIX_FMT_RGB24,
                                     SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!sws)
        return {};
    uint8_t* out[1] = {rgb.data()};
    const int outStride[1] = {width * 3};
    sws_scale(sws, planes, strides, 0, height, out, outStride);
    sws_freeContext(sws);
    return rgb;
}

// The first picture of a JPEG file as RGB24.
std::vector<uint8_t> JpegRgb(const std::string& path, int width, int height) {
    std::vector<uint8_t> rgb;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return rgb;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_open2(ctx, codec, nullptr) == 0 && av_read_frame(format, pkt) == 0 &&
        avcodec_send_packet(ctx, pkt) == 0 && avcodec_receive_frame(ctx, frame) == 0 && frame->width == width &&
        frame->height == height) {
        const uint8_t* planes[3] = {frame->data[0], frame->data[1], frame->data[2]};
        const int strides[3] = {frame->linesize[0], frame->linesize[1], frame->linesize[2]};
        rgb = ToRgb(planes, strides, width, height, static_cast<AVPixelFormat>(frame->format));
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    return rgb;
}

} // namespace

// A snapshot opened in a picture viewer shows the colours the decoded picture has: its samples,
// whatever range and matrix they are of, are written as the full-range BT.601 ones a JPEG file
// holds.
TEST(JpegSnapshot, ColoursMatchFfmpegsRgbRenderingOfThePictureInEveryDescription) {
    struct Bar { const char* name; uint8_t r, g, b; };
    const Bar bars[] = {{"black", 0, 0, 0},   {"white", 255, 255, 255}, {"red", 255, 0, 0},
                        {"green", 0, 255, 0}, {"blue", 0, 0, 255},      {"grey", 128, 128, 128},
                        {"near black", 4, 4, 4}, {"camera green", 12, 220, 2}};
    constexpr int kBarWidth = 32; // whole JPEG blocks, so each bar's inside is flat
    const int width = kBarWidth * static_cast<int>(std::size(bars));
    const int height = 64;
    std::vector<uint8_t> bars24(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bar& bar = bars[x / kBarWidth];
            uint8_t* px = &bars24[(static_cast<size_t>(y) * width + x) * 3];
            px[0] = bar.r;
            px[1] = bar.g;
            px[2] = bar.b;
        }
    }
    for (const platform::window::PictureColour& colour : colour_reference::AllColours()) {
        SCOPED_TRACE(colour_reference::NameOf(colour));
        const bool full = colour.range == platform::window::ColourRange::Full;
        const int* coefficients = sws_getCoefficients(colour_reference::SwsMatrix(colour.matrix));
        // The frame as a decoder delivers it from a camera that signals the description, packed as
        // the player keeps it.
        const I420Layout layout(width, height);
        std::vector<uint8_t> picture(layout.size());
        {
            SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                             SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
            ASSERT_NE(sws, nullptr);
            sws_setColorspaceDetails(sws, coefficients, 1, coefficients, full ? 1 : 0, 0, 1 << 16, 1 << 16);
            const uint8_t* in[1] = {bars24.data()};
            const int inStride[1] = {width * 3};
            uint8_t* out[3] = {picture.data(), picture.data() + layout.uOffset(), picture.data() + layout.vOffset()};
            const int outStride[3] = {width, layout.chromaWidth(), layout.chromaWidth()};
            sws_scale(sws, in, inStride, 0, height, out, outStride);
            sws_freeContext(sws);
        }
        std::vector<uint32_t> expected = colour_reference::Swscale(picture, layout, colour);
        ASSERT_FALSE(expected.empty());

        const std::string path = TempPath("bars.jpg");
        ASSERT_EQ(WriteJpegSnapshot(path.c_str(), picture.data(), layout, colour), 0);
        const std::vector<uint8_t> shown = JpegRgb(path, width, height);
        std::remove(path.c_str());
        ASSERT_EQ(shown.size(), expected.size() * 3);
        for (size_t i = 0; i < std::size(bars); ++i) {
            // The inside of the bar, away from the edges the JPEG blocks blur.
            for (int y = 8; y < height - 8; y += 8) {
                for (int x = static_cast<int>(i) * kBarWidth + 8; x < static_cast<int>(i + 1) * kBarWidth - 8; x += 4) {
                    const size_t at = static_cast<size_t>(y) * width + x;
                    const int want[3] = {colour_reference::Red(expected[at]), colour_reference::Green(expected[at]),
                                         colour_reference::Blue(expected[at])};
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(shown[at * 3 + c], want[c], 3)
                            << bars[i].name << " channel " << c << " at " << x << "," << y;
                }
            }
        }
    }
}

namespace {

// A JPEG file's picture as 0x00RRGGBB pixels, as FFmpeg reads it (JFIF: full-range BT.601).
std::vector<uint32_t> JpegPixels(const std::string& path, const I420Layout& layout) {
    const std::vector<uint8_t> rgb = JpegRgb(path, layout.width, layout.height);
    std::vector<uint32_t> pixels(rgb.size() / 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(rgb[3 * i]) << 16 | static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return pixels;
}

} // namespace

// Through the play path: a snapshot of a camera that signals full range, BT.709 or both, and of one
// that changes to full range BT.709 mid-stream, shows the picture as FFmpeg draws it.
TEST(DecodeCore, SnapshotsShowThePictureAsItsStreamSignalsIt) {
    for (const ColourStream& s : kColourStreams) {
        SCOPED_TRACE(s.file);
        const std::string clipPath = std::string(TARSEL_MEDIA_DIR) + "/" + s.file;
        const auto clip = vandrel_test::LoadClip(clipPath);
        ASSERT_TRUE(clip.ok);
        const auto reference = colour_reference::DecodeStream(clipPath, s.hevc);
        ASSERT_EQ(reference.size(), clip.packets.size());
        // The switching camera is taken after its change; the others at their first picture.
        const size_t shot = std::string(s.file).find("switch") != std::string::npos ? kColourSwitchAt : 0;
        PlayHandle handle(125, "null");
        handle.SetPlayCyclesByCaller(true);
        handle.OpenStream();
        for (size_t i = 0; i < shot; ++i)
            ASSERT_EQ(Input(handle, clip.packets[i]), 0) << i;
        RunQueuedCycles(handle);
        const std::string path = TempPath(std::string("colour_") + s.file + ".jpg");
        SnapshotAnswers answers;
        ASSERT_EQ(handle.core().RequestSnapshot(path.c_str(), SnapshotAnswers::Callback, &answers), 0);
        for (size_t i = shot; i < clip.packets.size(); ++i)
            ASSERT_EQ(Input(handle, clip.packets[i]), 0) << i;
        RunQueuedCycles(handle);
        ASSERT_EQ(answers.calls.load(), 1);
        ASSERT_EQ(answers.result.load(), 0);
        const colour_reference::DecodedFrame& frame = reference[shot];
        const std::vector<uint32_t> shown = JpegPixels(path, frame.layout);
        std::remove(path.c_str());
        const std::vector<uint32_t> expected = colour_reference::SwscaleAsFfmpeg(frame);
        ASSERT_EQ(shown.size(), expected.size()) << "the snapshot is not a picture of the stream's size";
        const auto scene = colour_reference::CompareScene(shown, expected, frame.layout);
        EXPECT_TRUE(scene.off.empty()) << scene.off;
        std::printf("%s: snapshot shading %.1f dB, whole picture %.1f dB against FFmpeg\n", s.file, scene.shadingPsnr,
                    colour_reference::Psnr(shown, expected));
        EXPECT_GE(scene.shadingPsnr, colour_reference::kSceneShadingMinPsnr);
        EXPECT_EQ(handle.CloseStream(), 0);
    }
}

TEST(DecodeCore, SnapshotRequestIsOneShotAndPathMustFitTheField) {
    DecodeCore core;
    const std::string fits(DecodeCore::kSnapshotPathSize - 1, 'a');
    const std::string tooLong(DecodeCore::kSnapshotPathSize, 'a');
    EXPECT_EQ(core.RequestSnapshot(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(core.RequestSnapshot(tooLong.c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(core.RequestSnapshot(fits.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(core.RequestSnapshot("b.jpg", nullptr, nullptr), -1) << "one is already pending";
}

TEST(DecodeCore, SuspendTogglesAndRefusesSameState) {
    DecodeCore core;
    EXPECT_EQ(core.Suspend(1), 0);
    EXPECT_EQ(core.Suspend(1), -1);
    EXPECT_EQ(core.Decode(0x63643000, nullptr, 0, 0), -4);
    EXPECT_EQ(core.Suspend(0), 0);
    EXPECT_EQ(core.Suspend(0), -1);
}

TEST(DecodeCore, WindowRecordsAreReusedAfterRemoval) {
    DecodeCore core;
    EXPECT_EQ(core.RemoveWindow(0x1234), 0) << "unknown window";
    EXPECT_EQ(core.AddWindow(0x1001, nullptr, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(core.AddWindow(0x1002, nullptr, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(core.AddWindow(0x1001, nullptr, nullptr, nullptr, 0, nullptr), 0) << "registered again";
    EXPECT_EQ(core.windowRecordCount(), 2);
    EXPECT_EQ(core.RemoveWindow(0x1001), 0);
    EXPECT_EQ(core.AddWindow(0x1003, nullptr, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(core.windowRecordCount(), 2) << "the removed window's record took the new one";
    core.DetachWindows();
    EXPECT_EQ(core.AddWindow(0x1004, nullptr, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(core.windowRecordCount(), 2);
}

TEST(PlayWindow, PictureCopiesUseThePackedSizeForOddPictures) {
    HelperThreads helpers;
    PlayWindow window(helpers);
    for (auto size : {std::make_pair(1920, 1081), std::make_pair(705, 577), std::make_pair(704, 576)}) {
        const I420Layout layout(size.first, size.second);
        std::vector<uint8_t> picture(layout.size(), 0x42);
        window.TakePicture(picture.data(), layout, true);
        EXPECT_EQ(window.pictureBytes, layout.size());
        EXPECT_GE(window.pictureCapacity, layout.size());
        EXPECT_EQ(window.picture[layout.size() - 1], 0x42);
    }
}

TEST(LibraryState, BufferCountSetsCapacityOnlyInRange) {
    struct Case { const char* value; int capacity; };
    const Case cases[] = {{"200", 125}, {"0", 125}, {"NULL", 125}, {"null", 125}, {"", 125}, {"-5", 125},
                          {"abc", 125}, {"50", 50}, {"1", 1}, {"199", 199}};
    for (const Case& c : cases) {
        LibraryState state;
        state.ApplyBufferCount(c.value);
        EXPECT_EQ(state.queueCapacity(), c.capacity) << '"' << c.value << '"';
    }
}
