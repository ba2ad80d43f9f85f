/*
 * Builds a World from a JSON text and stops at the first value that fails a check, with a message
 * giving source, line and field. FromFile reads the bytes and passes them to FromText, which
 * parses them and runs one function per section, most of them over a shared Reader. The sections
 * fill a local World in a fixed order, because devices look up accounts and areas, and alarms look
 * up devices. Many text limits come from the sizes of the platform records. The caller's World is
 * replaced only after the last section has passed.
 */
#include "WorldLoader.h"

#include <ctime>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "JsonValue.h"
#include "ParamStore.h"
#include "RecordingWorld.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// Byte limits of the record fields each text ends up in, without the terminating NUL.
constexpr size_t kDeviceIdBytes = sizeof(_DEVICE_NODE::szDevId) - 1;
// Taken from the record by sizeof, so a changed field length moves the limit with it. The texts
// compared with these limits are UTF-8, where a common Chinese character counts as three bytes.
constexpr size_t kDeviceNameBytes = sizeof(_DEVICE_NODE::szDevName) - 1;
// Has to hold all channel names of a device joined together, so ReadChannels compares it with a
// running total and not with a single name.
constexpr size_t kChannelNamesBytes = sizeof(_DEVICE_NODE::szChannelNames) - 1;
constexpr size_t kConnText1Bytes = sizeof(_DEVICE_NODE::szConnText1) - 1;
constexpr size_t kConnText2Bytes = sizeof(_DEVICE_NODE::szConnText2) - 1;
constexpr size_t kAreaNameBytes = sizeof(_AREA_NODE::szAreaName) - 1;
// The owners of devices and of pre-distribution requests are held to this same limit, so they can
// name whatever account ReadAccounts accepts.
constexpr size_t kAccountNameBytes = sizeof(_ADDNEWACCOUNTINFO::accountId) - 1;
constexpr size_t kPasswordBytes = sizeof(_ADDNEWACCOUNTINFO::password) - 1;
constexpr size_t kAliasBytes = sizeof(_ADDNEWACCOUNTINFO::alias) - 1;
constexpr size_t kEmailBytes = sizeof(_ADDNEWACCOUNTINFO::email) - 1;
constexpr size_t kRemarksBytes = sizeof(_ADDNEWACCOUNTINFO::remarks) - 1;
constexpr size_t kAlarmKeyBytes = sizeof(_ALARM_INFO::szAlarmKey) - 1;
// The channel count travels in the device record's names-present byte, where 0 means no names.
constexpr size_t kMaxChannels = 255;

// Typed access to the members of a JSON object. A reading method returns false once it has written
// its message, so callers chain the reads with || and leave at the first failure, which keeps that
// first message. The path arguments serve the messages alone; the lookup uses just the object and
// the key.
class Reader {
public:
    // The error text is held by pointer and stays the caller's: it must not be null and must
    // outlive the Reader, because Fail writes through it.
    Reader(std::string source, std::string* error) : source_(std::move(source)), error_(error) {}

    bool Fail(const JsonValue& at, const std::string& field, const std::string& what) {
        *error_ = source_ + ":" + std::to_string(at.line()) + ": " + field + ": " + what;
        return false;
    }

    // Reads an optional member; absent leaves *out unchanged.
    bool Text(const JsonValue& object, const std::string& path, const char* key, size_t maxBytes,
              std::string* out, bool required = false) {
        const JsonValue* value = object.Find(key);
        const std::string field = path + "." + key;
        // A missing member has no line of its own, so the message carries the line of the
        // enclosing object.
        if (!value) return required ? Fail(object, field, "missing") : true;
        if (!value->IsString()) return Fail(*value, field, "must be a text");
        // Counts bytes, not characters. A 32-byte field gives a maxBytes of 31, so a text of 31
        // bytes passes and leaves room for the NUL, while one of 32 is refused.
        if (value->AsString().size() > maxBytes) {
            return Fail(*value, field,
                        "\"" + value->AsString() + "\" is " +
                            std::to_string(value->AsString().size()) + " bytes, longer than its " +
                            std::to_string(maxBytes) + "-byte field");
        }
        // The texts are meant for NUL-terminated fields, where an embedded NUL would cut off
        // whatever follows it.
        if (value->AsString().find('\0') != std::string::npos)
            return Fail(*value, field, "holds a NUL character");
        *out = value->AsString();
        return true;
    }

    // Takes a JSON number or a text that spells one and holds both to the same range, with low and
    // high included. The output is written after the range check, so a refused number never
    // reaches it.
    bool Int(const JsonValue& object, const std::string& path, const char* key, int64_t low,
             int64_t high, int64_t* out, bool required = false) {
        const JsonValue* value = object.Find(key);
        const std::string field = path + "." + key;
        if (!value) return required ? Fail(object, field, "missing") : true;
        int64_t number = 0;
        if (value->IsString()) {
            // Type words read better in hexadecimal: "0x40000000".
            const std::string& s = value->AsString();
            char* end = nullptr;
            // Base 0 takes the base from the prefix: "0x10" is 16, "10" is 10 and "010" is octal
            // 8. A number too large for 64 bits comes back clamped to the nearest limit, so a
            // narrower range refuses it below.
            const long long parsed = std::strtoll(s.c_str(), &end, 0);
            // The parse must have stopped at the terminator, which refuses "12a". An empty text
            // needs its own test, because there the parse stops at the terminator without having
            // read a digit.
            if (s.empty() || *end != '\0') return Fail(*value, field, "must be a whole number");
            number = parsed;
        } else if (!value->AsInt64(&number)) {
            return Fail(*value, field, "must be a whole number");
        }
        if (number < low || number > high) {
            return Fail(*value, field,
                        std::to_string(number) + " lies outside " + std::to_string(low) + ".." +
                            std::to_string(high));
        }
        *out = number;
        return true;
    }

    // Uses the 64-bit reader with *out as the starting value, so *out must be initialised even if
    // the member may be absent. The range given must fit an int, since the narrowing cast relies
    // on it. A full unsigned 32-bit word, such as a device type, goes through the 64-bit form
    // instead.
    bool Int(const JsonValue& object, const std::string& path, const char* key, int64_t low,
             int64_t high, int* out, bool required = false) {
        int64_t wide = *out;
        if (!Int(object, path, key, low, high, &wide, required)) return false;
        *out = static_cast<int>(wide);
        return true;
    }

    bool Bool(const JsonValue& object, const std::string& path, const char* key, bool* out) {
        const JsonValue* value = object.Find(key);
        if (!value) return true;
        if (!value->IsBool()) return Fail(*value, path + "." + key, "must be true or false");
        *out = value->AsBool();
        return true;
    }

    // Applies no range and has no required form. It serves the coordinates, whose starting values
    // stand when the member is left out.
    bool Number(const JsonValue& object, const std::string& path, const char* key, double* out) {
        const JsonValue* value = object.Find(key);
        if (!value) return true;
        if (!value->IsNumber()) return Fail(*value, path + "." + key, "must be a number");
        *out = value->AsNumber();
        return true;
    }

