#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace dorvalis {

// Where the bytes of one record file come from: the file itself, or bytes in memory (the fuzz
// target's input).
class RecordSource {
public:
    virtual ~RecordSource();
    // Up to n bytes into out; fewer at the end.
    virtual size_t Read(uint8_t* out, size_t n) = 0;
    // False when fewer than n bytes are left.
    virtual bool Skip(uint64_t n) = 0;
    virtual uint64_t Size() const = 0;
};

class FileSource : public RecordSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    size_t Read(uint8_t* out, size_t n) override;
    bool Skip(uint64_t n) override;
    uint64_t Size() const override { return size_; }

private:
    FILE* file_ = nullptr;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

class MemorySource : public RecordSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Read(uint8_t* out, size_t n) override;
    bool Skip(uint64_t n) override;
    uint64_t Size() const override { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// The largest packet a record file may hold; a header announcing more is a corrupt file.
constexpr uint64_t kLargestPacket = 16u << 20;

// Reads and checks the 16-byte file header.
bool ReadRecordHeader(RecordSource& source);
// Reads the next whole packet into packet, sized exactly; false at the end of the file, at a
// packet cut off there, or at a packet too small to be one or too large for a record file.
bool ReadPacket(RecordSource& source, std::vector<uint8_t>& packet);
// Whether the time of day a video packet carries (bytes 8 to 10) is one: 0-23 h, 0-59 min and s.
bool HasValidTime(const uint8_t* head, size_t length);
// Its second of the day; -1 when the packet carries none.
int PacketSecond(const uint8_t* head, size_t length);
// Times of day of the first and last video packet with a valid time, after the header; a file
// that runs past midnight ends at 23:59:59. False when there is none.
bool ScanTimes(RecordSource& source, int* startSecond, int* endSecond);

} // namespace dorvalis
