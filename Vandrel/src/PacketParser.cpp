#include "PacketParser.h"

#include <algorithm>
#include <cstring>

namespace vandrel {
namespace {

bool IsPlayFileTag(uint32_t tag) {
    return tag == kTagH264Key || tag == kTagVideo || tag == kTagAudio || tag == kTagPrivate;
}

// Appends length bytes of the file to the record, growing it as they arrive: a length that a cut or
// damaged file cannot hold costs what the file has, not megabytes of zeroed buffer. The record keeps
// one spare byte of room past its end, as the player's buffers do.
bool ReadInto(FILE* file, std::vector<uint8_t>* record, uint32_t length) {
    constexpr size_t kStep = 64u << 10;
    const size_t start = record->size();
    record->reserve(start + std::min<size_t>(length, kStep) + 1);
    for (size_t done = 0; done < length;) {
        const size_t n = std::min<size_t>(kStep, length - done);
        record->resize(start + done + n);
        if (std::fread(record->data() + start + done, 1, n, file) != n)
            return false;
        done += n;
    }
    record->reserve(record->size() + 1);
    return true;
}

} // namespace

ParsedPacket ParsePacket(const uint8_t* packet, unsigned int length) {
    ParsedPacket parsed;
    if (!packet || length < 4)
        return parsed;
    parsed.tag = PacketTag(packet);
    if (parsed.tag == kTagAudio) {
        parsed.kind = ParsedPacket::kAudio;
        if (length == kAudioPacketSize)
            parsed.samples = packet + kAudioSamplesOffset;
        return parsed;
    }
    // Every other tag is video with the 32-byte header.
    if (length < kVideoHeaderSize)
        return parsed;
    const uint32_t payloadLength = ReadLe32(packet + 4);
    if (payloadLength > length - kVideoHeaderSize) {
        parsed.kind = ParsedPacket::kOverrun;
        return parsed;
    }
    parsed.kind = ParsedPacket::kVideo;
    parsed.payload = packet + kVideoHeaderSize;
    parsed.payloadLength = payloadLength;
    parsed.timestamp = ReadLe64(packet + 16);
    parsed.secondOfDay = packet[8] * 3600 + packet[9] * 60 + packet[10];
    return parsed;
}

bool StartsWithSequenceParameterSet(const uint8_t* payload, uint32_t length) {
    return payload && length >= 5 && (payload[4] & 0x1F) == 7;
}

PlayFileReader::PlayFileReader(FILE* file) : file_(file) {
    uint8_t head[4];
    const bool hasHeader = std::fread(head, 1, 4, file_) == 4 && ReadLe32(head) == kMagic;
    std::fseek(file_, hasHeader ? kHeaderSize : 0, SEEK_SET);
}

bool PlayFileReader::Next(uint32_t* tagOut, std::vector<uint8_t>* record) {
    uint8_t header[kVideoHeaderSize];
    for (;;) {
        if (std::fread(header, 1, 4, file_) != 4)
            return false;
        long tagOffset = std::ftell(file_) - 4;
        while (!IsPlayFileTag(PacketTag(header))) {
            const int c = std::fgetc(file_);
            if (c == EOF)
                return false;
            std::memmove(header, header + 1, 3);
            header[3] = static_cast<uint8_t>(c);
            ++tagOffset;
        }
        const uint32_t tag = PacketTag(header);
        const bool video = tag == kTagH264Key || tag == kTagVideo;
        const size_t headerSize = video ? kVideoHeaderSize : kShortHeaderSize;
        if (std::fread(header + 4, 1, headerSize - 4, file_) != headerSize - 4)
            return false;
        const uint32_t payloadLength = ReadLe32(header + 4);
        if (payloadLength > (video ? kMaxVideoPayload : kMaxShortPayload)) {
            // Not a record after all: look for the next tag one byte further on.
            std::fseek(file_, tagOffset + 1, SEEK_SET);
            continue;
        }
        if (tag == kTagPrivate)
            record->clear();
        else
            record->assign(header, header + headerSize);
        if (!ReadInto(file_, record, payloadLength))
            return false;
        *tagOut = tag;
        return true;
    }
}

} // namespace vandrel