    // Returns null both for an absent list and for a member of another type; *ok tells the two
    // apart. Callers must therefore look at *ok before they take null to mean "nothing given".
    const JsonValue* Array(const JsonValue& object, const std::string& path, const char* key,
                           bool* ok) {
        const JsonValue* value = object.Find(key);
        *ok = true;
        if (!value) return nullptr;
        if (!value->IsArray()) *ok = Fail(*value, path + "." + key, "must be a list");
        return *ok ? value : nullptr;
    }

private:
    std::string source_;
    std::string* error_;
};

// Declared ahead because ReadLists builds its element paths with it.
std::string Index(const std::string& path, size_t i);

// "lists": [2, 5] names the device list types a record belongs to; absent means all of them.
bool ReadLists(Reader& r, const JsonValue& item, const std::string& path, uint8_t* lists) {
    bool ok;
    const JsonValue* list = r.Array(item, path, "lists", &ok);
    // This single return covers two cases: ok is false for a member of the wrong type and true for
    // an absent one, which leaves the caller's mask as it was.
    if (!ok || !list) return ok;
    *lists = 0;
    // Each type sets its own bit, so [2, 5] gives 0x04 | 0x20 = 0x24. The mask was cleared first:
    // an empty list therefore means membership in no list at all, and a repeated type changes
    // nothing.
    for (size_t i = 0; i < list->Items().size(); ++i) {
        int64_t type = 0;
        const JsonValue& value = list->Items()[i];
        // Type 6 sets bit 6, so the mask fits its uint8_t with one bit to spare.
        if (!value.AsInt64(&type) || type < 0 || type > 6)
            return r.Fail(value, Index(path + ".lists", i), "must be a list type 0..6");
        *lists |= static_cast<uint8_t>(1u << type);
    }
    return true;
}

// Counts from 0, so the first device is "devices[0]" in messages.
std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// "contact1": {"name": ..., "mobile": ..., "phone": ..., "address": ...}, every member optional.
bool ReadContact(Reader& r, const JsonValue& item, const std::string& path, const char* key,
                 WorldContact* contact) {
    // Accounts, devices and pre-distribution requests share this reader, and with it the limits of
    // _ACCOUNT_CONTACT. An absent contact is no error and leaves the WorldContact as the caller
    // set it up.
    const JsonValue* value = item.Find(key);
    if (!value) return true;
    const std::string field = path + "." + key;
    if (!value->IsObject()) return r.Fail(*value, field, "must be an object");
    return r.Text(*value, field, "name", sizeof(_ACCOUNT_CONTACT::name) - 1, &contact->name) &&
           r.Text(*value, field, "mobile", sizeof(_ACCOUNT_CONTACT::mobile) - 1, &contact->mobile) &&
           r.Text(*value, field, "phone", sizeof(_ACCOUNT_CONTACT::phone) - 1, &contact->phone) &&
           r.Text(*value, field, "address", sizeof(_ACCOUNT_CONTACT::address) - 1,
                  &contact->address);
}

// Of the members, name and userType are required; the others fall back to what WorldAccount starts
// with. A world without an accounts list loads, but then a device that names an owner is refused.
bool ReadAccounts(Reader& r, const JsonValue& root, World* world) {
    bool ok;
    // The root object has the path "world", so a member of the wrong type is reported as
    // "world.accounts".
    const JsonValue* list = r.Array(root, "world", "accounts", &ok);
    if (!ok || !list) return ok;
    // Devices refer to accounts by name, so a name may occur once. The comparison is exact, and
    // names that differ in case count as different.
    std::set<std::string> names;
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& item = list->Items()[i];
        const std::string path = Index("accounts", i);
        if (!item.IsObject()) return r.Fail(item, path, "must be an object");
        WorldAccount account;
        // The reads run from top to bottom, so with several bad members the message names the
        // first in this order, not the first in the text. The limit of npos - 1 on "rights"
        // amounts to no limit.
        if (!r.Text(item, path, "name", kAccountNameBytes, &account.name, true) ||
            !r.Text(item, path, "password", kPasswordBytes, &account.password) ||
            !r.Text(item, path, "alias", kAliasBytes, &account.alias) ||
            !r.Text(item, path, "rights", std::string::npos - 1, &account.rights) ||
            !r.Text(item, path, "weChatCode", 32, &account.weChatCode) ||
            !r.Bool(item, path, "pushServerFirst", &account.pushServerFirst) ||
            !r.Int(item, path, "userType", 1, 9, &account.userType, true) ||
            !r.Int(item, path, "areaId", 0, INT32_MAX, &account.areaId) ||
            !r.Text(item, path, "email", kEmailBytes, &account.email) ||
            !r.Text(item, path, "remarks", kRemarksBytes, &account.remarks) ||
            !ReadContact(r, item, path, "contact1", &account.contact1) ||
            !ReadContact(r, item, path, "contact2", &account.contact2) ||
            !r.Int(item, path, "createTime", INT64_MIN, INT64_MAX, &account.createTime) ||
            !r.Int(item, path, "expireTime", INT64_MIN, INT64_MAX, &account.expireTime) ||
            !r.Bool(item, path, "weChatBound", &account.weChatBound) ||
            !r.Int(item, path, "score", INT32_MIN, INT32_MAX, &account.score) ||
            !r.Int(item, path, "smsCount", INT32_MIN, INT32_MAX, &account.smsCount)) {
            return false;
        }
        // A required member may still be an empty text, which is why this test is separate. Find
        // cannot return null here, since the required read has already found the member.
        if (account.name.empty()) return r.Fail(*item.Find("name"), path + ".name", "is empty");
        if (!names.insert(account.name).second)
            return r.Fail(*item.Find("name"), path + ".name", "\"" + account.name + "\" repeats");
        // Placed after the name checks so that the fallback is never empty: an account "anna"
        // without an alias gets the alias "anna".
        if (account.alias.empty()) account.alias = account.name;
        world->accounts.push_back(std::move(account));
    }
    return true;
}

// Flattens the tree depth first, storing each area with its parent's id and then its children. If
// area 1 holds 2 and 3, and 2 holds 4, the stored order is 1, 2, 4, 3, so a parent precedes its
// descendants.
bool ReadAreaList(Reader& r, const JsonValue& list, const std::string& path, int parentId,
                  int depth, std::set<int>* ids, World* world) {
    // The top list has depth 0, so 33 levels are accepted and the next one is refused. The bound
    // keeps a deeply nested text from using up the stack.
    if (depth > 32) return r.Fail(list, path, "areas nest too deep");
    for (size_t i = 0; i < list.Items().size(); ++i) {
        const JsonValue& item = list.Items()[i];
        const std::string itemPath = Index(path, i);
        if (!item.IsObject()) return r.Fail(item, itemPath, "must be an object");
        WorldArea area;
        area.parentId = parentId;
        // Ids start at 1 because 0 is taken: it is the parentId of the top level, and on a device
        // it stands for no area.
        if (!r.Int(item, itemPath, "id", 1, INT32_MAX, &area.id, true) ||
            !r.Text(item, itemPath, "name", kAreaNameBytes, &area.name, true) ||
            !ReadLists(r, item, itemPath, &area.lists)) {
            return false;
        }
        // One set serves the whole tree, so an id may not come back in another branch or at
        // another depth either.
        if (!ids->insert(area.id).second)
            return r.Fail(*item.Find("id"), itemPath + ".id", std::to_string(area.id) + " repeats");
        world->areas.push_back(area);
        bool ok;
        const JsonValue* children = r.Array(item, itemPath, "children", &ok);
        if (!ok) return false;
        if (children &&
            !ReadAreaList(r, *children, itemPath + ".children", area.id, depth + 1, ids, world)) {
            return false;
        }
    }
    return true;
}

