// Writes the sample clips that the simulated platform streams and the tests decode:
// H.264 and H.265 elementary streams (Annex B, headers repeated on every key frame, no B-frames,
// as cameras send them, except the open-GOP clip) with a frame index beside each, and 8 kHz G.711
// A-law audio. The colour clips show one still scene as cameras that signal full range or BT.709
// send it.
//
// Usage: SampleMedia <output folder>
//        SampleMedia --small <output folder>   (two short 64x48 clips for the fuzz seeds)
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFps = 25;
constexpr int kGop = 25;

// Seven-segment digits: segments a b c d e f g as bits 0..6.
const unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void FillRect(AVFrame* f, int x, int y, int w, int h, uint8_t luma) {
    for (int r = y; r < y + h && r < f->height; ++r)
        std::memset(f->data[0] + r * f->linesize[0] + x, luma, size_t(std::min(w, f->width - x)));
}

void DrawDigit(AVFrame* f, int x, int y, int size, int digit) {
    int t = size / 5;          // stroke
    int w = size, h = size * 2;
    unsigned char s = kSegments[digit];
    if (s & 0x01) FillRect(f, x, y, w, t, 235);
    if (s & 0x02) FillRect(f, x + w - t, y, t, h / 2, 235);
    if (s & 0x04) FillRect(f, x + w - t, y + h / 2, t, h / 2, 235);
    if (s & 0x08) FillRect(f, x, y + h - t, w, t, 235);
    if (s & 0x10) FillRect(f, x, y + h / 2, t, h / 2, 235);
    if (s & 0x20) FillRect(f, x, y, t, h / 2, 235);
    if (s & 0x40) FillRect(f, x, y + h / 2 - t / 2, w, t, 235);
}

// A moving colour gradient with the frame number drawn large in the top left corner.
void Paint(AVFrame* f, int index) {
    for (int y = 0; y < f->height; ++y) {
        uint8_t* row = f->data[0] + y * f->linesize[0];
        for (int x = 0; x < f->width; ++x)
            row[x] = uint8_t(16 + ((x + y + index * 4) % 200));
    }
    for (int y = 0; y < f->height / 2; ++y) {
        uint8_t* u = f->data[1] + y * f->linesize[1];
        uint8_t* v = f->data[2] + y * f->linesize[2];
        for (int x = 0; x < f->width / 2; ++x) {
            u[x] = uint8_t(64 + (x * 128) / (f->width / 2));
            v[x] = uint8_t(64 + ((y + index) % (f->height / 2)) * 128 / (f->height / 2));
        }
    }
    int size = f->height / 12;
    FillRect(f, 8, 8, size * 5 + 8, size * 2 + 16, 16);
    int n = index;
    for (int d = 3; d >= 0; --d) {
        DrawDigit(f, 16 + d * (size + size / 4), 16, size, n % 10);
        n /= 10;
    }
}

struct Part {
    int width;
    int height;
    int frames;
    // An open-GOP encoder with B-frames (recovery points are I-frames that are not IDR pictures),
    // joined at its second key frame without the pictures shown before it, and its SEI units
    // removed: the part opens with its parameter sets and a plain non-IDR I-frame.
    bool openGop = false;
    // The colour clips: the still scene in the range and matrix the stream signals, coded at a
    // constant quality so its flat areas stay flat.
    bool scene = false;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    // Turns the shading's hue half way round, so a picture of this part is told from the one before.
    bool turnedShading = false;
};

