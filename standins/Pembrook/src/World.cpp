/*
 * Lookups scan the world's vectors in order for an exact match and give the first hit, or null
 * when there is none. The pointer aims into the vector, so it may dangle once that vector grows or
 * has elements erased.
 */
#include "World.h"

#include <algorithm>
#include <cstdint>

namespace pembrook {

const WorldAccount* World::FindAccount(const std::string& name) const {
    for (const WorldAccount& account : accounts) {
        if (account.name == name) return &account;
    }
    return nullptr;
}

WorldAccount* World::FindAccount(const std::string& name) {
    for (WorldAccount& account : accounts) {
        if (account.name == name) return &account;
    }
    return nullptr;
}

WorldDevice* World::FindDevice(const std::string& id) {
    for (WorldDevice& device : devices) {
        if (device.id == id) return &device;
    }
    return nullptr;
}

const WorldDevice* World::FindDevice(const std::string& id) const {
    for (const WorldDevice& device : devices) {
        if (device.id == id) return &device;
    }
    return nullptr;
}

WorldAlarm* World::FindAlarm(const std::string& key) {
    for (WorldAlarm& alarm : alarms) {
        if (alarm.key == key) return &alarm;
    }
    return nullptr;
}

WorldArea* World::FindArea(int id) {
    for (WorldArea& area : areas) {
        if (area.id == id) return &area;
    }
    return nullptr;
}

// The search starts from 0, so an empty tree gives id 1. Areas 1, 2 and 7 give 8: gaps are not
// filled.
int World::NextAreaId() const {
    int highest = 0;
    for (const WorldArea& area : areas) highest = std::max(highest, area.id);
    // Ids reach INT32_MAX in a world file; 0 then means no id is left.
    return highest < INT32_MAX ? highest + 1 : 0;
}

_CHANNEL_ANALOG DefaultChannelAnalog() {
    // The braces zero the record, so a member not set below is 0 rather than indeterminate.
    _CHANNEL_ANALOG analog{};
    analog.nBrightness = 0;
    analog.byContrast = 128;
    analog.bySaturation = 128;
    analog.nHue = 0;
    analog.bySharpness = 128;
    analog.byGain = 64;
    return analog;
}

} // namespace pembrook
