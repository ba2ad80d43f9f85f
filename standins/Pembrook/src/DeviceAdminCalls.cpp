/*
 * Carries out device administration: handing devices to owners and taking them back, deciding
 * queued distribution requests, editing and listing device records, binding users and placing
 * devices in areas. Apart from AreaRefusal, which answers directly, a request copies its arguments
 * and notes the caller before it hands a lambda to Simulator::Answer. Inside WithWorld the lambda
 * checks the caller's rights and reads or changes the world; the client's callback runs after
 * WithWorld has returned. Pointers to accounts and devices are therefore used only within
 * WithWorld, and what the client receives is built from copies.
 */
#include "DeviceAdminCalls.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "RecordBuilder.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// Taking the array by reference lets the compiler deduce its size, so the limit follows the
// record's declaration.
template <size_t N>
std::string Field(const char (&field)[N]) {
    return platform::BoundedField(field, N);
}

// Device ids travel in GBK; the world keeps UTF-8.
template <size_t N>
std::string DeviceIdOf(const char (&field)[N]) {
    return platform::GbkToUtf8(platform::BoundedField(field, N));
}

// The counterpart of Field: the size is deduced here too, so a call cannot pass the wrong limit.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    platform::CopyToField(field, N, text);
}

// Expiry times in the records are compared with this value directly, so they must use the same
// clock and unit.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// Who sent the request, as the session stood when it arrived.
struct Caller {
    // Stays false while a WeChat login is pending, even though the session has an account name.
    bool loggedIn = false;
    std::string name;
};

// Called while the request is being accepted, before the lambda is queued, so a later logout or
// change of account does not alter whose rights are checked.
Caller CallerNow() {
    const Session session = Simulator::Instance().CurrentSession();
    return {session.loggedIn && !session.weChatPending, session.account};
}

// Null both for a caller who is not logged in and for one whose account is not in the world;
// callers treat the two alike. The pointer leads into the world, so it must not be kept beyond
// WithWorld.
WorldAccount* Self(World& world, const Caller& caller) {
    return caller.loggedIn ? world.FindAccount(caller.name) : nullptr;
}

// Accepts null, so the result of Self can be passed in unchecked. Only user types 1 and 3
// administer.
bool Administers(const WorldAccount* self) { return self && (self->userType == 1 || self->userType == 3); }

// The values are matched by position, so their order has to follow the members of WorldContact.
WorldContact ContactOf(const _ACCOUNT_CONTACT& contact) {
    return {Field(contact.name), Field(contact.mobile), Field(contact.phone), Field(contact.address)};
}

// What a device account record says of the device, as a distribution or an owner sets it. The
// ID, the owner and the creation time are the platform's own.
void TakeDeviceDetails(World& world, const _ADDNEWACCOUNTINFO& account, bool withArea, WorldDevice* device) {
    // An empty alias keeps the present name. The contacts, remarks, email and location have no
    // such test: an empty field in the record clears them.
    const std::string alias = Field(account.alias);
    if (!alias.empty()) device->name = alias;
    device->expireTime = account.expireTime;
    device->email = Field(account.email);
    device->contact1 = ContactOf(account.contact1);
    device->contact2 = ContactOf(account.contact2);
    device->remarks = Field(account.remarks);
    device->serviceType = account.serviceType;
    device->location = Field(account.location);
    device->latitude = account.latitude;
    device->longitude = account.longitude;
    device->isPublic = account.isPublic != 0;
    // Zero means not yet set, so later edits keep the first creation time.
    if (device->createTime == 0) device->createTime = Now();
    // A device placed in an area appears in the device lists from then on.
    if (withArea && account.areaId != 0 && world.FindArea(account.areaId)) {
        // Area 0 or an unknown area leaves the device where it is. Lists that are already set are
        // kept; only a device in no list is put into all of them.
        device->areaId = account.areaId;
        if (device->lists == 0) device->lists = kAllDeviceLists;
    }
}

