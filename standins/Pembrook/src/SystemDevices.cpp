/*
 * Builds the byte blocks a simulated device starts with for its system and network pages, and its
 * log and information replies. InitialSystemBlock picks a builder by block type, and the builders
 * write fields at fixed offsets into zero-filled buffers through the small Put helpers. Values
 * that should differ between devices come from a number computed from the device id, so repeated
 * runs give the same bytes. The basic block starts from the video block of the same type and adds
 * to it.
 */
#include "SystemDevices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "VideoDevices.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// Low byte first. The Put helpers do not check bounds, so the buffer must already have its full
// size.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// A text cut to its field, zero-terminated.
void PutText(std::vector<uint8_t>& b, size_t at, size_t width, const std::string& text) {
    // The last byte is kept for the terminator: width 8 holds at most 7 bytes. Width must be at
    // least 1, or the subtraction wraps.
    const size_t n = std::min(text.size(), width - 1);
    std::memcpy(b.data() + at, text.data(), n);
    std::fill(b.begin() + long(at + n), b.begin() + long(at + width), uint8_t(0));
}
void PutAddress(std::vector<uint8_t>& b, size_t at, uint8_t a, uint8_t c, uint8_t d, uint8_t e) {
    b[at] = a;
    b[at + 1] = c;
    b[at + 2] = d;
    b[at + 3] = e;
}

// The low byte of the type word is the channel count.
int ChannelCount(const WorldDevice& d) { return int(d.typeWord & 0xFF); }

// A number of the device, the same at every start, for addresses that differ by device.
uint8_t Serial(const WorldDevice& d) {
    // Unsigned arithmetic may wrap without harm. For id "AB": 65 * 31 + 66 = 2081, 2081 % 200 =
    // 81, so the result is 91. The range is 10 to 209, which fits a byte.
    unsigned sum = 0;
    for (unsigned char c : d.id) sum = sum * 31 + c;
    return uint8_t(10 + sum % 200);
}

bool HasWifi(const WorldDevice& d) { return d.Kind() == 0x5C || (d.typeWord & 0x10000); }

std::vector<uint8_t> BasicBlock(World& world, const WorldDevice& d) {
    std::vector<uint8_t> b = InitialVideoBlock(world, d, 12);
    // Kinds that have no video block come back empty; the writes below need all 132 bytes.
    if (b.size() != 132) b.assign(132, 0);
    // The eight-channel hybrid recorder also offers the AHD modes; it runs in its first mode.
    if (d.Kind() == 0x58 && ChannelCount(d) == 8) b[104] |= 3;
    b[109] = 0;  // disk full: overwrite
    b[111] = 0;  // language
    b[112] = 0;  // date format
    b[115] = 1;  // output resolution 1280x1024
    b[116] = 1;  // start wizard off
    b[118] = 0;  // 24-hour clock
    const int channels = ChannelCount(d);
    b[123] = uint8_t(channels >= 4 ? 4 : 0);
    return b;
}

std::vector<uint8_t> NetworkBlock(const WorldDevice& d) {
    std::vector<uint8_t> b(1156, 0);
    // Used as the last part of the device's address and in its account names. Being at least 10,
    // it cannot collide with the gateway, which ends in 1.
    const uint8_t host = Serial(d);
    Put16(b, 196, 80);    // port 1
    Put16(b, 194, 5000);  // port 2
    Put16(b, 156, 6000);  // port 3
    Put16(b, 152, 554);   // port 4
    PutAddress(b, 172, 192, 168, 1, host);
    PutAddress(b, 176, 255, 255, 255, 0);
    PutAddress(b, 180, 192, 168, 1, 1);
    // The last two bytes vary by device: 91 = 0x5B gives 05 5B.
    const uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, uint8_t(host >> 4), host};
    std::copy(mac, mac + 6, b.begin() + 184);
    b[190] = 0;  // addresses set by hand
    b[191] = 1;  // UPnP on
    PutAddress(b, 444, 192, 168, 1, 1);
    PutAddress(b, 448, 9, 9, 9, 9);
    b[452] = 0;
    PutText(b, 453, 39, "pppoe" + std::to_string(host));
    PutText(b, 492, 16, "ppp" + std::to_string(host));
    b[512] = 1;
    b[513] = 1;
    // The text fields touch: 514 + 46 = 560, where the next begins. PutText zero-fills exactly its
    // width, so no field spills into its neighbour.
    PutText(b, 514, 46, "device" + std::to_string(host) + ".dynv6.net");
    PutText(b, 560, 32, "ddns" + std::to_string(host));
    PutText(b, 592, 16, "ddns-pass");
    PutText(b, 608, 48, "ftp.example.com");
    PutText(b, 656, 48, "/upload");
    PutText(b, 704, 32, "ftpuser");
    PutText(b, 736, 16, "ftp-pass");
    PutText(b, 752, 48, "13800000000");
    PutText(b, 800, 48, "smtp.example.com");
    PutText(b, 848, 48, "alarm@example.com");
    PutText(b, 896, 24, "mail-pass");
    Put32(b, 920, 1);    // SSL
    Put32(b, 924, 465);  // SMS number field
    b[928] = 1;
    PutText(b, 929, 47, "pool.ntp.org");
    Put32(b, 976, 123);  // time number 2
    Put32(b, 980, 8);    // UTC+8
    Put32(b, 984, 60);   // time number 1
    Put16(b, 988, 1);
    PutText(b, 990, 48, "platform.example.com");
    Put16(b, 1038, 7000);
    PutText(b, 1040, 48, "backup.example.com");
    Put16(b, 1088, 7001);
    PutText(b, 1090, 32, d.id);
    PutText(b, 1122, 16, "platform-pass");
    Put16(b, 1138, 30);
    b[1140] = 0;
    return b;
}

