#pragma once
// Control of the simulated platform behind the IPNC_ calls, for tests and demo set-ups. Ostrel
// never calls these. Everything here is safe to call from any thread.
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/WinTypes.h"

namespace pembrook {

// --- The world ----------------------------------------------------------------------------------
// The world is chosen at IPNC_Init unless one was loaded here before: the file named by the
// environment variable TARSEL_WORLD, else the file named by "file" in section [World] of
// Pembrook.ini beside libPembrook.so, else the built-in demo world.
constexpr const char* kWorldEnvironmentVariable = "TARSEL_WORLD";

// On failure the loaded world stays and *error names the file, the line and the field.
TARSEL_EXPORT bool LoadWorldFile(const std::string& path, std::string* error);
TARSEL_EXPORT bool LoadWorldText(const std::string& json, const std::string& sourceName,
                                 std::string* error);
TARSEL_EXPORT void LoadDemoWorld();
// Forgets the loaded world, so that the next IPNC_Init chooses one again.
TARSEL_EXPORT void ForgetWorld();
// One line naming the loaded world and counting its accounts, areas and devices.
TARSEL_EXPORT std::string WorldSummary();

// The 352 bytes of the last sign-up or password-reset record the platform received (empty when
// none since the world was loaded).
TARSEL_EXPORT std::vector<uint8_t> LastRegistration();
// The 4224 bytes of the last record of a cancelled distribution (empty when none was received).
TARSEL_EXPORT std::vector<uint8_t> LastDistributionRecord();

// --- Pushes to the logged-in session ------------------------------------------------------------
struct AlarmPush {
    std::string devId;
    std::string alarmKey;  // made up when empty
    std::string eventCode = "1401";
    std::string eventText;
    std::string pictureName;  // picture addresses separated by ";"
    std::string extraText;    // the alarm time text; empty: the local time of the push
    int channel = -1;  // -1: the alarm has no channel
    int zone = 0;
    bool hasRecord = false;
    int colorClass = 0;
    std::string zoneName;
    int partition = 0;
    std::string linkedDevId;  // the camera an alarm host's zone is linked to
    int linkedChannel = 0;
    // With withPicture and no pictureName, the platform's picture service holds a picture of the
    // alarm and the record names its address.
    bool withPicture = false;
};

// Each returns false (and says why) when nobody is logged in, the device is unknown or a text
// does not fit its field. The push arrives on the simulator's push thread.
TARSEL_EXPORT bool PushAlarm(const AlarmPush& alarm, std::string* error);
TARSEL_EXPORT bool PushAlarmHostStatus(const std::string& devId, int subSystem1, int subSystem2,
                                       int subSystem3, int subSystem4, std::string* error);
// Changes the device's state in the world and pushes it (status bit 0 online, flags the arm
// state of sub-system 1).
TARSEL_EXPORT bool SetDeviceOnline(const std::string& devId, bool online, std::string* error);

// --- The alarm log and the picture service ------------------------------------------------------
// The platform keeps every alarm it pushed or its world lists, with how it was handled; the alarm
// log queries, pick-up and processing (IPNC_UpdateAlarmInfo) and the read marks work on these.
struct AlarmState {
    bool found = false;
    int state = 0;  // 0 not processed, 1 processing, 2 processed, 3 unread
    std::string takerId;
    std::string handlerId;
    std::string opinion;
};
TARSEL_EXPORT AlarmState AlarmStateOf(const std::string& alarmKey);

// Alarm pictures are served over HTTP on 127.0.0.1 while the platform runs: GET
// /alarm/<name>.bmp answers a picture drawn for that name, anything else 404. The port comes from
// the environment variable TARSEL_PICTURE_PORT, else from "port" in section [Pictures] of
// Pembrook.ini beside libPembrook.so, else 50095; 0, or a port in use, takes a free port.
constexpr const char* kPicturePortVariable = "TARSEL_PICTURE_PORT";
// The port the picture service listens on; 0 while it is not running.
TARSEL_EXPORT int PictureServicePort();
// "http://127.0.0.1:<port>/alarm/<name>.bmp", the address the platform gives an alarm's picture.
TARSEL_EXPORT std::string PictureAddress(const std::string& name);

// The bytes of the last request record that the named call received ("IPNC_GetDevAlarmList",
// "IPNC_GetDevOnOfflineLogList", "IPNC_GetExpiredDevList", "IPNC_GetClubUserPayLogList",
// "IPNC_UpdateAlarmInfo", and the 8-byte header of "IPNC_ExtGetDevParam"'s frame); empty when none since the
// platform started.
TARSEL_EXPORT std::vector<uint8_t> LastRequestRecord(const std::string& callName);

// --- Shaping the next answers -------------------------------------------------------------------
// Latency of every answer, drawn evenly from [minMs, maxMs].
TARSEL_EXPORT void SetAnswerLatency(int minMs, int maxMs);
// The next issued request answers this much later than usual.
TARSEL_EXPORT void DelayNextAnswer(int ms);
// The next issued request is answered with this result code and no record.
TARSEL_EXPORT void FailNextAnswer(int result);
// The next issued request is answered never, as when the network loses its answer.
TARSEL_EXPORT void LoseNextAnswer();
// The next issued request is answered only after ReleaseHeldAnswers: what its answer does (a world
// change included) waits until then, so a test orders events by what it sees, not by a time.
TARSEL_EXPORT void HoldNextAnswer();
// The same for the next issued request of the named call only ("IPNC_RequestP2PStream"): the calls
// of other names are answered meanwhile, so a test can hold an answer that comes after calls it
// cannot count. Each call holds one request (given twice, the next two); ResetShaping forgets the
// names no request took yet.
TARSEL_EXPORT void HoldNextAnswerOf(const std::string& callName);
// Queues every held answer, in the order held, each after its own latency; returns how many.
// ResetShaping releases them too.
TARSEL_EXPORT int ReleaseHeldAnswers();
// The same for the first count held answers only; the others stay held.
TARSEL_EXPORT int ReleaseHeldAnswers(int count);
// Answers held and not yet released (PendingAnswers does not count them).
TARSEL_EXPORT int HeldAnswers();
// The next call is not issued: it returns this value and no callback comes.
TARSEL_EXPORT void RefuseNextCall(int returnValue);
// The next IPNC_Init reports that the platform could not start.
TARSEL_EXPORT void FailNextInit();
// Clears every pending shaping and restores the default latency.
TARSEL_EXPORT void ResetShaping();

// --- Device parameters --------------------------------------------------------------------------
// The parameter calls answer from a store in the world: blocks by type code (until written, what
// the device starts with: the video and security blocks of a recorder have contents of their own,
// over which the world file's "params" of the device lie; other blocks are zero-filled), device
// command replies (0x7FFC: an int32 0 unless set), typed XML echoed with "ERR|00". Each returns
// false (and says why) for an unknown device, a type not in use or a block of the wrong size.
TARSEL_EXPORT bool SetParamBlock(const std::string& devId, int type, const std::vector<uint8_t>& block,
                                 std::string* error);
// The device answers reads of the type with these bytes, of any length, until the block is written.
TARSEL_EXPORT bool PlantParamBlock(const std::string& devId, int type, const std::vector<uint8_t>& bytes,
                                   std::string* error);
// The block as the device holds it now (a planted one as planted). Empty when the device is
// unknown or the type is not in use.
TARSEL_EXPORT std::vector<uint8_t> ParamBlock(const std::string& devId, int type);
// The body of the device's replies to a command (the header is added).
TARSEL_EXPORT bool SetCommandReply(const std::string& devId, uint16_t command, const std::vector<uint8_t>& body,
                                   std::string* error);
// The guard text the devices check before a remote disk format; and how many formats a device did.
TARSEL_EXPORT void SetDiskFormatGuard(const std::string& text);
TARSEL_EXPORT int DiskFormats(const std::string& devId);
// The whole frames of the commands that set (IPNC_ExtSetDevParam) the device carried out, oldest
// first; the last 64 are kept. The parameter import is not among them.
TARSEL_EXPORT std::vector<std::vector<uint8_t>> CommandsSet(const std::string& devId);
// The whole frames of the log queries (command 0x9700) the device answered, oldest first; the last
// 64 are kept. Each is answered with 588 bytes: a few records of the day and kind asked, the same
// log for every device.
TARSEL_EXPORT std::vector<std::vector<uint8_t>> LogQueries(const std::string& devId);
// The next parameter reply (block, command reply) is cut to this many bytes.
TARSEL_EXPORT void CutNextReply(int bytes);

// --- The system dialog's device commands and upgrades ----------------------------------------------
// The 8-byte setup record that 0x7FF0 and 0x7FEF read and 0x7FEE writes (a write answers u32 0,
// or 0xFFFFFFFF for a body that is not 8 bytes). Until set, channels 1 and 3, values 1 and 30.
// Empty, or false with why, for an unknown device or a record of another size.
TARSEL_EXPORT std::vector<uint8_t> DeviceSetupRecord(const std::string& devId);
TARSEL_EXPORT bool SetDeviceSetupRecord(const std::string& devId, const std::vector<uint8_t>& record,
                                        std::string* error);
// The two parts of the parameter file as the device answers 0x7FFA (each a whole reply, 8-byte
// header included): the parts of the last 0x7FFB import, else a pattern of the device's own.
struct ParameterParts {
    std::vector<uint8_t> system;     // 101376 bytes
    std::vector<uint8_t> smartHome;  // 131684 bytes
};
TARSEL_EXPORT ParameterParts ParameterFileParts(const std::string& devId);
// IPNC_UpdateDev reports progress -10 with 10, 55 and 100 a quarter second apart, then the
// outcome: 0 unless scripted here; silent, no outcome at all. Mode 0 needs a file that opens, else
// the outcome is 1 at once. Stays until changed or ResetShaping. The call log keeps mode and path.
TARSEL_EXPORT void ScriptUpgrades(int outcome, bool silent = false);

// --- Alarm hosts ---------------------------------------------------------------------------------
// Alarm hosts (kinds 0x60, 0x62, 0x82) answer the Host form of the typed XML, by either road: the
// platform's IPNC_SmartControl, or the loopback alarm server's 0xA106 messages (the device id in
// the message's 84-byte text field). Each keeps its settings: defaults, or the device's "alarmHost"
// member in the world file ({"Sys": {"InDelay": "S32,0,255|30"}, "Tel": {"En": "BOL|T", "lines":
// ["STR,11|13800000000"]}, ...}: a setting's fields as typed texts, and its list lines, each a typed
// text or an object of fields). A request for a device that is no alarm host gets no reply.
enum class AlarmHostReply {
    Normal,
    Error01,    // Err "ERR|01", nothing stored
    NoReply,    // no reply at all (not None: X11 defines that name)
    Malformed,  // the reply text cut in the middle
    Bytes1023,  // the reply padded to exactly 1023 bytes
    Bytes1024,  // ... to exactly 1024 bytes
};
// Shapes the reply of a coming request, whichever road it takes: the next one, or the one after
// that many others (after 2: the third); delayMs postpones that reply alone: later requests are
// answered meanwhile, so a late reply can come after the replies of requests sent after it.
// kHoldReply holds that reply until ReleaseHeldAnswers, so a test orders it by what it sees:
// HeldAnswers counts it once the request has come (release after that); what the request stores
// in the host is stored when it arrives, as always.
constexpr int kHoldReply = -1;
TARSEL_EXPORT void ScriptNextAlarmHostReply(AlarmHostReply kind, int delayMs = 0, int after = 0);
// The coming requests of a known alarm host are answered with these texts, one each, in turn,
// whatever they ask (an empty list ends the script); a scripted silence (None) still applies.
TARSEL_EXPORT void ScriptAlarmHostReplyTexts(const std::vector<std::string>& texts);
// Lines per answer of every list (switches, zones, wireless codes...); 0 gives each list its own.
TARSEL_EXPORT void SetAlarmHostListPageSize(int lines);
struct AlarmHostRequest {
    std::string road;     // "IPNC_SmartControl" or "0xA106"
    std::string devId;    // UTF-8
    std::string command;  // "GetSys"
    std::string text;     // the request as received (GBK)
    std::string userRecord;  // the 0xA106 message's 104-byte user record (empty on the other road)
};
// The ids of the world's alarm hosts (UTF-8), in world order.
TARSEL_EXPORT std::vector<std::string> AlarmHostIds();
// Every alarm-host request received, oldest first (kept in memory only).
TARSEL_EXPORT std::vector<AlarmHostRequest> AlarmHostRequests();
TARSEL_EXPORT void ClearAlarmHostRequests();
// Replies the alarm hosts have sent on either road since the process started: handed to the
// platform's callback (which has returned), or written to the 0xA106 connection. A late reply
// counts when it leaves.
TARSEL_EXPORT int AlarmHostRepliesSent();
// A field of a setting's record, or of one of its list lines, as the host keeps it ("S32,0,255|30");
// empty when absent or the device is no alarm host.
TARSEL_EXPORT std::string AlarmHostField(const std::string& devId, const std::string& setting,
                                         const std::string& field);
TARSEL_EXPORT std::string AlarmHostLineField(const std::string& devId, const std::string& setting, int line,
                                             const std::string& field);
TARSEL_EXPORT bool SetAlarmHostField(const std::string& devId, const std::string& setting, const std::string& field,
                                     const std::string& typedText, std::string* error);
// The loopback alarm server for 0xA106 parameter messages, on 127.0.0.1: port 0 takes a free one.
// Returns the port listened on, 0 when none could be opened; a second start keeps the running one.
TARSEL_EXPORT int StartAlarmServer(int port = 0);
TARSEL_EXPORT void StopAlarmServer();

// --- IP cameras behind a recorder ---------------------------------------------------------------
// Recorders that take IP cameras (kinds 0x40, 0x5A to 0x5C, and 0x56 to 0x58 with feature bit
// 0x400 or 0x800) relay the IP-camera commands: the search (0x9F00) answers once per camera on
// their network, 0x9F02 acts on the camera named by the record's address (operation 0 services,
// 7 login with the record's user name and password, 8 logout; 1 restart, 2/3 network, 4/5
// streams and 6 device information only while logged in). Until set, a recorder has one camera per
// IP channel (at most 16) and one spare, password "admin123"; its blocks of the video pages (3,
// 5, 10, 12, 22, 25) start with contents by kind instead of zeros.
struct IpCamera {
    std::string address;  // IPv4 text; the camera is found by it
    int port = 80;
    int protocol = 0;     // 0 ONVIF, 1 RZ PRIVATE, 2 RZ Quellin
    std::string user = "admin";
    std::string password = "admin123";
    std::string netmask = "255.255.255.0";
    std::string gateway = "192.168.1.1";
    std::string mac;
    std::string model;
    std::string maker;
    std::string serial;
    std::string firmware;
    std::vector<uint8_t> streams;  // the 96-byte stream payload; made up when empty
    // State, as read back:
    bool loggedIn = false;
    int restarts = 0;
};
// False (and why) for an unknown device or a camera without address.
TARSEL_EXPORT bool SetIpCameras(const std::string& devId, const std::vector<IpCamera>& cameras, std::string* error);
// The cameras on the recorder's network as they are now (after network and stream writes).
TARSEL_EXPORT std::vector<IpCamera> IpCameras(const std::string& devId);

// --- Observation ---------------------------------------------------------------------------------
struct CallRecord {
    std::string name;               // "IPNC_GetAreaList"
    std::vector<std::string> args;  // FormatArgument of each argument, the trailing int included
};
// The most recent calls, oldest first; the oldest half is dropped past 20000 entries.
TARSEL_EXPORT std::vector<CallRecord> CallLog();
TARSEL_EXPORT void ClearCallLog();
TARSEL_EXPORT bool IsRunning();
// Answers and pushes queued and not yet delivered.
TARSEL_EXPORT int PendingAnswers();

// How the call log writes an argument: integers in decimal, texts quoted (null for a null
// pointer), other pointers and references by address. Passwords are never written: the login
// call logs its password argument as "***".
template <typename T>
std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, std::string> FormatArgument(T value) {
    if constexpr (std::is_signed_v<T> || std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else {
        return std::to_string(static_cast<unsigned long long>(value));
    }
}
inline std::string FormatArgument(const char* text) {
    return text ? "\"" + std::string(text) + "\"" : std::string("null");
}
inline std::string FormatArgument(char* text) { return FormatArgument(static_cast<const char*>(text)); }
template <typename T>
std::string FormatArgument(T* pointer) {
    if (!pointer) return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", reinterpret_cast<const void*>(pointer));
    return buffer;
}
template <typename T>
std::enable_if_t<std::is_class_v<T>, std::string> FormatArgument(T& record) {
    return "&" + FormatArgument(&record);
}

} // namespace pembrook
