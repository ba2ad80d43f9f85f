#pragma once
#include "World.h"

namespace pembrook {

// The built-in world used when no world file is named: a few areas and a few dozen devices of
// every kind the client tells apart, and accounts of the user types it knows.
class DemoWorld {
public:
    static World Build();
};

} // namespace pembrook
