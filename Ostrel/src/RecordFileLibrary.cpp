/*
 * Carries record-disk settings and file names between Ostrel's 8-bit records and the 16-bit text
 * of the Dorvalis library. Reading starts from defaults, lets the library fill a DiskRecordConfig
 * and copies it field by field into a _RECORDDISKINFO; writing goes the other way. Without
 * OSTREL_WITH_DORVALIS the defaults still work, while names, reading and writing report failure.
 * The code keeps no state of its own between calls.
 */
#include "RecordFileLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/TextCodec.h"

namespace {

// The defaults both sides start from; what the library does not set keeps them.
void FillDefaults(_RECORDDISKINFO* info) {
    // Clearing comes first because it would wipe the values set below. It also leaves the drive
    // entries after the first as empty strings.
    std::memset(info, 0, sizeof *info);
    info->nRecordValue = 30;
    info->bySetting4 = 1;
    info->nSetting8 = 5;
    info->nSetting12 = 5;
    std::strcpy(info->szDrives[0], "D:");
    info->nSetting172 = 5;
    info->nSetting176 = 0;
    std::strcpy(info->szCodec, "H264");
    info->nSetting192 = 5;
    info->llSetting200 = 0;
}

} // namespace

_RECORDDISKINFO RecordFileLibrary::Defaults() {
    _RECORDDISKINFO info;
    FillDefaults(&info);
    return info;
}

#ifdef OSTREL_WITH_DORVALIS
#include "Dorvalis/Dorvalis.h"

namespace {

// These are the values of FillDefaults in the library's own record. A default changed in one must
// be changed in the other, or a field the library leaves unset reads back differently from
// Defaults.
DiskRecordConfig ConfigDefaults() {
    DiskRecordConfig config;
    std::memset(&config, 0, sizeof config);
    config.nRecordValue = 30;
    config.bySetting4 = 1;
    config.nSetting8 = 5;
    config.nSetting12 = 5;
    platform::CopyToField(config.szDrives[0], 6, u"D:");
    config.nSetting328 = 5;
    config.nSetting332 = 0;
    platform::CopyToField(config.szCodec, 10, u"H264");
    config.nSetting356 = 5;
    config.llSetting360 = 0;
    return config;
}

// Both sizes are deduced from the array arguments, so the limits follow the fields if their
// declarations change. With a 4-byte target, "ab" followed by a two-byte character makes 4 bytes.
// The length starts at 3, byte 3 is a continuation byte, so it drops to 2 and only "ab" is copied.
template <size_t Count, size_t Size>
void WideToNarrow(const char16_t (&wide)[Count], char (&narrow)[Size]) {
    // Clearing the whole field supplies the closing zero, since at most Size - 1 bytes are copied
    // over it.
    std::memset(narrow, 0, Size);
    const std::string text = platform::Utf16ToUtf8(platform::BoundedField(wide, Count));
    // A text that does not fit is cut at a whole character, never past the field.
    size_t length = std::min(text.size(), Size - 1);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(narrow, text.data(), length);
}

template <size_t Size, size_t Count>
void NarrowToWide(const char (&narrow)[Size], char16_t (&wide)[Count]) {
    std::memset(wide, 0, sizeof wide);
    std::u16string text = platform::Utf8ToUtf16(platform::BoundedField(narrow, Size));
    // Count is in 16-bit units and one is kept for the closing zero: a field of 6 takes at most 5.
    if (text.size() > Count - 1) text.resize(Count - 1);
    std::memcpy(wide, text.data(), text.size() * sizeof(char16_t));
}

} // namespace

void RecordFileLibrary::InitDiskRecordInfo() { DVL_InitDiskRecordInfo(); }
void RecordFileLibrary::UnInitDiskRecordInfo() { DVL_UnInitDiskRecordInfo(); }