// The text gives names alone, and each channel starts with the default analog settings. Nothing
// but the position in the list ties a name to its channel, so the order must be kept.
bool ReadChannels(Reader& r, const JsonValue& item, const std::string& path, WorldDevice* device) {
    bool ok;
    const JsonValue* list = r.Array(item, path, "channels", &ok);
    if (!ok || !list) return ok;
    // 255 is the highest count a byte can carry. 256 would wrap to 0 and read as a device without
    // names.
    if (list->Items().size() > kMaxChannels) {
        return r.Fail(*list, path + ".channels",
                      std::to_string(list->Items().size()) + " channels, more than " +
                          std::to_string(kMaxChannels));
    }
    // Each name may be short enough while all of them together are not, so the total is carried
    // through the loop.
    size_t joinedBytes = 0;
    const std::string separator = DEVICE_CHANNEL_NAME_SEPARATOR;
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& value = list->Items()[i];
        const std::string field = Index(path + ".channels", i);
        if (!value.IsString()) return r.Fail(value, field, "must be a text");
        const std::string& name = value.AsString();
        // The client drops empty names and splits at the separator: either would shift the
        // names of every later channel.
        if (name.empty()) return r.Fail(value, field, "is empty");
        // A NUL is refused along with the separator, as it would end the joined text early and
        // lose the names after it.
        if (name.find(separator) != std::string::npos || name.find('\0') != std::string::npos)
            return r.Fail(value, field, "holds the channel-name separator");
        // Counts a separator for each name, the last included. If the separator were one byte,
        // names of 4, 6 and 5 bytes would add up to 5 + 7 + 6 = 18. The error points at the name
        // with which the total passes the limit.
        joinedBytes += name.size() + separator.size();
        if (joinedBytes > kChannelNamesBytes) {
            return r.Fail(value, field,
                          "the channel names with their separators pass the " +
                              std::to_string(kChannelNamesBytes) + "-byte field");
        }
        WorldChannel channel;
        channel.name = name;
        channel.analog = DefaultChannelAnalog();
        device->channels.push_back(channel);
    }
    return true;
}

// Zones keep the order of the text, and entries with the same number are kept side by side, unlike
// the logic zones, where a number may occur once.
bool ReadZones(Reader& r, const JsonValue& item, const std::string& path, WorldDevice* device) {
    bool ok;
    const JsonValue* list = r.Array(item, path, "zones", &ok);
    if (!ok || !list) return ok;
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& value = list->Items()[i];
        const std::string field = Index(path + ".zones", i);
        if (!value.IsObject()) return r.Fail(value, field, "must be an object");
        WorldZone zone;
        if (!r.Int(value, field, "number", 0, 255, &zone.number, true) ||
            !r.Text(value, field, "name", 255, &zone.name)) {
            return false;
        }
        device->zones.push_back(zone);
    }
    return true;
}

// "logicAreas": [{"number", "name", "picUrl"}] and "logicZones": [{"zone", "name", "area", "x",
// "y", "detectorType", "remark", "relateId", "relateNo"}]: the device's areas and the zones on them.
bool ReadLogicAreas(Reader& r, const JsonValue& item, const std::string& path, WorldDevice* device) {
    bool ok;
    const JsonValue* areas = r.Array(item, path, "logicAreas", &ok);
    // An absent list does not end the function here, because logicZones may be given without
    // logicAreas. The null test in the loop condition takes care of that case.
    if (!ok) return false;
    std::set<int> numbers;
    for (size_t i = 0; areas && i < areas->Items().size(); ++i) {
        const JsonValue& value = areas->Items()[i];
        const std::string field = Index(path + ".logicAreas", i);
        if (!value.IsObject()) return r.Fail(value, field, "must be an object");
        WorldLogicArea area;
        if (!r.Int(value, field, "number", 0, INT16_MAX, &area.number, true) ||
            !r.Text(value, field, "name", sizeof(_LOGICAREAINFO::szName) - 1, &area.name, true) ||
            !r.Text(value, field, "picUrl", sizeof(_LOGICAREAINFO::szPicUrl) - 1, &area.picUrl)) {
            return false;
        }
        if (!numbers.insert(area.number).second)
            return r.Fail(value, field + ".number", std::to_string(area.number) + " repeats");
        device->logicAreas.push_back(area);
    }
    const JsonValue* zones = r.Array(item, path, "logicZones", &ok);
    if (!ok) return false;
    // The set is cleared and used again because areas and zones are numbered separately: area 3
    // and zone 3 may exist on the same device.
    numbers.clear();
    for (size_t i = 0; zones && i < zones->Items().size(); ++i) {
        const JsonValue& value = zones->Items()[i];
        const std::string field = Index(path + ".logicZones", i);
        if (!value.IsObject()) return r.Fail(value, field, "must be an object");
        // These are the values of an entry that leaves the members out: relateNo starts at 255,
        // the other numbers at 0.
        int zone = 0, area = 0, x = 0, y = 0, detector = 0, relateNo = 255;
        std::string name, remark, relateId;
        if (!r.Int(value, field, "zone", 0, 255, &zone, true) ||
            !r.Text(value, field, "name", sizeof(_RELATEIPC::szName) - 1, &name, true) ||
            !r.Int(value, field, "area", INT32_MIN, INT32_MAX, &area) ||
            !r.Int(value, field, "x", INT32_MIN, INT32_MAX, &x) ||
            !r.Int(value, field, "y", INT32_MIN, INT32_MAX, &y) ||
            !r.Int(value, field, "detectorType", INT32_MIN, INT32_MAX, &detector) ||
            !r.Text(value, field, "remark", sizeof(_RELATEIPC::szRemark) - 1, &remark) ||
            !r.Text(value, field, "relateId", sizeof(_RELATEIPC::szRelateId) - 1, &relateId) ||
            !r.Int(value, field, "relateNo", 0, 255, &relateNo)) {
            return false;
        }
        // The required flag is satisfied by "", so an empty name has to be refused separately.
        if (name.empty()) return r.Fail(value, field + ".name", "is empty");
        if (!numbers.insert(zone).second)
            return r.Fail(value, field + ".zone", std::to_string(zone) + " repeats");
        // Zones are stored as ready platform records, whereas the areas above use the world's own
        // type. The braces zero the record, and that is what terminates its texts: std::copy
        // writes no NUL, and the limits passed to Text leave at least the last byte of each field
        // untouched.
        _RELATEIPC record{};
        // The range 0..255 checked above fits int16_t, and that of relateNo fits uint8_t, so
        // neither cast loses anything.
        record.nZone = static_cast<int16_t>(zone);
        std::copy(name.begin(), name.end(), record.szName);
        std::copy(relateId.begin(), relateId.end(), record.szRelateId);
        record.byRelateNo = static_cast<uint8_t>(relateNo);
        record.nLogicArea = area;
        record.nPosX = x;
        record.nPosY = y;
        record.nDetectorType = detector;
        std::copy(remark.begin(), remark.end(), record.szRemark);
        device->logicZones.push_back(record);
    }
    return true;
}

