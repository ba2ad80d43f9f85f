#pragma once
// The player that the whole-player fuzz targets feed. One handle lives from input to input, so a
// stream's decoder and render thread are made once, not for every input; its play cycles run on
// the fuzzing thread without the pacing waits, its sound goes to no device and its debug lines
// nowhere. Packets reach an open stream or, with openStream false, a handle whose stream is closed.
// Each input starts and ends with an empty queue; the stream begins anew every kInputsPerStream
// inputs and when an input's first key frame is of the other codec, which bounds how far one
// input's decoder state reaches into the next. (Flushing the decoder after each input would cost
// more than most inputs: FFmpeg's H.264 decoder then frees its tables and makes them again. A new
// stream costs about ten inputs, its decoder's and its probe's contexts being large zeroed blocks,
// hence a few hundred inputs per stream.)
#include "ALaw.h"
#include "PlayHandle.h"
#include "StreamPacket.h"
#include "VideoDecoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace vandrel_fuzz {

class FuzzPlayer {
public:
    static constexpr int kInputsPerStream = 256;

    explicit FuzzPlayer(bool openStream) : handle_(8), open_(openStream) {
        static const bool silenced = [] {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null < 0)
                return false;
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
            return true;
        }();
        (void)silenced;
        handle_.SetPlayCyclesByCaller(true);
        handle_.SetFileRecordInterval(0);
        handle_.player().SetNoDeviceForTesting(true);
    }

    // Before an input; codec is the decoder kind its first key frame asks for, or kNone.
    void Begin(int codec) {
        const vandrel::DecodeCore& core = handle_.core();
        const bool otherCodec = codec != vandrel::VideoDecoder::kNone && core.hasDecoder() &&
                                core.videoDecoder().kind() != codec;
        if (inputs_++ % kInputsPerStream == 0 || otherCodec) {
            handle_.CloseStream();
            if (open_)
                handle_.OpenStream();
        }
        handle_.queue().Clear();
    }

    // A packet as the producer hands it over; in an open stream the play cycles then take what
    // was queued, as a play thread that keeps up would.
    int Input(const uint8_t* packet, unsigned int length) {
        const int result = handle_.InputStreamData(packet, length);
        if (open_) {
            while (handle_.queue().count() > 0 && handle_.RunPlayCycle()) {
            }
        }
        DrainSound();
        return result;
    }

    // What a wave output would take: the blocks expanded, so none is left for the next input.
    void DrainSound() {
        int16_t pcm[vandrel::kAudioBlockBytesUsed];
        while (std::unique_ptr<vandrel::AudioBlock> block = handle_.player().blocks().Pop())
            vandrel::ExpandALaw(block->data(), vandrel::kAudioBlockBytesUsed, pcm);
    }

    // After an input.
    void End() { handle_.queue().Clear(); }

    vandrel::PlayHandle& handle() { return handle_; }

private:
    vandrel::PlayHandle handle_;
    const bool open_;
    unsigned inputs_ = 0;
};

inline int CodecOfKeyTag(uint32_t tag) {
    if (tag == vandrel::kTagH264Key)
        return vandrel::VideoDecoder::kH264;
    if (tag == vandrel::kTagH265Key)
        return vandrel::VideoDecoder::kH265;
    return vandrel::VideoDecoder::kNone;
}

} // namespace vandrel_fuzz
