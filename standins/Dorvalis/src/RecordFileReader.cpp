#include "RecordFileReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Dorvalis/DorvalisRecordFormat.h"

namespace dorvalis {

RecordSource::~RecordSource() = default;

FileSource::FileSource(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    file_ = std::fopen(path.c_str(), "rb");
    size_ = static_cast<uint64_t>(info.st_size);
}

FileSource::~FileSource() {
    if (file_) std::fclose(file_);
}

size_t FileSource::Read(uint8_t* out, size_t n) {
    if (!file_) return 0;
    const size_t read = std::fread(out, 1, n, file_);
    position_ += read;
    return read;
}

bool FileSource::Skip(uint64_t n) {
    // Past the end of the file a seek would succeed all the same: the size tells.
    if (!file_ || n > size_ - std::min(size_, position_)) return false;
    if (std::fseek(file_, static_cast<long>(n), SEEK_CUR) != 0) return false;
    position_ += n;
    return true;
}

size_t MemorySource::Read(uint8_t* out, size_t n) {
    const size_t count = std::min(n, size_ - position_);
    if (count) std::memcpy(out, data_ + position_, count);
    position_ += count;
    return count;
}

bool MemorySource::Skip(uint64_t n) {
    if (n > size_ - position_) return false;
    position_ += static_cast<size_t>(n);
    return true;
}

bool ReadRecordHeader(RecordSource& source) {
    uint8_t header[kRecordHeaderSize];
    return source.Read(header, sizeof header) == sizeof header && IsRecordHeader(header, sizeof header);
}

bool ReadPacket(RecordSource& source, std::vector<uint8_t>& packet) {
    uint8_t head[8];
    if (source.Read(head, sizeof head) != sizeof head) return false;
    const uint64_t size = RecordPacketSize(head);
    if (size < sizeof head || size > kLargestPacket) return false;
    packet.assign(head, head + sizeof head);
    // The buffer grows as the bytes arrive: a corrupt size near the end of a file costs no buffer
    // of the size it claims.
    constexpr size_t kChunk = 64u << 10;
    size_t have = sizeof head;
    while (have < size) {
        const size_t chunk = std::min(static_cast<size_t>(size) - have, kChunk);
        packet.resize(have + chunk);
        if (source.Read(packet.data() + have, chunk) != chunk) return false;
        have += chunk;
    }
    return true;
}

bool HasValidTime(const uint8_t* head, size_t length) {
    return length >= 11 && head[8] <= 23 && head[9] <= 59 && head[10] <= 59;
}

int PacketSecond(const uint8_t* head, size_t length) {
    return HasValidTime(head, length) ? head[8] * 3600 + head[9] * 60 + head[10] : -1;
}

bool ScanTimes(RecordSource& source, int* startSecond, int* endSecond) {
    if (!ReadRecordHeader(source)) return false;
    bool any = false;
    uint8_t head[11];
    uint64_t offset = kRecordHeaderSize;
    const uint64_t fileSize = source.Size();
    while (source.Read(head, sizeof head) == sizeof head) {
        const uint64_t size = RecordPacketSize(head);
        // A packet cut off at the end (a file still being written) is not replayed, so its time
        // does not end the section.
        if (size < sizeof head || size > kLargestPacket || offset + size > fileSize) break;
        offset += size;
        if (IsVideoPacket(head) && size >= 32) {
            const int second = PacketSecond(head, sizeof head);
            if (second >= 0) {
                if (!any) *startSecond = second;
                // A file that runs past midnight ends the day at its last second.
                *endSecond = second < *startSecond ? 86399 : second;
                any = true;
            }
        }
        if (!source.Skip(size - sizeof head)) break;
    }
    return any;
}

} // namespace dorvalis
