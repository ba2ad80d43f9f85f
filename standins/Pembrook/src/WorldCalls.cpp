/*
 * Answers account, area, device and channel calls from the simulated world. A call first copies
 * its text and record arguments, then hands Simulator::Answer a closure; apart from the logout,
 * that closure reads or changes the world inside WithWorld and runs the client's callback after
 * WithWorld has returned. A login stores the session that the WeChat check and the logout work on.
 * A sign-up or password reset needs a check code requested before it. The two list calls send one
 * callback per record and then one with a null record as the end mark.
 */
#include "WorldCalls.h"

#include <cstring>
#include <ctime>
#include <vector>

#include "RecordBuilder.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// Building a std::string from a null pointer is undefined, so null becomes empty text here. The
// result is a copy, which lets a closure hold it without depending on the caller's buffer.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }
// Ids arrive as GBK bytes; the world keeps UTF-8.
std::string DeviceKey(const char* devId) {
    // A null id becomes an empty key, which is then looked up like any other id.
    return devId ? platform::GbkToUtf8(devId) : std::string();
}

}  // namespace

// Checks the account and password in the world, logs a successful login, stores the session and
// then reports. A refused login gets one callback, while an accepted one gets two when the account
// has pushServerFirst set.
int WorldCalls::LoginPlatform(const CallGate& gate, LoginResultCallback callback,
                              AlarmInfoCallback alarmCallback,
                              AlarmHostStatusCallback alarmHostStatusCallback,
                              DevStatusCallback devStatusCallback, char* account, char* password,
                              void* user) {
    // This is a candidate filled in before anything is checked. It reaches SetSession on success
    // alone, so a failed login leaves the current session as it was.
    Session session;
    session.loggedIn = true;
    session.account = Text(account);
    session.alarmCallback = alarmCallback;
    session.alarmHostStatusCallback = alarmHostStatusCallback;
    session.devStatusCallback = devStatusCallback;
    const std::string typedPassword = Text(password);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [session, typedPassword, callback, user, &sim] {
        // The outcome is carried out of WithWorld by value, because a pointer to the account must
        // not be used once the lock is released. The result starts as PLATFORM_NO_SUCH_USER, so
        // the early return for an unknown account needs no assignment.
        struct Outcome {
            int result = PLATFORM_NO_SUCH_USER;
            std::string alias;
            int userType = 0;
            int areaId = 0;
            bool pushServerFirst = false;
        };
        // The closure is not mutable, so its captured session is const; the copy is what
        // weChatPending can be set on.
        Session established = session;
        const Outcome outcome = sim.WithWorld([&](World& world) {
            Outcome o;
            const WorldAccount* found = world.FindAccount(session.account);
            if (!found) return o;
            if (found->password != typedPassword) {
                o.result = PLATFORM_WRONG_PASSWORD;
                return o;
            }
            // An account with a WeChat code is logged in, but waits for that code.
            established.weChatPending = !found->weChatCode.empty();
            // Both of these results count as a login: either way the log entry below is written
            // and the session is stored.
            o.result = established.weChatPending ? PLATFORM_WECHAT_CODE_REQUIRED : PLATFORM_OK;
            o.alias = found->alias;
            o.userType = found->userType;
            o.areaId = found->areaId;
            o.pushServerFirst = found->pushServerFirst;
            // The platform's login log: the user logs of the log page read it.
            WorldLogEntry entry;
            // The entry's subject defaults to 6, a device, so it has to be replaced by the
            // account's type for the entry to count as a user's.
            entry.subject = found->userType;
            entry.id = found->name;
            entry.name = found->alias;
            entry.time = static_cast<int64_t>(std::time(nullptr));
            entry.event = 221000;
            entry.ip = "127.0.0.1";
            world.logs.push_back(std::move(entry));
            return o;
        });
        // The session is stored before the callback runs, so a call made from inside the callback
        // already finds it. It is stored even when no callback was given.
        if (outcome.result == PLATFORM_OK || outcome.result == PLATFORM_WECHAT_CODE_REQUIRED)
            sim.SetSession(established);
        // The callback gets a writable, terminated copy of the alias. The buffer is gone when this
        // closure ends, so a receiver that keeps the alias must copy it.
        std::vector<char> alias(outcome.alias.begin(), outcome.alias.end());
        alias.push_back('\0');
        if (!callback) return;
        // Server type 2: only the push server has answered; the registration server's (1) follows.
        if (outcome.pushServerFirst && (outcome.result == PLATFORM_OK ||
                                        outcome.result == PLATFORM_WECHAT_CODE_REQUIRED)) {
            callback(outcome.result, alias.data(), outcome.userType, 1, 1, 2, outcome.areaId, user);
        }
        callback(outcome.result, alias.data(), outcome.userType, 1, 1, 1, outcome.areaId, user);
    });
}

