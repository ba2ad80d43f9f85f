/*
 * Answers the account requests of the simulated platform: looking accounts up, creating, changing
 * and deleting them, and reading or setting their rights. Each call first copies its arguments and
 * the caller's session, then passes a lambda to Simulator::Answer together with the CallGate. The
 * lambda does its checks and changes inside one WithWorld call and reports through the callback
 * after that call has returned. The accounts and devices live in the World, and nothing is kept
 * here between calls. Refusals come before the first change, so a refused request leaves the World
 * as it was.
 */
#include "AccountCalls.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "RecordBuilder.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// A null pointer reads as empty text. The size must come from the call, since a bare pointer does
// not carry its array's length.
std::string Text(const char* text, size_t size) {
    return text ? platform::BoundedField(text, size) : std::string();
}

// N is deduced from the array, so the bound is the field's real size; a plain char pointer does
// not compile here and goes through Text instead.
template <size_t N>
std::string Field(const char (&field)[N]) {
    return platform::BoundedField(field, N);
}

WorldContact ContactOf(const _ACCOUNT_CONTACT& contact) {
    return {Field(contact.name), Field(contact.mobile), Field(contact.phone), Field(contact.address)};
}

// Who sent the request, as the session stood when it arrived.
struct Caller {
    // Also false while a login still waits for WeChat, although name may be filled by then.
    bool loggedIn = false;
    std::string name;
};

// Runs before the request goes to Answer, so a login or logout in between does not change who is
// asking. Only the name is kept; the account's type, rights and score are read afresh from the
// World when the answer is made.
Caller CallerNow() {
    const Session session = Simulator::Instance().CurrentSession();
    Caller caller;
    caller.loggedIn = session.loggedIn && !session.weChatPending;
    caller.name = session.account;
    return caller;
}

// The operator's own account, or null when nobody usable is logged in.
WorldAccount* OperatorAccount(World& world, const Caller& caller) {
    // Also null when the account has been deleted since the request arrived. The pointer leads
    // into world.accounts, so adding or erasing an account there can invalidate it.
    return caller.loggedIn ? world.FindAccount(caller.name) : nullptr;
}

// The account the operator names, with the result code that refuses it (0: allowed).
int Reach(World& world, const Caller& caller, const std::string& target, WorldAccount** found) {
    *found = nullptr;
    // The operator is checked before the target, so a caller who is not logged in gets
    // PLATFORM_NO_RIGHT even for a name that does not exist.
    WorldAccount* self = OperatorAccount(world, caller);
    if (!self) return PLATFORM_NO_RIGHT;
    WorldAccount* account = world.FindAccount(target);
    // DeleteAccount relies on this distinct code to go on and try the name as a device id.
    if (!account) return PLATFORM_NO_SUCH_USER;
    // One's own account is in reach whatever its type: a type 5 user reaches itself and nobody
    // else.
    if (account != self && !AccountCalls::MayAdminister(self->userType, account->userType))
        return PLATFORM_NO_RIGHT;
    *found = account;
    return PLATFORM_OK;
}

// An empty filter matches everything, so a query field left blank does not narrow the result.
bool Contains(const std::string& text, const std::string& part) {
    return part.empty() || text.find(part) != std::string::npos;
}

// Both ends belong to the range; with the range switched off the bounds are not looked at.
bool InRange(bool on, int64_t value, int64_t from, int64_t to) {
    return !on || (value >= from && value <= to);
}

