#pragma once
#include <string>

#include "World.h"

namespace pembrook {

// Reads a world from JSON. A text that does not parse, or a value that breaks a limit of the
// records it ends up in, is refused whole with a message naming the source, the line and the
// field ("world.json:12: devices[3].id: ..."); nothing is cut to fit.
class WorldLoader {
public:
    static bool FromFile(const std::string& path, World* world, std::string* error);
    static bool FromText(const std::string& text, const std::string& sourceName, World* world,
                         std::string* error);
};

} // namespace pembrook
