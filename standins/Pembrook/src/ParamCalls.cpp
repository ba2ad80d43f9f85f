/*
 * Answers the parameter calls by copying the arguments, queuing a lambda through Simulator::Answer
 * and reading or changing the device's DeviceParams inside WithWorld. The result and the reply
 * bytes are copied out of WithWorld first, and the callback runs afterwards. Blocks are looked up
 * by type, command frames by the 16-bit number in their header, and typed XML is parsed and sent
 * back with its empty elements filled. Besides the world, the calls share two process-wide
 * settings, the pending reply cut and the disk format guard text, which the control calls change.
 */
#include "ParamCalls.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sstream>

#include "AlarmHostDevice.h"
#include "ParamDefaults.h"
#include "SystemDevices.h"
#include "SystemCommands.h"
#include "VideoDevices.h"
#include "platform/TextCodec.h"

#include <chrono>

namespace pembrook {

namespace {

constexpr int kFailed = PLATFORM_NO_ANSWER;
// Frame header: 55 AA, a 4-byte body length, then a 2-byte command, both numbers low byte first.
// The body starts at offset 8.
constexpr size_t kHeader = 8;
constexpr uint16_t kParamExport = 0x7FFA;
constexpr uint16_t kParamImport = 0x7FFB;
constexpr uint16_t kDiskInfo = 0x9800;
constexpr uint16_t kDiskFormat = 0xA43A;
constexpr uint16_t kIpcChannel = 0x9F02;
constexpr uint16_t kSiren = 0x7FFC;
constexpr uint16_t kLogQuery = 0x9700;
constexpr size_t kExportPartOne = 101376;
constexpr size_t kExportPartTwo = 131684;
constexpr size_t kIpcChannelRecord = 508;
constexpr size_t kGuardSize = 60;

// Shared by all devices and by both GetDevParam and ExtGetDevParam; -1 means no cut is pending,
// while 0 is a real cut that leaves an empty reply.
std::atomic<int> g_cutNext{-1};
std::mutex g_guardLock;
std::string g_diskFormatGuard = "ZV-DISK-FORMAT-CONFIRM";

std::string DeviceKey(const char* devId) { return devId ? platform::GbkToUtf8(devId) : std::string(); }

// Null data or a length of zero or less gives an empty vector, which the callers' later size
// checks turn into a failure result instead of reading through the pointer.
std::vector<uint8_t> Bytes(const char* data, int length) {
    if (!data || length <= 0) return {};
    return std::vector<uint8_t>(data, data + length);
}

// The device's state for a parameter call: 0 when it answers, else the result code.
int DeviceState(World& world, const std::string& key) {
    const WorldDevice* device = world.FindDevice(key);
    if (!device) return PLATFORM_NO_SUCH_DEVICE;
    return device->online ? PLATFORM_OK : kFailed;
}

// A reply as the shaping leaves it.
void ApplyCut(std::vector<uint8_t>& reply) {
    // The exchange takes the cut and clears it in one step, so one reply uses it up, even a reply
    // too short to be cut. A cut of 5 turns an 8-byte frame into 5 bytes; a cut of 20 leaves that
    // frame whole but is spent as well.
    const int cut = g_cutNext.exchange(-1);
    if (cut >= 0 && size_t(cut) < reply.size()) reply.resize(size_t(cut));
}

// Low byte first: 10 27 00 00 reads as 0x2710, 10000. Each byte is widened to uint32_t before its
// shift, because a top byte of 0x80 or more shifted by 24 as an int would reach the sign bit.
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Puts the header before a body. Four zero bytes for command 0x7FFC become the 12 bytes 55 AA 04
// 00 00 00 FC 7F 00 00 00 00; an empty body gives a frame of just the header.
std::vector<uint8_t> Frame(uint16_t command, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> frame(kHeader + body.size());
    frame[0] = 0x55;
    frame[1] = 0xAA;
    const uint32_t n = uint32_t(body.size());
    for (int i = 0; i < 4; ++i) frame[2 + i] = uint8_t(n >> (8 * i));
    frame[6] = uint8_t(command);
    frame[7] = uint8_t(command >> 8);
    std::copy(body.begin(), body.end(), frame.begin() + kHeader);
    return frame;
}

// The reply body a device gives a command nobody set a reply for.
std::vector<uint8_t> MadeUpReply(const DeviceParams& params, uint16_t command, const std::vector<uint8_t>& body) {
    switch (command) {
    case kParamExport: {
        // The parts of the parameter file, each a whole reply of its size (header included).
        const std::vector<uint8_t> part = SystemCommands::ExportPart(params, body.size() >= 4);
        // ExportPart returns a reply with its header, and the caller passes this result to Frame,
        // so the header is dropped here to keep it from appearing twice.
        return std::vector<uint8_t>(part.begin() + kHeader, part.end());
    }
    case kSiren: return std::vector<uint8_t>(4, 0);       // int32 result: 0, the siren answered
    case kLogQuery: return DeviceLogReplyBody(body);
    // A full 508-byte record is echoed back; a body of another size gets a zeroed record, so the
    // reply body is 508 bytes either way.
    case kIpcChannel: return body.size() == kIpcChannelRecord ? body : std::vector<uint8_t>(kIpcChannelRecord, 0);
    default: return {};
    }
}

// Fills the empty elements of a typed XML request as the device's reply does.
void FillPlaceholders(pugi::xml_node node) {
    // Walks the tree depth first. Text nodes are skipped, and an element that already has content
    // is only descended into, so its value stays: <Err/> becomes <Err>ERR|00</Err>, while
    // <Total>5</Total> is unchanged. Empty elements with other names stay empty.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (!child.first_child()) {
            const std::string name = child.name();
            if (name == "Err") child.text().set("ERR|00");
            else if (name == "Total" || name == "Ln") child.text().set("S32,0,0|0");
        } else {
            FillPlaceholders(child);
        }
    }
}

}  // namespace