// The device account: "owner" (an account of the world), "ownerRight" (0 advanced, 1 normal),
// "password", "email", "contact1", "contact2", "remarks", "location", "createTime", "expireTime",
// "isPublic" and "boundUsers" (accounts of the world, each once).
// "smartHome": {"areas": [{"number", "type", "name"}], "switches": [{"number", "type", "area",
// "name", "openDelay", "autoClose", "gangs": [{"name", "on"}]}]}: what a smart-home device answers.
bool ReadSmartHome(Reader& r, const JsonValue& item, const std::string& path, WorldDevice* device) {
    // The answers are gathered in a local SmartHomeWorld and handed to the device at the end. An
    // empty object is handed over as well, whereas an absent member leaves the device's smartHome
    // alone.
    const JsonValue* value = item.Find("smartHome");
    if (!value) return true;
    const std::string field = path + ".smartHome";
    if (!value->IsObject()) return r.Fail(*value, field, "must be an object");
    SmartHomeWorld home;
    bool ok;
    const JsonValue* areas = r.Array(*value, field, "areas", &ok);
    if (!ok) return false;
    for (size_t i = 0; areas && i < areas->Items().size(); ++i) {
        const JsonValue& a = areas->Items()[i];
        const std::string at = Index(field + ".areas", i);
        if (!a.IsObject()) return r.Fail(a, at, "must be an object");
        SmartHomeArea area;
        // Area and switch numbers are required; types, names and the remaining switch members may
        // be left out and keep their starting values.
        if (!r.Int(a, at, "number", 0, INT32_MAX, &area.number, true) || !r.Int(a, at, "type", 0, INT32_MAX, &area.type) ||
            !r.Text(a, at, "name", 255, &area.name))
            return false;
        home.areas.push_back(area);
    }
    const JsonValue* switches = r.Array(*value, field, "switches", &ok);
    if (!ok) return false;
    for (size_t i = 0; switches && i < switches->Items().size(); ++i) {
        const JsonValue& w = switches->Items()[i];
        const std::string at = Index(field + ".switches", i);
        if (!w.IsObject()) return r.Fail(w, at, "must be an object");
        SmartHomeSwitch sw;
        if (!r.Int(w, at, "number", 0, INT32_MAX, &sw.number, true) || !r.Int(w, at, "type", 0, INT32_MAX, &sw.type) ||
            !r.Int(w, at, "area", 0, INT32_MAX, &sw.area) || !r.Text(w, at, "name", 255, &sw.name) ||
            !r.Int(w, at, "openDelay", 0, INT32_MAX, &sw.openDelay) || !r.Bool(w, at, "autoClose", &sw.autoClose))
            return false;
        // A switch may come without gangs: the loop is then skipped and the switch is stored all
        // the same.
        const JsonValue* gangs = r.Array(w, at, "gangs", &ok);
        if (!ok) return false;
        for (size_t j = 0; gangs && j < gangs->Items().size(); ++j) {
            const JsonValue& g = gangs->Items()[j];
            const std::string gat = Index(at + ".gangs", j);
            if (!g.IsObject()) return r.Fail(g, gat, "must be an object");
            SmartHomeGang gang;
            bool on = false;
            if (!r.Text(g, gat, "name", 255, &gang.name) || !r.Bool(g, gat, "on", &on)) return false;
            // Stores 1 for on and 2 for off, never 0. A gang that leaves out "on" counts as off
            // and gets 2.
            gang.status = on ? 1 : 2;
            sw.gangs.push_back(gang);
        }
        home.switches.push_back(sw);
    }
    device->smartHome = std::move(home);
    return true;
}

// Takes the world as const because it only looks names up there. Run before ReadAccounts, it would
// refuse every device that has an owner or bound users.
bool ReadDeviceAccount(Reader& r, const JsonValue& item, const std::string& path, const World& world,
                       WorldDevice* device) {
    if (!r.Text(item, path, "owner", kAccountNameBytes, &device->owner) ||
        !r.Int(item, path, "ownerRight", 0, 1, &device->ownerRight) ||
        !r.Text(item, path, "password", kPasswordBytes, &device->password) ||
        !r.Text(item, path, "email", kEmailBytes, &device->email) ||
        !ReadContact(r, item, path, "contact1", &device->contact1) ||
        !ReadContact(r, item, path, "contact2", &device->contact2) ||
        !r.Text(item, path, "remarks", kRemarksBytes, &device->remarks) ||
        !r.Text(item, path, "location", sizeof(_ADDNEWACCOUNTINFO::location) - 1, &device->location) ||
        !r.Int(item, path, "createTime", INT64_MIN, INT64_MAX, &device->createTime) ||
        !r.Int(item, path, "expireTime", INT64_MIN, INT64_MAX, &device->expireTime) ||
        !r.Bool(item, path, "isPublic", &device->isPublic)) {
        return false;
    }
    // An empty owner skips the lookup, so a device may have none. The use of Find("owner") relies
    // on WorldDevice starting without an owner: then a name that is not empty can only have come
    // from this member.
    if (!device->owner.empty() && !world.FindAccount(device->owner))
        return r.Fail(*item.Find("owner"), path + ".owner", "no account \"" + device->owner + "\"");
    bool ok;
    const JsonValue* users = r.Array(item, path, "boundUsers", &ok);
    if (!ok) return false;
    for (size_t i = 0; users && i < users->Items().size(); ++i) {
        const JsonValue& value = users->Items()[i];
        const std::string field = Index(path + ".boundUsers", i);
        if (!value.IsString()) return r.Fail(value, field, "must be a text");
        const std::string& name = value.AsString();
        if (!world.FindAccount(name)) return r.Fail(value, field, "no account \"" + name + "\"");
        // Searches the names taken so far instead of keeping a set beside them, as the vector is
        // needed anyway to hold the users in the order of the text.
        if (std::find(device->boundUsers.begin(), device->boundUsers.end(), name) !=
            device->boundUsers.end())
            return r.Fail(value, field, "\"" + name + "\" repeats");
        device->boundUsers.push_back(name);
    }
    return true;
}

// "presets": fisheye preset points, each {"name", "x", "y", "remark", "zone"}; ids are given in
// order from 1.
bool ReadPresets(Reader& r, const JsonValue& item, const std::string& path, WorldDevice* device) {
    bool ok;
    const JsonValue* list = r.Array(item, path, "presets", &ok);
    if (!ok || !list) return ok;
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& value = list->Items()[i];
        const std::string field = Index(path + ".presets", i);
        if (!value.IsObject()) return r.Fail(value, field, "must be an object");
        WorldPreset preset;
        // The coordinates must fit 16 bits, 0..65535. The zone range -128..255 covers a byte
        // whether it is written as signed or as unsigned.
        if (!r.Text(value, field, "name", sizeof(_FISHEYEPRESETPOS::szName) - 1, &preset.name, true) ||
            !r.Text(value, field, "remark", sizeof(_FISHEYEPRESETPOS::szRemark) - 1, &preset.remark) ||
            !r.Int(value, field, "x", 0, UINT16_MAX, &preset.x) || !r.Int(value, field, "y", 0, UINT16_MAX, &preset.y) ||
            !r.Int(value, field, "zone", -128, 255, &preset.zone)) {
            return false;
        }
        // The counter lives in the device and ends one past the last id: starting at 1, three
        // presets get 1, 2 and 3 and leave it at 4. A preset that fails its checks uses up no id.
        preset.id = device->nextPresetId++;
        device->presets.push_back(preset);
    }
    return true;
}

