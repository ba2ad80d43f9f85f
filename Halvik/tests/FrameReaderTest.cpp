// The standard frame reader and the data-request answer readers over plain bytes.
#include "CIODataRequest.h"
#include "FrameReader.h"
#include "HalvikTestSupport.h"

#include <gtest/gtest.h>

using namespace halvik;
using namespace halvik_test;

namespace {

// One input for the reader with what must come back: the frames handed to the handler, in order,
// and how many bytes the caller may drop from the front of its buffer.
struct ReaderCase {
    const char* name;
    Bytes input;
    MagicRule rule;
    // Bytes that must be left before a header is looked at. With 8 a bare header is enough; with 9
    // a frame without payload stays unread until at least one more byte follows it.
    size_t minimumRest;
    std::vector<std::pair<uint16_t, uint16_t>> frames; // command, payload length
    size_t consumed;
    bool badMagic;
};

Bytes Payload(size_t n, uint8_t fill = 0x11) { return Bytes(n, fill); }

// n must not exceed the size of bytes, as the end iterator is formed without a check.
Bytes Prefix(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + long(n)); }

} // namespace

TEST(HalvikFrameReader, CutsWholeFramesAndKeepsTheRest) {
    // 18 bytes in all: 8 of header and 10 of payload. Prefixes of 5 and 7 therefore end inside the
    // header, while 12 holds the whole header but only four payload bytes; in each case nothing of
    // it may be consumed.
    const Bytes third = Frame(0x12, Payload(10));
    // Consumed counts headers too: payloads of 4 and 20 make 12 + 28 = 40, and the five bytes
    // after them stay. A wrong magic consumes the whole input, 8 + 12 = 20, without delivering the
    // valid frame behind it. With the magic ignored, the length 2 at offset 2 and the command 7 at
    // offset 6 still cut a frame of 10 bytes.
    const ReaderCase cases[] = {
        {"two frames and five bytes of a third",
         Concat({Frame(0x10, Payload(4)), Frame(0x11, Payload(20)), Prefix(third, 5)}), MagicRule::Test, 8,
         {{0x10, 4}, {0x11, 20}}, 12 + 28, false},
        {"empty payload", Frame(0x5001, {}), MagicRule::Test, 8, {{0x5001, 0}}, 8, false},
        {"seven bytes wait", Prefix(third, 7), MagicRule::Test, 8, {}, 0, false},
        {"header without its payload waits", Prefix(third, 12), MagicRule::Test, 8, {}, 0, false},
        {"bad magic discards everything, valid frames included",
         Concat({Bytes{0x56, 0xAA, 0, 0, 0, 0, 1, 0}, Frame(0x10, Payload(4))}), MagicRule::Test, 8, {}, 20, true},
        {"magic not tested reads by length", Concat({Bytes{0, 0, 2, 0, 0, 0, 7, 0, 9, 9}}), MagicRule::Ignore, 8,
         {{7, 2}}, 10, false},
        {"a payload-less frame waits while the rest must exceed eight", Frame(1, {}), MagicRule::Test, 9, {}, 0,
         false},
        {"followed by more data it is read", Concat({Frame(1, {}), Prefix(third, 1)}), MagicRule::Test, 9, {{1, 0}},
         8, false},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<uint16_t, uint16_t>> seen;
        FrameReadResult result = ReadFrames(c.input.data(), c.input.size(), c.rule,
                                            [&](const FrameView& frame) {
                                                // The view points into the input, so a payload
                                                // reaching past its end would mean a frame was
                                                // delivered before it was complete.
                                                EXPECT_LE(frame.payload + frame.payloadLength,
                                                          c.input.data() + c.input.size());
                                                seen.emplace_back(frame.command, frame.payloadLength);
                                                return true;
                                            },
                                            c.minimumRest);
        EXPECT_EQ(seen, c.frames);
        EXPECT_EQ(result.consumed, c.consumed);
        EXPECT_EQ(result.badMagic, c.badMagic);
    }
}