// The second step of a login that ended in PLATFORM_WECHAT_CODE_REQUIRED. Without such a pending
// login the result is PLATFORM_NO_ANSWER, which is also what a repeat of the right code gets after
// it was accepted. A wrong code leaves the login pending, so another can be tried.
int WorldCalls::WeChatSecurityCode(const CallGate& gate, ResultCallback callback, char* code,
                                   void* user) {
    const std::string typed = Text(code);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [typed, callback, user, &sim] {
        Session session = sim.CurrentSession();
        int result = PLATFORM_NO_ANSWER;
        if (session.loggedIn && session.weChatPending) {
            // The expected code is read from the world now, not remembered from the login. If the
            // account has gone or its code was cleared since, the text is empty, and the test
            // below refuses it even when the typed code is empty too.
            const std::string expected = sim.WithWorld([&](World& world) {
                const WorldAccount* account = world.FindAccount(session.account);
                return account ? account->weChatCode : std::string();
            });
            result =
                !expected.empty() && typed == expected ? PLATFORM_OK : PLATFORM_WRONG_CHECK_CODE;
            if (result == PLATFORM_OK) {
                session.weChatPending = false;
                // The session here is a copy, so the cleared flag takes effect only once it is
                // stored back.
                sim.SetSession(session);
            }
        }
        if (callback) callback(result, user);
    });
}

