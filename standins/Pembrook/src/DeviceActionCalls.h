#pragma once
#include <cstdint>
#include <vector>

#include "Ostrel/OstrelCallbacks.h"
#include "Simulator.h"

namespace pembrook {

// The device actions of the client's device tree and live view: arming alarm hosts and the fisheye
// preset points kept per device. Each copies what it needs from its arguments before it returns and
// answers on the simulator's answer thread.
class DeviceActionCalls {
public:
    // Result 2 of an arming request: the device is offline.
    static constexpr int kDeviceOffline = 2;
    // Preset points per reply of the query; more come in further replies.
    static constexpr int kPresetsPerReply = 4;

    // Modes 0 arm away, 1 arm at home, 2 disarm. Answers 0 and then pushes the host's new state
    // (sub-system 1: 3 away, 2 at home, 1 disarmed); 2 for an offline device, 17 for an unknown one.
    static int SetAlarmEnable(const CallGate& gate, ConstResultCallback callback, const char* devId, char zero,
                              char mode, const void* user);
    // Keeps the bytes of the last distribution record the client sent, for LastDistributionRecord.
    static void RememberDistributionRecord(const _PREDISTRIBUTIONDEV* record);
    // The device's preset points in replies of at most kPresetsPerReply, then a call without a
    // record; 17 once for an unknown device.
    static int GetFishEyePresetPos(const CallGate& gate, ResponseCallback<_GETFISHEYEPRESETPOSINFO> callback,
                                   const char* devId, void* user);
    // Operation 0 deletes, 1 changes and 2 adds a point; the answer carries the point's id (the
    // new id for an add). An unknown point or operation answers -1, an unknown device 17.
    static int SetFishEyePresetPos(const CallGate& gate, ValueResultCallback callback, const char* devId,
                                   char operation, int posId, const char* name, unsigned short x, unsigned short y,
                                   const char* remark, char zone, void* user);
};

}  // namespace pembrook