// Runs inside WithWorld. In each operation the checks come before the first change, so a refused
// request leaves the world as it was. The order of the checks decides which code the client sees
// when several apply.
int Distribute(World& world, const Caller& caller, const _PREDISTRIBUTIONDEV& record, int operation) {
    WorldAccount* self = Self(world, caller);
    if (!self) return PLATFORM_NO_RIGHT;
    WorldDevice* device = world.FindDevice(DeviceIdOf(record.account.accountId));
    const std::string owner = Field(record.account.ownerId);
    switch (operation) {
    case DeviceAdminCalls::kOperationDistribute: {
        if (!Administers(self)) return PLATFORM_NO_RIGHT;
        if (!device) return PLATFORM_NO_SUCH_DEVICE;
        if (!world.FindAccount(owner)) return PLATFORM_NO_SUCH_USER;
        if (!device->owner.empty()) return PLATFORM_DEVICE_DISTRIBUTED;
        // An expiry equal to the present second still passes; only an earlier one is refused.
        if (record.account.expireTime < Now()) return PLATFORM_EXPIRY_BEFORE_TODAY;
        // Type 3 pays one point per device, type 1 pays nothing. This is the last check, so a
        // refusal for another reason costs no point: a score of 1 allows one more distribution and
        // drops to 0, and the next is refused.
        if (self->userType == 3) {
            if (self->score < 1) return PLATFORM_NOT_ENOUGH_POINTS;
            self->score -= 1;
        }
        device->owner = owner;
        // Any value other than 1 is stored as 0.
        device->ownerRight = record.operationRight == 1 ? 1 : 0;
        TakeDeviceDetails(world, record.account, true, device);
        return PLATFORM_OK;
    }
    case DeviceAdminCalls::kOperationTakeBack: {
        if (!device) return PLATFORM_NO_SUCH_DEVICE;
        if (!world.FindAccount(owner)) return PLATFORM_NO_SUCH_USER;
        // Besides administrators, an account may give back a device when the record names that
        // account as owner. Whether it really is the owner is checked two lines further down.
        if (!Administers(self) && self->name != owner) return PLATFORM_NO_RIGHT;
        if (device->owner.empty()) return DeviceAdminCalls::kDeviceNotDistributed;
        if (device->owner != owner) return PLATFORM_NOT_DEVICE_OWNER;
        device->owner.clear();
        device->ownerRight = 0;
        // The bindings were made under the former owner and must not carry over to the next one.
        device->boundUsers.clear();
        return PLATFORM_OK;
    }
    // The caller claims the device for itself, so the owner named in the record is not used here.
    case DeviceAdminCalls::kOperationAddAccount: {
        const int type = self->userType;
        if (type != 1 && type != 3 && type != 5 && type != 9) return PLATFORM_NO_RIGHT;
        if (!device) return PLATFORM_NO_SUCH_DEVICE;
        // Has to come before the general owner test, which would otherwise report the caller's own
        // device as distributed to somebody.
        if (device->owner == self->name) return PLATFORM_USER_EXISTS;
        if (!device->owner.empty()) return PLATFORM_DEVICE_DISTRIBUTED;
        device->owner = self->name;
        device->ownerRight = 0;
        const std::string password = Field(record.account.password);
        // An empty password in the record keeps the one the device has.
        if (!password.empty()) device->password = password;
        TakeDeviceDetails(world, record.account, true, device);
        return PLATFORM_OK;
    }
    default:
        return PLATFORM_NO_ANSWER;
    }
}

// The account's area as the binding lists name it; accounts and devices outside every area are
// filed under area 0.
void FillNodeArea(World& world, int areaId, _BIND_LIST_NODE* node) {
    // Set for the case where the area is found; the other branch resets it to 0, so a node never
    // carries the id of an area that does not exist.
    node->areaId = areaId;
    if (const WorldArea* area = world.FindArea(areaId)) {
        node->parentAreaId = area->parentId;
        Put(node->areaName, area->name);
    } else {
        node->areaId = 0;
        node->parentAreaId = 0;
        Put(node->areaName, "未分区");
    }
}

// Node must be _BIND_LIST_NODE or derive from it, because FillNodeArea writes through a pointer to
// that type.
template <typename Node>
Node AccountNode(World& world, const WorldAccount& account) {
    Node node;
    // Zeroing the whole record keeps stray memory out of fields and padding that are not filled
    // below; it requires a plain record type.
    std::memset(&node, 0, sizeof node);
    FillNodeArea(world, account.areaId, &node);
    Put(node.itemId, account.name);
    Put(node.itemName, account.alias);
    return node;
}

template <typename Node>
Node DeviceNode(World& world, const WorldDevice& device) {
    Node node;
    std::memset(&node, 0, sizeof node);
    FillNodeArea(world, device.areaId, &node);
    // Only the id is converted back to GBK; the name is written as the world holds it.
    Put(node.itemId, platform::Utf8ToGbk(device.id));
    Put(node.itemName, device.name);
    return node;
}

