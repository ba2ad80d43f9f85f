/*
 * Answers typed XML requests as an alarm host or a smart home of the simulated world. A request is
 * logged and matched by command name to a handler in one of two tables; the handler reads or
 * changes the device's stored settings and fills the reply, and Err is added last. Process-wide
 * script state under g_scriptLock can delay, replace, reshape or suppress a reply, while device
 * settings are reached through WithWorld. The free functions near the end set the scripts, read
 * the log and get at a host's settings directly.
 */
#include "AlarmHostDevice.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <sstream>

#include "Simulator.h"
#include "World.h"
#include "platform/TextCodec.h"

namespace pembrook {

namespace {

using Fields = AlarmHostSettings::Fields;

// --- Scripting and the request log ---------------------------------------------------------------

std::mutex g_scriptLock;
// Kind and delay of the one scripted reply; Answer sets both back to their defaults once a request
// has taken them. g_scriptLock guards this state, the log, the scripted texts and the page size.
AlarmHostReply g_nextReply = AlarmHostReply::Normal;
int g_nextDelayMs = 0;
int g_scriptAfter = 0;  // requests still to pass before the script applies
std::vector<AlarmHostRequest> g_requests;
// Atomic, so counting a sent reply does not need g_scriptLock.
std::atomic<int> g_repliesSent{0};
std::deque<std::string> g_scriptedTexts;  // whole replies for the coming requests, in turn
int g_listPageSize = 0;                   // lines per list answer for every list; 0: each list's own

// --- The command table ------------------------------------------------------------------------

struct Exchange {
    // Refers to settings inside the world, so an Exchange must not outlive the WithWorld call that
    // made it.
    AlarmHostSettings& settings;
    // Key into both settings.records and settings.lines; a list keeps its surrounding fields in
    // the first and its lines in the second.
    const char* setting;
    pugi::xml_node request;  // the command element of the request
    pugi::xml_node reply;    // the command element of the reply
    int pageSize;            // lines per answer of a list (0: all from the offset on)
};

// The part after the first bar: "STR,6|ABC123" gives "ABC123", and a later bar stays in the value.
// Text without a bar, such as that of an absent element, gives an empty string.
std::string ValueOf(const std::string& typed) {
    const size_t bar = typed.find('|');
    return bar == std::string::npos ? std::string() : typed.substr(bar + 1);
}

// An absent field or a value that is no number reads as 0, so handlers see a missing Pos or Offset
// as position 0.
int NumberOf(const std::string& typed) { return std::atoi(ValueOf(typed).c_str()); }

std::string Count(size_t n) { return "S32,0,0|" + std::to_string(n); }

// An empty text still leaves the element in the reply, so a field that was asked for but is not
// set comes back as an empty tag.
void AddField(pugi::xml_node parent, const char* name, const std::string& text) {
    pugi::xml_node field = parent.append_child(name);
    if (!text.empty()) field.text().set(text.c_str());
}

// Looks at the tag before the bar, so a Type with any other tag is an ordinary field. SetList
// skips markers; otherwise they would overwrite the stored Type of the record or line.
bool IsMarker(pugi::xml_node field) {
    const std::string text = field.text().get();
    return std::string(field.name()) == "Type" && (text.rfind("TYP,F|", 0) == 0 || text.rfind("TYP,L|", 0) == 0);
}

// A record: each asked field from the setting's record.
void GetRecord(Exchange& x) {
    const Fields& record = x.settings.records[x.setting];
    for (pugi::xml_node f = x.request.first_child(); f; f = f.next_sibling()) {
        // A request may carry an Err field of its own; it is skipped because Answer appends the
        // reply's Err after the handler has run.
        if (std::string(f.name()) == "Err") continue;
        const auto it = record.find(f.name());
        AddField(x.reply, f.name(), it == record.end() ? std::string() : it->second);
    }
}

// Stores each text whole, type tag included, so that GetRecord can answer it unchanged. Fields the
// request leaves out keep their stored value.
void SetRecord(Exchange& x) {
    Fields& record = x.settings.records[x.setting];
    for (pugi::xml_node f = x.request.first_child(); f; f = f.next_sibling())
        if (std::string(f.name()) != "Err") record[f.name()] = f.text().get();
}

// A record keyed by its first field's value ("Cid"): the key is echoed, the rest answered.
void GetKeyed(Exchange& x) {
    // The key must be the first field. Its value without the tag completes the record name:
    // setting "Sendby" with a key of value 7 uses the record "Sendby/7".
    const pugi::xml_node key = x.request.first_child();
    const Fields& record = x.settings.records[std::string(x.setting) + "/" + ValueOf(key.text().get())];
    AddField(x.reply, key.name(), key.text().get());
    for (pugi::xml_node f = key.next_sibling(); f; f = f.next_sibling()) {
        if (std::string(f.name()) == "Err") continue;
        const auto it = record.find(f.name());
        // A field not stored yet is answered as a false flag here, where GetRecord would answer an
        // empty one.
        AddField(x.reply, f.name(), it == record.end() ? "BOL|F" : it->second);
    }
}

// Builds the same record name as GetKeyed, so the two must change together. The key field itself
// is not stored, only the fields after it.
void SetKeyed(Exchange& x) {
    const pugi::xml_node key = x.request.first_child();
    Fields& record = x.settings.records[std::string(x.setting) + "/" + ValueOf(key.text().get())];
    for (pugi::xml_node f = key.next_sibling(); f; f = f.next_sibling())
        if (std::string(f.name()) != "Err") record[f.name()] = f.text().get();
}

// A list with the record's own fields around it: Total and Ln count the lines, Offset picks the
// first, and the lines follow Ln as L0, L1 ...: a line with a "" field is flat (its text is that
// value), any other line has its fields as children.
void GetList(Exchange& x) {
    const std::vector<Fields>& lines = x.settings.lines[x.setting];
    const Fields& record = x.settings.records[x.setting];
    const pugi::xml_node offsetField = x.request.child("Offset");
    // A negative offset counts as 0, which keeps the conversion to size_t from turning it into a
    // huge number.
    const size_t offset = offsetField ? size_t(std::max(0, NumberOf(offsetField.text().get()))) : 0;
    // The comparison comes before the subtraction because sizes are unsigned; an offset at or past
    // the end gives 0 lines. With 5 lines, a page of 2 and offset 4, available is 1 and so is
    // count.
    const size_t available = offset < lines.size() ? lines.size() - offset : 0;
    const size_t count = x.pageSize > 0 ? std::min(available, size_t(x.pageSize)) : available;
    // The reply follows the order of the request's fields, and lines are sent only when the
    // request holds an Ln element.
    for (pugi::xml_node f = x.request.first_child(); f; f = f.next_sibling()) {
        const std::string name = f.name();
        if (name == "Err") continue;
        if (name == "Total") {
            // Total is the length of the whole list, whatever the page, so a reader can tell from
            // Offset and Ln whether more lines follow.
            AddField(x.reply, "Total", Count(lines.size()));
        } else if (name == "Offset") {
            AddField(x.reply, "Offset", f.text().get());
        } else if (name == "Ln") {
            AddField(x.reply, "Ln", Count(count));
            for (size_t i = 0; i < count; ++i) {
                const Fields& line = lines[offset + i];
                // Numbered within the answer, not within the list: at offset 4 the fifth line is
                // sent as L0.
                const std::string lineName = "L" + std::to_string(i);
                const auto flat = line.find("");
                if (flat != line.end()) {
                    AddField(x.reply, lineName.c_str(), flat->second);
                    continue;
                }
                pugi::xml_node element = x.reply.append_child(lineName.c_str());
                for (const auto& [field, text] : line) AddField(element, field.c_str(), text);
            }
        } else {
            const auto it = record.find(name);
            AddField(x.reply, name.c_str(), it == record.end() ? std::string() : it->second);
        }
    }
}

// Fields before any Pos go to the record (a TYP,F / TYP,L marker aside); from each Pos on, to the
// line at that position. A line of one value field ("Num") stays flat.
void SetList(Exchange& x) {
    std::vector<Fields>& lines = x.settings.lines[x.setting];
    Fields& record = x.settings.records[x.setting];
    // -1 means that no Pos has been seen yet, so fields still belong to the record.
    int position = -1;
    for (pugi::xml_node f = x.request.first_child(); f; f = f.next_sibling()) {
        const std::string name = f.name();
        if (name == "Err" || IsMarker(f)) continue;
        if (name == "Pos") {
            position = NumberOf(f.text().get());
            // Bounds the growth of the list. Leaving here keeps what earlier fields of the request
            // have already stored.
            if (position < 0 || position > 255) return;
            // A position past the end grows the list, with empty lines in between: position 4 on a
            // list of 2 lines makes it 5 long.
            if (size_t(position) >= lines.size()) lines.resize(size_t(position) + 1);
            continue;
        }
        // A line is flat once it holds the "" field, and then takes any later field as its one
        // value. An empty line turns flat when its first field is Num or Code; otherwise the field
        // is stored under its own name. The vector is indexed anew for each field, since a later
        // Pos may resize it.
        if (position < 0) {
            record[name] = f.text().get();
        } else if (lines[size_t(position)].count("") || ((name == "Num" || name == "Code") && lines[size_t(position)].empty())) {
            lines[size_t(position)][""] = f.text().get();
        } else {
            lines[size_t(position)][name] = f.text().get();
        }
    }
}

// A zone's bypass: "T" sets bits 0 and 2 of its state value, "F" clears bit 2.
void SetByWay(Exchange& x) {
    std::vector<Fields>& lines = x.settings.lines[x.setting];
    const int position = NumberOf(x.request.child("Pos").text().get());
    // Bypassing does not grow the list, unlike SetList; a position it lacks changes nothing.
    if (position < 0 || size_t(position) >= lines.size()) return;
    std::string& value = lines[size_t(position)][""];
    int state = NumberOf(value);
    // 5 is bits 0 and 2, 4 is bit 2 alone. A state of 0 becomes 5 with "T" and then 1 with "F", so
    // bit 0 stays set after the bypass is lifted.
    state = ValueOf(x.request.child("En").text().get()) == "T" ? (state | 5) : (state & ~4);
    value = "S32,0,255|" + std::to_string(state);
}

// Turns a switch on ("T": status 1) or off ("F": status 0) and answers its position and status.
void OpSwitch(Exchange& x) {
    // Works on the lines that GetSwitchInfo and SetSwitchInfo use, so a switched status shows in
    // the next GetSwitchInfo answer.
    std::vector<Fields>& lines = x.settings.lines[x.setting];
    const std::string pos = x.request.child("Pos").text().get();
    const int position = NumberOf(pos);
    // For a position outside the list no status changes, and the reply gets neither Pos nor
    // Status.
    if (position < 0 || size_t(position) >= lines.size()) return;
    std::string& status = lines[size_t(position)]["Status"];
    status = std::string("S32,0,3|") + (ValueOf(x.request.child("En").text().get()) == "T" ? "1" : "0");
    AddField(x.reply, "Pos", pos);
    AddField(x.reply, "Status", status);
}

// One row of the host table. Get and Set rows of a pair must name the same setting, or a stored
// value would not be read back. The page size is used by GetList alone, so it stays 0 for the
// other handlers.
struct Command {
    const char* name;
    void (*handle)(Exchange&);
    const char* setting;
    int pageSize;
};

// Every command a host knows. A list's page size keeps its answer within the 1023 bytes a page
// reads (zones two by two, as the zone page asks for them).
constexpr Command kCommands[] = {
    {"GetSys", GetRecord, "Sys", 0},         {"SetSys", SetRecord, "Sys", 0},
    {"GetServ", GetRecord, "Serv", 0},       {"SetServ", SetRecord, "Serv", 0},
    {"GetNet", GetRecord, "Net", 0},         {"SetNet", SetRecord, "Net", 0},
    {"GetEmail", GetRecord, "Email", 0},     {"SetEmail", SetRecord, "Email", 0},
    {"GetGprs", GetRecord, "Gprs", 0},       {"SetGprs", SetRecord, "Gprs", 0},
    {"GetPairServ", GetRecord, "PairServ", 0}, {"SetPairServ", SetRecord, "PairServ", 0},
    {"GetTime", GetRecord, "Time", 0},       {"SetTime", SetRecord, "Time", 0},
    {"GetSendby", GetKeyed, "Sendby", 0},    {"SetSendby", SetKeyed, "Sendby", 0},
    {"GetTel", GetList, "Tel", 0},           {"SetTel", SetList, "Tel", 0},
    {"GetPhone", GetList, "Phone", 0},       {"SetPhone", SetList, "Phone", 0},
    {"GetDefense", GetList, "Defense", 0},   {"SetDefense", SetList, "Defense", 0},
    {"GetRfid", GetList, "Rfid", 1},         {"SetRfid", SetList, "Rfid", 0},
    {"GetByWay", GetList, "ByWay", 32},      {"SetByWay", SetByWay, "ByWay", 0},
    {"GetSwitchInfo", GetList, "SwitchInfo", 5}, {"SetSwitchInfo", SetList, "SwitchInfo", 0},
    {"OpSwitch", OpSwitch, "SwitchInfo", 0},
    {"GetZone", GetList, "Zone", 2},         {"SetZone", SetList, "Zone", 0},
    {"GetRemote", GetList, "Remote", 4},     {"SetRemote", SetList, "Remote", 0},
    {"GetSensor", GetList, "Sensor", 16},    {"SetSensor", SetList, "Sensor", 0},
    {"GetSwitch", GetList, "Switch", 16},    {"SetSwitch", SetList, "Switch", 0},
    {"GetOverlapZone", GetList, "OverlapZone", 4}, {"SetOverlapZone", SetList, "OverlapZone", 0},
};

// Matches the exact name, upper and lower case included; Answer turns a null result into "ERR|01".
const Command* FindCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}


// --- The smart-home commands -------------------------------------------------------------------

// A name a device keeps fits its 256-byte field with the NUL.
constexpr size_t kMaxNameBytes = 255;

std::string Number(int n) { return "S32,0,0|" + std::to_string(n); }
// The tag carries the length in bytes, not characters: "abc" becomes "STR,3|abc".
std::string Text(const std::string& s) { return "STR," + std::to_string(s.size()) + "|" + s; }

// Each handler fills the reply's fields; false refuses the command (Err "ERR|01").
bool AreaList(SmartHomeWorld& home, pugi::xml_node request, pugi::xml_node reply) {
    // Areas are sent in one answer, so Total and Ln are equal; Offset is echoed but does not move
    // the start.
    AddField(reply, "Total", Count(home.areas.size()));
    AddField(reply, "Offset", request.child("Offset").text().get());
    AddField(reply, "Ln", Count(home.areas.size()));
    for (size_t i = 0; i < home.areas.size(); ++i) {
        pugi::xml_node line = reply.append_child(("L" + std::to_string(i)).c_str());
        AddField(line, "AreaNo", Number(home.areas[i].number));
        AddField(line, "Type", Number(home.areas[i].type));
        AddField(line, "Name", Text(home.areas[i].name));
    }
    return true;
}

// Sends the whole list whatever the Offset, which is only echoed. Each switch is a line L0, L1 ...
// and holds its gangs as S0, S1 ..., with Sn giving how many there are.
bool DevList(SmartHomeWorld& home, pugi::xml_node request, pugi::xml_node reply) {
    AddField(reply, "Total", Count(home.switches.size()));
    AddField(reply, "Offset", request.child("Offset").text().get());
    AddField(reply, "Ln", Count(home.switches.size()));
    for (size_t i = 0; i < home.switches.size(); ++i) {
        const SmartHomeSwitch& s = home.switches[i];
        pugi::xml_node line = reply.append_child(("L" + std::to_string(i)).c_str());
        AddField(line, "Name", Text(s.name));
        AddField(line, "DevNo", Number(s.number));
        AddField(line, "DevType", Number(s.type));
        AddField(line, "AreaNo", Number(s.area));
        AddField(line, "OpenDelay", Number(s.openDelay));
        AddField(line, "AutoCloseEnable", s.autoClose ? "BOL|T" : "BOL|F");
        AddField(line, "Sn", Number(int(s.gangs.size())));
        for (size_t j = 0; j < s.gangs.size(); ++j) {
            pugi::xml_node gang = line.append_child(("S" + std::to_string(j)).c_str());
            AddField(gang, "OnOffStatus", Number(s.gangs[j].status));
            AddField(gang, "NodeName", Text(s.gangs[j].name));
        }
    }
    return true;
}

// Finds the first switch with the request's DevNo, where a missing DevNo reads as 0. The pointer
// leads into home.switches and holds only as long as that vector is not changed.
SmartHomeSwitch* FindSwitch(SmartHomeWorld& home, pugi::xml_node request) {
    const int number = NumberOf(request.child("DevNo").text().get());
    for (SmartHomeSwitch& s : home.switches)
        if (s.number == number) return &s;
    return nullptr;
}

// Switches gang Index of switch DevNo on (1) or off (2) and answers its state.
bool CtrlDev(SmartHomeWorld& home, pugi::xml_node request, pugi::xml_node reply) {
    SmartHomeSwitch* s = FindSwitch(home, request);
    const int index = NumberOf(request.child("Index").text().get());
    const int status = NumberOf(request.child("OnOffStatus").text().get());
    // Everything is checked before the status is stored. A missing OnOffStatus reads as 0 and is
    // refused, since only 1 and 2 are states.
    if (!s || index < 0 || size_t(index) >= s->gangs.size() || (status != 1 && status != 2)) return false;
    s->gangs[size_t(index)].status = status;
    AddField(reply, "Index", Number(index));
    AddField(reply, "DevNo", Number(s->number));
    AddField(reply, "OnOffStatus", Number(status));
    return true;
}

// Renames a switch and its gangs (Name, L0/NodeName ...) or sets its automatic closing; a name too
// long for the device, or a gang it lacks, refuses the whole command unchanged.
bool EditDev(SmartHomeWorld& home, pugi::xml_node request, pugi::xml_node) {
    SmartHomeSwitch* s = FindSwitch(home, request);
    if (!s) return false;
    // Edits go to a copy that replaces the switch at the end, so a refusal halfway through the
    // gang names leaves the switch as it was.
    SmartHomeSwitch edited = *s;
    // Each of these three elements is optional; an absent one is a null node and leaves its value
    // alone.
    if (pugi::xml_node name = request.child("Name")) edited.name = ValueOf(name.text().get());
    if (pugi::xml_node delay = request.child("OpenDelay")) edited.openDelay = std::max(0, NumberOf(delay.text().get()));
    if (pugi::xml_node enable = request.child("AutoCloseEnable")) edited.autoClose = ValueOf(enable.text().get()) == "T";
    if (edited.name.size() > kMaxNameBytes) return false;
    for (pugi::xml_node f = request.first_child(); f; f = f.next_sibling()) {
        const std::string field = f.name();
        // Gang elements are an L followed by digits only. "L0" and "L12" pass, while "Name" and a
        // bare "L" are skipped without refusing the command.
        if (field.size() < 2 || field[0] != 'L' || field.find_first_not_of("0123456789", 1) != std::string::npos) continue;
        const size_t gang = size_t(std::atoi(field.c_str() + 1));
        const std::string name = ValueOf(f.child("NodeName").text().get());
        // Gangs count from 0, so a switch with 2 gangs takes L0 and L1 and refuses L2.
        if (gang >= edited.gangs.size() || name.size() > kMaxNameBytes) return false;
        edited.gangs[gang].name = name;
    }
    *s = edited;
    return true;
}

// Unlike the host handlers, these return whether the command was accepted, and Answer chooses Err
// by it.
struct HomeCommand {
    const char* name;
    bool (*handle)(SmartHomeWorld&, pugi::xml_node, pugi::xml_node);
};

constexpr HomeCommand kHomeCommands[] = {
    {"AreaList", AreaList}, {"DevList", DevList}, {"CtrlDev", CtrlDev}, {"EditDev", EditDev}};

// Null for a name that is not in the table, which Answer refuses like a failed handler.
const HomeCommand* FindHomeCommand(const std::string& name) {
    for (const HomeCommand& c : kHomeCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// Raw output without a declaration adds no line breaks or indents, so the length PaddedTo works
// from comes from the reply's own content.
std::string Save(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// The reply grown to exactly size bytes by blanks before the root's end tag (blanks between
// elements change no field).
std::string PaddedTo(std::string reply, size_t size) {
    const size_t end = reply.rfind("</Root>");
    // A reply that is already long enough is returned uncut, so the exact size holds only for
    // shorter ones. A reply of 300 bytes padded to 1023 gets 723 blanks.
    if (end == std::string::npos || reply.size() >= size) return reply;
    reply.insert(end, size - reply.size(), ' ');
    return reply;
}

}  // namespace

// Looks at the form only; whether the device exists and is an alarm host is decided in Answer.
bool AlarmHostDevice::IsHostRequest(const std::string& request) {
    pugi::xml_document document;
    return document.load_string(request.c_str()) && document.child("Root").child("Host");
}

bool AlarmHostDevice::IsSmartHomeRequest(const std::string& request) {
    pugi::xml_document document;
    if (!document.load_string(request.c_str()) || !document.child("Root").child("Home")) return false;
    // The request carries the id in GBK while the world's devices are looked up by UTF-8, so it is
    // converted first.
    const std::string devId = platform::GbkToUtf8(DevIdOf(request));
    return Simulator::Instance().WithWorld([&](World& world) {
        const WorldDevice* device = world.FindDevice(devId);
        return device && device->smartHome.has_value();
    });
}

// Returns the id in the encoding of the request. Text that does not parse gives an empty id, like
// a missing DevId.
std::string AlarmHostDevice::DevIdOf(const std::string& request) {
    pugi::xml_document document;
    if (!document.load_string(request.c_str())) return std::string();
    return ValueOf(document.child("Root").child("DevId").text().get());
}

// Works in three steps: take the script, log the request, then answer under the world's lock.
// g_scriptLock is released before WithWorld is entered, so the two locks are not held together
// here. The delay is only handed back through delayMs; nothing waits in this method.
std::optional<std::string> AlarmHostDevice::Answer(const std::string& gbkDevId, const std::string& request,
                                                   const char* road, int* delayMs, const std::string& userRecord) {
    AlarmHostReply script = AlarmHostReply::Normal;
    std::optional<std::string> scriptedText;
    int pageSize = 0;
    *delayMs = 0;
    {
        std::lock_guard<std::mutex> lock(g_scriptLock);
        pageSize = g_listPageSize;
        // A scripted text is used up by the next request whatever its device or content, and
        // without regard to g_scriptAfter.
        if (!g_scriptedTexts.empty()) {
            scriptedText = std::move(g_scriptedTexts.front());
            g_scriptedTexts.pop_front();
        }
        // With after set to 2, two requests pass normally and the third takes the script.
        if (g_scriptAfter > 0) {
            --g_scriptAfter;
        } else {
            script = g_nextReply;
            *delayMs = g_nextDelayMs;
            // The script serves one request; without this reset it would shape the following ones
            // too.
            g_nextReply = AlarmHostReply::Normal;
            g_nextDelayMs = 0;
        }
    }
    const std::string devId = platform::GbkToUtf8(gbkDevId);
    pugi::xml_document in;
    const bool parsed = in.load_string(request.c_str());
    // Host wins when a request has both sections. With neither, section is a null node, and so is
    // the command taken from it.
    const pugi::xml_node section = in.child("Root").child("Host") ? in.child("Root").child("Host") : in.child("Root").child("Home");
    const pugi::xml_node command = section.first_child();
    {
        std::lock_guard<std::mutex> lock(g_scriptLock);
        // Logged before any check, so requests that get no answer are recorded too; one that does
        // not parse may have an empty command name.
        g_requests.push_back(AlarmHostRequest{road, devId, command.name(), request, userRecord});
    }
    if (!parsed || !command) return std::nullopt;
    return Simulator::Instance().WithWorld([&](World& world) -> std::optional<std::string> {
        WorldDevice* device = world.FindDevice(devId);
        const bool home = std::string(section.name()) == "Home";
        // The section decides what the device must be: Home needs a smart home, Host an alarm
        // host. A scripted silence leaves here as well, before a handler could change anything.
        if (!device || !(home ? device->smartHome.has_value() : device->IsAlarmHost()) || script == AlarmHostReply::NoReply)
            return std::nullopt;
        // A scripted text stands in for the whole reply: no handler runs, so a Set command
        // answered this way stores nothing, and the reply shaping below does not apply.
        if (scriptedText) return scriptedText;
        if (home) {
            pugi::xml_document out;
            pugi::xml_node reply = out.append_child("Root").append_child("Home").append_child(command.name());
            const HomeCommand* known = FindHomeCommand(command.name());
            bool done = false;
            if (known && script != AlarmHostReply::Error01) {
                // The handler works on a copy that is moved back only on success, so a refused
                // command leaves the smart home unchanged.
                SmartHomeWorld edited = *device->smartHome;
                done = known->handle(edited, command, reply);
                if (done) *device->smartHome = std::move(edited);
            }
            // Replaces the command element with an empty one, so that a refusal carries Err alone
            // and none of the fields a handler may have filled.
            if (!done) {
                reply.parent().remove_child(reply);
                reply = out.child("Root").child("Home").append_child(command.name());
            }
            AddField(reply, "Err", done ? "ERR|00" : "ERR|01");
            return Save(out);
        }
        // Settings are made from the defaults on first use. WithHost does the same, so it does not
        // matter whether a request or a control function reaches the host first.
        DeviceParams& params = world.params.devices[devId];
        if (!params.alarmHost) params.alarmHost = DefaultAlarmHostSettings(platform::Utf8ToGbk(devId));
        pugi::xml_document out;
        pugi::xml_node reply = out.append_child("Root").append_child("Host").append_child(command.name());
        const Command* known = FindCommand(command.name());
        const bool fails = !known || script == AlarmHostReply::Error01;
        if (!fails) {
            // A page size set from outside replaces only a page size the list already has: a value
            // of 3 raises GetZone from 2 lines to 3, while GetTel, with 0, still sends all its
            // lines.
            Exchange exchange{*params.alarmHost, known->setting, command, reply,
                              pageSize > 0 && known->pageSize > 0 ? pageSize : known->pageSize};
            known->handle(exchange);
        }
        AddField(reply, "Err", fails ? "ERR|01" : "ERR|00");
        std::string text = Save(out);
        // Shaping comes after the handler has run, so a Set command with a cut or padded reply has
        // still stored its values. Smart home replies have already returned and are not shaped
        // here.
        switch (script) {
        case AlarmHostReply::Malformed: text.resize(text.size() / 2); break;
        case AlarmHostReply::Bytes1023: text = PaddedTo(text, 1023); break;
        case AlarmHostReply::Bytes1024: text = PaddedTo(text, 1024); break;
        default: break;
        }
        return text;
    });
}

// --- Control -----------------------------------------------------------------------------------

void ScriptNextAlarmHostReply(AlarmHostReply kind, int delayMs, int after) {
    // A second call before the script is used replaces the first one, its count of requests to
    // pass included.
    std::lock_guard<std::mutex> lock(g_scriptLock);
    g_nextReply = kind;
    g_nextDelayMs = delayMs;
    g_scriptAfter = std::max(0, after);
}

// Replaces the texts still waiting instead of adding to them; an empty list drops them all.
void ScriptAlarmHostReplyTexts(const std::vector<std::string>& texts) {
    std::lock_guard<std::mutex> lock(g_scriptLock);
    g_scriptedTexts.assign(texts.begin(), texts.end());
}

// 0 or a negative number gives each list its own page size back. Unlike the scripted reply, the
// setting stays until it is changed.
void SetAlarmHostListPageSize(int lines) {
    std::lock_guard<std::mutex> lock(g_scriptLock);
    g_listPageSize = std::max(0, lines);
}

std::vector<std::string> AlarmHostIds() {
    return Simulator::Instance().WithWorld([](World& world) {
        std::vector<std::string> ids;
        for (const WorldDevice& device : world.devices)
            if (device.IsAlarmHost()) ids.push_back(device.id);
        return ids;
    });
}

// Returns a copy made under the lock, so the caller can go through it while new requests are
// logged.
std::vector<AlarmHostRequest> AlarmHostRequests() {
    std::lock_guard<std::mutex> lock(g_scriptLock);
    return g_requests;
}

// Empties the log only; the count of sent replies and any waiting script stay.
void ClearAlarmHostRequests() {
    std::lock_guard<std::mutex> lock(g_scriptLock);
    g_requests.clear();
}

void AlarmHostDevice::CountReplySent() { g_repliesSent.fetch_add(1); }

int AlarmHostRepliesSent() { return g_repliesSent.load(); }

namespace {

// Runs f under the world's lock with the host's settings, or with null when the id is no alarm
// host, so f must check for null. The pointer must not be kept after f returns. The id is the
// world's UTF-8 one.
template <typename F>
auto WithHost(const std::string& devId, F&& f) {
    return Simulator::Instance().WithWorld([&](World& world) {
        const WorldDevice* device = world.FindDevice(devId);
        AlarmHostSettings* settings = nullptr;
        if (device && device->IsAlarmHost()) {
            DeviceParams& params = world.params.devices[devId];
            if (!params.alarmHost) params.alarmHost = DefaultAlarmHostSettings(platform::Utf8ToGbk(devId));
            settings = &*params.alarmHost;
        }
        return f(settings);
    });
}

}  // namespace

// Returns the stored text with its type tag. An unknown host, setting or field gives an empty
// string, the same as a field stored empty. Lookups use find, so asking for a setting does not
// create it.
std::string AlarmHostField(const std::string& devId, const std::string& setting, const std::string& field) {
    return WithHost(devId, [&](AlarmHostSettings* s) {
        if (!s) return std::string();
        const auto record = s->records.find(setting);
        if (record == s->records.end()) return std::string();
        const auto it = record->second.find(field);
        return it == record->second.end() ? std::string() : it->second;
    });
}

// Lines count from 0 over the whole list, regardless of pages. The value of a flat line is read
// with an empty field name.
std::string AlarmHostLineField(const std::string& devId, const std::string& setting, int line, const std::string& field) {
    return WithHost(devId, [&](AlarmHostSettings* s) {
        if (!s) return std::string();
        const auto lines = s->lines.find(setting);
        if (lines == s->lines.end() || line < 0 || size_t(line) >= lines->second.size()) return std::string();
        const auto it = lines->second[size_t(line)].find(field);
        return it == lines->second[size_t(line)].end() ? std::string() : it->second;
    });
}

// Stores the text as given, so it must already carry its tag, as in "STR,3|abc". A setting or
// field that does not exist yet is created. error may be null and is written only on failure.
bool SetAlarmHostField(const std::string& devId, const std::string& setting, const std::string& field,
                       const std::string& typedText, std::string* error) {
    return WithHost(devId, [&](AlarmHostSettings* s) {
        if (!s) {
            if (error) *error = "no alarm host " + devId;
            return false;
        }
        s->records[setting][field] = typedText;
        return true;
    });
}

}  // namespace pembrook
