// The simulated platform's device administration as a client sees it: distribution, take-back
// and device accounts with their result codes, the device lists of an account, binding users to
// devices, pre-distribution requests and batches of new devices, under the operator's rights.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"

namespace {

// The longest a test waits for one answer. When it passes, Wait returns false and the test fails
// with the fields still at their start values, so a lost callback cannot hang the run.
constexpr auto kPatience = std::chrono::seconds(20);

// admin (1), club (3, one point), user (5), retail (9), op (4). Devices: D1 free in area 1, D2
// owned by user and bound to retail, OFF offline under the root, ROOT free under the root, HELD
// owned under the root. Requests 1 (D1 to user), 2 (NOPE), 3 (D2 to retail from club), 4 (refused).
const char* const kWorld = R"({
  "accounts": [
    { "name": "admin", "password": "pw", "userType": 1, "areaId": 1 },
    { "name": "club", "password": "pw", "userType": 3, "score": 1 },
    { "name": "user", "password": "pw", "userType": 5, "alias": "终端", "areaId": 2 },
    { "name": "retail", "password": "pw", "userType": 9 },
    { "name": "op", "password": "pw", "userType": 4 }
  ],
  "areas": [ { "id": 1, "name": "总部", "children": [ { "id": 2, "name": "一号楼" } ] } ],
  "devices": [
    { "id": "D1", "name": "门口", "type": 1, "area": 1, "password": "dpw" },
    { "id": "D2", "name": "后门", "type": 1, "area": 2, "owner": "user", "boundUsers": ["retail"],
      "contact1": { "phone": "+8801" } },
    { "id": "OFF", "name": "离线", "type": 1, "online": false, "lists": [] },
    { "id": "ROOT", "name": "待装", "type": 1, "lists": [] },
    { "id": "HELD", "name": "已有主", "type": 1, "owner": "user", "lists": [] }
  ],
  "predistributions": [
    { "id": 1, "device": "D1", "owner": "user", "submitter": "club", "alias": "门口一", "area": 2 },
    { "id": 2, "device": "NOPE", "owner": "user" },
    { "id": 3, "device": "D2", "owner": "retail", "submitter": "club" },
    { "id": 4, "device": "D1", "owner": "user", "state": 2, "remark": "不要" }
  ]
})";

// Collects what the callbacks of one request deliver. Its address goes along as the user pointer,
// so it has to outlive the last callback. The start values, result -100 and the two counts at -1,
// are expected by no test, so a field that no callback wrote stands out from a real 0.
struct Answer {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    int result = -100;
    int count = -1;
    std::vector<std::string> ids;
    std::vector<int> parts;
    std::vector<int> requestIds;
    std::string failures;
    int failedCount = -1;
    int sent = 0;
    std::vector<std::pair<std::string, int>> failedDevices;

    // Called with the mutex already held, as the callbacks here do. Taking the lock in here would
    // deadlock, since std::mutex is not recursive.
    void Finish() {
        done = true;
        changed.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers an answer that came before the wait began, which a bare wait would
        // miss, and it ignores spurious wake-ups.
        return changed.wait_for(lock, kPatience, [this] { return done; });
    }
};

