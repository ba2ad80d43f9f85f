/*
 * Tests recording through PcmCapture from a file, from silence and from a file that does not
 * exist. Collector stands on the receiving side: its callback gathers the recorded bytes under a
 * mutex, queues buffers again and wakes the test thread, which waits in WaitFor. The capture
 * pointer must be set before buffers start to come back, because the callback uses it to queue
 * them again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/PcmCapture.h"

namespace {

using platform::audio::CaptureBuffer;
using platform::audio::PcmCapture;
using platform::audio::PcmFormat;

constexpr auto kTimeout = std::chrono::seconds(10);

// Collects what comes back and queues each buffer again while wanted.
struct Collector {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint8_t> bytes;
    int returned = 0;
    bool closed = false;
    bool requeue = true;
    PcmCapture* capture = nullptr;

    PcmCapture::Callback Callback() {
        return [this](PcmCapture::Message message, CaptureBuffer* buffer) {
            std::lock_guard<std::mutex> lock(mutex);
            if (message == PcmCapture::Message::Closed) {
                closed = true;
            } else {
                bytes.insert(bytes.end(), buffer->data, buffer->data + buffer->recorded);
                ++returned;
                // A buffer that comes back with nothing recorded, as Reset returns it, is not
                // queued again.
                if (requeue && buffer->recorded) capture->AddBuffer(buffer);
            }
            changed.notify_all();
        };
    }
    // The predicate runs with mutex held, so it reads the fields directly and must not lock again.
    // After kTimeout the result is whatever the predicate says then.
    template <typename P>
    bool WaitFor(P done) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kTimeout, done);
    }
};

// Returns the path of a new temporary file, which the caller removes. mkstemp writes the final
// name into the array, so that cannot be a constant string. The checks are EXPECT because ASSERT
// needs a function that returns void.
std::string WriteSamples(const std::vector<uint8_t>& bytes) {
    char path[] = "/tmp/pcm-capture-XXXXXX";
    const int fd = ::mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return path;
}

TEST(PcmCapture, AFileSourceComesBackInOrderThenSilence) {
    std::vector<uint8_t> samples(1000);
    // The pattern repeats after 256 bytes, not after the 320 of a buffer, so swapped buffers would
    // show up in the comparison.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 13 + 1);
    const std::string path = WriteSamples(samples);
    PcmCapture capture;
    Collector collector;
    collector.capture = &capture;
    ASSERT_EQ(capture.Open(PcmFormat{}, collector.Callback(), "file:" + path), PcmCapture::kOk);
    EXPECT_EQ(capture.Open(PcmFormat{}, collector.Callback(), "silence"), PcmCapture::kAlreadyOpen);
    std::vector<uint8_t> storage[2] = {std::vector<uint8_t>(320), std::vector<uint8_t>(320)};
    CaptureBuffer buffers[2];
    for (int i = 0; i < 2; ++i) {
        buffers[i].data = storage[i].data();
        buffers[i].length = 320;
        ASSERT_EQ(capture.Prepare(&buffers[i]), PcmCapture::kOk);
        ASSERT_EQ(capture.AddBuffer(&buffers[i]), PcmCapture::kOk);
    }
    // Holds at the first look if nothing has come back, so it does not wait.
    ASSERT_TRUE(collector.WaitFor([&] { return collector.returned == 0; }));
    ASSERT_EQ(capture.Start(), PcmCapture::kOk);
    // 1280 bytes are four full buffers: three hold 960 bytes of the file, the fourth its last 40
    // and then 280 of silence.
    ASSERT_TRUE(collector.WaitFor([&] { return collector.bytes.size() >= 1280; }));
    EXPECT_EQ(capture.Close(), PcmCapture::kOk);
    EXPECT_TRUE(collector.closed);
    std::lock_guard<std::mutex> lock(collector.mutex);
    // Must stop the test when too little came back, since the comparison below reads 1000 bytes
    // from the collected ones.
    ASSERT_GE(collector.bytes.size(), 1280u);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), collector.bytes.begin()));
    for (size_t i = samples.size(); i < collector.bytes.size(); ++i) ASSERT_EQ(collector.bytes[i], 0) << i;
    std::remove(path.c_str());
}

TEST(PcmCapture, ResetReturnsQueuedBuffersEmptyAndNothingFillsBeforeStart) {
    PcmCapture capture;
    Collector collector;
    collector.capture = &capture;
    collector.requeue = false;
    std::vector<uint8_t> storage(320, 0xAA);
    CaptureBuffer buffer;
    buffer.data = storage.data();
    buffer.length = 320;
    EXPECT_EQ(capture.AddBuffer(&buffer), PcmCapture::kBadBuffer) << "not prepared";
    ASSERT_EQ(capture.Open(PcmFormat{}, collector.Callback(), "silence"), PcmCapture::kOk);
    ASSERT_EQ(capture.Prepare(&buffer), PcmCapture::kOk);
    ASSERT_EQ(capture.AddBuffer(&buffer), PcmCapture::kOk);
    EXPECT_EQ(capture.Unprepare(&buffer), PcmCapture::kBadBuffer) << "still queued";
    // The callback has run by the time Reset returns, so the count is checked below without
    // waiting.
    ASSERT_EQ(capture.Reset(), PcmCapture::kOk);
    {
        std::lock_guard<std::mutex> lock(collector.mutex);
        EXPECT_EQ(collector.returned, 1);
        EXPECT_EQ(buffer.recorded, 0u);
        EXPECT_FALSE(buffer.queued);
    }
    EXPECT_EQ(capture.Unprepare(&buffer), PcmCapture::kOk);
    EXPECT_EQ(capture.Close(), PcmCapture::kOk);
    EXPECT_EQ(capture.Close(), PcmCapture::kNotOpen);
    // The buffer is unprepared and the capture closed; the buffer's state is what gets reported.
    EXPECT_EQ(capture.AddBuffer(&buffer), PcmCapture::kBadBuffer);
}

TEST(PcmCapture, AMissingFileIsNoDevice) {
    PcmCapture capture;
    EXPECT_EQ(capture.Open(PcmFormat{}, nullptr, "file:/nonexistent/for/sure.pcm"), PcmCapture::kNoDevice);
    EXPECT_FALSE(capture.isOpen());
}

} // namespace
