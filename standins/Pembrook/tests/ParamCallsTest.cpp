// The devices' parameters in the simulated platform: blocks by type kept per device (a wrong size
// fails and changes nothing), command frames answered by command, the parameter file imported and
// exported again, typed XML echoed with "ERR|00", the shaping of the next reply (on both roads of the
// alarm hosts), and a call log that never holds block bytes or passwords.
#include <asio.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"

namespace {

// NVR0001 is the recorder most tests use, and NVR0002 is the same type but offline. NVR0003 lays
// its own bytes over two blocks. The second area has no name and the second gang no state, to show
// what the lists give for missing values.
const char* const kWorld = R"({
  "devices": [
    { "id": "NVR0001", "name": "录像机", "type": "0x01000004" },
    { "id": "NVR0002", "name": "离线", "type": "0x01000004", "online": false },
    { "id": "HOST001", "name": "报警主机", "type": "0x60000000" },
    { "id": "SMH0001", "name": "智能家居", "type": "0x5C000000", "smartHome": {
      "areas": [ { "number": 1, "type": 3, "name": "客厅" }, { "number": 2, "type": 10 } ],
      "switches": [ { "number": 7, "area": 1, "name": "开关", "openDelay": 5, "autoClose": true,
                      "gangs": [ { "name": "灯", "on": true }, { "name": "扇" } ] } ] } },
    { "id": "NVR0003", "name": "录像机", "type": "0x01000002",
      "params": [ { "type": 19, "at": 12, "bytes": "09 08" }, { "type": 18, "at": 256, "bytes": "FF000000" } ] }
  ]
})";

// One answer: its result and its bytes (block, frame or text).
struct Answer {
    int result = 0;
    std::vector<uint8_t> bytes;
    // Upgrade reports store their value here as decimal text, with the code in result.
    std::string text;
};

// A first-in, first-out queue between the platform's callbacks and the test. Tests that send
// several requests rely on it keeping the order in which the answers arrived.
struct Answers {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Answer> all;
    void Add(Answer a) {
        std::lock_guard<std::mutex> guard(lock);
        all.push_back(std::move(a));
        changed.notify_all();
    }
    // Takes the oldest answer out of the queue. After 20 seconds without one it returns result
    // -999, which no test expects, so the comparison fails and the test does not hang.
    Answer Next() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(20), [this] { return !all.empty(); });
        if (all.empty()) return Answer{-999, {}, {}};
        Answer a = all.front();
        all.erase(all.begin());
        return a;
    }
};

// The calls in these tests pass no user pointer, so the callbacks find the queue through this
// global. SetUp points it at the running test's own queue before any call is made.
Answers* g_answers = nullptr;

// Waits until every answer the platform queued has been handed over and its callback has returned.
bool AllAnswersDelivered() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pembrook::PendingAnswers() != 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The bytes are copied inside the callback, so the test does not depend on how long the platform
// keeps its buffer. A null pointer becomes an empty vector.
void CALLBACK OnBlock(int result, char* data, int length, int, void*) {
    g_answers->Add({result, data ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>(), {}});
}
void CALLBACK OnSet(int result, int, void*) { g_answers->Add({result, {}, {}}); }
void CALLBACK OnFrame(int result, char* data, int length, void*) {
    g_answers->Add({result, data ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>(), {}});
}
void CALLBACK OnDone(int result, void*) { g_answers->Add({result, {}, {}}); }
// A null text is recorded as "(null)", which keeps it apart from an empty reply.
void CALLBACK OnText(int result, const char* text, const void*) { g_answers->Add({result, {}, text ? text : "(null)"}); }

// The header is 8 bytes: 0x55 0xAA, the length in four bytes and the command in two, both low byte
// first. Command 0x9800 with length 156 gives 55 AA 9C 00 00 00 00 98. The length field is a
// separate argument because some commands here send a body under a length of 0.
std::vector<uint8_t> Frame(uint16_t command, const std::vector<uint8_t>& body, uint32_t lengthField) {
    std::vector<uint8_t> f(8 + body.size());
    f[0] = 0x55;
    f[1] = 0xAA;
    for (int i = 0; i < 4; ++i) f[2 + i] = uint8_t(lengthField >> (8 * i));
    f[6] = uint8_t(command);
    f[7] = uint8_t(command >> 8);
    std::copy(body.begin(), body.end(), f.begin() + 8);  // an empty body has no data pointer to copy from
    return f;
}

class PembrookParams : public ::testing::Test {
protected:
    void SetUp() override {
        g_answers = &answers_;
        std::string error;
        ASSERT_TRUE(pembrook::LoadWorldText(kWorld, "params.json", &error)) << error;
        ASSERT_EQ(IPNC_Init(nullptr, 0), 1);
        // Cleared after the start-up call, so the log holds only what the test itself does. The
        // log test relies on this when it expects exactly two entries.
        pembrook::ClearCallLog();
    }
    // Scripted replies and the loaded world live in the platform and not in the fixture, so they
    // have to be reset here or they would carry over into the next test.
    void TearDown() override {
        IPNC_UInt(0);
        pembrook::ResetShaping();
        pembrook::ForgetWorld();
    }
    // The 1 returned by the call means that the request was accepted. Success or failure is in the
    // answer taken from the queue, and the same holds for the helpers below.
    Answer GetBlock(const char* id, int type) {
        EXPECT_EQ(IPNC_GetDevParam(OnBlock, const_cast<char*>(id), type, nullptr, 0), 1);
        return answers_.Next();
    }
    // The block is taken by value because the call wants a writable pointer. The size sent is the
    // vector's own, so a wrong size is tested simply by passing a shorter vector.
    int SetBlock(const char* id, int type, std::vector<uint8_t> block) {
        EXPECT_EQ(IPNC_SetDevParam(OnSet, const_cast<char*>(id), reinterpret_cast<char*>(block.data()),
                                   int(block.size()), type, nullptr, 0), 1);
        return answers_.Next().result;
    }
    Answer Command(const char* id, std::vector<uint8_t> frame) {
        EXPECT_EQ(IPNC_ExtGetDevParam(OnFrame, const_cast<char*>(id), reinterpret_cast<char*>(frame.data()),
                                      int(frame.size()), nullptr, 0, 0), 1);
        return answers_.Next();
    }
    // Setting a command brings back only a result, while Command above also receives a reply
    // frame.
    int SetCommand(const char* id, std::vector<uint8_t> frame) {
        EXPECT_EQ(IPNC_ExtSetDevParam(OnDone, const_cast<char*>(id), reinterpret_cast<char*>(frame.data()),
                                      int(frame.size()), nullptr, 0), 1);
        return answers_.Next().result;
    }
    Answer Smart(const std::string& text) {
        EXPECT_EQ(IPNC_SmartControl(OnText, text.c_str(), nullptr, 0), 1);
        return answers_.Next();
    }