// Two lists of 4-byte rows, at 0 and 128, so 32 rows each, one for every bit of the masks at 256
// and 260. Mask 0x3 ticks rows 0 and 1, which leaves the third address listed but unticked.
std::vector<uint8_t> IpFilterBlock(const WorldDevice&) {
    std::vector<uint8_t> b(280, 0);
    PutAddress(b, 0, 192, 168, 1, 20);
    PutAddress(b, 4, 192, 168, 1, 21);
    PutAddress(b, 8, 10, 0, 0, 5);
    PutAddress(b, 128, 172, 16, 0, 9);
    Put32(b, 256, 0x3);  // list 0: the first two rows checked
    Put32(b, 260, 0x1);
    Put32(b, 264, 0);    // the filter is off
    return b;
}

std::vector<uint8_t> WifiBlock(const WorldDevice&) {
    std::vector<uint8_t> b(148, 0);
    b[0] = 0;  // client
    b[1] = 3;  // WPA/WPA2-PSK
    b[4] = 1;
    PutText(b, 5, 32, "Home-WiFi");
    PutText(b, 37, 24, "wifi-pass-1");
    b[61] = 0;
    PutText(b, 62, 32, "Guest-WiFi");
    PutText(b, 94, 50, "guest-pass-2");
    return b;
}

// Maintenance at 03:30 on two days (bit 0 is the page's box 2007, bits 1-6 its boxes 2001-2006).
std::vector<uint8_t> MaintenanceBlock() {
    std::vector<uint8_t> b(16, 0);
    // Bits 0 and 3, which are boxes 2007 and 2003.
    b[1] = 0x01 | 0x08;
    b[3] = 3;
    b[4] = 30;
    return b;
}

// The device's login users: admin (type 0, every right) in record 0 and an operator (type 1, live
// view and playback only) in record 1; no change marked.
std::vector<uint8_t> UserBlock() {
    // Room for sixteen 64-byte records and four bytes more. Records without a user stay zero.
    std::vector<uint8_t> b(1028, 0);
    struct User {
        const char* name;
        const char* password;
        uint8_t type;
        uint16_t video, basic, alarm, network, smart, access;
    };
    // The six masks follow the order of the struct's last line and land in 16-bit fields at 48 to
    // 58 of the record.
    const User users[] = {{"admin", "123456", 0, 0x1FF, 0xFF, 0xFFF, 0x3F, 0x3, 0x7},
                          {"operator", "654321", 1, 0x003, 0x00, 0x001, 0x00, 0x1, 0x0}};
    size_t at = 0;
    for (const User& u : users) {
        PutText(b, at, 17, u.name);
        PutText(b, at + 17, 17, u.password);
        b[at + 34] = u.type;
        Put16(b, at + 48, u.video);
        Put16(b, at + 50, u.basic);
        Put16(b, at + 52, u.alarm);
        Put16(b, at + 54, u.network);
        Put16(b, at + 56, u.smart);
        Put16(b, at + 58, u.access);
        // The second user therefore starts at 64, with its type at 98.
        at += 64;
    }
    return b;
}

}  // namespace