// Notes that a code was sent to this name, which RegisterUser requires. The callback gets the
// result and not the code, which is the world's checkCode for all names. Since the names are a
// set, asking twice has the same effect as asking once.
int WorldCalls::GetSecurityCode(const CallGate& gate, ResultCallback callback, char* account,
                                char mode, void* user) {
    const std::string name = Text(account);
    // Mode 1 asks for a new account, 0 for a password reset.
    const bool forNewAccount = mode == 1;
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [name, forNewAccount, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            const bool exists = world.FindAccount(name) != nullptr;
            // The lambda's return type is deduced, so its returns must agree on one type; the int
            // casts see to that.
            if (forNewAccount && exists) return int(PLATFORM_USER_EXISTS);
            if (!forNewAccount && !exists) return int(PLATFORM_NO_SUCH_USER);
            // The name must fit the account field with its terminating zero, so a field of N bytes
            // takes at most N - 1.
            if (name.empty() || name.size() >= sizeof(_ADDNEWACCOUNTINFO::accountId))
                return int(PLATFORM_NO_ANSWER);
            world.checkCodesSent.insert(name);
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

// Creates an account or, with byMode 1, sets a new password, provided GetSecurityCode was called
// for the name. The code is used up on success alone: after a wrong code or an unusable password
// the client can try again without requesting another, but a second try after success gets
// PLATFORM_CHECK_CODE_EXPIRED.
int WorldCalls::RegisterUser(const CallGate& gate, ResultCallback callback,
                             _REGNEWACCOUNTINFO& info, void* user) {
    const std::string name = platform::BoundedField(info.szAccountId, sizeof info.szAccountId);
    const std::string password = platform::BoundedField(info.szPassword, sizeof info.szPassword);
    const int checkCode = info.nCheckCode;
    const bool reset = info.byMode == 1;
    // The record comes by reference, so its raw bytes are copied now, before the closure is handed
    // over.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
    const std::vector<uint8_t> received(bytes, bytes + sizeof info);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [=, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            // Stored ahead of the checks, so a refused request can be inspected as well.
            world.lastRegistration = received;
            if (!world.checkCodesSent.count(name)) return int(PLATFORM_CHECK_CODE_EXPIRED);
            if (checkCode != world.checkCode) return int(PLATFORM_WRONG_CHECK_CODE);
            // Existence is checked again here because checkCodesSent holds names without the mode
            // they were requested for, and the accounts may have changed since the request.
            const WorldAccount* found = world.FindAccount(name);
            if (!reset && found) return int(PLATFORM_USER_EXISTS);
            if (reset && !found) return int(PLATFORM_NO_SUCH_USER);
            if (password.empty() || password.size() >= sizeof(_ADDNEWACCOUNTINFO::password))
                return int(PLATFORM_NO_ANSWER);
            world.checkCodesSent.erase(name);
            if (reset) {
                for (WorldAccount& account : world.accounts)
                    if (account.name == name) account.password = password;
            } else {
                // Fields not set here keep their defaults. The empty weChatCode, for instance,
                // means the new account's first login does not wait for a code.
                WorldAccount account;
                account.name = name;
                account.password = password;
                account.alias = name;
                account.userType = 5;  // a signed-up account is a terminal user
                world.accounts.push_back(account);
            }
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

// Replaces the stored session, including the callbacks the login put in it, with a default one.
// There is no test for a current login, so the result is PLATFORM_OK either way.
int WorldCalls::LogoutPlatform(const CallGate& gate, ResultCallback callback, void* user) {
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [callback, user, &sim] {
        sim.SetSession(Session());
        if (callback) callback(PLATFORM_OK, user);
    });
}

// Builds the records under the lock and sends them after it is released, in the order the world
// keeps its areas.
int WorldCalls::GetAreaList(const CallGate& gate, ResponseCallback<_AREA_NODE> callback,
                            char listType, void* user) {
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [listType, callback, user, &sim] {
        std::vector<_AREA_NODE> nodes = sim.WithWorld([listType](World& world) {
            // The matching areas are collected first because the builder is given the total along
            // with the index. If 3 of 5 areas are in the list, the records are built with total 3
            // and indexes 0, 1 and 2.
            std::vector<const WorldArea*> inList;
            for (const WorldArea& area : world.areas)
                if (area.InList(listType)) inList.push_back(&area);
            std::vector<_AREA_NODE> built(inList.size());
            for (size_t i = 0; i < inList.size(); ++i) {
                RecordBuilder::Area(*inList[i], static_cast<int>(built.size()), static_cast<int>(i),
                                    &built[i]);
            }
            return built;
        });
        if (!callback) return;
        for (_AREA_NODE& node : nodes) callback(PLATFORM_OK, &node, user);
        // The null record marks the end. An empty list consists of this callback alone.
        callback(PLATFORM_OK, nullptr, user);
    });
}

// Appends an area under an existing parent and reports its id. On failure the client gets
// PLATFORM_NO_ANSWER and 0; the -1 used inside does not reach it.
int WorldCalls::AddArea(const CallGate& gate, ValueResultCallback callback, int parentId,
                        char* name, void* user) {
    const std::string areaName = Text(name);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [parentId, areaName, callback, user, &sim] {
        const int newId = sim.WithWorld([&](World& world) {
            // Parent 0 means top level and needs no matching area. Requiring other parents to
            // exist, and appending the new area at the end, keeps parents before children in the
            // vector.
            if (parentId != 0 && !world.FindArea(parentId)) return -1;
            if (areaName.empty() || areaName.size() >= sizeof(_AREA_NODE::szAreaName)) return -1;
            WorldArea area;
            area.id = world.NextAreaId();
            if (area.id == 0) return -1;
            area.parentId = parentId;
            area.name = areaName;
            world.areas.push_back(area);
            return area.id;
        });
        if (callback)
            callback(newId > 0 ? PLATFORM_OK : PLATFORM_NO_ANSWER, newId > 0 ? newId : 0, user);
    });
}

// The name must meet the same limits as in AddArea. An unknown area and an unusable name both give
// PLATFORM_NO_ANSWER, so the client cannot tell them apart.
int WorldCalls::ModifyAreaInfo(const CallGate& gate, ResultCallback callback, int areaId,
                               char* name, void* user) {
    const std::string areaName = Text(name);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [areaId, areaName, callback, user, &sim] {
        const bool done = sim.WithWorld([&](World& world) {
            WorldArea* area = world.FindArea(areaId);
            if (!area || areaName.empty() || areaName.size() >= sizeof(_AREA_NODE::szAreaName))
                return false;
            area->name = areaName;
            return true;
        });
        if (callback) callback(done ? PLATFORM_OK : PLATFORM_NO_ANSWER, user);
    });
}