// The records a query matches, in the world's order.
std::vector<_ADDNEWACCOUNTINFO> Matching(World& world, const Caller& caller,
                                         const _GET_ACCOUNT_INFO_REQUEST& request) {
    std::vector<_ADDNEWACCOUNTINFO> records;
    const WorldAccount* self = OperatorAccount(world, caller);
    // Empty here can mean no right or no match, so GetAccountInfo checks the operator separately.
    if (!self) return records;
    const std::string id = Field(request.accountId);
    const std::string name = Field(request.accountName);
    if (request.userType == 6) {
        // Devices are accounts of type 6; any operator may look one up. The device of exactly
        // that id comes first.
        for (const WorldDevice& device : world.devices) {
            // The id matches anywhere in the text: "12" also finds "3124". That is why an exact
            // match has to be moved to the front below.
            if (!Contains(device.id, id) || !Contains(device.name, name)) continue;
            _ADDNEWACCOUNTINFO record;
            // A device without an owner, or whose owner has no account any more, gets an empty
            // owner alias.
            const WorldAccount* owner = device.owner.empty() ? nullptr : world.FindAccount(device.owner);
            RecordBuilder::DeviceAccount(device, &record, owner ? owner->alias : std::string());
            if (device.id == id)
                records.insert(records.begin(), record);
            else
                records.push_back(record);
        }
        return records;
    }
    for (const WorldAccount& account : world.accounts) {
        // A query covers exactly one type. Accounts out of the operator's reach are left out
        // silently, so the result may be empty without being an error.
        if (account.userType != request.userType) continue;
        if (&account != self && !AccountCalls::MayAdminister(self->userType, account.userType))
            continue;
        // The request's id is compared with the account's name, and its name with the alias.
        if (!Contains(account.name, id) || !Contains(account.alias, name)) continue;
        if (!InRange(request.createdRangeOn, account.createTime, request.createdFrom,
                     request.createdTo) ||
            !InRange(request.expiryRangeOn, account.expireTime, request.expiryFrom,
                     request.expiryTo))
            continue;
        _ADDNEWACCOUNTINFO record;
        RecordBuilder::Account(account, &record);
        records.push_back(record);
    }
    return records;
}

// Rows [first, first + count) of a list; -1/-1 asks for every row, other negative values for none.
std::vector<_ADDNEWACCOUNTINFO> Page(std::vector<_ADDNEWACCOUNTINFO> all, int first, int count) {
    if (first == -1 && count == -1) return all;
    // A first row at or behind the end gives an empty page, not an error.
    if (first < 0 || count <= 0 || static_cast<size_t>(first) >= all.size()) return {};
    // Both values are widened before the addition, so a huge count cannot overflow an int. With 10
    // records, first 8 and count 5, end is min(10, 13) = 10 and rows 8 and 9 come back.
    const size_t end = std::min(all.size(), static_cast<size_t>(first) + static_cast<size_t>(count));
    return std::vector<_ADDNEWACCOUNTINFO>(all.begin() + first, all.begin() + static_cast<long>(end));
}

// What a record may set of an account; the type, the creation time and the WeChat binding are
// the platform's own and are never taken from a record.
void TakeDetails(const _ADDNEWACCOUNTINFO& record, WorldAccount* account) {
    const std::string alias = Field(record.alias);
    // Falls back to the account's name, which must therefore be set before this is called.
    account->alias = alias.empty() ? account->name : alias;
    // Unlike the alias, these fields are taken even when blank, so a record with an empty e-mail
    // clears the stored one.
    account->email = Field(record.email);
    account->contact1 = ContactOf(record.contact1);
    account->contact2 = ContactOf(record.contact2);
    account->remarks = Field(record.remarks);
}

// Seconds, the unit in which expiry times are compared and creation times stored.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

// Type 1 administers every type, type 3 every type but 1, 2 and 7, including other users of type
// 3. The remaining types administer nobody; access to one's own account is granted by the callers
// of this, not here.
bool AccountCalls::MayAdminister(int operatorType, int targetType) {
    if (operatorType == 1) return true;
    if (operatorType == 3) return targetType != 1 && targetType != 2 && targetType != 7;
    return false;
}

// Rights are a text with one character per right, counted from 0. In "101" rights 0 and 2 are
// held; right 1 is not, nor is right 3, which lies behind the end.
bool AccountCalls::HasRight(const std::string& rights, int n) {
    return n >= 0 && static_cast<size_t>(n) < rights.size() && rights[n] == '1';
}

