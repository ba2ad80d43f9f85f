#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "Pembrook/PembrookControl.h"

namespace pembrook {

struct World;

// The simulated alarm hosts of the world (kinds 0x60, 0x62, 0x82): one command table answers the
// Host form of the typed XML, whichever road the request took (the platform's IPNC_SmartControl or
// the loopback alarm server's 0xA106 messages). The same table answers the Home form for a device with
// a smart home (AreaList, DevList, CtrlDev, EditDev), kept in its world member. Get commands answer from the host's settings, Set
// commands store into them; a reply holds Root, Host first, then the command with "tag|value"
// fields and Err "ERR|00"; an unknown command gets Err "ERR|01".
class AlarmHostDevice {
public:
    // The reply to a request for a device (GBK id), after the scripted shaping; nothing for a device
    // that is no alarm host of the world, a request that does not parse or a scripted silence.
    // Takes the world's lock itself. road names the way in for the request log, with the user
    // record of an 0xA106 message.
    static std::optional<std::string> Answer(const std::string& gbkDevId, const std::string& request,
                                             const char* road, int* delayMs,
                                             const std::string& userRecord = std::string());

    // A reply has left the host (after its delay, if one was scripted), on either road.
    static void CountReplySent();

    // Whether the request text is one for an alarm host (its Root holds a Host section).
    static bool IsHostRequest(const std::string& request);
    // Whether the request text is a Home one for a device of the world that has a smart home.
    static bool IsSmartHomeRequest(const std::string& request);
    // The device id of a request's DevId element ("STR,6|ABC123" gives "ABC123"), empty when none.
    static std::string DevIdOf(const std::string& request);
};

}  // namespace pembrook
