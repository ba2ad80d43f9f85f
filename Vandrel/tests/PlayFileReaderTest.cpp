// Records of a play file read back whole, or the reading ends where the file cannot hold a record.
#include "ClipPackets.h"
#include "PacketParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <vector>

namespace {

struct ReaderCase {
    const char* name;
    uint32_t payload;   // bytes the record's header announces
    size_t present;     // payload bytes the file holds
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.payload << " of " << c.present; }

class PlayFileReaderRecords : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PlayFileReaderRecords, ReadWholeOrEndAtTheCut) {
    const ReaderCase& c = GetParam();
    std::vector<uint8_t> payload(c.present);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7 + 1);
    vandrel_test::Packet file = vandrel_test::VideoPacket("1dc", payload.data(), payload.size());
    vandrel_test::PutLe32(&file[4], c.payload);
    FILE* stream = fmemopen(file.data(), file.size(), "rb");
    ASSERT_NE(stream, nullptr);
    vandrel::PlayFileReader reader(stream);
    uint32_t tag = 0;
    std::vector<uint8_t> record(3, 0xEE);  // what a previous record left
    const bool whole = c.present >= c.payload;
    EXPECT_EQ(reader.Next(&tag, &record), whole);
    if (whole) {
        EXPECT_EQ(tag, vandrel::kTagVideo);
        EXPECT_EQ(record, file);
        EXPECT_GT(record.capacity(), record.size());  // the spare byte
    }
    std::fclose(stream);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, PlayFileReaderRecords,
    ::testing::Values(ReaderCase{"Empty", 0, 0}, ReaderCase{"Small", 100, 100},
                      ReaderCase{"OneReadStep", 64 << 10, 64 << 10},
                      ReaderCase{"PastOneStep", (64 << 10) + 5, (64 << 10) + 5},
                      ReaderCase{"SeveralSteps", 300000, 300000}, ReaderCase{"CutShort", 300000, 299999},
                      ReaderCase{"LargestAnnouncedInASmallFile", vandrel::PlayFileReader::kMaxVideoPayload, 10}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

} // namespace