// "params": [{"type": 19, "at": 12, "bytes": "3C 1E"}]: bytes (hexadecimal, spaces allowed) laid
// over what the device's block of that type starts with, at a byte offset; each inside its block.
bool ReadParamPatches(Reader& r, const JsonValue& item, const std::string& path, WorldDevice* device) {
    bool ok;
    const JsonValue* list = r.Array(item, path, "params", &ok);
    if (!ok || !list) return ok;
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& value = list->Items()[i];
        const std::string field = Index(path + ".params", i);
        if (!value.IsObject()) return r.Fail(value, field, "must be an object");
        int64_t type = 0, at = 0;
        std::string hex;
        // All three members are required. The limit of 1 << 20 caps the hexadecimal text, spaces
        // included; what really bounds a patch is the block size checked further down.
        if (!r.Int(value, field, "type", 1, 255, &type, true) || !r.Int(value, field, "at", 0, INT32_MAX, &at, true) ||
            !r.Text(value, field, "bytes", 1 << 20, &hex, true))
            return false;
        // The block size depends on the type, and 0 is the answer for a type that has no block to
        // patch.
        const size_t size = ParamBlockSizeOf(int(type));
        if (!size) return r.Fail(value, field + ".type", "type " + std::to_string(type) + " is not in use");
        WorldParamPatch patch;
        patch.type = int(type);
        patch.at = size_t(at);
        std::string digits;
        // Drops spaces and nothing else: "3C 1E" becomes "3C1E", while a tab or a comma stays in
        // and fails the digit test.
        for (char c : hex)
            if (c != ' ') digits += c;
        // Must come before std::stoi, which throws on a pair such as "G1" and quietly reads "1G"
        // as 1. The even length ensures that no last digit is left without its partner.
        if (digits.size() % 2 != 0 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return r.Fail(value, field + ".bytes", "must be pairs of hexadecimal digits");
        // "3C1E" gives the bytes 0x3C = 60 and 0x1E = 30, in the order written.
        for (size_t k = 0; k < digits.size(); k += 2) patch.bytes.push_back(uint8_t(std::stoi(digits.substr(k, 2), nullptr, 16)));
        // A patch may reach exactly to the end: in a 12-byte block, two bytes fit at offset 10 but
        // not at 11. The sum cannot overflow, as the offset is at most INT32_MAX and the bytes at
        // most half of 1 << 20.
        if (patch.at + patch.bytes.size() > size)
            return r.Fail(value, field, "passes the end of the " + std::to_string(size) + "-byte block");
        // The patch is kept in the device, not applied here, and patches stay in the order of the
        // text.
        device->paramPatches.push_back(std::move(patch));
    }
    return true;
}

// "alarmHost": an alarm host's settings over its defaults: {"<setting>": {"<field>": "<typed text>",
// "lines": ["<typed text>" or {"<field>": "<typed text>"}, ...]}}. Texts go to the host in GBK,
// the access point name ("Apn") in UTF-8 as the host keeps it.
bool ReadAlarmHost(Reader& r, const JsonValue& item, const std::string& path, const std::string& devId,
                   World* world) {
    const JsonValue* member = item.Find("alarmHost");
    if (!member) return true;
    const std::string field = path + ".alarmHost";
    if (!member->IsObject()) return r.Fail(*member, field, "must be an object");
    // Starting from the defaults lets the text name just the settings that differ. The device id
    // is converted to GBK first, like the other texts of the host.
    AlarmHostSettings settings = DefaultAlarmHostSettings(platform::Utf8ToGbk(devId));
    // Checks only that the value is a text and leaves its content alone. The name argument picks
    // the encoding, while the other path argument is there for the message.
    auto typed = [&](const JsonValue& value, const std::string& at, const std::string& name, std::string* out) {
        if (!value.IsString()) return r.Fail(value, at, "must be a typed text");
        *out = name == "Apn" ? value.AsString() : platform::Utf8ToGbk(value.AsString());
        return true;
    };
    // Setting and field names are taken as they come. A field that has a default is overwritten,
    // another one is added, and defaults the text does not mention stay.
    for (const auto& [setting, fields] : member->Members()) {
        const std::string at = field + "." + setting;
        if (!fields.IsObject()) return r.Fail(fields, at, "must be an object");
        for (const auto& [name, value] : fields.Members()) {
            // "lines" is the one reserved name inside a setting; whatever else stands there is
            // read as a field with a typed text.
            if (name != "lines") {
                if (!typed(value, at + "." + name, name, &settings.records[setting][name])) return false;
                continue;
            }
            if (!value.IsArray()) return r.Fail(value, at + ".lines", "must be a list");
            std::vector<AlarmHostSettings::Fields> lines;
            for (size_t i = 0; i < value.Items().size(); ++i) {
                const JsonValue& line = value.Items()[i];
                const std::string lineAt = at + ".lines[" + std::to_string(i) + "]";
                // Both forms of a line end up as Fields: an object gives one entry per member, and
                // a plain text is stored under the empty field name.
                AlarmHostSettings::Fields out;
                if (line.IsObject()) {
                    for (const auto& [lineField, text] : line.Members())
                        if (!typed(text, lineAt + "." + lineField, lineField, &out[lineField])) return false;
                } else if (!typed(line, lineAt, "", &out[""])) {
                    return false;
                }
                lines.push_back(std::move(out));
            }
            // Replaces the lines of the setting as a whole, where fields are overwritten one at a
            // time. An empty list thus leaves the setting without lines.
            settings.lines[setting] = std::move(lines);
        }
    }
    // Stored under the UTF-8 id, not the GBK form used for the defaults. This happens before
    // ReadDevices has checked the id for emptiness and repeats, which does no harm because a
    // failure there discards the whole world being built.
    world->params.devices[devId].alarmHost = std::move(settings);
    return true;
}

