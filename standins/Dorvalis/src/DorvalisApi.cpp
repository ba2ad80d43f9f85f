// The DVL_ exports over the record store and the replay engine.
#include "Dorvalis/Dorvalis.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "RecordStore.h"
#include "ReplayEngine.h"
#include "platform/TextCodec.h"

using dorvalis::RecordStore;
using dorvalis::ReplayEngine;

namespace {

// Keys and bases are short texts; anything longer than a path is not one of ours.
constexpr size_t kLongestKey = 260;

// Refuses a null or empty key for the exports below, so they return 0 before the store or the
// engine is asked anything.
bool KeyText(const char16_t* key, std::string* text) {
    if (!key) return false;
    *text = platform::Utf16ToUtf8(platform::BoundedField(key, kLongestKey));
    return !text->empty();
}

} // namespace

extern "C" {

// Sets nothing up: the store reads its configuration anew on each call that needs it.
DORVALIS_API int DVL_InitDiskRecordInfo() { return 1; }

DORVALIS_API int DVL_UnInitDiskRecordInfo() {
    ReplayEngine::Instance().StopAll();
    return 1;
}

// A configuration that was never written still gives 1, with the defaults filled in; 0 means a
// null pointer or a file that could not be read whole.
DORVALIS_API int DVL_ReadDiskConfigInfo(DiskRecordConfig* config) {
    return RecordStore::Read(config) ? 1 : 0;
}

// The null check has to come first, because Write takes a reference.
DORVALIS_API int DVL_WriteDiskConfigInfo(DiskRecordConfig* config) {
    return config && RecordStore::Write(*config) ? 1 : 0;
}

// Makes the folder for the new file but not the file itself. The caller's buffer must have room
// for kDvlPathCapacity UTF-16 units. The channel has no influence on the name.
DORVALIS_API int DVL_CreateRecordFileName(const char16_t* base, char16_t* out, int kind, int /*channel*/) {
    std::string key;
    if (!out || !KeyText(base, &key)) return 0;
    const std::string path = RecordStore::NewFilePath(key, kind);
    if (path.empty()) return 0;
    return platform::CopyToField(out, kDvlPathCapacity, platform::Utf8ToUtf16(path)) ? 1 : 0;
}

// A key without recordings is a success with nCount 0. Entries from nCount on are left as they
// were, so the caller must go by the count.
DORVALIS_API int DVL_GetRecordDateInfo(const char16_t* key, RecordDayList* list) {
    std::string text;
    if (!list || !KeyText(key, &text)) return 0;
    const auto days = RecordStore::Days(text);
    // Days come oldest first, so the offset skips the oldest: with three more than fit, entry 0 is
    // days[3].
    const size_t count = std::min<size_t>(days.size(), kDvlListCapacity);
    // The newest days are kept when there are more than fit.
    for (size_t i = 0; i < count; ++i) list->days[i] = days[days.size() - count + i];
    list->nCount = static_cast<int32_t>(count);
    return 1;
}

// Sections are in order of start time, and when there are more than fit the earliest are kept,
// unlike the days above.
DORVALIS_API int DVL_GetRecordDateTimeInfo(const char16_t* key, const DVL_DATE* date, RecordSectionList* list) {
    std::string text;
    if (!list || !date || !KeyText(key, &text)) return 0;
    const auto files = RecordStore::Files(text, *date);
    const size_t count = std::min<size_t>(files.size(), kDvlListCapacity);
    for (size_t i = 0; i < count; ++i) {
        DVL_SECTION& section = list->sections[i];
        // Second 37230, for example, becomes 10 h, 620 % 60 = 20 min and 30 s.
        section.start = {static_cast<uint16_t>(files[i].startSecond / 3600),
                         static_cast<uint8_t>(files[i].startSecond / 60 % 60),
                         static_cast<uint8_t>(files[i].startSecond % 60)};
        section.end = {static_cast<uint16_t>(files[i].endSecond / 3600),
                       static_cast<uint8_t>(files[i].endSecond / 60 % 60),
                       static_cast<uint8_t>(files[i].endSecond % 60)};
    }
    list->nCount = static_cast<int32_t>(count);
    return 1;
}

// The two unnamed numbers are ignored. The user pointer is handed to the engine together with the
// callback, without being looked at here.
DORVALIS_API int DVL_StartRePlay(const char16_t* key, const DVL_DATE* date, const DVL_TIME* time, int, int,
                                 DVL_ReplayDataCallback callback, void* user) {
    std::string text;
    if (!date || !time || !callback || !KeyText(key, &text)) return 0;
    return ReplayEngine::Instance().Start(text, *date, *time, callback, user) ? 1 : 0;
}

DORVALIS_API int DVL_StopRePlay(const char16_t* key) {
    std::string text;
    if (!KeyText(key, &text)) return 0;
    return ReplayEngine::Instance().Stop(text) ? 1 : 0;
}

DORVALIS_API int DVL_SetSpeed(const char16_t* key, int speed) {
    std::string text;
    if (!KeyText(key, &text)) return 0;
    return ReplayEngine::Instance().SetSpeed(text, speed) ? 1 : 0;
}

// Only -1 pauses; any other value asks the engine to end the pause.
DORVALIS_API int DVL_SingleFrame(const char16_t* key, int value) {
    std::string text;
    if (!KeyText(key, &text)) return 0;
    return ReplayEngine::Instance().SetPaused(text, value == -1) ? 1 : 0;
}

}  // extern "C"