    // Test frameworks of this kind build a new fixture for each test, so the queue starts empty
    // every time.
    Answers answers_;
};

TEST_F(PembrookParams, BlocksHaveTheSizeOfTheirType) {
    const struct {
        int type;
        size_t size;
    } cases[] = {{1, 1156}, {2, 280}, {3, 2980}, {5, 196}, {6, 15368}, {10, 16388}, {11, 1028}, {12, 132}, {13, 16},
                 {14, 100}, {15, 5636}, {16, 148}, {18, 260}, {19, 5068}, {20, 3152}, {21, 28688}, {22, 260}, {25, 8132}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // An alarm host starts every block zero-filled.
        const Answer a = GetBlock("HOST001", c.type);
        EXPECT_EQ(a.result, 0);
        // The size is checked for every listed type, and the contents only where a block starts
        // empty.
        EXPECT_EQ(a.bytes.size(), c.size);
        // The network and basic settings blocks start filled, the others zero-filled.
        if (c.type != 1 && c.type != 2 && c.type != 12) {
            EXPECT_EQ(a.bytes, std::vector<uint8_t>(c.size, 0));
        }
    }
    // The gaps between the listed types and the number just past the last one are refused with -1,
    // even on a device that is online.
    for (int unused : {0, 4, 7, 8, 9, 17, 23, 24, 26}) EXPECT_EQ(GetBlock("NVR0001", unused).result, -1) << unused;
}

// A recorder starts its security blocks with contents of its own, under the world file's bytes.
TEST_F(PembrookParams, SecurityBlocksStartWithTheRecordersOwnContents) {
    const std::vector<uint8_t> alarm = GetBlock("NVR0001", 19).bytes;
    ASSERT_EQ(alarm.size(), 5068u);
    EXPECT_EQ(std::vector<uint8_t>(alarm.begin() + 12, alarm.begin() + 14), (std::vector<uint8_t>{60, 30}));
    // Zone records are 32 bytes each and start at offset 400, with zones counted from 1. For zone
    // 33 the byte lies at 400 + 32 * 32 + 3 = 1427. The next line reads the same byte of zone 2,
    // which has to stay 0.
    for (size_t zone : {1u, 33u, 97u}) EXPECT_EQ(alarm[400 + 32 * (zone - 1) + 3], 1) << zone;
    EXPECT_EQ(alarm[400 + 32 + 3], 0);
    EXPECT_EQ(std::vector<uint8_t>(alarm.begin() + 4711, alarm.begin() + 4715), (std::vector<uint8_t>{1, 2, 3, 4}));
    const std::vector<uint8_t> detection = GetBlock("NVR0001", 6).bytes;
    // Channel records are 272 bytes each and start at offset 96. The third channel's level is at
    // 96 + 544 + 1 = 641 and is 3.
    for (size_t c = 0; c < 4; ++c) EXPECT_EQ(detection[96 + 272 * c + 1], c + 1) << c;  // levels 1 to 4
    EXPECT_EQ(detection[96 + 272 * 4 + 1], 0);  // four channels only
    EXPECT_EQ(GetBlock("NVR0001", 15).bytes[12], 10);
    EXPECT_EQ(GetBlock("NVR0001", 14).bytes[4], 1);
    EXPECT_EQ(GetBlock("NVR0001", 18).bytes[4], 1);
    const std::vector<uint8_t> patched = GetBlock("NVR0003", 19).bytes;
    // The world replaces two bytes at offset 12, so 60 and 30 become 9 and 8. The 10 after them is
    // the recorder's own, which shows that the bytes are laid over the starting contents and do
    // not replace the block.
    EXPECT_EQ(std::vector<uint8_t>(patched.begin() + 12, patched.begin() + 15), (std::vector<uint8_t>{9, 8, 10}));
    EXPECT_EQ(GetBlock("NVR0003", 18).bytes[256], 0xFF);
    // ParamBlock reads the stored block without a client call, and both ways have to agree.
    EXPECT_EQ(pembrook::ParamBlock("NVR0003", 19), patched);
}