bool ReadDevices(Reader& r, const JsonValue& root, World* world) {
    bool ok;
    const JsonValue* list = r.Array(root, "world", "devices", &ok);
    if (!ok || !list) return ok;
    std::set<std::string> ids;
    std::set<int> areaIds;
    // Gathered once, so that a device's area can be checked without a search through all areas,
    // whatever level of the tree they come from.
    for (const WorldArea& area : world->areas) areaIds.insert(area.id);
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& item = list->Items()[i];
        const std::string path = Index("devices", i);
        if (!item.IsObject()) return r.Fail(item, path, "must be an object");
        WorldDevice device;
        int64_t typeWord = 0;
        // Four times the field length is a generous first bound on the UTF-8 form, where a
        // two-byte GBK character can take three bytes; the exact limit follows below. The id is
        // read first because ReadAlarmHost, at the end of the chain, needs it.
        if (!r.Text(item, path, "id", 4 * kDeviceIdBytes, &device.id, true) ||
            !r.Text(item, path, "name", kDeviceNameBytes, &device.name, true) ||
            !r.Int(item, path, "type", 0, UINT32_MAX, &typeWord, true) ||
            !r.Int(item, path, "area", 0, INT32_MAX, &device.areaId) ||
            !r.Bool(item, path, "online", &device.online) ||
            !r.Bool(item, path, "sound", &device.hasSound) ||
            !r.Text(item, path, "codec", 16, &device.codec) ||
            !r.Int(item, path, "armState", 0, 3, &device.armState) ||
            !r.Text(item, path, "connText1", kConnText1Bytes, &device.connText1) ||
            !r.Text(item, path, "connText2", kConnText2Bytes, &device.connText2) ||
            !r.Int(item, path, "serviceType", INT32_MIN, INT32_MAX, &device.serviceType) ||
            !r.Number(item, path, "latitude", &device.latitude) ||
            !r.Number(item, path, "longitude", &device.longitude) ||
            !ReadChannels(r, item, path, &device) || !ReadZones(r, item, path, &device) ||
            !ReadLogicAreas(r, item, path, &device) || !ReadSmartHome(r, item, path, &device) ||
            !ReadLists(r, item, path, &device.lists) ||
            !ReadDeviceAccount(r, item, path, *world, &device) ||
            !ReadPresets(r, item, path, &device) || !ReadParamPatches(r, item, path, &device) ||
            !ReadAlarmHost(r, item, path, device.id, world)) {
            return false;
        }
        // The range up to UINT32_MAX was checked in 64 bits, so a type of "0x80000000", which is
        // 2147483648 and too large for an int, arrives here whole.
        device.typeWord = static_cast<uint32_t>(typeWord);
        const JsonValue& idValue = *item.Find("id");
        // Ids travel in GBK, so the limit is on the GBK bytes.
        const std::string gbkId = platform::Utf8ToGbk(device.id);
        if (device.id.empty()) return r.Fail(idValue, path + ".id", "is empty");
        // Converts back and compares. A character that GBK lacks does not survive the round trip,
        // and the device would go by another id in the records than in the world.
        if (platform::GbkToUtf8(gbkId) != device.id)
            return r.Fail(idValue, path + ".id", "\"" + device.id + "\" has no GBK form");
        // Three common Chinese characters take 9 bytes in UTF-8 but 6 in GBK, so a limit applied
        // to the UTF-8 form would refuse ids that fit.
        if (gbkId.size() > kDeviceIdBytes) {
            return r.Fail(idValue, path + ".id",
                          "\"" + device.id + "\" is " + std::to_string(gbkId.size()) +
                              " bytes, longer than its " + std::to_string(kDeviceIdBytes) +
                              "-byte field");
        }
        if (!ids.insert(device.id).second)
            return r.Fail(idValue, path + ".id", "\"" + device.id + "\" repeats");
        // An absent codec keeps the one WorldDevice starts with. That one has to be among these
        // two, because Find("codec") would return null for a member that is not there.
        if (device.codec != "H.264" && device.codec != "H.265")
            return r.Fail(*item.Find("codec"), path + ".codec", "must be \"H.264\" or \"H.265\"");
        // 0 stands for no area and needs no match; another number must be the id of an area
        // already loaded.
        if (device.areaId != 0 && !areaIds.count(device.areaId)) {
            return r.Fail(*item.Find("area"), path + ".area",
                          "no area has the id " + std::to_string(device.areaId));
        }
        world->devices.push_back(std::move(device));
    }
    return true;
}

// "alarms": the alarms the platform already keeps, by device; "time" in seconds since 1970, or
// "ago" in seconds before the world is loaded, so that a demo world always has today's alarms.
bool ReadAlarms(Reader& r, const JsonValue& root, World* world) {
    bool ok;
    const JsonValue* list = r.Array(root, "world", "alarms", &ok);
    if (!ok || !list) return ok;
    // Read once, so that all "ago" values in the list count from the same moment. It is also the
    // upper limit for "ago", which keeps the resulting time from falling before 1970.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::set<std::string> keys;
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& item = list->Items()[i];
        const std::string path = Index("alarms", i);
        if (!item.IsObject()) return r.Fail(item, path, "must be an object");
        WorldAlarm alarm;
        // The default key follows the position in the list, counted from 1: the first alarm is
        // "W1". A "key" member overwrites it.
        alarm.key = "W" + std::to_string(i + 1);
        int64_t ago = -1;
        // -1 means "not given". The ranges of "time" and "ago" both start at 0, so no value from
        // the text can be mistaken for it.
        alarm.time = -1;
        // The device id gets the same loose length limit as in ReadDevices, as the lookup below
        // decides whether there is such a device.
        if (!r.Text(item, path, "device", 4 * kDeviceIdBytes, &alarm.devId, true) ||
            !r.Text(item, path, "key", kAlarmKeyBytes, &alarm.key) ||
            !r.Int(item, path, "time", 0, INT64_MAX, &alarm.time) ||
            !r.Int(item, path, "ago", 0, now, &ago) || !r.Int(item, path, "state", 0, 3, &alarm.state) ||
            !r.Text(item, path, "code", sizeof(_ALARM_INFO::szEventCode) - 1, &alarm.eventCode) ||
            !r.Int(item, path, "channel", -1, 127, &alarm.channel) ||
            !r.Int(item, path, "zone", 0, 255, &alarm.zone) ||
            !r.Text(item, path, "zoneName", sizeof(_ALARM_INFO::szZoneName) - 1, &alarm.zoneName) ||
            !r.Int(item, path, "partition", 0, 127, &alarm.partition) ||
            !r.Bool(item, path, "picture", &alarm.withPicture) ||
            !r.Bool(item, path, "record", &alarm.hasRecord) ||
            !r.Int(item, path, "colorClass", 0, 255, &alarm.colorClass) ||
            !r.Text(item, path, "details", sizeof(_GET_DEV_ALARMLIST_RESPONSE::szDetails) - 1, &alarm.details) ||
            !r.Text(item, path, "takerId", sizeof(_GET_DEV_ALARMLIST_RESPONSE::szTakerId) - 1, &alarm.takerId) ||
            !r.Text(item, path, "takerName", sizeof(_GET_DEV_ALARMLIST_RESPONSE::szTakerName) - 1,
                    &alarm.takerName) ||
            !r.Int(item, path, "takeTime", 0, INT64_MAX, &alarm.takeTime) ||
            !r.Text(item, path, "handlerId", sizeof(_GET_DEV_ALARMLIST_RESPONSE::szHandlerId) - 1,
                    &alarm.handlerId) ||
            !r.Text(item, path, "handlerName", sizeof(_GET_DEV_ALARMLIST_RESPONSE::szHandlerName) - 1,
                    &alarm.handlerName) ||
            !r.Int(item, path, "handleTime", 0, INT64_MAX, &alarm.handleTime) ||
            !r.Text(item, path, "opinion", sizeof(_GET_DEV_ALARMLIST_RESPONSE::szOpinion) - 1, &alarm.opinion)) {
            return false;
        }
        // The two comparisons agree when both members were given or when neither was, and both
        // cases are refused.
        if ((alarm.time < 0) == (ago < 0)) return r.Fail(item, path, "needs either \"time\" or \"ago\"");
        // If now is 1700000000, an "ago" of 3600 gives 1699996400, one hour earlier.
        if (ago >= 0) alarm.time = now - ago;
        if (!world->FindDevice(alarm.devId)) {
            return r.Fail(*item.Find("device"), path + ".device",
                          "no device has the id \"" + alarm.devId + "\"");
        }
        // Default keys take part in this check. If the first alarm is given the key "W2", the
        // default "W2" of the second repeats it, and the load fails at the second.
        if (alarm.key.empty() || !keys.insert(alarm.key).second)
            return r.Fail(item, path + ".key", "\"" + alarm.key + "\" is empty or repeats");
        world->alarms.push_back(std::move(alarm));
    }
    return true;
}