// Sends the nodes one per callback, then one call without a node.
template <typename Node>
void SendNodes(ResponseCallback<Node> callback, int result, std::vector<Node>& nodes, void* user) {
    if (!callback) return;
    // The pointer is good only during the callback. On a refusal the callers pass an empty list,
    // so the client gets a single call with the error code and no node.
    for (Node& node : nodes) callback(result, &node, user);
    callback(result, nullptr, user);
}

// An empty filter matches everything; otherwise this is a case-sensitive search for a part of the
// text.
bool Contains(const std::string& text, const std::string& part) {
    return part.empty() || text.find(part) != std::string::npos;
}

// Splits at the byte 0x1E and drops empty parts: ann, 0x1E, 0x1E, bob gives ann and bob. After a
// trailing separator start equals the size, which substr still accepts, and the empty rest is
// dropped.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\x1e', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The remark of a failed decision: the operator's text with the code the platform failed it with.
std::string FailedRemark(std::string text, int code) {
    // Removes the marker of an earlier failure, so deciding a request again does not pile up
    // markers.
    const size_t marker = text.find("[errno=");
    if (marker != std::string::npos) text.erase(marker);
    const std::string suffix = "[errno=" + std::to_string(code) + "]";
    // One byte is kept for the terminator. For code 17 the suffix "[errno=17]" takes 10 bytes, so
    // the text may use the field's size less 11.
    const size_t room = sizeof(_PREDISTRIBUTIONDEV::processRemark) - 1 - suffix.size();
    if (text.size() > room) {
        text.resize(room);
        // Never leave half a UTF-8 character before the marker.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        // The loop has removed the continuation bytes; this removes the lead byte they belonged
        // to. If the cut leaves E4 B8 of a three-byte character, the loop drops B8 and this line
        // drops E4.
        if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80)) text.pop_back();
    }
    return text + suffix;
}

// Runs inside WithWorld. The stored request is found by its id, while the device, the owner and
// the details come from the record sent with the decision, which may differ from what was
// submitted. Decision 1 carries out the distribution and 2 turns it down.
int Decide(World& world, const Caller& caller, const _PREDISTRIBUTIONDEV& sent, int decision,
           const std::string& remark) {
    WorldAccount* self = Self(world, caller);
    if (!Administers(self)) return PLATFORM_NO_RIGHT;
    auto it = std::find_if(world.predistributions.begin(), world.predistributions.end(),
                           [&](const _PREDISTRIBUTIONDEV& r) { return r.requestId == sent.requestId; });
    // An unknown request and an unknown decision get the same answer, before anything is written.
    if (it == world.predistributions.end() || (decision != 1 && decision != 2)) return PLATFORM_NO_ANSWER;
    _PREDISTRIBUTIONDEV& request = *it;
    // Who decided and when is recorded for every outcome below, including an approval that fails.
    Put(request.processor, self->name);
    request.processTime = Now();
    if (decision == 2) {
        request.state = 2;
        Put(request.processRemark, remark);
        return PLATFORM_OK;
    }
    int result = PLATFORM_OK;
    WorldDevice* device = world.FindDevice(DeviceIdOf(sent.account.accountId));
    const std::string owner = Field(sent.account.ownerId);
    // Taken from the stored request, not the sent copy, because it decides whose device may be
    // passed on.
    const std::string submitter = Field(request.submitter);
    // The device must be free or belong to the submitter, who can thus hand it on to the new
    // owner. If it already belongs to that new owner the result is PLATFORM_DEVICE_DISTRIBUTED; if
    // it belongs to a third account, PLATFORM_NOT_DEVICE_OWNER.
    if (!device)
        result = PLATFORM_NO_SUCH_DEVICE;
    else if (!world.FindAccount(owner))
        result = PLATFORM_NO_SUCH_USER;
    else if (device->owner == owner)
        result = PLATFORM_DEVICE_DISTRIBUTED;
    else if (!device->owner.empty() && device->owner != submitter)
        result = PLATFORM_NOT_DEVICE_OWNER;
    if (result != PLATFORM_OK) {
        // The device has not been touched at this point; only the request records the failure and
        // its code.
        request.state = 3;
        Put(request.processRemark, FailedRemark(remark, result));
        return result;
    }
    device->owner = owner;
    // Users bound under the previous owner are dropped when the device changes hands.
    device->boundUsers.clear();
    device->ownerRight = sent.operationRight == 1 ? 1 : 0;
    TakeDeviceDetails(world, sent.account, true, device);
    // The request keeps what was decided on.
    request.account = sent.account;
    // Must follow the copy above, which would otherwise leave the type the client sent.
    // GetDeviceAccounts uses the same 6 for looking up a device.
    request.account.accountType = 6;
    request.state = 1;
    Put(request.processRemark, remark);
    return PLATFORM_OK;
}

