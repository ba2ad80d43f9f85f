// World files: what loads, and how a bad one is refused (file, line and field named, nothing cut).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "DemoWorld.h"
#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"
#include "RecordBuilder.h"
#include "WorldLoader.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// Zero times gives an empty text. The unit is repeated with its trailing comma, so a list needs
// one last element after it: 255 times `"c", ` followed by `"c"` makes 256 channels and valid
// JSON.
std::string Repeat(const std::string& unit, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += unit;
    return text;
}

std::string DeviceWorld(const std::string& deviceMembers) {
    return "{\n\"devices\": [\n{\"id\": \"D1\", \"name\": \"n\", \"type\": 1,\n" + deviceMembers +
           "}\n]\n}";
}

// One row of the table below: a text the loader must refuse and the message it must give for it.
// The label doubles as the last part of the test's name.
struct BadWorld {
    const char* label;
    std::string json;
    std::string expected;  // the whole message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadWorld. Without it a failing row would be printed as the raw bytes of the struct instead of
// its label.
void PrintTo(const BadWorld& world, std::ostream* os) { *os << world.label; }

// Holds no state of its own: a row reaches the test through GetParam, and each row runs as a
// separate test.
class PembrookRefusedWorld : public ::testing::TestWithParam<BadWorld> {};

TEST_P(PembrookRefusedWorld, NamesFileLineAndField) {
    World world;
    // A marker to see whether the loader writes to the caller's world before it has accepted the
    // whole text. It covers this one field only; a partly filled device list would not show here.
    world.source = "untouched";
    std::string error;
    EXPECT_FALSE(WorldLoader::FromText(GetParam().json, "w.json", &world, &error));
    // Compared whole, not by a part of it, so a change to the wording, the line number or the
    // field path in the loader needs the same change in the table.
    EXPECT_EQ(error, GetParam().expected);
    EXPECT_EQ(world.source, "untouched") << "a refused world leaves nothing behind";
}

// One byte more than the 192-byte device name field takes.
const std::string kLongName(193, 'n');
// The letters A to Q, one byte more than a 16-byte device id. The test of the limits uses A to P,
// which just fits.
const std::string kSeventeen = "ABCDEFGHIJKLMNOPQ";

// Line numbers in the messages follow from the line breaks in each text, so moving a break changes
// the expected message. Lengths count bytes in the form that travels: nine times 设 is 27 bytes of
// UTF-8 but 18 of GBK, and the message says 18. Channel names count with their 4-byte separator:
// three names of 1020 bytes take 3 * 1024 = 3072 and fill the field, so the fourth, a single
// letter, is the one refused. Labels must be unique and hold only letters, digits and underscores,
// as GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(
    Limits, PembrookRefusedWorld,
    ::testing::Values(
        BadWorld{"Syntax", "{\n\"accounts\": [\n{\"name\": \"a\" \"userType\": 1}\n]\n}",
                 "w.json:3: (syntax): expected ',' or '}'"},
        BadWorld{"Unterminated", "{\"areas\": [", "w.json:1: (syntax): unexpected end of text"},
        BadWorld{"RootNotObject", "[1]", "w.json:1: world: must be an object"},
        BadWorld{"DeviceIdTooLong",
                 "{\n\"devices\": [\n{\"name\": \"n\", \"type\": 1,\n\"id\": \"" + kSeventeen +
                     "\"}\n]\n}",
                 "w.json:4: devices[0].id: \"" + kSeventeen +
                     "\" is 17 bytes, longer than its 16-byte field"},
        BadWorld{"ChineseIdTooLongInGbk",
                 "{\"devices\": [{\"name\": \"n\", \"type\": 1, \"id\": \"" + Repeat("设", 9) +
                     "\"}]}",
                 "w.json:1: devices[0].id: \"" + Repeat("设", 9) +
                     "\" is 18 bytes, longer than its 16-byte field"},
        BadWorld{"IdWithoutGbkForm",
                 "{\"devices\": [{\"name\": \"n\", \"type\": 1, \"id\": \"cam\xF0\x9F\x98\x80\"}]}",
                 "w.json:1: devices[0].id: \"cam\xF0\x9F\x98\x80\" has no GBK form"},
        BadWorld{"DeviceNameTooLong",
                 "{\"devices\": [{\"id\": \"D1\", \"type\": 1,\n\"name\": \"" + kLongName + "\"}]}",
                 "w.json:2: devices[0].name: \"" + kLongName +
                     "\" is 193 bytes, longer than its 192-byte field"},
        BadWorld{"AreaNameTooLong",
                 "{\"areas\": [{\"id\": 1, \"name\": \"x\", \"children\": [\n{\"id\": 2,\n"
                 "\"name\": \"" + std::string(196, 'a') + "\"}]}]}",
                 "w.json:3: areas[0].children[0].name: \"" + std::string(196, 'a') +
                     "\" is 196 bytes, longer than its 195-byte field"},
        BadWorld{"ChannelNamesOverflow",
                 DeviceWorld("\"channels\": [\"" + std::string(1020, 'c') + "\", \"" +
                             std::string(1020, 'c') + "\",\n\"" + std::string(1020, 'c') +
                             "\", \"c\"]"),
                 "w.json:5: devices[0].channels[3]: the channel names with their separators pass "
                 "the 3072-byte field"},
        BadWorld{"EmptyChannelName", DeviceWorld("\"channels\": [\"a\", \"\"]"),
                 "w.json:4: devices[0].channels[1]: is empty"},
        BadWorld{"SeparatorInChannelName", DeviceWorld("\"channels\": [\"a`'~0b\"]"),
                 "w.json:4: devices[0].channels[0]: holds the channel-name separator"},
        BadWorld{"ConnTextTooLong", DeviceWorld("\"connText1\": \"" + std::string(20, 'p') + "\""),
                 "w.json:4: devices[0].connText1: \"" + std::string(20, 'p') +
                     "\" is 20 bytes, longer than its 19-byte field"},
        BadWorld{"UnknownCodec", DeviceWorld("\"codec\": \"MJPEG\""),
                 "w.json:4: devices[0].codec: must be \"H.264\" or \"H.265\""},
        BadWorld{"RepeatedLogicArea",
                 DeviceWorld("\"logicAreas\": [{\"number\": 1, \"name\": \"a\"}, {\"number\": 1, \"name\": \"b\"}]"),
                 "w.json:4: devices[0].logicAreas[1].number: 1 repeats"},
        BadWorld{"ZoneNumberPastItsRange",
                 DeviceWorld("\"logicZones\": [{\"zone\": 256, \"name\": \"z\"}]"),
                 "w.json:4: devices[0].logicZones[0].zone: 256 lies outside 0..255"},
        BadWorld{"UnnamedZone", DeviceWorld("\"logicZones\": [{\"zone\": 3, \"name\": \"\"}]"),
                 "w.json:4: devices[0].logicZones[0].name: is empty"},
        BadWorld{"UnknownArea", DeviceWorld("\"area\": 5"),
                 "w.json:4: devices[0].area: no area has the id 5"},
        BadWorld{"TypeTooWide",
                 "{\"devices\": [{\"id\": \"D1\", \"name\": \"n\",\n\"type\": 4294967296}]}",
                 "w.json:2: devices[0].type: 4294967296 lies outside 0..4294967295"},
        BadWorld{"RepeatedMember", DeviceWorld("\"online\": true,\n\"type\": 2"),
                 "w.json:5: (syntax): repeated member \"type\""},
        BadWorld{"TypeNotANumber",
                 "{\"devices\": [{\"id\": \"D1\", \"name\": \"n\",\n\"type\": \"0xZZ\"}]}",
                 "w.json:2: devices[0].type: must be a whole number"},
        BadWorld{"MissingType", "{\"devices\": [\n{\"id\": \"D1\", \"name\": \"n\"}]}",
                 "w.json:2: devices[0].type: missing"},
        BadWorld{"ArmStateOutOfRange", DeviceWorld("\"armState\": 4"),
                 "w.json:4: devices[0].armState: 4 lies outside 0..3"},
        BadWorld{"RepeatedDevice",
                 "{\"devices\": [{\"id\": \"D1\", \"name\": \"n\", \"type\": 1},\n"
                 "{\"id\": \"D1\", \"name\": \"m\", \"type\": 2}]}",
                 "w.json:2: devices[1].id: \"D1\" repeats"},
        BadWorld{"RepeatedNestedArea",
                 "{\"areas\": [{\"id\": 1, \"name\": \"a\", \"children\": [\n"
                 "{\"id\": 1, \"name\": \"b\"}]}]}",
                 "w.json:2: areas[0].children[0].id: 1 repeats"},
        BadWorld{"UserTypeOutOfRange",
                 "{\"accounts\": [{\"name\": \"a\",\n\"userType\": 10}]}",
                 "w.json:2: accounts[0].userType: 10 lies outside 1..9"},
        BadWorld{"PasswordTooLong",
                 "{\"accounts\": [{\"name\": \"a\", \"userType\": 1,\n\"password\": \"" +
                     std::string(17, 'p') + "\"}]}",
                 "w.json:2: accounts[0].password: \"" + std::string(17, 'p') +
                     "\" is 17 bytes, longer than its 16-byte field"},
        BadWorld{"RepeatedAccount",
                 "{\"accounts\": [{\"name\": \"a\", \"userType\": 1},\n"
                 "{\"name\": \"a\", \"userType\": 2}]}",
                 "w.json:2: accounts[1].name: \"a\" repeats"},
        BadWorld{"CheckCodeOutOfRange", "{\"checkCode\": 1000000}",
                 "w.json:1: world.checkCode: 1000000 lies outside 0..999999"},
        BadWorld{"UnknownListType", DeviceWorld("\"lists\": [2,\n7]"),
                 "w.json:5: devices[0].lists[1]: must be a list type 0..6"},
        BadWorld{"ChannelsNotAList", DeviceWorld("\"channels\": \"a\""),
                 "w.json:4: devices[0].channels: must be a list"},
        BadWorld{"ChannelCountPastItsByte",
                 DeviceWorld("\"channels\": [" + Repeat("\"c\", ", 255) + "\"c\"]"),
                 "w.json:4: devices[0].channels: 256 channels, more than 255"},
        BadWorld{"AlarmOfUnknownDevice",
                 "{\"devices\": [{\"id\": \"D1\", \"name\": \"n\", \"type\": 1}],\n"
                 "\"alarms\": [{\"time\": 5,\n\"device\": \"D2\"}]}",
                 "w.json:3: alarms[0].device: no device has the id \"D2\""},
        BadWorld{"AlarmWithoutTime", "{\"devices\": [{\"id\": \"D1\", \"name\": \"n\", \"type\": 1}],\n"
                                     "\"alarms\": [{\"device\": \"D1\"}]}",
                 "w.json:2: alarms[0]: needs either \"time\" or \"ago\""},
        BadWorld{"AlarmWithTimeAndAgo",
                 "{\"devices\": [{\"id\": \"D1\", \"name\": \"n\", \"type\": 1}],\n"
                 "\"alarms\": [{\"device\": \"D1\", \"time\": 5, \"ago\": 5}]}",
                 "w.json:2: alarms[0]: needs either \"time\" or \"ago\""},
        BadWorld{"AlarmKeyRepeats",
                 "{\"devices\": [{\"id\": \"D1\", \"name\": \"n\", \"type\": 1}],\n\"alarms\": ["
                 "{\"device\": \"D1\", \"time\": 5, \"key\": \"K\"},\n"
                 "{\"device\": \"D1\", \"time\": 6, \"key\": \"K\"}]}",
                 "w.json:3: alarms[1].key: \"K\" is empty or repeats"},
        BadWorld{"AlarmStateOutOfRange",
                 "{\"devices\": [{\"id\": \"D1\", \"name\": \"n\", \"type\": 1}],\n"
                 "\"alarms\": [{\"device\": \"D1\", \"time\": 5, \"state\": 4}]}",
                 "w.json:2: alarms[0].state: 4 lies outside 0..3"},
        BadWorld{"OwnerNotAnAccount", DeviceWorld("\"owner\": \"ghost\""),
                 "w.json:4: devices[0].owner: no account \"ghost\""},
        BadWorld{"BoundUserRepeats",
                 "{\"accounts\": [{\"name\": \"u\", \"userType\": 5}],\n\"devices\": [{\"id\": \"D1\", "
                 "\"name\": \"n\", \"type\": 1,\n\"boundUsers\": [\"u\", \"u\"]}]}",
                 "w.json:3: devices[0].boundUsers[1]: \"u\" repeats"},
        BadWorld{"RequestIdRepeats",
                 "{\"predistributions\": [{\"id\": 1, \"device\": \"D\", \"owner\": \"o\"},\n"
                 "{\"id\": 1, \"device\": \"E\", \"owner\": \"o\"}]}",
                 "w.json:2: predistributions[1].id: 1 repeats"},
        BadWorld{"RequestStateOutOfRange",
                 "{\"predistributions\": [{\"id\": 1, \"device\": \"D\", \"owner\": \"o\",\n\"state\": 4}]}",
                 "w.json:2: predistributions[0].state: 4 lies outside 0..3"}),
    [](const ::testing::TestParamInfo<BadWorld>& info) { return std::string(info.param.label); });