// Removes an area that nothing refers to. The checks all come before the erase, so a refusal
// changes nothing, and no parentId or areaId is left naming an area that is gone.
int WorldCalls::DeleteArea(const CallGate& gate, ResultCallback callback, int areaId, void* user) {
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [areaId, callback, user, &sim] {
        const bool done = sim.WithWorld([&](World& world) {
            if (!world.FindArea(areaId)) return false;
            // The platform refuses to drop an area that still holds areas, devices or users.
            for (const WorldArea& area : world.areas)
                if (area.parentId == areaId) return false;
            for (const WorldDevice& device : world.devices)
                if (device.areaId == areaId) return false;
            for (const WorldAccount& account : world.accounts)
                if (account.areaId == areaId) return false;
            for (size_t i = 0; i < world.areas.size(); ++i) {
                if (world.areas[i].id == areaId) {
                    // Erasing shifts the later areas down without reordering them, so parents stay
                    // before children. The loop ends here because its index no longer matches the
                    // shifted elements.
                    world.areas.erase(world.areas.begin() + static_cast<long>(i));
                    break;
                }
            }
            return true;
        });
        if (callback) callback(done ? PLATFORM_OK : PLATFORM_NO_ANSWER, user);
    });
}

// Copies the matching devices under the lock, then builds and sends their records from the copies.
// A change made to the world while the list is being sent does not show in it.
int WorldCalls::GetDevList(const CallGate& gate, ResponseCallback<_DEVICE_NODE> callback,
                           char listType, char value, void* user) {
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [listType, callback, user, &sim] {
        // Device records are 3416 bytes each; build them one at a time outside the lock.
        const std::vector<WorldDevice> devices = sim.WithWorld([listType](World& world) {
            std::vector<WorldDevice> inList;
            for (const WorldDevice& device : world.devices)
                if (device.InList(listType)) inList.push_back(device);
            return inList;
        });
        if (!callback) return;
        // One record is reused for the whole list, so a receiver must copy what it wants to keep
        // before its callback returns.
        _DEVICE_NODE node;
        for (size_t i = 0; i < devices.size(); ++i) {
            RecordBuilder::Device(devices[i], static_cast<int>(devices.size()), static_cast<int>(i),
                                  &node);
            callback(PLATFORM_OK, &node, user);
        }
        callback(PLATFORM_OK, nullptr, user);
    });
}

// Sends one device's record, built as the sole entry of a list: total 1, index 0. Unlike
// GetDevList it makes a single callback with no end mark, so a null record here means the device
// was not found.
int WorldCalls::GetDevChnnlInfo(const CallGate& gate, ResponseCallback<const _DEVICE_NODE> callback,
                                const char* devId, void* user) {
    const std::string key = DeviceKey(devId);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, callback, user, &sim] {
        _DEVICE_NODE node;
        const bool found = sim.WithWorld([&](World& world) {
            const WorldDevice* device = world.FindDevice(key);
            if (device) RecordBuilder::Device(*device, 1, 0, &node);
            return device != nullptr;
        });
        if (callback)
            callback(found ? PLATFORM_OK : PLATFORM_NO_SUCH_DEVICE, found ? &node : nullptr, user);
    });
}

// Renames one channel, counted from 0. A device's channel names travel joined in one fixed-size
// field, so a name may not contain the separator, and whether it fits depends on the other
// channels' names too.
int WorldCalls::ModifyChannelName(const CallGate& gate, ResultCallback callback, char* devId,
                                  int channel, char* name, void* user) {
    const std::string key = DeviceKey(devId);
    const std::string channelName = Text(name);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, channel, channelName, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) {
            WorldDevice* device = world.FindDevice(key);
            if (!device) return int(PLATFORM_NO_SUCH_DEVICE);
            if (channel < 0 || channel >= static_cast<int>(device->channels.size()) ||
                channelName.empty() ||
                channelName.find(DEVICE_CHANNEL_NAME_SEPARATOR) != std::string::npos) {
                return int(PLATFORM_NO_ANSWER);
            }
            const std::string old = device->channels[channel].name;
            // The new name is put in place first so that the joined text can be measured as it
            // would be sent, and the old one is restored if it does not fit. Were the field 100
            // bytes and the joined names 95, changing "Door" to "Entrance" would give 99 and pass,
            // while "Back entrance" would give 104 and be undone.
            device->channels[channel].name = channelName;
            if (RecordBuilder::JoinedChannelNames(*device).size() >=
                sizeof(_DEVICE_NODE::szChannelNames)) {
                device->channels[channel].name = old;
                return int(PLATFORM_NO_ANSWER);
            }
            return int(PLATFORM_OK);
        });
        if (callback) callback(result, user);
    });
}