// Alarm hosts are turned away before the type is looked at. An empty result means this device has
// no initial contents for that type.
std::vector<uint8_t> InitialSystemBlock(World& world, const WorldDevice& d, int type) {
    if (d.IsAlarmHost()) return {};
    switch (type) {
    case 1: return NetworkBlock(d);
    case 2: return IpFilterBlock(d);
    case 11: return UserBlock();
    case 12: return BasicBlock(world, d);
    case 13: return MaintenanceBlock();
    case 16: return HasWifi(d) ? WifiBlock(d) : std::vector<uint8_t>();
    default: return {};
    }
}

// The body keeps its full 580 bytes whatever is asked; the first byte says how many records count.
// For year 26, month 6, day 18 there are 2 + 18 % 4 = 4 records, and record 1 is stamped 9:19:13,
// from 139 % 60 and 73 % 60.
std::vector<uint8_t> DeviceLogReplyBody(const std::vector<uint8_t>& query) {
    constexpr size_t kRecordSize = 48;
    std::vector<uint8_t> body(4 + 12 * kRecordSize, 0);
    // A query too short to hold a date and kind gets a body with zero records.
    if (query.size() < 4) return body;
    const int year = query[0], month = query[1], day = query[2], kind = query[3];
    if (kind != 1 && kind != 5 && kind != 2) return body;
    // At most 5, well within the 12 record slots.
    const int count = 2 + day % 4;
    body[0] = uint8_t(count);
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> r(kRecordSize, 0);
        r[2] = uint8_t(8 + i);
        r[3] = uint8_t((7 * day + 13 * i) % 60);
        r[4] = uint8_t((year + 5 * month + 17 * i) % 60);
        if (kind == 1) {
            switch (i % 6) {
            case 0:
            case 1:
                r[0] = 'A';
                // For 'A' the sub-code is a single byte and byte 11 carries the decimal detail;
                // the other letters use bytes 8-11 as one 32-bit code.
                r[8] = uint8_t(1 + i % 6);
                PutText(r, 12, 8, i % 6 == 0 ? "1131" : "3401 ");
                r[20] = uint8_t(0x10 + i);
                r[11] = uint8_t(i + 1);
                break;
            case 2: r[0] = 'M', Put32(r, 8, 2); break;
            case 3: r[0] = 'B', Put32(r, 8, 1); break;
            case 4: r[0] = 'L', Put32(r, 8, 4); break;
            default: r[0] = 'X', Put32(r, 8, 2); break;
            }
        } else if (kind == 5) {
            constexpr uint32_t kOperations[6] = {0x300000B0, 0x300000B3, 0x300000C7, 0x300000E2, 0x300000E6, 0x300000E7};
            Put32(r, 8, kOperations[i % 6]);
            r[5] = uint8_t(i % 3);
            r[14] = uint8_t(i % 2);
            PutText(r, 32, 16, i % 2 ? "guest" : "admin");
        } else {
            Put32(r, 8, i % 2 ? 0x100000FF : 0x100000F0);
        }
        // Records start after the 4-byte count area: record 2 is at 4 + 96 = 100.
        std::copy(r.begin(), r.end(), body.begin() + long(4 + size_t(i) * kRecordSize));
    }
    return body;
}

std::vector<uint8_t> DeviceInfoReplyBody(const WorldDevice& d) {
    // An information block and one disk record. The texts run without gaps from 36 to 105 + 23 =
    // 128, where the disk record starts.
    std::vector<uint8_t> b(128 + 28, 0);
    const std::string id = platform::Utf8ToGbk(d.id);
    PutText(b, 36, 32, "RZ" + id);
    PutText(b, 68, 12, "2026-06-18");
    PutText(b, 80, 12, "V3.6.2");
    PutText(b, 92, 13, "4.9.37");
    PutText(b, 105, 23, "P2P-" + id);
    // Any non-zero disk count yields one disk record; with zero the last 28 bytes stay empty.
    if ((d.typeWord >> 12) & 0xF) {
        const uint32_t total = ChannelCount(d) >= 16 ? 2861588 : 953869;  // 3 TB and 1 TB disks
        Put32(b, 128, 1);
        Put32(b, 132, total);
        // Free space is 5 to 94 percent of the total. A serial of 91 gives 5 + 91 % 90 = 6
        // percent, so 57232 of 953869.
        Put32(b, 136, uint32_t(uint64_t(total) * (5 + Serial(d) % 90) / 100));
    }
    return b;
}

}  // namespace pembrook
