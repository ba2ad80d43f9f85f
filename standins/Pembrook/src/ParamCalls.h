#pragma once
#include "Ostrel/OstrelCallbacks.h"
#include "Simulator.h"

namespace pembrook {

// The parameter calls, answered from the world's parameter store: fixed-size blocks by type code,
// device command frames and the typed XML text. Each copies its arguments before it returns.
// Unknown device 17, offline device -1.
class ParamCalls {
public:
    static int GetDevParam(const CallGate& gate, GetParamCallback callback, const char* devId, int type, void* user);
    // A block of another size than its type's fails (-1) and nothing is kept.
    static int SetDevParam(const CallGate& gate, SetParamCallback callback, const char* devId, const char* data,
                           int length, int type, void* user);
    static int ExtGetDevParam(const CallGate& gate, ExtGetParamCallback callback, const char* devId, const char* data,
                              int length, void* user);
    static int ExtSetDevParam(const CallGate& gate, ResultCallback callback, const char* devId, const char* data,
                              int length, void* user);
    // An alarm host's request (a Host section) is answered by the host (AlarmHostDevice); any other
    // is replied with the section first under Root, its empty elements filled ("ERR|00" for Err,
    // "S32,0,0|0" for Total and Ln); -1 for a text that does not parse.
    static int SmartControl(const CallGate& gate, SmartControlCallback callback, const char* text, const void* user);

    // How the call log writes the data arguments: blocks and frames by their size only, typed XML
    // with its passwords masked.
    static std::string LoggedBytes(const char* data, int length);
    static std::string LoggedTypedXml(const char* text);

    // Shaping: the next parameter reply is cut to this many bytes (-1: not cut).
    static void CutNextReply(int bytes);
    static void ResetShaping();
};

}  // namespace pembrook
