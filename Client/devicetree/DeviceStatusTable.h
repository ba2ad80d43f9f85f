#pragma once
#include <QHash>
#include <QMutex>
#include <QString>

// The 64-bit status word of every device (DeviceStatusWord) under one mutex. Bit 0 online, bits
// 1-8 arm states of alarm-host sub-systems (pair i: bit 2i+1 armed away, bit 2i+2 armed at home),
// bit 9 talk, 10+n channel n previewed, 26+n listened to, 42+n recorded locally. A device counts as
// online while its word is not 0. Reads never add entries.
class DeviceStatusTable {
public:
    static constexpr quint64 OnlineBit = 1ull << 0;
    static constexpr quint64 ArmedAwayBit = 1ull << 1;
    static constexpr quint64 ArmedAtHomeBit = 1ull << 2;
    static constexpr quint64 ArmBitsMask = 0x1FEull;  // bits 1 to 8
    static constexpr quint64 TalkBit = 1ull << 9;
    static constexpr int PreviewBase = 10;
    static constexpr int ListenBase = 26;
    static constexpr int RecordBase = 42;
    static constexpr int RecordChannels = 22;

    quint64 Word(const QString& devId) const;
    bool Contains(const QString& devId) const;
    void SetWord(const QString& devId, quint64 word);
    void Remove(const QString& devId);
    void Clear();

    // Replaces the word through fn while the mutex is held; false, and nothing written, when the
    // device has no word.
    template <typename Fn>
    bool ModifyExisting(const QString& devId, Fn fn) {
        QMutexLocker lock(&m_mutex);
        auto it = m_words.find(devId);
        if (it == m_words.end())
            return false;
        it.value() = fn(it.value());
        return true;
    }

    static constexpr int GroupChannels = 16;  // channels with a preview and a listen bit

    // The channel's bit of its group, or 0 when the group has no room for the channel: a bit is
    // never taken from the next group, and no shift reaches 64.
    static quint64 PreviewMask(int channel);
    static quint64 ListenMask(int channel);
    static quint64 RecordMask(int channel);

    // Replaces the word through fn while the mutex is held, starting from 0 for a device without one.
    template <typename Fn>
    quint64 Modify(const QString& devId, Fn fn) {
        QMutexLocker lock(&m_mutex);
        quint64& word = m_words[devId];
        word = fn(word);
        return word;
    }

    // Whether bit 42+channel is set; channels beyond the 22 recordable ones never are.
    static bool IsRecording(quint64 word, int channel);

private:
    mutable QMutex m_mutex;
    QHash<QString, quint64> m_words;
};