// Returning false ends the reading after the first 11-byte frame, yet all 22 bytes count as
// consumed, so the second frame is lost with the first.
TEST(HalvikFrameReader, AHandlerThatGivesUpDiscardsTheBuffer) {
    const Bytes input = Concat({Frame(1, Payload(3)), Frame(2, Payload(3))});
    int calls = 0;
    FrameReadResult result = ReadFrames(input.data(), input.size(), MagicRule::Test, [&](const FrameView&) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result.abandoned);
    EXPECT_EQ(result.consumed, input.size());
}

// The header is little-endian: 288 is 0x0120 and is stored as 20 01 at offset 2, and the command
// 0xA106 as 06 A1 at offset 6. Bytes 4 and 5 are filled beforehand to show that WriteHeader does
// not clear them; Frame depends on this to set them itself.
TEST(HalvikFrameReader, HeaderLeavesTheReservedWordAlone) {
    uint8_t header[8] = {0, 0, 0, 0, 0x34, 0x12, 0, 0};
    WriteHeader(header, 0xA106, 288);
    EXPECT_EQ(Bytes(header, header + 8), (Bytes{0x55, 0xAA, 0x20, 0x01, 0x34, 0x12, 0x06, 0xA1}));
}

TEST(HalvikDataAnswerReader, FramesAreDeliveredWithTheirHeaders) {
    const Bytes input = Concat({Frame(3, Payload(12)), Frame(4, Payload(22)), Prefix(Frame(5, Payload(4)), 6)});
    std::vector<int> lengths;
    // Unlike the FrameView above, the handler gets the start of the header and a length that
    // includes it: 8 + 12 = 20 and 8 + 22 = 30. The six bytes of the third frame stay unread, so
    // 50 are consumed.
    size_t consumed = DataAnswerReader::ReadFrames(input.data(), input.size(), [&](const uint8_t* frame, int length) {
        EXPECT_EQ(ReadU16(frame), kFrameMagic);
        lengths.push_back(length);
    });
    EXPECT_EQ(lengths, (std::vector<int>{20, 30}));
    EXPECT_EQ(consumed, 50u);
}

TEST(HalvikDataAnswerReader, RecordsFollowOneHeaderFrame) {
    struct Step {
        Bytes bytes;
        std::vector<int> counts;
    };
    const Bytes header = Frame(9, Payload(4));
    Bytes records;
    for (int i = 0; i < 300; ++i)
        records.push_back(uint8_t(i));
    // Bytes arrive in pieces; the reader sees what is buffered, as the connection keeps it.
    const std::vector<Step> steps = {
        {Prefix(header, 5), {}},                                    // header incomplete: nothing
        {Concat({Bytes(header.begin() + 5, header.end()), Prefix(records, 250)}), {2}},
        {Bytes(records.begin() + 250, records.end()), {1}},
    };
    // Holds what earlier calls did not consume. After the second step it has 5 + 7 + 250 = 262
    // bytes; the 12-byte header frame and two records of 100 go, and 50 stay to be completed by
    // the last 50.
    Bytes buffered;
    // Carried from call to call: once the header frame has been taken, later bytes are read as
    // bare records with no magic to look for.
    bool headerSeen = false;
    std::vector<uint8_t> firstBytes;
    for (const Step& step : steps) {
        buffered.insert(buffered.end(), step.bytes.begin(), step.bytes.end());
        std::vector<int> counts;
        size_t consumed = DataAnswerReader::ReadRecords(buffered.data(), buffered.size(), 100, headerSeen,
                                                        [&](const uint8_t* first, int count) {
                                                            counts.push_back(count);
                                                            firstBytes.push_back(first[0]);
                                                        });
        EXPECT_EQ(counts, step.counts);
        buffered.erase(buffered.begin(), buffered.begin() + long(consumed));
    }
    EXPECT_TRUE(headerSeen);
    EXPECT_TRUE(buffered.empty());
    // Each record byte holds its own offset modulo 256, so 0 and 200 show that the records began
    // at offsets 0 and 200 and that none was skipped or cut at a wrong place.
    EXPECT_EQ(firstBytes, (std::vector<uint8_t>{0, 200}));

    // A new flag makes the reader expect the header frame again. Nine bytes without the magic are
    // consumed whole and yield no record.
    bool fresh = false;
    const Bytes notFramed = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(DataAnswerReader::ReadRecords(notFramed.data(), notFramed.size(), 100, fresh,
                                            [](const uint8_t*, int) { FAIL(); }),
              notFramed.size());
}