TEST_F(PembrookParams, WorldBytesMustLieInsideTheirBlock) {
    const struct {
        const char* params;
        // A piece of the error text that is expected, so a world refused for some other reason
        // does not pass as a match.
        const char* why;
    } cases[] = {{R"([ { "type": 14, "at": 99, "bytes": "0102" } ])", "passes the end"},
                 {R"([ { "type": 4, "at": 0, "bytes": "01" } ])", "not in use"},
                 {R"([ { "type": 19, "at": 0, "bytes": "0G" } ])", "hexadecimal"},
                 {R"([ { "type": 19, "at": 0, "bytes": "012" } ])", "hexadecimal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        const std::string world = std::string(R"({ "devices": [ { "id": "X1", "name": "x", "type": 1, "params": )") +
                                  c.params + " } ] }";
        std::string error;
        // In the first case the block of type 14 has 100 bytes, and two bytes written at 99 would
        // end at 101. The last case has an odd number of digits, so it does not split into whole
        // bytes.
        EXPECT_FALSE(pembrook::LoadWorldText(world, "bad.json", &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST_F(PembrookParams, APlantedBlockIsAnsweredAsItIsUntilWritten) {
    std::string error;
    // One byte short, one byte long and empty. Planting skips the size rule that a client's write
    // has to meet, which lets a test hand out malformed blocks.
    for (size_t length : {5067u, 5069u, 0u}) {
        ASSERT_TRUE(pembrook::PlantParamBlock("NVR0001", 19, std::vector<uint8_t>(length, 3), &error)) << error;
        EXPECT_EQ(GetBlock("NVR0001", 19).bytes, std::vector<uint8_t>(length, 3));
    }
    // A planted block may have any of these lengths, but its type must still be one in use.
    EXPECT_FALSE(pembrook::PlantParamBlock("NVR0001", 4, {}, &error));
    // An ordinary write of the right size replaces the planted block, whatever length that had.
    EXPECT_EQ(SetBlock("NVR0001", 19, std::vector<uint8_t>(5068, 5)), 0);
    EXPECT_EQ(GetBlock("NVR0001", 19).bytes, std::vector<uint8_t>(5068, 5));
}

TEST_F(PembrookParams, AWrittenBlockIsKeptAndAWrongSizeFails) {
    std::vector<uint8_t> block(5068);
    // Multiplying by 13 runs through all 256 byte values before repeating, so shifted or swapped
    // bytes would show up in the comparison.
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 13);
    const std::vector<uint8_t> initial = pembrook::ParamBlock("NVR0001", 19);
    // 5000 bytes are 68 short of the block's 5068. The write fails as a whole, and the read below
    // proves that no part of it was stored.
    EXPECT_EQ(SetBlock("NVR0001", 19, std::vector<uint8_t>(5000, 9)), -1);
    EXPECT_EQ(GetBlock("NVR0001", 19).bytes, initial);
    EXPECT_EQ(SetBlock("NVR0001", 19, block), 0);
    EXPECT_EQ(GetBlock("NVR0001", 19).bytes, block);
    EXPECT_EQ(pembrook::ParamBlock("NVR0001", 19), block);
    EXPECT_EQ(GetBlock("NVR0001", 22).bytes, std::vector<uint8_t>(260, 0));  // other types untouched
}

// Record 0 is admin with every right, record 1 an operator; the list the pages write is kept.
TEST_F(PembrookParams, ARecorderStartsWithItsLoginUsersAndKeepsAWrittenList) {
    std::vector<uint8_t> users = GetBlock("NVR0001", 11).bytes;
    ASSERT_EQ(users.size(), 1028u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(users.data())), "admin");
    // User records are 64 bytes each: the name at 0, the password at 17 and the rights further on.
    // Reading the texts as C strings relies on the zero byte that ends each field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(users.data() + 17)), "123456");
    EXPECT_EQ(users[34], 0);
    // The shift binds tighter than the bitwise or, so this joins two bytes, low byte first, into
    // 0xFFF.
    EXPECT_EQ(users[52] | users[53] << 8, 0xFFF);  // alarm rights
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(users.data() + 64)), "operator");
    EXPECT_EQ(users[64 + 34], 1);
    // Two records of 64 bytes are in use. The remaining 1028 - 128 = 900 bytes, the unused records
    // and the end of the block, start at zero.
    EXPECT_EQ(std::vector<uint8_t>(users.begin() + 128, users.end()), std::vector<uint8_t>(900, 0));
    // Empties the name and password of record 0 and changes a byte near the end. The list has to
    // come back exactly as written, even without a name in its first record.
    std::fill(users.begin(), users.begin() + 34, uint8_t(0));
    users[1024] = 1;
    EXPECT_EQ(SetBlock("NVR0001", 11, users), 0);
    EXPECT_EQ(GetBlock("NVR0001", 11).bytes, users);
}

TEST_F(PembrookParams, UnknownAndOfflineDevicesFailEveryCall) {
    // An unknown device gives 17 and an offline one gives -1. Each of the five ways to reach a
    // device has to report the same code.
    for (const auto& [id, result] : std::vector<std::pair<const char*, int>>{{"NOSUCH", 17}, {"NVR0002", -1}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GetBlock(id, 19).result, result);
        EXPECT_EQ(SetBlock(id, 19, std::vector<uint8_t>(5068)), result);
        EXPECT_EQ(Command(id, Frame(0x9800, {}, 0)).result, result);
        EXPECT_EQ(SetCommand(id, Frame(0x7FFE, {}, 0)), result);
        EXPECT_EQ(Smart(std::string("<Root><DevId>STR,6|") + id + "</DevId><Home><DevList><Err/></DevList></Home></Root>")
                      .result,
                  result);
    }
}

TEST_F(PembrookParams, CommandsAreAnsweredByCommand) {
    const Answer disks = Command("NVR0001", Frame(0x9800, {}, 0));
    ASSERT_EQ(disks.result, 0);
    // 164 is the 8 header bytes plus the 156 that the length field announces.
    ASSERT_EQ(disks.bytes.size(), 164u);  // the disk list lies at offset 136
    EXPECT_EQ(std::vector<uint8_t>(disks.bytes.begin(), disks.bytes.begin() + 8),
              (std::vector<uint8_t>{0x55, 0xAA, 156, 0, 0, 0, 0x00, 0x98}));
    // The camera command sends back the record it was given. The single non-zero byte makes an
    // echo differ from a zero-filled reply.
    std::vector<uint8_t> record(508, 0);
    record[4] = 2;
    const Answer camera = Command("NVR0001", Frame(0x9F02, record, 508));
    EXPECT_EQ(std::vector<uint8_t>(camera.bytes.begin() + 8, camera.bytes.end()), record);
    // The siren answers an int32 0 unless told otherwise.
    EXPECT_EQ(Command("NVR0001", Frame(0x7FFC, {}, 0)).bytes, Frame(0x7FFC, {0, 0, 0, 0}, 4));
    std::string error;
    // Replaces the body for this one command. The frame around it is still built by the platform,
    // so the length field follows the new body and becomes 3.
    ASSERT_TRUE(pembrook::SetCommandReply("NVR0001", 0x7FFC, {1, 2, 3}, &error)) << error;
    EXPECT_EQ(Command("NVR0001", Frame(0x7FFC, {}, 0)).bytes, Frame(0x7FFC, {1, 2, 3}, 3));
    // Three bytes are fewer than the 8 of a header, so no command can be read from them.
    EXPECT_EQ(Command("NVR0001", {1, 2, 3}).result, -1);  // no frame
}

TEST_F(PembrookParams, AnImportedParameterFileIsExportedAgain) {
    // The file is four leading bytes followed by two parts of 101376 and 131684 bytes. The filling
    // starts after the leading four, which stay zero.
    std::vector<uint8_t> body(4 + 101376 + 131684, 0);
    for (size_t i = 4; i < body.size(); ++i) body[i] = uint8_t(i);
    // One byte short of the full size is refused. This is tried before the good import, so nothing
    // stored earlier could hide a partial write.
    EXPECT_EQ(SetCommand("NVR0001", Frame(0x7FFB, std::vector<uint8_t>(body.begin(), body.end() - 1), 0)), -1);
    EXPECT_EQ(SetCommand("NVR0001", Frame(0x7FFB, body, 0)), 0);
    const Answer one = Command("NVR0001", Frame(0x7FFA, {}, 0));
    // The body selects the part: none asks for the first, and four zero bytes ask for the second.
    const Answer two = Command("NVR0001", Frame(0x7FFA, {0, 0, 0, 0}, 4));
    ASSERT_EQ(one.bytes.size(), 101376u);
    ASSERT_EQ(two.bytes.size(), 131684u);
    // Each reply is exactly as long as its part. The first eight bytes are left out of the
    // comparison on both sides, and everything after them has to match. The second part starts at
    // 4 + 101376 in the imported body.
    EXPECT_TRUE(std::equal(one.bytes.begin() + 8, one.bytes.end(), body.begin() + 4 + 8));
    EXPECT_TRUE(std::equal(two.bytes.begin() + 8, two.bytes.end(), body.begin() + 4 + 101376 + 8));
}

TEST_F(PembrookParams, ALogQueryIsAnsweredWithTheDaysRecordsOfTheKind) {
    struct Case {
        uint8_t year, month, day, kind;
        int count;
    };
    for (const Case& c : {Case{18, 3, 7, 1, 5}, Case{18, 3, 4, 5, 2}, Case{26, 12, 31, 2, 5}, Case{18, 3, 7, 3, 0}}) {
        const std::vector<uint8_t> query{c.year, c.month, c.day, c.kind, 0, 0, 0, 0};
        const Answer a = Command("NVR0001", Frame(0x9700, query, 8));
        ASSERT_EQ(a.result, 0);
        // The reply has a fixed size: 8 header bytes, 4 that begin with the count, and 12 record
        // slots of 48 bytes, so 8 + 4 + 576 = 588. A day with fewer records does not shorten it.
        ASSERT_EQ(a.bytes.size(), 588u);
        EXPECT_EQ(std::vector<uint8_t>(a.bytes.begin(), a.bytes.begin() + 8), Frame(0x9700, {}, 580));
        EXPECT_EQ(a.bytes[8], c.count);
        for (int i = 0; i < 12; ++i) {
            const uint8_t* r = a.bytes.data() + 12 + 48 * i;
            if (i >= c.count) {
                // Slots past the count have to be entirely zero, so nothing of an earlier answer
                // is left in them.
                EXPECT_TRUE(std::all_of(r, r + 48, [](uint8_t b) { return b == 0; })) << "record " << i;
                continue;
            }
            EXPECT_EQ(r[2], 8 + i);
            // The times are computed from the date, so the same query gives the same answer each
            // time. On day 7 the first two records have 49 and (49 + 13) % 60 = 2 here. With year
            // 18 and month 3 the next byte starts at 33 and goes on with 50.
            EXPECT_EQ(r[3], (7 * c.day + 13 * i) % 60);
            EXPECT_EQ(r[4], (c.year + 5 * c.month + 17 * i) % 60);
        }
    }
    const Answer alarms = Command("NVR0001", Frame(0x9700, {18, 3, 7, 1, 0, 0, 0, 0}, 8));
    EXPECT_EQ(alarms.bytes[12], 'A');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(alarms.bytes.data() + 12 + 12)), "1131");
    const std::vector<std::vector<uint8_t>> kept = pembrook::LogQueries("NVR0001");
    // Four queries from the loop and the one just above are kept as whole frames in the order
    // sent, which makes the last one the newest.
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept.back(), Frame(0x9700, {18, 3, 7, 1, 0, 0, 0, 0}, 8));
}

TEST_F(PembrookParams, TheSetupRecordIsReadByBothCommandsAndKeptByTheWrite) {
    const std::vector<uint8_t> initial = pembrook::DeviceSetupRecord("NVR0001");
    ASSERT_EQ(initial.size(), 8u);
    // Two different commands read the record, 0x7FF0 here and 0x7FEF after the write. Both have to
    // show the same stored 8 bytes.
    EXPECT_EQ(Command("NVR0001", Frame(0x7FF0, {0, 0, 0, 0}, 4)).bytes, Frame(0x7FF0, initial, 8));
    const std::vector<uint8_t> record = {0x0F, 0, 0, 0x80, 12, 250, 0x5A, 0xA5};
    EXPECT_EQ(Command("NVR0001", Frame(0x7FEE, record, 8)).bytes, Frame(0x7FEE, {0, 0, 0, 0}, 4));
    EXPECT_EQ(pembrook::DeviceSetupRecord("NVR0001"), record);
    EXPECT_EQ(Command("NVR0001", Frame(0x7FEF, {0, 0, 0, 0}, 4)).bytes, Frame(0x7FEF, record, 8));
    // A write of another length is refused and keeps nothing.
    EXPECT_EQ(Command("NVR0001", Frame(0x7FEE, {1, 2, 3, 4}, 4)).bytes, Frame(0x7FEE, {0xFF, 0xFF, 0xFF, 0xFF}, 4));
    EXPECT_EQ(pembrook::DeviceSetupRecord("NVR0001"), record);
    EXPECT_EQ(pembrook::DeviceSetupRecord("NVR0003"), initial);  // each device its own
}

// An upgrade reports a pair of code and value through the shared queue, with the value turned into
// text to fit the Answer type.
void CALLBACK OnProgress(int code, int value, void*) { g_answers->Add({code, {}, std::to_string(value)}); }

TEST_F(PembrookParams, AnUpgradeReportsItsProgressThenItsOutcome) {
    struct Case {
        unsigned char mode;
        const char* path;
        int outcome;
        // With this set the run stops after its progress reports and the outcome is not sent.
        bool silent;
        std::vector<std::pair<int, std::string>> reports;
    };
    const std::vector<std::pair<int, std::string>> progress = {{-10, "10"}, {-10, "55"}, {-10, "100"}};
    // Returns a copy of the three progress reports with the final code appended, so the cases do
    // not share a list. For outcome 3 that is -10/10, -10/55, -10/100 and then 3/0.
    auto with = [&](int code) {
        auto all = progress;
        all.emplace_back(code, "0");
        return all;
    };
    const Case cases[] = {
        {1, "", 0, false, with(0)},
        {6, "", 3, false, with(3)},
        {1, "", 0, true, progress},
        {0, "/proc/self/status", -1, false, with(-1)},
        {0, "/no/such/firmware.bin", 0, false, {{1, "0"}}},
    };
    for (const Case& c : cases) {
        // The outcome is scripted before each run. In the last case it has no effect: the file
        // named does not exist, so a single report with code 1 comes and no progress at all.
        pembrook::ScriptUpgrades(c.outcome, c.silent);
        EXPECT_EQ(IPNC_UpdateDev(OnProgress, const_cast<char*>("NVR0001"), c.mode, const_cast<char*>(c.path), nullptr, 0), 1);
        std::vector<std::pair<int, std::string>> got;
        // Takes exactly as many reports as are expected. Waiting for one more would cost the full
        // 20 seconds in every case.
        for (size_t i = 0; i < c.reports.size(); ++i) {
            const Answer a = answers_.Next();
            got.emplace_back(a.result, a.text);
        }
        EXPECT_EQ(got, c.reports) << "mode " << int(c.mode) << " outcome " << c.outcome;
        // Every report of the run is queued with the call: once all are delivered, nothing more comes.
        ASSERT_TRUE(AllAnswersDelivered());
        // The callbacks share the queue, so it is read under its lock. The guard ends with the
        // loop body, before the next run needs the queue again.
        std::lock_guard<std::mutex> guard(answers_.lock);
        EXPECT_TRUE(answers_.all.empty());
    }
    EXPECT_EQ(IPNC_UpdateDev(OnProgress, const_cast<char*>("NVR0002"), 1, const_cast<char*>(""), nullptr, 0), 1);
    EXPECT_EQ(answers_.Next().result, -1);  // offline
}

TEST_F(PembrookParams, ADiskFormatNeedsTheGuardText) {
    pembrook::SetDiskFormatGuard("AGREED");
    std::vector<uint8_t> body(64, 0);
    // Both attempts send 64 bytes under the same command and differ only in the text at the start.
    // The second text is longer and overwrites the first completely.
    std::memcpy(body.data(), "WRONG", 5);
    EXPECT_EQ(SetCommand("NVR0001", Frame(0xA43A, body, 64)), -1);
    std::memcpy(body.data(), "AGREED", 6);
    EXPECT_EQ(SetCommand("NVR0001", Frame(0xA43A, body, 64)), 0);
    // Only the second attempt counts as a format.
    EXPECT_EQ(pembrook::DiskFormats("NVR0001"), 1);
    // The guard text must not appear in any argument of any logged call, including the frame that
    // carried it.
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        for (const std::string& arg : call.args) EXPECT_EQ(arg.find("AGREED"), std::string::npos);
}

TEST_F(PembrookParams, TypedXmlComesBackFilledWithTheSectionFirst) {
    // Elements sent empty come back with a typed zero, one that already has a value is returned as
    // sent, and Err is filled with the outcome. DevId serves only to find the device and is
    // missing from the reply.
    const Answer a = Smart("<Root><DevId>STR,7|NVR0001</DevId><Home><DevList><Total/><Offset>S32,0,1|0</Offset><Ln/>"
                           "<Err/></DevList></Home></Root>");
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.text, "<Root><Home><DevList><Total>S32,0,0|0</Total><Offset>S32,0,1|0</Offset><Ln>S32,0,0|0</Ln>"
                      "<Err>ERR|00</Err></DevList></Home></Root>");
    // Text that is not complete XML and XML under another root both fail the call itself with -1,
    // so no reply with an error element comes.
    EXPECT_EQ(Smart("<Root><Home>").result, -1);
    EXPECT_EQ(Smart("<Host><GetSys><Err/></GetSys></Host>").result, -1);  // no Root
}