// The still scene of the colour clips, in RGB: over the top half eight bars (white, yellow, cyan,
// green, magenta, red, blue, black), below them eight grey steps of 0, 4, 10, 38, 126, 190, 240 and
// 255, and at the bottom a smooth shading of hue across and brightness down. Each bar and step is a
// multiple of 16 wide at 320 x 240, so its inside is flat in every coded block.
std::vector<uint8_t> SceneRgb(int width, int height, bool turnedShading) {
    static const uint8_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                       {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    static const uint8_t greys[8] = {0, 4, 10, 38, 126, 190, 240, 255};
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    const int barWidth = width / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            const int bar = std::min(x / barWidth, 7);
            if (y < height / 2) {
                std::memcpy(p, bars[bar], 3);
            } else if (y < height * 3 / 4) {
                p[0] = p[1] = p[2] = greys[bar];
            } else {
                const double hue = 6.0 * x / width + (turnedShading ? 3.0 : 0.0), light = 0.2 + 0.8 * (height - 1 - y) / (height / 4.0);
                for (int c = 0; c < 3; ++c) {
                    const double d = std::fabs(std::fmod(hue + 2.0 * c, 6.0) - 3.0);
                    p[c] = static_cast<uint8_t>(std::lround(255.0 * light * std::clamp(d - 1.0, 0.0, 1.0)));
                }
            }
        }
    return rgb;
}

// The scene as the encoder's frame: converted by swscale into the part's range and matrix.
bool PaintScene(AVFrame* f, const Part& part) {
    SwsContext* sws = sws_getContext(f->width, f->height, AV_PIX_FMT_RGB24, f->width, f->height, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!sws)
        return false;
    const int* coefficients = sws_getCoefficients(part.matrix);
    sws_setColorspaceDetails(sws, coefficients, 1, coefficients, part.range == AVCOL_RANGE_JPEG ? 1 : 0, 0, 1 << 16,
                             1 << 16);
    const std::vector<uint8_t> rgb = SceneRgb(f->width, f->height, part.turnedShading);
    const uint8_t* in[1] = {rgb.data()};
    const int inStride[1] = {f->width * 3};
    sws_scale(sws, in, inStride, 0, f->height, f->data, f->linesize);
    sws_freeContext(sws);
    return true;
}

constexpr int kOpenGopKeyInterval = 12;

// The packet without its SEI NAL units (type 6).
std::vector<uint8_t> WithoutSei(const uint8_t* data, int size) {
    std::vector<size_t> starts;
    for (int i = 0; i + 3 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            starts.push_back(size_t(i > 0 && data[i - 1] == 0 ? i - 1 : i));
            i += 2;
        }
    }
    std::vector<uint8_t> out;
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t from = starts[k];
        const size_t to = k + 1 < starts.size() ? starts[k + 1] : size_t(size);
        size_t header = from;
        while (data[header] == 0)
            ++header;
        if ((data[header + 1] & 0x1F) != 6)
            out.insert(out.end(), data + from, data + to);
    }
    return out;
}

