/*
 * Translates the program's world objects into the fixed-size records of the protocol. Each builder
 * first zeroes its record, then copies numbers directly and texts through one of three helpers:
 * Put, whose result the list and account builders ignore, PutChecked, which reports a text that
 * does not fit, and PutCut, which shortens it. Device ids are converted from UTF-8 to GBK on the
 * way. Alarm is the only builder that can fail, and it embeds the account record made by
 * DeviceAccount.
 */
#include "RecordBuilder.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// The field's size is deduced from the array type, so it cannot disagree with the declaration.
// Passing a plain pointer does not compile.
template <size_t N>
bool Put(char (&field)[N], const std::string& text) {
    return platform::CopyToField(field, N, text);
}

// Copies text cut at a UTF-8 character boundary: for names shown, where a part beats nothing.
template <size_t N>
void PutCut(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    // At most N - 1 bytes are copied, so the zeroed last byte ends the text. The loop then steps
    // back while the first byte left out is a continuation byte. With N = 5, "abc" plus a two-byte
    // letter is 5 bytes: n starts at 4, falls to 3, and "abc" remains.
    size_t n = std::min(text.size(), N - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, text.data(), n);
}

std::string LocalTimeText(std::time_t t) {
    std::tm local{};
    // localtime_r fills the caller's own struct, unlike localtime, whose shared result another
    // thread could overwrite.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Writes to error only on failure, so error must not be null. The length reported is that of the
// text as passed in, which for device ids is the length after conversion to GBK.
template <size_t N>
bool PutChecked(char (&field)[N], const std::string& text, const char* name, std::string* error) {
    if (Put(field, text)) return true;
    *error = std::string(name) + " \"" + text + "\" is " + std::to_string(text.size()) +
             " bytes, longer than its " + std::to_string(N - 1) + "-byte field";
    return false;
}

} // namespace

void RecordBuilder::Area(const WorldArea& area, int total, int index, _AREA_NODE* node) {
    // Clears the padding and the unused tail of the texts as well, so no leftover memory ends up
    // in the record.
    std::memset(node, 0, sizeof *node);
    node->nParentId = area.parentId;
    node->nAreaId = area.id;
    Put(node->szAreaName, area.name);
    node->nTotal = total;
    node->nIndex = index;
}

// The separator follows every name, the last one included: two channels give name, separator,
// name, separator. A device without channels gives an empty text.
std::string RecordBuilder::JoinedChannelNames(const WorldDevice& device) {
    std::string joined;
    for (const WorldChannel& channel : device.channels) {
        joined += channel.name;
        joined += DEVICE_CHANNEL_NAME_SEPARATOR;
    }
    return joined;
}

void RecordBuilder::Device(const WorldDevice& device, int total, int index, _DEVICE_NODE* node) {
    std::memset(node, 0, sizeof *node);
    node->nAreaId = device.areaId;
    Put(node->szDevId, platform::Utf8ToGbk(device.id));
    Put(node->szDevName, device.name);
    if (!device.channels.empty()) {
        Put(node->szChannelNames, JoinedChannelNames(device));
        // Holds the number of channels rather than a plain yes or no; one byte represents counts
        // up to 255. Without channels it stays 0 from the memset.
        node->byHasChannelNames = static_cast<uint8_t>(device.channels.size());
    }
    node->nDevInfo = static_cast<int32_t>(device.typeWord);
    Put(node->szConnText1, device.connText1);
    Put(node->szConnText2, device.connText2);
    node->byOnline = device.online ? 1 : 0;
    node->nArmState = device.armState;
    node->nTotal = total;
    node->nIndex = index;
}

// The device supplies only its owner's id, so the caller has to pass the name to show for that
// owner. Alarm uses this function for the account part of its record.
void RecordBuilder::DeviceAccount(const WorldDevice& device, _ADDNEWACCOUNTINFO* account,
                                  const std::string& ownerName) {
    std::memset(account, 0, sizeof *account);
    account->accountType = 6;  // devices are accounts of the device kind
    Put(account->accountId, platform::Utf8ToGbk(device.id));
    Put(account->password, device.password);
    Put(account->alias, device.name);
    account->expireTime = device.expireTime;
    account->areaId = device.areaId;
    Put(account->email, device.email);
    // Pairs each source contact with its target, so that one loop fills both.
    const std::pair<const WorldContact*, _ACCOUNT_CONTACT*> contacts[] = {
        {&device.contact1, &account->contact1}, {&device.contact2, &account->contact2}};
    for (const auto& c : contacts) {
        Put(c.second->name, c.first->name);
        Put(c.second->mobile, c.first->mobile);
        Put(c.second->phone, c.first->phone);
        Put(c.second->address, c.first->address);
    }
    Put(account->remarks, device.remarks);
    account->createTime = device.createTime;
    account->serviceType = device.serviceType;
    Put(account->location, device.location);
    account->latitude = device.latitude;
    account->longitude = device.longitude;
    Put(account->ownerId, device.owner);
    Put(account->ownerName, ownerName);
    account->isPublic = device.isPublic ? 1 : 0;
}