// -1 for both values asks for all rows. Any other negative start, a count below 1 or a start past
// the end gives an empty page.
std::vector<_PREDISTRIBUTIONDEV> Page(std::vector<_PREDISTRIBUTIONDEV> all, int first, int count) {
    if (first == -1 && count == -1) return all;
    if (first < 0 || count <= 0 || static_cast<size_t>(first) >= all.size()) return {};
    // Both values are widened before the addition, so their sum cannot overflow an int. With 10
    // rows, first 8 and count 5, the end is min(10, 13) = 10 and the page has 2 rows.
    const size_t end = std::min(all.size(), static_cast<size_t>(first) + static_cast<size_t>(count));
    return std::vector<_PREDISTRIBUTIONDEV>(all.begin() + first, all.begin() + static_cast<long>(end));
}

}  // namespace

// Returns its code straight away instead of through a callback. 0 means no refusal on grounds of
// rights; a caller who is not logged in gets 0 as well, so the result does not prove a login.
int DeviceAdminCalls::AreaRefusal() {
    const Caller caller = CallerNow();
    if (!caller.loggedIn) return 0;
    return Simulator::Instance().WithWorld([&](World& world) {
        return Administers(Self(world, caller)) ? 0 : int(PLATFORM_NO_RIGHT);
    });
}

int DeviceAdminCalls::DistributionDev(const CallGate& gate, ResultCallback callback, _PREDISTRIBUTIONDEV* record,
                                      unsigned char operation, void* user) {
    Simulator& sim = Simulator::Instance();
    if (!record) return sim.AnswerBare(gate, callback, user);
    // The record belongs to the client and may be gone by the time the lambda runs, so the lambda
    // works on a copy.
    const _PREDISTRIBUTIONDEV copy = *record;
    const Caller caller = CallerNow();
    const int op = operation;
    return sim.Answer(gate, callback, user, [copy, caller, op, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) { return Distribute(world, caller, copy, op); });
        if (callback) callback(result, user);
    });
}

