/*
 * Looks up a key through the first entry not below it.
 */
#include "CLockedTextMap.h"

CLockedTextMap::Map::iterator CLockedTextMap::Find(uint32_t key) {
    const auto it = map_.lower_bound(key);
    return it != map_.end() && it->first == key ? it : map_.end();
}