// The accepting side of the table above: the same fields filled to the last permitted byte or
// value must load, and must reach the device record without being cut.
TEST(PembrookWorldLoader, ValuesAtTheirLimitsLoadWhole) {
    // Sixteen letters, the longest device id accepted.
    const std::string id16 = "ABCDEFGHIJKLMNOP";
    const std::string chineseId = Repeat("设", 8);  // 24 bytes of UTF-8, 16 of GBK
    // The type is given once as a hexadecimal string and once as a plain number, as both forms are
    // accepted. The area name has 195 bytes, the device name 192, and the channel name 3068, which
    // leaves room for its 4-byte separator in the 3072-byte field. The second device has no
    // channels.
    const std::string json = "{\"areas\": [{\"id\": 7, \"name\": \"" + std::string(195, 'a') +
                             "\"}], \"devices\": [{\"id\": \"" + id16 +
                             "\", \"name\": \"" + std::string(192, 'n') +
                             "\", \"type\": \"0x60000000\", \"area\": 7, \"channels\": [\"" +
                             std::string(3068, 'c') + "\"]},{\"id\": \"" + chineseId +
                             "\", \"name\": \"设备\", \"type\": 4294967295, \"online\": false, "
                             "\"codec\": \"H.265\"}]}";
    World world;
    std::string error;
    ASSERT_TRUE(WorldLoader::FromText(json, "limits.json", &world, &error)) << error;
    ASSERT_EQ(world.devices.size(), 2u);
    EXPECT_TRUE(world.devices[0].IsAlarmHost());
    // 4294967295 is the highest value of 32 bits and must come through unchanged; one more is
    // refused by the TypeTooWide row.
    EXPECT_EQ(world.devices[1].typeWord, 0xFFFFFFFFu);

    // Used for both devices without being cleared in between, so the checks on the second one also
    // show that nothing of the first shines through.
    _DEVICE_NODE node;
    RecordBuilder::Device(world.devices[0], 2, 0, &node);
    EXPECT_EQ(platform::BoundedField(node.szDevId, sizeof node.szDevId), id16);
    // 3068 bytes of name and 4 of separator: even a single name is followed by its separator. The
    // string is read up to the first zero byte, so the size also shows that the text ends right
    // there.
    EXPECT_EQ(std::string(node.szChannelNames).size(), 3072u);
    EXPECT_EQ(std::string(node.szDevName).size(), 192u);
    RecordBuilder::Device(world.devices[1], 2, 1, &node);
    EXPECT_EQ(std::string(node.szDevId), platform::Utf8ToGbk(chineseId)) << "ids travel in GBK";
    EXPECT_EQ(std::string(node.szDevName), "设备") << "names travel in UTF-8";
    // The first device had one channel and this one has none, so the byte has to be written as 0
    // again.
    EXPECT_EQ(node.byHasChannelNames, 0);
}