// The query's user type picks the search: 6 finds one device by its id, 20 lists the devices an
// account is bound to, and other values list the devices it owns. An unknown device id is not an
// error; it gives an empty result with PLATFORM_OK.
int DeviceAdminCalls::GetDeviceAccounts(const CallGate& gate, ResponseCallback<_GET_ACCOUNT_INFO_RESPONSE> callback,
                                        _GET_ACCOUNT_INFO_REQUEST* request, void* user) {
    Simulator& sim = Simulator::Instance();
    if (!request) return sim.AnswerBare(gate, callback, user);
    const _GET_ACCOUNT_INFO_REQUEST query = *request;
    const Caller caller = CallerNow();
    return sim.Answer(gate, callback, user, [query, caller, callback, user, &sim] {
        // Set from inside WithWorld, whose return value is already taken by the records.
        int result = PLATFORM_OK;
        const std::vector<_ADDNEWACCOUNTINFO> records = sim.WithWorld([&](World& world) {
            std::vector<_ADDNEWACCOUNTINFO> found;
            WorldAccount* self = Self(world, caller);
            const std::string name = Field(query.accountId);
            const WorldAccount* target = world.FindAccount(name);
            if (!self) {
                result = PLATFORM_NO_RIGHT;
            } else if (query.userType == 6) {
                // Any operator looks a device up; by its whole id, never a part of it.
                if (const WorldDevice* device = world.FindDevice(platform::GbkToUtf8(name))) {
                    // A device without an owner, or whose owner has no account, is reported with
                    // an empty owner alias.
                    const WorldAccount* owner = world.FindAccount(device->owner);
                    _ADDNEWACCOUNTINFO record;
                    RecordBuilder::DeviceAccount(*device, &record, owner ? owner->alias : std::string());
                    found.push_back(record);
                }
            } else if (!target) {
                result = PLATFORM_NO_SUCH_USER;
            } else if (target != self && !Administers(self)) {
                // An account may list its own devices; looking at another account's takes an
                // administrator.
                result = PLATFORM_NO_RIGHT;
            } else {
                const bool bound = query.userType == 20;
                for (const WorldDevice& device : world.devices) {
                    const bool mine = bound ? std::count(device.boundUsers.begin(), device.boundUsers.end(), name) > 0
                                            : device.owner == name;
                    if (!mine) continue;
                    const WorldAccount* owner = world.FindAccount(device.owner);
                    _ADDNEWACCOUNTINFO record;
                    RecordBuilder::DeviceAccount(device, &record, owner ? owner->alias : std::string());
                    found.push_back(record);
                }
            }
            return found;
        });
        if (!callback) return;
        if (result != PLATFORM_OK) {
            callback(result, nullptr, user);
            return;
        }
        // A count is answered with one call that has no rows, and no closing call follows.
        if (query.countOnly) {
            _GET_ACCOUNT_INFO_RESPONSE reply{static_cast<int32_t>(records.size()), nullptr};
            callback(PLATFORM_OK, &reply, user);
            return;
        }
        // The reply holds a pointer to modifiable rows, so they cannot come straight from the
        // const result.
        std::vector<_ADDNEWACCOUNTINFO> rows = records;
        for (size_t at = 0; at < rows.size(); at += kRequestsPerReply) {
            const size_t n = std::min(rows.size() - at, static_cast<size_t>(kRequestsPerReply));
            // The reply points into rows instead of copying, so the client must take what it needs
            // during the callback.
            _GET_ACCOUNT_INFO_RESPONSE reply{static_cast<int32_t>(n), rows.data() + at};
            callback(PLATFORM_OK, &reply, user);
        }
        callback(PLATFORM_OK, nullptr, user);
    });
}

int DeviceAdminCalls::ModifyDeviceAccount(const CallGate& gate, ResultCallback callback, _ADDNEWACCOUNTINFO& info,
                                          void* user) {
    // The argument is a reference to the client's own record, so it is copied before this call
    // returns.
    const _ADDNEWACCOUNTINFO record = info;
    const Caller caller = CallerNow();
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [record, caller, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            WorldAccount* self = Self(world, caller);
            if (!self) return int(PLATFORM_NO_RIGHT);
            WorldDevice* device = world.FindDevice(DeviceIdOf(record.accountId));
            if (!device) return int(PLATFORM_NO_SUCH_DEVICE);
            const bool administrator = Administers(self);
            // An owner may edit the details of its own device; other devices are open to
            // administrators only.
            if (!administrator && device->owner != self->name) return int(PLATFORM_NO_RIGHT);
            // Only an administrator sets the expiry, and never before now.
            _ADDNEWACCOUNTINFO kept = record;
            if (!administrator) {
                // An owner's new expiry is not refused but replaced by the present one, and the
                // other changes still go through.
                kept.expireTime = device->expireTime;
            } else if (record.expireTime != device->expireTime && record.expireTime < Now()) {
                // Reached only if the expiry was changed. A device that has already expired can
                // still be edited as long as its old date is sent back unaltered.
                return int(PLATFORM_EXPIRY_BEFORE_TODAY);
            }
            // The area in the record counts only for an administrator; an owner cannot move the
            // device.
            TakeDeviceDetails(world, kept, administrator, device);
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

int DeviceAdminCalls::GetPredistributionDevList(const CallGate& gate,
                                                ResponseCallback<_GET_PREDISTRIBUTIONDEVLIST_RESPONSE> callback,
                                                _GET_PREDISTRIBUTIONDEVLIST_REQUEST* request, void* user) {
    Simulator& sim = Simulator::Instance();
    if (!request) return sim.AnswerBare(gate, callback, user);
    const _GET_PREDISTRIBUTIONDEVLIST_REQUEST query = *request;
    const Caller caller = CallerNow();
    return sim.Answer(gate, callback, user, [query, caller, callback, user, &sim] {
        // Tells a refusal apart from a search without matches, as both leave the list empty.
        bool allowed = false;
        const std::vector<_PREDISTRIBUTIONDEV> all = sim.WithWorld([&](World& world) {
            std::vector<_PREDISTRIBUTIONDEV> matching;
            allowed = Administers(Self(world, caller));
            if (!allowed) return matching;
            const std::string id = Field(query.devId);
            const std::string name = Field(query.devName);
            for (const _PREDISTRIBUTIONDEV& r : world.predistributions) {
                // The state must match exactly, while the id and the name match on any part of the
                // text.
                if (r.state != query.state) continue;
                if (!Contains(DeviceIdOf(r.account.accountId), id) || !Contains(Field(r.account.alias), name))
                    continue;
                matching.push_back(r);
            }
            return matching;
        });
        if (!callback) return;
        if (!allowed) {
            callback(PLATFORM_NO_RIGHT, nullptr, user);
            return;
        }
        // Counts all matches before the page is cut, so the client can work out how many pages
        // there are.
        if (query.countOnly) {
            _GET_PREDISTRIBUTIONDEVLIST_RESPONSE reply{static_cast<uint32_t>(all.size()), nullptr};
            callback(PLATFORM_OK, &reply, user);
            return;
        }
        // The requested page is cut first and then sent in replies of at most kRequestsPerReply
        // rows. A page past the end gives only the closing call.
        std::vector<_PREDISTRIBUTIONDEV> rows = Page(all, query.firstRow, query.rowCount);
        for (size_t at = 0; at < rows.size(); at += kRequestsPerReply) {
            const size_t n = std::min(rows.size() - at, static_cast<size_t>(kRequestsPerReply));
            _GET_PREDISTRIBUTIONDEVLIST_RESPONSE reply{static_cast<uint32_t>(n), rows.data() + at};
            callback(PLATFORM_OK, &reply, user);
        }
        callback(PLATFORM_OK, nullptr, user);
    });
}

int DeviceAdminCalls::ProcessPredistributionDev(const CallGate& gate, ResultCallback callback,
                                                _PREDISTRIBUTIONDEV* record, unsigned char decision, char* remark,
                                                void* user) {
    Simulator& sim = Simulator::Instance();
    if (!record) return sim.AnswerBare(gate, callback, user);
    const _PREDISTRIBUTIONDEV copy = *record;
    // Read now, because the client's buffer need not outlive this call. The limit is the size of
    // the field the remark ends up in, and null becomes an empty remark.
    const std::string text = remark ? platform::BoundedField(remark, sizeof copy.processRemark) : std::string();
    const Caller caller = CallerNow();
    const int chosen = decision;
    return sim.Answer(gate, callback, user, [copy, text, chosen, caller, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) { return Decide(world, caller, copy, chosen, text); });
        if (callback) callback(result, user);
    });
}