int AccountCalls::GetAccountInfo(const CallGate& gate,
                                 ResponseCallback<_GET_ACCOUNT_INFO_RESPONSE> callback,
                                 _GET_ACCOUNT_INFO_REQUEST* request, void* user) {
    Simulator& sim = Simulator::Instance();
    // Must come before the copy below, which dereferences the request.
    if (!request) return sim.AnswerBare(gate, callback, user);
    const _GET_ACCOUNT_INFO_REQUEST query = *request;
    const Caller caller = CallerNow();
    return sim.Answer(gate, callback, user, [query, caller, callback, user, &sim] {
        bool allowed = false;
        // The records are copied out of the World, so the callbacks below work on this list and
        // not on live accounts.
        const std::vector<_ADDNEWACCOUNTINFO> all = sim.WithWorld([&](World& world) {
            allowed = OperatorAccount(world, caller) != nullptr;
            return Matching(world, caller, query);
        });
        if (!callback) return;
        if (!allowed) {
            callback(PLATFORM_NO_RIGHT, nullptr, user);
            return;
        }
        // The count is of all matches, whatever rows were asked for. It comes in one callback with
        // null records, and no closing callback follows.
        if (query.countOnly) {
            _GET_ACCOUNT_INFO_RESPONSE reply{static_cast<int32_t>(all.size()), nullptr};
            callback(PLATFORM_OK, &reply, user);
            return;
        }
        // A device is looked up by its id without rows asked (0 and 0): the matches come whole.
        const bool deviceLookup = query.userType == 6 && query.firstRow == 0 && query.rowCount == 0;
        // Page would return nothing for a row count of 0, so the device look-up has to go round
        // it.
        std::vector<_ADDNEWACCOUNTINFO> rows = deviceLookup ? all : Page(all, query.firstRow, query.rowCount);
        // Rows go out in blocks of at most kRecordsPerReply, the last holding the remainder. Each
        // block points into rows, so it is valid only during its callback.
        for (size_t at = 0; at < rows.size(); at += kRecordsPerReply) {
            const size_t n = std::min(rows.size() - at, static_cast<size_t>(kRecordsPerReply));
            _GET_ACCOUNT_INFO_RESPONSE reply{static_cast<int32_t>(n), rows.data() + at};
            callback(PLATFORM_OK, &reply, user);
        }
        // The null reply marks the end of the list; when nothing matched it is the only callback.
        callback(PLATFORM_OK, nullptr, user);
    });
}