// Wraps the fields in a request to the smart home device. The empty Err at the end is the place
// where the reply puts its outcome.
std::string HomeCommand(const std::string& command, const std::string& fields) {
    return "<Root><DevId>STR,7|SMH0001</DevId><Home><" + command + ">" + fields + "<Err/></" + command +
           "></Home></Root>";
}

TEST_F(PembrookParams, ASmartHomeListsItsAreasAndSwitches) {
    // The number before a text is its length in UTF-8 bytes and not in characters: 客厅 is two
    // characters of three bytes, so 6. Ln gives the number of entries that follow as L0, L1 and so
    // on. The unnamed area shows up as an empty text of length 0.
    EXPECT_EQ(Smart(HomeCommand("AreaList", "<Total/><Offset>S32,0,1|0</Offset><Ln/>")).text,
              "<Root><Home><AreaList><Total>S32,0,0|2</Total><Offset>S32,0,1|0</Offset><Ln>S32,0,0|2</Ln>"
              "<L0><AreaNo>S32,0,0|1</AreaNo><Type>S32,0,0|3</Type><Name>STR,6|客厅</Name></L0>"
              "<L1><AreaNo>S32,0,0|2</AreaNo><Type>S32,0,0|10</Type><Name>STR,0|</Name></L1>"
              "<Err>ERR|00</Err></AreaList></Home></Root>");
    // The state of a gang is 1 for on and 2 for off. The second gang has no state in the world and
    // is listed as off.
    EXPECT_EQ(Smart(HomeCommand("DevList", "<Total/><Offset>S32,0,1|0</Offset><Ln/>")).text,
              "<Root><Home><DevList><Total>S32,0,0|1</Total><Offset>S32,0,1|0</Offset><Ln>S32,0,0|1</Ln>"
              "<L0><Name>STR,6|开关</Name><DevNo>S32,0,0|7</DevNo><DevType>S32,0,0|0</DevType>"
              "<AreaNo>S32,0,0|1</AreaNo><OpenDelay>S32,0,0|5</OpenDelay><AutoCloseEnable>BOL|T</AutoCloseEnable>"
              "<Sn>S32,0,0|2</Sn><S0><OnOffStatus>S32,0,0|1</OnOffStatus><NodeName>STR,3|灯</NodeName></S0>"
              "<S1><OnOffStatus>S32,0,0|2</OnOffStatus><NodeName>STR,3|扇</NodeName></S1></L0>"
              "<Err>ERR|00</Err></DevList></Home></Root>");
    // A command the device does not know is still answered; the failure is in the Err element and
    // not in the result.
    EXPECT_NE(Smart(HomeCommand("Unknown", "")).text.find("<Err>ERR|01</Err>"), std::string::npos);
}