int DeviceAdminCalls::BindOrUnbindDev(const CallGate& gate, ResponseCallback<_BIND_DEV_TO_USER_RESPONSE> callback,
                                      _BIND_DEV_TO_USER_REQUEST* request, void* user) {
    Simulator& sim = Simulator::Instance();
    if (!request) return sim.AnswerBare(gate, callback, user);
    const int operation = request->operation;
    const std::string devId = DeviceIdOf(request->devId);
    // The length comes from the client, so it is capped at the array's size to keep the read
    // inside the record.
    const size_t length = std::min<size_t>(request->listLength, sizeof request->userList);
    const std::vector<std::string> users = SplitList(platform::BoundedField(request->userList, length));
    const Caller caller = CallerNow();
    return sim.Answer(gate, callback, user, [operation, devId, users, caller, callback, user, &sim] {
        // Names that failed, each with its code. They do not fail the request: the other names are
        // still handled and the result stays PLATFORM_OK.
        std::vector<std::pair<std::string, int>> failed;
        const int result = sim.WithWorld([&](World& world) {
            WorldAccount* self = Self(world, caller);
            if (!self) return int(PLATFORM_NO_RIGHT);
            if (operation != 0 && operation != 1) return int(PLATFORM_NO_ANSWER);
            WorldDevice* device = world.FindDevice(devId);
            if (!device) return int(PLATFORM_NO_SUCH_DEVICE);
            if (device->owner.empty()) return int(kDeviceWithoutOwner);
            if (!Administers(self) && device->owner != self->name) return int(PLATFORM_NO_RIGHT);
            std::vector<std::string>& bound = device->boundUsers;
            // Unbinding without names removes every binding. Binding without names falls through
            // to the loop, changes nothing and succeeds.
            if (operation == 0 && users.empty()) {
                bound.clear();
                return int(PLATFORM_OK);
            }
            for (const std::string& name : users) {
                // Searched afresh for each name, because erasing or adding an entry invalidates
                // earlier iterators.
                const auto at = std::find(bound.begin(), bound.end(), name);
                if (!world.FindAccount(name)) {
                    failed.emplace_back(name, PLATFORM_NO_SUCH_USER);
                } else if (operation == 0) {
                    // Unbinding a user who is not bound counts as done and is not reported.
                    if (at != bound.end()) bound.erase(at);
                } else if (name == device->owner) {
                    failed.emplace_back(name, PLATFORM_DEVICE_DISTRIBUTED);
                } else if (at != bound.end()) {
                    // Also hit when a name appears twice in one request: the first binds it and
                    // the second lands here.
                    failed.emplace_back(name, kAlreadyBound);
                } else if (bound.size() >= kMaxBoundUsers) {
                    // Names bound earlier in the same request stay bound; only those beyond the
                    // limit are reported.
                    failed.emplace_back(name, kDatabaseError);
                } else {
                    bound.push_back(name);
                }
            }
            return int(PLATFORM_OK);
        });
        if (!callback) return;
        if (result != PLATFORM_OK) {
            callback(result, nullptr, user);
            return;
        }
        _BIND_DEV_TO_USER_RESPONSE reply;
        std::memset(&reply, 0, sizeof reply);
        std::string text;
        for (const auto& item : failed) {
            // An entry is the name, 0x1F, the code as one byte and 0x1E, so a three-letter name
            // takes 6 bytes.
            const std::string piece = item.first + '\x1f' + char(item.second) + '\x1e';
            // Using >= keeps one byte free, so the zeroed buffer still ends in a terminator.
            // Entries are written whole or not at all, and failedCount counts only the written
            // ones.
            if (text.size() + piece.size() >= sizeof reply.failures) break;
            text += piece;
            ++reply.failedCount;
        }
        std::memcpy(reply.failures, text.data(), text.size());
        callback(PLATFORM_OK, &reply, user);
    });
}

