// The simulated platform's account requests as a client sees them: the paged query, creating,
// changing and deleting accounts, the type change, WeChat unbinding and the rights text, each
// under the platform's own rights checks.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"

namespace {

// Upper bound on waiting for one callback. Wait returns as soon as the answer arrives, so only a
// request that never gets one costs the full 20 seconds and then fails its check.
constexpr auto kPatience = std::chrono::seconds(20);

// admin (1), club (3, 100 points), op (4), retail (9, bound to WeChat), tester (7), and the
// operations users c00..c(N-1) added by the fixture.
const char* const kWorld = R"({
  "accounts": [
    { "name": "admin", "password": "pw-admin", "userType": 1, "rights": "%ADMIN%" },
    { "name": "club", "password": "pw-club", "userType": 3, "rights": "%NO39%", "score": 100 },
    { "name": "op", "password": "pw-op", "userType": 4, "rights": "%ALL%", "alias": "接警" },
    { "name": "retail", "password": "pw-retail", "userType": 9, "weChatBound": true },
    { "name": "tester", "password": "pw-tester", "userType": 7 }
    %CLUBS%
  ],
  "devices": [ { "id": "DEV1", "name": "门口", "type": 1, "area": 0 } ]
})";

// Replaces the first occurrence only, which is enough because each placeholder stands once in
// kWorld. A missing key leaves the text unchanged.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    const size_t at = text.find(key);
    return at == std::string::npos ? text : text.replace(at, key.size(), value);
}

// Operations users c00.. created a day apart from 2025-01-01, one with a WeChat binding.
std::string World(int clubs) {
    // Each entry begins with its own comma because %CLUBS% follows the last fixed account without
    // one. With zero clubs the list stays empty and the JSON still parses.
    std::string list;
    for (int i = 0; i < clubs; ++i) {
        char entry[256];
        // The LL factors keep the date arithmetic in 64 bits. c02, for example, gets createTime
        // 1735689600 + 2 * 86400 = 1735862400, two days after c00. The range filter test depends
        // on this spacing.
        std::snprintf(entry, sizeof entry,
                      ", { \"name\": \"c%02d\", \"password\": \"x\", \"userType\": 3, \"alias\": "
                      "\"Alias %02d\", \"createTime\": %lld, \"expireTime\": %lld }",
                      i, i, 1735689600LL + i * 86400LL, 1893456000LL + i * 86400LL);
        list += entry;
    }
    // A rights text has one character per right, counted from 0, and '1' grants it. Setting index
    // 39 to '0' takes away just the right to save rights, while index 40, the right to read them,
    // stays granted.
    std::string all(69, '1');
    std::string no39 = all;
    no39[39] = '0';
    std::string text = Replace(kWorld, "%CLUBS%", list);
    text = Replace(text, "%ADMIN%", all);
    text = Replace(text, "%NO39%", no39);
    return Replace(text, "%ALL%", all);
}

// Collects what the callbacks of one request bring.
struct Answer {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    // A value the tests expect from no request, so an answer that never came is not mistaken for
    // success, which is 0.
    int result = -100;
    int count = -1;                            // count reply
    std::vector<std::string> ids;              // list replies, in order
    std::vector<int> replySizes;               // records per reply
    std::vector<_ADDNEWACCOUNTINFO> records;
    std::string rights;

    // Call with the mutex held, as the callbacks do. Wait reads done under the same lock, so the
    // wake-up cannot be missed, and the waiter cannot leave and destroy the condition variable
    // while notify_all is still running.
    void Finish() {
        done = true;
        changed.notify_all();
    }
    // Returns false if the request has not finished in time. The predicate also covers an answer
    // that arrived before the wait began. After true, the helpers read the fields without locking,
    // because done is set after everything else has been stored.
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kPatience, [this] { return done; });
    }
};