TEST_F(PembrookParams, ASmartSwitchKeepsWhatItWasToldAndRefusesWhatItCannot) {
    // Reads the states of both gangs back as two digits, "12" at the start. Each search text is 17
    // characters long and the type prefix S32,0,0| takes 8 more, so the digit lies 25 characters
    // after the match.
    const auto gangs = [&] {
        const std::string list = Smart(HomeCommand("DevList", "<Total/><Offset>S32,0,1|0</Offset><Ln/>")).text;
        const size_t s0 = list.find("<S0><OnOffStatus>"), s1 = list.find("<S1><OnOffStatus>");
        return list.substr(s0 + 17 + 8, 1) + list.substr(s1 + 17 + 8, 1);
    };
    // Index counts from 0, so 1 is the second gang. Switching it on turns "12" into "11".
    const std::string on2 = "<Index>S32,0,1|1</Index><DevNo>S32,0,7|7</DevNo><OnOffStatus>S32,0,1|1</OnOffStatus>";
    EXPECT_NE(Smart(HomeCommand("CtrlDev", on2)).text.find("ERR|00"), std::string::npos);
    EXPECT_EQ(gangs(), "11");
    const std::string off1 = "<Index>S32,0,0|0</Index><DevNo>S32,0,7|7</DevNo><OnOffStatus>S32,2,2|2</OnOffStatus>";
    // The request is a valid one that would switch the first gang off. The scripted error applies
    // to this one reply, and the switch must not change either.
    pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Error01);
    EXPECT_NE(Smart(HomeCommand("CtrlDev", off1)).text.find("ERR|01"), std::string::npos);
    pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::NoReply);
    // When the device does not reply, the call fails with -1. The state check after it shows that
    // an order without an answer was not carried out.
    EXPECT_EQ(Smart(HomeCommand("CtrlDev", off1)).result, -1);
    EXPECT_EQ(gangs(), "11");
    const struct {
        const char* fields;
        const char* err;
    } controls[] = {{"<Index>S32,0,2|2</Index><DevNo>S32,0,7|7</DevNo><OnOffStatus>S32,0,1|1</OnOffStatus>", "ERR|01"},
                    {"<Index>S32,0,0|0</Index><DevNo>S32,0,8|8</DevNo><OnOffStatus>S32,0,1|1</OnOffStatus>", "ERR|01"},
                    {"<Index>S32,0,0|0</Index><DevNo>S32,0,7|7</DevNo><OnOffStatus>S32,0,3|3</OnOffStatus>", "ERR|01"}};
    // The three requests name a gang, a switch and a state that do not exist. Each is answered
    // with an error.
    for (const auto& c : controls) EXPECT_NE(Smart(HomeCommand("CtrlDev", c.fields)).text.find(c.err), std::string::npos) << c.fields;
    EXPECT_EQ(gangs(), "11");
}