// The names-present byte carries the channel count; a count that wrapped to 0 would hide the names.
TEST(PembrookWorldLoader, MostChannelsStillMarkTheirNamesPresent) {
    World world;
    std::string error;
    // 254 names with commas and a last one without make 255 channels, the most one byte can count.
    // The 256 of the ChannelCountPastItsByte row would wrap to 0.
    ASSERT_TRUE(WorldLoader::FromText(DeviceWorld("\"channels\": [" + Repeat("\"c\", ", 254) +
                                                  "\"c\"]"),
                                      "w.json", &world, &error))
        << error;
    _DEVICE_NODE node;
    RecordBuilder::Device(world.devices[0], 1, 0, &node);
    EXPECT_EQ(node.byHasChannelNames, 255);
    // The separator also follows the last name: 255 names of 5 bytes each, 1275 in all, far below
    // the field's 3072.
    EXPECT_EQ(std::string(node.szChannelNames), Repeat("c`'~0", 255));
}

// The order is depth first: area 3, its child 9, that one's child 4, and only then the next root
// 5. A reader that takes the areas in turn has met each parent before its children. Roots carry
// the parent id 0.
TEST(PembrookWorldLoader, AreaTreeIsFlattenedParentsFirst) {
    World world;
    std::string error;
    ASSERT_TRUE(WorldLoader::FromText(
        "{\"areas\": [{\"id\": 3, \"name\": \"a\", \"children\": [{\"id\": 9, \"name\": \"b\", "
        "\"children\": [{\"id\": 4, \"name\": \"c\"}]}]}, {\"id\": 5, \"name\": \"d\"}]}",
        "tree.json", &world, &error))
        << error;
    std::vector<std::pair<int, int>> pairs;
    // The pairs are kept in list order, not sorted, because the order is part of what is checked.
    for (const WorldArea& area : world.areas) pairs.push_back({area.id, area.parentId});
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{3, 0}, {9, 3}, {4, 9}, {5, 0}}));
}

