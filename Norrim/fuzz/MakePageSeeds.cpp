// Writes the seeds of the page reply fuzzer into <folder>: for every page of the view registry, its
// own block as the simulated devices of each kind hold it, every block type at its size, the
// command replies devices send (with their lengths), typed XML replies, a completion and each
// kind of failure. Inputs are laid out as FuzzPages.h says.
#include "FuzzPages.h"

#include "system/CLogQueryPane.h"
#include "system/DeviceInfoReply.h"
#include "video/CIPCNetworkParamPane.h"
#include "video/IpcChannelRecord.h"

#include "Pembrook/PembrookControl.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using pagefuzz::ReplyKind;

constexpr int kTypesInUse[] = {1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 25};
// Of a block of another type than the page's, the seed holds the start; the length pads it.
constexpr size_t kOtherBlockBytes = 64;

// The device table holds wide ids, while the world text and the Pembrook calls take UTF-8.
std::string Utf8(const wchar_t* text) { return QString::fromWCharArray(text).toStdString(); }

// A world of one device of each kind the pages are made for.
std::string World() {
    std::string devices;
    for (const pagefuzz::DeviceKind& d : pagefuzz::kDevices) {
        char type[16];
        std::snprintf(type, sizeof type, "0x%08X", unsigned(d.word));
        devices += std::string(devices.empty() ? "" : ",") + R"({ "id": ")" + Utf8(d.id) + R"(", "name": "d", "type": ")" +
                   type + R"(", "area": 1 })";
    }
    return R"({ "accounts": [ { "name": "admin", "password": "123456", "userType": 1 } ],
  "areas": [ { "id": 1, "name": "a" } ], "devices": [ )" +
           devices + " ] }";
}

