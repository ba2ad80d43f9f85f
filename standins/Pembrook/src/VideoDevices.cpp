/*
 * Builds the initial video blocks of a simulated recorder and plays the IP cameras behind it.
 * InitialVideoBlock picks a builder by block type, while AnswerIpcCommand serves searches and
 * operations relayed to one camera. Both reach the cameras through CamerasOf, which makes up a
 * list on first use and then keeps it in the world's parameters, so logins and changed settings
 * last between commands. A relayed request is matched to its camera by address, and Relay turns a
 * copy of the request into the reply.
 */
#include "VideoDevices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ParamCalls.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

constexpr uint16_t kIpcSearch = 0x9F00;
constexpr uint16_t kIpcChannel = 0x9F02;
// The operation field at 504 plus 4 bytes. Only the first byte of that field is read.
constexpr size_t kRecord = 508;

// The camera record (offsets of its fields).
constexpr size_t kProtocol = 2, kAddress = 4, kAddressSize = 48, kPort = 52, kStreamFlags = 55, kUser = 56,
                 kUserSize = 16, kPassword = 72, kPasswordSize = 16, kService1 = 88, kService2 = 152, kService3 = 248,
                 kService4 = 376, kOperation = 504;
// Each service field ends where the next starts: 88 + 64 = 152, 152 + 96 = 248, 248 + 128 = 376
// and 376 + 128 = 504. The last one also carries the payload of relayed operations.
constexpr size_t kServiceSizes[4] = {64, 96, 128, 128};
constexpr size_t kServiceOffsets[4] = {kService1, kService2, kService3, kService4};

// Relayed operations of 0x9F02.
enum Operation { kServices, kRestart, kReadNetwork, kWriteNetwork, kReadStreams, kWriteStreams, kReadInfo, kLogin, kLogout };

uint8_t KindOf(const WorldDevice& d) { return d.Kind(); }
int ChannelCountOf(const WorldDevice& d) { return int(d.typeWord & 0xFF); }