bool RecordFileLibrary::CreateFileName(const char* devId, int channel, FileKind kind, char* buffer,
                                       size_t capacity) {
    if (!devId || !buffer || capacity == 0) return false;
    char base[64];
    // Device "cam1" on channel 2 gives "cam1_2". Sixteen two-byte GBK characters grow to at most
    // 48 bytes in UTF-8, and the underscore with the longest int adds 12, so 60 bytes and the zero
    // fit in 64.
    std::snprintf(base, sizeof base, "%s_%d", platform::GbkToUtf8(platform::BoundedField(devId, 32)).c_str(),
                  channel);
    char16_t path[kDvlPathCapacity] = {};
    if (!DVL_CreateRecordFileName(platform::Utf8ToUtf16(base).c_str(), path, kind, channel)) return false;
    const std::string narrow = platform::Utf16ToUtf8(platform::BoundedField(path, kDvlPathCapacity));
    // The size is compared with the closing zero counted in, so a 20-byte path needs a capacity of
    // 21. The test must stay ahead of the copy to keep the buffer untouched on failure.
    if (narrow.empty() || narrow.size() + 1 > capacity) return false;
    std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
    return true;
}

int RecordFileLibrary::ReadConfigInto(_RECORDDISKINFO* info) {
    DiskRecordConfig config = ConfigDefaults();
    const int result = DVL_ReadDiskConfigInfo(&config);
    // The library has filled only the local config so far, so leaving here is what keeps info
    // unchanged.
    if (result == 0) return 0;
    info->nRecordValue = config.nRecordValue;
    info->bySetting4 = config.bySetting4;
    info->nSetting8 = config.nSetting8;
    info->nSetting12 = config.nSetting12;
    for (int i = 0; i < 26; ++i) WideToNarrow(config.szDrives[i], info->szDrives[i]);
    // The numbers in the field names differ between the two records: 172 pairs with 328, 176 with
    // 332, 192 with 356 and 200 with 360. WriteConfig must use the same pairs.
    info->nSetting172 = config.nSetting328;
    info->nSetting176 = config.nSetting332;
    WideToNarrow(config.szCodec, info->szCodec);
    info->nSetting192 = config.nSetting356;
    info->llSetting200 = config.llSetting360;
    return result;
}

bool RecordFileLibrary::ReadConfig(_RECORDDISKINFO* info) {
    // ReadConfigInto writes nothing on failure, so the defaults have to be in place before it
    // runs.
    FillDefaults(info);
    return ReadConfigInto(info) != 0;
}

int RecordFileLibrary::WriteConfig(const _RECORDDISKINFO& info) {
    // Each value set by ConfigDefaults is replaced below; what remains of it is the zeroing of the
    // rest of the record.
    DiskRecordConfig config = ConfigDefaults();
    config.nRecordValue = info.nRecordValue;
    config.bySetting4 = info.bySetting4;
    config.nSetting8 = info.nSetting8;
    config.nSetting12 = info.nSetting12;
    for (int i = 0; i < 26; ++i) NarrowToWide(info.szDrives[i], config.szDrives[i]);
    config.nSetting328 = info.nSetting172;
    config.nSetting332 = info.nSetting176;
    NarrowToWide(info.szCodec, config.szCodec);
    config.nSetting356 = info.nSetting192;
    config.llSetting360 = info.llSetting200;
    return DVL_WriteDiskConfigInfo(&config);
}
#else
// Built without the record-file library: no names and no stored settings.
void RecordFileLibrary::InitDiskRecordInfo() {}
void RecordFileLibrary::UnInitDiskRecordInfo() {}
bool RecordFileLibrary::CreateFileName(const char*, int, FileKind, char*, size_t) { return false; }
int RecordFileLibrary::ReadConfigInto(_RECORDDISKINFO*) { return 0; }
bool RecordFileLibrary::ReadConfig(_RECORDDISKINFO* info) {
    // The caller gets usable settings here as well, although false says that none were read.
    FillDefaults(info);
    return false;
}
int RecordFileLibrary::WriteConfig(const _RECORDDISKINFO&) { return 0; }
#endif