// Every negative count is stored as -1, the one value that means no cut.
void ParamCalls::CutNextReply(int bytes) { g_cutNext = bytes < 0 ? -1 : bytes; }
void ParamCalls::ResetShaping() { g_cutNext = -1; }

// Stands outside the unnamed namespace because ParamControl.cpp declares and calls it.
// ExtSetDevParam copies the text under the same lock, so a format request compares against either
// the old text or the new one, not a mix.
void SetDiskFormatGuardText(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_guardLock);
    g_diskFormatGuard = text;
}

std::string ParamCalls::LoggedBytes(const char* data, int length) {
    if (!data) return "null";
    return "<" + std::to_string(length) + " bytes>";
}

std::string ParamCalls::LoggedTypedXml(const char* text) {
    if (!text) return "null";
    // Works on a copy, so the caller's text keeps its passwords. The search resumes 4 characters
    // past each "PWD,", which moves it forward even when nothing was replaced.
    std::string out(text);
    // Password values ("PWD,8|secret") are never written: "PWD,8|***".
    for (size_t at = out.find("PWD,"); at != std::string::npos; at = out.find("PWD,", at + 4)) {
        const size_t bar = out.find('|', at);
        // Without a bar after this point no later "PWD," can have a value either, so the search
        // can end.
        if (bar == std::string::npos) break;
        const size_t end = out.find('<', bar);
        const size_t stop = end == std::string::npos ? out.size() : end;
        // The value runs from the bar to the next '<', or to the end of the text. An empty value
        // is left as it is, so the log still shows that no password was given.
        if (stop > bar + 1) out.replace(bar + 1, stop - bar - 1, "***");
    }
    return "\"" + out + "\"";
}

// The lambda captures the key by value because it may run after the caller's devId is gone. On
// failure the callback gets a null block and length 0, with the type still passed back.
int ParamCalls::GetDevParam(const CallGate& gate, GetParamCallback callback, const char* devId, int type, void* user) {
    const std::string key = DeviceKey(devId);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, type, callback, user, &sim] {
        std::vector<uint8_t> block;
        const int result = sim.WithWorld([&](World& world) {
            const int state = DeviceState(world, key);
            if (state != PLATFORM_OK) return state;
            if (!ParamBlockSizeOf(type)) return kFailed;
            // The first read stores the initial block, so later reads return those same bytes
            // until a write replaces them, even if the world they were derived from has changed
            // since.
            auto& blocks = world.params.devices[key].blocks;
            auto stored = blocks.find(type);
            // Until written, a block holds what the device starts with.
            if (stored == blocks.end())
                stored = blocks.emplace(type, InitialParamBlock(world, *world.FindDevice(key), type)).first;
            block = stored->second;
            return int(PLATFORM_OK);
        });
        // Only a successful read takes the pending cut; a failed one leaves it for the next reply.
        // The stored block is not affected, since the cut works on the copy.
        if (result == PLATFORM_OK) ApplyCut(block);
        if (callback)
            callback(result, result == PLATFORM_OK ? reinterpret_cast<char*>(block.data()) : nullptr,
                     result == PLATFORM_OK ? int(block.size()) : 0, type, user);
    });
}

