/*
 * Selects alarms of the simulated world for a query, turns them into the platform's records and
 * moves them through their handling states. Select returns pointers into the world's own list, so
 * they hold only while that list is unchanged. LogRecord builds on AlarmRecord and adds the
 * handling data. MarkRead takes an alarm from state 3 to 0, and Update takes it from 0 or 3 to 1
 * and from 1 to 2.
 */
#include "AlarmLog.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "RecordBuilder.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// Copies text, cut at a UTF-8 character boundary so that the terminating zero fits.
void PutCut(char* field, size_t size, const std::string& text) {
    // Clearing the whole field supplies the terminating zero and leaves no old bytes behind the
    // text. The size must be at least 1, or size - 1 would wrap.
    std::memset(field, 0, size);
    // The loop backs up while the first byte left out continues a character. With "ab" and a
    // three-byte character in a field of 5, n goes from 4 to 2 and just "ab" is copied.
    size_t n = std::min(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, text.data(), n);
}

template <size_t N>
void PutCut(char (&field)[N], const std::string& text) {
    PutCut(field, N, text);
}

// Compares bytes, so case matters; an empty part matches any text, which is how an unset filter
// lets all through.
bool Contains(const std::string& text, const std::string& part) {
    return part.empty() || text.find(part) != std::string::npos;
}

std::string LocalTimeText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // The reentrant form fills a local struct instead of a shared one, so other threads can't
    // overwrite it. The text follows the time zone of the machine.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

std::string FieldText(const char* field, size_t width) {
    // The bounded length lets a text fill its field without a terminating zero and still not be
    // read past the end.
    return std::string(field, strnlen(field, width));
}

int AlarmLog::TypeOfEventCode(const std::string& code) {
    // Contact ID: a qualifier digit (1 new event or opening, 3 restore or closing) and a
    // three-digit event.
    if (code.size() != 4 || code.find_first_not_of("0123456789") != std::string::npos) return 1;
    // The qualifier counts for events 400 to 459 alone: "3401" gives 2 and "1401" gives 3, while
    // "1130" and "3130" both give 9.
    const char qualifier = code[0];
    const int event = std::stoi(code.substr(1));
    if (event >= 400 && event < 460) return qualifier == '3' ? 2 : 3;  // closing arms, opening disarms
    if (event >= 460 && event < 500) return 11;                       // remote access
    // The single codes 134 and 374 must be tested before the ranges 130 to 139 and 300 to 399,
    // which would otherwise claim them as 9 and 4.
    if (event == 134) return 12;                                      // entry/exit
    if (event == 374) return 6;                                       // exit error
    if (event >= 100 && event < 110) return 5;                        // medical
    if (event >= 110 && event < 120) return 7;                        // fire
    if (event == 120) return 5;                                       // panic
    if (event >= 121 && event < 130) return 8;                        // duress, hold-up
    if (event >= 130 && event < 140) return 9;                        // burglary
    if (event >= 140 && event < 200) return 10;                       // general and non-burglary
    if (event >= 200 && event < 300) return 14;                       // supervisory
    if (event >= 300 && event < 400) return 4;                        // trouble
    // Has to stand before the 500 to 599 test, which contains this range.
    if (event >= 570 && event < 580) return 15;                       // bypass
    if (event >= 500 && event < 600) return 13;                       // disables
    if (event >= 600 && event < 610) return 16;                       // test
    // Events below 100 and from 610 up end here, with the same type as malformed codes.
    return 1;                                                         // reports
}

std::vector<const WorldAlarm*> AlarmLog::Select(const World& world, const Filter& filter) {
    std::vector<const WorldAlarm*> selected;
    for (const WorldAlarm& alarm : world.alarms) {
        if (alarm.time < filter.begin) continue;
        // An excluded end lets a caller ask for adjoining spans without getting an alarm on the
        // border twice.
        if (filter.endIncluded ? alarm.time > filter.end : alarm.time >= filter.end) continue;
        if (filter.state != 0xFF && alarm.state != filter.state) continue;
        const int type = TypeOfEventCode(alarm.eventCode);
        if (filter.type == 0xFFFF) {
            if (type == 2 || type == 3) continue;
        } else if (filter.type != 0 && type != filter.type) {
            continue;
        }
        const WorldDevice* device = world.FindDevice(alarm.devId);
        // An alarm whose device is not in the world has an empty name: it passes without a name
        // filter and fails with one.
        const std::string name = device ? device->name : std::string();
        if (!Contains(alarm.devId, filter.idText) || !Contains(name, filter.nameText)) continue;
        selected.push_back(&alarm);
    }
    // Stable, so alarms of the same second keep their order in the world's list.
    std::stable_sort(selected.begin(), selected.end(),
                     [](const WorldAlarm* a, const WorldAlarm* b) { return a->time > b->time; });
    return selected;
}