// "logs": the platform's on/off-line and login log: {"subject": 6, "id", "name", "time" or "ago",
// "event": 221048, "network": 0, "ip"}.
bool ReadLogs(Reader& r, const JsonValue& root, World* world) {
    bool ok;
    const JsonValue* list = r.Array(root, "world", "logs", &ok);
    if (!ok || !list) return ok;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& item = list->Items()[i];
        const std::string path = Index("logs", i);
        if (!item.IsObject()) return r.Fail(item, path, "must be an object");
        WorldLogEntry entry;
        int64_t ago = -1;
        // Set here so that the test below does not depend on what a WorldLogEntry starts with: a
        // starting time of 0 would count as given.
        entry.time = -1;
        // The limits come from the on/off-line log response. Only the id is required, and it is
        // kept as text without a lookup, so an entry can name something that is neither a device
        // nor an account of this world.
        if (!r.Int(item, path, "subject", 0, 255, &entry.subject) ||
            !r.Text(item, path, "id", sizeof(_GET_DEV_ONOFFLINE_LOG_RESPONSE::szId) - 1, &entry.id, true) ||
            !r.Text(item, path, "name", sizeof(_GET_DEV_ONOFFLINE_LOG_RESPONSE::szName) - 1, &entry.name) ||
            !r.Int(item, path, "time", 0, INT64_MAX, &entry.time) || !r.Int(item, path, "ago", 0, now, &ago) ||
            !r.Int(item, path, "event", INT32_MIN, INT32_MAX, &entry.event) ||
            !r.Int(item, path, "network", INT32_MIN, INT32_MAX, &entry.networkType) ||
            !r.Text(item, path, "ip", sizeof(_GET_DEV_ONOFFLINE_LOG_RESPONSE::szIp) - 1, &entry.ip)) {
            return false;
        }
        // Refuses an entry without any time instead of inventing one, and one with two times
        // instead of choosing between them.
        if ((entry.time < 0) == (ago < 0)) return r.Fail(item, path, "needs either \"time\" or \"ago\"");
        if (ago >= 0) entry.time = now - ago;
        world->logs.push_back(std::move(entry));
    }
    return true;
}

// "payments": {"user", "userName", "amount", "time" or "ago", "from", "to", "operator",
// "operatorName"}.
bool ReadPayments(Reader& r, const JsonValue& root, World* world) {
    bool ok;
    const JsonValue* list = r.Array(root, "world", "payments", &ok);
    if (!ok || !list) return ok;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& item = list->Items()[i];
        const std::string path = Index("payments", i);
        if (!item.IsObject()) return r.Fail(item, path, "must be an object");
        WorldPayment payment;
        int64_t ago = -1;
        payment.time = -1;
        // The amount and the period from "from" to "to" may be negative, while the time of payment
        // must be 1970 or later. "ago" moves the time of payment alone; the period is taken as
        // absolute seconds.
        if (!r.Text(item, path, "user", sizeof(_GET_CLUBUSER_PAY_LOG_RESPONSE::szUserId) - 1, &payment.userId,
                    true) ||
            !r.Text(item, path, "userName", sizeof(_GET_CLUBUSER_PAY_LOG_RESPONSE::szUserName) - 1,
                    &payment.userName) ||
            !r.Int(item, path, "amount", INT32_MIN, INT32_MAX, &payment.amount) ||
            !r.Int(item, path, "time", 0, INT64_MAX, &payment.time) || !r.Int(item, path, "ago", 0, now, &ago) ||
            !r.Int(item, path, "from", INT64_MIN, INT64_MAX, &payment.periodStart) ||
            !r.Int(item, path, "to", INT64_MIN, INT64_MAX, &payment.periodEnd) ||
            !r.Text(item, path, "operator", sizeof(_GET_CLUBUSER_PAY_LOG_RESPONSE::szOperatorId) - 1,
                    &payment.operatorId) ||
            !r.Text(item, path, "operatorName", sizeof(_GET_CLUBUSER_PAY_LOG_RESPONSE::szOperatorName) - 1,
                    &payment.operatorName)) {
            return false;
        }
        if ((payment.time < 0) == (ago < 0)) return r.Fail(item, path, "needs either \"time\" or \"ago\"");
        if (ago >= 0) payment.time = now - ago;
        world->payments.push_back(std::move(payment));
    }
    return true;
}