// The user pointer given with the request comes back here and must point to an Answer that lives
// until the callback has run. The helpers keep it on their stack and wait before returning.
void CALLBACK OnResult(int result, void* user) {
    auto* a = static_cast<Answer*>(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    a->result = result;
    a->Finish();
}

void CALLBACK OnRights(int result, char* const text, void* user) {
    auto* a = static_cast<Answer*>(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    a->result = result;
    if (text) a->rights = text;
    a->Finish();
}

// A count query ends with its one reply, a list query with the call without a reply.
void CALLBACK OnAccounts(int result, _GET_ACCOUNT_INFO_RESPONSE* reply, void* user) {
    // Three shapes of call arrive here: a reply without nodes carries a count, a reply with nodes
    // carries one batch of records, and a null reply closes the list. Only the first and last
    // finish the Answer. A list of 32 rows thus takes five calls: batches of 10, 10, 10 and 2,
    // then the closing one. The result kept is that of the latest call.
    auto* a = static_cast<Answer*>(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    a->result = result;
    if (reply && !reply->nodes) {
        a->count = reply->count;
        a->Finish();
    } else if (reply) {
        a->replySizes.push_back(reply->count);
        for (int i = 0; i < reply->count; ++i) {
            // Records are copied by value, so the tests can read them after the callback has
            // returned.
            a->records.push_back(reply->nodes[i]);
            a->ids.push_back(reply->nodes[i].accountId);
        }
    } else {
        a->Finish();
    }
}

void CALLBACK OnLogin(int result, char*, int, char, char, char, int, void* user) {
    OnResult(result, user);
}

// Zeroing the request leaves the id and name filters empty and countOnly and createdRangeOn off,
// so a caller sets just what it needs. Rows count from 0, and -1 for both first and count asks for
// all matching rows.
_GET_ACCOUNT_INFO_REQUEST Query(int userType, int first, int count) {
    _GET_ACCOUNT_INFO_REQUEST request;
    std::memset(&request, 0, sizeof request);
    request.userType = static_cast<uint8_t>(userType);
    request.firstRow = first;
    request.rowCount = count;
    return request;
}

// Builds a complete record for a new account. Fields not set here stay zero, among them score, so
// adding it costs the creator no points, and createTime. The id is copied without a length check
// and must fit accountId. The password is the text the call log test later searches for.
_ADDNEWACCOUNTINFO Account(const char* id, int type) {
    _ADDNEWACCOUNTINFO record;
    std::memset(&record, 0, sizeof record);
    record.accountType = static_cast<uint8_t>(type);
    std::strcpy(record.accountId, id);
    std::strcpy(record.password, "secret-pw");
    std::strcpy(record.alias, "新用户");
    std::strcpy(record.email, "n@example.com");
    std::strcpy(record.contact1.name, "联系人");
    record.areaId = 4;
    record.expireTime = 4102444800LL;  // 2100-01-01
    return record;
}

class PembrookAccounts : public ::testing::Test {
protected:
    // Shuts the platform down before replacing the world, so a test can call this again after
    // SetUp to get more accounts. Nobody is logged in afterwards. A failed assertion here leaves
    // this function only; a test calling it directly runs on.
    void Load(int clubs) {
        IPNC_UInt(0);
        std::string error;
        ASSERT_TRUE(pembrook::LoadWorldText(World(clubs), "accounts.json", &error)) << error;
        ASSERT_EQ(IPNC_Init(nullptr, 0), 1);
        pembrook::ResetShaping();
    }
    void SetUp() override { Load(0); }
    void TearDown() override {
        IPNC_UInt(0);
        pembrook::ResetShaping();
    }

    // Each login replaces the current user, and the requests after it run under that user's
    // rights, so the tests switch roles by calling this again. The 1 returned by the call only
    // says the request was taken; the outcome comes through the callback.
    int Login(const char* name, const char* password) {
        Answer a;
        // The call takes non-const char pointers, so the literals are copied into strings that own
        // writable buffers.
        std::string n = name, p = password;
        EXPECT_EQ(IPNC_LoginPlatform(&OnLogin, nullptr, nullptr, nullptr, n.data(), p.data(), &a, 0), 1);
        EXPECT_TRUE(a.Wait());
        return a.result;
    }
    void Accounts(_GET_ACCOUNT_INFO_REQUEST request, Answer* a) {
        ASSERT_EQ(IPNC_GetAccountInfo(&OnAccounts, &request, a, 0), 1);
        ASSERT_TRUE(a->Wait());
    }
    // Returns the number of matching accounts, or the result code negated when the query is
    // refused. A refusal with 14 comes back as -14 and so differs from a count of 0, which is what
    // a user gets who may ask but sees no such account.
    int Count(int userType) {
        _GET_ACCOUNT_INFO_REQUEST request = Query(userType, 0, 0);
        request.countOnly = 1;
        Answer a;
        Accounts(request, &a);
        return a.result == 0 ? a.count : -a.result;
    }
    int Add(_ADDNEWACCOUNTINFO record) {
        Answer a;
        EXPECT_EQ(IPNC_AddNewAccount(&OnResult, record, &a, 0), 1);
        EXPECT_TRUE(a.Wait());
        return a.result;
    }
    int Modify(_ADDNEWACCOUNTINFO record) {
        Answer a;
        EXPECT_EQ(IPNC_ModifyAccountInfo(&OnResult, record, &a, 0), 1);
        EXPECT_TRUE(a.Wait());
        return a.result;
    }
    // Serves the requests that take only an account id, namely delete, type change and WeChat
    // unbinding, which share one signature.
    int Call(int (*call)(ResultCallback, char*, void*, int), const char* id) {
        Answer a;
        std::string account = id;
        EXPECT_EQ(call(&OnResult, account.data(), &a, 0), 1);
        EXPECT_TRUE(a.Wait());
        return a.result;
    }
    std::pair<int, std::string> ReadRights(const char* id) {
        Answer a;
        std::string account = id;
        EXPECT_EQ(IPNC_GetJurisdiction(&OnRights, account.data(), &a, 0), 1);
        EXPECT_TRUE(a.Wait());
        return {a.result, a.rights};
    }
    int SaveRights(const char* id, const std::string& rights) {
        Answer a;
        std::string account = id;
        // The buffer has one byte more than strncpy may fill and starts zeroed, so the text stays
        // terminated even at 512 characters.
        char buffer[513] = {};
        std::strncpy(buffer, rights.c_str(), 512);
        EXPECT_EQ(IPNC_ModifyJurisdiction(&OnResult, account.data(), buffer, &a, 0), 1);
        EXPECT_TRUE(a.Wait());
        return a.result;
    }
    // The one account of the type with that id, as the query returns it.
    _ADDNEWACCOUNTINFO Find(int userType, const char* id) {
        _GET_ACCOUNT_INFO_REQUEST request = Query(userType, -1, -1);
        std::strcpy(request.accountId, id);
        Answer a;
        Accounts(request, &a);
        // The query matches ids by containment, so a search for "c1" also brings c10. The exact
        // comparison picks the one account meant. If none matches, the test is marked failed but
        // goes on with a zeroed record.
        for (const _ADDNEWACCOUNTINFO& r : a.records)
            if (std::strcmp(r.accountId, id) == 0) return r;
        ADD_FAILURE() << id << " not found";
        return _ADDNEWACCOUNTINFO{};
    }
};

TEST_F(PembrookAccounts, PagesAreSlicesOfTheMatchingAccountsEndedByACallWithoutReply) {
    Load(33);
    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    EXPECT_EQ(Count(3), 34);  // club and c00..c32

    // Of the 34 rows, 0 to 31 fill the first page and 32 and 33 are left for the second. That
    // these are c31 and c32 shows club comes earlier, so the rows are not in id order.
    Answer page2;
    Accounts(Query(3, 32, 32), &page2);
    EXPECT_EQ(page2.ids, (std::vector<std::string>{"c31", "c32"}));
    Answer page1;
    Accounts(Query(3, 0, 32), &page1);
    EXPECT_EQ(page1.ids.size(), 32u);
    EXPECT_EQ(page1.replySizes, (std::vector<int>{10, 10, 10, 2}));
    Answer all;
    Accounts(Query(3, -1, -1), &all);
    EXPECT_EQ(all.ids.size(), 34u);
    // Starting past the last row is no error: the closing call arrives at once with result 0 and
    // no records.
    Answer none;
    Accounts(Query(3, 40, 32), &none);
    EXPECT_TRUE(none.ids.empty());
    EXPECT_EQ(none.result, 0);

    // Filters: id and name by containment, a creation range in seconds (bounds included).
    _GET_ACCOUNT_INFO_REQUEST filtered = Query(3, -1, -1);
    std::strcpy(filtered.accountId, "c1");
    Answer byId;
    Accounts(filtered, &byId);
    EXPECT_EQ(byId.ids.size(), 10u);  // c10..c19
    filtered = Query(3, -1, -1);
    // Both filters must hold. The name matches c20 to c29 through their aliases, and the range
    // from day 21 to day 23 leaves c21, c22 and c23.
    std::strcpy(filtered.accountName, "Alias 2");
    filtered.createdRangeOn = 1;
    filtered.createdFrom = 1735689600LL + 21 * 86400LL;
    filtered.createdTo = 1735689600LL + 23 * 86400LL;
    Answer ranged;
    Accounts(filtered, &ranged);
    EXPECT_EQ(ranged.ids, (std::vector<std::string>{"c21", "c22", "c23"}));
}

TEST_F(PembrookAccounts, RecordsCarryEveryFieldAndDevicesAnswerAsType6) {
    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    ASSERT_EQ(Add(Account("fresh", 9)), 0);
    const _ADDNEWACCOUNTINFO found = Find(9, "fresh");
    EXPECT_EQ(found.accountType, 9);
    EXPECT_STREQ(found.alias, "新用户");
    EXPECT_STREQ(found.email, "n@example.com");
    EXPECT_STREQ(found.contact1.name, "联系人");
    EXPECT_EQ(found.areaId, 4);
    EXPECT_EQ(found.expireTime, 4102444800LL);
    EXPECT_GT(found.createTime, 1700000000LL);  // the platform sets it

    // A device is found by its id as an account of type 6, with the device name in the alias
    // field.
    const _ADDNEWACCOUNTINFO device = Find(6, "DEV1");
    EXPECT_EQ(device.accountType, 6);
    EXPECT_STREQ(device.alias, "门口");
}

TEST_F(PembrookAccounts, AddAnswersCreatedExistingAndNotEnoughPoints) {
    ASSERT_EQ(Login("club", "pw-club"), 0);
    EXPECT_EQ(Add(Account("n1", 4)), 0);
    EXPECT_EQ(Add(Account("n1", 4)), 7);
    _ADDNEWACCOUNTINFO rich = Account("n2", 3);
    // The score of a new account is paid from its creator's points. 101 exceeds the 100 club holds
    // and gives 23; 60 is accepted and leaves club 40. That the second try returns 0 rather than 7
    // shows the refused one created nothing.
    rich.score = 101;  // club holds 100 points
    EXPECT_EQ(Add(rich), 23);
    rich.score = 60;
    EXPECT_EQ(Add(rich), 0);
    EXPECT_EQ(Find(3, "club").score, 40);
    // An operations user creates no super users or testers; other types create nothing.
    EXPECT_EQ(Add(Account("n3", 1)), 14);
    EXPECT_EQ(Add(Account("n4", 7)), 14);
    ASSERT_EQ(Login("op", "pw-op"), 0);
    EXPECT_EQ(Add(Account("n5", 4)), 14);
}

TEST_F(PembrookAccounts, ModifyKeepsWhatTheRecordMayNotChange) {
    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    // Starts from the stored record because a modify sends the whole record, not just the changed
    // fields.
    _ADDNEWACCOUNTINFO record = Find(9, "retail");
    record.accountType = 1;  // a modify never changes the type
    record.weChatBound = 0;  // nor the binding
    record.createTime = 5;
    std::strcpy(record.alias, "改名");
    std::strcpy(record.password, "new-pw");
    EXPECT_EQ(Modify(record), 0);
    // Looking under type 9 also checks the type, since Find would fail if the account had become
    // type 1.
    const _ADDNEWACCOUNTINFO stored = Find(9, "retail");
    EXPECT_STREQ(stored.alias, "改名");
    EXPECT_EQ(stored.weChatBound, 1);
    EXPECT_NE(stored.createTime, 5);
    EXPECT_EQ(Login("retail", "new-pw"), 0);

    // Others reach only their own account, and nobody extends their own expiry.
    record = Find(9, "retail");
    const int64_t expiry = record.expireTime;
    record.expireTime = expiry + 86400;
    // The request succeeds although the new expiry is dropped, so a client learns this only by
    // reading the record again.
    EXPECT_EQ(Modify(record), 0);
    EXPECT_EQ(Find(9, "retail").expireTime, expiry);
    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    // Read while admin is logged in, because retail cannot find op's record itself.
    _ADDNEWACCOUNTINFO other = Find(4, "op");
    ASSERT_EQ(Login("retail", "new-pw"), 0);
    EXPECT_EQ(Modify(other), 14);
    EXPECT_EQ(Count(4), 0);
    EXPECT_EQ(Count(9), 1);

    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    other.expireTime = 1000;  // before now
    EXPECT_EQ(Modify(other), 24);
    _ADDNEWACCOUNTINFO missing = Account("nobody", 4);
    EXPECT_EQ(Modify(missing), 3);
    ASSERT_EQ(Login("club", "pw-club"), 0);
    _ADDNEWACCOUNTINFO club = Account("rich", 3);
    ASSERT_EQ(Add(club), 0);
    club = Find(3, "rich");
    // The account was added with a score of 0, so the raise costs the full 500, more than the 100
    // points club holds.
    club.score = 500;  // club pays what it adds to another operations user
    EXPECT_EQ(Modify(club), 23);
}

TEST_F(PembrookAccounts, DeleteTypeChangeAndUnbinding) {
    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    EXPECT_EQ(Call(&IPNC_DeleteAccount, "admin"), 14);  // not oneself
    EXPECT_EQ(Call(&IPNC_DeleteAccount, "nobody"), 3);
    EXPECT_EQ(Call(&IPNC_ChangeUserType, "op"), -1);  // only a retail user changes type
    EXPECT_EQ(Call(&IPNC_WeChatUnbind, "retail"), 0);
    EXPECT_EQ(Find(9, "retail").weChatBound, 0);
    EXPECT_EQ(Call(&IPNC_ChangeUserType, "retail"), 0);
    EXPECT_EQ(Find(5, "retail").accountType, 5);
    EXPECT_EQ(Count(9), 0);

    ASSERT_EQ(Login("club", "pw-club"), 0);
    EXPECT_EQ(Call(&IPNC_DeleteAccount, "tester"), 14);  // above an operations user
    EXPECT_EQ(Call(&IPNC_DeleteAccount, "op"), 0);
    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    EXPECT_EQ(Count(4), 0);
}

// A device's account goes by the device id and takes the device with it; only administrators
// delete devices. A lost answer leaves the world as it was.
TEST_F(PembrookAccounts, DeletingADeviceTakesItOffThePlatform) {
    ASSERT_EQ(Login("op", "pw-op"), 0);
    EXPECT_EQ(Call(&IPNC_DeleteAccount, "DEV1"), 14);
    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    EXPECT_EQ(Count(6), 1);

    pembrook::LoseNextAnswer();
    // Sent directly rather than through Call, which would wait out the whole patience for an
    // answer that does not come.
    Answer lost;
    std::string id = "DEV1";
    EXPECT_EQ(IPNC_DeleteAccount(&OnResult, id.data(), &lost, 0), 1);
    EXPECT_EQ(Count(6), 1);

    EXPECT_EQ(Call(&IPNC_DeleteAccount, "DEV1"), 0);
    EXPECT_EQ(Count(6), 0);
    EXPECT_EQ(Call(&IPNC_DeleteAccount, "DEV1"), 3);
    // The check comes last, after several later requests have been answered, so a merely delayed
    // answer would have had time to show. The lock is needed because callbacks write done under
    // it.
    std::lock_guard<std::mutex> lock(lost.mutex);
    EXPECT_FALSE(lost.done);
}

// A held answer waits, with the change it makes, until released; later requests pass it.
TEST_F(PembrookAccounts, AHeldAnswerChangesTheWorldOnlyWhenReleased) {
    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    pembrook::HoldNextAnswer();
    Answer held;
    std::string id = "DEV1";
    EXPECT_EQ(IPNC_DeleteAccount(&OnResult, id.data(), &held, 0), 1);
    EXPECT_EQ(pembrook::HeldAnswers(), 1);
    EXPECT_EQ(Call(&IPNC_DeleteAccount, "tester"), 0);  // answered meanwhile
    EXPECT_EQ(Count(7), 0);
    EXPECT_EQ(Count(6), 1);
    {
        std::lock_guard<std::mutex> lock(held.mutex);
        EXPECT_FALSE(held.done);
    }

    // Returns how many answers were let go. The deletion takes effect with the release, so the
    // device count drops from 1 to 0 only now.
    EXPECT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    ASSERT_TRUE(held.Wait());
    EXPECT_EQ(held.result, 0);
    EXPECT_EQ(Count(6), 0);
    EXPECT_EQ(pembrook::HeldAnswers(), 0);
    EXPECT_EQ(pembrook::ReleaseHeldAnswers(), 0);

    // A test that ends with an answer still held lets it go with the shaping.
    pembrook::HoldNextAnswer();
    Answer left;
    std::string op = "op";
    EXPECT_EQ(IPNC_DeleteAccount(&OnResult, op.data(), &left, 0), 1);
    pembrook::ResetShaping();
    ASSERT_TRUE(left.Wait());
    EXPECT_EQ(Count(4), 0);
}

TEST_F(PembrookAccounts, RightsAreReadWithRight40AndSavedWithRight39) {
    // club lacks 39: it reads rights, its own too, but saves none, its own neither.
    ASSERT_EQ(Login("club", "pw-club"), 0);
    EXPECT_EQ(ReadRights("op").first, 0);
    EXPECT_EQ(SaveRights("op", "1"), 14);
    EXPECT_EQ(SaveRights("club", std::string(69, '1')), 14);
    EXPECT_EQ(ReadRights("admin").first, 14);  // not an account it administers

    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    // Still 69 characters, with blanks from index 20 on, so op loses rights 39 and 40. The text
    // must come back exactly, trailing blanks included.
    const std::string saved = std::string(20, '1') + std::string(49, ' ');
    EXPECT_EQ(SaveRights("op", saved), 0);
    EXPECT_EQ(ReadRights("op"), std::make_pair(0, saved));
    // Here index 39 is '1' and 40 is '0', the reverse of club's first rights, so the refusal below
    // can only come from the missing right to read.
    std::string no40(69, '1');
    no40[40] = '0';
    EXPECT_EQ(SaveRights("club", no40), 0);
    ASSERT_EQ(Login("club", "pw-club"), 0);
    EXPECT_EQ(ReadRights("op").first, 14);
    EXPECT_EQ(ReadRights("club"), std::make_pair(0, no40));  // its own it still reads

    // op reaches only itself, whatever rights it holds, and lost right 39 above.
    ASSERT_EQ(Login("op", "pw-op"), 0);
    EXPECT_EQ(ReadRights("club").first, 14);
    EXPECT_EQ(ReadRights("op"), std::make_pair(0, saved));
    EXPECT_EQ(SaveRights("op", std::string(69, '1')), 14);
}

TEST_F(PembrookAccounts, NothingWithoutALoginAndNoPasswordInTheCallLog) {
    // The fixture logs nobody in, so these three requests are refused with 14, which Count returns
    // negated.
    EXPECT_EQ(Count(3), -14);
    EXPECT_EQ(Add(Account("n1", 4)), 14);
    EXPECT_EQ(ReadRights("admin").first, 14);
    ASSERT_EQ(Login("admin", "pw-admin"), 0);
    ASSERT_EQ(Add(Account("n1", 4)), 0);
    _ADDNEWACCOUNTINFO record = Find(4, "n1");
    ASSERT_EQ(Modify(record), 0);
    // By now a login, an add and a modify have been made, so the log has had the chance to pick up
    // both passwords. Every argument of every recorded call is searched, and a failure names the
    // call.
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        for (const std::string& arg : call.args) {
            EXPECT_EQ(arg.find("secret-pw"), std::string::npos) << call.name;
            EXPECT_EQ(arg.find("pw-admin"), std::string::npos) << call.name;
        }
}

}  // namespace