TEST_F(PembrookParams, ASmartSwitchRenameIsWholeOrNothing) {
    const std::string list = HomeCommand("DevList", "<Total/><Offset>S32,0,1|0</Offset><Ln/>");
    // The length counts the text after XML decoding: &lt; stands for one character, so it is sent
    // and returned with length 1.
    const std::string rename = "<DevNo>S32,0,7|7</DevNo><AreaNo>S32,0,1|1</AreaNo><Name>STR,3|新</Name><Ln>S32,0,2|2</Ln>"
                               "<L0><NodeName>STR,1|&lt;</NodeName></L0><L1><NodeName>STR,2|b2</NodeName></L1>";
    EXPECT_NE(Smart(HomeCommand("EditDev", rename)).text.find("<Err>ERR|00</Err>"), std::string::npos);
    const std::string renamed = Smart(list).text;
    for (const char* name : {"STR,3|新", "STR,1|&lt;", "STR,2|b2"}) EXPECT_NE(renamed.find(name), std::string::npos) << name;
    // The new switch name in this request is valid, but the gang name of 256 bytes is not. The
    // other request names a third gang on a switch with two.
    const std::string tooLong = "<DevNo>S32,0,7|7</DevNo><AreaNo>S32,0,1|1</AreaNo><Name>STR,3|改</Name>"
                                "<L0><NodeName>STR,256|" + std::string(256, 'x') + "</NodeName></L0>";
    const std::string noGang = "<DevNo>S32,0,7|7</DevNo><Name>STR,3|改</Name><L2><NodeName>STR,1|c</NodeName></L2>";
    for (const std::string& fields : {tooLong, noGang})
        EXPECT_NE(Smart(HomeCommand("EditDev", fields)).text.find("<Err>ERR|01</Err>"), std::string::npos);
    // Comparing the whole list proves that the valid name in the refused requests was not stored
    // either.
    EXPECT_EQ(Smart(list).text, renamed);
    // An edit may carry only some of the fields. Here neither name nor gangs are sent, just the
    // delay and the automatic closing.
    const std::string autoClose = "<DevNo>S32,0,7|7</DevNo><AreaNo>S32,0,1|1</AreaNo><OpenDelay>S32,0,0|0</OpenDelay>"
                                  "<AutoCloseEnable>BOL|F</AutoCloseEnable>";
    EXPECT_NE(Smart(HomeCommand("EditDev", autoClose)).text.find("ERR|00"), std::string::npos);
    const std::string closed = Smart(list).text;
    EXPECT_NE(closed.find("<OpenDelay>S32,0,0|0</OpenDelay><AutoCloseEnable>BOL|F</AutoCloseEnable>"), std::string::npos);
}

