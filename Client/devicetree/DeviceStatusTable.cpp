/*
 * Keeps the status words in a hash that is touched only under the mutex. Word followed by SetWord
 * is two separate locked steps, so a change made in between is lost; updates that depend on the
 * old word go through ModifyExisting or Modify.
 */
#include "DeviceStatusTable.h"

quint64 DeviceStatusTable::Word(const QString& devId) const {
    QMutexLocker lock(&m_mutex);
    return m_words.value(devId, 0);
}

bool DeviceStatusTable::Contains(const QString& devId) const {
    QMutexLocker lock(&m_mutex);
    return m_words.contains(devId);
}

void DeviceStatusTable::SetWord(const QString& devId, quint64 word) {
    QMutexLocker lock(&m_mutex);
    m_words.insert(devId, word);
}

void DeviceStatusTable::Remove(const QString& devId) {
    QMutexLocker lock(&m_mutex);
    m_words.remove(devId);
}

void DeviceStatusTable::Clear() {
    QMutexLocker lock(&m_mutex);
    m_words.clear();
}

quint64 DeviceStatusTable::PreviewMask(int channel) {
    return channel >= 0 && channel < GroupChannels ? 1ull << (PreviewBase + channel) : 0;
}

quint64 DeviceStatusTable::ListenMask(int channel) {
    return channel >= 0 && channel < GroupChannels ? 1ull << (ListenBase + channel) : 0;
}

// Channel 21 gives bit 63, the highest; channel 22 would shift by 64, which is undefined, so it
// gets 0.
quint64 DeviceStatusTable::RecordMask(int channel) {
    return channel >= 0 && channel < RecordChannels ? 1ull << (RecordBase + channel) : 0;
}

bool DeviceStatusTable::IsRecording(quint64 word, int channel) { return (word & RecordMask(channel)) != 0; }