int DeviceAdminCalls::GetBindedUserListByDevID(const CallGate& gate,
                                               ResponseCallback<_GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE> callback,
                                               const char* devId, void* user) {
    const std::string key = devId ? platform::GbkToUtf8(platform::BoundedField(devId, 128)) : std::string();
    const Caller caller = CallerNow();
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, caller, callback, user, &sim] {
        using Node = _GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE;
        int result = PLATFORM_OK;
        std::vector<Node> nodes = sim.WithWorld([&](World& world) {
            std::vector<Node> list;
            // Any logged-in account with an entry in the world may ask; neither ownership nor
            // administrator rights are needed.
            if (!Self(world, caller)) {
                result = PLATFORM_NO_RIGHT;
                return list;
            }
            const WorldDevice* device = world.FindDevice(key);
            if (!device) {
                result = PLATFORM_NO_SUCH_DEVICE;
                return list;
            }
            // A bound name whose account is not in the world is skipped, so the list can be
            // shorter than the device's own.
            for (const std::string& name : device->boundUsers)
                if (const WorldAccount* account = world.FindAccount(name))
                    list.push_back(AccountNode<Node>(world, *account));
            return list;
        });
        SendNodes(callback, result, nodes, user);
    });
}

int DeviceAdminCalls::GetUserSampleInfoList(const CallGate& gate,
                                            ResponseCallback<_GET_USER_SAMPLEINFOLIST_RESPONSE_NODE> callback,
                                            void* user) {
    const Caller caller = CallerNow();
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [caller, callback, user, &sim] {
        using Node = _GET_USER_SAMPLEINFOLIST_RESPONSE_NODE;
        int result = PLATFORM_OK;
        std::vector<Node> nodes = sim.WithWorld([&](World& world) {
            std::vector<Node> list;
            // The list covers accounts other than the caller's own, so it takes an administrator.
            if (!Administers(Self(world, caller))) {
                result = PLATFORM_NO_RIGHT;
                return list;
            }
            // Devices are bound to the accounts that use them: receivers, terminal and retail users.
            for (const WorldAccount& account : world.accounts)
                if (account.userType == 4 || account.userType == 5 || account.userType == 9)
                    list.push_back(AccountNode<Node>(world, account));
            return list;
        });
        SendNodes(callback, result, nodes, user);
    });
}