// Kinds that are not listed get no video block of any type.
bool IsVideoKind(uint8_t kind) {
    switch (kind) {
    case 0x40: case 0x52: case 0x54: case 0x56: case 0x57: case 0x58: case 0x5A: case 0x5B: case 0x5C: return true;
    default: return false;
    }
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Low byte first, with no bounds check.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A text into a field: GBK, cut to leave the terminator, never inside a character.
void PutText(std::vector<uint8_t>& b, size_t at, size_t size, const std::string& utf8) {
    // The whole field is cleared first, so a shorter text leaves nothing of a longer one, and the
    // terminator is already in place.
    std::fill(b.begin() + long(at), b.begin() + long(at + size), uint8_t(0));
    const std::string gbk = platform::Utf8ToGbk(utf8);
    size_t n = 0;
    while (n < gbk.size()) {
        // A byte from 0x81 up starts a two-byte character. A lone one at the very end counts as a
        // single byte, so the scan cannot run past the text.
        const size_t width = uint8_t(gbk[n]) >= 0x81 && n + 1 < gbk.size() ? 2 : 1;
        // In a 4-byte field 3 bytes are usable. Two Chinese characters need 4, so only the first
        // is written and the third byte stays zero.
        if (n + width > size - 1) break;
        n += width;
    }
    std::copy(gbk.begin(), gbk.begin() + long(n), b.begin() + long(at));
}
// Converts back to UTF-8, the form in which the camera's own strings are kept, so the two can be
// compared directly.
std::string GetText(const std::vector<uint8_t>& b, size_t at, size_t size) {
    return platform::GbkToUtf8(platform::BoundedField(reinterpret_cast<const char*>(b.data() + at), size));
}

// Shifting a 32-bit value by 32 is undefined, hence the separate case. A count of 4 gives 0xF and
// a count of 0 gives 0.
uint32_t ChannelBits(int count) { return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1; }

// --- Blocks ---------------------------------------------------------------------------------------

std::vector<uint8_t> EncodingBlock(const WorldDevice& d) {
    // 32 channel records of 92 bytes fill 0 to 2943, and the channel masks follow at 2944.
    std::vector<uint8_t> b(2980, 0);
    const uint8_t kind = KindOf(d);
    // The type word can hold up to 255 channels; the cap keeps the records from running into the
    // masks.
    const int count = std::min(ChannelCountOf(d), 32);
    uint8_t mainResolution = 0;  // D1
    if (kind == 0x5C) mainResolution = 4;       // 720P
    else if (kind == 0x57) mainResolution = 2;  // CIF
    for (int c = 0; c < count; ++c) {
        const size_t r = size_t(c) * 92;
        // The channel list may be shorter than the channel count, so the index is tested first. A
        // missing or empty name becomes a numbered one, counted from 1.
        const std::string name = c < int(d.channels.size()) && !d.channels[size_t(c)].name.empty()
                                     ? d.channels[size_t(c)].name
                                     : "通道" + std::to_string(c + 1);
        PutText(b, r, 63, name);
        b[r + 64] = 25;             // main frame rate
        b[r + 65] = mainResolution;
        b[r + 66] = 1;              // main quality
        b[r + 69] = 15;             // sub frame rate
        b[r + 70] = 1;              // CIF
        b[r + 71] = 2;              // sub quality
        b[r + 73] = 1;              // show the time
        b[r + 79] = 1;              // show the name
        b[r + 85] = 5;              // pre-record seconds
        Put16(b, r + 86, 30);       // post-record seconds
    }
    Put32(b, 2944, ChannelBits(count));                      // every channel records
    Put32(b, 2948, d.hasSound ? ChannelBits(count) : 0u);   // sound where the device has it
    return b;
}

// The part of the basic settings that depends on the kind. InitialSystemBlock lays the other
// choices over it.
std::vector<uint8_t> BasicSettingsBlock(const WorldDevice& d) {
    std::vector<uint8_t> b(132, 0);
    switch (KindOf(d)) {
    case 0x56: case 0x58: b[104] = 1; break;
    case 0x57: b[104] = 3; b[105] = 3; break;  // both flags, an AHD mode: D1, CIF and 720P
    case 0x52: b[108] = 1; break;              // NTSC: frame rates up to 30
    default: break;
    }
    return b;
}

std::vector<uint8_t> ColourBlock(const WorldDevice& d) {
    std::vector<uint8_t> b(196, 0);
    // One mask of all channels, shared by the eight records.
    const uint32_t channels = ChannelBits(std::min(ChannelCountOf(d), 32));
    const struct {
        int on, start, end, values[4];
    } periods[4] = {{1, 0, 8 * 60, {45, 50, 50, 50}},
                    {1, 8 * 60, 18 * 60, {55, 50, 60, 50}},
                    {0, 18 * 60, 23 * 60 + 59, {40, 55, 45, 50}},
                    {0, 0, 0, {50, 50, 50, 50}}};
    // Each period is written twice: its own record in the first 96 bytes, and a twin 96 bytes
    // later with the same times but switched off and all values 50. Period 1 goes to 24 and 120.
    for (int p = 0; p < 4; ++p) {
        for (size_t at : {size_t(24 * p), size_t(96 + 24 * p)}) {
            const bool own = at < 96;
            b[at] = uint8_t(own ? periods[p].on : 0);
            // Times are minutes since midnight: 8 * 60 = 480 is 08:00.
            Put16(b, at + 4, uint32_t(periods[p].start));
            Put16(b, at + 6, uint32_t(periods[p].end));
            for (int k = 0; k < 4; ++k) Put16(b, at + 8 + size_t(2 * k), uint32_t(own ? periods[p].values[k] : 50));
            Put32(b, at + 20, channels);
        }
    }
    return b;
}

std::vector<uint8_t> ScheduleBlock(const WorldDevice& d) {
    // 32 channels of 512 bytes, plus 4. A channel has eight 64-byte days, each with 32 bytes for
    // timed recording and 32 for alarm recording.
    std::vector<uint8_t> b(16388, 0);
    const int count = std::min(ChannelCountOf(d), 32);
    for (int c = 0; c < count; ++c)
        for (int day = 0; day < 8; ++day) {
            // Channel 1, day 2 is at 512 + 128 = 640, with its alarm half at 672.
            const size_t timed = size_t(512 * c + 64 * day);
            Put16(b, timed, 0);
            // 1439, the last minute of the day, so timed recording covers the whole of it.
            Put16(b, timed + 2, 23 * 60 + 59);
            b[timed + 4] = 1;
            if (day < 5) {  // alarm recording in working hours, Monday to Friday
                const size_t alarm = timed + 32;
                Put16(b, alarm, 8 * 60);
                Put16(b, alarm + 2, 18 * 60);
                b[alarm + 4] = 1;
            }
        }
    return b;
}

std::vector<uint8_t> PtzBlock(const WorldDevice& d) {
    // 32 records of 8 bytes, plus 4.
    std::vector<uint8_t> b(260, 0);
    const int count = std::min(ChannelCountOf(d), 32);
    for (int c = 0; c < count; ++c) {
        const size_t r = size_t(8 * c);
        // Addresses count from 1 while channels count from 0.
        b[r + 1] = uint8_t(c + 1);  // address
        b[r + 2] = uint8_t(c % 2);  // Pelco_D, Pelco_P
        b[r + 3] = 1;               // 2400
        b[r + 4] = 32;              // speed
        b[r + 5] = 8;               // data bits
    }
    return b;
}

// --- Cameras --------------------------------------------------------------------------------------

std::string Dotted(int a, int b, int c, int d) {
    // Four three-digit numbers with dots need 15 characters and a terminator; snprintf cuts
    // anything longer.
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", a, b, c, d);
    return text;
}

std::vector<uint8_t> MadeUpStreams() {
    // Two 48-byte halves, main stream then sub stream. Relay takes any other size to mean that the
    // settings were never filled.
    std::vector<uint8_t> s(96, 0);
    // Main: VGA, D1, 720P and 1080P at 1080P; sub: QCIF, CIF and D1 at CIF.
    const struct {
        // One bit per resolution offered. The main stream's bits 3, 5, 9 and 14 make 0x4228, the
        // sub stream's 0, 2 and 5 make 0x25.
        uint32_t mask;
        int width, height, quality, qualityMax, rate, rateMax, bitRate, bitRateMin, bitRateMax, gov;
    } streams[2] = {{(1u << 3) | (1u << 5) | (1u << 9) | (1u << 14), 1920, 1080, 4, 6, 25, 25, 8, 2, 50, 50},
                    {(1u << 0) | (1u << 2) | (1u << 5), 352, 288, 3, 6, 15, 25, 1, 1, 8, 30}};
    for (int k = 0; k < 2; ++k) {
        const size_t at = size_t(48 * k);
        const auto& v = streams[k];
        Put32(s, at, v.mask);
        Put32(s, at + 4, uint32_t(v.width));
        Put32(s, at + 8, uint32_t(v.height));
        // Quality, frame rate, bit rate and the last group are each stored as the current value,
        // the lowest and the highest allowed.
        s[at + 14] = uint8_t(v.quality);
        s[at + 15] = 1;
        s[at + 16] = uint8_t(v.qualityMax);
        s[at + 17] = uint8_t(v.rate);
        s[at + 18] = 1;
        s[at + 19] = uint8_t(v.rateMax);
        Put32(s, at + 20, uint32_t(v.bitRate));
        Put32(s, at + 24, uint32_t(v.bitRateMin));
        Put32(s, at + 28, uint32_t(v.bitRateMax));
        Put32(s, at + 32, uint32_t(v.gov));
        Put32(s, at + 36, 1);
        Put32(s, at + 40, 200);
    }
    return s;
}

int IpChannelCount(const WorldDevice& d) {
    int n = 0;
    for (int c = 0; c < ChannelCountOf(d); ++c) n += IsIpChannel(d, c) ? 1 : 0;
    return n;
}

std::vector<IpCamera> MadeUpCameras(const WorldDevice& d) {
    std::vector<IpCamera> cameras;
    if (!TakesIpCameras(d)) return cameras;
    // One camera more than there are IP channels, counting at most 16. With 4 IP channels there
    // are 5 cameras; BindingBlock binds 3, so a search also turns up 2 that are free.
    const int count = std::min(IpChannelCount(d), 16) + 1;
    const char* const models[] = {"IPC-B2230", "IPC-D4120", "IPC-T5442"};
    for (int i = 0; i < count; ++i) {
        IpCamera camera;
        // The last part rises by one per camera, so addresses are distinct at first. That matters
        // because the address is the lookup key.
        camera.address = Dotted(192, 168, 1, 64 + i);
        // Cameras 1, 4, 7 and so on use the other protocol and port, and CameraRecord gives them
        // no service URLs.
        camera.port = i % 3 == 1 ? 8000 : 80;
        camera.protocol = i % 3 == 1 ? 1 : 0;
        char mac[20];
        std::snprintf(mac, sizeof mac, "00:1A:2B:3C:4D:%02X", 0x40 + i);
        camera.mac = mac;
        camera.model = models[i % 3];
        camera.maker = "Tarsel";
        camera.serial = d.id + "-" + std::to_string(i + 1);
        camera.firmware = "V2.8.1 build 2405";
        cameras.push_back(camera);
    }
    return cameras;
}

// The pointer leads into the vector itself, so changes made through it are kept. It goes stale if
// the vector grows or is replaced.
IpCamera* FindCamera(std::vector<IpCamera>& cameras, const std::string& address) {
    for (IpCamera& c : cameras)
        if (c.address == address) return &c;
    return nullptr;
}

// The URLs are built from the camera's present address and port, so they follow a change of
// address.
void PutServices(std::vector<uint8_t>& r, const IpCamera& camera) {
    const std::string base = "http://" + camera.address + ":" + std::to_string(camera.port) + "/onvif/";
    const char* const names[4] = {"device_service", "media_service", "ptz_service", "event_service"};
    for (int k = 0; k < 4; ++k) PutText(r, kServiceOffsets[k], kServiceSizes[k], base + names[k]);
}

// The record of a camera as the recorder reports it (a search result, a binding).
std::vector<uint8_t> CameraRecord(const IpCamera& camera, bool withPassword) {
    std::vector<uint8_t> r(kRecord, 0);
    r[kProtocol] = uint8_t(camera.protocol);
    PutText(r, kAddress, kAddressSize, camera.address);
    Put16(r, kPort, uint32_t(camera.port));
    r[kStreamFlags] = 3;
    PutText(r, kUser, kUserSize, camera.user);
    // Search replies leave the password field zero; bindings carry it.
    if (withPassword) PutText(r, kPassword, kPasswordSize, camera.password);
    if (camera.protocol == 0) PutServices(r, camera);
    return r;
}

std::vector<uint8_t> BindingBlock(World& world, const WorldDevice& d) {
    // 16 channel slots of 508 bytes, plus 4.
    std::vector<uint8_t> b(8132, 0);
    const std::vector<IpCamera>& cameras = CamerasOf(world, d.id);
    size_t next = 0;
    // Every IP channel but the last takes a camera; the last is left for the operator.
    std::vector<int> channels;
    for (int c = 0; c < std::min(ChannelCountOf(d), 16); ++c)
        if (IsIpChannel(d, c)) channels.push_back(c);
    // Taking the last element of an empty vector is undefined, hence the test.
    if (!channels.empty()) channels.pop_back();
    for (int c : channels) {
        if (next >= cameras.size()) break;
        const std::vector<uint8_t> r = CameraRecord(cameras[next++], true);
        // The slot goes by channel number, not by camera order. On an 8-channel device whose upper
        // half is IP, the first camera lands in slot 4, at 2032.
        std::copy(r.begin(), r.end(), b.begin() + long(kRecord * size_t(c)));
        // Set after the copy, which would otherwise overwrite it with the record's zero first
        // byte.
        b[kRecord * size_t(c)] = 1;  // enabled
    }
    return b;
}

// --- Relayed operations ---------------------------------------------------------------------------

std::vector<uint8_t> NetworkPayload(const IpCamera& camera) {
    // 100 bytes, which must stay within the 128 of the payload area.
    std::vector<uint8_t> p(100, 0);
    PutText(p, 0, 20, camera.address);
    PutText(p, 20, 20, camera.gateway);
    PutText(p, 40, 20, camera.netmask);
    PutText(p, 60, 40, camera.mac);
    return p;
}

std::vector<uint8_t> InfoPayload(const IpCamera& camera) {
    // The four fields fill the payload area exactly: 20 + 20 + 48 + 40 = 128.
    std::vector<uint8_t> p(128, 0);
    PutText(p, 0, 20, camera.model);
    PutText(p, 20, 20, camera.maker);
    PutText(p, 40, 48, camera.serial);
    PutText(p, 88, 40, camera.firmware);
    return p;
}

// Clears 376 to 503 before copying, so nothing of the request's payload or of a longer URL
// remains. The operation field behind it is untouched. A payload must not exceed 128 bytes.
void PutPayload(std::vector<uint8_t>& record, const std::vector<uint8_t>& payload) {
    std::fill(record.begin() + long(kService4), record.begin() + long(kOperation), uint8_t(0));
    std::copy(payload.begin(), payload.end(), record.begin() + long(kService4));
}

// Carries out one operation on the camera and edits the record into the reply. Services, login and
// logout work without a login; the rest need one.
int Relay(IpCamera& camera, int operation, std::vector<uint8_t>& record) {
    if (operation == kServices) {
        Put16(record, kPort, uint32_t(camera.port));
        PutServices(record, camera);
        return PLATFORM_OK;
    }
    if (operation == kLogin) {
        // A wrong user name or password is refused by the camera.
        const bool ok = GetText(record, kUser, kUserSize) == camera.user &&
                        GetText(record, kPassword, kPasswordSize) == camera.password;
        // A failed attempt also ends a login that was in force.
        camera.loggedIn = ok;
        return ok ? PLATFORM_OK : PLATFORM_WRONG_PASSWORD;
    }
    if (operation == kLogout) {
        camera.loggedIn = false;
        return PLATFORM_OK;
    }
    if (!camera.loggedIn) return PLATFORM_NO_RIGHT;
    switch (operation) {
    case kRestart:
        ++camera.restarts;
        // A restart drops the login, so the next guarded operation is refused until a new one
        // succeeds.
        camera.loggedIn = false;
        return PLATFORM_OK;
    case kReadNetwork: PutPayload(record, NetworkPayload(camera)); return PLATFORM_OK;
    case kWriteNetwork: {
        const std::string address = GetText(record, kService4, 20);
        // Refused before anything is stored, so the camera keeps an address by which it can be
        // found.
        if (address.empty()) return PLATFORM_NO_ANSWER;
        camera.address = address;
        camera.gateway = GetText(record, kService4 + 20, 20);
        camera.netmask = GetText(record, kService4 + 40, 20);
        // The camera is reached at its new address from now on.
        PutText(record, kAddress, kAddressSize, camera.address);
        // Built from the stored values, so the reply shows what was kept. It also carries the
        // camera's own MAC, since one sent in the request is not taken.
        PutPayload(record, NetworkPayload(camera));
        return PLATFORM_OK;
    }
    case kReadStreams:
        // Made up on the first read. Settings written earlier already have 96 bytes and are
        // returned as they are.
        if (camera.streams.size() != 96) camera.streams = MadeUpStreams();
        PutPayload(record, camera.streams);
        return PLATFORM_OK;
    case kWriteStreams:
        // The 96 bytes are kept unread and unchecked, and the reply is the request itself.
        camera.streams.assign(record.begin() + long(kService4), record.begin() + long(kService4 + 96));
        return PLATFORM_OK;
    case kReadInfo: PutPayload(record, InfoPayload(camera)); return PLATFORM_OK;
    default: return PLATFORM_NO_ANSWER;
    }
}

}  // namespace