int ParamCalls::SetDevParam(const CallGate& gate, SetParamCallback callback, const char* devId, const char* data,
                            int length, int type, void* user) {
    const std::string key = DeviceKey(devId);
    const std::vector<uint8_t> block = Bytes(data, length);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, type, block, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            const int state = DeviceState(world, key);
            if (state != PLATFORM_OK) return state;
            const size_t size = ParamBlockSizeOf(type);
            // An unknown type has size 0, so the first test is needed: without it an empty block
            // would match that size and be stored.
            if (!size || block.size() != size) return kFailed;
            world.params.devices[key].blocks[type] = block;
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, 0, user);
    });
}

int ParamCalls::ExtGetDevParam(const CallGate& gate, ExtGetParamCallback callback, const char* devId,
                               const char* data, int length, void* user) {
    const std::string key = DeviceKey(devId);
    const std::vector<uint8_t> frame = Bytes(data, length);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, frame, callback, user, &sim] {
        // One reply as a rule; the IP-camera search has one per camera found, maybe none.
        std::vector<std::vector<uint8_t>> replies;
        const int result = sim.WithWorld([&](World& world) {
            const int state = DeviceState(world, key);
            if (state != PLATFORM_OK) return state;
            // The size test comes first because the following lines read bytes 0 to 7 of the
            // header.
            if (frame.size() < kHeader || frame[0] != 0x55 || frame[1] != 0xAA) return kFailed;
            const uint16_t command = uint16_t(frame[6] | frame[7] << 8);
            // The length field is limited to the bytes that really follow the header: a field of
            // 508 with 100 bytes present gives a body of 100, and bytes beyond the stated length
            // are ignored.
            const size_t bodyLength = std::min<size_t>(Read32(frame.data() + 2), frame.size() - kHeader);
            const std::vector<uint8_t> body(frame.begin() + kHeader, frame.begin() + kHeader + bodyLength);
            DeviceParams& params = world.params.devices[key];
            // Recorded before any reply is chosen, so a query is kept even when a set reply
            // answers it. The list holds the newest 64 frames; the oldest is dropped first.
            if (command == kLogQuery) {
                if (params.logQueries.size() >= 64) params.logQueries.erase(params.logQueries.begin());
                params.logQueries.push_back(frame);
            }
            // The sources are tried in a fixed order and the first match wins: a reply set for the
            // command, the IP-camera commands, the setup commands, then the made-up reply. A set
            // reply therefore overrides all built-in behaviour for its command.
            const auto set = params.commandReplies.find(command);
            if (set != params.commandReplies.end()) {
                replies.push_back(Frame(command, set->second));
                return int(PLATFORM_OK);
            }
            int relayed = PLATFORM_OK;
            std::vector<std::vector<uint8_t>> bodies;
            // True means the command was handled here, with its own result code in relayed. If
            // that code is not PLATFORM_OK, the bodies are dropped below and the callback gets
            // only the code.
            if (AnswerIpcCommand(world, key, command, body, &relayed, &bodies)) {
                for (const std::vector<uint8_t>& b : bodies) replies.push_back(Frame(command, b));
                return relayed;
            }
            std::vector<uint8_t> setup;
            if (SystemCommands::AnswerSetupCommand(world.params.devices[key], *world.FindDevice(key), command, body, &setup)) {
                replies.push_back(Frame(command, setup));
                return int(PLATFORM_OK);
            }
            replies.push_back(Frame(command, command == kDiskInfo ? DeviceInfoReplyBody(*world.FindDevice(key))
                                                                   : MadeUpReply(world.params.devices[key], command, body)));
            return int(PLATFORM_OK);
        });
        // Only the first of several replies can be cut. With no replies the cut stays pending.
        if (result == PLATFORM_OK && !replies.empty()) ApplyCut(replies.front());
        if (!callback) return;
        if (result != PLATFORM_OK) {
            callback(result, nullptr, 0, user);
            return;
        }
        // One callback per reply, in order; a successful search without cameras makes no callback
        // at all.
        for (std::vector<uint8_t>& reply : replies) callback(result, reinterpret_cast<char*>(reply.data()), int(reply.size()), user);
    });
}

