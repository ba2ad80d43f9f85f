#pragma once
#include "Ostrel/OstrelCallbacks.h"
#include "Simulator.h"

namespace pembrook {

// The device administration requests: distribution, take-back and device accounts, the device
// lists of an account, binding devices to users, pre-distribution requests and batches of new
// devices. The logged-in operator decides what is allowed, as on the platform:
//
// - Types 1 and 3 administer: they distribute, take back, decide requests, add batches and manage
//   areas; others get 14. A type 3 operator pays one point per distribution (23 without).
// - The owner of a device may take it back, bind users to it and edit its account.
// - Types 1, 3, 5 and 9 add device accounts for themselves (operation 2).
// - Nobody logged in gets 14.
class DeviceAdminCalls {
public:
    static constexpr int kOperationTakeBack = 0;
    static constexpr int kOperationDistribute = 1;
    static constexpr int kOperationAddAccount = 2;
    // A device is bound to at most this many users; more is refused with 12.
    static constexpr size_t kMaxBoundUsers = 64;
    // Replies of a request list carry at most this many records each.
    static constexpr int kRequestsPerReply = 10;
    // A batch is answered in parts of at most this many devices, one callback each.
    static constexpr int kDevicesPerStorageReply = 20;
    static constexpr int kMaxDevicesPerBatch = 45;
    // Device failure codes of a batch.
    static constexpr int kNotUnderRoot = 34;
    static constexpr int kOffline = 35;
    static constexpr int kDeviceNotDistributed = 25;
    static constexpr int kDeviceWithoutOwner = 19;
    static constexpr int kAlreadyBound = 11;
    static constexpr int kDatabaseError = 12;

    static int DistributionDev(const CallGate& gate, ResultCallback callback, _PREDISTRIBUTIONDEV* record,
                               unsigned char operation, void* user);
    // Device accounts bound to (selector 20) or distributed to (21) an account, or the one device
    // whose id a type 6 query names.
    static int GetDeviceAccounts(const CallGate& gate, ResponseCallback<_GET_ACCOUNT_INFO_RESPONSE> callback,
                                 _GET_ACCOUNT_INFO_REQUEST* request, void* user);
    // A modification of a device account (a record of type 6).
    static int ModifyDeviceAccount(const CallGate& gate, ResultCallback callback, _ADDNEWACCOUNTINFO& info,
                                   void* user);
    static int GetPredistributionDevList(const CallGate& gate,
                                         ResponseCallback<_GET_PREDISTRIBUTIONDEVLIST_RESPONSE> callback,
                                         _GET_PREDISTRIBUTIONDEVLIST_REQUEST* request, void* user);
    static int ProcessPredistributionDev(const CallGate& gate, ResultCallback callback, _PREDISTRIBUTIONDEV* record,
                                         unsigned char decision, char* remark, void* user);
    static int BindOrUnbindDev(const CallGate& gate, ResponseCallback<_BIND_DEV_TO_USER_RESPONSE> callback,
                               _BIND_DEV_TO_USER_REQUEST* request, void* user);
    static int GetBindedUserListByDevID(const CallGate& gate,
                                        ResponseCallback<_GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE> callback,
                                        const char* devId, void* user);
    static int GetUserSampleInfoList(const CallGate& gate,
                                     ResponseCallback<_GET_USER_SAMPLEINFOLIST_RESPONSE_NODE> callback,
                                     void* user);
    static int GetAvailableBindDevList(const CallGate& gate,
                                       ResponseCallback<_GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE> callback,
                                       void* user);
    static int AddDevices(const CallGate& gate, StorageResultCallback callback, unsigned int areaId, int count,
                          _DEVICE_INIT_STORAGE_NODE* nodes, void* user);

    // 14 when an operator of a type other than 1 and 3 is logged in and asks to change areas, else
    // 0. A platform driven without a login (test harnesses) keeps answering area requests.
    static int AreaRefusal();
};

}  // namespace pembrook