// The counterpart of DeviceAccount for user accounts. The type comes from userType, and the name
// is copied without conversion to GBK. Fields not set here, such as the location and the owner,
// stay zero.
void RecordBuilder::Account(const WorldAccount& world, _ADDNEWACCOUNTINFO* account) {
    std::memset(account, 0, sizeof *account);
    account->accountType = static_cast<uint8_t>(world.userType);
    Put(account->accountId, world.name);
    Put(account->password, world.password);
    Put(account->alias, world.alias);
    account->expireTime = world.expireTime;
    account->areaId = world.areaId;
    Put(account->email, world.email);
    const std::pair<const WorldContact*, _ACCOUNT_CONTACT*> contacts[] = {
        {&world.contact1, &account->contact1}, {&world.contact2, &account->contact2}};
    for (const auto& c : contacts) {
        Put(c.second->name, c.first->name);
        Put(c.second->mobile, c.first->mobile);
        Put(c.second->phone, c.first->phone);
        Put(c.second->address, c.first->address);
    }
    Put(account->remarks, world.remarks);
    account->createTime = world.createTime;
    account->weChatBound = world.weChatBound ? 1 : 0;
    // For other user types both fields keep the zero from the memset.
    if (world.userType == 3) {
        account->score = world.score;
        account->smsCount = world.smsCount;
    }
}

// On false, error names the first check that failed and the record may be partly filled, so it
// must be used only after true. An empty extraText is replaced by the current local time.
bool RecordBuilder::Alarm(const WorldDevice& device, const AlarmPush& push,
                          const std::string& alarmKey, _ALARM_INFO* alarm, std::string* error,
                          const std::string& ownerName) {
    std::memset(alarm, 0, sizeof *alarm);
    if (!PutChecked(alarm->szAlarmKey, alarmKey, "alarm key", error) ||
        !PutChecked(alarm->szDevId, platform::Utf8ToGbk(device.id), "device id", error) ||
        !PutChecked(alarm->szEventCode, push.eventCode, "event code", error) ||
        !PutChecked(alarm->szEventText, push.eventText, "event text", error) ||
        !PutChecked(alarm->szPictureName, push.pictureName, "picture name", error) ||
        !PutChecked(alarm->szExtraText,
                    push.extraText.empty() ? LocalTimeText(std::time(nullptr)) : push.extraText, "alarm time",
                    error) ||
        !PutChecked(alarm->szZoneName, push.zoneName, "zone name", error) ||
        !PutChecked(alarm->szLinkedDevId, platform::Utf8ToGbk(push.linkedDevId), "linked camera", error)) {
        return false;
    }
    // A long device name is shortened instead of failing the alarm, unlike the fields above.
    PutCut(alarm->szDevName, device.name);
    // Checked before the cast to one byte, which would turn 256 into 0 unnoticed.
    if (push.partition < 0 || push.partition > 255) {
        *error = "partition " + std::to_string(push.partition) + " lies outside 0..255";
        return false;
    }
    alarm->byPartition = static_cast<uint8_t>(push.partition);
    alarm->nLinkedChannel = push.linkedChannel;
    alarm->nStream = 1;
    // The field is a signed byte, so 127 is its upper limit; -1 is accepted as well.
    if (push.channel < -1 || push.channel > 127) {
        *error = "channel " + std::to_string(push.channel) + " lies outside -1..127";
        return false;
    }
    if (push.zone < 0 || push.zone > 255 || push.colorClass < 0 || push.colorClass > 255) {
        *error = "zone and colour class must lie within 0..255";
        return false;
    }
    alarm->nChannel = static_cast<int8_t>(push.channel);
    alarm->byZone = static_cast<uint8_t>(push.zone);
    alarm->byHasRecord = push.hasRecord ? 1 : 0;
    alarm->byColorClass = static_cast<uint8_t>(push.colorClass);
    // The account record is 8-byte aligned on its own but sits in a packed record.
    _ADDNEWACCOUNTINFO account;
    // Filled in an aligned local first, then copied bytewise to the member's offset, so
    // DeviceAccount is never given a misaligned pointer into the packed record.
    DeviceAccount(device, &account, ownerName);
    std::memcpy(reinterpret_cast<char*>(alarm) + offsetof(_ALARM_INFO, accountInfo), &account,
                sizeof account);
    return true;
}

// The parameter is really a pointer, so the compiler does not check its length; the caller must
// supply four states, in subsystem order.
void RecordBuilder::AlarmHostStatus(const WorldDevice& device, const int states[4],
                                    _ALARMHOST_STATUS_INFO* status) {
    std::memset(status, 0, sizeof *status);
    Put(status->szDevId, platform::Utf8ToGbk(device.id));
    status->nSubSystem1State = states[0];
    status->nSubSystem2State = states[1];
    status->nSubSystem3State = states[2];
    status->nSubSystem4State = states[3];
}

} // namespace pembrook
