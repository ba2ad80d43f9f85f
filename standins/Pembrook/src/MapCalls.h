#pragma once
#include "Ostrel/OstrelCallbacks.h"
#include "Simulator.h"

namespace pembrook {

// Device positions, and the logic areas and zones kept per device in the world. Each copies what
// it needs from its arguments before it returns and answers on the simulator's answer thread.
class MapCalls {
public:
    // Every device of the list type (one device when devId is not empty) in parts of at most
    // DEVPOS_PART_CAPACITY nodes, then a call without a record.
    static int GetDevPos(const CallGate& gate, ResponseCallback<_GETDEVPOSINFO> callback,
                         const char* devId, unsigned char listKind, void* user);
    // The device's areas (parts of at most LOGICAREA_PART_CAPACITY), then a call without a record.
    static int GetLogicAreaInfo(const CallGate& gate, ResponseCallback<_GETLOGICAREAINFO> callback,
                                const char* devId, void* user);
    // Operation 0 deletes the record's area, 1 replaces its name and picture address, 2 adds it
    // under a new number, which the answer carries.
    static int OperateLogicAreaInfo(const CallGate& gate, ValueResultCallback callback,
                                    const char* devId, const _LOGICAREAINFO* area,
                                    unsigned char operation, void* user);
    static int GetRelateIpc(const CallGate& gate, ResponseCallback<_GETRELATEINFO> callback,
                            const char* devId, void* user);
    // Stores the record as the zone of its number; an empty name deletes that zone.
    static int SetRelateIpc(const CallGate& gate, ResultCallback callback, const char* devId,
                            const _RELATEIPC* zone, void* user);
};

}  // namespace pembrook