// The result depends on whether the device exists. The world keeps no camera position, so the four
// command values change nothing.
int WorldCalls::PTZCtl(const CallGate& gate, ResultCallback callback, char* devId,
                       unsigned char value1, unsigned char value2, unsigned char value3,
                       unsigned char value4, void* user) {
    const std::string key = DeviceKey(devId);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, callback, user, &sim] {
        const bool found =
            sim.WithWorld([&](World& world) { return world.FindDevice(key) != nullptr; });
        if (callback) callback(found ? PLATFORM_OK : PLATFORM_NO_SUCH_DEVICE, user);
    });
}

namespace {

// Finds the channel's picture settings; the result code says why when there are none.
int WithChannel(World& world, const std::string& key, int channel,
                const std::function<void(WorldChannel&)>& use) {
    // The reference passed on points into the world, so it must not be kept after the call. On
    // failure nothing is passed on, and the caller's own data stays as it was. With 4 channels, 0
    // to 3 are accepted and 4 gives PLATFORM_NO_ANSWER.
    WorldDevice* device = world.FindDevice(key);
    if (!device) return PLATFORM_NO_SUCH_DEVICE;
    if (channel < 0 || channel >= static_cast<int>(device->channels.size()))
        return PLATFORM_NO_ANSWER;
    use(device->channels[channel]);
    return PLATFORM_OK;
}

}  // namespace

// Stores the client's picture settings for one channel as they come, without checking their
// ranges.
int WorldCalls::SetChannelAnalog(const CallGate& gate, ResultCallback callback, char* devId,
                                 unsigned char channel, _CHANNEL_ANALOG* analog, void* user) {
    const std::string key = DeviceKey(devId);
    _CHANNEL_ANALOG settings{};
    if (analog) std::memcpy(&settings, analog, sizeof settings);
    // Remembered separately because a null record leaves the settings all zero, and storing those
    // would overwrite the channel's picture. A null record is refused before the device is looked
    // up, so it gives PLATFORM_NO_ANSWER even for an unknown device.
    const bool given = analog != nullptr;
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, channel, settings, given, callback, user, &sim] {
        const int result = !given ? int(PLATFORM_NO_ANSWER) : sim.WithWorld([&](World& world) {
            return WithChannel(world, key, channel, [&](WorldChannel& c) { c.analog = settings; });
        });
        if (callback) callback(result, user);
    });
}

// Copies the settings out under the lock and passes a pointer to that local copy, which is valid
// during the callback. On failure the pointer is null.
int WorldCalls::GetChannelAnalog(const CallGate& gate, ResponseCallback<_CHANNEL_ANALOG> callback,
                                 char* devId, unsigned char channel, void* user) {
    const std::string key = DeviceKey(devId);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, channel, callback, user, &sim] {
        _CHANNEL_ANALOG settings{};
        const int result = sim.WithWorld([&](World& world) {
            return WithChannel(world, key, channel, [&](WorldChannel& c) { settings = c.analog; });
        });
        if (callback) callback(result, result == PLATFORM_OK ? &settings : nullptr, user);
    });
}

// Takes no settings from the client: it puts the channel back to DefaultChannelAnalog, with
// brightness and hue 0, contrast, saturation and sharpness 128 and gain 64. The same values are
// handed back, so the client can show them without a GetChannelAnalog call.
int WorldCalls::SetChannelAna(const CallGate& gate, ResponseCallback<_CHANNEL_ANALOG> callback,
                              char* devId, unsigned char channel, void* user) {
    const std::string key = DeviceKey(devId);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [key, channel, callback, user, &sim] {
        _CHANNEL_ANALOG settings = DefaultChannelAnalog();
        const int result = sim.WithWorld([&](World& world) {
            return WithChannel(world, key, channel, [&](WorldChannel& c) { c.analog = settings; });
        });
        if (callback) callback(result, result == PLATFORM_OK ? &settings : nullptr, user);
    });
}

}  // namespace pembrook