// The doubled backslashes leave the escapes to the JSON reader, not to the C++ compiler. The pair
// d83d, de00 must join into one character of four UTF-8 bytes, F0 9F 98 80, and not become two of
// three bytes each.
TEST(PembrookWorldLoader, JsonEscapesAndUnreadableFile) {
    World world;
    std::string error;
    ASSERT_TRUE(WorldLoader::FromText(
        "{\"accounts\": [{\"name\": \"a\\u8bbe\\ud83d\\ude00\\\"\", \"userType\": 1}]}", "e.json",
        &world, &error))
        << error;
    EXPECT_EQ(world.accounts[0].name, "a设\xF0\x9F\x98\x80\"");
    // A file that cannot be opened has no line or field to name, so the message holds only the
    // path.
    EXPECT_FALSE(WorldLoader::FromFile("/nonexistent/w.json", &world, &error));
    EXPECT_EQ(error, "/nonexistent/w.json: cannot be read");
    // Half of a surrogate pair, followed by the closing quote, stands for no character. The error
    // string still holds the previous message, so the check below also shows that it is replaced
    // and not added to.
    EXPECT_FALSE(WorldLoader::FromText("{\"a\": \"\\ud83d\"}", "s.json", &world, &error));
    EXPECT_EQ(error, "s.json:1: (syntax): lone surrogate");
}