// Encodes the parts one after another into one stream, as a camera re-configured live sends it:
// each part opens with its own parameter sets and key frame, and frame numbers and times go on.
bool EncodeParts(const std::string& path, const char* encoderName, const std::vector<Part>& parts) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec) {
        std::fprintf(stderr, "SampleMedia: encoder %s is not available\n", encoderName);
        return false;
    }
    std::string tmp = path + ".part";
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    std::FILE* idx = std::fopen((tmp + ".idx").c_str(), "w");
    if (!out || !idx)
        return false;
    std::fprintf(idx, "# offset size key pts_ms\n");
    long offset = 0;
    int index = 0;
    for (const Part& part : parts) {
        const int width = part.width;
        const int height = part.height;
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        ctx->width = width;
        ctx->height = height;
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        ctx->time_base = AVRational{1, kFps};
        ctx->framerate = AVRational{kFps, 1};
        ctx->gop_size = part.openGop ? kOpenGopKeyInterval : kGop;
        ctx->max_b_frames = part.openGop ? 2 : 0;
        ctx->bit_rate = width >= 1280 ? 2000000 : width >= 704 ? 768000 : 32000;
        if (part.scene) {
            ctx->bit_rate = 0;
            av_opt_set(ctx->priv_data, "crf", "10", 0);
            ctx->color_range = part.range;
            ctx->colorspace = part.matrix;
            // Without primaries and transfer the H.265 encoder leaves the colour description out.
            ctx->color_primaries = part.matrix == AVCOL_SPC_BT709 ? AVCOL_PRI_BT709 : AVCOL_PRI_UNSPECIFIED;
            ctx->color_trc = part.matrix == AVCOL_SPC_BT709 ? AVCOL_TRC_BT709 : AVCOL_TRC_UNSPECIFIED;
        }
        av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
        if (!part.openGop)
            av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        if (part.openGop)
            av_opt_set(ctx->priv_data, "x264-params",
                       "keyint=12:min-keyint=12:scenecut=0:repeat-headers=1:open-gop=1:bframes=2", 0);
        else if (std::string(encoderName) == "libx265")
            av_opt_set(ctx->priv_data, "x265-params", "keyint=25:min-keyint=25:bframes=0:repeat-headers=1:log-level=error", 0);
        else
            av_opt_set(ctx->priv_data, "x264-params", "keyint=25:min-keyint=25:scenecut=0:repeat-headers=1", 0);
        if (avcodec_open2(ctx, codec, nullptr) < 0) {
            std::fprintf(stderr, "SampleMedia: cannot open %s\n", encoderName);
            avcodec_free_context(&ctx);
            return false;
        }
        AVFrame* frame = av_frame_alloc();
        frame->format = ctx->pix_fmt;
        frame->width = width;
        frame->height = height;
        av_frame_get_buffer(frame, 32);
        AVPacket* pkt = av_packet_alloc();
        const int first = index;
        // Of an open-GOP part: the key frames seen so far, and the picture time the part starts at.
        int keys = 0;
        int64_t joinPts = -1;
        auto drain = [&]() {
            while (true) {
                int r = avcodec_receive_packet(ctx, pkt);
                if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                    break;
                if (r < 0)
                    break;
                const bool key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
                std::vector<uint8_t> bytes(pkt->data, pkt->data + pkt->size);
                if (part.openGop) {
                    if (key && ++keys == 2)
                        joinPts = pkt->pts;
                    const bool before = joinPts < 0 || pkt->pts < joinPts;
                    if (before) {
                        av_packet_unref(pkt);
                        continue;
                    }
                    bytes = WithoutSei(pkt->data, pkt->size);
                }
                std::fwrite(bytes.data(), 1, bytes.size(), out);
                long ptsMs = long((first + pkt->pts) * 1000 / kFps);
                std::fprintf(idx, "%ld %zu %d %ld\n", offset, bytes.size(), key ? 1 : 0, ptsMs);
                offset += long(bytes.size());
                av_packet_unref(pkt);
            }
        };
        for (int i = 0; i < part.frames; ++i, ++index) {
            av_frame_make_writable(frame);
            if (!part.scene)
                Paint(frame, index);
            else if (!PaintScene(frame, part))
                return false;
            frame->pts = i;
            frame->pict_type = (!part.openGop && i % kGop == 0) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
            avcodec_send_frame(ctx, frame);
            drain();
        }
        avcodec_send_frame(ctx, nullptr);
        drain();
        av_packet_free(&pkt);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    }
    std::fclose(out);
    std::fclose(idx);
    std::rename((tmp + ".idx").c_str(), (path + ".idx").c_str());
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool EncodeClip(const std::string& path, const char* encoderName, int width, int height, int frames) {
    return EncodeParts(path, encoderName, {{width, height, frames}});
}

