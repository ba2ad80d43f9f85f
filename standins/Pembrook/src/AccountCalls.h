#pragma once
#include <string>

#include "Ostrel/OstrelCallbacks.h"
#include "Simulator.h"

namespace pembrook {

// The account requests, answered from the world's accounts with the platform's own rights checks:
// the logged-in operator's type and rights decide, never what the client chose to show.
//
// - Types 1 and 3 administer accounts: 1 every account, 3 every account except super users,
//   area users and testers. Every other type reaches only its own account, and deletes nothing.
// - Another account's rights are read only with right 40 of the operator; rights are saved only
//   with right 39, the operator's own included.
// - A refusal answers 14; an account that does not exist 3.
class AccountCalls {
public:
    static constexpr int kViewRightsRight = 40;
    static constexpr int kChangeRightsRight = 39;
    // Rights texts are kept to what the 513-byte rights buffer carries.
    static constexpr size_t kMaxRightsLength = 512;
    // Replies of a list query carry at most this many records each.
    static constexpr int kRecordsPerReply = 10;

    static int GetAccountInfo(const CallGate& gate,
                              ResponseCallback<_GET_ACCOUNT_INFO_RESPONSE> callback,
                              _GET_ACCOUNT_INFO_REQUEST* request, void* user);
    static int AddNewAccount(const CallGate& gate, ResultCallback callback,
                             _ADDNEWACCOUNTINFO& info, void* user);
    static int ModifyAccountInfo(const CallGate& gate, ResultCallback callback,
                                 _ADDNEWACCOUNTINFO& info, void* user);
    static int DeleteAccount(const CallGate& gate, ResultCallback callback, char* account,
                             void* user);
    static int ChangeUserType(const CallGate& gate, ResultCallback callback, char* account,
                              void* user);
    static int WeChatUnbind(const CallGate& gate, ResultCallback callback, char* account,
                            void* user);
    static int GetJurisdiction(const CallGate& gate, RightsTextCallback callback, char* account,
                               void* user);
    static int ModifyJurisdiction(const CallGate& gate, ResultCallback callback, char* account,
                                  char* rightsText, void* user);

    // Whether operator (type operatorType) may administer an account of type targetType that is
    // not its own.
    static bool MayAdminister(int operatorType, int targetType);
    // Right n of a rights text: granted when the text reaches n and holds '1' there.
    static bool HasRight(const std::string& rights, int n);
};

}  // namespace pembrook