// Copies the object as it lies in memory, padding included, so T has to be trivially copyable.
template <class T>
Bytes BytesOf(const T& value) {
    Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Command reply bodies as devices send them, each posted at its length.
std::vector<std::pair<std::string, Bytes>> CommandBodies() {
    std::vector<std::pair<std::string, Bytes>> bodies;
    bodies.emplace_back("result0", Bytes(4, 0));
    bodies.emplace_back("refused", Bytes(4, 0xFF));
    bodies.emplace_back("setup", pembrook::DeviceSetupRecord(Utf8(pagefuzz::kDevices[0].id)));

    // The braces zero the whole record, so fields not set below go out as zero.
    IpcChannelRecord camera{};
    camera.enabled = 1;
    std::strcpy(camera.address, "192.168.1.64");
    camera.port = 80;
    std::strcpy(camera.user, "admin");
    std::strcpy(camera.service1, "onvif");
    bodies.emplace_back("camera", BytesOf(camera));
    Bytes written = BytesOf(camera);
    // The same record brought to the length of a write reply; resize fills any added bytes with
    // zeros.
    written.resize(CIPCNetworkParamPane::kWriteReplyLength, 0);
    bodies.emplace_back("camerawritten", written);

    DeviceLogReply log{};
    // The count matches the two records filled in below; any others stay zero.
    log.count = 2;
    log.records[0] = DeviceLogRecord{'A', 0, 8, 30, 5, 1, {}, {'1'}};
    log.records[1] = DeviceLogRecord{'M', 0, 23, 59, 59, 2, {}, {'2'}};
    // The page reads the records 8 bytes into the body.
    Bytes logBody(8, 0);
    const Bytes records = BytesOf(log);
    logBody.insert(logBody.end(), records.begin(), records.end());
    bodies.emplace_back("log", logBody);

    // The DeviceInfoReply offsets count from the start of the whole reply and the body starts at
    // kInfoOffset, so it is subtracted here and again for the disk record.
    Bytes info(DeviceInfoReply::kWithFirstDisk - DeviceInfoReply::kInfoOffset, 0);
    std::memcpy(info.data() + 36, "V2.1.0", 6);
    const DiskRecord disk{1, 953869, 120000, {}};
    std::memcpy(info.data() + DeviceInfoReply::kFirstDiskOffset - DeviceInfoReply::kInfoOffset, &disk, sizeof disk);
    bodies.emplace_back("diskinfo", info);
    return bodies;
}

// The parameter file's parts: their start as the device sends it, padded to their lengths.
std::vector<std::pair<std::string, std::pair<Bytes, size_t>>> ParameterParts() {
    const pembrook::ParameterParts parts = pembrook::ParameterFileParts(Utf8(pagefuzz::kDevices[0].id));
    auto start = [](const Bytes& reply) {
        // Skips the first 8 bytes and keeps at most 256: a reply of 300 bytes gives bytes 8 to
        // 263, one of 100 gives 92 bytes. The size test keeps begin() + 8 inside the reply.
        return reply.size() > 8 ? Bytes(reply.begin() + 8, reply.begin() + std::min<size_t>(reply.size(), 8 + 256)) : Bytes();
    };
    return {{"partone", {start(parts.system), kParamExportPartOne}}, {"parttwo", {start(parts.smartHome), kParamExportPartTwo}}};
}

// Pairs of seed name and text. farline claims 2000000000 rows and holds just the last, index
// 1999999999, so a page that walked the rows by the count would run on and on. In areas the second
// row has no Name.
const char* const kTypedXml[][2] = {
    {"areas", "<Root><Home><AreaList><Total>S32,0,0|2</Total><Offset>S32,0,1|0</Offset><Ln>S32,0,0|2</Ln>"
              "<L0><AreaNo>S32,0,0|1</AreaNo><Type>S32,0,0|3</Type><Name>STR,3|abc</Name></L0>"
              "<L1><AreaNo>S32,0,0|2</AreaNo><Type>S32,0,0|10</Type></L1><Err>ERR|00</Err></AreaList></Home></Root>"},
    {"farline", "<Root><Home><AreaList><Ln>S32,0,0|2000000000</Ln><L1999999999><Name>STR,1|x</Name></L1999999999>"
                "<Err>ERR|00</Err></AreaList></Home></Root>"},
    {"devices", "<Root><Home><DevList><Total>S32,0,0|1</Total><Ln>S32,0,0|1</Ln><L0><Name>STR,1|a</Name>"
                "<DevNo>S32,0,0|1</DevNo><DevType>S32,0,0|0</DevType><Sn>S32,0,0|2</Sn><S0><OnOffStatus>S32,0,0|1"
                "</OnOffStatus><NodeName>STR,2|n1</NodeName></S0></L0><Err>ERR|00</Err></DevList></Home></Root>"},
    {"refused", "<Root><Home><EditDev><Err>ERR|01</Err></EditDev></Home></Root>"},
};

// Puts each seed in a file of its own, header first and payload after it, and remembers in ok_
// whether a write failed, so that main can ask once at the end.
class SeedWriter {
public:
    explicit SeedWriter(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
    }
    // The page id leads the file name, so equal names of different pages don't overwrite each
    // other. length is what the header asks to have posted and may exceed the payload, as
    // PageReplyFuzzer fills the rest with zeros.
    void Write(const std::string& name, int id, size_t device, ReplyKind kind, int type, size_t length,
               const Bytes& payload) {
        Bytes input = pagefuzz::Header(id, device, kind, type, length);
        input.insert(input.end(), payload.begin(), payload.end());
        FILE* f = std::fopen((folder_ / (std::to_string(id) + "-" + name)).c_str(), "wb");
        const bool written = f && std::fwrite(input.data(), 1, input.size(), f) == input.size();
        // ok_ stands last so that an opened file is closed even after an earlier failure, and once
        // false it stays false.
        ok_ = (f && std::fclose(f) == 0) && written && ok_;
    }
    bool Ok() const { return ok_; }

private:
    std::filesystem::path folder_;
    bool ok_ = true;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    SeedWriter out(argv[1]);
    std::string error;
    // The world comes first: the bodies, parts and blocks below are asked for by the ids of its
    // devices.
    if (!pembrook::LoadWorldText(World(), "pages.json", &error)) {
        std::fprintf(stderr, "world refused: %s\n", error.c_str());
        return 1;
    }
    // A count of 1 keeps the folder argument from Pages::Start.
    int qtArgc = 1;
    pagefuzz::Pages& pages = pagefuzz::Pages::Start(&qtArgc, &argv);
    const auto bodies = CommandBodies();
    const auto parts = ParameterParts();
    for (int id : pages.Ids()) {
        const int own = pages.Page(id, 0)->GetParamType();
        // A page whose type is 0 has no block of its own and skips this loop.
        for (size_t device = 0; own && device < pagefuzz::kDevices.size(); ++device) {
            const Bytes block = pembrook::ParamBlock(Utf8(pagefuzz::kDevices[device].id), own);
            if (!block.empty())
                out.Write("block" + std::to_string(device), id, device, ReplyKind::Block, 0, block.size(), block);
        }
        for (int type : kTypesInUse) {
            if (type == own) continue;
            Bytes start = pembrook::ParamBlock(Utf8(pagefuzz::kDevices[0].id), type);
            // min keeps resize from lengthening a short block. For type 19 the seed holds at most
            // 64 bytes while the header says 5068, and the fuzzer supplies the remaining zeros.
            start.resize(std::min(start.size(), kOtherBlockBytes));
            out.Write("type" + std::to_string(type), id, 0, ReplyKind::Block, type, ParamBlockSize(type), start);
        }
        for (const auto& [name, body] : bodies) out.Write(name, id, 0, ReplyKind::CommandBody, 0, body.size(), body);
        for (const auto& [name, part] : parts) out.Write(name, id, 0, ReplyKind::CommandBody, 0, part.second, part.first);
        for (const auto& [name, text] : kTypedXml)
            out.Write(name, id, 0, ReplyKind::TypedXml, 0, std::strlen(text), Bytes(text, text + std::strlen(text)));
        out.Write("done", id, 0, ReplyKind::SetResult, 0, 0, {});
        // For a failure the type field carries the request kind and the length field the number
        // handed to PostParamFailure, here 17.
        for (int kind = kBlockRead; kind <= kSmartControl; ++kind)
            out.Write("failed" + std::to_string(kind), id, 0, ReplyKind::Failure, kind, 17, {});
    }
    if (!out.Ok()) std::fprintf(stderr, "cannot write the seeds in %s\n", argv[1]);
    return out.Ok() ? 0 : 1;
}
