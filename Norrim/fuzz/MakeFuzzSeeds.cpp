// Writes the seeds of the reply fuzzers into <folder>/<target>/: replies as devices send them, so
// that mutation starts from inputs that reach the readers.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Makes the folder on each call, which does nothing when it is already there, and replaces a seed
// of the same name.
bool Write(const std::filesystem::path& folder, const char* name, const Bytes& bytes) {
    std::filesystem::create_directories(folder);
    FILE* f = std::fopen((folder / name).c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only when they are flushed here.
    return std::fclose(f) == 0 && ok;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// [page] 55 AA, u32 body length, u16 command, body.
Bytes Frame(uint8_t page, uint16_t command, const Bytes& body) {
    const auto n = uint32_t(body.size());
    // Both numbers go low byte first: a camera body of 508 bytes (0x1FC) gives FC 01 00 00, and
    // command 0x9F02 gives 02 9F.
    Bytes frame = {page, 0x55, 0xAA, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24),
                   uint8_t(command), uint8_t(command >> 8)};
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// A camera record of the search reply: 508 bytes with an address and a port.
Bytes CameraRecord() {
    Bytes record(508, 0);
    const std::string address = "192.168.1.64";
    // The 12 characters fill bytes 4 to 15; the zeros behind them end the text.
    for (size_t i = 0; i < address.size(); ++i) record[4 + i] = uint8_t(address[i]);
    record[36] = 0x50;
    return record;
}

// [posted length, 2 bytes] [typed XML flag] body.
Bytes ParamValue(uint16_t length, bool typedXml, const Bytes& body) {
    // Low byte first, so 64 becomes 40 00; the length is given apart from the body and need not
    // match it.
    Bytes input = {uint8_t(length), uint8_t(length >> 8), uint8_t(typedXml ? 1 : 0)};
    input.insert(input.end(), body.begin(), body.end());
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    const auto xml = root / "NorrimTypedXmlFuzzer";
    const auto value = root / "NorrimParamValueFuzzer";
    const auto reply = root / "NorrimCommandReplyFuzzer";
    const std::string typed = "<Root><Home><DevList><Ln>S32,0,16|2</Ln></DevList><Cmd><V>STR,20|abc</V></Cmd></Home></Root>";
    // The path ends at the first newline, where the fuzzer splits its input. The && chain stops at
    // the first failed write.
    bool ok = Write(xml, "list", Text("Root/Home/DevList/Ln\n" + typed)) &&
              Write(xml, "command", Text("Root/Home/Cmd/V\n" + typed)) &&
              Write(xml, "areas", Text("Root/Home/AreaList\n<Root><Home><AreaList><A1>STR,8|east</A1></AreaList></Home></Root>"));
    ok = ok && Write(value, "block", ParamValue(64, false, Bytes(64, 7))) &&
         Write(value, "short", ParamValue(3, false, Bytes{1, 2, 3})) &&
         Write(value, "typed", ParamValue(uint16_t(typed.size()), true, Text(typed)));
    const Bytes camera = CameraRecord();
    // Testing ok here ends the loop after the page whose write failed.
    for (uint8_t page = 0; page < 7 && ok; ++page) {
        const std::string name = "camera" + std::to_string(page);
        ok = Write(reply, name.c_str(), Frame(page, 0x9F02, camera)) &&
             Write(reply, ("empty" + std::to_string(page)).c_str(), Frame(page, 0x9F02, {})) &&
             Write(reply, ("bare" + std::to_string(page)).c_str(), [&] {
                 // The page byte with the record straight after it: 509 bytes with no 55 AA,
                 // length or command.
                 Bytes b = {page};
                 b.insert(b.end(), camera.begin(), camera.end());
                 return b;
             }());
    }
    if (!ok) std::fprintf(stderr, "cannot write the seeds in %s\n", argv[1]);
    return ok ? 0 : 1;
}