bool TakesIpCameras(const WorldDevice& d) {
    for (int c = 0; c < ChannelCountOf(d); ++c)
        if (IsIpChannel(d, c)) return true;
    return false;
}

// Channels count from 0. With bit 0x400 the upper half is IP, so 8 channels give 4 to 7; this bit
// is tested first and outranks 0x800, which makes all channels IP.
bool IsIpChannel(const WorldDevice& d, int channel) {
    const int count = ChannelCountOf(d);
    if (channel < 0 || channel >= count) return false;
    switch (KindOf(d)) {
    case 0x56: case 0x57: case 0x58:
        if (d.typeWord & 0x400) return channel >= count / 2;
        return (d.typeWord & 0x800) != 0;
    case 0x40: case 0x5A: case 0x5B: case 0x5C: return true;
    default: return false;
    }
}

// Returns the stored list, not a copy, so what Relay changes is still there for the next command.
std::vector<IpCamera>& CamerasOf(World& world, const std::string& key) {
    DeviceParams& params = world.params.devices[key];
    // A flag rather than a test for emptiness, so a list that is rightly empty is not made up
    // again.
    if (!params.ipCamerasSet) {
        if (const WorldDevice* device = world.FindDevice(key)) params.ipCameras = MadeUpCameras(*device);
        params.ipCamerasSet = true;
    }
    return params.ipCameras;
}