// Holds the built-in world to the same field sizes that the loader enforces for world files.
TEST(PembrookDemoWorld, FitsEveryRecordAndHasEveryKind) {
    const World world = DemoWorld::Build();
    // Lower bounds only, so areas and devices can be added to the demo without touching this test.
    EXPECT_GE(world.areas.size(), 3u);
    EXPECT_GE(world.devices.size(), 24u);
    const WorldAccount* admin = world.FindAccount("admin");
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->password, "123456");
    EXPECT_EQ(admin->userType, 1);
    std::set<int> kinds;
    for (const WorldDevice& device : world.devices) {
        // Puts the device's id into the message of any failure in this loop.
        SCOPED_TRACE(device.id);
        kinds.insert(device.Kind());
        // Measured after conversion, as ids travel in GBK, while the name below is measured in
        // UTF-8 as it is stored.
        EXPECT_LE(platform::Utf8ToGbk(device.id).size(), 16u);
        EXPECT_LE(device.name.size(), 192u);
        EXPECT_LT(RecordBuilder::JoinedChannelNames(device).size(), 3073u);
    }
    // The kinds that must occur at least once. Further kinds are allowed, and a missing one is
    // reported in hexadecimal.
    for (int kind : {0x01, 0x02, 0x40, 0x5F, 0x5C, 0x60, 0x62, 0x82, 0x81, 0x83})
        EXPECT_TRUE(kinds.count(kind)) << std::hex << kind;
}

// The world chosen at start: the environment variable names a file; a bad file stops the start.
TEST(PembrookWorldChoice, EnvironmentVariableNamesTheWorldFile) {
    const std::string good = ::testing::TempDir() + "/env_world.json";
    const std::string bad = ::testing::TempDir() + "/env_bad.json";
    // The stream is a temporary: it is closed at the end of the statement, so the text is on disk
    // before IPNC_Init reads it.
    std::ofstream(good) << "{\"accounts\": [{\"name\": \"env\", \"userType\": 7}]}";
    // Refused because the account lacks its userType.
    std::ofstream(bad) << "{\"accounts\": [{\"name\": \"env\"}]}";

    // Tests of one program share the platform, so it is stopped and its world dropped first; the
    // start below then has to choose a world by the environment variable.
    IPNC_UInt(0);
    ForgetWorld();
    setenv(kWorldEnvironmentVariable, bad.c_str(), 1);
    EXPECT_EQ(IPNC_Init(nullptr, 0), 0);
    EXPECT_FALSE(IsRunning());

    // There is no ForgetWorld here: a start that failed must not stand in the way of the next one
    // with a good file.
    setenv(kWorldEnvironmentVariable, good.c_str(), 1);
    ASSERT_EQ(IPNC_Init(nullptr, 0), 1);
    EXPECT_EQ(WorldSummary(), good + ": 1 accounts, 0 areas, 0 devices");
    IPNC_UInt(0);

    // The variable belongs to the whole process and would steer later starts too. With it gone and
    // the world from the file forgotten, the next start falls back to the demo world.
    unsetenv(kWorldEnvironmentVariable);
    ForgetWorld();
    ASSERT_EQ(IPNC_Init(nullptr, 0), 1);
    // With position 0, rfind tests only the beginning of the text, so whatever follows the prefix
    // in the summary may change.
    EXPECT_EQ(WorldSummary().rfind("demo world", 0), 0u);
    IPNC_UInt(0);
}

} // namespace
} // namespace pembrook