int DeviceAdminCalls::GetAvailableBindDevList(const CallGate& gate,
                                              ResponseCallback<_GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE> callback,
                                              void* user) {
    const Caller caller = CallerNow();
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [caller, callback, user, &sim] {
        using Node = _GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE;
        int result = PLATFORM_OK;
        std::vector<Node> nodes = sim.WithWorld([&](World& world) {
            std::vector<Node> list;
            const WorldAccount* self = Self(world, caller);
            if (!self) {
                result = PLATFORM_NO_RIGHT;
                return list;
            }
            // Administrators see every listed device; owners their own.
            const bool administrator = Administers(self);
            for (const WorldDevice& device : world.devices) {
                // An owner gets its device even when the device is in no list, whereas an
                // administrator does not see such a device.
                if (administrator ? device.lists != 0 : device.owner == self->name)
                    list.push_back(DeviceNode<Node>(world, device));
            }
            return list;
        });
        SendNodes(callback, result, nodes, user);
    });
}

int DeviceAdminCalls::AddDevices(const CallGate& gate, StorageResultCallback callback, unsigned int areaId,
                                 int count, _DEVICE_INIT_STORAGE_NODE* nodes, void* user) {
    std::vector<std::string> ids;
    if (nodes) {
        // A negative count becomes 0 and entries beyond kMaxDevicesPerBatch are not read. Null
        // nodes leave the batch empty.
        const int n = std::clamp(count, 0, kMaxDevicesPerBatch);
        for (int i = 0; i < n; ++i) ids.push_back(DeviceIdOf(nodes[i].devId));
    }
    const Caller caller = CallerNow();
    const int area = static_cast<int>(areaId);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [ids, area, caller, callback, user, &sim] {
        // Runs parallel to ids: codes[i] is the outcome for ids[i], and the replies below rely on
        // the shared index.
        std::vector<int> codes(ids.size(), PLATFORM_OK);
        const int result = sim.WithWorld([&](World& world) {
            if (!Administers(Self(world, caller))) return int(PLATFORM_NO_RIGHT);
            // Area 0 stands for no area, so it cannot be a target. This refuses the whole batch
            // before any device is moved.
            if (area == 0 || !world.FindArea(area)) return int(PLATFORM_NO_ANSWER);
            for (size_t i = 0; i < ids.size(); ++i) {
                WorldDevice* device = world.FindDevice(ids[i]);
                // The first test that applies sets the code, and a failing device does not stop
                // the rest. To be moved, a device must be in no area, online and without an owner.
                if (!device)
                    codes[i] = PLATFORM_NO_SUCH_DEVICE;
                else if (device->areaId != 0)
                    codes[i] = kNotUnderRoot;
                else if (!device->online)
                    codes[i] = kOffline;
                else if (!device->owner.empty())
                    codes[i] = PLATFORM_DEVICE_DISTRIBUTED;
                else {
                    // Takes effect at once, so an id repeated in the batch fails the second time
                    // with kNotUnderRoot.
                    device->areaId = area;
                    device->lists = kAllDeviceLists;
                }
            }
            return int(PLATFORM_OK);
        });
        if (!callback) return;
        // A refused or empty batch gets exactly one call, with both counts 0; the loop below would
        // make none for an empty batch.
        if (result != PLATFORM_OK || ids.empty()) {
            callback(result, 0, 0, nullptr, user);
            return;
        }
        // One callback per part of the batch, each naming the devices of that part that failed.
        for (size_t at = 0; at < ids.size(); at += kDevicesPerStorageReply) {
            const size_t end = std::min(ids.size(), at + kDevicesPerStorageReply);
            std::vector<_DEVICE_INIT_STORAGE_NODE> failed;
            for (size_t i = at; i < end; ++i) {
                if (codes[i] == PLATFORM_OK) continue;
                _DEVICE_INIT_STORAGE_NODE node;
                std::memset(&node, 0, sizeof node);
                // The ids were converted to UTF-8 on arrival, so they go back to GBK for the
                // client.
                Put(node.devId, platform::Utf8ToGbk(ids[i]));
                node.result = static_cast<uint8_t>(codes[i]);
                failed.push_back(node);
            }
            // The first count covers all devices of this part and the second the failed ones, so
            // the difference is how many were placed. The counts of the parts add up to the batch,
            // and no closing call follows.
            callback(PLATFORM_OK, static_cast<int>(end - at), static_cast<int>(failed.size()),
                     failed.empty() ? nullptr : failed.data(), user);
        }
    });
}

}  // namespace pembrook