// An empty result means there is nothing special to start with: a kind without video, an unknown
// type, or bindings on a device that takes no IP cameras.
std::vector<uint8_t> InitialVideoBlock(World& world, const WorldDevice& d, int type) {
    if (!IsVideoKind(KindOf(d))) return {};
    switch (type) {
    case 25: return TakesIpCameras(d) ? BindingBlock(world, d) : std::vector<uint8_t>();
    case 3: return EncodingBlock(d);
    case 5: return ColourBlock(d);
    case 10: return ScheduleBlock(d);
    case 12: return BasicSettingsBlock(d);
    case 22: return PtzBlock(d);
    default: return {};
    }
}

// False means the command or device is not handled here, and the outputs are left untouched. True
// means it was answered, with success or failure in the result; both pointers must then be valid.
bool AnswerIpcCommand(World& world, const std::string& key, uint16_t command, const std::vector<uint8_t>& body,
                      int* result, std::vector<std::vector<uint8_t>>* replies) {
    const WorldDevice* device = world.FindDevice(key);
    if (!device || !TakesIpCameras(*device) || (command != kIpcSearch && command != kIpcChannel)) return false;
    std::vector<IpCamera>& cameras = CamerasOf(world, key);
    replies->clear();
    if (command == kIpcSearch) {
        // One reply per camera, bound to a channel or not.
        for (const IpCamera& camera : cameras) replies->push_back(CameraRecord(camera, false));
        *result = PLATFORM_OK;
        return true;
    }
    // The exact size is what keeps the fixed offsets used below and in Relay inside the record.
    if (body.size() != kRecord) {
        *result = PLATFORM_NO_ANSWER;
        return true;
    }
    IpCamera* camera = FindCamera(cameras, GetText(body, kAddress, kAddressSize));
    if (!camera) {
        *result = PLATFORM_NO_ANSWER;  // nobody answers at that address
        return true;
    }
    // Starting from the request means that fields an operation does not set come back as they were
    // sent.
    std::vector<uint8_t> record = body;
    *result = Relay(*camera, body[kOperation], record);
    // A failed operation is reported through the result alone, with no reply record.
    if (*result == PLATFORM_OK) replies->push_back(record);
    return true;
}

}  // namespace pembrook