int ParamCalls::ExtSetDevParam(const CallGate& gate, ResultCallback callback, const char* devId, const char* data,
                               int length, void* user) {
    const std::string key = DeviceKey(devId);
    const std::vector<uint8_t> frame = Bytes(data, length);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, frame, callback, user, &sim] {
        // The guard text is copied before entering WithWorld, so the two are not held at the same
        // time.
        std::string guard;
        {
            std::lock_guard<std::mutex> lock(g_guardLock);
            guard = g_diskFormatGuard;
        }
        const int result = sim.WithWorld([&](World& world) {
            const int state = DeviceState(world, key);
            if (state != PLATFORM_OK) return state;
            if (frame.size() < kHeader || frame[0] != 0x55 || frame[1] != 0xAA) return kFailed;
            const uint16_t command = uint16_t(frame[6] | frame[7] << 8);
            DeviceParams& params = world.params.devices[key];
            if (command == kParamImport) {
                // u32 0, then both parts; the length field holds 0 for this command.
                if (frame.size() != kHeader + 4 + kExportPartOne + kExportPartTwo) return kFailed;
                // The size check above fixes the frame at 8 + 4 + 101376 + 131684 = 233072 bytes,
                // so what follows part one is exactly part two. The early return keeps these large
                // frames out of commandsSet.
                const auto partOne = frame.begin() + kHeader + 4;
                params.importedPartOne.assign(partOne, partOne + kExportPartOne);
                params.importedPartTwo.assign(partOne + kExportPartOne, frame.end());
                return int(PLATFORM_OK);
            }
            if (command == kDiskFormat) {
                if (frame.size() < kHeader + kGuardSize + 4) return kFailed;
                // The extra zero byte ends the text even when all 60 bytes are used. The
                // comparison stops at the first zero, so padding after a shorter text does not
                // matter.
                char text[kGuardSize + 1] = {};
                std::memcpy(text, frame.data() + kHeader, kGuardSize);
                if (guard != text) return kFailed;
                // Counted only after the guard matched; the frame then also goes into commandsSet
                // like any other command. A refused format leaves no trace in either.
                ++params.diskFormats;
            }
            // Any other command (0x7FFE, the basic settings taking effect, among them) is carried out.
            if (params.commandsSet.size() >= 64) params.commandsSet.erase(params.commandsSet.begin());
            params.commandsSet.push_back(frame);
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

int ParamCalls::SmartControl(const CallGate& gate, SmartControlCallback callback, const char* text, const void* user) {
    const std::string request = text ? text : "";
    Simulator& sim = Simulator::Instance();
    // Decided on the raw text before any parsing here; such requests skip the Root handling below.
    if (AlarmHostDevice::IsHostRequest(request) || AlarmHostDevice::IsSmartHomeRequest(request)) {
        return sim.Answer(gate, callback, user, [request, callback, user, &sim] {
            int delayMs = 0;
            const std::optional<std::string> reply =
                AlarmHostDevice::Answer(AlarmHostDevice::DevIdOf(request), request, "IPNC_SmartControl", &delayMs);
            // Owns its copy of the reply, because it may run after this lambda has returned. The
            // reply is counted only after it was handed to a callback.
            auto answer = [reply, callback, user] {
                if (!callback) return;
                callback(reply ? int(PLATFORM_OK) : kFailed, reply ? reply->c_str() : nullptr, user);
                if (reply) AlarmHostDevice::CountReplySent();
            };
            // A late reply waits in the queue, not on its thread: later requests are answered meanwhile.
            if (delayMs == kHoldReply)
                sim.Hold(std::chrono::milliseconds(0), std::move(answer));
            else if (delayMs > 0)
                sim.PostAnswer(std::chrono::milliseconds(delayMs), std::move(answer));
            else
                answer();
        });
    }
    return sim.Answer(gate, callback, user, [request, callback, user, &sim] {
        pugi::xml_document document;
        std::string reply;
        int result = kFailed;
        if (document.load_string(request.c_str()) && document.child("Root")) {
            pugi::xml_node root = document.child("Root");
            std::string key;
            if (pugi::xml_node devId = root.child("DevId")) {
                // Copied before the node is removed below. The id is what follows the bar, so
                // "STR|A1" gives A1; a value without a bar gives an empty key.
                const std::string typed = devId.text().get();
                const size_t bar = typed.find('|');
                key = DeviceKey(bar == std::string::npos ? "" : typed.c_str() + bar + 1);
                root.remove_child(devId);
            }
            // Without a device id no device is checked and the request is answered as a success.
            result = key.empty() ? int(PLATFORM_OK)
                                 : sim.WithWorld([&](World& world) { return DeviceState(world, key); });
            if (result == PLATFORM_OK) {
                FillPlaceholders(root);
                std::ostringstream out;
                // Raw format adds no indentation or line breaks, and the flag keeps pugixml from
                // writing an XML declaration in front of Root.
                document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
                reply = out.str();
            }
        }
        if (callback) callback(result, result == PLATFORM_OK ? reply.c_str() : nullptr, user);
    });
}

}  // namespace pembrook