// A gliding tone with pauses, so played audio is recognisable and not constant.
bool EncodeAlaw(const std::string& path, int seconds) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_ALAW);
    if (!codec)
        return false;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->sample_rate = 8000;
    ctx->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&ctx->ch_layout, 1);
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        return false;
    std::FILE* out = std::fopen((path + ".part").c_str(), "wb");
    if (!out)
        return false;
    AVFrame* frame = av_frame_alloc();
    frame->nb_samples = 160;
    frame->format = ctx->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
    frame->sample_rate = 8000;
    av_frame_get_buffer(frame, 0);
    AVPacket* pkt = av_packet_alloc();
    double phase = 0;
    for (int block = 0; block < seconds * 50; ++block) {
        av_frame_make_writable(frame);
        int16_t* s = reinterpret_cast<int16_t*>(frame->data[0]);
        for (int i = 0; i < 160; ++i) {
            int n = block * 160 + i;
            double freq = 400.0 + 400.0 * ((n % 8000) / 8000.0);
            phase += 2 * M_PI * freq / 8000.0;
            bool pause = (n / 4000) % 4 == 3;
            s[i] = pause ? 0 : int16_t(8000 * std::sin(phase));
        }
        frame->pts = block * 160;
        avcodec_send_frame(ctx, frame);
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            std::fwrite(pkt->data, 1, size_t(pkt->size), out);
            av_packet_unref(pkt);
        }
    }
    std::fclose(out);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return std::rename((path + ".part").c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::string(argv[1]) == "--small" && argc < 3)) {
        std::fprintf(stderr, "usage: %s [--small] <output folder>\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    if (std::string(argv[1]) == "--small") {
        // Small pictures decode in a fraction of a D1 picture's time, through the same decoder paths.
        const std::string dir = argv[2];
        return EncodeClip(dir + "/small_h264.h264", "libx264", 64, 48, 50) &&
                       EncodeClip(dir + "/small_h265.h265", "libx265", 64, 48, 50)
                   ? 0
                   : 1;
    }
    std::string dir = argv[1];
    bool ok = EncodeClip(dir + "/d1_h264.h264", "libx264", 704, 576, 200) &&
              EncodeClip(dir + "/d1_h265.h265", "libx265", 704, 576, 200) &&
              EncodeClip(dir + "/hd_h264.h264", "libx264", 1920, 1080, 100) &&
              EncodeClip(dir + "/hd_h265.h265", "libx265", 1920, 1080, 100) &&
              // A camera switched from D1 to full HD while streaming.
              EncodeParts(dir + "/grow_h264.h264", "libx264", {{704, 576, 15}, {1920, 1080, 15}}) &&
              // A camera re-configured live whose open-GOP encoder goes on at a non-IDR I-frame with
              // no recovery point: 25 pictures of 176x144, then 27 of 352x288.
              EncodeParts(dir + "/grow_open_gop_h264.h264", "libx264",
                          {{176, 144, 25}, {352, 288, 27 + kOpenGopKeyInterval, true}}) &&
              // A 4-megapixel camera, above the full-HD sizes.
              EncodeClip(dir + "/qhd_h265.h265", "libx265", 2560, 1440, 10) &&
              // Cameras that signal full range, BT.709, or both; and one re-configured from the
              // first (BT.601 video range, as most say nothing) to full range BT.709 while streaming.
              EncodeParts(dir + "/full_h264.h264", "libx264",
                          {{320, 240, 5, false, true, AVCOL_RANGE_JPEG, AVCOL_SPC_UNSPECIFIED}}) &&
              EncodeParts(dir + "/bt709_h264.h264", "libx264", {{320, 240, 5, false, true, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709}}) &&
              EncodeParts(dir + "/full709_h265.h265", "libx265",
                          {{320, 240, 5, false, true, AVCOL_RANGE_JPEG, AVCOL_SPC_BT709}}) &&
              EncodeParts(dir + "/colour_switch_h264.h264", "libx264",
                          {{320, 240, 5, false, true, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED},
                           {320, 240, 5, false, true, AVCOL_RANGE_JPEG, AVCOL_SPC_BT709, true}}) &&
              EncodeAlaw(dir + "/tone_8k.alaw", 8);
    return ok ? 0 : 1;
}