void CALLBACK OnResult(int result, void* user) {
    auto* a = static_cast<Answer*>(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    a->result = result;
    a->Finish();
}

// Only the result and the user pointer matter to these tests, so a login ends exactly like a plain
// result callback.
void CALLBACK OnLogin(int result, char*, int, char, char, char, int, void* user) { OnResult(result, user); }

// A query with rows comes in one or more replies and is closed by a null reply, so only the null
// reply wakes the waiter. Every callback overwrites the result, and the closing one's code is what
// the test sees.
void CALLBACK OnAccounts(int result, _GET_ACCOUNT_INFO_RESPONSE* reply, void* user) {
    auto* a = static_cast<Answer*>(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    a->result = result;
    if (!reply) {
        a->Finish();
        return;
    }
    for (int i = 0; i < reply->count; ++i) a->ids.push_back(reply->nodes[i].accountId);
}

// Three shapes arrive here. A reply without rows carries only the total and is complete by itself,
// a reply with rows is one page of more to come, and a null reply is the end.
void CALLBACK OnRequests(int result, _GET_PREDISTRIBUTIONDEVLIST_RESPONSE* reply, void* user) {
    auto* a = static_cast<Answer*>(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    a->result = result;
    if (reply && !reply->rows) {
        a->count = static_cast<int>(reply->count);
        a->Finish();
    } else if (reply) {
        a->parts.push_back(static_cast<int>(reply->count));
        for (uint32_t i = 0; i < reply->count; ++i) {
            a->requestIds.push_back(reply->rows[i].requestId);
            // For request lists the ids field carries the remarks, in step with requestIds, not
            // the device ids.
            a->ids.push_back(reply->rows[i].processRemark);
        }
    } else {
        a->Finish();
    }
}

// Binding is answered once. Without a reply structure failedCount stays at -1, which differs from
// a reply that reports 0 failed users.
void CALLBACK OnBind(int result, _BIND_DEV_TO_USER_RESPONSE* reply, void* user) {
    auto* a = static_cast<Answer*>(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    a->result = result;
    if (reply) {
        a->failedCount = reply->failedCount;
        a->failures = reply->failures;
    }
    a->Finish();
}

// Serves the node lists whose row types share itemId, areaId and areaName. Each row becomes one
// string, such as "user@2:一号楼", so a test can compare id, area and order in one step. A null node
// ends the list.
template <typename Node>
void CALLBACK OnNode(int result, Node* node, void* user) {
    auto* a = static_cast<Answer*>(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    a->result = result;
    if (!node) {
        a->Finish();
        return;
    }
    a->ids.push_back(std::string(node->itemId) + "@" + std::to_string(node->areaId) + ":" + node->areaName);
}

// The parts of a batch end when every sent device is answered.
struct BatchAnswer : Answer {
    // The number of devices sent in the batch. Set it before the call: left at 0, the first part
    // would already satisfy the end test in OnStorage.
    int expected = 0;
};
void CALLBACK OnStorage(int result, int sent, int failedCount, const _DEVICE_INIT_STORAGE_NODE* nodes,
                        const void* user) {
    // This callback gets its user pointer as const, but the object behind it is not const, so
    // casting that away and writing is valid. The pointer has to be a BatchAnswer, since expected
    // is read through it.
    auto* a = static_cast<BatchAnswer*>(const_cast<void*>(user));
    std::lock_guard<std::mutex> lock(a->mutex);
    a->result = result;
    a->parts.push_back(sent);
    a->sent += sent;
    for (int i = 0; i < failedCount; ++i) a->failedDevices.emplace_back(nodes[i].devId, nodes[i].result);
    // There is no closing callback, so the end is computed. With 45 devices the parts bring sent
    // to 20, 40 and then 45, which finishes. A refusal with a non-zero result finishes at once,
    // because no further parts would fill the sum.
    if (result != 0 || a->sent >= a->expected) a->Finish();
}

class DeviceAdminCalls : public ::testing::Test {
protected:
    // Each test gets a freshly loaded world and an administrator's session, so changes made by one
    // test do not reach the next. Tests about rights log in again as somebody else.
    void SetUp() override {
        IPNC_UInt(0);
        std::string error;
        ASSERT_TRUE(pembrook::LoadWorldText(kWorld, "devices.json", &error)) << error;
        ASSERT_EQ(IPNC_Init("", 0), 1);
        LogIn("admin");
    }
    void TearDown() override { IPNC_UInt(0); }

    // Switches the session to another account and may be called again in the middle of a test
    // without logging out. Every account in the world has the same password. The local strings
    // exist because the call takes writable character pointers.
    void LogIn(const char* name) {
        Answer a;
        std::string n = name, p = "pw";
        ASSERT_EQ(IPNC_LoginPlatform(&OnLogin, nullptr, nullptr, nullptr, n.data(), p.data(), &a, 0), 1);
        ASSERT_TRUE(a.Wait());
        ASSERT_EQ(a.result, 0);
    }

    // Builds a record that is acceptable as it stands: area 2 exists and the expiry lies one day
    // ahead. A test can then spoil a single field and know which one caused the code. Zeroing
    // first leaves the unset fields, such as requestId, at 0.
    static _PREDISTRIBUTIONDEV Record(const char* device, const char* owner) {
        _PREDISTRIBUTIONDEV r;
        std::memset(&r, 0, sizeof r);
        r.account.accountType = 6;
        std::snprintf(r.account.accountId, sizeof r.account.accountId, "%s", device);
        std::snprintf(r.account.ownerId, sizeof r.account.ownerId, "%s", owner);
        std::snprintf(r.account.alias, sizeof r.account.alias, "新名字");
        r.account.areaId = 2;
        r.account.expireTime = std::time(nullptr) + 86400;
        return r;
    }

    // Operation 1 distributes to the record's owner, 0 takes back from that owner, and 2 adds the
    // device to the logged-in account. The return value of the call says only that it was
    // accepted; the outcome comes through the callback.
    static int Distribute(_PREDISTRIBUTIONDEV record, int operation) {
        Answer a;
        EXPECT_EQ(IPNC_DistributionDev(&OnResult, &record, static_cast<unsigned char>(operation), &a, 0), 1);
        EXPECT_TRUE(a.Wait());
        return a.result;
    }

    // IDs of the device accounts bound (20) or distributed (21) to an account.
    static std::vector<std::string> DevicesOf(const char* account, int selector, int* result = nullptr) {
        _GET_ACCOUNT_INFO_REQUEST q;
        std::memset(&q, 0, sizeof q);
        q.userType = static_cast<uint8_t>(selector);
        std::snprintf(q.accountId, sizeof q.accountId, "%s", account);
        Answer a;
        EXPECT_EQ(IPNC_GetAccountInfo(&OnAccounts, &q, &a, 0), 1);
        EXPECT_TRUE(a.Wait());
        if (result) *result = a.result;
        return a.ids;
    }

    static std::vector<std::string> BoundUsers(const char* device) {
        Answer a;
        EXPECT_EQ(IPNC_GetBindedUserListByDevID(&OnNode<_GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE>, device, 0,
                                                &a, 0),
                  1);
        EXPECT_TRUE(a.Wait());
        return a.ids;
    }

    // The user list is a run of ids, each followed by the byte 0x1e, with its length and the
    // number of users sent separately. It is copied by length, not as a C string, and must fit
    // userList. The caller supplies the Answer because its mutex makes it impossible to copy out.
    static Answer* Bind(Answer* a, int operation, const char* device, const std::string& users, int count) {
        _BIND_DEV_TO_USER_REQUEST r;
        std::memset(&r, 0, sizeof r);
        r.operation = static_cast<uint8_t>(operation);
        std::snprintf(r.devId, sizeof r.devId, "%s", device);
        r.userCount = static_cast<uint16_t>(count);
        r.listLength = static_cast<uint16_t>(users.size());
        std::memcpy(r.userList, users.data(), users.size());
        EXPECT_EQ(IPNC_BindOrUnbindDev(&OnBind, &r, a, 0), 1);
        EXPECT_TRUE(a->Wait());
        return a;
    }

    // Decision 1 agrees to a request and 2 refuses it. The record carries the device and owner
    // along with the request id, so a test can send an owner that differs from the stored request.
    static int Decide(int requestId, const char* device, const char* owner, int decision) {
        _PREDISTRIBUTIONDEV r = Record(device, owner);
        r.requestId = requestId;
        char remark[] = "备注";
        Answer a;
        EXPECT_EQ(IPNC_ProcessPredistributionDev(&OnResult, &r, static_cast<unsigned char>(decision), remark, &a, 0),
                  1);
        EXPECT_TRUE(a.Wait());
        return a.result;
    }

    // State 0 selects the undecided requests, 2 the refused and 3 the failed ones. The first row
    // counts from zero, and an empty id means no filter by device. With countOnly the total lands
    // in count and no rows come.
    static Answer* Requests(Answer* a, int state, bool countOnly, int first = 0, int count = 32,
                            const char* id = "") {
        _GET_PREDISTRIBUTIONDEVLIST_REQUEST q;
        std::memset(&q, 0, sizeof q);
        q.state = static_cast<uint8_t>(state);
        q.countOnly = countOnly ? 1 : 0;
        q.firstRow = first;
        q.rowCount = count;
        std::snprintf(q.devId, sizeof q.devId, "%s", id);
        EXPECT_EQ(IPNC_GetPredistributionDevList(&OnRequests, &q, a, 0), 1);
        EXPECT_TRUE(a->Wait());
        return a;
    }
};

// The rows run in order on one world. The fifth gives D1 to user, and only because of that does
// the sixth find it owned and get 15.
TEST_F(DeviceAdminCalls, DistributionAnswersByDeviceOwnerAndExpiry) {
    struct Case {
        const char* label;
        const char* device;
        const char* owner;
        int64_t expiryShift;  // seconds from now
        int result;
    };
    const Case cases[] = {
        {"unknown device", "NOPE", "user", 86400, 17},
        {"unknown owner", "D1", "nobody", 86400, 3},
        {"device owned already", "D2", "retail", 86400, 15},
        {"expiry in the past", "D1", "user", -86400, 24},
        {"distributed", "D1", "user", 86400, 0},
        {"now it has an owner", "D1", "retail", 86400, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        _PREDISTRIBUTIONDEV r = Record(c.device, c.owner);
        // Replaces the expiry that Record set. A shift of -86400 puts it a day in the past, which
        // gives 24 although device and owner are both valid.
        r.account.expireTime = std::time(nullptr) + c.expiryShift;
        EXPECT_EQ(Distribute(r, 1), c.result);
    }
    // D1 is the one addition; D2 and HELD belonged to user from the start. The four refused rows
    // left no trace.
    EXPECT_EQ(DevicesOf("user", 21), (std::vector<std::string>{"D1", "D2", "HELD"}));
}

// The club account starts with one point. The first distribution spends it, and taking the device
// back does not return it. D1 is free again by the third call, so 23 can only come from the empty
// score and not from ownership.
TEST_F(DeviceAdminCalls, TypeThreeOperatorPaysAPointPerDistribution) {
    LogIn("club");
    EXPECT_EQ(Distribute(Record("D1", "user"), 1), 0);
    EXPECT_EQ(Distribute(Record("D1", "user"), 0), 0);
    EXPECT_EQ(Distribute(Record("D1", "user"), 1), 23);
    // A type 4 account is refused with 14 even though D1 is free and the owner exists, so the code
    // stems from the caller's rights.
    LogIn("op");
    EXPECT_EQ(Distribute(Record("D1", "user"), 1), 14);
}

// The order of the rows matters, since the fifth one really takes D2 back. After that the same
// call gets 25, the code of a device that was never distributed. Naming an existing account that
// is not the owner gives 18 instead.
TEST_F(DeviceAdminCalls, TakeBackChecksTheOwnerAndDropsBindings) {
    struct Case {
        const char* label;
        const char* device;
        const char* owner;
        int result;
    };
    const Case cases[] = {
        {"unknown device", "NOPE", "user", 17},  {"unknown owner", "D2", "nobody", 3},
        {"not distributed", "D1", "user", 25},   {"another owner", "D2", "retail", 18},
        {"taken back", "D2", "user", 0},         {"twice", "D2", "user", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Distribute(Record(c.device, c.owner), 0), c.result);
    }
    EXPECT_EQ(DevicesOf("user", 21), std::vector<std::string>{"HELD"});
    // The binding to retail came from the world, and nothing here unbinds it. It vanished with the
    // ownership of D2.
    EXPECT_TRUE(DevicesOf("retail", 20).empty());
}

// Being bound to D2 does not let retail take it back. The refusal also changes nothing, or the
// owner's own call afterwards would not give 0.
TEST_F(DeviceAdminCalls, OwnerTakesItsOwnDeviceBackOthersGet14) {
    LogIn("retail");
    EXPECT_EQ(Distribute(Record("D2", "user"), 0), 14);
    LogIn("user");
    EXPECT_EQ(Distribute(Record("D2", "user"), 0), 0);
}

TEST_F(DeviceAdminCalls, DeviceAccountAddedAsTheLoggedInAccount) {
    LogIn("retail");
    struct Case {
        const char* label;
        const char* device;
        int result;
    };
    const Case cases[] = {{"unknown", "NOPE", 17}, {"owned by another", "D2", 15}, {"added", "D1", 0},
                          {"already mine", "D1", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // No account is called "ignored", yet D1 is added to retail. Operation 2 takes the owner
        // from the session and not from the record.
        EXPECT_EQ(Distribute(Record(c.device, "ignored"), 2), c.result);
    }
    EXPECT_EQ(DevicesOf("retail", 21), (std::vector<std::string>{"D1"}));
    LogIn("op");
    // ROOT has no owner and the record names the caller itself, so 14 here depends on the account
    // type alone.
    EXPECT_EQ(Distribute(Record("ROOT", "op"), 2), 14);
}

TEST_F(DeviceAdminCalls, DeviceListsOfAnAccountNeedTheRightToReachIt) {
    int result = 0;
    EXPECT_EQ(DevicesOf("retail", 20, &result), (std::vector<std::string>{"D2"}));
    EXPECT_EQ(DevicesOf("nobody", 21, &result), std::vector<std::string>{});
    // An unknown account gives the same empty list as one without devices. Only the code 3 tells
    // them apart.
    EXPECT_EQ(result, 3);
    // A type 6 query without rows looks one device up by its whole id.
    EXPECT_EQ(DevicesOf("D2", 6), (std::vector<std::string>{"D2"}));
    // "D" begins both D1 and D2 but matches neither.
    EXPECT_EQ(DevicesOf("D", 6), std::vector<std::string>{});
    LogIn("retail");
    // The list itself is not looked at: what counts is that one account asking for another's
    // devices gets 14, while its own list stays readable.
    DevicesOf("user", 21, &result);
    EXPECT_EQ(result, 14);
    EXPECT_EQ(DevicesOf("retail", 20, &result), (std::vector<std::string>{"D2"}));
}

TEST_F(DeviceAdminCalls, BindingReportsEachFailedUserWithItsCode) {
    Answer a;
    // The literals are split after each separator because a hex escape swallows every hex digit
    // that follows it. A name starting with a letter from a to f would otherwise become part of
    // the escape.
    Bind(&a, 1, "D2", std::string("retail\x1e" "op\x1e" "ghost\x1e" "user\x1e"), 4);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.failedCount, 3);
    // Each failure is the id, 0x1f, one byte with the code, then 0x1e. retail is bound already
    // (11), ghost does not exist (3) and user owns D2 (15). Only op is bound, so 3 of 4 fail while
    // the call as a whole still gives 0.
    EXPECT_EQ(a.failures, std::string("retail\x1f\x0b\x1eghost\x1f\x03\x1euser\x1f\x0f\x1e"));
    EXPECT_EQ(BoundUsers("D2"), (std::vector<std::string>{"retail@0:未分区", "op@0:未分区"}));
}

TEST_F(DeviceAdminCalls, UnbindingSomeOrAllAndNoOwner) {
    Answer some;
    // op is bound first so that two users are present. Removing retail by name then has to leave
    // op in place. The explicit length 3 counts the two letters and the separator.
    Bind(&some, 1, "D2", std::string("op\x1e", 3), 1);
    Answer one;
    Bind(&one, 0, "D2", std::string("retail\x1e", 7), 1);
    EXPECT_EQ(one.failedCount, 0);
    EXPECT_EQ(BoundUsers("D2"), (std::vector<std::string>{"op@0:未分区"}));
    Answer all;
    // An empty list with a count of 0 unbinds everybody and is not treated as a call with nothing
    // to do.
    Bind(&all, 0, "D2", std::string(), 0);
    EXPECT_EQ(all.result, 0);
    EXPECT_TRUE(BoundUsers("D2").empty());
    Answer ownerless;
    // D1 exists but has no owner, which gives 19 and stops the call before any user is looked at.
    // An unknown device gives 17.
    Bind(&ownerless, 1, "D1", std::string("op\x1e", 3), 1);
    EXPECT_EQ(ownerless.result, 19);
    Answer unknown;
    Bind(&unknown, 1, "NOPE", std::string("op\x1e", 3), 1);
    EXPECT_EQ(unknown.result, 17);
}

TEST_F(DeviceAdminCalls, BindingListsOneNodePerCallbackThenAnEnd) {
    Answer users;
    ASSERT_EQ(IPNC_GetUserSampleInfoList(&OnNode<_GET_USER_SAMPLEINFOLIST_RESPONSE_NODE>, 0, &users, 0), 1);
    ASSERT_TRUE(users.Wait());
    // The accounts of types 1 and 3, admin and club, are absent. Accounts without an area are
    // shown with area 0.
    EXPECT_EQ(users.ids, (std::vector<std::string>{"user@2:一号楼", "retail@0:未分区", "op@0:未分区"}));
    Answer devices;
    ASSERT_EQ(IPNC_GetAvailableBindDevList(&OnNode<_GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE>, 0, 0, &devices, 0), 1);
    ASSERT_TRUE(devices.Wait());
    // The administrator sees the devices placed in an area. OFF, ROOT and HELD lie directly under
    // the root and are missing, though HELD has an owner.
    EXPECT_EQ(devices.ids, (std::vector<std::string>{"D1@1:总部", "D2@2:一号楼"}));
    LogIn("user");
    Answer own;
    ASSERT_EQ(IPNC_GetAvailableBindDevList(&OnNode<_GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE>, 0, 0, &own, 0), 1);
    ASSERT_TRUE(own.Wait());
    // An owner gets its own devices instead, wherever they are placed, so HELD now appears with
    // area 0.
    EXPECT_EQ(own.ids, (std::vector<std::string>{"D2@2:一号楼", "HELD@0:未分区"}));
    Answer refused;
    ASSERT_EQ(IPNC_GetUserSampleInfoList(&OnNode<_GET_USER_SAMPLEINFOLIST_RESPONSE_NODE>, 0, &refused, 0), 1);
    ASSERT_TRUE(refused.Wait());
    EXPECT_EQ(refused.result, 14);
    EXPECT_TRUE(refused.ids.empty());
}

TEST_F(DeviceAdminCalls, RequestListCountsPagesAndEndsWithANullReply) {
    Answer count;
    EXPECT_EQ(Requests(&count, 0, true)->count, 3);
    Answer page;
    Requests(&page, 0, false, 1, 32);
    // Row 1 is the second undecided request, so request 1 is skipped. Request 4 is missing because
    // it is in state 2.
    EXPECT_EQ(page.requestIds, (std::vector<int>{2, 3}));
    Answer all;
    // A first row and a row count of -1 ask for the whole list without paging.
    Requests(&all, 0, false, -1, -1);
    EXPECT_EQ(all.requestIds, (std::vector<int>{1, 2, 3}));
    Answer filtered;
    Requests(&filtered, 0, false, 0, 32, "D2");
    EXPECT_EQ(filtered.requestIds, std::vector<int>{3});
    // Refused describes the requests in state 2; the call itself succeeds.
    Answer refused;
    Requests(&refused, 2, false);
    EXPECT_EQ(refused.requestIds, std::vector<int>{4});
}

// The rows build on each other. Request 1 fails on an unknown owner, is agreed, and fails again
// because user now owns D1. Request 3 fails with 18, as D2 belongs to user and not to its
// submitter club, and is then refused, which is a success.
TEST_F(DeviceAdminCalls, DecisionsDistributeOrFailWithTheirCodeInTheRemark) {
    struct Case {
        const char* label;
        int id;
        const char* device;
        const char* owner;
        int decision;
        int result;
    };
    const Case cases[] = {
        {"unknown device", 2, "NOPE", "user", 1, 17},
        {"unknown owner", 1, "D1", "ghost", 1, 3},
        {"agreed", 1, "D1", "user", 1, 0},
        {"already the owner's", 1, "D1", "user", 1, 15},
        {"owner is not the submitter", 3, "D2", "retail", 1, 18},
        {"refused", 3, "D2", "retail", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Decide(c.id, c.device, c.owner, c.decision), c.result);
    }
    Answer failed;
    Requests(&failed, 3, false);
    // Request 3 also failed once, but the later refusal moved it out of state 3. The list goes by
    // request id and not by time: request 2 was decided first and still comes second.
    EXPECT_EQ(failed.requestIds, (std::vector<int>{1, 2}));
    // The failure code is appended to the remark sent with the decision. Request 1 shows 15, the
    // code of its last attempt, and not the 3 of its first.
    EXPECT_EQ(failed.ids, (std::vector<std::string>{"备注[errno=15]", "备注[errno=17]"}));
    EXPECT_EQ(DevicesOf("user", 21), (std::vector<std::string>{"D1", "D2", "HELD"}));
    LogIn("user");
    // Deciding is refused to user even for a request that names it as the owner.
    EXPECT_EQ(Decide(1, "D1", "user", 2), 14);
}

TEST_F(DeviceAdminCalls, BatchPlacesDevicesUnderTheRootAndAnswersInParts) {
    std::vector<_DEVICE_INIT_STORAGE_NODE> nodes(45);
    std::memset(nodes.data(), 0, nodes.size() * sizeof nodes[0]);
    // The first five entries each meet a different outcome and the other 40 name a device that
    // does not exist. Only ROOT can be placed, so 45 - 1 = 44 failures are expected.
    const char* const ids[] = {"ROOT", "OFF", "HELD", "D1", "NOPE"};
    for (size_t i = 0; i < nodes.size(); ++i)
        std::snprintf(nodes[i].devId, sizeof nodes[i].devId, "%s", i < 5 ? ids[i] : "MISSING");
    BatchAnswer a;
    a.expected = 45;
    ASSERT_EQ(IPNC_AddDevices(&OnStorage, 2, 45, nodes.data(), &a, 0), 1);
    ASSERT_TRUE(a.Wait());
    EXPECT_EQ(a.parts, (std::vector<int>{20, 20, 5}));
    // This has to be an ASSERT: the next line reads the first four elements, which must exist.
    ASSERT_EQ(a.failedDevices.size(), 44u);
    const std::vector<std::pair<std::string, int>> first(a.failedDevices.begin(), a.failedDevices.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::pair<std::string, int>>{{"OFF", 35}, {"HELD", 15}, {"D1", 34}, {"NOPE", 17}}));
    // ROOT joined area 2 and is no longer under the root.
    BatchAnswer again;
    again.expected = 1;
    // Sends only the first node, ROOT again. It now gets 34, the same code as D1, which was in an
    // area from the start.
    ASSERT_EQ(IPNC_AddDevices(&OnStorage, 2, 1, nodes.data(), &again, 0), 1);
    ASSERT_TRUE(again.Wait());
    EXPECT_EQ(again.failedDevices, (std::vector<std::pair<std::string, int>>{{"ROOT", 34}}));
    LogIn("user");
    BatchAnswer refused;
    refused.expected = 1;
    // A refused batch reports no sent devices to add up; its non-zero result is what ends the
    // wait.
    ASSERT_EQ(IPNC_AddDevices(&OnStorage, 2, 1, nodes.data(), &refused, 0), 1);
    ASSERT_TRUE(refused.Wait());
    EXPECT_EQ(refused.result, 14);
}

TEST_F(DeviceAdminCalls, AreasAreChangedByAdministratorsOnlyAndKeptWhileInUse) {
    Answer inUse;
    ASSERT_EQ(IPNC_DeleteArea(&OnResult, 2, &inUse, 0), 1);  // holds the user and D2
    ASSERT_TRUE(inUse.Wait());
    EXPECT_NE(inUse.result, 0);
    LogIn("user");
    std::string name = "新区域";
    Answer refused;
    // Area 1 exists and the new name is usable, so 14 comes from the account. The name is a
    // std::string because the call takes a writable buffer.
    ASSERT_EQ(IPNC_ModifyAreaInfo(&OnResult, 1, name.data(), &refused, 0), 1);
    ASSERT_TRUE(refused.Wait());
    EXPECT_EQ(refused.result, 14);
}

}  // namespace
