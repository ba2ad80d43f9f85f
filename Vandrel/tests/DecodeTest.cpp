#include "CVideoCore.h"
#include "DecodeCore.h"
#include "JpegSnapshot.h"
#include "LibraryState.h"
#include "VideoDecoder.h"

#include "ClipPackets.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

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

TEST(VideoDecoder, RefusesPicturesLargerThanItWasMadeFor) {
    const auto clip = vandrel_test::LoadClip(TARSEL_MEDIA_DIR "/hd_h264.h264");
    ASSERT_TRUE(clip.ok);
    struct Sink : PictureSink {
        int pictures = 0;
        int width = 0;
        void OnDecodedPicture(const DecodedPicture& p) override {
            ++pictures;
            width = p.width;
        }
    };
    struct Case { int madeW, madeH, pictures; };
    const Case cases[] = {{1920, 1080, 1}, {352, 288, 0}};
    for (const Case& c : cases) {
        VideoDecoder decoder;
        ASSERT_EQ(decoder.Create(VideoDecoder::kH264, c.madeW, c.madeH), 0);
        Sink sink;
        const auto& key = clip.packets[0];
        decoder.Decode(key.data() + 32, static_cast<int>(key.size() - 32), 0, sink);
        EXPECT_EQ(sink.pictures, c.pictures) << c.madeW;
        if (c.pictures) {
            EXPECT_EQ(sink.width, 1920);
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
    for (const Case& c : cases) {
        const I420Layout layout(c.w, c.h);
        // Exactly the packed size: an encoder reading past it would be caught by the sanitiser
        // builds and by the chroma rows being wrong here.
        std::vector<uint8_t> picture(layout.size(), 128);
        const std::string path = TempPath("snap_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg");
        ASSERT_EQ(WriteJpegSnapshot(path.c_str(), picture.data(), layout), 0) << c.w << "x" << c.h;
        EXPECT_EQ(JpegSize(path), std::make_pair(c.w, c.h));
        std::remove(path.c_str());
    }
    std::vector<uint8_t> picture(I420Layout(16, 16).size(), 0);
    EXPECT_EQ(WriteJpegSnapshot("/nonexistent-folder/x.jpg", picture.data(), I420Layout(16, 16)), -1);
    EXPECT_EQ(WriteJpegSnapshot(nullptr, picture.data(), I420Layout(16, 16)), -1);
    EXPECT_EQ(WriteJpegSnapshot("x.jpg", picture.data(), I420Layout(0, 16)), -1);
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
