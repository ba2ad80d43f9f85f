/*
 * Answers the platform calls from a simulated world: login and logout, registration and security
 * codes, the area tree, device and channel lists, PTZ commands and channel settings. The class
 * keeps no state of its own, as its functions are static and work on the CallGate, callback and
 * user pointer handed to them. The int returned reaches the caller on its own thread while the
 * callback runs on another, so a caller must not rely on which of them comes first.
 */
#pragma once
#include "Ostrel/OstrelCallbacks.h"
#include "Simulator.h"

namespace pembrook {

// The calls answered from the world. Each copies what it needs from its arguments before it
// returns (they are the caller's), and answers on the simulator's answer thread.
class WorldCalls {
public:
    // The alarm and status callbacks are taken here and by no other call of the class, so a caller
    // that wants those reports has to give them at login.
    static int LoginPlatform(const CallGate& gate, LoginResultCallback callback,
                             AlarmInfoCallback alarmCallback,
                             AlarmHostStatusCallback alarmHostStatusCallback,
                             DevStatusCallback devStatusCallback, char* account, char* password,
                             void* user);
    static int LogoutPlatform(const CallGate& gate, ResultCallback callback, void* user);
    static int GetSecurityCode(const CallGate& gate, ResultCallback callback, char* account,
                               char mode, void* user);
    static int WeChatSecurityCode(const CallGate& gate, ResultCallback callback, char* code,
                                  void* user);
    static int RegisterUser(const CallGate& gate, ResultCallback callback, _REGNEWACCOUNTINFO& info,
                            void* user);
    static int GetAreaList(const CallGate& gate, ResponseCallback<_AREA_NODE> callback,
                           char listType, void* user);
    // Takes a ValueResultCallback where ModifyAreaInfo and DeleteArea take a plain ResultCallback.
    static int AddArea(const CallGate& gate, ValueResultCallback callback, int parentId, char* name,
                       void* user);
    static int ModifyAreaInfo(const CallGate& gate, ResultCallback callback, int areaId, char* name,
                              void* user);
    static int DeleteArea(const CallGate& gate, ResultCallback callback, int areaId, void* user);
    static int GetDevList(const CallGate& gate, ResponseCallback<_DEVICE_NODE> callback,
                          char listType, char value, void* user);
    static int GetDevChnnlInfo(const CallGate& gate, ResponseCallback<const _DEVICE_NODE> callback,
                               const char* devId, void* user);
    static int ModifyChannelName(const CallGate& gate, ResultCallback callback, char* devId,
                                 int channel, char* name, void* user);
    static int PTZCtl(const CallGate& gate, ResultCallback callback, char* devId,
                      unsigned char value1, unsigned char value2, unsigned char value3,
                      unsigned char value4, void* user);
    static int SetChannelAnalog(const CallGate& gate, ResultCallback callback, char* devId,
                                unsigned char channel, _CHANNEL_ANALOG* analog, void* user);
    static int GetChannelAnalog(const CallGate& gate, ResponseCallback<_CHANNEL_ANALOG> callback,
                                char* devId, unsigned char channel, void* user);
    // Has the parameters and callback type of GetChannelAnalog; unlike SetChannelAnalog it takes
    // no _CHANNEL_ANALOG from the caller.
    static int SetChannelAna(const CallGate& gate, ResponseCallback<_CHANNEL_ANALOG> callback,
                             char* devId, unsigned char channel, void* user);
};

}  // namespace pembrook
