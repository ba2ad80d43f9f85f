/*
 * Answers requests about device positions, logic areas and related camera zones from the simulated
 * world. Each call first copies its arguments, then passes the work to Simulator::Answer as a
 * lambda. Inside it, WithWorld gives access to the world, and the results are copied out or
 * changes made there; the caller's callback runs only after WithWorld has returned. List queries
 * share one way of replying: parts of limited size, then a null record as the end mark.
 */
#include "MapCalls.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// A null id becomes the empty key, which GetDevPos takes as a request for a list. Ids arrive in
// GBK and are compared as UTF-8.
std::string DeviceKey(const char* devId) {
    return devId ? platform::GbkToUtf8(devId) : std::string();
}

// Copies text into a fixed field, cut to leave the terminating NUL.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    // Clearing the whole field first supplies the NUL and leaves no old bytes behind a short text.
    // With N = 8 a ten-byte text keeps its first seven bytes.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return platform::BoundedField(field, N);
}

// Sends items in parts of at most capacity records, then the end of the list. Parts are heap
// records: the zone part alone is 28 KB.
template <typename Part, typename Item, typename Fill>
void SendParts(ResponseCallback<Part> callback, void* user, const std::vector<Item>& items,
               int capacity, Fill fill) {
    if (!callback) return;
    auto part = std::make_unique<Part>();
    // With 23 items and a capacity of 10 the parts hold 10, 10 and 3 records. An empty list sends
    // the end mark alone. The capacity must be above zero, or the loop would never advance, and no
    // larger than the part's array.
    for (size_t first = 0; first < items.size(); first += static_cast<size_t>(capacity)) {
        // One record serves all parts and is freed on return, so a receiver has to copy what it
        // needs before its callback ends.
        std::memset(part.get(), 0, sizeof(Part));
        const size_t count = std::min(items.size() - first, static_cast<size_t>(capacity));
        part->nCount = static_cast<int32_t>(count);
        for (size_t i = 0; i < count; ++i) fill(items[first + i], *part, i);
        callback(PLATFORM_OK, part.get(), user);
    }
    callback(PLATFORM_OK, nullptr, user);
}

}  // namespace

// With an id, listKind is ignored. An unknown id isn't an error here: the receiver gets only the
// end of the list.
int MapCalls::GetDevPos(const CallGate& gate, ResponseCallback<_GETDEVPOSINFO> callback,
                        const char* devId, unsigned char listKind, void* user) {
    const std::string key = DeviceKey(devId);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, listKind, callback, user, &sim] {
        const std::vector<WorldDevice> devices = sim.WithWorld([&](World& world) {
            std::vector<WorldDevice> chosen;
            for (const WorldDevice& device : world.devices) {
                if (key.empty() ? device.InList(listKind) : device.id == key)
                    chosen.push_back(device);
            }
            return chosen;
        });
        SendParts(callback, user, devices, DEVPOS_PART_CAPACITY,
                  [](const WorldDevice& device, _GETDEVPOSINFO& part, size_t i) {
                      _DEVPOSNODE& node = part.nodes[i];
                      CopyField(node.szDevId, device.id);
                      CopyField(node.szDevName, device.name);
                      node.dbLatitude = device.latitude;
                      node.dbLongitude = device.longitude;
                  });
    });
}

int MapCalls::GetLogicAreaInfo(const CallGate& gate, ResponseCallback<_GETLOGICAREAINFO> callback,
                               const char* devId, void* user) {
    const std::string key = DeviceKey(devId);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, callback, user, &sim] {
        std::vector<WorldLogicArea> areas;
        // found keeps an unknown device apart from a known one without areas, which gets just the
        // end of the list.
        const bool found = sim.WithWorld([&](World& world) {
            const WorldDevice* device = world.FindDevice(key);
            if (device) areas = device->logicAreas;
            return device != nullptr;
        });
        if (!found) {
            if (callback) callback(PLATFORM_NO_SUCH_DEVICE, nullptr, user);
            return;
        }
        SendParts(callback, user, areas, LOGICAREA_PART_CAPACITY,
                  [](const WorldLogicArea& area, _GETLOGICAREAINFO& part, size_t i) {
                      _LOGICAREAINFO& record = part.areas[i];
                      record.nLogicArea = static_cast<int16_t>(area.number);
                      CopyField(record.szName, area.name);
                      CopyField(record.szPicUrl, area.picUrl);
                  });
    });
}