TEST_F(PembrookParams, TheNextReplyCanBeCut) {
    // The cut applies to one reply only, so the second read is complete again. Applied to a
    // command, 8 bytes leave just the frame header without any body.
    pembrook::CutNextReply(5000);
    EXPECT_EQ(GetBlock("NVR0001", 19).bytes.size(), 5000u);
    EXPECT_EQ(GetBlock("NVR0001", 19).bytes.size(), 5068u);
    pembrook::CutNextReply(8);
    EXPECT_EQ(Command("NVR0001", Frame(0x9800, {}, 0)).bytes.size(), 8u);
}

std::string HostCommand(const std::string& command) {
    return "<Root><DevId>STR,7|HOST001</DevId><Host><" + command + "><Err/></" + command + "></Host></Root>";
}

// The 0xA106 message of the loopback alarm server: the xml, a zeroed user record, the device id.
std::vector<uint8_t> ParamMessage(const std::string& xml, const std::string& devId) {
    // After the text come 104 bytes for the user record and 84 for the device id, so the body is
    // 188 bytes longer than the text. The id starts right after the user record, must fit its 84
    // bytes and is padded with zeros.
    std::vector<uint8_t> body(xml.begin(), xml.end());
    body.resize(xml.size() + 104 + 84, 0);
    std::copy(devId.begin(), devId.end(), body.begin() + long(xml.size() + 104));
    return Frame(0xA106, body, uint32_t(body.size()));
}

// Polls every 10 milliseconds for about ten seconds. The condition is evaluated once more for the
// return value, so it must be harmless to call repeatedly.
template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

// Reads the header first to learn how many bytes follow. Only the two low bytes of the length are
// used, which is enough for texts below 65536 bytes. Both reads block until everything has
// arrived, so the text is never partial.
std::string ReadReplyText(asio::ip::tcp::socket& socket) {
    uint8_t header[8];
    asio::read(socket, asio::buffer(header));
    std::string text(size_t(header[2] | header[3] << 8), '\0');
    asio::read(socket, asio::buffer(text));
    return text;
}