int AccountCalls::AddNewAccount(const CallGate& gate, ResultCallback callback,
                                _ADDNEWACCOUNTINFO& info, void* user) {
    const _ADDNEWACCOUNTINFO record = info;
    const Caller caller = CallerNow();
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [record, caller, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            WorldAccount* self = OperatorAccount(world, caller);
            // The casts keep the lambda's deduced return type int on every path.
            if (!self || (self->userType != 1 && self->userType != 3)) return int(PLATFORM_NO_RIGHT);
            const int type = record.accountType;
            // Type 6 stands for devices, which are kept in world.devices and cannot be created as
            // accounts here.
            if (type < 1 || type > 9 || type == 6 || !MayAdminister(self->userType, type))
                return int(PLATFORM_NO_RIGHT);
            const std::string name = Field(record.accountId);
            const std::string password = Field(record.password);
            // A text as long as its field leaves no room for the terminator and is refused, not
            // cut.
            if (name.empty() || name.size() >= sizeof record.accountId || password.empty() ||
                password.size() >= sizeof record.password)
                return int(PLATFORM_NO_ANSWER);
            if (world.FindAccount(name)) return int(PLATFORM_USER_EXISTS);
            WorldAccount account;
            account.name = name;
            account.password = password;
            account.userType = type;
            // An operator hands on at most the rights it holds itself.
            account.rights = self->rights;
            account.areaId = record.areaId;
            // Comes after the name is set, because an empty alias takes the name.
            TakeDetails(record, &account);
            account.expireTime = record.expireTime;
            account.createTime = Now();
            if (type == 3) {
                // An operations user pays the points it gives a new operations user.
                if (self->userType == 3) {
                    // With 100 points, giving 30 leaves 70, and giving 120 is refused. A type 1
                    // operator pays nothing.
                    if (record.score > self->score) return int(PLATFORM_NOT_ENOUGH_POINTS);
                    self->score -= std::max(0, record.score);
                }
                account.score = record.score;
                account.smsCount = record.smsCount;
            }
            // Comes last because growing the vector may move the accounts and leave self dangling.
            world.accounts.push_back(account);
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

int AccountCalls::ModifyAccountInfo(const CallGate& gate, ResultCallback callback,
                                    _ADDNEWACCOUNTINFO& info, void* user) {
    const _ADDNEWACCOUNTINFO record = info;
    const Caller caller = CallerNow();
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [record, caller, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            WorldAccount* account = nullptr;
            const int reach = Reach(world, caller, Field(record.accountId), &account);
            if (reach != PLATFORM_OK) return reach;
            // Cannot be null here: Reach has already found the operator under this name.
            WorldAccount* self = world.FindAccount(caller.name);
            const bool own = account == self;
            const bool administrator = self->userType == 1 || self->userType == 3;
            // Nobody extends their own account; an administrator sets others' expiry, not before now.
            if (!own && record.expireTime != account->expireTime && record.expireTime < Now())
                return int(PLATFORM_EXPIRY_BEFORE_TODAY);
            // Only a raise costs points, and only between two users of type 3. Raising 40 to 100
            // costs 60; lowering 40 to 10 costs nothing and refunds nothing.
            int pointsCost = 0;
            if (account->userType == 3 && !own && self->userType == 3)
                pointsCost = std::max(0, record.score - account->score);
            // The last refusal; from the next line on the accounts are changed.
            if (pointsCost > self->score) return int(PLATFORM_NOT_ENOUGH_POINTS);
            self->score -= pointsCost;

            const std::string password = Field(record.password);
            // An empty password keeps the old one, so a record can change other details without
            // knowing it.
            if (!password.empty() && password.size() < sizeof record.password)
                account->password = password;
            TakeDetails(record, account);
            // An expired account can still be edited, as long as the record repeats its old expiry
            // time.
            if (!own) account->expireTime = record.expireTime;
            if (administrator) account->areaId = record.areaId;
            // A type 3 user cannot set its own score or SMS count this way.
            if (account->userType == 3 && (!own || self->userType == 1)) {
                account->score = record.score;
                account->smsCount = record.smsCount;
            }
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

int AccountCalls::DeleteAccount(const CallGate& gate, ResultCallback callback, char* account,
                                void* user) {
    // The pointer has no size of its own, so the name is bounded like the accountId field of a
    // record.
    const std::string name = Text(account, sizeof(_ADDNEWACCOUNTINFO::accountId));
    const Caller caller = CallerNow();
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [name, caller, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            WorldAccount* target = nullptr;
            const int reach = Reach(world, caller, name, &target);
            // A device's account goes by the device id; with it the device leaves the platform.
            if (reach == PLATFORM_NO_SUCH_USER) {
                // Device ids are looked up as UTF-8, whereas the account look-up in Reach used the
                // name's bytes as they came.
                const std::string deviceId = platform::GbkToUtf8(name);
                WorldDevice* device = world.FindDevice(deviceId);
                if (!device) return reach;
                const WorldAccount* self = OperatorAccount(world, caller);
                // Reach stopped before comparing any types, so the operator's right to delete is
                // checked here.
                if (!self || (self->userType != 1 && self->userType != 3)) return int(PLATFORM_NO_RIGHT);
                // The pointer leads into the vector, so its distance from data() is the index to
                // erase. Erasing shifts the later devices, so the pointer is not used afterwards.
                world.devices.erase(world.devices.begin() + (device - world.devices.data()));
                return int(PLATFORM_OK);
            }
            if (reach != PLATFORM_OK) return reach;
            // Nobody deletes their own account, and only administrators delete at all.
            if (target->name == caller.name) return int(PLATFORM_NO_RIGHT);
            world.accounts.erase(world.accounts.begin() + (target - world.accounts.data()));
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

int AccountCalls::ChangeUserType(const CallGate& gate, ResultCallback callback, char* account,
                                 void* user) {
    const std::string name = Text(account, sizeof(_ADDNEWACCOUNTINFO::accountId));
    const Caller caller = CallerNow();
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [name, caller, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            WorldAccount* target = nullptr;
            const int reach = Reach(world, caller, name, &target);
            if (reach != PLATFORM_OK) return reach;
            // Only a retail user becomes a terminal user.
            if (target->userType != 9) return int(PLATFORM_NO_ANSWER);
            // Type, and nothing else, changes; rights, expiry and score stay. A repeated call is
            // refused, since the account is then no longer type 9.
            target->userType = 5;
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

int AccountCalls::WeChatUnbind(const CallGate& gate, ResultCallback callback, char* account,
                               void* user) {
    const std::string name = Text(account, sizeof(_ADDNEWACCOUNTINFO::accountId));
    const Caller caller = CallerNow();
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [name, caller, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            WorldAccount* target = nullptr;
            const int reach = Reach(world, caller, name, &target);
            if (reach != PLATFORM_OK) return reach;
            // Succeeds as well when the account was not bound.
            target->weChatBound = false;
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

int AccountCalls::GetJurisdiction(const CallGate& gate, RightsTextCallback callback, char* account,
                                  void* user) {
    const Caller caller = CallerNow();
    std::string name = Text(account, sizeof(_ADDNEWACCOUNTINFO::accountId));
    // A null or empty name asks for the caller's own rights. If nobody is logged in, Reach still
    // refuses.
    if (name.empty()) name = caller.name;
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [name, caller, callback, user, &sim] {
        std::string rights;
        const int result = sim.WithWorld([&](World& world) {
            WorldAccount* target = nullptr;
            const int reach = Reach(world, caller, name, &target);
            if (reach != PLATFORM_OK) return reach;
            const WorldAccount* self = world.FindAccount(caller.name);
            // One's own rights can be read without holding this right; for others it is needed on
            // top of being in reach.
            if (target != self && !HasRight(self->rights, kViewRightsRight))
                return int(PLATFORM_NO_RIGHT);
            rights = target->rights;
            return int(PLATFORM_OK);
        });
        // Copied into a buffer with a terminator, which lasts only until the callback returns. A
        // refused request gets null instead of text.
        std::vector<char> text(rights.begin(), rights.end());
        text.push_back('\0');
        if (callback) callback(result, result == PLATFORM_OK ? text.data() : nullptr, user);
    });
}

int AccountCalls::ModifyJurisdiction(const CallGate& gate, ResultCallback callback, char* account,
                                     char* rightsText, void* user) {
    const Caller caller = CallerNow();
    const std::string name = Text(account, sizeof(_ADDNEWACCOUNTINFO::accountId));
    // Reads one character more than allowed, so that a text that is too long shows up as such and
    // is not cut to a valid length.
    const std::string rights = Text(rightsText, kMaxRightsLength + 1);
    const bool given = rightsText != nullptr && rights.size() <= kMaxRightsLength;
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [name, rights, given, caller, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            WorldAccount* target = nullptr;
            const int reach = Reach(world, caller, name, &target);
            if (reach != PLATFORM_OK) return reach;
            // Needed even for one's own account, unlike in GetJurisdiction.
            if (!HasRight(world.FindAccount(caller.name)->rights, kChangeRightsRight))
                return int(PLATFORM_NO_RIGHT);
            // Checked after the rights, so a caller who may not change them hears
            // PLATFORM_NO_RIGHT even when the text is unusable too.
            if (!given) return int(PLATFORM_NO_ANSWER);
            // Replaces the whole text; an empty one takes every right away.
            target->rights = rights;
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

}  // namespace pembrook