// Operation 0 deletes the area with the sent number, 1 replaces its name and picture address, 2
// adds one. The callback gets the area's number on success, else 0; as 0 is also a valid number,
// the result has to be checked first.
int MapCalls::OperateLogicAreaInfo(const CallGate& gate, ValueResultCallback callback,
                                   const char* devId, const _LOGICAREAINFO* area,
                                   unsigned char operation, void* user) {
    const std::string key = DeviceKey(devId);
    // Copied before Answer is called, so the work reads nothing through the caller's pointer. A
    // null is remembered in given and answered through the callback, without touching the world.
    _LOGICAREAINFO sent{};
    const bool given = area != nullptr;
    if (given) std::memcpy(&sent, area, sizeof sent);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, sent, given, operation, callback, user, &sim] {
        int number = 0;
        const int result = !given ? int(PLATFORM_NO_ANSWER) : sim.WithWorld([&](World& world) {
            WorldDevice* device = world.FindDevice(key);
            if (!device) return int(PLATFORM_NO_SUCH_DEVICE);
            std::vector<WorldLogicArea>& areas = device->logicAreas;
            auto same = std::find_if(areas.begin(), areas.end(), [&](const WorldLogicArea& a) {
                return a.number == sent.nLogicArea;
            });
            const std::string name = FieldText(sent.szName);
            switch (operation) {
            case 0:
                if (same == areas.end()) return int(PLATFORM_NO_ANSWER);
                // Read before the erase, which invalidates the iterator.
                number = same->number;
                areas.erase(same);
                return int(PLATFORM_OK);
            case 1:
                // An empty name is refused, but an empty picture address is stored and clears the
                // old one.
                if (same == areas.end() || name.empty()) return int(PLATFORM_NO_ANSWER);
                same->name = name;
                same->picUrl = FieldText(sent.szPicUrl);
                number = same->number;
                return int(PLATFORM_OK);
            case 2: {
                if (name.empty()) return int(PLATFORM_NO_ANSWER);
                // Numbers go on from the highest in use: areas 0, 1 and 4 give 5, no areas give 0.
                // Gaps stay open, but a deleted highest number is given out again. The number in
                // the sent record is ignored.
                int highest = -1;
                for (const WorldLogicArea& a : areas) highest = std::max(highest, a.number);
                // The number travels in a 16-bit field, so it must not pass 32767.
                if (highest >= INT16_MAX) return int(PLATFORM_NO_ANSWER);
                WorldLogicArea added;
                added.number = highest + 1;
                added.name = name;
                added.picUrl = FieldText(sent.szPicUrl);
                areas.push_back(added);
                number = added.number;
                return int(PLATFORM_OK);
            }
            default:
                return int(PLATFORM_NO_ANSWER);
            }
        });
        if (callback) callback(result, result == PLATFORM_OK ? number : 0, user);
    });
}

int MapCalls::GetRelateIpc(const CallGate& gate, ResponseCallback<_GETRELATEINFO> callback,
                           const char* devId, void* user) {
    const std::string key = DeviceKey(devId);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, callback, user, &sim] {
        std::vector<_RELATEIPC> zones;
        // As with the areas, the flag separates an unknown device from one without zones.
        const bool found = sim.WithWorld([&](World& world) {
            const WorldDevice* device = world.FindDevice(key);
            if (device) zones = device->logicZones;
            return device != nullptr;
        });
        if (!found) {
            if (callback) callback(PLATFORM_NO_SUCH_DEVICE, nullptr, user);
            return;
        }
        SendParts(callback, user, zones, RELATEIPC_PART_CAPACITY,
                  [](const _RELATEIPC& zone, _GETRELATEINFO& part, size_t i) {
                      part.zones[i] = zone;
                  });
    });
}

// Stores, replaces or removes the record of one zone, found by its number; whether the sent name
// is empty decides between storing and removing.
int MapCalls::SetRelateIpc(const CallGate& gate, ResultCallback callback, const char* devId,
                           const _RELATEIPC* zone, void* user) {
    const std::string key = DeviceKey(devId);
    _RELATEIPC sent{};
    const bool given = zone != nullptr;
    if (given) std::memcpy(&sent, zone, sizeof sent);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, sent, given, callback, user, &sim] {
        const int result = !given ? int(PLATFORM_NO_ANSWER) : sim.WithWorld([&](World& world) {
            WorldDevice* device = world.FindDevice(key);
            if (!device) return int(PLATFORM_NO_SUCH_DEVICE);
            // Checked before the name, so a removal with number 256 is refused too.
            if (sent.nZone < 0 || sent.nZone > 255) return int(PLATFORM_NO_ANSWER);
            std::vector<_RELATEIPC>& zones = device->logicZones;
            auto same = std::find_if(zones.begin(), zones.end(), [&](const _RELATEIPC& z) {
                return z.nZone == sent.nZone;
            });
            // Removing a zone that isn't there succeeds as well, so a repeated removal gives the
            // same answer.
            if (FieldText(sent.szName).empty()) {
                if (same != zones.end()) zones.erase(same);
                return int(PLATFORM_OK);
            }
            _RELATEIPC stored = sent;
            // Texts are kept NUL-ended whatever the sender wrote into the last byte.
            stored.szName[sizeof stored.szName - 1] = '\0';
            stored.szRelateId[sizeof stored.szRelateId - 1] = '\0';
            stored.szRemark[sizeof stored.szRemark - 1] = '\0';
            // A known zone is overwritten whole and keeps its place in the list; nothing of the
            // old record is merged in.
            if (same != zones.end())
                *same = stored;
            else
                zones.push_back(stored);
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

}  // namespace pembrook