// A scripted delay postpones that reply alone, on either road: the reply of a request sent after it
// comes first.
TEST_F(PembrookParams, ALateAlarmHostReplyHoldsUpNoOther) {
    constexpr int kLateMs = 3000;
    // The count is compared as a difference, because replies sent before this point are included
    // in it.
    const int sentBefore = pembrook::AlarmHostRepliesSent();
    // The script is taken by the next request alone. GetSys uses it up, so GetTel goes out with no
    // delay and its reply is first in the queue.
    pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, kLateMs);
    ASSERT_EQ(IPNC_SmartControl(OnText, HostCommand("GetSys").c_str(), nullptr, 0), 1);
    ASSERT_EQ(IPNC_SmartControl(OnText, HostCommand("GetTel").c_str(), nullptr, 0), 1);
    EXPECT_NE(answers_.Next().text.find("<GetTel>"), std::string::npos);
    EXPECT_NE(answers_.Next().text.find("<GetSys>"), std::string::npos);
    EXPECT_TRUE(WaitFor([&] { return pembrook::AlarmHostRepliesSent() == sentBefore + 2; }));  // once the callback returned

    // Port 0 lets the system choose a free port, and the returned number is the one to connect to.
    // The second half repeats the check over sockets.
    const int port = pembrook::StartAlarmServer(0);
    ASSERT_GT(port, 0);
    asio::io_context io;
    const asio::ip::tcp::endpoint server(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    asio::ip::tcp::socket late(io), prompt(io);
    late.connect(server);
    prompt.connect(server);
    // Emptied so that the wait below can recognise the late request by a count of exactly 1.
    pembrook::ClearAlarmHostRequests();
    pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, kLateMs);
    asio::write(late, asio::buffer(ParamMessage("<Root><Host><GetSys><Err/></GetSys></Host></Root>", "HOST001")));
    // The prompt request goes only once the late one has taken the script.
    ASSERT_TRUE(WaitFor([] { return pembrook::AlarmHostRequests().size() == 1; }));
    asio::write(prompt, asio::buffer(ParamMessage("<Root><Host><GetTel><Err/></GetTel></Host></Root>", "HOST001")));
    EXPECT_NE(ReadReplyText(prompt).find("<GetTel>"), std::string::npos);
    // The prompt reply has been read in full while nothing has reached the other connection, so
    // the delay did not block the server.
    EXPECT_EQ(late.available(), 0u);
    EXPECT_NE(ReadReplyText(late).find("<GetSys>"), std::string::npos);
    EXPECT_TRUE(WaitFor([&] { return pembrook::AlarmHostRepliesSent() == sentBefore + 4; }));  // once written
    pembrook::StopAlarmServer();
}

// A held reply leaves only when released (the first so many, or all), on either road; later
// requests are answered meanwhile. One held while the server stops goes with it.
TEST_F(PembrookParams, AHeldAlarmHostReplyWaitsForItsRelease) {
    // The hold constant takes the place of a delay: the reply waits for a release and not for a
    // time.
    pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
    ASSERT_EQ(IPNC_SmartControl(OnText, HostCommand("GetSys").c_str(), nullptr, 0), 1);
    // Waiting here makes sure that GetSys has taken the script. Otherwise the next request could
    // be the one held.
    ASSERT_TRUE(WaitFor([] { return pembrook::HeldAnswers() == 1; }));
    ASSERT_EQ(IPNC_SmartControl(OnText, HostCommand("GetTel").c_str(), nullptr, 0), 1);
    EXPECT_NE(answers_.Next().text.find("<GetTel>"), std::string::npos);
    pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
    ASSERT_EQ(IPNC_SmartControl(OnText, HostCommand("GetNet").c_str(), nullptr, 0), 1);
    ASSERT_TRUE(WaitFor([] { return pembrook::HeldAnswers() == 2; }));
    // Two replies are held, and releasing one lets the older go first. The return value is the
    // number released.
    EXPECT_EQ(pembrook::ReleaseHeldAnswers(1), 1);
    EXPECT_NE(answers_.Next().text.find("<GetSys>"), std::string::npos);
    EXPECT_EQ(pembrook::HeldAnswers(), 1);
    // Without an argument everything still held is released, which is the one reply to GetNet.
    EXPECT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    EXPECT_NE(answers_.Next().text.find("<GetNet>"), std::string::npos);

    const int port = pembrook::StartAlarmServer(0);
    ASSERT_GT(port, 0);
    asio::io_context io;
    const asio::ip::tcp::endpoint server(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    asio::ip::tcp::socket held(io), prompt(io);
    held.connect(server);
    prompt.connect(server);
    pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
    asio::write(held, asio::buffer(ParamMessage("<Root><Host><GetSys><Err/></GetSys></Host></Root>", "HOST001")));
    // The two requests use separate connections, so their order of arrival is not fixed by the
    // network. The prompt one is sent only when the first is known to be held.
    ASSERT_TRUE(WaitFor([] { return pembrook::HeldAnswers() == 1; }));
    asio::write(prompt, asio::buffer(ParamMessage("<Root><Host><GetTel><Err/></GetTel></Host></Root>", "HOST001")));
    EXPECT_NE(ReadReplyText(prompt).find("<GetTel>"), std::string::npos);
    EXPECT_EQ(held.available(), 0u);
    EXPECT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    EXPECT_NE(ReadReplyText(held).find("<GetSys>"), std::string::npos);

    pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
    asio::write(held, asio::buffer(ParamMessage("<Root><Host><GetTel><Err/></GetTel></Host></Root>", "HOST001")));
    ASSERT_TRUE(WaitFor([] { return pembrook::HeldAnswers() == 1; }));
    // Stops the server while a reply is still held. The release below still counts that reply as
    // one, although its connection is gone, and the last check shows that nothing stays pending.
    pembrook::StopAlarmServer();
    EXPECT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    EXPECT_TRUE(AllAnswersDelivered());
}

TEST_F(PembrookParams, TheCallLogHoldsSizesAndNoPasswords) {
    SetBlock("NVR0001", 19, std::vector<uint8_t>(5068, 'A'));
    Smart("<Root><Host><SetSys><Pwd>PWD,8|12345678</Pwd><Name>PWD,4|</Name><Err/></SetSys></Host></Root>");
    const std::vector<pembrook::CallRecord> log = pembrook::CallLog();
    // One entry for each of the two calls; the start-up call was cleared away in SetUp.
    ASSERT_EQ(log.size(), 2u);
    // A block is logged by its size alone, so the 5068 letters do not show up.
    EXPECT_EQ(log[0].args[2], "<5068 bytes>");
    // The content of a password field is replaced while its stated length stays. An empty one is
    // left as it is, so the log still shows whether a password was sent.
    EXPECT_EQ(log[1].args[1], "\"<Root><Host><SetSys><Pwd>PWD,8|***</Pwd><Name>PWD,4|</Name><Err/></SetSys></Host></Root>\"");
}

}  // namespace