// "predistributions": the pre-distribution requests the platform keeps: "id" (unique), "device"
// (need not exist), "owner" (the account to receive it), "submitter", "submitTime" or "ago",
// "state" (0..3), "processor", "remark", "processTime", "operationRight", and the device account
// fields "alias", "area", "password", "email", "contact1", "contact2", "remarks", "location",
// "serviceType", "latitude", "longitude", "expireTime".
bool ReadPredistributions(Reader& r, const JsonValue& root, World* world) {
    bool ok;
    const JsonValue* list = r.Array(root, "world", "predistributions", &ok);
    if (!ok || !list) return ok;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::set<int> ids;
    for (size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& item = list->Items()[i];
        const std::string path = Index("predistributions", i);
        if (!item.IsObject()) return r.Fail(item, path, "must be an object");
        int id = 0, state = 0, right = 0, area = 0, serviceType = 0;
        // With no times in the text, a request counts as submitted at load and expires 365 * 86400
        // = 31536000 seconds later. submitTime starts at now and not at -1, because its range
        // admits negative numbers and -1 could not mark it as absent.
        int64_t submitTime = now, ago = -1, processTime = 0, expireTime = now + 365 * 86400;
        std::string device, owner, submitter, processor, remark, alias, password, email, remarks,
            location;
        WorldContact contact1, contact2;
        double latitude = 0, longitude = 0;
        // The id, the device and the owner are required. Neither the device nor the owner is
        // looked up in the world, so a request can name ones that are not there yet.
        if (!r.Int(item, path, "id", 1, INT32_MAX, &id, true) ||
            !r.Text(item, path, "device", kDeviceIdBytes, &device, true) ||
            !r.Text(item, path, "owner", kAccountNameBytes, &owner, true) ||
            !r.Text(item, path, "submitter", sizeof(_PREDISTRIBUTIONDEV::submitter) - 1, &submitter) ||
            !r.Int(item, path, "submitTime", INT64_MIN, INT64_MAX, &submitTime) ||
            !r.Int(item, path, "ago", 0, now, &ago) || !r.Int(item, path, "state", 0, 3, &state) ||
            !r.Text(item, path, "processor", sizeof(_PREDISTRIBUTIONDEV::processor) - 1, &processor) ||
            !r.Text(item, path, "remark", sizeof(_PREDISTRIBUTIONDEV::processRemark) - 1, &remark) ||
            !r.Int(item, path, "processTime", INT64_MIN, INT64_MAX, &processTime) ||
            !r.Int(item, path, "operationRight", 0, 1, &right) ||
            !r.Text(item, path, "alias", kAliasBytes, &alias) ||
            !r.Int(item, path, "area", 0, INT32_MAX, &area) ||
            !r.Text(item, path, "password", kPasswordBytes, &password) ||
            !r.Text(item, path, "email", kEmailBytes, &email) ||
            !ReadContact(r, item, path, "contact1", &contact1) ||
            !ReadContact(r, item, path, "contact2", &contact2) ||
            !r.Text(item, path, "remarks", kRemarksBytes, &remarks) ||
            !r.Text(item, path, "location", sizeof(_ADDNEWACCOUNTINFO::location) - 1, &location) ||
            !r.Int(item, path, "serviceType", INT32_MIN, INT32_MAX, &serviceType) ||
            !r.Number(item, path, "latitude", &latitude) ||
            !r.Number(item, path, "longitude", &longitude) ||
            !r.Int(item, path, "expireTime", INT64_MIN, INT64_MAX, &expireTime)) {
            return false;
        }
        if (!ids.insert(id).second)
            return r.Fail(*item.Find("id"), path + ".id", std::to_string(id) + " repeats");
        // Unlike the sections above, this one accepts both members or neither: "ago" wins over a
        // submitTime given beside it.
        if (ago >= 0) submitTime = now - ago;
        _PREDISTRIBUTIONDEV request;
        // The record is a plain local with no values yet. Clearing it makes whatever is not
        // assigned below zero instead of leftover stack content.
        std::memset(&request, 0, sizeof request);
        _ADDNEWACCOUNTINFO& account = request.account;
        account.accountType = 6;
        // The device id goes into the record in GBK, as device ids travel; the other texts are
        // copied in the UTF-8 they were read in.
        platform::CopyToField(account.accountId, sizeof account.accountId, platform::Utf8ToGbk(device));
        platform::CopyToField(account.password, sizeof account.password, password);
        // Without an alias the device id takes its place, in UTF-8 and not in the GBK form stored
        // in accountId.
        platform::CopyToField(account.alias, sizeof account.alias, alias.empty() ? device : alias);
        account.expireTime = expireTime;
        account.areaId = area;
        platform::CopyToField(account.email, sizeof account.email, email);
        // Pairs each contact read with its place in the record, so that one loop copies both. The
        // pointers refer to locals of this pass, which live longer than the array.
        const std::pair<const WorldContact*, _ACCOUNT_CONTACT*> contacts[] = {
            {&contact1, &account.contact1}, {&contact2, &account.contact2}};
        for (const auto& c : contacts) {
            platform::CopyToField(c.second->name, sizeof c.second->name, c.first->name);
            platform::CopyToField(c.second->mobile, sizeof c.second->mobile, c.first->mobile);
            platform::CopyToField(c.second->phone, sizeof c.second->phone, c.first->phone);
            platform::CopyToField(c.second->address, sizeof c.second->address, c.first->address);
        }
        platform::CopyToField(account.remarks, sizeof account.remarks, remarks);
        account.serviceType = serviceType;
        platform::CopyToField(account.location, sizeof account.location, location);
        account.latitude = latitude;
        account.longitude = longitude;
        platform::CopyToField(account.ownerId, sizeof account.ownerId, owner);
        // The range 0..1 checked above, like 0..3 for the state below, fits a byte, so the casts
        // keep the value.
        request.operationRight = static_cast<uint8_t>(right);
        platform::CopyToField(request.submitter, sizeof request.submitter, submitter);
        platform::CopyToField(request.processor, sizeof request.processor, processor);
        request.state = static_cast<uint8_t>(state);
        platform::CopyToField(request.processRemark, sizeof request.processRemark, remark);
        request.processTime = processTime;
        request.submitTime = submitTime;
        request.requestId = id;
        // The request is stored as a finished platform record, copied by value, so it keeps no tie
        // to the JSON it came from.
        world->predistributions.push_back(request);
    }
    return true;
}

} // namespace

// sourceName is a label and is never opened: it heads the messages and is kept in the world as its
// source. Text that did not come from a file can therefore be given whatever name helps the
// reader.
bool WorldLoader::FromText(const std::string& text, const std::string& sourceName, World* world,
                           std::string* error) {
    JsonValue root;
    std::string parseError;
    if (!JsonValue::Parse(text, &root, &parseError)) {
        // parseError reads "line N: what"; give it the same shape as the limit errors.
        const size_t colon = parseError.find(':');
        *error = sourceName + ":" + parseError.substr(5, colon - 5) + ": (syntax)" +
                 parseError.substr(colon);
        return false;
    }
    Reader r(sourceName, error);
    if (!root.IsObject()) return r.Fail(root, "world", "must be an object");
    // Starting from a new World also means that a section missing from the text gets World's
    // starting state and not what *world held before.
    World loaded;
    loaded.source = sourceName;
    if (!ReadAccounts(r, root, &loaded)) return false;
    // A single number at the top level, of at most six digits; if absent, the one World starts
    // with is kept.
    if (!r.Int(root, "world", "checkCode", 0, 999999, &loaded.checkCode)) return false;
    bool ok;
    const JsonValue* areas = r.Array(root, "world", "areas", &ok);
    if (!ok) return false;
    // Serves the check for repeated ids within the tree alone; ReadDevices gathers its own set
    // from the stored areas.
    std::set<int> areaIds;
    if (areas && !ReadAreaList(r, *areas, "areas", 0, 0, &areaIds, &loaded)) return false;
    if (!ReadDevices(r, root, &loaded)) return false;
    if (!ReadAlarms(r, root, &loaded)) return false;
    if (!ReadLogs(r, root, &loaded) || !ReadPayments(r, root, &loaded)) return false;
    // Works without the Reader, so it is handed the source name and the error text directly. The
    // world it gets already holds the accounts, areas, devices, alarms, logs and payments.
    if (!ReadRecordings(root, sourceName, &loaded, error)) return false;
    if (!ReadPredistributions(r, root, &loaded)) return false;
    *world = std::move(loaded);
    return true;
}

bool WorldLoader::FromFile(const std::string& path, World* world, std::string* error) {
    // Binary mode hands over the bytes as they are, without the line-end conversion some platforms
    // apply to text files.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    // Takes in the whole file at once. An empty file gives an empty text, which goes on to the
    // parser like any other.
    text << in.rdbuf();
    return FromText(text.str(), path, world, error);
}

} // namespace pembrook