void AlarmLog::AlarmRecord(const World& world, const WorldAlarm& alarm, _ALARM_INFO* out) {
    std::memset(out, 0, sizeof *out);
    const WorldDevice* device = world.FindDevice(alarm.devId);
    // For an unknown device the record stays all zero, and LogRecord still adds the handling data
    // to it.
    if (!device) return;
    AlarmPush push;
    push.devId = alarm.devId;
    push.eventCode = alarm.eventCode;
    push.pictureName = alarm.pictureName;
    // The address made from the key is a fallback; a picture name stored with the alarm wins.
    if (push.pictureName.empty() && alarm.withPicture) push.pictureName = PictureAddress(alarm.key);
    push.eventText = alarm.eventText;
    push.extraText = alarm.timeText.empty() ? LocalTimeText(alarm.time) : alarm.timeText;
    push.linkedDevId = alarm.linkedDevId;
    push.linkedChannel = alarm.linkedChannel;
    push.channel = alarm.channel;
    push.zone = alarm.zone;
    push.zoneName = alarm.zoneName;
    push.partition = alarm.partition;
    push.hasRecord = alarm.hasRecord;
    push.colorClass = alarm.colorClass;
    std::string error;
    // The texts were checked when the alarm was pushed or its world loaded.
    const WorldAccount* owner = device->owner.empty() ? nullptr : world.FindAccount(device->owner);
    RecordBuilder::Alarm(*device, push, alarm.key, out, &error, owner ? owner->alias : std::string());
}

void AlarmLog::LogRecord(const World& world, const WorldAlarm& alarm, _GET_DEV_ALARMLIST_RESPONSE* out) {
    std::memset(out, 0, sizeof *out);
    _ALARM_INFO record;
    AlarmRecord(world, alarm, &record);
    // The record is built apart and copied in as bytes, so no pointer to the nested member is
    // formed and its alignment doesn't matter.
    std::memcpy(reinterpret_cast<char*>(out) + offsetof(_GET_DEV_ALARMLIST_RESPONSE, alarmInfo), &record,
                sizeof record);
    out->byState = static_cast<uint8_t>(alarm.state);
    PutCut(out->szTakerId, alarm.takerId);
    PutCut(out->szTakerName, alarm.takerName);
    out->llTakeTime = alarm.takeTime;
    PutCut(out->szHandlerId, alarm.handlerId);
    PutCut(out->szHandlerName, alarm.handlerName);
    out->llHandleTime = alarm.handleTime;
    PutCut(out->szDetails, alarm.details);
    out->nPartition = static_cast<int8_t>(alarm.partition);
    PutCut(out->szOpinion, alarm.opinion);
    // Taken from the finished record rather than the alarm, so that an address made from the key
    // shows up here too.
    PutCut(out->szPictureFile, FieldText(record.szPictureName, sizeof record.szPictureName));
    if (record.byHasRecord) PutCut(out->szVideoFile, alarm.key + ".264");
    if (const WorldDevice* device = world.FindDevice(alarm.devId)) {
        out->dLatitude = device->latitude;
        out->dLongitude = device->longitude;
    }
}

int AlarmLog::Update(World& world, const std::string& account, const _UPDATE_DEV_ALARMINFO_REQUEST& request,
                     int64_t now) {
    // Login, key and step are checked in this order before anything is written, so a refused
    // request leaves the alarm as it was.
    if (account.empty()) return kNotLoggedIn;
    WorldAlarm* alarm = world.FindAlarm(FieldText(request.szAlarmKey, sizeof request.szAlarmKey));
    if (!alarm) return kNoSuchAlarm;
    const WorldAccount* who = world.FindAccount(account);
    // An account the world doesn't know is shown by its id.
    const std::string alias = who ? who->alias : account;
    const std::string opinion = FieldText(request.szOpinion, sizeof request.szOpinion);
    if (request.wKind == 1) {
        if (alarm->state != 0 && alarm->state != 3) return kWrongStep;
        alarm->state = 1;
        alarm->takerId = account;
        alarm->takerName = alias;
        alarm->takeTime = now;
    } else if (request.wKind == 2) {
        // The handler need not be the one who picked the alarm up; the taker's fields stay as they
        // are.
        if (alarm->state != 1) return kWrongStep;
        alarm->state = 2;
        alarm->handlerId = account;
        alarm->handlerName = alias;
        alarm->handleTime = now;
    } else {
        return kWrongStep;
    }
    // Both steps write the opinion, so processing replaces the text given at the pick-up, even
    // with an empty one.
    alarm->opinion = opinion;
    return 0;
}

int AlarmLog::MarkRead(World& world, const std::string& key) {
    WorldAlarm* alarm = world.FindAlarm(key);
    if (!alarm) return kNoSuchAlarm;
    // An alarm picked up or processed keeps its state, and the call still succeeds.
    if (alarm->state == 3) alarm->state = 0;
    return 0;
}

} // namespace pembrook
